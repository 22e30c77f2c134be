#include "export/translations/bctranslationsgenerator.h"

#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
#include "common/bcplatformhelpers.h"
#include "common/boundary/bcsavefile.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcprojectmessagesink.h"
#include "skin/skinelement.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinvariable.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

namespace bctranslationsgenerator {

constexpr int kSkinVariableText = 0;
constexpr int kActionSetValue = 45;
constexpr int kActionSetVariableValue = 62;
constexpr int kClonerSourceTable = 1;

enum LinkType { LinkUrl = 1, LinkImage = 2, LinkVideo = 4, LinkPdf = 5 };
enum VideoSubtype { VideoFile = 1, VideoUrl = 2, VideoVimeo = 3, VideoYoutube = 4 };

bool startsWithScript(const QString &text)
{
    return text.toLower().startsWith(QLatin1String("javascript:"));
}

// A comment line of the template ends at the line end, so line breaks inside a
// comment (an id typed with one) become blanks.
QString singleLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

struct ClonerRow
{
    QString title;
    QString description;
};

// A table row "tag|title|description" of a cloner.
ClonerRow clonerRow(const QString &row)
{
    const QStringList parts = row.split(QLatin1Char('|'));
    return {parts.value(1), parts.mid(2).join(QLatin1Char('|'))};
}

bool isTextVariable(const Skin &skin, const QString &name)
{
    const SkinVariableSPtr variable = skin.findVariable(name);
    return variable && variable->type == kSkinVariableText;
}

bool isTextElementTarget(const Skin &skin, const QString &id)
{
    if (!skin.rootElement)
        return false;
    const SkinElementSPtr target = skin.rootElement->findElement(id, false);
    return target && target->typeId() == SkinTypeText;
}

bool isTranslatable(const Skin &skin, const SkinElement &e)
{
    if (!e.ariaLabel.isEmpty() || !e.ariaDescription.isEmpty() || !e.ariaDetails.isEmpty())
        return true;
    if (const auto *text = dynamic_cast<const SkinElementText *>(&e)) {
        if (text->logicBlockForProperty(LogicText))
            return true;
        if (!text->text.isEmpty() && !startsWithScript(text->text))
            return true;
    }
    if (const auto *image = dynamic_cast<const SkinElementImage *>(&e); image && !image->altText.isEmpty())
        return true;
    if (const auto *svg = dynamic_cast<const SkinElementSvg *>(&e); svg && !svg->altText.isEmpty())
        return true;
    if (const auto *external = dynamic_cast<const SkinElementExternal *>(&e); external && !external->url().isEmpty())
        return true;
    if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(&e);
        cloner && cloner->clonerSource == kClonerSourceTable) {
        for (const QString &row : cloner->clonerTitles) {
            if (!clonerRow(row).title.isEmpty())
                return true;
        }
    }
    for (const SkinElementActionSPtr &action : e.actions) {
        if (action->type == kActionSetVariableValue && isTextVariable(skin, action->actionTarget))
            return true;
        if (action->type == kActionSetValue && isTextElementTarget(skin, action->actionTarget))
            return true;
    }
    return false;
}

} // namespace bctranslationsgenerator

using namespace bctranslationsgenerator;

BcTranslationsGenerator::BcTranslationsGenerator() = default;

// ---- entries ----

bool BcTranslationsGenerator::numberPlaceholders(QString &text)
{
    int n = 1;
    qsizetype p = 0;
    while (p < text.size()) {
        const qsizetype start = text.indexOf(QLatin1String("$("), p);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(QLatin1Char(')'), start);
        if (end < 0)
            break;
        const QString token = text.mid(start, end - start + 1);
        text.replace(token, QLatin1Char('%') + QString::number(n));
        ++n;
        p = start;
    }
    return text == QLatin1String("%1");
}

