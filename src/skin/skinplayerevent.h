// The player events that logic blocks and element code listen to, by their fixed index;
// variables' change events are numbered from 100 up by the script writer. The skin's
// triggers name the events after which their values may change.
#pragma once

enum SkinPlayerEvent {
    PlayerSizeChanged = 0, PlayerImagesReady = 1, PlayerTilesReady = 2, PlayerTilesRequested = 3,
    PlayerNodeChanged = 4, PlayerTimer = 5, PlayerRepaint = 6, PlayerFullscreenEnter = 7, PlayerFullscreenExit = 8,
    PlayerBeforeChangeNode = 9, PlayerChangeNode = 10, PlayerConfigLoaded = 11, PlayerPositionChanged = 12,
    PlayerProjectionChanged = 13, PlayerViewModeChanged = 14, PlayerViewStateChanged = 15,
    PlayerPolyModeChanged = 16, PlayerAutorotateChanged = 17, PlayerMouseOver = 18, PlayerMouseDown = 19,
    PlayerParentMouseOver = 20, PlayerParentMouseDown = 21, PlayerActiveChanged = 22, PlayerVideoStarted = 23,
    PlayerVideoPaused = 24, PlayerVideoEnded = 25, PlayerGyroAvailable = 26, PlayerGyroChanged = 27,
    PlayerClonerChanged = 28, PlayerDownloadProgress = 29, PlayerVrChanged = 30, PlayerChangeVisitedNodes = 31,
    PlayerHasTouch = 32, PlayerActiveHotspotChanged = 33, PlayerHotspotsUpdated = 34, PlayerLanguageChanged = 35,
    PlayerSoundsPermittedChanged = 36, PlayerFirstVariableEvent = 100
};
