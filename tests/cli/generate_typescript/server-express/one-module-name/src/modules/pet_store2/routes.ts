import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.post('/pets', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets' });
  });

}
