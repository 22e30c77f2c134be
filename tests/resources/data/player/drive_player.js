// Drives the player page in headless Chromium and prints one JSON object with what it saw.
// Usage: node drive_player.js <site folder> <screenshot file>
// Environment: TURNSCOPE_PLAYWRIGHT (path of the playwright-core package),
// TURNSCOPE_CHROMIUM (the browser executable).
'use strict';
const path = require('path');
const { launchBrowser, serveSite } = require(path.join(__dirname, '..', '..', '..', 'testsupport', 'headless_site.js'));

const screenshot = process.argv[3];
const requests = [];
const waiters = [];

// The site folder, with every path asked for noted and the waiters told.
const server = serveSite(process.argv[2], (url) => {
	requests.push(url);
	waiters.slice().forEach((w) => w());
});

// Resolves when a request matching re has been seen; rejects after ms.
function waitForRequest(re, ms) {
	return new Promise((resolve, reject) => {
		const check = () => {
			if (requests.some((r) => re.test(r))) {
				waiters.splice(waiters.indexOf(check), 1);
				clearTimeout(timer);
				resolve(true);
			}
		};
		const timer = setTimeout(() => {
			waiters.splice(waiters.indexOf(check), 1);
			reject(new Error('no request matching ' + re));
		}, ms);
		waiters.push(check);
		check();
	});
}

// The colour of the key block in the top-left corner of the shown image, read from the
// player's canvas at the block's centre.
const readKey = () => {
	const canvas = document.querySelector('#container canvas');
	const ctx = canvas.getContext('2d');
	const v = { w: canvas.clientWidth, h: canvas.clientHeight };
	const s = Math.min(v.w / 1020, v.h / 680) * obj.getZoom();
	const x = (v.w - 1020 * s) / 2 + 24 * s, y = (v.h - 680 * s) / 2 + 24 * s;
	const dpr = window.devicePixelRatio || 1;
	const d = ctx.getImageData(Math.round(x * dpr), Math.round(y * dpr), 1, 1).data;
	return [d[0], d[1], d[2]];
};

