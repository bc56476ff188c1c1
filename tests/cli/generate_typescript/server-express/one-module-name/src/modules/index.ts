import type { Express } from 'express';
import * as pet_store from './pet_store';
import * as pet_store2 from './pet_store2';

export function includeMe(app: Express) {
  pet_store.includeMe(app);
  pet_store2.includeMe(app);
}
