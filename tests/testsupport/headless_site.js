// What the test drivers that open pages in headless Chromium share: the browser, and a
// static file server for a site folder on the loopback address only.
// Environment: TURNSCOPE_PLAYWRIGHT (path of the playwright-core package),
// TURNSCOPE_CHROMIUM (the browser executable).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
	'.xml': 'text/xml', '.json': 'application/json', '.jpg': 'image/jpeg', '.png': 'image/png',
	'.svg': 'image/svg+xml', '.mp4': 'video/mp4', '.pdf': 'application/pdf' };

function launchBrowser() {
	const { chromium } = require(process.env.TURNSCOPE_PLAYWRIGHT);
	return chromium.launch({
		executablePath: process.env.TURNSCOPE_CHROMIUM,
		headless: true,
		args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--no-first-run',
			'--disable-component-update', '--disable-sync'],
	});
}

// Serves the files below site (nothing outside it); onRequest, when given, sees the path of
// every request but the favicon's before it is answered. Not yet listening.
function serveSite(site, onRequest) {
	const root = path.resolve(site);
	return http.createServer((req, res) => {
		const url = decodeURIComponent(req.url.split('?')[0]);
		if (url === '/favicon.ico') {
			// The browser asks for it on its own; the site has none.
			res.writeHead(204);
			res.end();
			return;
		}
		if (onRequest) onRequest(url);
		const file = path.resolve(root, '.' + url);
		if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
			res.writeHead(404);
			res.end();
			return;
		}
		res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
		fs.createReadStream(file).pipe(res);
	});
}

module.exports = { launchBrowser, serveSite };
