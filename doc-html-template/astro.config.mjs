import { defineConfig } from 'astro/config';
import tailwind from '@astrojs/tailwind';

export default defineConfig({
  integrations: [tailwind()],
  vite: {
    // The pages load their scripts as files of the site, never inline, so
    // that a page can be served with a policy that allows only those.
    build: { assetsInlineLimit: 0 },
  },
});
