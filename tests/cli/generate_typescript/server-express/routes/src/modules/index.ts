import type { Express } from 'express';
import * as m_2fa from './m_2fa';
import * as m_default from './m_default';
import * as m_delete from './m_delete';
import * as items from './items';
import * as m_ from './m_';

export function includeMe(app: Express) {
  m_2fa.includeMe(app);
  m_default.includeMe(app);
  m_delete.includeMe(app);
  items.includeMe(app);
  m_.includeMe(app);
}
