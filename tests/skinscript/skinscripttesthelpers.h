// Small helpers shared by the skin script tests: skin trees built in a few lines, the
// script a writer makes of them, and checks on the lines of single generators.
#pragma once

#include "skinscript/javascriptskin.h"

#include "skin/skin.h"
#include "skin/skinelement.h"

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <QtTest>

namespace SkinScriptTesting {

// A new element of type T with the given id, appended to parent's children.
template<class T>
std::shared_ptr<T> addSkinElement(const SkinSPtr &skin, const SkinElementSPtr &parent, const QString &id)
{
    auto element = makeSkinElement<T>(skin);
    element->setId(id);
    parent->addChild(element);
    return element;
}

// The same with a place and a size in pixels.
template<class T>
std::shared_ptr<T> addElement(const SkinElementSPtr &parent, const QString &id, float x, float y, float w, float h)
{
    auto element = addSkinElement<T>(parent->owner(), parent, id);
    element->setXValue(x);
    element->setYValue(y);
    element->setWidth(w, true);
    element->setHeight(h, true);
    return element;
}

// The generator of an element as one generator class, or null when it is of another.
template<class Generator>
Generator *generatorOf(JavaScriptSkin &writer, const SkinElementSPtr &element)
{
    return dynamic_cast<Generator *>(writer.generators.at(element.get()));
}

// The script lines of a writer whose version and time stamp are fixed, so that two runs
// write the same bytes.
inline QStringList generateScript(JavaScriptSkin &writer)
{
    writer.userAgent = QStringLiteral("Turnscope 4.0.1a/20869");
    writer.generatedAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    writer.buildScopes();
    return writer.generate();
}

// The whole script of a skin, joined as the export writes it.
inline QString scriptOf(const SkinSPtr &skin, bool preview = false)
{
    JavaScriptSkin writer(skin, QStringLiteral("images"), preview);
    writer.buildScopes();
    return writer.generate().join(QLatin1Char('\n'));
}

// The lines without their indentation.
inline QStringList stripped(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result << line.trimmed();
    return result;
}

// Every line of present is among the lines (indentation aside); no line holds a text
// of absent.
inline void verifyLines(const QStringList &lines, const QStringList &present, const QStringList &absent)
{
    const QStringList bare = stripped(lines);
    for (const QString &line : present)
        QVERIFY2(bare.contains(line), qPrintable(QStringLiteral("missing: ") + line));
    for (const QString &text : absent) {
        for (const QString &line : bare)
            QVERIFY2(!line.contains(text), qPrintable(QStringLiteral("unexpected: ") + line));
    }
}

// Where the browser put an element, in CSS pixels of the page.
struct ExpectedBox
{
    const char *id;
    int x, y, w, h;
};

// Each element of expected stands at its place with its size in the boxes the browser
// check reports; with mustBeVisible, it is visible too.
inline void verifyBoxes(const QJsonObject &boxes, std::initializer_list<ExpectedBox> expected, bool mustBeVisible = true)
{
    for (const ExpectedBox &e : expected) {
        const QJsonObject box = boxes.value(QLatin1String(e.id)).toObject();
        QVERIFY2(!box.isEmpty(), e.id);
        const int x = box.value(QStringLiteral("x")).toInt();
        const int y = box.value(QStringLiteral("y")).toInt();
        const int w = box.value(QStringLiteral("w")).toInt();
        const int h = box.value(QStringLiteral("h")).toInt();
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(e.id)).arg(x).arg(y).arg(w).arg(h);
        QVERIFY2(x == e.x && y == e.y && w == e.w && h == e.h, qPrintable(where));
        if (mustBeVisible)
            QVERIFY2(box.value(QStringLiteral("visible")).toString() == QLatin1String("visible"), qPrintable(where));
    }
}

} // namespace SkinScriptTesting
