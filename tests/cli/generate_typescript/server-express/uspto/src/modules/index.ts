import type { Express } from 'express';
import * as metadata from './metadata';
import * as search from './search';

export function includeMe(app: Express) {
  metadata.includeMe(app);
  search.includeMe(app);
}