QString BcTranslationsGenerator::convertText(const QString &text) const
{
    if (!skinRun)
        return project ? project->convertCustomPropertyPlaceholders(text) : processCommentBlocks(text, nullptr);
    return skinProject ? skinProject->convertCustomPropertyPlaceholders(text, skinIncludeFolder)
                       : processCommentBlocks(text, nullptr, skinIncludeFolder);
}

void BcTranslationsGenerator::addEntry(const QString &comment, const QString &text)
{
    if (text.isEmpty())
        return;
    QString numbered = text;
    if (numberPlaceholders(numbered))
        return;
    const QString converted = convertText(numbered);
    const auto found = msgidIndex.constFind(converted);
    if (found == msgidIndex.cend()) {
        msgidIndex.insert(converted, int(msgids.size()));
        msgids << converted;
        comments << comment;
        const QStringList parts = comment.split(QLatin1Char('|'));
        commentParts.emplace_back(parts.cbegin(), parts.cend());
        return;
    }
    const int i = *found;
    QSet<QString> &parts = commentParts[size_t(i)];
    if (parts.contains(comment))
        return;
    comments[i] += QLatin1Char('|') + comment;
    for (const QString &part : comment.split(QLatin1Char('|')))
        parts.insert(part);
}

void BcTranslationsGenerator::clearEntries()
{
    msgids.clear();
    comments.clear();
    msgidIndex.clear();
    commentParts.clear();
    writtenTemplate.clear();
}

// ---- template text ----

QString BcTranslationsGenerator::escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        // The apostrophe stays as it is: gettext's tools reject "\'".
        default: out += c; break;
        }
    }
    return out;
}

void BcTranslationsGenerator::writeHeader(QTextStream &out, const QString &language)
{
    out << "#, fuzzy\n"
        << "msgid \"\"\n"
        << "msgstr \"\"\n"
        // Without a charset, gettext's tools read the template as ASCII.
        << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    // "Auto Detect" names no language: the header then says nothing of it.
    if (!language.simplified().isEmpty())
        out << "\"X-Source-Language: " << escapeText(language) << "\"\n";
    out << "\n";
}

void BcTranslationsGenerator::writeEntries(QTextStream &out)
{
    for (qsizetype i = 0; i < msgids.size(); ++i) {
        if (msgids.at(i).isEmpty())
            continue;
        for (const QString &part : comments.value(i).split(QLatin1Char('|')))
            out << "#. " << singleLine(part) << "\n";
        out << "msgid \"" << escapeText(msgids.at(i)) << "\"\n"
            << "msgstr \"\"\n"
            << "\n";
    }
}

void BcTranslationsGenerator::writeTemplate(const QString &potPath, const QString &language,
                                            const QString &failureText, const QString &nothingText)
{
    BcProjectMessageSink &sink = BcProjectMessageSink::instance();
    const bool nothing = msgids.isEmpty();
    const bool written = writeFileSafely(potPath, [&](QIODevice *device) {
        if (nothing)
            return true; // the empty file still replaces an older template
        QTextStream out(device);
        out.setEncoding(QStringConverter::Utf8);
        out.setGenerateByteOrderMark(false);
        // Every template has its header: without the charset gettext's tools refuse any
        // text beyond ASCII.
        writeHeader(out, language);
        writeEntries(out);
        out.flush();
        return out.status() == QTextStream::Ok;
    });
    if (!written) {
        sink.warning(nullptr, tr("Warning"), failureText);
        return;
    }
    if (nothing) {
        sink.information(nullptr, tr("Information"), nothingText);
        return;
    }
    writtenTemplate = potPath;
    showSuccessDialog(potPath);
}

