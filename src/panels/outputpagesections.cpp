// The page and file sections of the HTML5 output panel: window size, the HTML page with
// its template, the template's parameters and page formats, the skin's image options,
// the output file and the assets.
#include "panels/outputpropertieswidget.h"

#include "common/bcdialogrunner.h"
#include "common/bcexception.h"
#include "common/bcfilelabeledit.h"
#include "common/bcmessagebox.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/htmltemplateform.h"
#include "panels/panelwidgets.h"
#include "project/assetsedittable.h"
#include "project/bcobjectrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Marks the format box's entry for a page extension the template does not offer.
constexpr int OtherFormatRole = Qt::UserRole + 1;

// Used both to list the templates and to load one. The two must agree, since the template box
// holds bare file names.
const QString kTemplateFolder = QStringLiteral("html5");

// Where the extension of a file name begins: the last "." of its file part, unless that
// is the part's first character (a hidden file); -1 when there is none.
qsizetype extensionDot(const QString &name)
{
    // In "out/page.html" the slash is at 3 and the dot at 8, so the result is 8. "out/.page" has
    // its dot right behind the slash and "a.b/page" has it before the slash; both give -1. Without
    // a slash the value is -1, so "a.b" gives 1 and ".b" gives -1.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash + 1 ? dot : -1;
}

QSpinBox *windowSizeBox(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, 9999);
    box->setSingleStep(10);
    box->setSuffix(QStringLiteral("px"));
    return box;
}

// Puts the field and its own open button side by side; the stretch factor lets the field take the
// spare width.
QHBoxLayout *fileRow(BcFileLabelEdit *field)
{
    auto *row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(field->openButton);
    row->addStretch();
    return row;
}

} // namespace

