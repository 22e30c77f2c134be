/*
 * Fills a combo with the library's categories; each change of category reloads the titles that can
 * be replaced, the same list a new title is checked against. The radio buttons decide whether the
 * title comes from the edit or the replace combo. accept() validates the entries and sends the
 * component out through createWidget. A new category goes out through createCategory first and is
 * listed only if its folder exists once the signal has returned.
 */
#include "skineditor/components/dlgcreatewidget.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcimageutils.h"
#include "common/bcmessagebox.h"
#include "skin/skin.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The macro only marks the text for translation in the DlgCreateWidget context; the array keeps
// the English text, and tr() translates it at each use.
const char createWidgetUserDefined[] = QT_TRANSLATE_NOOP("DlgCreateWidget", "User Defined");

} // namespace

DlgCreateWidget::DlgCreateWidget(const QByteArray &xml, const QImage &picture, DialogSkinWidgets *libraryDialog,
                                 QWidget *parent)
    : QDialog(parent)
    , library(libraryDialog)
    , skinXml(xml)
    , preview(picture)
{
    setWindowTitle(tr("Create Component"));
    auto *box = new QGroupBox(tr("Component"), this);
    auto *grid = new QGridLayout(box);
    grid->setColumnMinimumWidth(1, 150);
    categoryCombo = new QComboBox(box);
    addCategoryButton = new QPushButton(box);
    addCategoryButton->setIcon(
        QIcon(scaledPixmap(addCategoryButton, QStringLiteral(":/images/actions/add.png"), QSize(20, 20),
                           Qt::IgnoreAspectRatio)));
    addCategoryButton->setIconSize(QSize(20, 20));
    addCategoryButton->setToolTip(tr("Add Category"));
    addCategoryButton->setFlat(true);
    // Push buttons in a dialog are auto-default, so without these two lines Enter could open the
    // category prompt instead of confirming the dialog.
    addCategoryButton->setAutoDefault(false);
    addCategoryButton->setDefault(false);
    auto *categoryRow = new QHBoxLayout;
    categoryRow->addWidget(categoryCombo, 10);
    categoryRow->addWidget(addCategoryButton);
    grid->addWidget(new QLabel(tr("Category:"), box), 0, 0);
    grid->addLayout(categoryRow, 0, 1);
    newRadio = new QRadioButton(tr("New Component Title:"), box);
    newRadio->setChecked(true);
    titleEdit = new QLineEdit(box);
    grid->addWidget(newRadio, 1, 0);
    grid->addWidget(titleEdit, 1, 1);
    replaceRadio = new QRadioButton(tr("Replace Component:"), box);
    replaceCombo = new QComboBox(box);
    grid->addWidget(replaceRadio, 2, 0);
    grid->addWidget(replaceCombo, 2, 1);
    openToolboxCheck = new QCheckBox(tr("Open Components Toolbox After Creation"), box);
    grid->addWidget(openToolboxCheck, 3, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgCreateWidget::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgCreateWidget::reject);
    auto *layout = new QVBoxLayout(this);
    // The dialog stays at its layout's preferred size and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(box);
    layout->addWidget(buttons);

    // Newest first: the list shows the library's user categories in reverse order.
    if (library) {
        // Only the text shown is translated. chosenCategory() turns it back into the library's
        // name, so the two mappings must change together.
        for (const QString &category : library->userCategories())
            categoryCombo->insertItem(0, category == QLatin1String("User Defined") ? tr(createWidgetUserDefined)
                                                                                   : category);
    }
    // Inserting at the front moves the current item down with its row, so the top one is selected
    // again here. In an empty combo the index stays at -1, and accept() later refuses the empty
    // category.
    categoryCombo->setCurrentIndex(0);
    // Connected after the combo is filled, so the insertions don't reload the titles each time;
    // the direct call below loads them once.
    connect(categoryCombo, &QComboBox::currentIndexChanged, this, &DlgCreateWidget::slotCategorySelected);
    connect(addCategoryButton, &QPushButton::clicked, this, &DlgCreateWidget::slotAddCategory);
    slotCategorySelected();
    auto *group = new QButtonGroup(this);
    group->addButton(newRadio);
    group->addButton(replaceRadio);
    // Sets the first enabled state by hand, as the group isn't connected yet. Later one switch
    // toggles both buttons and runs the slot twice, which does no harm because it reads the
    // current state.
    slotNewReplaceToggled();
    connect(group, &QButtonGroup::buttonToggled, this, &DlgCreateWidget::slotNewReplaceToggled);
    openToolboxCheck->setChecked(BcAppSettings::skinOpenToolboxOnCreate.value());
    titleEdit->setFocus();
}

