import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.post('/:dataset/:version/records', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/:dataset/:version/records' });
  });

}
