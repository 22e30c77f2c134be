// Image-name patterns: a script expression evaluated once per grid cell that gives the
// cell's file name, with the cell's coordinates, the grid's counts, the padding
// functions and (with a configuration) the project's user data as globals.
#pragma once

#include <QJSEngine>
#include <QString>

#include <memory>

class BcScriptWatchdog;
class TscConfigObject;

// Evaluates one pattern for many cells of one grid in one bare engine: starting an
// engine costs far more than an evaluation, and a grid walk names thousands of cells.
// Each evaluation sees the cell's coordinates, the counts, the padding functions and the
// user data as globals. A pattern that fails, runs too long or yields an overlong name
// gives an error text as the name; it never hangs the caller.
class BcImageNamePatternEvaluator
{
public:
    BcImageNamePatternEvaluator(const QString &pattern, int columns, int rows, int states, int anims,
                                const TscConfigObject *config);
    BcImageNamePatternEvaluator(const BcImageNamePatternEvaluator &) = delete;
    BcImageNamePatternEvaluator &operator=(const BcImageNamePatternEvaluator &) = delete;

    ~BcImageNamePatternEvaluator();

    QString name(int column, int row, int state, int anim);

private:
    QJSEngine m_engine;
    QString m_pattern;
    // A pattern that is one expression is compiled once into a function; any other
    // script is evaluated anew for each cell.
    QJSValue m_function;
    // One watch thread for the whole walk, armed for each evaluation.
    std::unique_ptr<BcScriptWatchdog> m_watchdog;
};

// One cell's name in an engine of its own.
QString evaluateImageNamePattern(const QString &pattern, int column, int row, int state, int anim,
                                 int columns, int rows, int states, int anims,
                                 const TscConfigObject *config);

// The names a pattern gives a few sample cells (the first, the last column, the last row,
// the last state) as an HTML table, one row per cell with its label. Labels and names are
// escaped: a pattern may read user data, which is shown, never interpreted.
QString imageNamePatternSampleTable(const QString &pattern, int columns, int rows, int states,
                                    const TscConfigObject *config);

// How long one evaluation may run before it is interrupted; returns the previous value.
int setImageNamePatternTimeout(int milliseconds);

// The longest name a pattern may yield.
constexpr int maxImageNameLength = 4096;
