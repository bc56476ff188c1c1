// Opens every page of a built documentation site in Chromium, the way a
// reader would, and reports everything that reader should never meet.
//
//   node check_pages.mjs <dist> <output directory> <expectations.json>
//
// The script serves <dist> itself on 127.0.0.1 (a free port), so that the
// pages load over HTTP as they would when published. On every page it checks
// that
// - there is no console error or warning, no uncaught error, no dialog, no
//   failed or refused request and no request to another host;
// - the only scripts are module files of the site under /_astro/ (none
//   inline), there is no event-handler attribute and no javascript: link,
//   and the text holds neither this node's version nor the home directory
//   (an expression run while the site was built would);
// - axe-core finds no accessibility violation, of any impact.
// The expectations file names pages to look at more closely:
//   {"base": "/docs/", "pages": [{"name", "path", "lines", "texts", "styles", "attributes"}],
//    "crawl": [...]}
// "base" is the path the site is built to be served under ("/" when absent):
// the script serves dist there and nowhere else, so that a link or an asset
// that leaves it fails.
// Each of those gets full-page screenshots <output>/<name>-1280.png and
// <output>/<name>-390.png (a phone's width); each of its "lines" must be a
// whole line of the page text and each of "texts" a part of it, white space
// aside (the document's texts, shown as typed; with scripts running, a text
// may be in a tab not shown), with scripts running and with scripts
// disabled (then everything shows); each of "styles" ({"selector",
// "property", "value"}) is a computed style, and each of "attributes"
// ({"selector", "attribute", "value"}) the attribute of the first element
// the selector finds. Paths are those of the site, under its base.
// "crawl" names components (by their data-component) whose links must all
// lead to a built page and, with a fragment, to an element id on that page;
// each named component must hold at least one link somewhere in the site.
// The code of every curl and fetch snippet shown goes to
// <output>/snippets/<operation id>.sh and .mjs, as a reader would copy it.
// Every HTML file of <dist> is also read: a script element in it must load a
// file of <dist>/_astro and hold nothing itself.
// Each problem is printed on a line of its own; the exit status is 1 when
// there is one, 2 when the check itself could not run.

import { chromium } from 'playwright-core';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [distArgument, outputArgument, expectationsArgument] = process.argv.slice(2);
if (!expectationsArgument) {
  console.error('usage: node check_pages.mjs <dist> <output directory> <expectations.json>');
  process.exit(2);
}
const dist = path.resolve(distArgument);
const output = path.resolve(outputArgument);
const expectations = JSON.parse(fs.readFileSync(expectationsArgument, 'utf8'));
const base = expectations.base ?? '/';

// The caller has its own deadline; this one ends a hung browser with a
// message instead of a bare kill.
setTimeout(() => {
  console.error('page check: not finished after 540 s');
  process.exit(2);
}, 540_000).unref();

const chromiumFlags = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon',
};

/** The file of dist that a request path names: a directory stands for its index.html. */
function fileOf(requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  let file = path.join(dist, decoded);
  const relative = path.relative(dist, file);
  if (relative.startsWith('..') || path.isAbsolute(relative)) return null;
  if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
  return fs.existsSync(file) && fs.statSync(file).isFile() ? file : null;
}

