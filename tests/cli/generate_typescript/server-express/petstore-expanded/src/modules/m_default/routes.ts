import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/pets', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets' });
  });

  app.post('/pets', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets' });
  });

  app.get('/pets/:id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets/:id' });
  });

  app.delete('/pets/:id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets/:id' });
  });

}
