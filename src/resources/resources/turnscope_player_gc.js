// Turnscope object player.
// Shows an object movie (a grid of images by column, row and view state) in a page, turns
// it by dragging, zooms through multi-resolution tile levels, shows hotspots and serves the
// generated skin script through the `player` calls it makes. The export copies this file
// into every HTML5 output as "turnscope_player.js" and drops every line that begins with
// two slashes, so comments stand on lines of their own.
//
// Units used throughout:
// - "sensitivity" (control attribute, default 10) is the turn of a drag: the object turns by
//   sensitivity / 20 degrees for every CSS pixel the pointer moves (10 gives 0.5 degrees per
//   pixel). Degrees map to columns through the pan limits (panmax - panmin, default 360,
//   spread over the columns) and to rows through the tilt limits (tiltmax - tiltmin, default
//   90, spread over the rows). With 36 columns a 20 pixel drag turns one column.
// - Dragging the pointer to the left shows higher columns; "revx"/"revy" reverse that.
// - Autorotate "speed" 1 turns 30 degrees per second.
// - Zoom is a factor over the fitted image (1 = fitted by the image scaling mode).
// - The level bias b picks the smallest tile level whose width, grown by the factor 1 + b,
//   reaches the displayed width in device pixels.
// - levelmembmp is the budget of decoded image memory in megabytes (a quarter of it, at most
//   96, on phones and tablets).
//
// Events for addListener: viewerinit, configloaded, changenode (once, an object movie is one
// node), sizechanged, positionchanged, viewstatechanged, downloadprogress, imagesready,
// playerstatechanged, tilesrequested, tilesready, timer (every 40 ms), autorotatechanged,
// fullscreenenter, fullscreenexit, activehotspotchanged, hotspotsupdated, hotspotsremoved,
// polymodechanged, languagechanged, hastouch, playerdown, playerup, playerclick,
// playerdblclick, videostarted, videopaused, videoended, mediaended, elementmuted,
// elementvolume, and varchanged_<name> when a variable changes.
'use strict';