// Builds the page controls, connects the panel's own handlers and then binds the controls to the
// output. Qt calls slots in the order of their connection, so keep the handlers ahead of the
// bindings: the edit must find the form and format box already adapted.
void OutputPropertiesWidget::buildHtmlSection()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    m_windowWidth = windowSizeBox(body, "windowWidth");
    m_windowHeight = windowSizeBox(body, "windowHeight");
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_windowWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("x"), body));
    sizeRow->addWidget(m_windowHeight);
    sizeRow->addStretch();
    grid->addWidget(new QLabel(tr("Window Size:"), body), 0, 0);
    grid->addLayout(sizeRow, 0, 1);
    grid->setRowMinimumHeight(1, 10);

    m_htmlFile = new QGroupBox(tr("HTML File"), body);
    m_htmlFile->setObjectName(QStringLiteral("htmlFile"));
    // Unticking a checkable group box disables its contents, so the page fields follow the enabled
    // flag bound below.
    m_htmlFile->setCheckable(true);
    auto *file = new QGridLayout(m_htmlFile);
    m_template = new QComboBox(m_htmlFile);
    m_template->setObjectName(QStringLiteral("template"));
    m_editTemplate =
        PanelWidgets::iconButton(QStringLiteral(":/images/actions/tool.png"), tr("Edit Template"), false, m_htmlFile);
    m_editTemplate->setObjectName(QStringLiteral("editTemplate"));
    auto *templateRow = new QHBoxLayout;
    templateRow->addWidget(m_template);
    templateRow->addWidget(m_editTemplate);
    templateRow->addStretch();
    file->addWidget(new QLabel(tr("Template:"), m_htmlFile), 0, 0);
    file->addLayout(templateRow, 0, 1);
    m_htmlFormat = new QComboBox(m_htmlFile);
    m_htmlFormat->setObjectName(QStringLiteral("htmlFormat"));
    // These entries serve until a template's form supplies its own formats. The item data is the
    // extension without its dot, and the lookups compare against that, not the text.
    m_htmlFormat->addItem(tr("HTML (.htm)"), QStringLiteral("htm"));
    m_htmlFormat->addItem(tr("HTML (.html)"), QStringLiteral("html"));
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(m_htmlFormat);
    formatRow->addStretch();
    file->addWidget(new QLabel(tr("Format:"), m_htmlFile), 1, 0);
    file->addLayout(formatRow, 1, 1);
    m_htmlOutputFile = fileField(tr("Output File"), false, m_htmlFile);
    m_htmlOutputFile->setObjectName(QStringLiteral("htmlOutputFile"));
    file->addWidget(new QLabel(tr("Output File:"), m_htmlFile), 2, 0);
    file->addLayout(fileRow(m_htmlOutputFile), 2, 1);
    grid->addWidget(m_htmlFile, 2, 0, 1, 2);
    addSection(tr("HTML"), body);

    // The form follows the template before the edit is made.
    connect(m_template, &QComboBox::currentIndexChanged, this, [this] { htmlUpdateTemplate(); });
    connect(m_editTemplate, &QPushButton::clicked, this, &OutputPropertiesWidget::htmlEditTemplate);
    // currentIndexChanged is also raised when code moves the index, so the handler relies on the
    // updating flag to tell the two apart.
    connect(m_htmlFormat, &QComboBox::currentIndexChanged, this, &OutputPropertiesWidget::htmlOutputFormatChanged);
    connect(m_htmlOutputFile, &BcFileLabelEdit::editingFinished, this, &OutputPropertiesWidget::htmlOutputFileChanged);

    using Item = TscConfigObjectOutputItem;
    using Player = TscConfigObjectOutputPlayer;
    using Html = TscConfigObjectOutputHtml;
    BcFieldBindings<TscConfigObjectOutputHtmlCss> &b = m_bindings;
    // Bindings given this pointer go through the output's page object first; the window size is
    // read from the player itself.
    const auto html = &Item::html;
    b.bind(m_htmlFile, html, &Html::enabled, &Html::setEnabled, kEditText, OutputHtmlEnabled);
    b.bind(m_windowWidth, &Player::windowWidth, &Player::setWindowWidth, kEditText, OutputWindowWidth);
    b.bind(m_windowHeight, &Player::windowHeight, &Player::setWindowHeight, kEditText, OutputWindowHeight);
    // The templates are listed by file name. A template missing from the folder shows no
    // entry, its name in place of one, and stays as stored.
    b.bind(BcBoundWidget(
               m_template, [this] { return m_template->currentIndex() >= 0 ? QVariant(m_template->currentText()) : QVariant(); },
               [this](const QVariant &name) {
                   const QString stored = name.toString();
                   // A name that is not listed gives -1, which clears the selection. The reading
                   // function above then answers with an invalid QVariant, not with an empty name.
                   const int entry = m_template->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
                   m_template->setCurrentIndex(entry);
                   m_template->setPlaceholderText(entry < 0 ? tr("%1 (missing)").arg(stored) : QString());
               },
               [this](QObject *receiver, const std::function<void()> &edited) {
                   // Joined to the same signal as htmlUpdateTemplate but later, so the form of the
                   // new template exists when the edit collects its values.
                   return connect(m_template, &QComboBox::currentIndexChanged, receiver, [edited] { edited(); });
               }),
           accessorPair<TscConfigObjectOutputHtmlCss>(html, &Html::htmlTemplate, &Html::setHtmlTemplate), kEditText,
           OutputHtmlTemplate);
    // The template's parameters as its form holds them; without a form (a missing or
    // failing template) the stored parameters stay.
    b.bind(BcBoundWidget(
               m_editTemplate, [this] { return m_form ? QVariant(m_form->values()) : QVariant(); },
               [this](const QVariant &values) {
                   // The button has no value of its own and merely stands for the form, which
                   // comes and goes with the template. The empty function after this one leaves
                   // the binding without a change signal; htmlEditTemplate reports the edit
                   // instead.
                   if (m_form)
                       m_form->restoreValues(values.toMap());
               },
               {}),
           accessorPair<TscConfigObjectOutputHtmlCss>(html, &Html::values, &Html::setValues), kEditText,
           OutputHtmlTemplateValues)
        .editedByPanel();
    b.bind(m_htmlOutputFile, html, &Html::filename, &Html::setFilename, kEditText, OutputHtmlFilename);
}

