// Drives an exported object movie page in headless Chromium and prints one JSON object with
// what it saw. Usage: node drive_export.js <output folder> <screenshot file>
// Environment: TURNSCOPE_PLAYWRIGHT (path of the playwright-core package),
// TURNSCOPE_CHROMIUM (the browser executable).
'use strict';
const path = require('path');
const { launchBrowser, serveSite } = require(path.join(__dirname, '..', '..', '..', 'testsupport', 'headless_site.js'));

const screenshot = process.argv[3];
const requests = [];

// The output folder, with every path asked for noted.
const server = serveSite(process.argv[2], (url) => requests.push(url));

// The highest tile level number requested so far (level 0 is the largest).
const smallestLevelRequested = () => {
	let best = null;
	requests.forEach((r) => {
		const m = /^\/tiles\/c\d+_l(\d+)_\d+_\d+\.jpg$/.exec(r);
		if (m && (best === null || Number(m[1]) < best)) best = Number(m[1]);
	});
	return best;
};

// How much of the player's canvas differs from the page background: an image is shown.
const paintedShare = () => {
	const canvas = document.querySelector('#container canvas');
	if (!canvas || !canvas.width) return 0;
	const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
	let painted = 0;
	for (let i = 0; i < d.length; i += 4) {
		if (d[i + 3] > 0 && (d[i] < 250 || d[i + 1] < 250 || d[i + 2] < 250)) painted++;
	}
	return painted / (d.length / 4);
};

const nextFrames = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));

async function main() {
	await new Promise((r) => server.listen(0, '127.0.0.1', r));
	const base = 'http://127.0.0.1:' + server.address().port + '/';
	const result = { errors: [] };
	const browser = await launchBrowser();
	try {
		const page = await browser.newPage({ viewport: { width: 360, height: 270 } });
		page.on('pageerror', (e) => result.errors.push('pageerror: ' + e.message));
		page.on('console', (m) => {
			if (m.type() === 'error') result.errors.push('console: ' + m.text());
		});
		page.on('requestfailed', (r) => result.errors.push('requestfailed: ' + r.url()));
		await page.goto(base + 'index.html');
		await page.waitForFunction(() => window.obj && obj.getColumnsCount() > 0 && obj.getPercentLoaded() >= 1,
			null, { timeout: 30000 });
		await page.waitForFunction(() => !obj.getIsTileLoading(), null, { timeout: 10000 });
		await page.evaluate(nextFrames);
		result.start = await page.evaluate(() => ({ x: obj.getX(), y: obj.getY(), columns: obj.getColumnsCount(),
			rows: obj.getRowsCount(), zoom: obj.getZoom() }));
		result.startPainted = await page.evaluate(paintedShare);
		result.levelBeforeZoom = smallestLevelRequested();

		// Drag 200 pixels to the left in small steps, then let any coasting settle.
		await page.mouse.move(300, 135);
		await page.mouse.down();
		await page.mouse.move(100, 135, { steps: 10 });
		await page.mouse.up();
		await page.evaluate(nextFrames);
		result.afterDrag = await page.evaluate(() => ({ x: obj.getX(), y: obj.getY() }));

		// Zoom in with the wheel: a larger tile level is requested.
		await page.mouse.move(180, 135);
		await page.mouse.wheel(0, -600);
		await page.waitForFunction(() => obj.getZoom() > 1.5, null, { timeout: 10000 });
		result.zoom = await page.evaluate(() => obj.getZoom());
		await page.waitForFunction(() => !obj.getIsTileLoading(), null, { timeout: 10000 });
		result.levelAfterZoom = smallestLevelRequested();

		result.loadingVisible = await page.evaluate(() => {
			const el = Array.from(document.querySelectorAll('div')).find((e) => e.bcId === 'loading');
			if (!el) return null;
			return getComputedStyle(el).visibility !== 'hidden' && getComputedStyle(el).display !== 'none';
		});

		// Click the skin's autorotate button where a user would: the middle of its box.
		result.autorotateBefore = await page.evaluate(() => obj.getIsAutorotating());
		result.button = await page.evaluate(() => {
			const el = Array.from(document.querySelectorAll('div')).find((e) => e.bcId === 'button_autorotate');
			if (!el) return null;
			const r = el.getBoundingClientRect();
			const picture = el.querySelector('img');
			return { x: r.x, y: r.y, width: r.width, height: r.height,
				picture: picture ? picture.naturalWidth : -1 };
		});
		if (result.button) {
			await page.mouse.click(result.button.x + result.button.width / 2, result.button.y + result.button.height / 2);
			await page.evaluate(nextFrames);
		}
		result.autorotateAfter = await page.evaluate(() => obj.getIsAutorotating());

		await page.evaluate(nextFrames);
		if (screenshot) await page.screenshot({ path: screenshot });
	} finally {
		await browser.close();
		server.close();
	}
	result.requests = requests.length;
	return result;
}

main().then((r) => {
	console.log(JSON.stringify(r));
}, (e) => {
	console.log(JSON.stringify({ fatal: String(e && e.stack || e) }));
	server.close();
	process.exitCode = 1;
});
