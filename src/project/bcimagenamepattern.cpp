#include "project/bcimagenamepattern.h"

#include "common/bcscriptwatchdog.h"
#include "config/bcjshelperfunctions.h"
#include "config/tscconfigobject.h"

#include <QJSEngine>
#include <QJSValue>

#include <atomic>

namespace bcimagenamepattern {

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

int setImageNamePatternTimeout(int milliseconds)
{
    return bcimagenamepattern::timeoutMs.exchange(milliseconds);
}

QString evaluateImageNamePattern(const QString &pattern, int column, int row, int state, int anim,
                                 int columns, int rows, int states, int anims,
                                 const TscConfigObject *config)
{
    QJSEngine engine;
    QJSValue global = engine.globalObject();
    global.setProperty(QStringLiteral("column"), column);
    global.setProperty(QStringLiteral("row"), row);
    global.setProperty(QStringLiteral("state"), state);
    global.setProperty(QStringLiteral("anim"), anim);
    global.setProperty(QStringLiteral("columns"), columns);
    global.setProperty(QStringLiteral("rows"), rows);
    global.setProperty(QStringLiteral("states"), states);
    global.setProperty(QStringLiteral("anims"), anims);

    BcJsHelperFunctions *helper = new BcJsHelperFunctions;
    QJSValue wrapper = engine.evaluate(QString::fromLatin1(bcimagenamepattern::paddingWrapper));
    const QJSValue functions = wrapper.call({engine.newQObject(helper), maxImageNameLength});
    global.setProperty(QStringLiteral("rfill"), functions.property(QStringLiteral("rfill")));
    global.setProperty(QStringLiteral("lfill"), functions.property(QStringLiteral("lfill")));
    global.setProperty(QStringLiteral("fill"), functions.property(QStringLiteral("lfill")));

    // Without a configuration the user data reads as empty rather than undefined, so a
    // pattern that names it still yields a name.
    const TscConfigObjectUserdata *userdata = config ? config->userdata : nullptr;
    auto text = [userdata](const char *key) {
        return userdata ? userdata->getString(QByteArray(key), QString()) : QString();
    };
    for (const char *key : {"title", "description", "author", "datetime", "copyright", "source",
                            "comment", "information"})
        global.setProperty(QString::fromLatin1(key), text(key));

    QJSValue result;
    bool timedOut = false;
    {
        BcScriptWatchdog watchdog(bcimagenamepattern::timeoutMs.load(), [&engine] { engine.setInterrupted(true); });
        result = engine.evaluate(pattern, QString(), 1);
        watchdog.finish();
        timedOut = watchdog.fired();
    }
    if (timedOut)
        return QStringLiteral("Error: the image name pattern took too long");
    const QString name = result.toString();
    if (name.size() > maxImageNameLength)
        return QStringLiteral("Error: the image name is too long");
    return name;
}
