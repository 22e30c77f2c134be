// Opens a page of the preview server in headless Chromium and reports what the page shows
// while its server moves or goes away: the address it is at ("URL"), whether it says the
// preview has moved ("NOTICE SHOWN" / "NOTICE GONE"). Runs until its input closes.
// Usage: node drive_moved.js <address>
'use strict';
const path = require('path');
const { launchBrowser } = require(path.join(__dirname, '..', '..', '..', 'testsupport', 'headless_site.js'));

async function main() {
	const browser = await launchBrowser();
	let done = false;
	process.stdin.on('end', () => { done = true; });
	process.stdin.resume();
	try {
		const page = await browser.newPage();
		page.on('pageerror', (e) => console.log('PAGEERROR ' + e.message));
		page.on('console', (m) => console.log('CONSOLE ' + m.text()));
		await page.goto(process.argv[2]);
		console.log('TITLE ' + (await page.title()));
		let url = '';
		let notice = false;
		while (!done) {
			try {
				const state = await page.evaluate(() => ({
					url: window.location.href,
					ready: document.readyState === 'complete',
					notice: !!document.getElementById('bcPreviewMovedNotice'),
				}));
				if (state.ready && state.url !== url) {
					url = state.url;
					console.log('URL ' + url);
				}
				if (state.notice !== notice) {
					notice = state.notice;
					console.log(notice ? 'NOTICE SHOWN' : 'NOTICE GONE');
				}
			} catch (e) {
				// The page is between two addresses.
			}
			await new Promise((resolve) => setTimeout(resolve, 50));
		}
	} finally {
		await browser.close();
	}
}

main().then(() => process.exit(0), (e) => {
	console.log('ERROR ' + e.message);
	process.exit(1);
});
