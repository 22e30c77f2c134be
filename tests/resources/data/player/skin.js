// A hand-written skin that uses the player the way generated skins do: variables and their
// change events, listeners, margins, translations, a hotspot template and a button.
function turnscopeSkin(player, base) {
	var me = this;
	var skin = this;
	this.player = player;
	player.setApiVersion(7);
	this.player.skinObj = this;
	this.divSkin = player.divSkin;
	this.bcUserdata = player.userdata;
	player.addVariable('clicks', 1, 0, { ignoreInState: 0  });
	player.addVariable('material', 0, "stone", { ignoreInState: 0 , customProperty: { variableType: 0, propertyType: 0, defaultValue: "stone" } });
	player.setMargins(0, 0, 0, 0);
	window.skinLog = { configloaded: 0, positionchanged: 0, varchanged: 0, imagesready: 0, hotspotHover: 0 };
	player.addListener('configloaded', function() { window.skinLog.configloaded++; });
	player.addListener('positionchanged', function() {
		window.skinLog.positionchanged++;
		me._label.textContent = 'col ' + player.getX() + ' row ' + player.getY();
	});
	player.addListener('imagesready', function() { window.skinLog.imagesready++; });
	player.addListener('varchanged_clicks', function() { window.skinLog.varchanged++; });
	player.addListener('activehotspotchanged', function() {
		if (player.hotspot.id !== '') window.skinLog.hotspotHover++;
	});
	this._zoomin = document.createElement('div');
	this._zoomin.id = 'zoomin';
	this._zoomin.className = 'bcskin';
	this._zoomin.style.cssText = 'position:absolute;right:10px;bottom:10px;width:40px;height:40px;background:#fff;pointer-events:auto;cursor:pointer;';
	this._zoomin.onclick = function() {
		player.changeZoom(-1, true);
		player.setVariableValue('clicks', player.getVariableValue('clicks') + 1);
	};
	this.divSkin.appendChild(this._zoomin);
	this._label = document.createElement('div');
	this._label.id = 'label';
	this._label.style.cssText = 'position:absolute;left:60px;top:10px;color:#fff;font:14px sans-serif;';
	this.divSkin.appendChild(this._label);
	function SkinHotspotClass_marker(parentScope, hotspot) {
		var me = this;
		me.hotspot = hotspot;
		me.__div = document.createElement('div');
		me.__div.className = 'skin_marker';
		me.__div.style.cssText = 'width:16px;height:16px;margin:-8px 0 0 -8px;border-radius:8px;background:#ff0;';
		me.__div.onmouseover = function() { player.setActiveHotspot(me.hotspot); };
		me.__div.onmouseout = function() { player.setActiveHotspot(null); };
		me.__div.title = player._(hotspot.title);
	}
	me.addSkinHotspot = function(hotspot) {
		return new SkinHotspotClass_marker(me, hotspot);
	};
	player.addTranslations({"languages":["sv"],"translations":{"Zoom in":["Zooma in"]}});
}
