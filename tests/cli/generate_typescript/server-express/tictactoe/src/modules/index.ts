import type { Express } from 'express';
import * as gameplay from './gameplay';

export function includeMe(app: Express) {
  gameplay.includeMe(app);
}