void BcTranslationsGenerator::showSuccessDialog(const QString &potFilePath)
{
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QStringList texts = {
        tr("Translations template successfully created. Click <a href='%1'>here</a> to show file in folder.")
            .arg(potFilePath.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"))),
        tr("Use ") + QStringLiteral("<a href='https://poedit.net/'>Poedit</a>") +
            tr(" to create translations from templates."),
        tr("In our <a href='project-setup|translation'>documentation</a> you find instructions on how to create a "
           "multi-lingual project."),
    };
    for (const QString &text : texts) {
        auto *label = new QLabel(text, &dialog);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                       Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this, &BcTranslationsGenerator::openTranslationsLinks);
        layout->addWidget(label);
    }
    layout->addSpacing(10);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    BcDialogRunner::current()->run(&dialog);
}

void BcTranslationsGenerator::openTranslationsLinks(QString fn)
{
    if (fn.startsWith(QLatin1String("http"))) {
        QDesktopServices::openUrl(QUrl(fn));
        return;
    }
    if (!fn.contains(QLatin1Char('|'))) {
        showInExplorer(fn);
        return;
    }
    const QStringList parts = fn.split(QLatin1Char('|'));
    if (parts.size() == 2)
        BcInfoIcon::openHelp(parts.at(0), parts.at(1));
}

// ---- project run ----

QString BcTranslationsGenerator::mediaKindText(int linkType, int linkSubtype)
{
    switch (linkType) {
    case LinkUrl: return tr("URL");
    case LinkImage: return tr("Image File");
    case LinkPdf: return tr("PDF File");
    case LinkVideo:
        switch (linkSubtype) {
        case VideoFile: return tr("Video File");
        case VideoUrl: return tr("Video URL");
        case VideoVimeo: return tr("Vimeo ID");
        case VideoYoutube: return tr("YouTube ID");
        default: return QString();
        }
    default: return QString();
    }
}

void BcTranslationsGenerator::generateProjectTemplate(BcObjectProjectSPtr objectProject)
{
    if (!objectProject || !objectProject->configuration())
        return;
    skinRun = false;
    project = objectProject;
    TscConfigObjectProjectSettings *settings = objectProject->configuration()->projectsettings;
    translateHotspotMedia = settings->translateHotspotMedia();
    clearEntries();

    BcProjectMessageSink &sink = BcProjectMessageSink::instance();
    if (objectProject->fileName().isEmpty()) {
        sink.warning(nullptr, tr("Warning"), tr("You have to save the project first."));
        return;
    }
    const QString folder = objectProject->absolutePath(settings->translationsPath(), true);
    if (folder.isEmpty()) {
        sink.warning(nullptr, tr("Warning"),
                     tr("You have to specify a folder to store the project translation files first."));
        return;
    }
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        emit objectProject->translationsFolderCreated(folder);
    }
    const QString potPath =
        QDir(folder).absoluteFilePath(QFileInfo(objectProject->fileName()).baseName() + QStringLiteral(".pot"));
    collectProjectTexts(objectProject);
    writeTemplate(potPath, settings->language(), tr("Error writing to project translations template file."),
                  tr("The project does not contain any translatable texts, therefore no translation template "
                     "was created."));
}

