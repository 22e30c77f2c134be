// Generator of cloners, which repeat their children once per item of a source (nodes,
// a table of their own, translations, hotspots, floor plans or view states) and lay
// the copies out in a grid.
#pragma once

#include "skinscript/jsskinelementresizable.h"

class SkinElementCloner;

class JsSkinElementCloner : public JsSkinElementResizable
{
public:
    JsSkinElementCloner(JavaScriptSkinBase *scope, const SkinElement *element);

    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;
    QStringList writeAfterUpdate() override;
    void writeEventHandlers() override;

    // Centres a single row or column of copies that does not fill its space; count is
    // the script expression of the number of items.
    void writeCenterOffsets(QStringList &lines, const QString &count) const;

private:
    const SkinElementCloner *cloner() const;
    void writePaging(QStringList &lines) const;
    void writeAutoPosition(QStringList &lines) const;
    void writeFilterFunctions(QStringList &lines) const;
    void writeUpdate(QStringList &lines) const;
    void writeGridCount(QStringList &lines) const;
    void writeFilter(QStringList &lines) const;
    void writeItemLoop(QStringList &lines) const;
    void writeSourceData(QStringList &lines) const;
};
