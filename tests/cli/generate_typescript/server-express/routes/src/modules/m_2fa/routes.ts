import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/codes/\\(draft\\)/{}', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/codes/\\(draft\\)/{}' });
  });

}