void BcTranslationsGenerator::collectProjectTexts(const BcObjectProjectSPtr &objectProject)
{
    TscConfigObject *config = objectProject->configuration();
    if (objectProject->stateCount() >= 2) {
        for (const QString &title : config->projectsettings->statesTitles())
            addEntry(tr("State Title"), title);
    }

    // The texts as the export writes them, which the player looks up.
    const TscConfigObjectUserdata *userdata = config->userdata;
    const auto used = [&objectProject](const QString &typed) { return objectProject->expandPlaceholders(typed); };
    addEntry(tr("User Data Title"), used(userdata->title()));
    addEntry(tr("User Data Description"), used(userdata->description()));
    addEntry(tr("User Data Author"), used(userdata->author()));
    addEntry(tr("User Data Date and Time"), used(userdata->dateTime()));
    addEntry(tr("User Data Copyright"), used(userdata->copyright()));
    addEntry(tr("User Data Source"), used(userdata->source()));
    addEntry(tr("User Data Information"), used(userdata->information()));
    addEntry(tr("User Data Comment"), used(userdata->comment()));

    QMap<QString, BcObjectElementHotspotSPtr> hotspots;
    for (const BcObjectElementSPtr &element : objectProject->elements) {
        if (std::dynamic_pointer_cast<BcObjectElementPointHotspot>(element) ||
            std::dynamic_pointer_cast<BcObjectElementPolyHotspot>(element)) {
            const auto hotspot = std::static_pointer_cast<BcObjectElementHotspot>(element);
            hotspots.insert(hotspot->id, hotspot);
        }
    }
    for (const BcObjectElementHotspotSPtr &hotspot : std::as_const(hotspots)) {
        const bool point = std::dynamic_pointer_cast<BcObjectElementPointHotspot>(hotspot) != nullptr;
        const QString comment = point ? tr("Point Hotspot: %1 / %2") : tr("Poly Hotspot: %1 / %2");
        addEntry(comment.arg(hotspot->id, tr("Title")), hotspot->title);
        addEntry(comment.arg(hotspot->id, tr("Description")), hotspot->description);
        if (point && translateHotspotMedia && !hotspot->url.isEmpty()) {
            const QString kind = mediaKindText(hotspot->linkType, hotspot->linkSubtype);
            if (!kind.isEmpty())
                addEntry(comment.arg(hotspot->id, kind), hotspot->url);
        }
    }

    for (TscConfigObjectOutputItem *item : std::as_const(config->output->outputs)) {
        auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(item);
        if (!output)
            continue;
        {
            auto skin = std::make_shared<SkinModel2>(objectProject);
            skin->initEmpty(skin);
            addSkinConfigurationTexts(output, skin);
        }
        for (const TscConfigObjectOutputMenuLink *link : std::as_const(output->menuLinks)) {
            if (!link->text().isEmpty())
                addEntry(tr("Context Menu Link"), link->text());
        }
        if (output->fullscreenContext()) {
            // The player's own words, not the user interface's.
            addEntry(tr("Context Menu Default Entry"), QStringLiteral("Enter Fullscreen"));
            addEntry(tr("Context Menu Default Entry"), QStringLiteral("Exit Fullscreen"));
        }
    }
}

void BcTranslationsGenerator::addSkinConfigurationTexts(TscConfigObjectOutputHtmlCss *output,
                                                        const SkinModel2SPtr &skin)
{
    if (!output || !skin)
        return;
    QString path = output->skinFile();
    if (project)
        path = project->skinFilePath(path, false);
    if (skin->load(path) != 0)
        return;
    const QVariantMap configuration = output->skinConfiguration();
    for (auto it = configuration.cbegin(); it != configuration.cend(); ++it) {
        if (isTextVariable(*skin, it.key()))
            addEntry(tr("Skin Variable: %1 / Skin Configuration Value").arg(it.key()), it.value().toString());
    }
}

// ---- skin run ----

void BcTranslationsGenerator::generateSkinTemplate(SkinModel2SPtr skin)
{
    if (!skin)
        return;
    BcProjectMessageSink &sink = BcProjectMessageSink::instance();
    clearEntries();
    if (skin->fileName.isEmpty()) {
        sink.warning(nullptr, tr("Warning"), tr("You have to save the skin first."));
        return;
    }
    const QFileInfo skinFile(skin->fileName);
    const QDir folder = skin->translationsFolder();
    if (!folder.exists())
        folder.mkpath(QStringLiteral("."));
    const QString potPath = folder.absoluteFilePath(skinFile.baseName() + QStringLiteral(".pot"));

    skinRun = true;
    skinProject = skin->objectProject();
    skinIncludeFolder = skinFile.absolutePath();
    collectSkinTexts(skin);
    writeTemplate(potPath, skin->language, tr("Error writing to skin translations template file."),
                  tr("The skin does not contain any translatable texts, therefore no translation template was "
                     "created."));
}

