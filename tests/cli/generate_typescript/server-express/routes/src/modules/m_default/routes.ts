import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/untagged', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/untagged' });
  });

}
