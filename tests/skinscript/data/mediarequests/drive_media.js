// Loads page.html of a site folder in headless Chromium and prints one JSON object: every
// request the page made with its answer, script errors, and the drawn size of each picture
// the page names in window.watchedPictures.
// Usage: node drive_media.js <site folder>
// Environment: TURNSCOPE_PLAYWRIGHT (path of the playwright-core package),
// TURNSCOPE_CHROMIUM (the browser executable).
'use strict';
const path = require('path');
const { launchBrowser, serveSite } = require(path.join(__dirname, '..', '..', '..', 'testsupport', 'headless_site.js'));

const server = serveSite(process.argv[2]);

async function main() {
	await new Promise((r) => server.listen(0, '127.0.0.1', r));
	const base = 'http://127.0.0.1:' + server.address().port;
	const result = { requests: [], errors: [] };
	const browser = await launchBrowser();
	try {
		const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
		const answered = [];
		page.on('request', (r) => {
			const entry = { url: r.url().startsWith(base) ? r.url().slice(base.length) : r.url(), status: 0 };
			result.requests.push(entry);
			answered.push(r.response().then((response) => {
				entry.status = response ? response.status() : -1;
			}).catch(() => { entry.status = -1; }));
		});
		page.on('requestfailed', (r) => result.errors.push('request failed: ' + r.url()));
		page.on('pageerror', (e) => result.errors.push('pageerror: ' + e.message));
		page.on('console', (m) => {
			if (m.type() === 'error') result.errors.push('console: ' + m.text());
		});
		await page.goto(base + '/page.html');
		await page.waitForFunction(() => window.skinBuilt === true, null, { timeout: 20000 });
		await page.waitForLoadState('networkidle');
		result.pictures = await page.evaluate(() => {
			const sizes = {};
			const elements = Array.from(document.querySelectorAll('.bcskin')).filter((e) => e.bcId);
			(window.watchedPictures || []).forEach((id) => {
				const element = elements.find((e) => e.bcId === id);
				const img = element ? element.querySelector('img') : null;
				sizes[id] = img ? { complete: img.complete, naturalWidth: img.naturalWidth,
					source: (img.getAttribute('src') || '').slice(0, 40) } : null;
			});
			return sizes;
		});
		await Promise.all(answered);
	} catch (e) {
		result.fatal = String(e && e.stack || e);
	} finally {
		await browser.close();
		server.close();
	}
	process.stdout.write(JSON.stringify(result) + '\n');
}

main();
