// Generator of seek bars: a bar that follows one video or sound, paints the played and
// downloaded parts as a gradient, moves an optional play head and seeks on press and drag.
#pragma once

#include "skinscript/jsskinelementrectangle.h"

class SkinElementSeekbar;

class JsSkinElementSeekbar : public JsSkinElementRectangle
{
public:
    JsSkinElementSeekbar(JavaScriptSkinBase *scope, const SkinElement *element);

    QStringList writeCreate() override;
    // The element itself gets the resizable map; its border and background go on the
    // bar through its own style lines.
    JsCssProperties cssProperties() const override;
    QStringList writeProperties() override;
    QStringList writeIsActive() override;
    void writeEventHandlers() override;
    // The media events call the bar's activate and deactivate functions; no check on
    // the player's configuration event.
    void writeActiveChange() override;

private:
    const SkinElementSeekbar *seekbar() const;
};
