// Shared set-up of the project tests.
#pragma once

#include "config/bcenumerationtables.h"
#include "config/bcxmlreader.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectproject.h"
#include "project/bcprojectmessagesink.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace ProjectTest {

// What the application start-up publishes, and the enumeration tables it fills.
inline void prepareApplication()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.1a"));
    QCoreApplication::instance()->setProperty("buildNumber", QStringLiteral("20869"));
    registerEnumerationTables();
}

// The DOM keeps attributes in a hash whose seed changes from run to run, so their order
// on a written element does too; golden comparisons sort the root's attributes first.
inline QByteArray withSortedRootAttributes(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    static const QRegularExpression root(QStringLiteral("<turnscopeconfig([^>]*)>"));
    const QRegularExpressionMatch match = root.match(text);
    if (!match.hasMatch())
        return bytes;
    QStringList attributes = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    attributes.sort();
    text.replace(match.capturedStart(), match.capturedLength(),
                 QStringLiteral("<turnscopeconfig ") + attributes.join(QLatin1Char(' ')) + QLatin1Char('>'));
    return text.toUtf8();
}

// Records the message boxes the code would have shown, and answers questions.
class RecordingSink : public BcProjectMessageSink
{
public:
    RecordingSink() { BcProjectMessageSink::setInstance(this); }
    ~RecordingSink() override { BcProjectMessageSink::setInstance(nullptr); }

    void warning(QWidget *, const QString &title, const QString &text) override
    {
        messages << title + QLatin1String(": ") + text;
    }
    void information(QWidget *, const QString &title, const QString &text) override
    {
        messages << title + QLatin1String(": ") + text;
    }
    Answer question(QWidget *, const QString &title, const QString &text, bool) override
    {
        messages << title + QLatin1String(": ") + text;
        return answer;
    }

    QString saveFileName(QWidget *, const QString &caption, const QString &proposed, const QString &filter,
                         bool) override
    {
        messages << caption + QLatin1String(" | ") + proposed + QLatin1String(" | ") + filter;
        return fileName;
    }

    QStringList messages;
    Answer answer = Yes;
    QString fileName;
};

// The grid's items as the project reader streams them: each one element.
inline BcXmlReader::ItemStream gridItemStream()
{
    return {{QString(), QStringLiteral("input"), QStringLiteral("images")},
            QStringLiteral("image"),
            {QStringLiteral("orderid"), QStringLiteral("filename")},
            [](const QStringList &) {}};
}

// A project made from the built-in new-project template, untitled.
inline BcObjectProjectSPtr templateProject()
{
    auto project = std::make_shared<BcObjectProject>();
    project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    return project;
}

// The grid as text: one letter per cell (its file name), "." for an empty cell, "|"
// between rows and "/" between states.
inline QString gridText(const BcObjectProject &project)
{
    QString text;
    for (int i = 0; i < project.imageCount(); ++i) {
        if (i > 0 && i % (project.columnCount() * project.rowCount()) == 0)
            text += QLatin1Char('/');
        else if (i > 0 && i % project.columnCount() == 0)
            text += QLatin1Char('|');
        const BcObjectImageSPtr cell = project.imageAt(i);
        text += !cell ? QStringLiteral("?") : cell->fileName.isEmpty() ? QStringLiteral(".") : cell->fileName;
    }
    return text;
}

// Fills a grid of the given size from such a text.
inline void fillGrid(BcObjectProject &project, int columns, int rows, int states, const QString &text)
{
    project.setDimensions(columns, rows, states, 1);
    QString cells = text;
    cells.remove(QLatin1Char('|')).remove(QLatin1Char('/'));
    for (int i = 0; i < cells.size() && i < project.imageCount(); ++i)
        project.imageAt(i)->fileName = cells.at(i) == QLatin1Char('.') ? QString() : QString(cells.at(i));
    project.updateImageSnapshot();
}

// Appends a point hotspot with one position in the first image.
inline BcObjectElementPointHotspotSPtr addPointHotspot(BcObjectProject &project, int linkType, int linkSubtype,
                                                       const QString &url, const QString &customImage = QString())
{
    auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
    hotspot->id = QStringLiteral("hs%1").arg(project.elements.size());
    hotspot->linkType = linkType;
    hotspot->linkSubtype = linkSubtype;
    hotspot->url = url;
    hotspot->customImagePath = customImage;
    hotspot->addPosition(0, 0, 0, 10, 10);
    project.elements << hotspot;
    return hotspot;
}

// Appends an HTML5 output as a loaded project holds it: the element in the document, the
// item in the list.
inline TscConfigObjectOutputHtmlCss *addHtmlOutput(BcObjectProject &project, const QString &skin,
                                                   const QStringList &assets)
{
    TscConfigObjectOutput *outputs = project.configuration()->output;
    QDomElement element = project.domDocument().createElement(QStringLiteral("htmlcss"));
    outputs->node().appendChild(element);
    auto *output = new TscConfigObjectOutputHtmlCss(element);
    output->setSkinFile(skin);
    output->setAssets(assets);
    outputs->outputs.append(output);
    return output;
}

} // namespace ProjectTest
