// What generating an output will do to the files of its previous export, known before
// anything is written: whether the configuration changes, which tiles and tile records
// are cut again (those of photos whose tiles are out of date) and how many of them
// replace files that are there. The re-export question names it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class BcObjectProject;
using BcObjectProjectSPtr = std::shared_ptr<BcObjectProject>;
class TscConfigObjectOutputItem;

struct BcExportPlan
{
    // Files written again in one folder: count of them, replaced of them already there.
    struct Batch
    {
        QString folder;
        int count = 0;
        int replaced = 0;
    };

    // The configuration file, when the export writes it with other content than it holds.
    QString changedConfiguration;
    // The configuration and the page that are there: written again only where their
    // content differs.
    QStringList rewrittenWhereChanged;
    // Tiles and tile records cut again, one batch per folder, folders relative to the
    // configuration's folder.
    QList<Batch> tiles;
    QList<Batch> tileRecords;
    // Tiles and tile records of the previous export that this one no longer lists (the
    // grid or the levels shrank): removed, as far as the records prove them its own.
    QList<Batch> staleTiles;
    QList<Batch> staleTileRecords;

    // The plan of the HTML5 output of project; empty for any other output.
    static BcExportPlan of(const BcObjectProjectSPtr &project, TscConfigObjectOutputItem *output);

    // Whether the export replaces anything that is there.
    bool replacesFiles() const;
    // One line per changed file or batch ("216 tiles in tiles/, 113 of them removed and
    // made anew", "216 tiles in tiles/ no longer used, removed"), then the files written
    // again only where they differ.
    QStringList lines() const;
};