async function main() {
	await new Promise((r) => server.listen(0, '127.0.0.1', r));
	const base = 'http://127.0.0.1:' + server.address().port + '/';
	const result = { errors: [], timings: {} };
	const t0 = Date.now();
	const mark = (name) => { result.timings[name] = Date.now() - t0; };
	const browser = await launchBrowser();
	try {
		mark('launched');
		const page = await browser.newPage({ viewport: { width: 640, height: 480 } });
		// The order the page asks for tiles in: the server sees them in whatever order the
		// browser's parallel connections happen to deliver them.
		const asked = [];
		page.on('request', (r) => asked.push(decodeURIComponent(new URL(r.url()).pathname)));
		page.on('pageerror', (e) => result.errors.push('pageerror: ' + e.message));
		page.on('console', (m) => {
			if (m.type() === 'error') result.errors.push('console: ' + m.text());
		});
		await page.goto(base + 'index.html');
		await page.waitForFunction(() => window.obj && obj.getPercentLoaded() >= 1, null, { timeout: 20000 });
		await page.waitForFunction(() => window.skinLog.imagesready > 0, null, { timeout: 5000 });
		mark('loaded');
		result.start = await page.evaluate(() => ({ x: obj.getX(), y: obj.getY(), columns: obj.getColumnsCount(),
			rows: obj.getRowsCount(), zoom: obj.getZoom(), title: obj.userdata.title }));
		// The first frame is drawn on the next animation frame after the tile arrived.
		await page.waitForFunction(() => document.querySelector('#container canvas').width > 0, null, { timeout: 5000 });
		await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
		result.startKey = await page.evaluate(readKey);
		result.startRequests = asked.filter((r) => r.indexOf('/tiles/') === 0);
		result.startHotspot = await page.evaluate(() => {
			const d = document.querySelector('.skin_marker');
			const r = d ? d.getBoundingClientRect() : null;
			return d ? { visible: getComputedStyle(d).visibility, x: r.left + r.width / 2, y: r.top + r.height / 2, title: d.title } : null;
		});
		result.startPolygons = await page.evaluate(() => document.querySelectorAll('#container svg polygon').length);
		result.material = await page.evaluate(() => obj.getVariableValue('material'));
		result.labelText = await page.evaluate(() => document.getElementById('label').textContent);

		// Hover the marker: the skin hears the active hotspot change.
		if (result.startHotspot) {
			await page.mouse.move(result.startHotspot.x, result.startHotspot.y);
			await page.mouse.move(20, 20);
		}
		result.hotspotHover = await page.evaluate(() => window.skinLog.hotspotHover);

		mark('started');
		// Drag 240 pixels to the left in small steps.
		await page.mouse.move(400, 300);
		await page.mouse.down();
		await page.mouse.move(160, 300, { steps: 12 });
		await page.mouse.up();
		result.afterDrag = await page.evaluate(() => ({ x: obj.getX(), y: obj.getY() }));
		await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
		result.dragKey = await page.evaluate(readKey);
		result.dragHotspotVisible = await page.evaluate(() => getComputedStyle(document.querySelector('.skin_marker')).visibility);

		// Drag upwards by far more than one row: the rows do not wrap, so it stops at the top row.
		await page.mouse.move(300, 400);
		await page.mouse.down();
		await page.mouse.move(300, 100, { steps: 10 });
		await page.mouse.up();
		result.afterVerticalDrag = await page.evaluate(() => ({ x: obj.getX(), y: obj.getY() }));

		mark('dragged');
		// Zoom in with the wheel: the larger tile level is requested.
		const before = requests.filter((r) => /_l0_/.test(r)).length;
		await page.mouse.move(320, 240);
		await page.mouse.wheel(0, -600);
		await page.waitForFunction(() => obj.getZoom() > 1.5, null, { timeout: 5000 });
		result.zoom = await page.evaluate(() => obj.getZoom());
		result.levelZeroBeforeZoom = before;
		try {
			await waitForRequest(/^\/tiles\/c\d+_l0_\d+_\d+\.jpg$/, 5000);
			result.levelZeroRequested = true;
		} catch (e) {
			result.levelZeroRequested = false;
		}
		await page.waitForFunction(() => !obj.getIsTileLoading(), null, { timeout: 5000 });

		mark('zoomed');
		// The skin's button calls the player.
		const zoomBefore = await page.evaluate(() => obj.getZoom());
		await page.click('#zoomin');
		result.button = await page.evaluate((z) => ({ zoomGrew: obj.getZoom() > z, clicks: obj.getVariableValue('clicks'),
			varchanged: window.skinLog.varchanged }), zoomBefore);
		result.translation = await page.evaluate(() => {
			obj.setLanguage('de');
			const a = obj._('Front marker');
			obj.setLanguage('sv-SE');
			const b = obj._('Zoom in');
			return [a, b];
		});
		result.skinLog = await page.evaluate(() => window.skinLog);
		result.polygons = await page.evaluate(() => document.querySelectorAll('#container svg polygon').length);
		if (screenshot) await page.screenshot({ path: screenshot });
		result.requests = requests.length;

		mark('clicked');
		// The page with the configuration inside loads without asking for the file.
		const configRequests = requests.filter((r) => r === '/object.xml').length;
		const embedded = await browser.newPage({ viewport: { width: 640, height: 480 } });
		embedded.on('pageerror', (e) => result.errors.push('embedded pageerror: ' + e.message));
		await embedded.goto(base + 'embedded.html');
		await embedded.waitForFunction(() => window.obj && obj.getColumnsCount() > 0 && obj.getPercentLoaded() >= 1, null, { timeout: 20000 });
		result.embedded = await embedded.evaluate(() => ({ columns: obj.getColumnsCount(), x: obj.getX() }));
		result.embeddedConfigRequests = requests.filter((r) => r === '/object.xml').length - configRequests;
		// Every call a generated skin may make runs without throwing, also those an object
		// movie has no use for.
		result.callFailures = await embedded.evaluate(() => {
			const calls = [
				['getViewerSize', [true]], ['getIsFullscreen', []], ['getPanN', []], ['getTilt', []], ['getFov', []],
				['getIsLoading', []], ['getIsTileLoading', []], ['nodeVisited', ['']], ['getViewMode', []],
				['getViewState', []], ['getPolygonMode', []], ['getIsMobile', []], ['getIsAutorotating', []],
				['getProjection', []], ['getIsTour', []], ['getGyroAvailable', []], ['getUseGyro', []], ['getOS', []],
				['getBrowser', []], ['getCurrentNode', []], ['hasVR', []], ['isInVR', []], ['getHasTouch', []],
				['hasMap', []], ['hasFloorplan', []], ['getMapsContainingNode', ['']], ['getLanguage', []],
				['getNodesCount', []], ['getHasSounds', []], ['getBrowserTheme', []], ['getSoundsPermitted', []],
				['getPointHotspotIds', []], ['getProjectTranslations', []], ['getX', []], ['getY', []],
				['getColumnsCount', []], ['getRowsCount', []], ['getStatesCount', []], ['getZoom', []],
				['getHasZoom', []], ['canPanRight', []], ['canPanLeft', []], ['canTiltUp', []], ['canTiltDown', []],
				['canZoomIn', []], ['canZoomOut', []], ['getStateTitle', [0]], ['getState', []], ['getBasePath', []],
				['getPercentLoaded', []], ['getLastActivity', []], ['getLockedKeyboard', []], ['getPan', []],
				['getRoll', []], ['getPanNorth', []], ['getNodeIds', []], ['getNodeUserdata', ['']],
				['getNodeDistance', ['', '']], ['getFloorplanIDs', []], ['getMapDetails', ['']],
				['getHotspot', ['front']], ['getCustomPropertyDefaultValue', ['material']],
				['getNodeUserdataPropValue', ['', 'material']], ['getHotspotPropValue', ['', 'front', 'material']],
				['setHotspotPropValue', ['', 'front', 'material', 'wood']], ['getVariableValue', ['clicks', '']],
				['changePanLog', [1, true]], ['changePanLog', [-1, true]], ['changeTiltLog', [1, true]],
				['changeTiltLog', [-1, true]], ['changeZoom', [-1, true]], ['changeZoom', [1, true]],
				['openNext', ['{node1}', '']], ['goBack', ['']], ['setDefaultView', []], ['moveToDefaultView', [5, 0]],
				['setPanTiltFov', [30, 0, 60]], ['moveTo', [60, 0, 90, 20]], ['moveTo', [60, 0, 90, 20, 0, 0]],
				['moveToXYZoom', [4, 0, 1, 2]], ['setXYZoom', [5, 0, 1]], ['setZoom', [1.5]],
				['startAutorotate', [1, 2]], ['pauseAutorotate', []], ['resumeAutorotate', []], ['stopAutorotate', []],
				['toggleAutorotate', []], ['toggleAutorotate', []], ['videoPanoPlay', []], ['videoPanoStop', []],
				['videoPanoPause', []], ['setVideoPanoTime', [1]], ['getVideoPanoTime', []],
				['playSound', ['nothing', 1]], ['pauseSound', ['nothing']], ['stopSound', ['nothing']],
				['playPauseSound', ['nothing', 1]], ['playStopSound', ['nothing', 1]], ['activateSound', ['nothing', 1]],
				['soundSetTime', ['nothing', 0]], ['soundGetTime', ['nothing']], ['soundSetPlaybackRate', ['nothing', 1]],
				['setMediaVisibility', ['nothing', 1, 300]], ['setVolume', ['_all', 0.5]], ['changeVolume', ['_all', -0.1]],
				['mute', ['_all']], ['unmute', ['_all']], ['toggleMuted', ['_all']], ['getPlayerMuted', []],
				['getMediaObject', ['nothing']], ['getMediaBufferSourceObject', ['nothing']], ['isPlaying', ['nothing']],
				['changeViewState', [0, 0]], ['changeViewMode', [1]], ['changePolygonMode', [2]], ['changePolygonMode', [1, 1]],
				['showOnePolyHotspot', ['pedestal']], ['hideOnePolyHotspot', ['pedestal']], ['toggleOnePolyHotspot', ['pedestal']],
				['changePolyHotspotColor', ['pedestal', '#ff0000', 0.5, '0x00ff00', 1]], ['changeProjectionEx', [1, 1]],
				['startAnimation', ['a']], ['resumeAnimation', ['a']], ['changeLensflares', [1]], ['setTransition', [{}]],
				['enterVR', []], ['exitVR', []], ['toggleVR', []], ['setVRSkinVisibility', [true]], ['setUseGyro', [true]],
				['setLanguage', ['de']], ['setAutorotateNodeFilter', ['']], ['startAutoplayMedia', []],
				['setActiveHotspot', [null]], ['triggerEvent', ['clonerchanged']], ['setMargins', [0, 0, 0, 0]],
				['registerVideoElement', ['video1', document.createElement('video')]], ['isPlaying', ['video1']],
			];
			const failures = [];
			calls.forEach(([name, args]) => {
				try {
					if (typeof obj[name] !== 'function') throw new Error('missing');
					obj[name].apply(obj, args);
				} catch (e) {
					failures.push(name + ': ' + e.message);
				}
			});
			obj.stopAutorotate();
			return failures;
		});
		// Without a skin the player draws its own hotspot marks with the configured label.
		result.plainHotspot = await embedded.evaluate(async () => {
			const text = await (await fetch('object.xml')).text();
			const div = document.createElement('div');
			div.id = 'noskin';
			div.style.cssText = 'position:absolute;left:0;top:0;width:640px;height:480px';
			document.body.appendChild(div);
			const player = new turnscopePlayer('noskin');
			player.readConfigString(text);
			await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
			const mark = div.querySelector('.turnscope_hotspot');
			mark.onmouseenter();
			const label = mark.textContent;
			mark.onmouseleave();
			const r = { visible: getComputedStyle(mark).visibility, label: label, after: mark.textContent };
			player.destroy();
			div.remove();
			return r;
		});
		// The skin editor's live preview gives only the grid and no images.
		result.dummy = await embedded.evaluate(() => {
			const div = document.createElement('div');
			div.id = 'dummy';
			div.style.cssText = 'width:200px;height:100px';
			document.body.appendChild(div);
			const dummy = new turnscopePlayer('dummy');
			dummy.readConfigString("<vrobject><input columns='3' rows='2' states='4' usedummy='1'></input></vrobject>");
			const r = { columns: dummy.getColumnsCount(), rows: dummy.getRowsCount(), states: dummy.getStatesCount(),
				loaded: dummy.getPercentLoaded(), loading: dummy.getIsLoading() };
			dummy.destroy();
			// Broken configurations are reported in the view, not thrown.
			const errors = [];
			['<vrobject><input columns=', '<panorama></panorama>'].forEach((text) => {
				const d = document.createElement('div');
				document.body.appendChild(d);
				const broken = new turnscopePlayer(d);
				broken.readConfigString(text);
				errors.push(d.querySelector('.turnscope_error') ? d.querySelector('.turnscope_error').textContent : '');
				broken.destroy();
			});
			r.brokenErrors = errors;
			return r;
		});
		mark('embedded');

		// The PDF viewer of the output's libraries opens the page of the fragment.
		const viewer = await browser.newPage({ viewport: { width: 640, height: 480 } });
		viewer.on('pageerror', (e) => result.errors.push('pdf pageerror: ' + e.message));
		await viewer.goto(base + '3rdparty/pdfjs/web/viewer.html?file=../../../media/doc.pdf&toolbar=true&download=false#page=2');
		await viewer.waitForFunction(() => window.PDFViewerApplication && PDFViewerApplication.pagesCount === 2 &&
			document.querySelector('.textLayer span'), null, { timeout: 20000 });
		await viewer.waitForFunction(() => PDFViewerApplication.page === 2, null, { timeout: 5000 });
		result.pdf = await viewer.evaluate(() => ({
			pages: PDFViewerApplication.pagesCount,
			page: PDFViewerApplication.page,
			downloadHidden: document.getElementById('download').classList.contains('hidden'),
			printHidden: document.getElementById('print').classList.contains('hidden'),
			text: Array.from(document.querySelectorAll('.textLayer')).map((t) => t.textContent).join(' '),
		}));
		const foreign = base.replace('127.0.0.1', 'localhost') + 'media/doc.pdf';
		await viewer.goto(base + '3rdparty/pdfjs/web/viewer.html?file=' + encodeURIComponent(foreign));
		await viewer.waitForFunction(() => !document.getElementById('message').classList.contains('hidden'), null, { timeout: 10000 });
		result.pdfForeign = await viewer.evaluate(() => document.getElementById('message').textContent);
		mark('pdf');

		// Plain images without tiles: keys, an alias for a missing image, autorotation.
		const plainContext = await browser.newContext({ viewport: { width: 640, height: 480 }, hasTouch: true });
		const plain = await plainContext.newPage();
		plain.on('pageerror', (e) => result.errors.push('plain pageerror: ' + e.message));
		plain.on('console', (m) => {
			if (m.type() === 'error') result.errors.push('plain console: ' + m.text());
		});
		await plain.goto(base + 'plain.html');
		await plain.waitForFunction(() => window.obj && obj.getColumnsCount() > 0 && obj.getPercentLoaded() >= 1, null, { timeout: 20000 });
		await plain.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
		const p = {};
		p.startKey = await plain.evaluate(readKey);
		await plain.mouse.click(100, 100);
		await plain.keyboard.press('ArrowLeft');
		p.afterKey = await plain.evaluate(() => obj.getX());
		await plain.keyboard.press('ArrowLeft');
		p.aliasColumn = await plain.evaluate(() => obj.getX());
		await plain.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
		p.aliasKey = await plain.evaluate(readKey);
		p.missingRequested = requests.indexOf('/images/img_0_0_5.jpg') >= 0;
		p.plainRequests = new Set(requests.filter((r) => r.indexOf('/images/') === 0)).size;
		p.autorotating = await plain.evaluate(() => {
			window.autorotateEvents = 0;
			obj.addListener('autorotatechanged', () => { window.autorotateEvents++; });
			obj.toggleAutorotate();
			return obj.getIsAutorotating();
		});
		await plain.waitForFunction(() => obj.getX() !== 5, null, { timeout: 10000 });
		p.stopped = await plain.evaluate(() => { obj.toggleAutorotate(); return obj.getIsAutorotating(); });
		p.autorotateEvents = await plain.evaluate(() => window.autorotateEvents);
		const cdp = await plainContext.newCDPSession(plain);
		const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type: type, touchPoints: points });
		// A one-finger swipe of 240 pixels to the left turns like the mouse drag.
		p.beforeSwipe = await plain.evaluate(() => { obj.setXYZoom(3, 0); return obj.getX(); });
		await touch('touchStart', [{ x: 400, y: 300, id: 1 }]);
		for (let i = 1; i <= 12; i++) await touch('touchMove', [{ x: 400 - 20 * i, y: 300, id: 1 }]);
		await touch('touchEnd', []);
		p.afterSwipe = await plain.evaluate(() => obj.getX());
		// Two fingers moving apart from 100 to 200 pixels double the zoom.
		await touch('touchStart', [{ x: 270, y: 240, id: 1 }, { x: 370, y: 240, id: 2 }]);
		for (let i = 1; i <= 10; i++) {
			await touch('touchMove', [{ x: 270 - 5 * i, y: 240, id: 1 }, { x: 370 + 5 * i, y: 240, id: 2 }]);
		}
		await touch('touchEnd', []);
		p.pinchZoom = await plain.evaluate(() => obj.getZoom());
		p.hasTouch = await plain.evaluate(() => obj.getHasTouch());
		p.lottie = await plain.evaluate(async (url) => {
			await new Promise((resolve, reject) => {
				const script = document.createElement('script');
				script.src = url;
				script.onload = resolve;
				script.onerror = reject;
				document.head.appendChild(script);
			});
			return typeof lottie.loadAnimation;
		}, base + '3rdparty/lottie/lottie.min.js');
		result.plain = p;

		// A small memory budget: only the images around the current column stay decoded.
		const budgetPage = await browser.newPage({ viewport: { width: 640, height: 480 } });
		budgetPage.on('pageerror', (e) => result.errors.push('budget pageerror: ' + e.message));
		const firstRequest = requests.length;
		const budgetImages = () => requests.slice(firstRequest).filter((r) => r.indexOf('/images/') === 0);
		await budgetPage.goto(base + 'budget.html');
		await budgetPage.waitForFunction(() => window.obj && obj.getColumnsCount() > 0 && obj.getPercentLoaded() >= 1, null, { timeout: 20000 });
		const b = {};
		b.startImages = new Set(budgetImages()).size;
		// Columns 0 to 9 and 21 to 23 of row 0 lie nearest the start column 3 (row 1 counts double).
		b.startNearest = budgetImages().every((r) => {
			const m = /img_0_(\d+)_(\d+)\.jpg/.exec(r);
			const row = Number(m[1]), column = Number(m[2]);
			const d = Math.min(Math.abs(column - 3), 24 - Math.abs(column - 3)) + 2 * row;
			return d <= 7;
		});
		const keyBefore = await budgetPage.evaluate(readKey);
		await budgetPage.evaluate(() => obj.setXYZoom(15, 0));
		await waitForRequest(/^\/images\/img_0_0_15\.jpg$/, 10000);
		await budgetPage.waitForFunction(() => !obj.getIsTileLoading(), null, { timeout: 5000 });
		// The old frame stays on screen until the new one is decoded and drawn: wait for
		// the picture itself to change, not only for the loading flag.
		const keyChanged = new Function('before',
			'const readKey = ' + readKey.toString() + ';' +
			'const k = readKey(); return k[0] !== before[0] || k[1] !== before[1] || k[2] !== before[2];');
		await budgetPage.waitForFunction(keyChanged, keyBefore, { timeout: 10000 }).catch(() => {});
		await budgetPage.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
		b.farKey = await budgetPage.evaluate(readKey);
		b.totalImages = budgetImages().length;
		result.budget = b;
		mark('plain');
	} finally {
		await browser.close();
		server.close();
	}
	process.stdout.write(JSON.stringify(result) + '\n');
}

main().catch((e) => {
	process.stdout.write(JSON.stringify({ fatal: String(e && e.stack || e) }) + '\n');
	server.close();
	process.exit(1);
});
