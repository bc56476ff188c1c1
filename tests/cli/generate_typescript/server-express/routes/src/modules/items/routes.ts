import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/items/:id\\.json', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:id\\.json' });
  });

  app.get('/items/:id/copies/:id2', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:id/copies/:id2' });
  });

  app.get('/items/:id([^/]+?)x', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:id([^/]+?)x' });
  });

  app.get('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.put('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.post('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.delete('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.options('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.head('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.patch('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.trace('/items/:item_id', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/items/:item_id' });
  });

  app.get('/orders/:OrderID', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/orders/:OrderID' });
  });

  app.delete('/orders/:OrderNumber', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/orders/:OrderNumber' });
  });

}