QString DlgCreateWidget::chosenCategory() const
{
    // An empty combo gives an empty string, which accept() takes as no category.
    const QString text = categoryCombo->currentText();
    return text == tr(createWidgetUserDefined) ? QStringLiteral("User Defined") : text;
}

void DlgCreateWidget::slotCategorySelected()
{
    // The titles are also kept in a list, because accept() compares a new title with it even while
    // the combo is disabled. Without a library both are empty.
    replaceCombo->clear();
    titles = library ? library->widgetTitles(chosenCategory()) : QStringList();
    replaceCombo->addItems(titles);
}

void DlgCreateWidget::slotNewReplaceToggled()
{
    titleEdit->setEnabled(newRadio->isChecked());
    replaceCombo->setEnabled(!newRadio->isChecked());
}

void DlgCreateWidget::slotAddCategory()
{
    QInputDialog ask(this);
    ask.setWindowTitle(tr("Create New Category"));
    ask.setLabelText(tr("Category Title:"));
    ask.setTextEchoMode(QLineEdit::Normal);
    ask.setTextValue(QString());
    // Cancelling leaves the categories and the current choice as they were.
    if (BcDialogRunner::current()->run(&ask) != QDialog::Accepted)
        return;
    // The library's one rule for typed titles: one plain folder name.
    const QString name = componentCategoryTitle(ask.textValue());
    if (!isValidComponentCategoryName(name))
        return;
    emit createCategory(name);
    // The folder is looked up right after the signal, so the receiver must have created it before
    // emit returns; a queued connection would be too late. If creation failed, nothing is added,
    // and a name already listed isn't added twice.
    if (Skin::skinComponentsDirectory().exists(name) && categoryCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        categoryCombo->addItem(name);
        // Selecting the new entry reloads the replace list through slotCategorySelected(). It
        // stands at the end of the combo for now, not at the top.
        categoryCombo->setCurrentIndex(categoryCombo->count() - 1);
    }
}

void DlgCreateWidget::warn(const QString &text)
{
    BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok, this);
}

void DlgCreateWidget::accept()
{
    // Each refusal returns before QDialog::accept(), so the dialog stays open with the user's
    // entries.
    QString title;
    if (newRadio->isChecked()) {
        title = titleEdit->text();
        if (title.isEmpty()) {
            warn(tr("You have to specify a name for the component!"));
            return;
        }
        // Checked for new titles only, since a title to replace comes from this very list. The
        // comparison is case-sensitive.
        if (titles.contains(title)) {
            warn(tr("This title is already used by another component.\nComponent titles must be unique inside each "
                    "category!"));
            return;
        }
    } else {
        title = replaceCombo->currentText();
        if (title.isEmpty()) {
            warn(tr("You have to specify a name for the component!"));
            return;
        }
    }
    // Nothing to file the component in: the library has no user category.
    if (chosenCategory().isEmpty()) {
        warn(tr("Choose a category for the component!"));
        return;
    }
    // Receivers run while the dialog is still open, and they report nothing back, so it closes
    // whatever the outcome.
    emit createWidget(title, chosenCategory(), skinXml, preview, openToolboxCheck->isChecked());
    QDialog::accept();
    // The choice is remembered only after a confirmed dialog; cancelling keeps the former setting.
    BcAppSettings::skinOpenToolboxOnCreate.setValue(openToolboxCheck->isChecked());
}
