// The stand-in components show what the generated site hands them: each
// attribute as a name and a text, and each slot's content. The overview, the
// operations, the resources and the entries that link to them also carry their
// anchor as an element id and their link as an anchor, so that a crawl can
// follow them.

// Every named slot the generated pages and components fill.
const slotNames = [
  'code', 'contact', 'cookie_parameters', 'curl', 'description', 'example', 'externalDocs', 'header',
  'header_parameters', 'license', 'operations', 'path_parameters', 'properties', 'query_parameters',
  'request_body', 'responseSchemas', 'responses', 'security', 'servers', 'sidebar', 'summary', 'tags',
  'termsOfService', 'title', 'usages', 'vanilla_js', 'version',
];

/** @param {Record<string, unknown>} props */
export function propEntries(props) {
  return Object.entries(props).map(([name, value]) => [
    name,
    typeof value === 'string' ? value : String(JSON.stringify(value)),
  ]);
}

/** @param {{ has(name: string): boolean, render(name: string): Promise<string> }} slots */
export async function renderSlots(slots) {
  const filled = slotNames.filter((name) => slots.has(name));
  return Promise.all(filled.map(async (name) => [name, await slots.render(name)]));
}
