// The `output` element and its output items.
#pragma once

#include "config/bcconfignode.h"
#include "config/tscconfigobjectoutputflash.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "config/tscconfigobjectoutputqtvr.h"

#include <QList>

// One item per `htmlcss`, `flash` or `qtvr` child, in document order; other elements are
// left alone in the document. The node owns its items.
class TscConfigObjectOutput : public BcConfigNode
{
    Q_OBJECT
public:
    explicit TscConfigObjectOutput(const QDomNode &node);
    ~TscConfigObjectOutput() override;

    QList<TscConfigObjectOutputItem *> outputs;
};

// A new configuration object of the item's own class over a deep copy of its element,
// detached from the document, for an edit that hands old and new item to an undo
// command. Only HTML5 and Flash items are copied; null for any other kind.
TscConfigObjectOutputItem *detachedOutputCopy(const TscConfigObjectOutputItem *item);
