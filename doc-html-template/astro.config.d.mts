// The type of the base configuration, for sites that check their own.
import type { AstroUserConfig } from 'astro';

declare const config: AstroUserConfig;
export default config;
