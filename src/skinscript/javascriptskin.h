// The skin script writer: turns one skin into skin.js, the script that builds the skin's
// elements in the HTML5 player and wires them to the player, and into the files that
// the script refers to.
//
// Both callers (the HTML5 export and the live skin preview) drive it the same way:
// construct, attach the project, buildScopes, set the output settings, generate,
// processFiles, writeFiles, write the lines joined by "\n" as UTF-8 (generateScript gives
// them so), destroy.
#pragma once

#include "common/boundary/bcoutputgate.h"
#include "common/bcaddresstable.h"
#include "common/bcprogress.h"
#include "skin/skintypes.h"
#include "skinscript/javascriptskinbase.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

class QIODevice;
#include <QVariant>

#include <memory>

class JavaScriptSkinBase;
class JsSkinElement;
class SkinElementIndex;

class JavaScriptSkin
{
public:
    JavaScriptSkin(const SkinSPtr &skin, const QString &imageFolder, bool previewMode);
    JavaScriptSkin(const JavaScriptSkin &) = delete;
    JavaScriptSkin &operator=(const JavaScriptSkin &) = delete;
    virtual ~JavaScriptSkin();

    // The lines of skin.js; generateScript gives the same lines joined by "\n" as UTF-8,
    // the bytes of the file.
    virtual QStringList generate();
    QByteArray generateScript();
    // generateScript in two steps, for a caller that writes the script to a file: the runs
    // are made first (making them notes the files the script uses, for processFiles), and
    // written later a piece at a time, so that a large skin's script is never held whole
    // a second time. False when the device refused a write.
    ScriptRuns scriptRuns();
    static bool writeScript(const ScriptRuns &runs, QIODevice *device);
    virtual void buildScopes();
    virtual bool processFiles(const BcProgressSPtr &progress);
    // Writes the files below the output folder; a file whose bytes are already there is
    // left untouched. Returns false when a file could not be written or its name leaves
    // the output folder; the messages are in writeErrors.
    virtual bool writeFiles(QStringList *paths = nullptr);
    virtual QStringList writeHotspotTemplates();

    void setProject(const std::shared_ptr<BcObjectProject> &project) { m_project = project; }
    std::shared_ptr<BcObjectProject> project() const { return m_project.lock(); }
    SkinSPtr skin() const { return m_skin.lock(); }

    QList<JavaScriptSkinBase *> allScopes() const;
    JavaScriptSkinBase *scopeOf(const SkinElementSPtr &element) const;

    void addFile(const QString &name, const QByteArray &data, bool process = false);
    void addSvgFile(const QString &name, const QByteArray &data, const QSize &size);

    void applyExposedClonerTables();
    void writeVariableDeclarations();
    void registerConditionVariables();
    // Gives a variable its change event number (100 upwards); the number of a name that
    // is registered already stays.
    int registerVariableEvent(const SkinVariable *variable);

    // Keyboard trigger of an element (key code and text) for one of its actions.
    void registerKeyTrigger(const SkinElementSPtr &element, int source, const QStringList &statements,
                            QSet<int> *callsWritten);

    QStringList variableDeclarations;
    QString outputFolder;
    // The skin's files go into the output through it.
    BcOutputGate *outputGate = &BcOutputGate::unrecorded();
    int maxInlineSize = 10000;
    bool usesYoutubeApi = false;
    JavaScriptSkinBase *mainScope = nullptr;
    // One code generator for each element of the tree, owned by the writer.
    BcAddressTable<SkinElement, JsSkinElement *> generators;
    QMap<QString, QVariant> skinConfiguration;
    QMap<QString, QVariant> exposedClonerTables;
    QString translations;
    QString imageFolder;
    bool previewMode = false;
    QMap<QString, QByteArray> files;
    QStringList processedFiles;
    QMap<int, QString> conditionVariableIds;
    bool svgToPng = false;
    QMap<int, QStringList> keyDownClickCode;
    QMap<int, QStringList> keyDownPressCode;
    QMap<int, QStringList> keyUpCode;
    QMap<int, QStringList> keyHeldCode;
    QMap<int, QString> keyTexts;

    // The second comment line of skin.js (name, version and build of the program) and the
    // time written into the fourth; the caller sets them, a null time means "now".
    QString userAgent;
    QDateTime generatedAt;

    // Messages of writeFiles ("Cannot write to file '%1'" and refused names).
    QStringList writeErrors;
    // How many of them are files that could not be written (a full disk, no right).
    int unwrittenFiles = 0;

private:
    ScriptRuns bodyLines(const Skin &skin, bool hasMarker, bool hasHotspot);
    QStringList runtimeStyleSheet(const Skin &skin) const;
    QStringList keyListener(const QString &event, bool heldKeys, bool keyDown,
                            const QList<const QMap<int, QStringList> *> &maps, bool allKeysHaveText) const;
    QStringList keySwitches(const QList<const QMap<int, QStringList> *> &maps, bool allKeysHaveText,
                            const QString &textVariable, const QString &codeVariable, int indent) const;

    SkinWPtr m_skin;
    std::weak_ptr<BcObjectProject> m_project;
    // Made with the writer, so every element's handle, every search by id and every
    // variable is found without a walk of the tree for the rest of the export.
    std::unique_ptr<SkinElementIndex> m_elementIndex;
    // The scope each element that opens one opens; asked for each marker's template.
    BcAddressTable<SkinElement, JavaScriptSkinBase *> m_scopesByElement;
};
