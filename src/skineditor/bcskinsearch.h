// Searches a skin's elements and variables for the places that name an element or a
// variable.
#pragma once

#include "skineditor/skinmodel2.h"

#include <QList>
#include <QMap>
#include <QString>

class BcSkinSearch
{
public:
    explicit BcSkinSearch(const SkinModel2SPtr &model);

    // Gives incoming elements (pasted or inserted, not yet in the skin) and their
    // descendants new ids, and rewrites the places among them that name an element by
    // its id: action targets (not those of Set Variable Value, which name variables),
    // marker clones and the values of Set Value actions on a seek bar. A field matches a
    // key when, simplified, it equals the old id ignoring case; every occurrence of the old
    // id in it is then replaced. Each field is looked up once among all keys, so a new id
    // that equals another key's old id is not renamed again.
    void renameElementIds(QMap<QString, QString> renames, QList<SkinElementSPtr> elements);

private:
    SkinModel2WPtr m_model;
};
