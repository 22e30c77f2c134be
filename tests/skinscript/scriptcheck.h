// Runs generated JavaScript through Node: a syntax check, or a run whose standard
// output is returned. Tests skip when Node is not on the machine.
#pragma once

#include <QString>
#include <QStringList>

namespace ScriptCheck {

bool nodeAvailable();

// True when the script parses; *error receives Node's message otherwise.
bool parses(const QString &script, QString *error = nullptr);

// Runs the script and returns what it wrote to standard output; *ok tells whether it
// ran to its end without an exception.
QString run(const QString &script, bool *ok = nullptr);

} // namespace ScriptCheck

#define SCRIPTCHECK_REQUIRE_NODE()                                                              \
    do {                                                                                        \
        if (!ScriptCheck::nodeAvailable())                                                      \
            QSKIP("node is not installed");                                                     \
    } while (false)

#define SCRIPTCHECK_VERIFY_PARSES(script)                                                       \
    do {                                                                                        \
        QString scriptCheckError;                                                               \
        if (!ScriptCheck::parses((script), &scriptCheckError))                                  \
            QFAIL(qPrintable(scriptCheckError));                                                \
    } while (false)