void BcTranslationsGenerator::collectSkinTexts(const SkinModel2SPtr &skin)
{
    QMap<QString, SkinVariableSPtr> textVariables;
    for (const SkinVariableSPtr &variable : skin->variables) {
        if (variable->type == kSkinVariableText && !variable->initValue.isEmpty())
            textVariables.insert(variable->name, variable);
    }
    for (const SkinVariableSPtr &variable : std::as_const(textVariables)) {
        addEntry(tr("Skin Variable: %1 / Initial Value").arg(variable->name), variable->initValue);
        if (!variable->logicBlock)
            continue;
        for (const SkinElementLogicExpressionSPtr &expression : variable->logicBlock->expressions) {
            if (!expression->newValue.isEmpty())
                addEntry(tr("Skin Variable: %1 / Logic Block Value").arg(variable->name), expression->newValue);
        }
    }

    QMap<QString, SkinElementSPtr> elements;
    skinBreadthFirst(skin->rootElement, [&](const SkinElementSPtr &e) {
        if (e != skin->rootElement && !e->noTranslation && isTranslatable(*skin, *e))
            elements.insert(e->id(), e);
    });

    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        const QString &id = it.key();
        const SkinElement &e = *it.value();
        addEntry(tr("Skin Element: %1 / ARIA Label").arg(id), e.ariaLabel);
        addEntry(tr("Skin Element: %1 / ARIA Description").arg(id), e.ariaDescription);
        addEntry(tr("Skin Element: %1 / ARIA Details").arg(id), e.ariaDetails);

        if (const auto *text = dynamic_cast<const SkinElementText *>(&e)) {
            if (!startsWithScript(text->text))
                addEntry(tr("Skin Element Text: %1 / Text").arg(id), text->text);
            for (const SkinElementLogicBlockSPtr &block : e.logicBlocks) {
                if (block->logicProperty != LogicText)
                    continue;
                for (const SkinElementLogicExpressionSPtr &expression : block->expressions)
                    addEntry(tr("Skin Element Text: %1 / Logic Block Text").arg(id), expression->newValue);
            }
        } else if (const auto *button = dynamic_cast<const SkinElementButton *>(&e)) {
            addEntry(tr("Skin Element Button: %1 / Alternate Text").arg(id), button->altText);
        } else if (const auto *svg = dynamic_cast<const SkinElementSvg *>(&e)) {
            addEntry(tr("Skin Element SVG: %1 / Alternate Text").arg(id), svg->altText);
        } else if (const auto *image = dynamic_cast<const SkinElementImage *>(&e)) {
            addEntry(tr("Skin Element Image: %1 / Alternate Text").arg(id), image->altText);
        } else if (const auto *external = dynamic_cast<const SkinElementExternal *>(&e)) {
            addEntry(tr("Skin Element External: %1 / URL").arg(id), external->url());
        } else if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(&e);
                   cloner && cloner->clonerSource == kClonerSourceTable) {
            const QString comment = tr("Skin Element Cloner: %1 / Skin Configuration Table Entry").arg(id);
            for (const QString &rowText : cloner->clonerTitles) {
                const ClonerRow row = clonerRow(rowText);
                addEntry(comment, row.title);
                addEntry(comment, row.description);
            }
        }

        for (const SkinElementActionSPtr &action : e.actions) {
            if (action->type == kActionSetVariableValue && isTextVariable(*skin, action->actionTarget)) {
                addEntry(tr("Skin Element: %1 / Set Variable Value Action (Variable Name: %2) / Text")
                             .arg(id, action->actionTarget),
                         action->actionValue2);
            } else if (action->type == kActionSetValue && isTextElementTarget(*skin, action->actionTarget)) {
                addEntry(tr("Skin Element: %1 / Set Value Action (Target Element: %2) / Text")
                             .arg(id, action->actionTarget),
                         action->actionValue);
            }
        }
    }
}
