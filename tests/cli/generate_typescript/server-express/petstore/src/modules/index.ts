import type { Express } from 'express';
import * as pets from './pets';

export function includeMe(app: Express) {
  pets.includeMe(app);
}
