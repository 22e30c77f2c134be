/*
 * Measures skin elements by letting a real browser lay them out. The script, the stub player and a
 * small page go into a temporary folder, headless Chromium loads the page and prints the resulting
 * DOM, and the report is cut out of that text between markers and parsed as JSON. Callers should
 * ask for availability first, since the run itself does not check that a program was found.
 */
#include "browsercheck.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace BrowserCheck {

namespace {

QString chromiumProgram()
{
    return TestSupport::findChromium();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

bool chromiumAvailable()
{
    return !chromiumProgram().isEmpty();
}

// Each failure returns an empty object and writes a reason to *error, which must therefore not be
// null. It is not touched on success, so an old text in it stays.
QJsonObject elementBoxes(const QString &skinScript, int width, int height, QString *error)
{
    QTemporaryDir dir;
    QFile stub(TestSupport::dataPath(QStringLiteral("stubplayer/stubplayer.js")));
    if (!stub.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("stub player missing");
        return QJsonObject();
    }
    // The stub loads before the skin, and the inline script comes after the container and the
    // result element because it looks both up at once. A thrown exception is reported under ERROR.
    const QByteArray page = QStringLiteral(
                                "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                "<style>body{margin:0}#container{position:relative;width:%1px;height:%2px;"
                                "overflow:hidden}</style>"
                                "<script src=\"stubplayer.js\"></script><script src=\"skin.js\"></script></head>"
                                "<body><div id=\"container\"></div><pre id=\"result\"></pre><script>"
                                "try { document.getElementById('result').textContent = 'RESULT' + "
                                "JSON.stringify(runSkin(document.getElementById('container'))) + 'END'; }"
                                " catch (e) { document.getElementById('result').textContent = 'ERROR' + e + 'END'; }"
                                "</script></body></html>")
                                .arg(width)
                                .arg(height)
                                .toUtf8();
    if (!writeFile(dir.filePath(QStringLiteral("stubplayer.js")), stub.readAll())
        || !writeFile(dir.filePath(QStringLiteral("skin.js")), skinScript.toUtf8())
        || !writeFile(dir.filePath(QStringLiteral("page.html")), page)) {
        *error = QStringLiteral("cannot write the page");
        return QJsonObject();
    }
    QProcess process;
    process.start(chromiumProgram(),
                  {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                   QStringLiteral("--disable-background-networking"), QStringLiteral("--no-first-run"),
                   QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                   QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                   QStringLiteral("--allow-file-access-from-files"), QStringLiteral("--dump-dom"),
                   QStringLiteral("file://") + dir.filePath(QStringLiteral("page.html"))});
    // Waits up to two minutes; a program that could not be started also ends up here.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        *error = QStringLiteral("chromium did not finish");
        return QJsonObject();
    }
    const QString dom = QString::fromUtf8(process.readAllStandardOutput());
    // The dump also contains the inline script with its marker words, but there END is not
    // followed by a closing pre tag, so only the filled result element completes a match.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(RESULT|ERROR)(.*?)END</pre>"), QRegularExpression::DotMatchesEverythingOption)
            .match(dom);
    if (!match.hasMatch()) {
        *error = QStringLiteral("no report from the page: ") + QString::fromUtf8(process.readAllStandardError()).left(2000);
        return QJsonObject();
    }
    if (match.captured(1) == QLatin1String("ERROR")) {
        *error = match.captured(2);
        return QJsonObject();
    }
    QString json = match.captured(2);
    // The ampersand is decoded last so nothing is decoded twice: a literal &quot; in the data
    // arrives as &amp;quot; and must end as &quot;.
    json.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace BrowserCheck
