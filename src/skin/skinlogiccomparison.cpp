/*
 * Holds the fixed tables behind logic conditions and the lookups into them. A stored number leads
 * to a comparison row, which supplies the shown name and a script operator, a test template or
 * both; a second, smaller table serves the operators that join conditions. The three short lists
 * name, by enum value, the comparisons that suit numbers, texts and plain equality. Each list is a
 * function-local static built on first call, so another static table can use it while being built
 * itself.
 */
#include "skin/skinlogiccomparison.h"

#include "skin/skinrowlookup.h"

#include <QCoreApplication>

const QList<SkinLogicComparisonRow> &skinLogicComparisons()
{
    // Equal and NotEqual carry both script forms, the four size comparisons only an operator and
    // the text ones only a test, so code reading either pointer has to allow for null. The outer
    // brackets keep a test whole beside && or ||, and (%1) makes a compound trigger script
    // evaluate before the method call on it.
    static const QList<SkinLogicComparisonRow> rows = {
        {SkinLogicComparison::Equal, "equal", QT_TRANSLATE_NOOP("Logic Comparison", "="), true, "==", "(%1 == %2)"},
        {SkinLogicComparison::NotEqual, "notequal", "\u2260", false, "!=", "(%1 != %2)"},
        {SkinLogicComparison::Greater, "greater", QT_TRANSLATE_NOOP("Logic Comparison", ">"), true, ">", nullptr},
        {SkinLogicComparison::GreaterEqual, "greaterequal", QT_TRANSLATE_NOOP("Logic Comparison", ">="), true, ">=",
            nullptr},
        {SkinLogicComparison::Lower, "lower", QT_TRANSLATE_NOOP("Logic Comparison", "<"), true, "<", nullptr},
        {SkinLogicComparison::LowerEqual, "lowerequal", QT_TRANSLATE_NOOP("Logic Comparison", "<="), true, "<=",
            nullptr},
        {SkinLogicComparison::Contain, "contain", QT_TRANSLATE_NOOP("Logic Comparison", "contain"), true, nullptr,
            "((%1).indexOf(%2) != -1)"},
        {SkinLogicComparison::NotContain, "notcontain", QT_TRANSLATE_NOOP("Logic Comparison", "not contain"), true,
            nullptr, "((%1).indexOf(%2) == -1)"},
        {SkinLogicComparison::EndWith, "endwith", QT_TRANSLATE_NOOP("Logic Comparison", "end with"), true, nullptr,
            "((%1).endsWith(%2))"},
        {SkinLogicComparison::StartWith, "startwith", QT_TRANSLATE_NOOP("Logic Comparison", "start with"), true,
            nullptr, "((%1).startsWith(%2))"},
        {SkinLogicComparison::RegExp, "regexp", QT_TRANSLATE_NOOP("Logic Comparison", "regular expression"), true,
            nullptr, "((new RegExp(%2)).test(%1))"},
    };
    return rows;
}

const SkinLogicComparisonRow *skinLogicComparisonRow(int stored)
{
    return skinRowOfNumber(skinLogicComparisons(), stored, &SkinLogicComparisonRow::comparison);
}

QString skinLogicComparisonName(int stored)
{
    const SkinLogicComparisonRow *row = skinLogicComparisonRow(stored);
    if (!row)
        return QString();
    // QT_TRANSLATE_NOOP only marks the text, so this lookup has to use the same context string.
    // The not-equal sign takes the other path.
    return row->translated ? QCoreApplication::translate("Logic Comparison", row->name) : QString::fromUtf8(row->name);
}

const QList<SkinLogicComparison> &skinNumberComparisons()
{
    static const QList<SkinLogicComparison> list = {SkinLogicComparison::Equal,     SkinLogicComparison::NotEqual,
                                                     SkinLogicComparison::Lower,     SkinLogicComparison::LowerEqual,
                                                     SkinLogicComparison::Greater,   SkinLogicComparison::GreaterEqual};
    return list;
}

const QList<SkinLogicComparison> &skinTextComparisons()
{
    static const QList<SkinLogicComparison> list = {
        SkinLogicComparison::Equal,      SkinLogicComparison::NotEqual,  SkinLogicComparison::Contain,
        SkinLogicComparison::NotContain, SkinLogicComparison::StartWith, SkinLogicComparison::EndWith,
        SkinLogicComparison::RegExp};
    return list;
}

const QList<SkinLogicComparison> &skinEqualityComparisons()
{
    static const QList<SkinLogicComparison> list = {SkinLogicComparison::Equal, SkinLogicComparison::NotEqual};
    return list;
}

const QList<SkinLogicOperatorRow> &skinLogicOperators()
{
    static const QList<SkinLogicOperatorRow> rows = {
        {SkinLogicOperator::And, "and", QT_TRANSLATE_NOOP("Logic Operator", "And"), " && "},
        {SkinLogicOperator::Or, "or", QT_TRANSLATE_NOOP("Logic Operator", "Or"), " || "},
    };
    return rows;
}

const SkinLogicOperatorRow &skinLogicOperatorRow(int stored)
{
    const QList<SkinLogicOperatorRow> &rows = skinLogicOperators();
    // The number serves directly as the index, so each row must stand at the position of its
    // stored number: 1 gives Or, while -1 or 2 gives And.
    return stored >= 0 && stored < rows.size() ? rows.at(stored) : rows.first();
}
