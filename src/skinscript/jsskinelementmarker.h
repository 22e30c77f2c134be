// Generator of node markers: binds the marker to its node or tag, makes the copies of
// its normal and active template elements inside it, forwards the player events to
// them and answers the marker's active test and node id.
#pragma once

#include "skinscript/jsskinelement.h"

class JsSkinElementMarker : public JsSkinElement
{
public:
    JsSkinElementMarker(JavaScriptSkinBase *scope, const SkinElement *element);
    QStringList writeCreate() override;
    QStringList writeBehaviour() override;
    QStringList writeIsActive() override;
    QStringList writeElementNodeId() override;
    void writeEventHandlers() override;
    // The node-change listener of the skin switches markers; nothing to watch here.
    void writeActiveChange() override;

private:
    // The lines of one look ("Normal" or "Active") made from its template element.
    void writeLook(QStringList &lines, const SkinElementSPtr &look, const QString &word);
};
