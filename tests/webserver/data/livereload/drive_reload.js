// Opens a page of the preview server in headless Chromium, reports when it has loaded, and
// reports again when the server made it load a second time. With a view "column row zoom
// state [centre x centre y]", the page's object player is turned, zoomed and panned to it
// first, and the view after the reload is reported, with every page error seen.
// Usage: node drive_reload.js <address> [view]
'use strict';
const path = require('path');
const { launchBrowser } = require(path.join(__dirname, '..', '..', '..', 'testsupport', 'headless_site.js'));

async function main() {
	const browser = await launchBrowser();
	try {
		const page = await browser.newPage();
		let loads = 0;
		page.on('load', () => {
			loads += 1;
			console.log('LOAD ' + loads);
		});
		page.on('pageerror', (e) => console.log('PAGEERROR ' + e.message));
		page.on('console', (m) => {
			if (/[A-Za-z]+Error\b/.test(m.text())) console.log('PAGEERROR ' + m.text());
		});
		const view = process.argv[3] ? process.argv[3].split(' ').map(Number) : null;
		const playerReady = () => document.readyState === 'complete' && window.obj && window.obj.getColumnsCount() > 0;
		const viewOf = () => {
			const c = obj.getViewCenter();
			return [obj.getX(), obj.getY(), obj.getZoom(), obj.getViewState(), c.x.toFixed(2), c.y.toFixed(2)].join(' ');
		};
		await page.goto(process.argv[2]);
		if (view) {
			await page.waitForFunction(playerReady, null, { timeout: 120000 });
			await page.evaluate((v) => {
				obj.changeViewState(v[3]);
				obj.setXYZoom(v[0], v[1], v[2]);
				if (v.length > 5) obj.setViewCenter(v[4], v[5]);
			}, view);
			console.log('VIEW BEFORE ' + (await page.evaluate(viewOf)));
		}
		const mark = await page.evaluate(() => { window.firstLoadMark = 'first'; return document.title; });
		console.log('TITLE ' + mark);
		await page.waitForFunction(() => window.firstLoadMark === undefined, null, { timeout: 120000 });
		if (view) {
			await page.waitForFunction(playerReady, null, { timeout: 120000 });
			console.log('VIEW AFTER ' + (await page.evaluate(viewOf)));
		}
		console.log('RELOADED ' + (await page.evaluate(() => document.body.textContent.trim())));
	} finally {
		await browser.close();
	}
}

main().then(() => process.exit(0), (e) => {
	console.log('ERROR ' + e.message);
	process.exit(1);
});
