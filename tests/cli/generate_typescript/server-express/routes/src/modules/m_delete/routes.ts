import type { Express, Request, Response } from 'express';

export function includeMe(app: Express) {
  app.get('/a\\+b/c\\*d/f\\|g/\\$h\\^/\\[i\\]/j\\:k/l\\\\m', (req: Request, res: Response) => {
    res.json({ status: 'ok', id: '/a\\+b/c\\*d/f\\|g/\\$h\\^/\\[i\\]/j\\:k/l\\\\m' });
  });

}