function turnscopePlayer(containerId) {
	var me = this;
	var version = 'Turnscope-version-###';
	// Filled in by the export from the output's settings.
	var buildInfo = { license: '<<L>>', user: '<<U>>' };
	var container = (typeof containerId === 'string') ? document.getElementById(containerId) : containerId;
	if (!container) {
		throw new Error('turnscopePlayer: no element with the id ' + containerId);
	}

	// ---- state -------------------------------------------------------------------------
	var listeners = {};
	var basePath = '';
	var cfg = null;            // parsed configuration
	var col = 0, row = 0, state = 0;
	var colPos = 0, rowPos = 0;  // fractional positions while dragging or turning
	var zoom = 1;
	var centerX = 0.5, centerY = 0.5; // zoom centre in image fractions
	var margins = [0, 0, 0, 0];
	var variables = {};
	var customProps = {};      // variable name -> { type, propertyType, defaultValue }
	var userdataProps = {};    // variable name -> value
	var translationsData = null;
	var skinTranslations = [];
	var language = '';
	var projectTranslations = [];
	var mediaRegistry = {};
	var playerMuted = false;
	var hotspots = [];
	var polyHotspots = [];
	var polyMode = 0;
	var polyForced = {};
	var polyHovered = null;
	var lastActivity = Date.now();
	var hasTouch = false;
	var isFullscreen = false;
	var autorotate = { active: false, paused: false, speed: 1, delay: 5, start: false, pingpong: false, onlyonce: 0, dir: 1, turned: 0 };
	var animation = null;      // running moveTo animation
	var inertia = { vx: 0, vy: 0 };
	var loader = null;
	var lastNudge = 0;
	var redrawPending = false;
	var apiVersion = 0;
	var destroyed = false;

	// ---- public fields that generated skins read -------------------------------------
	this.userdata = emptyUserdata();
	this.hotspot = emptyHotspot();
	this.checkLoaded = [];
	this.transitionsDisabled = false;
	this.languageSet = false;
	this.skinObj = null;
	this.mouse = { x: 0, y: 0 };

	// ---- DOM ---------------------------------------------------------------------------
	if (getComputedStyle(container).position === 'static') {
		container.style.position = 'relative';
	}
	container.style.overflow = 'hidden';
	while (container.firstChild) {
		container.removeChild(container.firstChild);
	}
	var divViewer = document.createElement('div');
	divViewer.style.cssText = 'position:absolute;left:0;top:0;right:0;bottom:0;overflow:hidden;outline:none;' +
		'-webkit-user-select:none;user-select:none;-webkit-tap-highlight-color:transparent;';
	divViewer.tabIndex = 0;
	divViewer.setAttribute('role', 'img');
	var canvas = document.createElement('canvas');
	canvas.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;display:block;';
	divViewer.appendChild(canvas);
	var ctx = canvas.getContext('2d');
	var svgNS = 'http://www.w3.org/2000/svg';
	var polySvg = document.createElementNS(svgNS, 'svg');
	polySvg.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;overflow:visible;pointer-events:none;';
	divViewer.appendChild(polySvg);
	var divHotspots = document.createElement('div');
	divHotspots.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none;';
	divViewer.appendChild(divHotspots);
	var divSkin = document.createElement('div');
	divSkin.style.cssText = 'position:absolute;left:0;top:0;width:100%;height:100%;pointer-events:none;';
	// Skin elements switch pointer events back on for themselves.
	divSkin.className = 'turnscope_skin';
	container.appendChild(divViewer);
	container.appendChild(divSkin);
	this.divSkin = divSkin;
	this.divViewer = divViewer;
	var labelDiv = null;
	var menuDiv = null;

	// ---- small helpers -----------------------------------------------------------------
	function emptyUserdata() {
		return { title: '', description: '', author: '', datetime: '', copyright: '', source: '', information: '', comment: '', tags: [], nodeid: '' };
	}
	function emptyHotspot() {
		return { id: '', skinid: '', title: '', description: '', url: '', target: '', pxp: 0, pyp: 0, closestToCenter: false };
	}
	function attr(el, name, def) {
		if (!el || !el.hasAttribute(name)) return def;
		return el.getAttribute(name);
	}
	function num(el, name, def) {
		var v = parseFloat(attr(el, name, ''));
		return isNaN(v) ? def : v;
	}
	function int(el, name, def) {
		var v = parseInt(attr(el, name, ''), 10);
		return isNaN(v) ? def : v;
	}
	function flag(el, name, def) {
		return int(el, name, def ? 1 : 0) !== 0;
	}
	function child(el, name) {
		if (!el) return null;
		for (var n = el.firstElementChild; n; n = n.nextElementSibling) {
			if (n.nodeName === name) return n;
		}
		return null;
	}
	function children(el, name) {
		var r = [];
		if (!el) return r;
		for (var n = el.firstElementChild; n; n = n.nextElementSibling) {
			if (n.nodeName === name) r.push(n);
		}
		return r;
	}
	function clamp(v, lo, hi) {
		return v < lo ? lo : (v > hi ? hi : v);
	}
	function cssColor(text, alpha) {
		var s = String(text === undefined || text === null ? '' : text).trim();
		if (s.indexOf('0x') === 0 || s.indexOf('0X') === 0) s = '#' + s.substr(2);
		if (s.charAt(0) !== '#') return s || 'transparent';
		var v = parseInt(s.substr(1), 16);
		if (isNaN(v)) return 'transparent';
		var a = (alpha === undefined || alpha === null || isNaN(alpha)) ? 1 : alpha;
		return 'rgba(' + ((v >> 16) & 255) + ',' + ((v >> 8) & 255) + ',' + (v & 255) + ',' + a + ')';
	}
	function colorAttr(el, name, def, alphaName) {
		return cssColor(attr(el, name, def), alphaName ? num(el, alphaName, 1) : 1);
	}
	// Replaces "%" + optional zeros + letter: a lower-case letter gives its value, an upper-case
	// one the value plus one, every zero widens the field by one digit; unknown letters give 0.
	function expandPattern(pattern, vars) {
		return pattern.replace(/%(0*)([A-Za-z])/g, function(m, zeros, letter) {
			var lower = letter.toLowerCase();
			var v = vars.hasOwnProperty(lower) ? vars[lower] : 0;
			if (letter !== lower) v += 1;
			var s = String(v);
			while (s.length < zeros.length + 1) s = '0' + s;
			return s;
		});
	}
	function isAbsoluteUrl(u) {
		return /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(u) || u.charAt(0) === '/';
	}
	function resolve(u) {
		if (!u || isAbsoluteUrl(u)) return u;
		return basePath + u;
	}
	function fire(name, args) {
		var list = listeners[name];
		if (!list) return;
		list = list.slice();
		for (var i = 0; i < list.length; i++) {
			try {
				list[i].call(me, args);
			} catch (e) {
				if (window.console) console.error(e);
			}
		}
	}
	function touchActivity() {
		lastActivity = Date.now();
	}

	// ---- events ------------------------------------------------------------------------
	this.addListener = function(name, fn) {
		if (typeof fn !== 'function') return;
		(listeners[name] = listeners[name] || []).push(fn);
	};
	this.removeEventListener = function(name, fn) {
		var list = listeners[name];
		if (!list) return;
		var i = list.indexOf(fn);
		if (i >= 0) list.splice(i, 1);
	};
	this.triggerEvent = function(name, args) {
		fire(name, args);
	};
	this.setApiVersion = function(v) {
		apiVersion = v;
	};
	this.getApiVersion = function() {
		return apiVersion;
	};
	this.getVersion = function() {
		return version;
	};
	this.getBuildInfo = function() {
		return { version: version, license: buildInfo.license, user: buildInfo.user };
	};

	// ---- configuration -----------------------------------------------------------------
	this.readConfigUrl = function(url) {
		var p = url.lastIndexOf('/');
		basePath = p >= 0 ? url.substr(0, p + 1) : '';
		var xhr = new XMLHttpRequest();
		xhr.open('GET', url, true);
		xhr.onload = function() {
			if (xhr.status === 0 || (xhr.status >= 200 && xhr.status < 300)) {
				readConfig(xhr.responseText);
			} else {
				showError('Cannot load the configuration ' + url + ' (' + xhr.status + ')');
			}
		};
		xhr.onerror = function() {
			showError('Cannot load the configuration ' + url);
		};
		xhr.send();
	};
	// The optional base path names the folder of the configuration file relative to the page,
	// for pages that carry the configuration inline.
	this.readConfigString = function(text, base) {
		if (base !== undefined && base !== null) {
			basePath = String(base);
			if (basePath !== '' && basePath.charAt(basePath.length - 1) !== '/') basePath += '/';
		}
		readConfig(text);
	};
	this.getBasePath = function() {
		return basePath;
	};

	function showError(text) {
		var d = document.createElement('div');
		d.className = 'turnscope_error';
		d.style.cssText = 'position:absolute;left:10px;top:10px;right:10px;padding:6px;background:#fff;color:#a00;font:13px sans-serif;';
		d.textContent = text;
		divViewer.appendChild(d);
		if (window.console) console.error(text);
	}

	function readConfig(text) {
		var doc = new DOMParser().parseFromString(String(text), 'application/xml');
		var root = doc.documentElement;
		if (!root || root.nodeName !== 'vrobject' || doc.getElementsByTagName('parsererror').length > 0) {
			showError('The player configuration is not valid.');
			return;
		}
		cfg = parseConfig(root);
		applyConfig();
	}

	function parseConfig(root) {
		var c = {};
		var input = child(root, 'input');
		c.columns = Math.max(1, int(input, 'columns', 1));
		c.rows = Math.max(1, int(input, 'rows', 1));
		c.states = Math.max(1, int(input, 'states', 1));
		c.dummy = flag(input, 'usedummy', false);
		c.windowWidth = int(input, 'windowwidth', 640);
		c.windowHeight = int(input, 'windowheight', 480);
		c.ext = attr(input, 'fileextension', 'jpg');
		c.hasAlpha = flag(input, 'hasalpha', false);
		c.imagePath = attr(input, 'imagepath', 'images');
		c.preload = flag(input, 'preload', true);
		c.width = int(input, 'width', c.windowWidth);
		c.height = int(input, 'height', 0);
		if (c.height <= 0) {
			c.height = Math.round(c.width * c.windowHeight / Math.max(1, c.windowWidth));
		}
		c.stateTitles = input && input.hasAttribute('statestitles') ? attr(input, 'statestitles', '').split('|') : [];
		c.tileUrl = attr(input, 'leveltileurl', '');
		c.tiled = c.tileUrl !== '' && children(input, 'level').length > 0;
		c.tileSize = Math.max(1, int(input, 'leveltilesize', 510));
		c.levelBias = num(input, 'levelbias', 0.4);
		c.overlap = flag(input, 'overlap', true) ? 1 : 0;
		c.memBitmapMB = int(input, 'levelmembmp', 200);
		c.queueRaw = Math.max(1, int(input, 'levelqueueraw', 20));
		c.levels = [];
		children(input, 'level').forEach(function(l) {
			var w = int(l, 'width', 0);
			var h = int(l, 'height', 0);
			if (h <= 0) h = Math.round(w * c.height / Math.max(1, c.width));
			if (w > 0) c.levels.push({ w: w, h: h, preload: flag(l, 'preload', false) });
		});
		// Largest first, as the export writes them; the preload level is the smallest.
		c.levels.sort(function(a, b) { return b.w - a.w; });
		c.aliases = {};
		children(child(input, 'aliases'), 'alias').forEach(function(a) {
			c.aliases[attr(a, 'id', '')] = attr(a, 'replace', '');
		});

		var control = child(root, 'control');
		c.wrapX = flag(control, 'wrapx', true);
		c.wrapY = flag(control, 'wrapy', false);
		c.revX = flag(control, 'revx', false);
		c.revY = flag(control, 'revy', false);
		c.swapXY = flag(control, 'swapxy', false);
		c.controller = int(control, 'controller', 1);
		c.sensitivity = num(control, 'sensitivity', 10);
		c.mass = flag(control, 'simulatemass', true);
		c.lockedMouse = flag(control, 'lockedmouse', false);
		c.lockedKeyboard = flag(control, 'lockedkeyboard', false);
		c.lockedWheel = flag(control, 'lockedwheel', false);
		c.invertWheel = flag(control, 'invertwheel', false);
		c.trapWheel = flag(control, 'trapwheel', true);
		c.speedWheel = num(control, 'speedwheel', 1);
		c.dblClickFullscreen = flag(control, 'dblclickfullscreen', false);
		c.contextFullscreen = flag(control, 'contextfullscreen', false);
		c.hideAbout = flag(control, 'hideabout', false);
		c.menuLinks = children(control, 'menulink').map(function(m) {
			return { text: attr(m, 'text', ''), url: attr(m, 'url', '') };
		});

		var view = child(root, 'view');
		var start = child(view, 'start');
		c.startColumn = int(start, 'column', 0);
		c.startRow = int(start, 'row', 0);
		c.startState = int(start, 'state', 0);
		var z = child(view, 'zoom');
		c.zoomMin = Math.max(0.01, num(z, 'min', 1));
		c.zoomDefault = num(z, 'default', 1);
		c.zoomMax = num(z, 'max', 0);
		c.zoomMaxPixel = num(z, 'maxpixel', z && z.hasAttribute('max') ? 0 : 2);
		c.centerX = num(z, 'centerx', 0);
		c.centerY = num(z, 'centery', 0);
		var limits = child(view, 'limits');
		c.panMin = num(limits, 'panmin', 0);
		c.panMax = num(limits, 'panmax', 360);
		c.tiltMin = num(limits, 'tiltmin', 0);
		c.tiltMax = num(limits, 'tiltmax', 90);
		var viewer = child(view, 'viewer');
		c.background = flag(viewer, 'background', true);
		c.backgroundColor = colorAttr(viewer, 'backgroundcolor', '0xffffff');
		c.imageScaling = int(viewer, 'imagescaling', 1);

		var ar = child(root, 'autorotate');
		c.autorotate = {
			speed: num(ar, 'speed', 1),
			start: flag(ar, 'start', false),
			delay: num(ar, 'delay', 5),
			pingpong: flag(ar, 'pingpong', false),
			onlyonce: int(ar, 'onlyonce', 0)
		};

		var ud = child(root, 'userdata');
		c.userdata = emptyUserdata();
		['title', 'description', 'author', 'datetime', 'copyright', 'source', 'comment'].forEach(function(k) {
			c.userdata[k] = attr(ud, k, '');
		});
		c.userdata.information = attr(ud, 'info', '');
		c.userdataValues = {};
		children(ud, 'custompropertyvalue').forEach(function(v) {
			c.userdataValues[attr(v, 'variablename', '')] = attr(v, 'value', '');
		});
		c.customProperties = children(root, 'customproperty').map(function(p) {
			return {
				name: attr(p, 'variablename', ''),
				type: int(p, 'variabletype', 1),
				propertyType: int(p, 'propertytype', 0),
				defaultValue: attr(p, 'defaultvalue', '')
			};
		});

		var hs = child(root, 'hotspots');
		var label = child(hs, 'label') || child(child(root, 'qthotspots'), 'label');
		c.label = {
			enabled: flag(label, 'enabled', true),
			width: int(label, 'width', 180),
			height: int(label, 'height', 20),
			textColor: colorAttr(label, 'textcolor', '0x000000', 'textalpha'),
			background: flag(label, 'background', true),
			backgroundColor: colorAttr(label, 'backgroundcolor', '0xffffff', 'backgroundalpha'),
			border: flag(label, 'border', true),
			borderColor: colorAttr(label, 'bordercolor', '0x000000', 'borderalpha'),
			borderRadius: int(label, 'borderradius', 1),
			wordWrap: flag(label, 'wordwrap', true)
		};
		var ps = child(hs, 'polystyle');
		c.polyStyle = {
			mode: int(ps, 'mode', 0),
			fill: colorAttr(ps, 'backgroundcolor', '0x0000ff', 'backgroundalpha'),
			stroke: colorAttr(ps, 'bordercolor', '0x0000ff', 'borderalpha'),
			handCursor: flag(ps, 'handcursor', true)
		};
		c.hotspots = [];
		c.polyHotspots = [];
		if (hs) {
			for (var n = hs.firstElementChild; n; n = n.nextElementSibling) {
				if (n.nodeName === 'hotspot') c.hotspots.push(parsePointHotspot(n));
				if (n.nodeName === 'polyhotspot') c.polyHotspots.push(parsePolyHotspot(n));
			}
		}

		var tr = child(root, 'translations');
		c.translations = null;
		c.projectTranslations = [];
		if (tr) {
			var json = child(tr, 'json');
			try {
				c.translations = json ? JSON.parse(json.textContent) : null;
			} catch (e) {
				c.translations = null;
			}
			children(tr, 'projecttranslation').forEach(function(t) {
				c.projectTranslations.push({ langcode: attr(t, 'langcode', ''), langname: attr(t, 'langname', '') });
			});
		}
		return c;
	}

	function hotspotProps(el) {
		var props = {};
		children(el, 'custompropertyvalue').forEach(function(v) {
			props[attr(v, 'variablename', '')] = attr(v, 'value', '');
		});
		return props;
	}

	function parsePointHotspot(el) {
		var h = emptyHotspot();
		['id', 'skinid', 'title', 'description', 'url', 'target', 'customimage'].forEach(function(k) {
			h[k] = attr(el, k, '');
		});
		h.reuse = int(el, 'reuse', 0);
		h.customimagewidth = int(el, 'customimagewidth', 0);
		h.customimageheight = int(el, 'customimageheight', 0);
		h.vector = attr(el, 'vector', '0|0|0').split('|').map(function(v) { return parseFloat(v) || 0; });
		h.locations = children(el, 'location').map(function(l) {
			return { column: int(l, 'column', 0), row: int(l, 'row', 0), state: int(l, 'state', 0), x: num(l, 'x', 0), y: num(l, 'y', 0) };
		});
		h.props = hotspotProps(el);
		h.visible = false;
		return h;
	}

	function parsePolyHotspot(el) {
		var h = emptyHotspot();
		['id', 'title', 'description', 'url', 'target'].forEach(function(k) {
			h[k] = attr(el, k, '');
		});
		h.reuse = int(el, 'reuse', 0);
		h.fill = el.hasAttribute('backgroundcolor') ? colorAttr(el, 'backgroundcolor', '0x0000ff', 'backgroundalpha') : null;
		h.stroke = el.hasAttribute('bordercolor') ? colorAttr(el, 'bordercolor', '0x0000ff', 'borderalpha') : null;
		h.polygons = children(el, 'polygon').map(function(p) {
			var polys = attr(p, 'vertices', '').split('|').filter(function(s) { return s !== ''; }).map(function(poly) {
				return poly.split(';').map(function(pt) {
					var xy = pt.split(',');
					return [parseFloat(xy[0]) || 0, parseFloat(xy[1]) || 0];
				});
			});
			return { column: int(p, 'column', 0), row: int(p, 'row', 0), state: int(p, 'state', 0), polys: polys };
		});
		h.props = hotspotProps(el);
		return h;
	}

	function applyConfig() {
		margins = margins || [0, 0, 0, 0];
		me.userdata = cfg.userdata;
		customProps = {};
		cfg.customProperties.forEach(function(p) {
			customProps[p.name] = p;
		});
		userdataProps = cfg.userdataValues;
		Object.keys(userdataProps).forEach(function(name) {
			var p = customProps[name];
			if (p && p.propertyType === 0 && variables[name]) me.setVariableValue(name, convertProp(p, userdataProps[name]));
		});
		translationsData = cfg.translations;
		projectTranslations = cfg.projectTranslations;
		if (!me.languageSet && cfg.translations && cfg.translations.projectLanguage) {
			language = cfg.translations.projectLanguage;
		}
		divViewer.style.background = cfg.background ? cfg.backgroundColor : 'transparent';
		state = clamp(cfg.startState, 0, cfg.states - 1);
		col = wrapIndex(cfg.startColumn, cfg.columns, true);
		row = wrapIndex(cfg.startRow, cfg.rows, true);
		colPos = col;
		rowPos = row;
		zoom = clamp(cfg.zoomDefault, cfg.zoomMin, maxZoom());
		setCenterFromConfig();
		polyMode = cfg.polyStyle.mode;
		autorotate.speed = cfg.autorotate.speed;
		autorotate.delay = cfg.autorotate.delay;
		autorotate.pingpong = cfg.autorotate.pingpong;
		autorotate.onlyonce = cfg.autorotate.onlyonce;
		autorotate.start = cfg.autorotate.start || cfg.autorotate.onlyonce > 0;
		updateTouchAction();
		buildCells();
		resize();
		fire('viewerinit');
		fire('configloaded');
		fire('changenode');
		createHotspots();
		fire('viewstatechanged');
		fire('positionchanged');
		fire('sizechanged');
		if (autorotate.start) {
			me.startAutorotate();
		}
		loader.start();
		requestRedraw();
	}

	function setCenterFromConfig() {
		// centerx/centery shift the zoom centre from the image centre, in fractions of the image.
		centerX = 0.5 + (Math.abs(cfg.centerX) <= 1 ? cfg.centerX : cfg.centerX / cfg.width);
		centerY = 0.5 + (Math.abs(cfg.centerY) <= 1 ? cfg.centerY : cfg.centerY / cfg.height);
		clampCenter();
	}

	// ---- geometry --------------------------------------------------------------------
	function wrapIndex(v, count, keepInRange) {
		if (count <= 0) return 0;
		v = Math.round(v);
		if (keepInRange && (v < 0 || v >= count)) return ((v % count) + count) % count;
		return v;
	}
	function viewSize() {
		return { w: divViewer.clientWidth || 1, h: divViewer.clientHeight || 1 };
	}
	// CSS pixels per image pixel at zoom 1, after the image scaling mode.
	function fitScale() {
		if (!cfg) return 1;
		var v = viewSize();
		var sx = v.w / cfg.width, sy = v.h / cfg.height;
		switch (cfg.imageScaling) {
		case 0: return 1;
		case 2: return Math.max(sx, sy);
		case 3: return sx;
		case 4: return sy;
		default: return Math.min(sx, sy);
		}
	}
	function maxZoom() {
		if (!cfg) return 1;
		var m = cfg.zoomMax > 0 ? cfg.zoomMax : 0;
		if (cfg.zoomMaxPixel > 0) {
			var px = cfg.zoomMaxPixel / Math.max(1e-6, fitScale());
			m = Math.max(m, px);
		}
		return Math.max(cfg.zoomMin, m || 1);
	}
	function clampCenter() {
		if (!cfg) return;
		var v = viewSize();
		var s = fitScale() * zoom;
		var halfW = v.w / (2 * s * cfg.width), halfH = v.h / (2 * s * cfg.height);
		centerX = halfW >= 0.5 ? 0.5 : clamp(centerX, halfW, 1 - halfW);
		centerY = halfH >= 0.5 ? 0.5 : clamp(centerY, halfH, 1 - halfH);
	}
	// The rectangle of the image in CSS pixels of the viewer.
	function imageRect() {
		var v = viewSize();
		var s = fitScale() * zoom;
		var w = cfg.width * s, h = cfg.height * s;
		return { x: v.w / 2 - centerX * w, y: v.h / 2 - centerY * h, w: w, h: h, s: s };
	}
	function degPerColumn() {
		return Math.abs(cfg.panMax - cfg.panMin || 360) / cfg.columns;
	}
	function degPerRow() {
		return Math.abs(cfg.tiltMax - cfg.tiltMin || 90) / Math.max(1, cfg.rows);
	}

	// ---- cells, images and tiles -------------------------------------------------------
	function imageIndex(c, r, s) {
		return c + cfg.columns * (r + cfg.rows * s);
	}
	function sourceCell(c, r, s) {
		var alias = cfg.aliases[c + '.' + r + '.' + s + '.0'];
		if (alias) {
			var p = alias.split('.');
			return { c: parseInt(p[0], 10) || 0, r: parseInt(p[1], 10) || 0, s: parseInt(p[2], 10) || 0 };
		}
		return { c: c, r: r, s: s };
	}
	function buildCells() {
		if (loader) loader.clear();
		loader = new Loader();
	}
	function plainUrl(c, r, s) {
		return resolve(cfg.imagePath.replace(/\/+$/, '') + '/img_' + s + '_' + r + '_' + c + '.' + cfg.ext);
	}
	function tileGrid(level) {
		var t = cfg.tileSize;
		return { nx: Math.ceil(level.w / t), ny: Math.ceil(level.h / t) };
	}
	function tileUrl(index, levelIndex, x, y) {
		var vars = { c: index, s: index, r: levelIndex, l: cfg.levels.length - 1 - levelIndex, x: x, y: y };
		return resolve(expandPattern(cfg.tileUrl, vars));
	}
	// One entry per image file: plain image or tile.
	function entryFor(c, r, s, levelIndex, x, y) {
		var src = sourceCell(c, r, s);
		var index = imageIndex(src.c, src.r, src.s);
		var key = cfg.tiled ? index + '/' + levelIndex + '/' + x + '/' + y : String(index);
		var e = loader.entries[key];
		if (!e) {
			e = {
				key: key, index: index, c: src.c, r: src.r, s: src.s,
				level: cfg.tiled ? levelIndex : -1, x: x, y: y,
				url: cfg.tiled ? tileUrl(index, levelIndex, x, y) : plainUrl(src.c, src.r, src.s),
				bitmap: null, state: 0, bytes: 0, used: 0, failed: 0
			};
			loader.entries[key] = e;
		}
		return e;
	}
	function preloadLevel() {
		var l = cfg.levels.length - 1;
		for (var i = 0; i < cfg.levels.length; i++) {
			if (cfg.levels[i].preload) {
				l = i;
				break;
			}
		}
		return l;
	}
	// Tile level for the current display size: the smallest whose width, grown by the bias,
	// reaches the displayed width in device pixels.
	function wantedLevel() {
		var need = imageRect().w * (window.devicePixelRatio || 1);
		var best = 0;
		for (var i = cfg.levels.length - 1; i >= 0; i--) {
			if (cfg.levels[i].w * (1 + cfg.levelBias) >= need) {
				best = i;
				break;
			}
		}
		return best;
	}
	function visibleTiles(levelIndex) {
		var level = cfg.levels[levelIndex];
		var g = tileGrid(level);
		var v = viewSize();
		var rc = imageRect();
		var t = cfg.tileSize;
		var sx = rc.w / level.w, sy = rc.h / level.h;
		var x0 = clamp(Math.floor((-rc.x) / sx / t), 0, g.nx - 1);
		var x1 = clamp(Math.floor((v.w - rc.x) / sx / t), 0, g.nx - 1);
		var y0 = clamp(Math.floor((-rc.y) / sy / t), 0, g.ny - 1);
		var y1 = clamp(Math.floor((v.h - rc.y) / sy / t), 0, g.ny - 1);
		var r = [];
		for (var y = y0; y <= y1; y++) {
			for (var x = x0; x <= x1; x++) r.push([x, y]);
		}
		return r;
	}
	// Whether an entry belongs to the image shown now (after aliases).
	function isCurrent(e) {
		var sc = sourceCell(col, row, state);
		return e.c === sc.c && e.r === sc.r && e.s === sc.s;
	}
	function cellDistance(c, r, s) {
		var dc = Math.abs(c - col);
		if (cfg.wrapX) dc = Math.min(dc, cfg.columns - dc);
		var dr = Math.abs(r - row);
		if (cfg.wrapY) dr = Math.min(dr, cfg.rows - dr);
		return dc + dr * 2 + (s === state ? 0 : 1000);
	}

	function Loader() {
		var self = this;
		this.entries = {};
		this.inFlight = 0;
		this.bytes = 0;
		this.preloadTotal = 0;
		this.preloadDone = 0;
		this.tilesBusy = false;
		this.readyFired = false;
		var pumpTimer = null;
		var budget = Math.max(16, cfg.memBitmapMB) * 1024 * 1024;
		if (isMobileDevice()) budget = Math.min(budget / 4, 96 * 1024 * 1024);

		// The preload set: the preload level (or the plain image) of every cell of every state.
		this.preloadEntries = function() {
			var list = [];
			if (cfg.dummy) return list;
			var pl = cfg.tiled ? preloadLevel() : -1;
			for (var s = 0; s < cfg.states; s++) {
				for (var r = 0; r < cfg.rows; r++) {
					for (var c = 0; c < cfg.columns; c++) {
						if (cfg.tiled) {
							var g = tileGrid(cfg.levels[pl]);
							for (var y = 0; y < g.ny; y++) {
								for (var x = 0; x < g.nx; x++) list.push(entryFor(c, r, s, pl, x, y));
							}
						} else {
							list.push(entryFor(c, r, s, -1, 0, 0));
						}
					}
				}
			}
			return list;
		};
		// Decoded size of an entry, estimated from the configuration until it has loaded.
		this.estimate = function(e) {
			if (e.bytes) return e.bytes;
			if (!cfg.tiled) return cfg.width * cfg.height * 4;
			var level = cfg.levels[e.level], t = cfg.tileSize, ov = 2 * cfg.overlap;
			return (Math.min(level.w - e.x * t, t) + ov) * (Math.min(level.h - e.y * t, t) + ov) * 4;
		};
		this.start = function() {
			var pre = self.preloadEntries();
			var seen = {};
			var sum = 0;
			pre.forEach(function(e) {
				e.preload = true;
				if (!seen[e.key]) {
					seen[e.key] = true;
					sum += self.estimate(e);
					// The loading progress counts what the memory budget can hold, and only the
					// start view when the output loads images as they are needed.
					var counts = cfg.preload || (e.c === col && e.r === row && e.s === state);
					if (counts && sum <= budget * 0.85) self.preloadTotal++;
				}
			});
			self.schedule();
		};
		this.clear = function() {
			for (var k in self.entries) {
				var e = self.entries[k];
				if (e.bitmap && e.bitmap.close) e.bitmap.close();
				e.bitmap = null;
				e.state = 3;
			}
			self.entries = {};
			if (pumpTimer) clearTimeout(pumpTimer);
		};
		this.schedule = function() {
			if (pumpTimer === null) {
				pumpTimer = setTimeout(function() {
					pumpTimer = null;
					self.pump();
				}, 0);
			}
		};
		// Wanted entries in the order they should load: the visible tiles of the current view
		// first, then the preload set by distance from the current cell (only when preloading
		// is on, or the near cells when it is off).
		this.wanted = function() {
			var list = [];
			if (!cfg || cfg.dummy) return list;
			var current = [];
			if (cfg.tiled) {
				var pl = preloadLevel();
				var wl = wantedLevel();
				visibleTiles(pl).forEach(function(t) { current.push(entryFor(col, row, state, pl, t[0], t[1])); });
				if (wl !== pl) {
					visibleTiles(wl).forEach(function(t) { current.push(entryFor(col, row, state, wl, t[0], t[1])); });
				}
			} else {
				current.push(entryFor(col, row, state, -1, 0, 0));
			}
			current.forEach(function(e) { e.prio = -1; list.push(e); });
			var rest = [];
			for (var k in self.entries) {
				var e = self.entries[k];
				if (!e.preload || e.prio === -1) continue;
				var d = cellDistance(e.c, e.r, e.s);
				if (!cfg.preload && d > 2) continue;
				e.prio = d;
				rest.push(e);
			}
			rest.sort(function(a, b) { return a.prio - b.prio; });
			current.forEach(function(e) { e.prio = undefined; });
			return list.concat(rest);
		};
		this.pump = function() {
			if (destroyed) return;
			var wanted = self.wanted();
			var requested = false;
			var sum = 0;
			for (var i = 0; i < wanted.length && self.inFlight < cfg.queueRaw; i++) {
				var e = wanted[i];
				sum += self.estimate(e);
				// Beyond the budget a load would only push out a nearer image.
				if (sum > budget * 0.85 && i > 0) break;
				if (e.state === 0 && e.failed < 2) {
					// Loads after the first pass (higher levels, images dropped for memory and
					// loaded again) count as tile loading.
					if (!e.preload || self.readyFired) requested = true;
					self.load(e);
				}
			}
			if (requested && !self.tilesBusy) {
				self.tilesBusy = true;
				fire('tilesrequested');
			}
			if (self.tilesBusy && self.inFlight === 0) {
				self.tilesBusy = false;
				fire('tilesready');
			}
		};
		this.load = function(e) {
			e.state = 1;
			self.inFlight++;
			var img = new Image();
			img.decoding = 'async';
			var done = function(ok) {
				self.inFlight--;
				if (e.state !== 1) return;
				if (!ok) {
					e.state = 0;
					e.failed++;
					if (e.failed >= 2) {
						e.state = 4;
						if (e.preload) self.countPreload(e);
					}
					self.schedule();
					return;
				}
				e.state = 2;
				e.bytes = (e.bitmap.width || 1) * (e.bitmap.height || 1) * 4;
				e.used = Date.now();
				self.bytes += e.bytes;
				if (e.preload) self.countPreload(e);
				self.evict();
				if (isCurrent(e)) requestRedraw();
				self.schedule();
			};
			img.onload = function() {
				if (window.createImageBitmap) {
					createImageBitmap(img).then(function(b) {
						e.bitmap = b;
						done(true);
					}, function() {
						e.bitmap = img;
						done(true);
					});
				} else {
					e.bitmap = img;
					done(true);
				}
			};
			img.onerror = function() {
				done(false);
			};
			img.src = e.url;
		};
		this.countPreload = function(e) {
			if (e.counted) return;
			e.counted = true;
			self.preloadDone++;
			fire('downloadprogress');
			if (!self.readyFired && self.preloadDone >= self.preloadTotal) {
				self.readyFired = true;
				fire('imagesready');
				fire('playerstatechanged');
			}
		};
		// Keeps decoded images within the budget: drops the entries farthest from the current
		// cell first, never those of the current cell.
		this.evict = function() {
			if (self.bytes <= budget) return;
			var loaded = [];
			for (var k in self.entries) {
				var e = self.entries[k];
				if (e.state === 2 && !isCurrent(e)) loaded.push(e);
			}
			loaded.forEach(function(e) {
				e.evictScore = cellDistance(e.c, e.r, e.s) * 10 + (e.preload ? 0 : 5) - e.used / 1e13;
			});
			loaded.sort(function(a, b) { return b.evictScore - a.evictScore; });
			for (var i = 0; i < loaded.length && self.bytes > budget * 0.9; i++) {
				var v = loaded[i];
				if (v.bitmap && v.bitmap.close) v.bitmap.close();
				v.bitmap = null;
				v.state = 0;
				self.bytes -= v.bytes;
				v.bytes = 0;
			}
		};
		// Object images and the skin's images that the skin asked the player to watch.
		this.percent = function() {
			var total = cfg.dummy ? 0 : self.preloadTotal, done = Math.min(self.preloadDone, total);
			me.checkLoaded.forEach(function(el) {
				total++;
				if (!el || el.complete !== false) done++;
			});
			return total === 0 ? 1 : done / total;
		};
		this.loading = function() {
			return self.percent() < 1;
		};
	}

	// ---- drawing -----------------------------------------------------------------------
	function requestRedraw() {
		if (redrawPending) return;
		redrawPending = true;
		window.requestAnimationFrame(function() {
			redrawPending = false;
			draw();
		});
	}
	function drawEntry(e, dx, dy, dw, dh, sx, sy, sw, sh) {
		if (!e || e.state !== 2 || !e.bitmap) return false;
		e.used = Date.now();
		ctx.drawImage(e.bitmap, sx, sy, sw, sh, dx, dy, dw, dh);
		return true;
	}
	function drawLevel(levelIndex, rc, dpr) {
		var level = cfg.levels[levelIndex];
		var t = cfg.tileSize, ov = cfg.overlap;
		var fx = rc.w / level.w, fy = rc.h / level.h;
		var tiles = visibleTiles(levelIndex);
		var missing = false;
		for (var i = 0; i < tiles.length; i++) {
			var x = tiles[i][0], y = tiles[i][1];
			var tw = Math.min(level.w - x * t, t), th = Math.min(level.h - y * t, t);
			var e = entryFor(col, row, state, levelIndex, x, y);
			var ok = drawEntry(e, (rc.x + x * t * fx) * dpr, (rc.y + y * t * fy) * dpr, tw * fx * dpr, th * fy * dpr, ov, ov, tw, th);
			if (!ok) missing = true;
		}
		return !missing;
	}
	// Whether the coarsest picture of the current view has loaded.
	function baseLoaded() {
		if (cfg.dummy) return true;
		if (!cfg.tiled) return entryFor(col, row, state, -1, 0, 0).state === 2;
		var pl = preloadLevel();
		return visibleTiles(pl).every(function(t) { return entryFor(col, row, state, pl, t[0], t[1]).state === 2; });
	}
	var drawnGeometry = '';
	function draw() {
		if (!cfg || destroyed) return;
		var dpr = window.devicePixelRatio || 1;
		var v = viewSize();
		var cw = Math.round(v.w * dpr), ch = Math.round(v.h * dpr);
		var rect = imageRect();
		var geometry = [cw, ch, rect.x, rect.y, rect.w].join(',');
		if (!baseLoaded() && geometry === drawnGeometry) {
			// While a frame the pointer passes over still loads, the last frame stays up
			// instead of a blank view.
			updateHotspots();
			loader.schedule();
			return;
		}
		drawnGeometry = geometry;
		if (canvas.width !== cw || canvas.height !== ch) {
			canvas.width = cw;
			canvas.height = ch;
		}
		ctx.setTransform(1, 0, 0, 1, 0, 0);
		ctx.clearRect(0, 0, cw, ch);
		ctx.imageSmoothingEnabled = true;
		ctx.imageSmoothingQuality = 'high';
		if (!cfg.dummy) {
			var rc = imageRect();
			if (cfg.tiled) {
				var pl = preloadLevel();
				var wl = wantedLevel();
				drawLevel(pl, rc, dpr);
				// Intermediate levels that are already loaded fill in while the wanted one loads.
				for (var l = pl - 1; l >= wl; l--) {
					drawLevel(l, rc, dpr);
				}
			} else {
				var e = entryFor(col, row, state, -1, 0, 0);
				if (e.state === 2) {
					drawEntry(e, rc.x * dpr, rc.y * dpr, rc.w * dpr, rc.h * dpr, 0, 0, e.bitmap.width, e.bitmap.height);
				}
			}
		}
		updateHotspots();
		loader.schedule();
	}

	// ---- position ----------------------------------------------------------------------
	function positionChanged() {
		requestRedraw();
		fire('positionchanged');
	}
	// Moves to fractional column and row positions; wraps or clamps them.
	function setPosition(cp, rp) {
		if (!cfg) return;
		if (cfg.wrapX) {
			cp = ((cp % cfg.columns) + cfg.columns) % cfg.columns;
		} else {
			cp = clamp(cp, 0, cfg.columns - 1);
		}
		if (cfg.wrapY) {
			rp = ((rp % cfg.rows) + cfg.rows) % cfg.rows;
		} else {
			rp = clamp(rp, 0, cfg.rows - 1);
		}
		colPos = cp;
		rowPos = rp;
		var nc = Math.round(cp) % cfg.columns, nr = Math.round(rp) % cfg.rows;
		if (nc !== col || nr !== row) {
			col = nc;
			row = nr;
			positionChanged();
		}
	}
	function turnBy(dColumns, dRows) {
		setPosition(colPos + dColumns, rowPos + dRows);
	}
	function setZoomValue(z, keepPoint) {
		if (!cfg) return;
		var nz = clamp(z, cfg.zoomMin, maxZoom());
		if (nz === zoom) return;
		if (keepPoint) {
			// Keep the image point under keepPoint (viewer CSS pixels) in place.
			var rc = imageRect();
			var ix = (keepPoint.x - rc.x) / rc.w, iy = (keepPoint.y - rc.y) / rc.h;
			zoom = nz;
			var v = viewSize();
			var s = fitScale() * zoom;
			centerX = ix - (keepPoint.x - v.w / 2) / (s * cfg.width);
			centerY = iy - (keepPoint.y - v.h / 2) / (s * cfg.height);
		} else {
			zoom = nz;
		}
		clampCenter();
		updateTouchAction();
		positionChanged();
	}

	// ---- pointer, touch, wheel and keyboard ---------------------------------------------
	var pointers = {};
	var drag = null;
	function degreesToColumns(dxPixels) {
		return dxPixels * cfg.sensitivity / 20 / degPerColumn();
	}
	function degreesToRows(dyPixels) {
		return dyPixels * cfg.sensitivity / 20 / degPerRow();
	}
	function dragDelta(dx, dy) {
		if (cfg.swapXY) {
			var t = dx;
			dx = dy;
			dy = t;
		}
		var dc = -degreesToColumns(dx);
		var dr = -degreesToRows(dy);
		if (cfg.revX) dc = -dc;
		if (cfg.revY) dr = -dr;
		return { dc: dc, dr: cfg.rows > 1 ? dr : 0 };
	}
	function localPoint(e) {
		var r = divViewer.getBoundingClientRect();
		return { x: e.clientX - r.left, y: e.clientY - r.top };
	}
	function updateTouchAction() {
		// With one row and no zoom, vertical swipes scroll the page; the player takes the rest.
		var free = cfg && cfg.rows === 1 && zoom <= cfg.zoomMin + 1e-9;
		divViewer.style.touchAction = free ? 'pan-y' : 'none';
	}
	function stopMotion() {
		inertia.vx = 0;
		inertia.vy = 0;
		animation = null;
		if (autorotate.active) me.stopAutorotate();
	}
	divViewer.addEventListener('pointerdown', function(e) {
		touchActivity();
		hideMenu();
		if (e.pointerType === 'touch' && !hasTouch) {
			hasTouch = true;
			fire('hastouch');
		}
		if (!cfg || e.button > 0) return;
		if (e.target.closest && e.target.closest('.turnscope_hotspot')) return;
		pointers[e.pointerId] = localPoint(e);
		try {
			divViewer.setPointerCapture(e.pointerId);
		} catch (err) { /* older engines */ }
		divViewer.focus({ preventScroll: true });
		stopMotion();
		var ids = Object.keys(pointers);
		var p = pointers[e.pointerId];
		if (ids.length === 2) {
			var a = pointers[ids[0]], b = pointers[ids[1]];
			drag = { pinch: true, dist: Math.hypot(a.x - b.x, a.y - b.y), zoom: zoom };
		} else {
			drag = { x: p.x, y: p.y, lastX: p.x, lastY: p.y, t: performance.now(), vx: 0, vy: 0, startX: p.x, startY: p.y, moved: false };
			if (cfg.controller === 3 && !cfg.lockedMouse) absoluteMove(p);
		}
		me.mouse.x = p.x;
		me.mouse.y = p.y;
		fire('playerdown');
	});
	divViewer.addEventListener('pointermove', function(e) {
		var p = localPoint(e);
		me.mouse.x = p.x;
		me.mouse.y = p.y;
		touchActivity();
		if (!drag) {
			hoverPolygons(p);
			return;
		}
		if (!pointers[e.pointerId]) return;
		pointers[e.pointerId] = p;
		var ids = Object.keys(pointers);
		if (drag.pinch) {
			if (ids.length < 2) return;
			var a = pointers[ids[0]], b = pointers[ids[1]];
			var d = Math.hypot(a.x - b.x, a.y - b.y);
			if (drag.dist > 0) setZoomValue(drag.zoom * d / drag.dist, { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 });
			return;
		}
		var dx = p.x - drag.lastX, dy = p.y - drag.lastY;
		if (Math.abs(p.x - drag.startX) + Math.abs(p.y - drag.startY) > 3) drag.moved = true;
		var now = performance.now();
		var dt = Math.max(1, now - drag.t);
		drag.vx = 0.7 * (dx / dt) + 0.3 * drag.vx;
		drag.vy = 0.7 * (dy / dt) + 0.3 * drag.vy;
		drag.t = now;
		drag.lastX = p.x;
		drag.lastY = p.y;
		if (cfg.lockedMouse) return;
		if (zoom > cfg.zoomMin + 1e-9) {
			// A zoomed object is panned by dragging; turning needs zooming out first.
			var s = fitScale() * zoom;
			centerX -= dx / (s * cfg.width);
			centerY -= dy / (s * cfg.height);
			clampCenter();
			positionChanged();
			return;
		}
		if (cfg.controller === 3) {
			absoluteMove(p);
		} else if (cfg.controller === 2) {
			drag.joyX = p.x - drag.x;
			drag.joyY = p.y - drag.y;
		} else {
			var d2 = dragDelta(dx, dy);
			turnBy(d2.dc, d2.dr);
		}
	});
	function absoluteMove(p) {
		var v = viewSize();
		var fx = clamp(p.x / v.w, 0, 0.9999), fy = clamp(p.y / v.h, 0, 0.9999);
		if (cfg.revX) fx = 0.9999 - fx;
		if (cfg.revY) fy = 0.9999 - fy;
		setPosition(Math.floor(fx * cfg.columns), cfg.rows > 1 ? Math.floor(fy * cfg.rows) : rowPos);
	}
	function endPointer(e) {
		if (!pointers[e.pointerId]) return;
		delete pointers[e.pointerId];
		if (!drag) return;
		if (drag.pinch) {
			if (Object.keys(pointers).length === 0) drag = null;
			return;
		}
		if (cfg.mass && cfg.controller === 1 && e.type === 'pointerup' && performance.now() - drag.t < 80) {
			// Columns per animation frame of 16 ms.
			var d = dragDelta(drag.vx * 16, drag.vy * 16);
			inertia.vx = d.dc;
			inertia.vy = d.dr;
		}
		var clicked = !drag.moved && e.type === 'pointerup';
		drag = null;
		fire('playerup');
		if (clicked) {
			fire('playerclick');
			var hit = polygonAt(localPoint(e));
			if (hit) activateHotspot(hit);
		}
	}
	divViewer.addEventListener('pointerup', endPointer);
	divViewer.addEventListener('pointercancel', endPointer);
	divViewer.addEventListener('pointerleave', function() {
		if (polyHovered) {
			polyHovered = null;
			updatePolygons();
		}
	});
	divViewer.addEventListener('dblclick', function(e) {
		fire('playerdblclick');
		if (cfg && cfg.dblClickFullscreen) me.toggleFullscreen();
	});
	divViewer.addEventListener('wheel', function(e) {
		touchActivity();
		if (!cfg || cfg.lockedWheel) return;
		var dy = e.deltaY;
		if (e.deltaMode === 1) dy *= 16;
		if (e.deltaMode === 2) dy *= viewSize().h;
		if (cfg.invertWheel) dy = -dy;
		var before = zoom;
		setZoomValue(zoom * Math.pow(1.0015, -dy * cfg.speedWheel), localPoint(e));
		if (cfg.trapWheel || zoom !== before) e.preventDefault();
	}, { passive: false });
	divViewer.addEventListener('keydown', function(e) {
		touchActivity();
		if (!cfg || cfg.lockedKeyboard) return;
		var handled = true;
		switch (e.key) {
		case 'ArrowLeft': stopMotion(); turnBy(cfg.revX ? -1 : 1, 0); break;
		case 'ArrowRight': stopMotion(); turnBy(cfg.revX ? 1 : -1, 0); break;
		case 'ArrowUp': stopMotion(); turnBy(0, cfg.revY ? -1 : 1); break;
		case 'ArrowDown': stopMotion(); turnBy(0, cfg.revY ? 1 : -1); break;
		case '+': case '=': setZoomValue(zoom * 1.25); break;
		case '-': setZoomValue(zoom / 1.25); break;
		default: handled = false;
		}
		if (handled) e.preventDefault();
	});
	divViewer.addEventListener('contextmenu', function(e) {
		if (!cfg) return;
		if (cfg.hideAbout && cfg.menuLinks.length === 0 && !cfg.contextFullscreen) return;
		e.preventDefault();
		showMenu(localPoint(e));
	});

	// A small context menu: the output's links, full screen when allowed, and the player name.
	function showMenu(p) {
		hideMenu();
		menuDiv = document.createElement('div');
		menuDiv.style.cssText = 'position:absolute;z-index:1000;background:#fff;color:#000;border:1px solid #888;' +
			'font:13px sans-serif;padding:3px 0;min-width:140px;box-shadow:2px 2px 6px rgba(0,0,0,0.3);';
		menuDiv.style.left = p.x + 'px';
		menuDiv.style.top = p.y + 'px';
		var add = function(text, action) {
			var item = document.createElement('div');
			item.textContent = text;
			item.style.cssText = 'padding:3px 12px;cursor:' + (action ? 'pointer' : 'default') + ';';
			if (action) {
				item.onmouseenter = function() { item.style.background = '#ddd'; };
				item.onmouseleave = function() { item.style.background = ''; };
				item.onclick = function() { hideMenu(); action(); };
			} else {
				item.style.color = '#777';
			}
			menuDiv.appendChild(item);
		};
		cfg.menuLinks.forEach(function(l) {
			add(l.text, function() { me.openUrl(l.url, '_blank'); });
		});
		if (cfg.contextFullscreen) {
			add(isFullscreen ? 'Exit Fullscreen' : 'Enter Fullscreen', function() { me.toggleFullscreen(); });
		}
		if (!cfg.hideAbout) add('Turnscope Object Player');
		divViewer.appendChild(menuDiv);
	}
	function hideMenu() {
		if (menuDiv && menuDiv.parentNode) menuDiv.parentNode.removeChild(menuDiv);
		menuDiv = null;
	}

	// ---- animation loop: inertia, joystick, autorotate, moveTo --------------------------
	var lastFrame = performance.now();
	function tick(now) {
		if (destroyed) return;
		var dt = Math.min(100, now - lastFrame);
		lastFrame = now;
		if (cfg) {
			if (drag && !drag.pinch && cfg.controller === 2 && (drag.joyX || drag.joyY) && !cfg.lockedMouse) {
				// The joystick turns by its offset from the press point: 100 pixels act like a
				// drag of 100 pixels per second.
				var j = dragDelta((drag.joyX || 0) * dt / 1000, (drag.joyY || 0) * dt / 1000);
				turnBy(j.dc, j.dr);
			} else if (!drag && (Math.abs(inertia.vx) > 0.002 || Math.abs(inertia.vy) > 0.002)) {
				turnBy(inertia.vx * dt / 16, inertia.vy * dt / 16);
				var decay = Math.pow(0.94, dt / 16);
				inertia.vx *= decay;
				inertia.vy *= decay;
			} else if (animation) {
				stepAnimation(now);
			} else if (autorotate.active && !autorotate.paused && !drag) {
				stepAutorotate(dt);
			} else if (!autorotate.active && autorotate.start && autorotate.delay > 0 && !drag &&
				Date.now() - lastActivity > autorotate.delay * 1000 && autorotate.onlyonce === 0) {
				me.startAutorotate();
			}
		}
		window.requestAnimationFrame(tick);
	}
	window.requestAnimationFrame(tick);
	function stepAutorotate(dt) {
		var dc = autorotate.speed * 30 / degPerColumn() * dt / 1000 * autorotate.dir;
		if (autorotate.pingpong || !cfg.wrapX) {
			var next = colPos + dc;
			if (next > cfg.columns - 1 || next < 0) {
				if (autorotate.pingpong || !cfg.wrapX) {
					autorotate.dir = -autorotate.dir;
					next = clamp(next, 0, cfg.columns - 1);
				}
			}
			setPosition(next, rowPos);
		} else {
			turnBy(dc, 0);
		}
		autorotate.turned += Math.abs(dc);
		if (autorotate.onlyonce > 0 && autorotate.turned >= cfg.columns * autorotate.onlyonce) {
			autorotate.onlyonce = 0;
			autorotate.start = false;
			me.stopAutorotate();
		}
	}
	function stepAnimation(now) {
		var a = animation;
		var f = a.duration > 0 ? clamp((now - a.t0) / a.duration, 0, 1) : 1;
		var k = f < 0.5 ? 2 * f * f : 1 - Math.pow(-2 * f + 2, 2) / 2;
		setPosition(a.c0 + (a.c1 - a.c0) * k, a.r0 + (a.r1 - a.r0) * k);
		if (a.z1 !== null) setZoomValue(a.z0 + (a.z1 - a.z0) * k);
		if (f >= 1) animation = null;
	}
	// Animated move to a fractional column, row and zoom; speed is in columns per second
	// (0 or less jumps).
	function animateTo(c, r, z, speed) {
		if (!cfg) return;
		var dc = c - colPos;
		if (cfg.wrapX) {
			dc = ((dc % cfg.columns) + cfg.columns * 1.5) % cfg.columns - cfg.columns / 2;
		}
		var dist = Math.max(Math.abs(dc), Math.abs(r - rowPos));
		if (!(speed > 0) || dist === 0 && z === null) {
			setPosition(c, r);
			if (z !== null && z !== undefined) setZoomValue(z);
			return;
		}
		animation = {
			t0: performance.now(), duration: Math.max(200, dist / speed * 1000),
			c0: colPos, c1: colPos + dc, r0: rowPos, r1: r,
			z0: zoom, z1: (z === undefined ? null : z)
		};
	}

	// ---- hotspots ----------------------------------------------------------------------
	function locationFor(h) {
		for (var i = 0; i < h.locations.length; i++) {
			var l = h.locations[i];
			if ((h.reuse & 1 || l.column === col) && (h.reuse & 2 || l.row === row) && (h.reuse & 4 || l.state === state)) return l;
		}
		return null;
	}
	function createHotspots() {
		removeHotspots();
		hotspots = cfg.hotspots;
		polyHotspots = cfg.polyHotspots;
		hotspots.forEach(function(h) {
			var inst = null;
			if (me.skinObj && typeof me.skinObj.addSkinHotspot === 'function') {
				try {
					inst = me.skinObj.addSkinHotspot(h);
				} catch (e) {
					if (window.console) console.error(e);
				}
			}
			var div;
			if (inst && inst.__div) {
				div = inst.__div;
				h.obj = inst;
			} else {
				div = defaultHotspotDiv(h);
			}
			div.classList.add('turnscope_hotspot');
			div.style.position = 'absolute';
			div.style.pointerEvents = 'auto';
			div.style.visibility = 'hidden';
			h.div = div;
			divHotspots.appendChild(div);
		});
		fire('hotspotsupdated');
		updateHotspots();
	}
	function removeHotspots() {
		hotspots.forEach(function(h) {
			if (h.div && h.div.parentNode) h.div.parentNode.removeChild(h.div);
		});
		if (hotspots.length > 0) fire('hotspotsremoved');
		hotspots = [];
	}
	function defaultHotspotDiv(h) {
		var div = document.createElement('div');
		var w = h.customimage ? (h.customimagewidth || 32) : 22, hh = h.customimage ? (h.customimageheight || 32) : 22;
		div.style.cssText = 'width:0;height:0;cursor:pointer;';
		var dot = document.createElement(h.customimage ? 'img' : 'div');
		if (h.customimage) {
			dot.src = resolve(h.customimage);
			dot.alt = h.title;
		} else {
			dot.style.cssText = 'border:2px solid #fff;border-radius:50%;background:rgba(0,0,0,0.45);box-sizing:border-box;';
		}
		dot.style.position = 'absolute';
		dot.style.left = (-w / 2) + 'px';
		dot.style.top = (-hh / 2) + 'px';
		dot.style.width = w + 'px';
		dot.style.height = hh + 'px';
		div.appendChild(dot);
		div.onmouseenter = function() {
			me.setActiveHotspot(h);
			showLabel(h, div, hh);
		};
		div.onmouseleave = function() {
			me.setActiveHotspot(null);
			hideLabel();
		};
		div.onclick = function(e) {
			e.stopPropagation();
			activateHotspot(h);
		};
		return div;
	}
	function showLabel(h, div, size) {
		hideLabel();
		if (!cfg.label.enabled || !h.title) return;
		var L = cfg.label;
		labelDiv = document.createElement('div');
		labelDiv.textContent = me._(h.title);
		labelDiv.style.cssText = 'position:absolute;pointer-events:none;font:13px sans-serif;padding:2px 4px;box-sizing:border-box;text-align:center;' +
			'overflow:hidden;z-index:10;';
		labelDiv.style.width = L.width + 'px';
		if (L.height > 0) labelDiv.style.height = L.height + 'px';
		labelDiv.style.left = (-L.width / 2) + 'px';
		labelDiv.style.top = (size / 2 + 4) + 'px';
		labelDiv.style.color = L.textColor;
		labelDiv.style.background = L.background ? L.backgroundColor : 'transparent';
		labelDiv.style.border = L.border ? '1px solid ' + L.borderColor : 'none';
		labelDiv.style.borderRadius = L.borderRadius + 'px';
		labelDiv.style.whiteSpace = L.wordWrap ? 'normal' : 'nowrap';
		div.appendChild(labelDiv);
	}
	function hideLabel() {
		if (labelDiv && labelDiv.parentNode) labelDiv.parentNode.removeChild(labelDiv);
		labelDiv = null;
	}
	function activateHotspot(h) {
		touchActivity();
		if (h.url && h.url.charAt(0) !== '{') me.openUrl(h.url, h.target || '_blank');
	}
	function updateHotspots() {
		if (!cfg) return;
		var rc = imageRect();
		var v = viewSize();
		var best = null, bestDist = Infinity;
		hotspots.forEach(function(h) {
			var l = locationFor(h);
			h.visible = !!l;
			if (!h.div) return;
			if (!l) {
				h.div.style.visibility = 'hidden';
				return;
			}
			var px = rc.x + l.x * rc.w, py = rc.y + l.y * rc.h;
			h.pxp = px / v.w * 100;
			h.pyp = py / v.h * 100;
			var d = Math.hypot(px - v.w / 2, py - v.h / 2);
			if (d < bestDist) {
				bestDist = d;
				best = h;
			}
			h.div.style.left = px + 'px';
			h.div.style.top = py + 'px';
			h.div.style.visibility = 'inherit';
		});
		hotspots.forEach(function(h) { h.closestToCenter = (h === best); });
		updatePolygons();
	}
	function polygonsFor(h) {
		for (var i = 0; i < h.polygons.length; i++) {
			var p = h.polygons[i];
			if ((h.reuse & 1 || p.column === col) && (h.reuse & 2 || p.row === row) && (h.reuse & 4 || p.state === state)) return p;
		}
		return null;
	}
	function pointInPoly(pt, poly) {
		var inside = false;
		for (var i = 0, j = poly.length - 1; i < poly.length; j = i++) {
			var xi = poly[i][0], yi = poly[i][1], xj = poly[j][0], yj = poly[j][1];
			if (((yi > pt[1]) !== (yj > pt[1])) && (pt[0] < (xj - xi) * (pt[1] - yi) / (yj - yi) + xi)) inside = !inside;
		}
		return inside;
	}
	function polygonAt(p) {
		if (!cfg || polyMode === -1) return null;
		var rc = imageRect();
		var pt = [(p.x - rc.x) / rc.w, (p.y - rc.y) / rc.h];
		for (var i = polyHotspots.length - 1; i >= 0; i--) {
			var g = polygonsFor(polyHotspots[i]);
			if (!g) continue;
			for (var k = 0; k < g.polys.length; k++) {
				if (pointInPoly(pt, g.polys[k])) return polyHotspots[i];
			}
		}
		return null;
	}
	function hoverPolygons(p) {
		if (polyHotspots.length === 0) return;
		var h = polygonAt(p);
		divViewer.style.cursor = h && cfg.polyStyle.handCursor ? 'pointer' : '';
		if (h !== polyHovered) {
			polyHovered = h;
			me.setActiveHotspot(h);
			updatePolygons();
		}
	}
	// Polygon modes: -1 off, 0 hidden until the pointer is over one, 1 all visible, 2 the one
	// under the pointer, 3 all while the pointer is over any; single polygons can be forced on.
	function updatePolygons() {
		while (polySvg.firstChild) polySvg.removeChild(polySvg.firstChild);
		if (!cfg || polyMode === -1 || polyHotspots.length === 0) return;
		var rc = imageRect();
		polyHotspots.forEach(function(h) {
			var g = polygonsFor(h);
			if (!g) return;
			var show = polyMode === 1 || polyForced[h.id] === true || ((polyMode === 0 || polyMode === 2) && h === polyHovered) ||
				(polyMode === 3 && polyHovered !== null);
			if (polyForced[h.id] === false) show = false;
			if (!show) return;
			g.polys.forEach(function(poly) {
				var el = document.createElementNS(svgNS, 'polygon');
				el.setAttribute('points', poly.map(function(pt) {
					return (rc.x + pt[0] * rc.w).toFixed(1) + ',' + (rc.y + pt[1] * rc.h).toFixed(1);
				}).join(' '));
				el.setAttribute('fill', h.fill || cfg.polyStyle.fill);
				el.setAttribute('stroke', h.stroke || cfg.polyStyle.stroke);
				el.setAttribute('stroke-width', '1.5');
				polySvg.appendChild(el);
			});
		});
	}
	this.setActiveHotspot = function(h) {
		var next = h || emptyHotspot();
		if (next === me.hotspot || (!h && me.hotspot.id === '' && !me.hotspot.div)) return;
		me.hotspot = next;
		fire('activehotspotchanged');
	};
	this.getHotspot = function(id) {
		for (var i = 0; i < hotspots.length; i++) {
			if (hotspots[i].id === id) return hotspots[i];
		}
		for (var j = 0; j < polyHotspots.length; j++) {
			if (polyHotspots[j].id === id) return polyHotspots[j];
		}
		return null;
	};
	this.getPointHotspotIds = function() {
		return hotspots.map(function(h) { return h.id; });
	};
	this.getPolygonMode = function() {
		return polyMode;
	};
	this.changePolygonMode = function(mode) {
		mode = parseInt(mode, 10) || 0;
		if (mode === polyMode) return;
		polyMode = mode;
		polyForced = {};
		updatePolygons();
		fire('polymodechanged');
	};
	this.showOnePolyHotspot = function(id) {
		polyForced[id] = true;
		updatePolygons();
	};
	this.hideOnePolyHotspot = function(id) {
		polyForced[id] = false;
		updatePolygons();
	};
	this.toggleOnePolyHotspot = function(id) {
		polyForced[id] = polyForced[id] !== true;
		updatePolygons();
	};
	this.changePolyHotspotColor = function(id, fill, fillAlpha, border, borderAlpha) {
		var h = me.getHotspot(id);
		if (!h || !h.polygons) return;
		h.fill = cssColor(fill, parseFloat(fillAlpha));
		h.stroke = cssColor(border, parseFloat(borderAlpha));
		updatePolygons();
	};

	// ---- variables and custom properties ------------------------------------------------
	this.addVariable = function(name, type, value, options) {
		variables[name] = { type: type, value: value, options: options || {} };
		if (options && options.customProperty && !customProps[name]) {
			customProps[name] = {
				name: name, type: options.customProperty.variableType,
				propertyType: options.customProperty.propertyType, defaultValue: options.customProperty.defaultValue
			};
		}
	};
	this.setVariableValue = function(name, value) {
		var v = variables[name];
		if (!v) {
			v = variables[name] = { type: typeof value === 'number' ? 1 : (typeof value === 'boolean' ? 2 : 0), value: undefined, options: {} };
		}
		if (v.value === value) return;
		v.value = value;
		fire('varchanged_' + name, { name: name, value: value });
	};
	this.getVariableValue = function(name, hotspotId) {
		var p = customProps[name];
		if (p && p.propertyType === 1 && hotspotId) return me.getHotspotPropValue('', hotspotId, name);
		var v = variables[name];
		return v ? v.value : undefined;
	};
	function convertProp(p, value) {
		if (p.type === 1) {
			var n = parseFloat(value);
			return isNaN(n) ? 0 : n;
		}
		if (p.type === 2) return value === true || value === 'true' || value === '1';
		return value;
	}
	this.getCustomPropertyDefaultValue = function(name) {
		var p = customProps[name];
		return p ? convertProp(p, p.defaultValue) : '';
	};
	this.getHotspotPropValue = function(nodeId, hotspotId, name) {
		var h = me.getHotspot(hotspotId);
		var p = customProps[name] || { type: 0, defaultValue: '' };
		if (h && h.props && h.props.hasOwnProperty(name)) return convertProp(p, h.props[name]);
		return convertProp(p, p.defaultValue);
	};
	this.setHotspotPropValue = function(nodeId, hotspotId, name, value) {
		var h = me.getHotspot(hotspotId);
		if (!h) return;
		h.props = h.props || {};
		if (h.props[name] === value) return;
		h.props[name] = value;
		fire('varchanged_' + name, { name: name, value: value, hotspot: hotspotId });
	};
	this.getNodeUserdataPropValue = function(nodeId, name) {
		var p = customProps[name] || { type: 0, defaultValue: '' };
		return convertProp(p, userdataProps.hasOwnProperty(name) ? userdataProps[name] : p.defaultValue);
	};

	// ---- translations ------------------------------------------------------------------
	function lookup(data, text) {
		if (!data || !data.translations || !data.languages) return '';
		var row = data.translations[text];
		if (!row) return '';
		var i = data.languages.indexOf(language);
		if (i < 0 && language.indexOf('-') > 0) i = data.languages.indexOf(language.split('-')[0]);
		return i >= 0 && row[i] ? row[i] : '';
	}
	this._ = function(text, params) {
		var s = String(text === undefined || text === null ? '' : text);
		var t = lookup(translationsData, s);
		for (var i = 0; !t && i < skinTranslations.length; i++) t = lookup(skinTranslations[i], s);
		var r = t || s;
		if (params && params.length) {
			r = r.replace(/%(\d+)/g, function(m, n) {
				var k = parseInt(n, 10) - 1;
				return k >= 0 && k < params.length ? String(params[k]) : m;
			});
		}
		return r;
	};
	this.addTranslations = function(data) {
		if (typeof data === 'string') {
			try {
				data = JSON.parse(data);
			} catch (e) {
				return;
			}
		}
		if (data) skinTranslations.push(data);
		if (!language && data && data.projectLanguage) language = data.projectLanguage;
	};
	this.setLanguage = function(code) {
		code = String(code || '');
		me.languageSet = true;
		if (code === language) return;
		language = code;
		fire('languagechanged');
	};
	this.getLanguage = function() {
		return language;
	};
	this.getProjectTranslations = function() {
		return projectTranslations.slice();
	};

	// ---- media -------------------------------------------------------------------------
	function media(id) {
		var m = mediaRegistry[id];
		if (m) return m;
		var list = document.querySelectorAll('[data-turnscope-media="' + id + '"]');
		return list.length > 0 ? list[0] : null;
	}
	this.registerVideoElement = function(id, element) {
		mediaRegistry[id] = element;
		if (element && element.addEventListener) {
			element.addEventListener('play', function() { fire('videostarted', { id: id }); });
			element.addEventListener('pause', function() { fire('videopaused', { id: id }); });
			element.addEventListener('ended', function() {
				fire('videoended', { id: id });
				fire('mediaended', { id: id });
			});
			if (playerMuted) element.muted = true;
		}
		return element;
	};
	this.getMediaObject = function(id) {
		return media(id);
	};
	this.getMediaBufferSourceObject = function(id) {
		return null;
	};
	this.isPlaying = function(id) {
		var m = media(id);
		return !!(m && !m.paused && !m.ended);
	};
	function soundFor(id, create) {
		var m = media(id);
		if (!m && create && id) {
			m = new Audio(resolve(String(id)));
			mediaRegistry[id] = m;
			m.muted = playerMuted;
		}
		return m;
	}
	this.playSound = function(id, loop) {
		var m = soundFor(id, true);
		if (!m) return;
		loop = parseInt(loop, 10);
		m.loop = loop === 0 || loop < 0;
		var p = m.play && m.play();
		if (p && p.catch) p.catch(function() {});
	};
	this.stopSound = function(id) {
		var m = soundFor(id, false);
		if (!m) return;
		m.pause();
		try {
			m.currentTime = 0;
		} catch (e) { /* not seekable yet */ }
	};
	this.pauseSound = function(id) {
		var m = soundFor(id, false);
		if (m) m.pause();
	};
	this.playPauseSound = function(id, loop) {
		if (me.isPlaying(id)) me.pauseSound(id);
		else me.playSound(id, loop);
	};
	this.playStopSound = function(id, loop) {
		if (me.isPlaying(id)) me.stopSound(id);
		else me.playSound(id, loop);
	};
	this.activateSound = function(id, active) {
		var m = soundFor(id, false);
		if (m) m.muted = !active || playerMuted;
	};
	this.soundGetTime = function(id) {
		var m = soundFor(id, false);
		return m ? m.currentTime : 0;
	};
	this.soundSetTime = function(id, t) {
		var m = soundFor(id, false);
		if (m) m.currentTime = Math.max(0, t);
	};
	this.soundSetPlaybackRate = function(id, rate) {
		var m = soundFor(id, false);
		if (m) m.playbackRate = rate;
	};
	this.setMediaVisibility = function(id, visible, transitionMs) {
		var m = media(id);
		if (!m || !m.style) return;
		m.style.transition = 'opacity ' + (parseInt(transitionMs, 10) || 0) + 'ms';
		m.style.opacity = visible ? '1' : '0';
		m.style.visibility = visible ? 'inherit' : 'hidden';
	};
	function eachMedia(id, fn) {
		if (id === '_all' || id === '' || id === undefined || id === null) {
			for (var k in mediaRegistry) fn(mediaRegistry[k], k);
		} else {
			var m = media(id);
			if (m) fn(m, id);
		}
	}
	this.setVolume = function(id, v) {
		eachMedia(id, function(m, k) {
			m.volume = clamp(v, 0, 1);
			fire('elementvolume', { id: k, type: 'set', volume: m.volume });
		});
	};
	this.changeVolume = function(id, d) {
		eachMedia(id, function(m, k) {
			m.volume = clamp(m.volume + d, 0, 1);
			fire('elementvolume', { id: k, type: 'change', volume: m.volume });
		});
	};
	function setMuted(id, stateCode) {
		var all = id === '_all' || id === '' || id === undefined || id === null;
		if (all) playerMuted = stateCode === -1 ? !playerMuted : stateCode === 1;
		eachMedia(id, function(m, k) {
			m.muted = stateCode === -1 ? !m.muted : stateCode === 1;
		});
		fire('elementmuted', { id: all ? '_all' : id, state: stateCode });
	}
	this.mute = function(id) { setMuted(id, 1); };
	this.unmute = function(id) { setMuted(id, 0); };
	this.toggleMuted = function(id) { setMuted(id, -1); };
	this.getPlayerMuted = function() {
		return playerMuted;
	};
	this.getHasSounds = function() {
		return Object.keys(mediaRegistry).length > 0;
	};
	this.getSoundsPermitted = function() {
		return true;
	};
	this.startAutoplayMedia = function() {
		for (var k in mediaRegistry) {
			var m = mediaRegistry[k];
			if (m.autoplay && m.paused && m.play) {
				var p = m.play();
				if (p && p.catch) p.catch(function() {});
			}
		}
	};

	// ---- view getters and actions ---------------------------------------------------------
	this.getColumnsCount = function() { return cfg ? cfg.columns : 0; };
	this.getRowsCount = function() { return cfg ? cfg.rows : 0; };
	this.getStatesCount = function() { return cfg ? cfg.states : 0; };
	this.getX = function() { return col; };
	this.getY = function() { return row; };
	this.getState = function() { return state; };
	this.getViewState = function() { return state; };
	this.getStateTitle = function(i) {
		if (i === undefined || i === null) i = state;
		var t = cfg && cfg.stateTitles[i] !== undefined ? cfg.stateTitles[i] : '';
		return me._(t);
	};
	this.changeViewState = function(s, delay) {
		if (!cfg) return;
		s = parseInt(s, 10);
		if (isNaN(s)) return;
		s = ((s % cfg.states) + cfg.states) % cfg.states;
		if (s === state) return;
		state = s;
		requestRedraw();
		fire('viewstatechanged');
		fire('positionchanged');
	};
	this.getZoom = function() { return zoom; };
	// The image point in the middle of the viewer, in fractions of the image's width and
	// height: where a zoomed view has been panned to.
	this.getViewCenter = function() { return { x: centerX, y: centerY }; };
	this.setViewCenter = function(x, y) {
		if (!cfg || !isFinite(parseFloat(x)) || !isFinite(parseFloat(y))) return;
		centerX = parseFloat(x);
		centerY = parseFloat(y);
		clampCenter();
		positionChanged();
	};
	this.getHasZoom = function() { return !!cfg && maxZoom() > cfg.zoomMin; };
	this.setZoom = function(z) {
		stopMotion();
		setZoomValue(parseFloat(z) || 1);
	};
	this.getPan = function() { return cfg ? cfg.panMin + colPos * degPerColumn() : 0; };
	this.getPanN = function() {
		var p = me.getPan() % 360;
		return p < 0 ? p + 360 : p;
	};
	this.getPanNorth = function() { return 0; };
	this.getTilt = function() { return cfg ? cfg.tiltMin + rowPos * degPerRow() : 0; };
	this.getRoll = function() { return 0; };
	// The field of view of an object movie is that of its zoom: 90 degrees when fitted.
	this.getFov = function() { return 90 / zoom; };
	this.setPan = function(p) { setPosition((p - cfg.panMin) / degPerColumn(), rowPos); };
	this.setTilt = function(t) { setPosition(colPos, (t - cfg.tiltMin) / degPerRow()); };
	this.setFov = function(f) { if (f > 0) setZoomValue(90 / f); };
	this.setPanTiltFov = function(p, t, f) {
		if (!cfg) return;
		stopMotion();
		setPosition((parseFloat(p) - cfg.panMin) / degPerColumn(), (parseFloat(t) - cfg.tiltMin) / degPerRow());
		if (parseFloat(f) > 0) setZoomValue(90 / parseFloat(f));
	};
	// moveTo(pan, tilt, fov, speed): speed in degrees per second as for panoramas.
	this.moveTo = function(p, t, f, speed) {
		if (!cfg) return;
		stopMotion();
		var c = (parseFloat(p) - cfg.panMin) / degPerColumn();
		var r = (parseFloat(t) - cfg.tiltMin) / degPerRow();
		var z = parseFloat(f) > 0 ? 90 / parseFloat(f) : null;
		animateTo(isNaN(c) ? colPos : c, isNaN(r) ? rowPos : r, z, (parseFloat(speed) || 0) * 10 / degPerColumn());
	};
	this.setXYZoom = function(x, y, z) {
		if (!cfg) return;
		stopMotion();
		setPosition(parseFloat(x), y === undefined ? rowPos : parseFloat(y));
		if (parseFloat(z) > 0) setZoomValue(parseFloat(z));
	};
	// moveToXYZoom(column, row, zoom, speed): speed in columns per second.
	this.moveToXYZoom = function(x, y, z, speed) {
		if (!cfg) return;
		stopMotion();
		var c = parseFloat(x), r = parseFloat(y);
		animateTo(isNaN(c) ? colPos : c, isNaN(r) ? rowPos : r, parseFloat(z) > 0 ? parseFloat(z) : null, parseFloat(speed) || 0);
	};
	this.setDefaultView = function() {
		if (!cfg) return;
		stopMotion();
		setPosition(cfg.startColumn, cfg.startRow);
		setZoomValue(clamp(cfg.zoomDefault, cfg.zoomMin, maxZoom()));
		setCenterFromConfig();
		positionChanged();
	};
	this.moveToDefaultView = function(speed) {
		if (!cfg) return;
		stopMotion();
		animateTo(cfg.startColumn, cfg.startRow, clamp(cfg.zoomDefault, cfg.zoomMin, maxZoom()), (parseFloat(speed) || 0) * 10 / degPerColumn());
	};
	// Button steps: the step is in degrees; a single press turns at least one column (or
	// row, or one zoom step), held buttons repeating on the skin timer turn smoothly.
	function isNudge() {
		var now = Date.now();
		var single = now - lastNudge > 250;
		lastNudge = now;
		return single;
	}
	this.changePanLog = function(step) {
		if (!cfg) return;
		touchActivity();
		if (autorotate.active) me.stopAutorotate();
		var dc = parseFloat(step) / degPerColumn();
		if (cfg.revX) dc = -dc;
		if (isNudge() && Math.abs(dc) < 1) dc = dc < 0 ? -1 : 1;
		turnBy(dc, 0);
	};
	this.changeTiltLog = function(step) {
		if (!cfg) return;
		touchActivity();
		var dr = parseFloat(step) / degPerRow();
		if (cfg.revY) dr = -dr;
		if (isNudge() && Math.abs(dr) < 1) dr = dr < 0 ? -1 : 1;
		turnBy(0, dr);
	};
	this.changeZoom = function(step) {
		if (!cfg) return;
		touchActivity();
		var s = parseFloat(step) || 0;
		var f = Math.pow(1.02, -s);
		if (isNudge()) f = s < 0 ? Math.max(f, 1.25) : Math.min(f, 0.8);
		setZoomValue(zoom * f);
	};
	this.canPanLeft = function() { return !!cfg && (cfg.wrapX || Math.round(colPos) < cfg.columns - 1); };
	this.canPanRight = function() { return !!cfg && (cfg.wrapX || Math.round(colPos) > 0); };
	this.canTiltUp = function() { return !!cfg && (cfg.wrapY || Math.round(rowPos) < cfg.rows - 1); };
	this.canTiltDown = function() { return !!cfg && (cfg.wrapY || Math.round(rowPos) > 0); };
	this.canZoomIn = function() { return !!cfg && zoom < maxZoom() - 1e-9; };
	this.canZoomOut = function() { return !!cfg && zoom > cfg.zoomMin + 1e-9; };
	this.getViewerSize = function(withMargins) {
		if (withMargins) return { width: container.clientWidth, height: container.clientHeight };
		var v = viewSize();
		return { width: v.w, height: v.h };
	};
	this.setMargins = function(l, t, r, b) {
		margins = [l || 0, t || 0, r || 0, b || 0];
		divViewer.style.left = margins[0] + 'px';
		divViewer.style.top = margins[1] + 'px';
		divViewer.style.right = margins[2] + 'px';
		divViewer.style.bottom = margins[3] + 'px';
		resize();
	};
	this.getMargins = function() {
		return margins.slice();
	};

	// ---- autorotate --------------------------------------------------------------------
	this.startAutorotate = function(speed, delay) {
		if (!cfg) return;
		if (speed !== undefined && speed !== null && !isNaN(parseFloat(speed)) && parseFloat(speed) !== 0) autorotate.speed = parseFloat(speed);
		if (delay !== undefined && delay !== null && !isNaN(parseFloat(delay))) autorotate.delay = parseFloat(delay);
		autorotate.start = true;
		autorotate.turned = 0;
		autorotate.paused = false;
		if (!autorotate.active) {
			autorotate.active = true;
			fire('autorotatechanged');
		}
	};
	this.stopAutorotate = function() {
		if (!autorotate.active) return;
		autorotate.active = false;
		lastActivity = Date.now();
		fire('autorotatechanged');
	};
	this.toggleAutorotate = function() {
		if (autorotate.active) {
			autorotate.start = false;
			me.stopAutorotate();
		} else {
			me.startAutorotate();
		}
	};
	this.pauseAutorotate = function() {
		autorotate.paused = true;
	};
	this.resumeAutorotate = function() {
		autorotate.paused = false;
	};
	this.getIsAutorotating = function() {
		return autorotate.active && !autorotate.paused;
	};

	// ---- full screen -------------------------------------------------------------------
	var fsTarget = container;
	this.getIsFullscreen = function() {
		return isFullscreen;
	};
	this.enterFullscreen = function() {
		var el = fsTarget;
		var req = el.requestFullscreen || el.webkitRequestFullscreen;
		if (req) {
			var p = req.call(el);
			if (p && p.catch) p.catch(function() {});
		} else {
			// Without the browser's full screen the container covers the window.
			el.dataset.turnscopeOldStyle = el.style.cssText;
			el.style.cssText += ';position:fixed;left:0;top:0;width:100%;height:100%;z-index:100000;';
			setFullscreen(true);
		}
	};
	this.exitFullscreen = function() {
		if (document.fullscreenElement || document.webkitFullscreenElement) {
			var ex = document.exitFullscreen || document.webkitExitFullscreen;
			if (ex) {
				var p = ex.call(document);
				if (p && p.catch) p.catch(function() {});
			}
		} else if (fsTarget.dataset.turnscopeOldStyle !== undefined) {
			fsTarget.style.cssText = fsTarget.dataset.turnscopeOldStyle;
			delete fsTarget.dataset.turnscopeOldStyle;
			setFullscreen(false);
		}
	};
	this.toggleFullscreen = function() {
		if (isFullscreen) me.exitFullscreen();
		else me.enterFullscreen();
	};
	function setFullscreen(on) {
		if (on === isFullscreen) return;
		isFullscreen = on;
		fire(on ? 'fullscreenenter' : 'fullscreenexit');
		resize();
	}
	function onFullscreenChange() {
		setFullscreen((document.fullscreenElement || document.webkitFullscreenElement) === fsTarget);
	}
	document.addEventListener('fullscreenchange', onFullscreenChange);
	document.addEventListener('webkitfullscreenchange', onFullscreenChange);

	// ---- environment -------------------------------------------------------------------
	function isMobileDevice() {
		return /Android|iPhone|iPad|iPod|Mobile/i.test(navigator.userAgent) ||
			(navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
	}
	// 1 Windows, 2 macOS, 3 iOS, 4 Android, 5 Linux, 0 other.
	this.getOS = function() {
		var ua = navigator.userAgent;
		if (/Windows/i.test(ua)) return 1;
		if (/iPhone|iPad|iPod/i.test(ua) || (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1)) return 3;
		if (/Mac OS X|Macintosh/i.test(ua)) return 2;
		if (/Android/i.test(ua)) return 4;
		if (/Linux/i.test(ua)) return 5;
		return 0;
	};
	// 1 Chrome, 2 Firefox, 3 Safari, 4 Edge, 0 other.
	this.getBrowser = function() {
		var ua = navigator.userAgent;
		if (/Edg\//.test(ua)) return 4;
		if (/Firefox\//.test(ua)) return 2;
		if (/Chrome\/|Chromium\//.test(ua)) return 1;
		if (/Safari\//.test(ua)) return 3;
		return 0;
	};
	this.getBrowserTheme = function() {
		return window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
	};
	this.getIsMobile = function() { return isMobileDevice(); };
	this.getHasTouch = function() { return hasTouch; };
	this.getLastActivity = function() { return lastActivity; };
	this.getIsLoading = function() { return !!loader && loader.loading(); };
	this.getIsTileLoading = function() { return !!loader && loader.tilesBusy; };
	this.getPercentLoaded = function() { return loader ? loader.percent() : 0; };
	this.getLockedKeyboard = function() { return !!cfg && cfg.lockedKeyboard; };
	this.getLockedMouse = function() { return !!cfg && cfg.lockedMouse; };
	this.getLockedWheel = function() { return !!cfg && cfg.lockedWheel; };
	this.openUrl = function(url, target) {
		if (!url) return;
		url = String(url);
		var u = isAbsoluteUrl(url) ? url : resolve(url);
		if (target && target !== '_self') window.open(u, target);
		else window.location.href = u;
	};

	// ---- nodes: an object movie is one node --------------------------------------------
	this.getCurrentNode = function() { return ''; };
	this.getNodeIds = function() { return []; };
	this.getNodesCount = function() { return 1; };
	this.getNodeUserdata = function(id) { return me.userdata; };
	this.getNodeDistance = function() { return 0; };
	this.nodeVisited = function() { return false; };
	this.getIsTour = function() { return false; };
	this.openNext = function(url, target) {
		if (url && String(url).charAt(0) !== '{') me.openUrl(url, target);
	};
	this.goBack = function() {};
	this.setAutorotateNodeFilter = function() {};

	// ---- calls of panorama and tour players that an object movie does not have -----------
	this.hasMap = function() { return false; };
	this.hasFloorplan = function() { return false; };
	this.getFloorplanIDs = function() { return []; };
	this.getMapDetails = function() { return { title: '', width: 0, height: 0 }; };
	this.getMapsContainingNode = function() { return []; };
	this.hasVR = function() { return false; };
	this.isInVR = function() { return false; };
	this.enterVR = function() {};
	this.exitVR = function() {};
	this.toggleVR = function() {};
	this.setVRSkinVisibility = function() {};
	this.getGyroAvailable = function() { return false; };
	this.getUseGyro = function() { return false; };
	this.setUseGyro = function() {};
	this.getProjection = function() { return 0; };
	this.changeProjectionEx = function() {};
	this.getViewMode = function() { return 0; };
	this.changeViewMode = function() {};
	this.changeLensflares = function() {};
	this.setTransition = function() {};
	this.startAnimation = function() {};
	this.resumeAnimation = function() {};
	this.videoPanoPlay = function() {};
	this.videoPanoStop = function() {};
	this.videoPanoPause = function() {};
	this.getVideoPanoTime = function() { return 0; };
	this.setVideoPanoTime = function() {};

	// ---- size and timer ----------------------------------------------------------------
	var lastSize = { w: -1, h: -1 };
	function resize() {
		var v = viewSize();
		if (cfg) {
			zoom = clamp(zoom, cfg.zoomMin, maxZoom());
			clampCenter();
		}
		requestRedraw();
		if (v.w !== lastSize.w || v.h !== lastSize.h) {
			lastSize = { w: v.w, h: v.h };
			fire('sizechanged');
		}
	}
	var resizeObserver = null;
	if (window.ResizeObserver) {
		resizeObserver = new ResizeObserver(function() { resize(); });
		resizeObserver.observe(container);
	}
	window.addEventListener('resize', resize);
	var timer = setInterval(function() {
		if (destroyed) return;
		fire('timer');
	}, 40);
	this.destroy = function() {
		destroyed = true;
		clearInterval(timer);
		if (loader) loader.clear();
		if (resizeObserver) resizeObserver.disconnect();
		window.removeEventListener('resize', resize);
		document.removeEventListener('fullscreenchange', onFullscreenChange);
		document.removeEventListener('webkitfullscreenchange', onFullscreenChange);
		listeners = {};
	};
}
