const templatePackage = '@tarnwell/oxbeam-doc-html-template';
const sources = '/src/**/*.{astro,html,js,md,mdx,ts}';

/** @type {import('tailwindcss').Config} */
module.exports = {
  content: [
    '../../node_modules/' + templatePackage + sources,
    './node_modules/' + templatePackage + sources,
    './oxbeam-doc-html-template' + sources,
    './src/**/*.{astro,html,js,md,mdx,ts}',
  ],
  theme: {
    extend: {
      backgroundColor: {
        sidebar: '#ccc',
      },
    },
  },
  plugins: [],
};