function serve() {
  const server = http.createServer((request, response) => {
    const pathname = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = pathname.startsWith(base) ? fileOf('/' + pathname.slice(base.length)) : null;
    if (!file) {
      response.writeHead(404, { 'content-type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, { 'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function htmlFiles(directory) {
  return fs.readdirSync(directory, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(directory, entry.name);
    if (entry.isDirectory()) return htmlFiles(full);
    return entry.name.endsWith('.html') ? [full] : [];
  });
}

const problems = [];
// A script of the site: a module file that the build bundled under _astro/.
const siteScript = (src) => {
  if (!src?.startsWith(`${base}_astro/`)) return false;
  const file = src.slice(base.length);
  return /^_astro\/[\w.-]+\.js$/.test(file) && fs.existsSync(path.join(dist, file));
};
for (const file of htmlFiles(dist)) {
  for (const match of fs.readFileSync(file, 'utf8').matchAll(/<script\b([^>]*)>([\s\S]*?)<\/script>/gi)) {
    const src = /\bsrc="([^"]*)"/.exec(match[1])?.[1];
    if (!siteScript(src) || match[2].trim() !== '') {
      problems.push(`${path.relative(dist, file)}: the built HTML holds a script that is no file of the site: ${match[0].slice(0, 120)}`);
    }
  }
}
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Texts that only an expression evaluated by the site build could have put
// into a page.
const builderTexts = [process.version, process.env.HOME].filter((text) => text && text.length > 1);

/** The site path of a built HTML file: the base for index.html, base + "a/b/" for a/b/index.html. */
function sitePath(file) {
  const relative = path.relative(dist, file).split(path.sep).join('/');
  if (relative === 'index.html') return base;
  return base + (relative.endsWith('/index.html') ? relative.slice(0, -'index.html'.length) : relative);
}

/** The site path a link leads to, in the form sitePath gives. */
function linkedPath(url) {
  let pathname = decodeURI(url.pathname);
  if (pathname.endsWith('/index.html')) pathname = pathname.slice(0, -'index.html'.length);
  return pathname.endsWith('/') || pathname.endsWith('.html') ? pathname : pathname + '/';
}

async function checkPage(browser, origin, pagePath, expected) {
  const report = (text) => problems.push(`${pagePath}: ${text}`);
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  // Nothing leaves the machine: requests to other hosts are refused (and
  // reported below).
  await context.route((url) => url.origin !== origin, (route) => route.abort());
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      report(`console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => report(`page error: ${error.message}`));
  page.on('dialog', (dialog) => {
    report(`dialog (${dialog.type()}): ${dialog.message()}`);
    dialog.dismiss().catch(() => {});
  });
  page.on('requestfailed', (request) => report(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  page.on('request', (request) => {
    const url = new URL(request.url());
    if (url.protocol !== 'data:' && url.origin !== origin) report(`request to another host: ${request.url()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) report(`HTTP ${response.status()}: ${response.url()}`);
  });

  await page.goto(origin + pagePath, { waitUntil: 'load', timeout: 30_000 });
  if (expected) {
    await page.screenshot({ path: path.join(output, `${expected.name}-1280.png`), fullPage: true });
    await page.setViewportSize({ width: 390, height: 844 });
    await page.screenshot({ path: path.join(output, `${expected.name}-390.png`), fullPage: true });
    await page.setViewportSize({ width: 1280, height: 900 });
  }

  const found = await page.evaluate((crawled) => {
    const elements = [...document.querySelectorAll('*')];
    return {
      text: document.body.innerText,
      // Content that a tab hides is still on the page, one click away. Table
      // cells and list items are written without white space between them:
      // the text of a copy takes a space after each, as a reader sees them apart.
      allText: (() => {
        const copy = document.body.cloneNode(true);
        for (const cell of copy.querySelectorAll('td, th, li')) cell.after(' ');
        return copy.textContent;
      })(),
      scripts: [...document.querySelectorAll('script')].map((script) => ({
        src: script.getAttribute('src'),
        inline: script.textContent.trim() !== '',
      })),
      handlers: elements.flatMap((element) =>
        [...element.attributes].filter((a) => /^on/i.test(a.name)).map((a) => `<${element.localName} ${a.name}>`)),
      scriptUrls: elements.flatMap((element) =>
        ['href', 'src', 'action', 'formaction']
          .map((name) => element.getAttribute(name))
          .filter((value) => value !== null && /^\s*javascript:/i.test(value))),
      ids: elements.map((element) => element.id).filter((id) => id),
      links: crawled.flatMap((name) =>
        [...document.querySelectorAll(`[data-component="${name}"] a[href]`)].map((a) => ({
          component: name,
          href: a.getAttribute('href'),
          url: a.href,
        }))),
      snippets: [...document.querySelectorAll('[data-component="CodeBlock"]')]
        .filter((block) => block.dataset.kind === 'curl' || block.dataset.kind === 'vanilla_js')
        .map((block) => ({
          kind: block.dataset.kind === 'curl' ? 'sh' : 'mjs',
          code: block.querySelector('code')?.textContent ?? '',
          operation: block.closest('[data-component="Operation"]')?.id ?? '',
        })),
    };
  }, expectations.crawl ?? []);

  const lines = new Set(found.text.split('\n').map((line) => line.trim()));
  for (const line of expected?.lines ?? []) {
    if (!lines.has(line)) report(`no line ${JSON.stringify(line)} in the page text`);
  }
  // Texts may span lines (a code block): any run of white space matches any other.
  const spaced = (text) => text.replace(/\s+/g, ' ').trim();
  for (const text of expected?.texts ?? []) {
    if (!spaced(found.allText).includes(spaced(text))) report(`no ${JSON.stringify(text)} in the page text`);
  }
  for (const text of builderTexts) {
    if (found.text.includes(text)) report(`the page text holds ${JSON.stringify(text)} of the machine that built it`);
  }
  for (const script of found.scripts) {
    if (script.inline || !siteScript(script.src)) report(`a script that is no file of the site: ${script.src ?? 'inline'}`);
  }
  for (const handler of found.handlers) report(`event handler attribute ${handler}`);
  for (const url of found.scriptUrls) report(`script URL ${JSON.stringify(url)}`);
  for (const expectedAttribute of expected?.attributes ?? []) {
    const value = await page
      .locator(expectedAttribute.selector)
      .first()
      .getAttribute(expectedAttribute.attribute, { timeout: 5_000 })
      .catch(() => null);
    if (value !== expectedAttribute.value) {
      report(`${expectedAttribute.selector} has ${expectedAttribute.attribute} ${JSON.stringify(value)}, ` +
             `not ${JSON.stringify(expectedAttribute.value)}`);
    }
  }
  for (const style of expected?.styles ?? []) {
    const value = await page
      .locator(style.selector)
      .first()
      .evaluate((element, property) => getComputedStyle(element).getPropertyValue(property), style.property);
    if (value !== style.value) report(`${style.selector} has ${style.property} ${value}, not ${style.value}`);
  }
  if (!found.text.trim()) report('the page shows no text');
  await page.addScriptTag({ content: axeSource });
  const violations = await page.evaluate(async () => {
    // eslint-disable-next-line no-undef
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations
      .map((violation) => `${violation.id} (${violation.impact}): ${violation.help}; ` +
        violation.nodes.slice(0, 3).map((node) => node.target.join(' ')).join(', '));
  });
  for (const violation of violations) report(`accessibility: ${violation}`);
  await context.close();
  if (expected) await checkWithoutScripts(browser, origin, pagePath, expected, report);
  return found;
}

/** The page read with scripts disabled still shows every expected text. */
async function checkWithoutScripts(browser, origin, pagePath, expected, report) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, javaScriptEnabled: false });
  await context.route((url) => url.origin !== origin, (route) => route.abort());
  const page = await context.newPage();
  await page.goto(origin + pagePath, { waitUntil: 'load', timeout: 30_000 });
  const text = await page.evaluate(() => document.body.innerText);
  await context.close();
  const lines = new Set(text.split('\n').map((line) => line.trim()));
  for (const line of expected.lines ?? []) {
    if (!lines.has(line)) report(`without scripts: no line ${JSON.stringify(line)} in the page text`);
  }
  const spaced = (value) => value.replace(/\s+/g, ' ').trim();
  for (const part of expected.texts ?? []) {
    if (!spaced(text).includes(spaced(part))) report(`without scripts: no ${JSON.stringify(part)} in the page text`);
  }
}

