/*
 * Turns a JavaScript expression into image names. The evaluator sets the values that stay the same
 * for all images and compiles the pattern once; each call of name then sets the column, row, state
 * and anim and runs it. Both steps run under a watchdog that interrupts the engine when the time
 * limit is over. Failures come back as text in place of the name, so callers always get a string
 * to show.
 */
#include "project/bcimagenamepattern.h"

#include "config/bcjshelperfunctions.h"
#include "common/bcscriptwatchdog.h"
#include "config/tscconfigobject.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QList>
#include <QJSValue>

#include <atomic>

namespace bcimagenamepattern {

// Atomic, so the limit can be changed while an evaluator on another thread reads it. It is read
// anew each time the watchdog is armed.
std::atomic<int> timeoutMs{1000};

// The padding functions reach the helper object only through this closure, so a
// pattern sees nothing but the three functions; the length is capped because the
// padding loop runs in native code where the watchdog cannot stop it.
const char *const paddingWrapper =
    "(function (helper, cap) {\n"
    "  function len(l) { l = Number(l); return l > cap ? cap : l; }\n"
    "  function pad(p) { return p === undefined ? ' ' : String(p); }\n"
    "  return {\n"
    "    lfill: function (s, l, p) { return helper.scriptLFill(String(s), len(l === undefined ? 0 : l), pad(p)); },\n"
    "    rfill: function (s, l, p) { return helper.scriptRFill(String(s), len(l === undefined ? 0 : l), pad(p)); }\n"
    "  };\n"
    "})";

} // namespace bcimagenamepattern

// Returns the former limit, so a caller can put it back afterwards.
int setImageNamePatternTimeout(int milliseconds)
{
    return bcimagenamepattern::timeoutMs.exchange(milliseconds);
}

BcImageNamePatternEvaluator::BcImageNamePatternEvaluator(const QString &pattern, int columns, int rows,
                                                         int states, int anims, const TscConfigObject *config)
    : m_pattern(pattern)
{
    QJSValue global = m_engine.globalObject();
    global.setProperty(QStringLiteral("columns"), columns);
    global.setProperty(QStringLiteral("rows"), rows);
    global.setProperty(QStringLiteral("states"), states);
    global.setProperty(QStringLiteral("anims"), anims);

    BcJsHelperFunctions *helper = new BcJsHelperFunctions;
    QJSValue wrapper = m_engine.evaluate(QString::fromLatin1(bcimagenamepattern::paddingWrapper));
    // The helper has no parent, so the engine owns it from here on and deletes it.
    const QJSValue functions = wrapper.call({m_engine.newQObject(helper), maxImageNameLength});
    global.setProperty(QStringLiteral("rfill"), functions.property(QStringLiteral("rfill")));
    global.setProperty(QStringLiteral("lfill"), functions.property(QStringLiteral("lfill")));
    global.setProperty(QStringLiteral("fill"), functions.property(QStringLiteral("lfill")));

    // Without a configuration the user data reads as empty rather than undefined, so a
    // pattern that names it still yields a name.
    const TscConfigObjectUserdata *userdata = config ? config->userdata : nullptr;
    // A pattern names each user data text by its stored key.
    for (const BcSettingInfo *setting : TscConfigObjectUserdata::settings())
        global.setProperty(QString::fromLatin1(setting->keyText()),
                           userdata ? setting->readString(*userdata) : QString());

    // A project file's pattern can make even this step run code: it runs under the watch.
    m_watchdog = std::make_unique<BcScriptWatchdog>([this] { m_engine.setInterrupted(true); });
    m_watchdog->arm(bcimagenamepattern::timeoutMs.load());
    // The line break before the closing bracket keeps a pattern that ends in a // comment from
    // swallowing it. A pattern that is no single expression, such as "var a = 1; a + column", does
    // not compile in this form, and name evaluates it as plain script instead.
    const QJSValue compiled = m_engine.evaluate(QStringLiteral("(function () { return (\n") + pattern
                                                + QStringLiteral("\n); })"));
    // The interrupted flag stays set until it is cleared, and the engine would run nothing more
    // for later calls. After a timeout m_function stays empty.
    if (m_watchdog->disarm())
        m_engine.setInterrupted(false);
    else if (compiled.isCallable())
        m_function = compiled;
}

BcImageNamePatternEvaluator::~BcImageNamePatternEvaluator() = default;

// The compiled function reads these globals when it is called, so one compilation serves every
// image.
QString BcImageNamePatternEvaluator::name(int column, int row, int state, int anim)
{
    QJSValue global = m_engine.globalObject();
    global.setProperty(QStringLiteral("column"), column);
    global.setProperty(QStringLiteral("row"), row);
    global.setProperty(QStringLiteral("state"), state);
    global.setProperty(QStringLiteral("anim"), anim);

    m_watchdog->arm(bcimagenamepattern::timeoutMs.load());
    const QJSValue result = m_function.isCallable() ? m_function.call() : m_engine.evaluate(m_pattern, QString(), 1);
    if (m_watchdog->disarm()) {
        m_engine.setInterrupted(false);
        return QStringLiteral("Error: the image name pattern took too long");
    }
    // An error thrown by the pattern is a value too, and its message becomes the returned text.
    const QString name = result.toString();
    if (name.size() > maxImageNameLength)
        return QStringLiteral("Error: the image name is too long");
    return name;
}

// Sets up a whole engine for a single name; for many names of one pattern, keep one evaluator and
// call name on it.
QString evaluateImageNamePattern(const QString &pattern, int column, int row, int state, int anim,
                                 int columns, int rows, int states, int anims,
                                 const TscConfigObject *config)
{
    return BcImageNamePatternEvaluator(pattern, columns, rows, states, anims, config).name(column, row, state, anim);
}

QString imageNamePatternSampleTable(const QString &pattern, int columns, int rows, int states,
                                    const TscConfigObject *config)
{
    struct Sample {
        int column, row, state;
        bool withState;
    };
    // Indexes count from 0. With 36 columns, 2 rows and 1 state the samples are column 0 row 0,
    // column 35 row 0 and column 35 row 1. Dimensions of size 1 add no sample, since they would
    // repeat the one before.
    QList<Sample> samples{{0, 0, 0, false}};
    if (columns >= 2)
        samples.append({columns - 1, 0, 0, false});
    if (rows >= 2)
        samples.append({columns - 1, rows - 1, 0, false});
    if (states >= 2)
        samples.append({columns - 1, rows - 1, states - 1, true});
    // The preview passes 1 as the number of anims and 0 as the anim for each sample.
    BcImageNamePatternEvaluator evaluator(pattern, columns, rows, states, 1, config);
    QString html = QStringLiteral("<table>");
    for (const Sample &s : samples) {
        const QString label =
            s.withState
                ? QCoreApplication::translate("SequencePatternPreview", "Column %1, Row %2, State %3:")
                      .arg(s.column)
                      .arg(s.row)
                      .arg(s.state)
                : QCoreApplication::translate("SequencePatternPreview", "Column %1, Row %2:")
                      .arg(s.column)
                      .arg(s.row);
        const QString name = evaluator.name(s.column, s.row, s.state, 0);
        // The name comes from the user's pattern and may hold characters such as < or &, which
        // must appear as text in the table.
        html += QStringLiteral("<tr><td>") + label.toHtmlEscaped() + QStringLiteral("</td>\n<td><b>")
            + name.toHtmlEscaped() + QStringLiteral("</b></td>\n</tr>");
    }
    return html + QStringLiteral("</table>");
}
