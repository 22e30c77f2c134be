// Runs a skin script on the real player in node and prints, as JSON, the player functions
// the skin called ("called"), those of them the player does not have ("missing"), and the
// errors its logic blocks threw.
// Usage: node check_player_functions.js <player script> <skin script>
// The page is a stand-in: every element, style and browser object answers any property
// with another stand-in, so the player and the skin build themselves without a browser.
// Each hotspot template is then made for a hotspot, and each element's handlers and logic
// functions are called once, so the code of every action, logic block and condition runs. Only the logic blocks' errors count: the other
// handlers meet the stand-ins where they read the page.
'use strict';
const fs = require('fs');
const vm = require('vm');

const assigned = Symbol('assigned');
const made = [];

// An object of the page: callable, constructible, any property another such object, a
// number or text where one is read as a value.
function pageObject(name) {
	const own = {};
	const target = function() {};
	const proxy = new Proxy(target, {
		get(t, key) {
			if (key === assigned)
				return own;
			if (key in own)
				return own[key];
			if (key === Symbol.toPrimitive)
				return (hint) => (hint === 'number' ? 0 : '');
			if (key === Symbol.iterator)
				return function*() {};
			if (key === 'length' || key === 'offsetWidth' || key === 'offsetHeight' || key === 'clientWidth'
				|| key === 'clientHeight' || key === 'width' || key === 'height' || key === 'scrollTop'
				|| key === 'scrollLeft' || key === 'scrollWidth' || key === 'scrollHeight')
				return 0;
			if (key === 'then' || typeof key === 'symbol')
				return undefined;
			// Walks up and along the page end.
			if (key === 'parentNode' || key === 'parentElement' || key === 'offsetParent' || key === 'firstChild'
				|| key === 'nextSibling' || key === 'lastChild' || key === 'previousSibling')
				return null;
			if (key === 'toString' || key === 'valueOf')
				return () => '';
			if (key === 'contains' || key === 'matches')
				return () => false;
			const child = pageObject(name + '.' + String(key));
			own[key] = child;
			return child;
		},
		set(t, key, value) {
			own[key] = value;
			return true;
		},
		has() {
			return true;
		},
		apply() {
			return pageObject(name + '()');
		},
		construct() {
			const object = pageObject('new ' + name);
			made.push(object);
			return object;
		},
	});
	return proxy;
}

const document = pageObject('document');
document.createElement = function(tag) {
	const element = pageObject('<' + tag + '>');
	made.push(element);
	return element;
};
document.createElementNS = function(ns, tag) {
	return document.createElement(tag);
};
document.getElementsByTagName = () => [];
document.querySelectorAll = () => [];
document.fullscreenElement = null;
document.webkitFullscreenElement = null;

const window = pageObject('window');
window.devicePixelRatio = 1;
window.matchMedia = () => ({ matches: false, addEventListener() {}, addListener() {} });
window.requestAnimationFrame = () => 0;
window.location = { href: 'http://localhost/', hostname: 'localhost', search: '', hash: '', protocol: 'http:' };

const sandbox = {
	window, document,
	console: { log() {}, info() {}, warn() {}, error() {}, debug() {} },
	navigator: { userAgent: 'node', platform: 'Linux', maxTouchPoints: 0, language: 'en' },
	performance: { now: () => 0 },
	requestAnimationFrame: () => 0,
	cancelAnimationFrame: () => {},
	setTimeout: () => 0, clearTimeout: () => {}, setInterval: () => 0, clearInterval: () => {},
	getComputedStyle: () => pageObject('style'),
	Image: function() { return pageObject('image'); },
	Audio: function() { return pageObject('audio'); },
	XMLHttpRequest: function() { return pageObject('request'); },
	DOMParser: function() { return pageObject('parser'); },
	ResizeObserver: function() { return pageObject('observer'); },
	Math, JSON, Date, RegExp, Object, Array, String, Number, Boolean, Error, Symbol, Map, Set, Promise,
	parseInt, parseFloat, isNaN, isFinite, encodeURIComponent, decodeURIComponent, escape, unescape,
};
sandbox.window.console = sandbox.console;
vm.createContext(sandbox);
vm.runInContext(fs.readFileSync(process.argv[2], 'utf8'), sandbox, { filename: 'player.js' });
const skinSource = fs.readFileSync(process.argv[3], 'utf8');
vm.runInContext(skinSource, sandbox, { filename: 'skin.js' });

const templates = [];
for (const match of skinSource.matchAll(/function SkinHotspotClass_(\w+)\(/g))
	templates.push(match[1]);
sandbox.templates = templates;
const missing = new Set();
const called = new Set();
sandbox.called = called;
const errors = [];
sandbox.missing = missing;
sandbox.errors = errors;
sandbox.made = made;
sandbox.assigned = assigned;
vm.runInContext(`
	var realPlayer = new turnscopePlayer(document.createElement('div'));
	// Every function the skin calls on the player goes through here; one the player
	// does not have is noted and answers nothing.
	var player = new Proxy(realPlayer, {
		get: function(t, key) {
			// Values, and objects of the page the player hands out, go as they are.
			if (typeof key === 'symbol' || (key in t && (typeof t[key] !== 'function' || t[key][assigned])))
				return t[key];
			return function() {
				called.add(String(key));
				if (!(key in t)) {
					missing.add(String(key));
					return undefined;
				}
				return t[key].apply(t, arguments);
			};
		}
	});
	var skin = new turnscopeSkin(player, '');
	templates.forEach(function(id) {
		skin.addSkinHotspot({ skinid: id, id: 'hotspot', title: '', description: '', url: '', target: '',
			pxp: 50, pyp: 50, closestToCenter: true });
	});
	var run = function(f, self, key) {
		try { f.call(self, { preventDefault: function() {}, stopPropagation: function() {} }); }
		catch (e) {
			if (/^logicBlock_/.test(key)) errors.push(key + ': ' + e.message);
		}
	};
	// The player's own functions are not the skin's code.
	var seen = new Set([player, realPlayer]);
	var visit = function(object) {
		if (!object || seen.has(object)) return;
		seen.add(object);
		var own = object[assigned] || object;
		Object.keys(own).forEach(function(key) {
			var value = own[key];
			if (typeof value === 'function' && !value[assigned] && key !== 'constructor') run(value, object, key);
			else if (value && typeof value === 'object') visit(value);
		});
	};
	made.slice().forEach(visit);
	visit(skin);
`, sandbox);
process.stdout.write(JSON.stringify({ called: Array.from(called).sort(), missing: Array.from(missing).sort(),
	errors: errors }) + '\n');
