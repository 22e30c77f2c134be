// Small helpers of the tests that look at the lines of single element generators.
#pragma once

#include "skin/skin.h"

#include <QStringList>
#include <QtTest>

namespace ElementLineTesting {

inline SkinSPtr emptySkin()
{
    auto skin = std::make_shared<Skin>();
    skin->selfReference = skin;
    skin->clear();
    return skin;
}

template<class T>
std::shared_ptr<T> addElement(const SkinElementSPtr &parent, const QString &id, float x, float y, float w, float h)
{
    auto element = makeSkinElement<T>(parent->owner());
    element->setId(id);
    element->setXValue(x);
    element->setYValue(y);
    element->setWidth(w, true);
    element->setHeight(h, true);
    parent->addChild(element);
    return element;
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

} // namespace ElementLineTesting
