// Opens a page of the preview server in headless Chromium, reports when it has loaded, and
// reports again when the server made it load a second time.
// Usage: node drive_reload.js <address>
// Environment: TURNSCOPE_PLAYWRIGHT (path of the playwright-core package),
// TURNSCOPE_CHROMIUM (the browser executable).
'use strict';
const { chromium } = require(process.env.TURNSCOPE_PLAYWRIGHT);

async function main() {
	const browser = await chromium.launch({
		executablePath: process.env.TURNSCOPE_CHROMIUM,
		headless: true,
		args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run',
			'--disable-component-update', '--disable-sync'],
	});
	try {
		const page = await browser.newPage();
		let loads = 0;
		page.on('load', () => {
			loads += 1;
			console.log('LOAD ' + loads);
		});
		await page.goto(process.argv[2]);
		const mark = await page.evaluate(() => { window.firstLoadMark = 'first'; return document.title; });
		console.log('TITLE ' + mark);
		await page.waitForFunction(() => window.firstLoadMark === undefined, null, { timeout: 120000 });
		console.log('RELOADED ' + (await page.evaluate(() => document.body.textContent.trim())));
	} finally {
		await browser.close();
	}
}

main().then(() => process.exit(0), (e) => {
	console.log('ERROR ' + e.message);
	process.exit(1);
});
