// The comparisons a logic condition makes between its trigger's value and its compare
// value, and the operators that join a condition to the next, declared once: the number
// skin.xml stores, its key, the name the editor shows and the script the writer makes.
// Adding one is one row here.
#pragma once

#include <QList>
#include <QString>

// The stored number of each comparison; the numbers are what skin files carry.
enum class SkinLogicComparison : int {
    Equal = 0,
    NotEqual = 1,
    Greater = 2,
    GreaterEqual = 3,
    Lower = 4,
    LowerEqual = 5,
    Contain = 6,
    NotContain = 7,
    EndWith = 8,
    StartWith = 9,
    RegExp = 10,
};

struct SkinLogicComparisonRow
{
    SkinLogicComparison comparison;
    const char *key;
    // Translated in the context "Logic Comparison", unless it is a sign that reads the
    // same in every language.
    const char *name;
    bool translated;
    // The script's operator between the two values; null for a comparison that is a
    // test only.
    const char *scriptOperator;
    // The test as a script expression: %1 the trigger's value, %2 the compare value as a
    // string literal; null for a comparison written only with its operator.
    const char *test;
};

// Every comparison, in ascending stored number.
const QList<SkinLogicComparisonRow> &skinLogicComparisons();
// The row of a stored number; null for a number no comparison has.
const SkinLogicComparisonRow *skinLogicComparisonRow(int stored);
// The shown name of a stored number; empty for a number no comparison has.
QString skinLogicComparisonName(int stored);
// The comparisons a number and a text can make, in the order the editor offers them.
const QList<SkinLogicComparison> &skinNumberComparisons();
const QList<SkinLogicComparison> &skinTextComparisons();
// Only whether the values are equal.
const QList<SkinLogicComparison> &skinEqualityComparisons();

// The stored number of each operator that joins a condition to the next.
enum class SkinLogicOperator : int { And = 0, Or = 1 };

struct SkinLogicOperatorRow
{
    SkinLogicOperator logicOperator;
    const char *key;
    const char *name; // translated in the context "Logic Operator"
    const char *script;
};

// Every operator, in ascending stored number.
const QList<SkinLogicOperatorRow> &skinLogicOperators();
// The row of a stored number; the first operator's for a number no operator has, which is
// how the script has always joined such a condition.
const SkinLogicOperatorRow &skinLogicOperatorRow(int stored);
