// Headings take their level from where a component is shown: an operation or
// a schema on a page of its own heads the page (h1), on a page of many it is
// one of them (h2), and what it holds follows one level below.
export type HeadingTag = 'h1' | 'h2' | 'h3' | 'h4' | 'h5' | 'h6';

export function headingTag(level: number | undefined, fallback: number): HeadingTag {
  const value = Math.min(6, Math.max(1, Math.trunc(level ?? fallback)));
  return `h${value}` as HeadingTag;
}
