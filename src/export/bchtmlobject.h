// The configuration writer of an HTML5 output: beside the `vrobject` document it writes
// the configuration file, the output images, the player script, the skin script with
// its files and the user's assets.
#pragma once

#include "export/bcxmlvrobject.h"

class TscConfigObjectOutputHtmlCss;

class BcHtmlObject : public BcXmlVrObject
{
public:
    BcHtmlObject(const BcObjectProjectSPtr &project, TscConfigObjectOutputHtmlCss *output, QVariantMap *templateValues);
    ~BcHtmlObject() override;

    void writeConfiguration(QDomElement &root) override;
    // The configuration file's bytes, written to device a piece at a time: what the
    // export puts into the file once the document is made. False when a write failed.
    bool writeConfigurationFile(QIODevice *device);
    // The line the configuration file starts with.
    static QByteArray configurationHead() { return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"); }
    void exportImages(BcProgressSPtr progress) override;
    void writePlayerScript() override;
    void writeSkin(BcProgressSPtr progress) override;
    void copyAssets() override;
    void copyAssetList(const QStringList &assets);

    // The player script with the build's header and markers filled in and the comment
    // lines dropped.
    static QString playerScriptText(const QString &source, bool hideAboutBox);

    // Where the player script comes from: the setting html5/player, else the built-in one.
    static QString playerScriptSource();

    TscConfigObjectOutputHtmlCss *htmlOutput = nullptr;

private:
    // Where the page's scripts go: beside the page, or beside the configuration file
    // when the output makes no page.
    QString scriptTarget(const QString &name);
    // Recolours the loaded skin model with the output's chosen colours.
    void applySkinColors();
    void setMargins(int left, int top, int right, int bottom);
};
