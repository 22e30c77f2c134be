/* script for auto update */
var bcWebSocket;
function bcCreateWebSocket() {
	try {
		var address = (window.location.protocol == "https:" ? "wss://" : "ws://") + window.location.hostname;
		if (window.location.port) {
			address += ":" + window.location.port;
		}
		console.log("Connect to: " + address);
		bcWebSocket = new WebSocket(address);
		bcWebSocket.onopen = function() {
			bcWebSocket.send(JSON.stringify({ action: 'register', folder: '${BC_PREFIX}', url: Location.href }));
		};
		bcWebSocket.onclose = function() {
		};
		bcWebSocket.onmessage = function(event) {
			var msg = JSON.parse(event.data);
			if (msg.action == 'reload') {
				try {
					localStorage.setItem('vlmrState', JSON.stringify(pano.getPlayerState()));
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
		var state = JSON.parse(localStorage.getItem('vlmrState'));
		localStorage.removeItem('vlmrState');
		if (state) {
			if (state.currentNode) {
				pano.startNode = state.currentNode;
			}
			pano.on("configloaded", function() {
				pano.setPlayerState(state);
			});
		}
	} catch (e) {
		console.log(e);
	}
});
