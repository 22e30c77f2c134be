// The skin's messages in the window: a message box for each.
#pragma once

#include "skin/skin.h"

class BcBoxSkinMessageSink : public SkinMessageSink
{
public:
    void show(Kind kind, const QString &title, const QString &text) override;
};
