// Addresses from the document become links only when following them cannot
// run anything: web and mail addresses and addresses within the site.
export function safeHref(url: string | undefined): string | undefined {
  if (url === undefined) return undefined;
  const scheme = /^\s*([a-zA-Z][a-zA-Z0-9+.-]*):/.exec(url);
  if (!scheme) return url;
  return ['http', 'https', 'mailto'].includes(scheme[1].toLowerCase()) ? url : undefined;
}
