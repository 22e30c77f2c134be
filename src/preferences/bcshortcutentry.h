// One registered keyboard shortcut: a key sequence, or a single key without modifiers,
// with its default, its description and the scope in which it must be unique.
#pragma once

#include <QKeySequence>
#include <QString>

struct BcShortcutEntry {
    enum Kind { KeySequence = 0, SingleKey = 1 };

    QKeySequence currentSequence;
    QKeySequence defaultSequence;
    qint32 currentKey = 0;
    qint32 defaultKey = 0;
    qint32 kind = KeySequence;
    QString id;
    QString description;
    QString category;
    // Untranslated; shortcuts conflict only within one scope.
    QString scope;

    // The form conflicts compare: portable text of the sequence, or the one character of
    // the key code's low 16 bits.
    QString text() const
    {
        if (kind == SingleKey)
            return QString(QChar(char16_t(currentKey & 0xffff)));
        return currentSequence.toString(QKeySequence::PortableText);
    }
};