// Builds the skin, output, multiresolution and asset groups. Unlike in the HTML section no handler
// of the panel is connected here; edits arrive through the bindings alone.
void OutputPropertiesWidget::buildAdvancedSection()
{
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);

    auto *skin = new QGroupBox(tr("Skin"), body);
    auto *skinGrid = new QGridLayout(skin);
    m_skinSvgToPng = new QCheckBox(tr("Convert SVG to PNG"), skin);
    m_skinSvgToPng->setObjectName(QStringLiteral("skinSvgToPng"));
    skinGrid->addWidget(new QLabel(tr("Image Format:"), skin), 1, 0);
    skinGrid->addWidget(m_skinSvgToPng, 1, 1);
    m_skinImagePath = fileField(tr("Image Output Path"), true, skin);
    m_skinImagePath->setObjectName(QStringLiteral("skinImagePath"));
    skinGrid->addWidget(new QLabel(tr("Image Output Path:"), skin), 2, 0);
    skinGrid->addLayout(fileRow(m_skinImagePath), 2, 1);
    m_skinMaxInlineSize = new QSpinBox(skin);
    m_skinMaxInlineSize->setObjectName(QStringLiteral("skinMaxInlineSize"));
    m_skinMaxInlineSize->setRange(0, 100000);
    m_skinMaxInlineSize->setSuffix(tr(" bytes"));
    auto *inlineRow = new QHBoxLayout;
    inlineRow->addWidget(m_skinMaxInlineSize);
    inlineRow->addStretch();
    skinGrid->addWidget(new QLabel(tr("Inline Image Size:"), skin), 4, 0);
    skinGrid->addLayout(inlineRow, 4, 1);
    layout->addWidget(skin);

    auto *output = new QGroupBox(tr("Output"), body);
    auto *outputGrid = new QGridLayout(output);
    m_outputFile = fileField(tr("Output File"), false, output);
    m_outputFile->setObjectName(QStringLiteral("outputFile"));
    outputGrid->addWidget(new QLabel(tr("File:"), output), 0, 0);
    outputGrid->addLayout(fileRow(m_outputFile), 0, 1);
    layout->addWidget(output);

    m_multiResGroup = new QGroupBox(tr("Multiresolution"), body);
    auto *multiGrid = new QGridLayout(m_multiResGroup);
    m_tileOverlap = new QCheckBox(tr("1 pixel overlap"), m_multiResGroup);
    m_tileOverlap->setObjectName(QStringLiteral("tileOverlap"));
    m_tileOverlap->setToolTip(tr("Add one pixel overlap to tiles to avoid visible seams."));
    auto *overlapRow = new QHBoxLayout;
    overlapRow->addWidget(m_tileOverlap);
    overlapRow->addStretch();
    multiGrid->addWidget(new QLabel(tr("Overlap:"), m_multiResGroup), 0, 0);
    multiGrid->addLayout(overlapRow, 0, 1);
    layout->addWidget(m_multiResGroup);

    auto *assets = new QGroupBox(tr("Assets"), body);
    auto *assetsLayout = new QVBoxLayout(assets);
    m_assets = new AssetsEditTable(project(), assets);
    m_assets->setObjectName(QStringLiteral("assets"));
    assetsLayout->addWidget(m_assets);
    layout->addWidget(assets);
    addSection(tr("Advanced"), body);

    using Item = TscConfigObjectOutputItem;
    using Output = TscConfigObjectOutputHtmlCss;
    BcFieldBindings<Output> &b = m_bindings;
    b.bind(m_outputFile, &Item::filename, &Item::setFilename, kEditText, OutputFilename);
    b.bind(m_skinSvgToPng, &Output::skinSvgToPng, &Output::setSkinSvgToPng, kEditText, OutputSkinSvgToPng);
    // The path is stored with the platform's separators: on Windows "skin/images" becomes a path
    // with a backslash, while on Unix-like systems it stays as entered.
    b.bind(m_skinImagePath, &Output::skinImagePath, &Output::setSkinImagePath, kEditText, OutputSkinImagePath)
        .storing([](const QVariant &path) { return QDir::toNativeSeparators(path.toString()); });
    b.bind(m_skinMaxInlineSize, &Output::skinMaxInlineSize, &Output::setSkinMaxInlineSize, kEditText,
           OutputSkinMaxInlineSize);
    b.bind(m_tileOverlap, &Item::levelTileOverlap, &Item::setLevelTileOverlap, kEditText, OutputLevelTileOverlap);
    // The asset table is a custom control, so reading, showing and the change signal are given as
    // functions. The value travels as a string list inside a QVariant.
    b.bind(BcBoundWidget(
               m_assets, [this] { return QVariant(m_assets->files()); },
               [this](const QVariant &files) { m_assets->setFiles(files.toStringList()); },
               [this](QObject *receiver, const std::function<void()> &edited) {
                   return connect(m_assets, &AssetsEditTable::signalAssetsChanged, receiver, [edited] { edited(); });
               }),
           accessorPair<Output>(&Output::assets, &Output::setAssets), kEditText, OutputAssets);
}

