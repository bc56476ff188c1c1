import { setFlagsFromString } from 'node:v8';
import { defineConfig } from 'astro/config';
import tailwind from '@astrojs/tailwind';

// Building the pages of a large API keeps much short-lived data alive for a
// while, and Node's heap grows far past what is still in use before it
// collects: a build of a few hundred operations peaked at twice its live
// memory. Letting the heap grow by a fifth between collections keeps the
// peak near what the build uses, at some more time collecting, and sets no
// limit on how large the heap may become.
setFlagsFromString('--heap-growing-percent=20');

export default defineConfig({
  integrations: [tailwind()],
  vite: {
    // The pages load their scripts as files of the site, never inline, so
    // that a page can be served with a policy that allows only those.
    build: { assetsInlineLimit: 0 },
  },
});
