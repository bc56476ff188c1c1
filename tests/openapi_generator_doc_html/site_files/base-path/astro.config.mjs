import { defineConfig } from 'astro/config';
import baseConfig from '@tarnwell/oxbeam-doc-html-template/astro.config.mjs';

export default defineConfig({
  ...baseConfig,
  base: '/docs/',
  i18n: {
    locales: ['en', 'de'],
    defaultLocale: 'en',
    routing: {
      prefixDefaultLocale: false,
    },
  },
});
