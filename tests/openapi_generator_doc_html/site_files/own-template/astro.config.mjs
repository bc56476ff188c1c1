import baseConfig from '@acme/it\'s-"docs"/astro.config.mjs';

export default baseConfig;
