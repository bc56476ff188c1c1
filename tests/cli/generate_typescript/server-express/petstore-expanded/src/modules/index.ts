import type { Express } from 'express';
import * as m_default from './m_default';

export function includeMe(app: Express) {
  m_default.includeMe(app);
}
