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
function bcCreateWebSocket() {
	try {
		var address = (window.location.protocol == "https:" ? "wss://" : "ws://") + window.location.hostname;
		if (window.location.port) {
			address += ":" + window.location.port;
		}
		console.log("Connect to: " + address);
		bcWebSocket = new WebSocket(address);
		bcWebSocket.onopen = function() {
			bcWebSocket.send(JSON.stringify({ action: 'register', folder: '${BC_PREFIX}', url: window.location.href }));
		};
		bcWebSocket.onclose = function() {
		};
		bcWebSocket.onmessage = function(event) {
			var msg = JSON.parse(event.data);
			if (msg.action == 'reload') {
				try {
					bcLiveReloadKeepView();
				} catch (e) {
					console.log(e);
				}
				setTimeout(function() { window.location.reload(); }, 0);
				bcWebSocket.send(JSON.stringify({ status: 'ok' }));
			} else if (msg.action == 'goto') {
				console.log(msg.url);
				setTimeout(function() { window.location.assign(msg.url); }, 0);
				bcWebSocket.send(JSON.stringify({ status: 'ok' }));
			}
		};
	} catch (e) {
		console.log(e);
	}
}
window.addEventListener('load', function() {
	bcCreateWebSocket();
	try {
		bcLiveReloadRestoreView();
	} catch (e) {
		console.log(e);
	}
});