/** Every crawled link leads to a built page and, with a fragment, to an id on it. */
function checkLinks(origin, foundByPath) {
  const linking = new Set();
  for (const [pagePath, found] of foundByPath) {
    for (const link of found.links) {
      linking.add(link.component);
      const where = `${pagePath}: ${link.component} link ${JSON.stringify(link.href)}`;
      const url = new URL(link.url);
      if (url.origin !== origin) {
        problems.push(`${where} leaves the site`);
        continue;
      }
      const target = foundByPath.get(linkedPath(url));
      if (!target) {
        problems.push(`${where}: no built page ${url.pathname}`);
      } else if (url.hash && !target.ids.includes(decodeURIComponent(url.hash.slice(1)))) {
        problems.push(`${where}: no element with the id ${JSON.stringify(decodeURIComponent(url.hash.slice(1)))}`);
      }
    }
  }
  for (const name of expectations.crawl ?? []) {
    if (!linking.has(name)) problems.push(`no ${name} component with a link in the whole site`);
  }
}

/** Writes each snippet once under its operation's id; returns how many. */
function writeSnippets(foundByPath) {
  const directory = path.join(output, 'snippets');
  fs.mkdirSync(directory, { recursive: true });
  const written = new Map();
  for (const [pagePath, found] of foundByPath) {
    for (const snippet of found.snippets) {
      const name = `${snippet.operation || 'operation'}.${snippet.kind}`;
      if (written.has(name) && written.get(name) !== snippet.code) {
        problems.push(`${pagePath}: the snippet ${name} differs from the one on another page`);
      }
      written.set(name, snippet.code);
      fs.writeFileSync(path.join(directory, name), snippet.code);
    }
  }
  return written.size;
}

fs.rmSync(output, { recursive: true, force: true });
fs.mkdirSync(output, { recursive: true });
const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.OXBEAM_CHROMIUM ?? '/usr/bin/chromium',
  args: chromiumFlags,
  timeout: 60_000,
});
const foundByPath = new Map();
try {
  const pagePaths = htmlFiles(dist).map(sitePath);
  for (const expected of expectations.pages) {
    if (!pagePaths.includes(expected.path)) problems.push(`${expected.path}: no such page was built`);
  }
  for (const pagePath of pagePaths) {
    const expected = expectations.pages.find((page) => page.path === pagePath);
    foundByPath.set(pagePath, await checkPage(browser, origin, pagePath, expected));
  }
} finally {
  await browser.close();
  server.close();
}
checkLinks(origin, foundByPath);
const snippets = writeSnippets(foundByPath);

for (const problem of problems) console.log(problem);
console.log(`${foundByPath.size} page(s) checked, ${snippets} snippet(s) written, ${problems.length} problem(s); ` +
            `screenshots in ${output}`);
process.exit(problems.length === 0 ? 0 : 1);
