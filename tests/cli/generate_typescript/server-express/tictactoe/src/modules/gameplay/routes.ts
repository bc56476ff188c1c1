import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/board', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/board' });
  });

  app.get('/board/:row/:column', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/board/:row/:column' });
  });

  app.put('/board/:row/:column', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/board/:row/:column' });
  });

}
