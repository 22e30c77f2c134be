// The headless Chromium the drivers of this folder open pages in.
// Environment: TURNSCOPE_PLAYWRIGHT (path of the playwright-core package),
// TURNSCOPE_CHROMIUM (the browser executable).
'use strict';
const { chromium } = require(process.env.TURNSCOPE_PLAYWRIGHT);

module.exports = () => chromium.launch({
	executablePath: process.env.TURNSCOPE_CHROMIUM,
	headless: true,
	args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run',
		'--disable-component-update', '--disable-sync'],
});