void OutputPropertiesWidget::refillTemplateList()
{
    // Clearing and filling can move the current index, which would otherwise rebuild the form and
    // record an edit for a template the user did not choose. The selection is not restored here,
    // so the stored template has to be shown again afterwards.
    const QSignalBlocker blocker(m_template);
    m_template->clear();
    const QStringList files = htmlTemplateDirectory(kTemplateFolder)
                                  .entryList({QStringLiteral("*.bct")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        m_template->addItem(file);
}

QString OutputPropertiesWidget::htmlFileName() const
{
    return m_htmlOutputFile->filePath;
}

void OutputPropertiesWidget::setHtmlFileName(const QString &name)
{
    m_htmlOutputFile->setFileName(name);
}

// Rebuilds m_form for the selected template, then fills the format box from the formats of that
// form. The values of the old form are offered to the new one, so entries need not be lost on a
// switch. followTemplate permits changing the extension of the page name; without it the name
// stays as it is.
void OutputPropertiesWidget::htmlUpdateTemplate(bool followTemplate)
{
    const BcObjectProjectSPtr p = project();
    if (!p || updating)
        return;
    // Keeps this method and the format and file handlers from reacting to the changes made below.
    // It has to be cleared on every way out, so the catch block runs on to the end instead of
    // returning.
    updating = true;
    const QDir folder = htmlTemplateDirectory(kTemplateFolder);
    // With no current entry the path is the folder itself: the form of an empty template.
    const QString path = m_template->currentIndex() >= 0 ? folder.filePath(m_template->currentText()) : folder.path();
    // Read before the reset, since the values go with the old form.
    QVariantMap saved;
    if (m_form) {
        saved = m_form->values();
        m_form.reset();
    }
    // If the path does not exist, m_form stays null and the format box keeps its former entries.
    if (QFileInfo::exists(path)) {
        try {
            HtmlTemplateScripts scripts;
            loadHtmlTemplate(scripts, path);
            m_form.reset(buildHtmlTemplateForm(scripts, nullptr, p, p->configuration(), m_output.data()));
            m_form->restoreValues(saved);

            // Kept across the refill so that the same format can be selected again, even at
            // another position, if the new template offers it.
            const QVariant remembered = m_htmlFormat->currentData();
            {
                // The updating flag stops just the handlers of this panel; the blocker silences
                // the box for any other receiver while it is briefly empty.
                const QSignalBlocker blocker(m_htmlFormat);
                m_htmlFormat->clear();
                // U+202D forces left-to-right order, so in a right-to-left layout a text such as
                // "HTML (.htm)" keeps its dot and brackets in place.
                const QString prefix = layoutDirection() == Qt::RightToLeft ? QString(QChar(0x202D)) : QString();
                for (const auto &[text, extension] : m_form->outputFormats())
                    m_htmlFormat->addItem(prefix + text, extension);
                // A template without formats gets a single entry with the data "*". The format
                // handler leaves the page name alone for it, and the file handler falls back on it
                // for unlisted extensions.
                if (m_form->outputFormats().isEmpty())
                    m_htmlFormat->addItem(tr("Any (*.*)"), QStringLiteral("*"));
                else
                    m_htmlFormat->setCurrentIndex(0);
                // With -1 the former format is not offered, and the selection made above stands.
                const int index =
                    m_htmlFormat->findData(remembered.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
                if (index >= 0)
                    m_htmlFormat->setCurrentIndex(index);
            }

            // A page name whose extension the template does not offer takes the first one.
            QString name = htmlFileName();
            const qsizetype dot = extensionDot(name);
            const auto &formats = m_form->outputFormats();
            // With htm and php offered, "out/page.html" has its dot at 8 and the extension "html",
            // which matches neither, so the name becomes "out/page.htm". A name without an
            // extension is left alone.
            if (followTemplate && dot >= 0 && !formats.isEmpty()) {
                const QString extension = name.mid(dot + 1);
                const bool offered = std::any_of(formats.cbegin(), formats.cend(),
                                                 [&extension](const auto &format) { return format.second == extension; });
                if (!offered)
                    setHtmlFileName(name.left(dot) + QLatin1Char('.') + formats.first().second);
            }
        } catch (const BcException &e) {
            // The exception may come after the form was built, for instance while restoring
            // values. Dropping the form makes a failing template behave like a missing one.
            m_form.reset();
            // Shown with updating still set, so changes that arrive while the message is open are
            // ignored by the handlers here.
            BcMessageBox::ask(QMessageBox::Warning, tr("Template Error"), e.message(), QMessageBox::Ok, this);
        }
    }
    updating = false;
}

// Shows the form's own widget in a dialog. The user edits the form directly, so accepting has just
// to report the edit, while cancelling has to put the earlier values back.
void OutputPropertiesWidget::htmlEditTemplate()
{
    if (!m_form || !m_form->widget())
        return;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("HTML Template"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *group = new QGroupBox(tr("Template Parameters"), &dialog);
    auto *groupLayout = new QVBoxLayout(group);
    auto *scroll = new QScrollArea(group);
    scroll->setWidgetResizable(true);
    // The scroll area becomes the owner of the widget. It must be taken out again before the
    // dialog is destroyed, or the form's widget would be deleted with it.
    scroll->setWidget(m_form->widget());
    groupLayout->addWidget(scroll);
    layout->addWidget(group);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    const int result = BcDialogRunner::current()->run(&dialog);
    // The form keeps its widget; the dialog goes.
    if (QWidget *widget = scroll->takeWidget()) {
        // A widget without a parent counts as a window of its own, so it is hidden before it is
        // detached.
        widget->hide();
        widget->setParent(nullptr);
    }
    if (result == QDialog::Accepted) {
        outputEdited();
        return;
    }
    // Cancelled: what the reload showed, then what is stored, goes back into the form.
    const QVariant shown = m_bindings.shown(OutputHtmlTemplateValues);
    if (shown.isValid())
        m_form->restoreValues(shown.toMap());
    // Runs second, so the stored values win over the shown ones. The binding writes them through
    // restoreValues of the form.
    if (TscConfigObjectOutputHtmlCss *output = htmlOutput())
        m_bindings.show(*output, OutputHtmlTemplateValues);
}

// Fits the page name to the chosen format, renews the filter of the file field and reports the
// edit. With "html" chosen, "out/page.htm" becomes "out/page.html", "out/" becomes
// "out/index.html" and an empty name "index.html".
void OutputPropertiesWidget::htmlOutputFormatChanged(int index)
{
    if (updating)
        return;
    // Set while the name is changed, so that htmlOutputFileChanged does not move the format box in
    // return.
    updating = true;
    QString name = htmlFileName();
    const QString extension = m_htmlFormat->itemData(index).toString();
    // An index of -1 yields an empty extension and "*" allows any; in both cases the name is not
    // touched.
    if (!extension.isEmpty() && extension != QLatin1String("*")) {
        // A page needs a name: an empty one (or a bare folder) becomes "index".
        if (name.isEmpty() || name.endsWith(QLatin1Char('/')))
            name += QStringLiteral("index");
        // Only the last extension is replaced: "a.b.htm" becomes "a.b.html". A hidden file such as
        // ".page" has none, so the new one is appended to the whole name.
        const qsizetype dot = extensionDot(name);
        if (dot >= 0)
            name.truncate(dot);
        setHtmlFileName(name + QLatin1Char('.') + extension);
    }
    // Formats htm and html collect to " *.htm *.html", and the filter reads "Files (*.htm
    // *.html);;Any (*.*)". Without a form, or with one that lists no formats, just the last part
    // remains.
    QString extensions;
    if (m_form) {
        for (const auto &format : m_form->outputFormats())
            extensions += QStringLiteral(" *.") + format.second;
    }
    QString filter;
    if (!extensions.isEmpty())
        filter = tr("Files (%1)").arg(extensions.trimmed()) + QStringLiteral(";;");
    m_htmlOutputFile->fileFilter = filter + tr("Any (*.*)");
    updating = false;
    outputEdited();
}

// The counterpart of htmlOutputFormatChanged: selects the format entry that fits the entered page
// name. It leaves the name itself unchanged and reports no edit, as the file field has its own
// binding. An empty name leaves the format box as it is.
void OutputPropertiesWidget::htmlOutputFileChanged()
{
    if (updating)
        return;
    updating = true;
    const QString name = htmlFileName();
    if (!name.isEmpty()) {
        const qsizetype dot = extensionDot(name);
        // Lower case lets "PAGE.HTM" find the entry for htm, since the search below is
        // case-sensitive.
        const QString suffix = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
        // The box names the page's format even where the template offers none like it:
        // an empty box left the user guessing what the page would be written as.
        const int last = m_htmlFormat->count() - 1;
        // An entry added for an earlier name sits last and is removed before the search, so such
        // entries do not pile up. In an empty box last is -1 and the test ends there.
        if (last >= 0 && m_htmlFormat->itemData(last, OtherFormatRole).toBool())
            m_htmlFormat->removeItem(last);
        const auto find = [this](const QString &data) {
            return m_htmlFormat->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        };
        // Tries the exact format, then the "*" entry, then adds one. For "page.php" with htm and
        // html listed both searches give -1, so "Other (*.php)" is appended at index 2. A name
        // without an extension keeps -1, which clears the selection.
        int index = suffix.isEmpty() ? -1 : find(suffix);
        if (!suffix.isEmpty() && index < 0)
            index = find(QStringLiteral("*"));
        if (!suffix.isEmpty() && index < 0) {
            m_htmlFormat->addItem(tr("Other (*.%1)").arg(suffix), suffix);
            index = m_htmlFormat->count() - 1;
            // The mark by which the next call recognises this entry and removes it.
            m_htmlFormat->setItemData(index, true, OtherFormatRole);
        }
        // Done while updating is set; otherwise the format handler would rewrite the name that was
        // just entered.
        m_htmlFormat->setCurrentIndex(index);
    }
    updating = false;
}
