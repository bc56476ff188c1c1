// Colours of the method badges. Each pair keeps a contrast of at least 7:1,
// and every class is spelled out whole so that Tailwind finds it.
const badgeClasses: Record<string, string> = {
  get: 'bg-sky-100 text-sky-900 ring-sky-300',
  post: 'bg-emerald-100 text-emerald-900 ring-emerald-300',
  put: 'bg-amber-100 text-amber-900 ring-amber-300',
  patch: 'bg-violet-100 text-violet-900 ring-violet-300',
  delete: 'bg-rose-100 text-rose-900 ring-rose-300',
};

export function methodBadgeClass(method: string): string {
  return badgeClasses[method.toLowerCase()] ?? 'bg-slate-200 text-slate-900 ring-slate-300';
}

/** The path of a link without its fragment and trailing slash, for comparing pages. */
export function pagePathOf(href: string): string {
  const path = href.split('#')[0].split('?')[0].replace(/index\.html$/, '');
  return path.length > 1 ? path.replace(/\/+$/, '') : '/';
}

/**
 * Whether the path is the home of the site or of one of its locales ("/",
 * "/de"), under the path the site is served from ("/docs", "/docs/de").
 */
export function isHomePath(path: string): boolean {
  const base = pagePathOf(import.meta.env.BASE_URL ?? '/');
  const below = base === '/' ? path : path === base ? '/' : path.startsWith(`${base}/`) ? path.slice(base.length) : path;
  return below === '/' || /^\/[a-z]{2}$/.test(below);
}
