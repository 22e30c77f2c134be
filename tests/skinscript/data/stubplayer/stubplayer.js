// A small stand-in for the HTML5 player: just enough of its interface for a generated
// skin script to build its elements, and a way for tests to fire player events.
function StubPlayer(container) {
	var listeners = {};
	var variables = {};
	this.divSkin = container;
	this.userdata = { title: 'Stub', description: '', author: '', datetime: '', copyright: '',
		source: '', information: '', comment: '', tags: [], nodeid: 'node1' };
	this.hotspot = { id: '', title: '', description: '', url: '', target: '' };
	this.mouse = { x: 0, y: 0 };
	this.checkLoaded = [];
	this.transitionsDisabled = false;
	this.languageSet = true;
	this.calls = [];
	this.setApiVersion = function(v) { this.apiVersion = v; };
	this.setMargins = function(l, t, r, b) { this.margins = [l, t, r, b]; };
	this.addListener = function(name, f) { (listeners[name] = listeners[name] || []).push(f); };
	this.removeEventListener = function(name, f) {};
	this.triggerEvent = function(name, args) {
		(listeners[name] || []).forEach(function(f) { f(args); });
	};
	this._ = function(text, params) {
		return String(text).replace(/%(\d+)/g, function(m, n) {
			return params && params[n - 1] !== undefined ? params[n - 1] : m;
		});
	};
	this.addTranslations = function(t) {};
	this.setLanguage = function(l) {};
	this.getLockedKeyboard = function() { return false; };
	this.getOS = function() { return 0; };
	this.getHasTouch = function() { return false; };
	this.getCurrentNode = function() { return 'node1'; };
	this.nodeVisited = function() { return false; };
	this.setActiveHotspot = function(h) { this.hotspot = h || this.hotspot; };
	this.getBasePath = function() { return ''; };
	this.getPanN = function() { return 12.5; };
	this.getPanNorth = function() { return 12.5; };
	this.getPan = function() { return 12.5; };
	this.getTilt = function() { return -3; };
	this.getFov = function() { return 70; };
	this.getZoom = function() { return 1; };
	this.getRoll = function() { return 0; };
	this.getX = function() { return 2; };
	this.getY = function() { return 0; };
	this.getState = function() { return 0; };
	this.getStateTitle = function() { return 'closed'; };
	this.getColumnsCount = function() { return 36; };
	this.getRowsCount = function() { return 1; };
	this.getStatesCount = function() { return 1; };
	this.getPercentLoaded = function() { return 1; };
	this.getLastActivity = function() { return 0; };
	this.getViewerSize = function() { return { width: container.offsetWidth, height: container.offsetHeight }; };
	this.getIsFullscreen = function() { return false; };
	this.getNodeUserdata = function() { return this.userdata; };
	this.addVariable = function(name, type, value) { variables[name] = value; };
	this.getVariableValue = function(name) { return variables[name]; };
	this.setVariableValue = function(name, value) {
		variables[name] = value;
		this.triggerEvent('varchanged_' + name, {});
	};
	this.getMediaObject = function() { return null; };
	this.getMediaBufferSourceObject = function() { return null; };
	this.registerVideoElement = function(id, element) { return element; };
	this.changeVolume = function() {};
	this.isPlaying = function() { return false; };
	this.getPlayerMuted = function() { return false; };
}

// Builds the skin in the container and reports every skin element's box relative to it.
function runSkin(container) {
	var player = new StubPlayer(container);
	var skin = new turnscopeSkin(player, '');
	player.triggerEvent('configloaded', {});
	// One hotspot of the last template, placed as the player places hotspots.
	if (skin.addSkinHotspot) {
		var hotspot = skin.addSkinHotspot({ skinid: '', id: 'hs1', url: '{node2}', title: 'Door',
			description: '', target: '', pan: 10, tilt: 0 });
		hotspot.__div.style.position = 'absolute';
		hotspot.__div.style.left = '200px';
		hotspot.__div.style.top = '300px';
		container.appendChild(hotspot.__div);
	}
	player.triggerEvent('sizechanged', {});
	var base = container.getBoundingClientRect();
	var boxes = {};
	var all = container.querySelectorAll('.bcskin');
	for (var i = 0; i < all.length; i++) {
		var e = all[i];
		if (!e.bcId) continue;
		var r = e.getBoundingClientRect();
		boxes[e.bcId] = { x: Math.round(r.left - base.left), y: Math.round(r.top - base.top),
			w: Math.round(r.width), h: Math.round(r.height),
			visible: getComputedStyle(e).visibility };
	}
	return boxes;
}
