import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/pets', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets' });
  });

  app.post('/pets', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets' });
  });

  app.get('/pets/:petId', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/pets/:petId' });
  });

}
