import baseConfig from '@tarnwell/oxbeam-doc-html-template/astro.config.mjs';

export default baseConfig;
