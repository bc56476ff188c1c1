import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/' });
  });

  app.get('/:dataset/:version/fields', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/:dataset/:version/fields' });
  });

}
