// Opens pages of a built documentation site in Chromium, the way a reader
// would, and reports everything that reader should never meet.
//
//   node check_pages.mjs <dist> <screenshot directory> <expectations.json>
//
// The script serves <dist> itself on 127.0.0.1 (a free port), so that the
// pages load over HTTP as they would when published. For every page of the
// expectations file ({"pages": [{"name", "path", "lines", "texts"}]}) it keeps
// a full-page screenshot <name>.png and checks that
// - each of "lines" is a whole line of the page text and each of "texts" a
//   part of it (the document's texts, shown as typed);
// - there is no console error or warning, no uncaught error, no dialog, no
//   failed or refused request and no request to another host;
// - the page has no script element, no event-handler attribute and no
//   javascript: link, and its text holds neither this node's version nor the
//   home directory (an expression run while the site was built would);
// - each of "styles" ({"selector", "property", "value"}) is the computed style.
// Every HTML file of <dist> is also read: none may hold a script element.
// Each problem is printed on a line of its own; the exit status is 1 when
// there is one, 2 when the check itself could not run.

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [distArgument, screenshotArgument, expectationsArgument] = process.argv.slice(2);
if (!expectationsArgument) {
  console.error('usage: node check_pages.mjs <dist> <screenshot directory> <expectations.json>');
  process.exit(2);
}
const dist = path.resolve(distArgument);
const screenshots = path.resolve(screenshotArgument);
const expectations = JSON.parse(fs.readFileSync(expectationsArgument, 'utf8'));

// The caller has its own deadline; this one ends a hung browser with a
// message instead of a bare kill.
setTimeout(() => {
  console.error('page check: not finished after 120 s');
  process.exit(2);
}, 120_000).unref();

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
    const file = fileOf(new URL(request.url, 'http://127.0.0.1').pathname);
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
for (const file of htmlFiles(dist)) {
  if (/<script\b/i.test(fs.readFileSync(file, 'utf8'))) {
    problems.push(`${path.relative(dist, file)}: the built HTML holds a script element`);
  }
}

// Texts that only an expression evaluated by the site build could have put
// into a page.
const builderTexts = [process.version, process.env.HOME].filter((text) => text && text.length > 1);

async function checkPage(browser, origin, expected) {
  const report = (text) => problems.push(`${expected.name}: ${text}`);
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

  await page.goto(origin + expected.path, { waitUntil: 'load', timeout: 30_000 });
  await page.screenshot({ path: path.join(screenshots, `${expected.name}.png`), fullPage: true });

  const found = await page.evaluate(() => {
    const elements = [...document.querySelectorAll('*')];
    return {
      text: document.body.innerText,
      scripts: document.querySelectorAll('script').length,
      handlers: elements.flatMap((element) =>
        [...element.attributes].filter((a) => /^on/i.test(a.name)).map((a) => `<${element.localName} ${a.name}>`)),
      scriptUrls: elements.flatMap((element) =>
        ['href', 'src', 'action', 'formaction']
          .map((name) => element.getAttribute(name))
          .filter((value) => value !== null && /^\s*javascript:/i.test(value))),
    };
  });
  const lines = new Set(found.text.split('\n').map((line) => line.trim()));
  for (const line of expected.lines ?? []) {
    if (!lines.has(line)) report(`no line ${JSON.stringify(line)} in the page text`);
  }
  for (const text of expected.texts ?? []) {
    if (!found.text.includes(text)) report(`no ${JSON.stringify(text)} in the page text`);
  }
  for (const text of builderTexts) {
    if (found.text.includes(text)) report(`the page text holds ${JSON.stringify(text)} of the machine that built it`);
  }
  if (found.scripts > 0) report(`${found.scripts} script element(s) in the page`);
  for (const handler of found.handlers) report(`event handler attribute ${handler}`);
  for (const url of found.scriptUrls) report(`script URL ${JSON.stringify(url)}`);
  for (const style of expected.styles ?? []) {
    const value = await page
      .locator(style.selector)
      .first()
      .evaluate((element, property) => getComputedStyle(element).getPropertyValue(property), style.property);
    if (value !== style.value) report(`${style.selector} has ${style.property} ${value}, not ${style.value}`);
  }
  if (!found.text.trim()) report('the page shows no text');
  await context.close();
}

fs.mkdirSync(screenshots, { recursive: true });
const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: process.env.OXBEAM_CHROMIUM ?? '/usr/bin/chromium',
  args: chromiumFlags,
  timeout: 60_000,
});
try {
  for (const expected of expectations.pages) await checkPage(browser, origin, expected);
} finally {
  await browser.close();
  server.close();
}

for (const problem of problems) console.log(problem);
console.log(`${expectations.pages.length} page(s) checked, ${problems.length} problem(s); screenshots in ${screenshots}`);
process.exit(problems.length === 0 ? 0 : 1);
