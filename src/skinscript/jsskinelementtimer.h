// Generator of timer elements: invisible elements that turn active and inactive in time
// and so fire their activate and deactivate actions.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class SkinElementTimer;

class JsSkinElementTimer : public JsSkinElementResizable
{
public:
    JsSkinElementTimer(JavaScriptSkinBase *scope, const SkinElement *element);

    QStringList writeCreate() override;
    QStringList writeUpdatePosition() override;
    QStringList writeIsActive() override;
    // The writer checks a timer's state on every tick of the skin's timer instead.
    void writeActiveChange() override;

private:
    const SkinElementTimer *timer() const;
};
