/* script for auto update */
// Injected by the preview server into the pages it serves: the page reloads when the
// program writes its output again, and comes back showing the view it had.
var bcWebSocket;
// Kept per tab, so that two previews open side by side each keep their own view.
var bcLiveReloadKey = 'turnscopeLiveReloadView';
// The page's object player, as the output page and the package preview name it.
function bcLiveReloadPlayer() {
	var player = window.obj;
	return player && typeof player.getX === 'function' && typeof player.setXYZoom === 'function' ? player : null;
}
function bcLiveReloadKeepView() {
	var player = bcLiveReloadPlayer();
	if (!player) {
		return;
	}
	var view = { column: player.getX(), row: player.getY(), zoom: player.getZoom(), state: player.getViewState() };
	if (typeof player.getViewCenter === 'function') {
		view.center = player.getViewCenter();
	}
	window.sessionStorage.setItem(bcLiveReloadKey, JSON.stringify(view));
}
function bcLiveReloadRestoreView() {
	var view = JSON.parse(window.sessionStorage.getItem(bcLiveReloadKey));
	window.sessionStorage.removeItem(bcLiveReloadKey);
	var player = bcLiveReloadPlayer();
	if (!view || !player) {
		return;
	}
	var restore = function() {
		player.changeViewState(view.state);
		player.setXYZoom(view.column, view.row, view.zoom);
		// The pan position after the zoom, which bounds it.
		if (view.center && typeof player.setViewCenter === 'function') {
			player.setViewCenter(view.center.x, view.center.y);
		}
	};
	// A configuration given inline is read before the page has loaded; one read from its
	// file usually arrives after.
	if (player.getColumnsCount() > 0) {
		restore();
	} else {
		player.addListener('configloaded', restore);
	}
}
// When the connection to the server is lost, the page tries it again, more slowly over
// time; after a few attempts it says the preview is no longer here, until it is back.
var bcReconnectDelays = [250, 500, 1000, 2000, 4000];
var bcReconnectAttempt = 0;
var bcReconnectTimer = null;
var bcMovedNoticeAfter = 3;
var bcMovedNoticeId = 'bcPreviewMovedNotice';
function bcShowMovedNotice(show) {
	var notice = document.getElementById(bcMovedNoticeId);
	if (!show) {
		if (notice) {
			notice.parentNode.removeChild(notice);
		}
		return;
	}
	if (notice || !document.body) {
		return;
	}
	notice = document.createElement('div');
	notice.id = bcMovedNoticeId;
	notice.setAttribute('role', 'alert');
	notice.style.cssText = 'position:fixed;left:0;right:0;top:0;z-index:2147483647;padding:8px 12px;' +
		'background:#fff3c4;color:#000;border-bottom:1px solid #c9a800;font:13px sans-serif;text-align:center';
	notice.textContent = 'The preview has moved or its server has stopped. Open the preview again from the program; ' +
		'this page reconnects by itself if the server comes back at this address.';
	document.body.appendChild(notice);
}
function bcScheduleReconnect() {
	if (bcReconnectTimer !== null) {
		return;
	}
	if (bcReconnectAttempt >= bcMovedNoticeAfter) {
		bcShowMovedNotice(true);
	}
	var delay = bcReconnectDelays[Math.min(bcReconnectAttempt, bcReconnectDelays.length - 1)];
	bcReconnectAttempt += 1;
	bcReconnectTimer = setTimeout(function() {
		bcReconnectTimer = null;
		bcCreateWebSocket();
	}, delay);
}
// The same page under the server's new address: only the port (and, when encryption
// was switched, the scheme) changes.
function bcMovedUrl(msg) {
	var url = new URL(window.location.href);
	if (msg.protocol === 'http:' || msg.protocol === 'https:') {
		url.protocol = msg.protocol;
	}
	url.port = String(msg.port);
	return url.href;
}
function bcCreateWebSocket() {
	var socket;
	var moving = false;
	try {
		var address = (window.location.protocol == "https:" ? "wss://" : "ws://") + window.location.hostname;
		if (window.location.port) {
			address += ":" + window.location.port;
		}
		console.log("Connect to: " + address);
		socket = new WebSocket(address);
	} catch (e) {
		console.log(e);
		bcScheduleReconnect();
		return;
	}
	bcWebSocket = socket;
	socket.onopen = function() {
		bcReconnectAttempt = 0;
		bcShowMovedNotice(false);
		socket.send(JSON.stringify({ action: 'register', folder: '${BC_PREFIX}', url: window.location.href }));
	};
	socket.onclose = function() {
		if (!moving) {
			bcScheduleReconnect();
		}
	};
	socket.onmessage = function(event) {
		var msg = JSON.parse(event.data);
		if (msg.action == 'reload') {
			try {
				bcLiveReloadKeepView();
			} catch (e) {
				console.log(e);
			}
			setTimeout(function() { window.location.reload(); }, 0);
			socket.send(JSON.stringify({ status: 'ok' }));
		} else if (msg.action == 'goto') {
			console.log(msg.url);
			setTimeout(function() { window.location.assign(msg.url); }, 0);
			socket.send(JSON.stringify({ status: 'ok' }));
		} else if (msg.action == 'moved' && Number(msg.port) > 0) {
			moving = true;
			var target = bcMovedUrl(msg);
			setTimeout(function() { window.location.assign(target); }, 0);
		}
	};
}
window.addEventListener('load', function() {
	bcCreateWebSocket();
	try {
		bcLiveReloadRestoreView();
	} catch (e) {
		console.log(e);
	}
});
