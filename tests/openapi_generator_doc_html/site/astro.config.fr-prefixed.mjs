import { defineConfig } from 'astro/config';
import baseConfig from '@tarnwell/oxbeam-doc-html-template/astro.config.mjs';

export default defineConfig({
  ...baseConfig,
  i18n: {
    locales: ['fr'],
    defaultLocale: 'fr',
    routing: {
      prefixDefaultLocale: true,
    },
  },
});
