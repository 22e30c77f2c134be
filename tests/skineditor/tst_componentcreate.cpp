// "Create Component": the dialog's categories, titles and checks, and the skin editor's
// commands that hand it the selection or the whole skin as component XML.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "skin/skinelementrectangle.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/dlgcreatewidget.h"
#include "skineditor/dialogskin2.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the smallest component the tests need, an archive with nothing but a title in info.xml.
// The title goes into the XML as it is, so it must not contain markup characters.
void componentCreateWrite(const QString &path, const QString &title)
{
    ZipContainer zip;
    zip.addEntry(("<componentinfo><title>" + title + "</title></componentinfo>").toUtf8(), QStringLiteral("info.xml"));
    // The category folder may not exist yet, as with "User Defined", which init does not make, so
    // it is created before the archive is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip.write(path);
}

// Answers message boxes with OK (keeping their texts) and input dialogs with a text.
struct ComponentCreateAnswers {
    // Puts the fake runner in place for as long as this object lives and remembers the one before
    // it. The reply function captures this object's address, so the object must stay where it was
    // made while dialogs run.
    ComponentCreateAnswers()
        : runner(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(runner))
    {
        runner->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                texts.append(box->text());
                return int(QMessageBox::Ok);
            }
            if (auto *input = qobject_cast<QInputDialog *>(dialog)) {
                input->setTextValue(inputText);
                return int(QDialog::Accepted);
            }
            // The dialog's own accept decides here. It may refuse the title, which brings a
            // message box back through this same function, so the result is read from the dialog
            // afterwards and not assumed.
            if (auto *create = qobject_cast<DlgCreateWidget *>(dialog)) {
                create->titleEdit->setText(inputText);
                create->accept();
                return create->result();
            }
            // A dialog of any other kind is turned down at once, so that no test waits for a user.
            return int(QDialog::Rejected);
        };
    }
    ~ComponentCreateAnswers() { BcDialogRunner::setCurrent(previous); }
    // Members are initialised in the order of their declaration, and the next one is set by a call
    // that takes this runner, so this one has to stay first.
    std::shared_ptr<BcFakeDialogRunner> runner;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList texts;
    // Read when a dialog opens, not when the object is made, so a test can change it between two
    // commands.
    QString inputText;
};

QStringList componentCreateComboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// Every test starts with a fresh library folder, which init makes and names in the application's
// settings. The settings are shared by the whole process, so cleanup takes them back.
class TestComponentCreate : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Assigning the new folder destroys the previous test's object, and with it the folder it
        // had on disk.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_library = m_folder->filePath(QStringLiteral("library"));
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/A")));
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/B")));
        // A folder of built-in components, which the dialog must leave out of its list of
        // categories.
        QVERIFY(QDir().mkpath(m_library + QStringLiteral("/Built-in_Turnscope4/Buttons")));
        BcAppSettings::skinComponentsFolder.setValue(m_library);
        // With no stored value the check box starts from its default, which
        // categoriesAreTheUserCategoriesNewestFirst expects to be on.
        QSettings().remove(BcAppSettings::skinOpenToolboxOnCreate.key());
    }
    // Called after a failed test too, so the settings do not go on pointing at a folder that is
    // about to vanish.
    void cleanup()
    {
        BcAppSettings::skinComponentsFolder.remove();
        QSettings().remove(BcAppSettings::skinOpenToolboxOnCreate.key());
    }

    void categoriesAreTheUserCategoriesNewestFirst()
    {
        // Written before loadLibrary, so that the library finds the component and its category
        // when it reads the folder.
        componentCreateWrite(m_library + QStringLiteral("/User Defined/old.bcskc"), QStringLiteral("Old"));
        DialogSkinWidgets library(nullptr, nullptr, nullptr);
        library.loadLibrary();
        DlgCreateWidget dialog("<skin/>", QImage(), &library, nullptr);
        QCOMPARE(componentCreateComboItems(dialog.categoryCombo), (QStringList{"User Defined", "B", "A"}));
        QCOMPARE(dialog.chosenCategory(), QStringLiteral("User Defined"));
        QCOMPARE(componentCreateComboItems(dialog.replaceCombo), QStringList{QStringLiteral("Old")});
        QVERIFY(dialog.titleEdit->isEnabled());
        QVERIFY(!dialog.replaceCombo->isEnabled());
        dialog.replaceRadio->setChecked(true);
        QVERIFY(!dialog.titleEdit->isEnabled());
        QVERIFY(dialog.replaceCombo->isEnabled());
        QVERIFY(dialog.openToolboxCheck->isChecked());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = dialog.grab().toImage();
        // The picture is saved only when the variable names a file; the outcome of the test does
        // not depend on it.
        if (!qEnvironmentVariableIsEmpty("TURNSCOPE_SHOT"))
            shot.save(qEnvironmentVariable("TURNSCOPE_SHOT"));
        // Samples every third pixel in both directions. More than four colours show that the
        // dialog was really painted and is not one blank area.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3) {
            for (int x = 0; x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y));
        }
        QVERIFY(colours.size() > 4);
        // Category A holds no components, so both the list of used titles and the choice of what
        // to replace have to become empty.
        dialog.categoryCombo->setCurrentText(QStringLiteral("A"));
        QVERIFY(dialog.titles.isEmpty());
        QCOMPARE(dialog.replaceCombo->count(), 0);
    }

    // An empty warning marks a title that has to be accepted. The last two rows fix how titles are
    // compared: upper and lower case count as different, and blanks are not trimmed away.
    void titlesAreChecked_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty new title")
            << false << QString() << QStringLiteral("You have to specify a name for the component!");
        QTest::newRow("title used in the category")
            << false << QStringLiteral("Old")
            << QStringLiteral("This title is already used by another component.\nComponent titles must be unique "
                              "inside each category!");
        QTest::newRow("nothing to replace in an empty category")
            << true << QString() << QStringLiteral("You have to specify a name for the component!");
        QTest::newRow("another case is another title") << false << QStringLiteral("old") << QString();
        QTest::newRow("blanks are a title") << false << QStringLiteral("  ") << QString();
    }
    void titlesAreChecked()
    {
        QFETCH(bool, replace);
        QFETCH(QString, title);
        QFETCH(QString, warning);
        componentCreateWrite(m_library + QStringLiteral("/User Defined/old.bcskc"), QStringLiteral("Old"));
        DialogSkinWidgets library(nullptr, nullptr, nullptr);
        library.loadLibrary();
        DlgCreateWidget dialog("<skin/>", QImage(), &library, nullptr);
        // In the empty category A there is nothing to choose for replacing. The title is then
        // empty, and the same warning appears as for a new component without a name.
        if (replace) {
            dialog.categoryCombo->setCurrentText(QStringLiteral("A"));
            dialog.replaceRadio->setChecked(true);
        }
        dialog.titleEdit->setText(title);
        QSignalSpy created(&dialog, &DlgCreateWidget::createWidget);
        // Has to exist before accept is called, because a refused title opens a message box that
        // this object answers.
        ComponentCreateAnswers answers;
        dialog.accept();
        QCOMPARE(answers.texts, warning.isEmpty() ? QStringList() : QStringList{warning});
        QCOMPARE(created.size(), warning.isEmpty() ? 1 : 0);
        // A dialog's result starts as Rejected, and a refused accept leaves it so, since the
        // dialog is not closed.
        QCOMPARE(dialog.result(), warning.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void newComponentLandsInItsCategoryAndCheckBoxIsKeptOnOk()
    {
        DialogSkinWidgets library(nullptr, nullptr, nullptr);
        library.loadLibrary();
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        {
            // The first dialog lives in a block of its own, so it is cancelled and destroyed
            // before the settings are looked at.
            DlgCreateWidget dialog("<skin><elements/></skin>", picture, &library, nullptr);
            connect(&dialog, &DlgCreateWidget::createWidget, &library, &DialogSkinWidgets::createWidget);
            dialog.openToolboxCheck->setChecked(false);
            dialog.reject();
        }
        // Cancel stores nothing.
        QVERIFY(!QSettings().contains(BcAppSettings::skinOpenToolboxOnCreate.key()));
        DlgCreateWidget dialog("<skin><elements/></skin>", picture, &library, nullptr);
        // The dialog only sends the signal; the library on the other end writes the file. Without
        // this connection accept would store no component.
        connect(&dialog, &DlgCreateWidget::createWidget, &library, &DialogSkinWidgets::createWidget);
        dialog.openToolboxCheck->setChecked(false);
        dialog.titleEdit->setText(QStringLiteral("Fresh"));
        dialog.accept();
        QCOMPARE(QSettings().value(BcAppSettings::skinOpenToolboxOnCreate.key()).toBool(), false);
        QVERIFY(QFileInfo(m_library + QStringLiteral("/User Defined/Fresh.bcskc")).isFile());
        // The library was loaded empty and is not loaded again, so the new component must have
        // been added to its list directly.
        QCOMPARE(library.widgets.size(), 1);
        QCOMPARE(library.widgets.first()->category, QStringLiteral("User Defined"));
        // The check box was off, so the library's window must not open.
        QVERIFY(!library.isVisible());
    }

    void addedCategoryIsOneFolderName()
    {
        DialogSkinWidgets library(nullptr, nullptr, nullptr);
        library.loadLibrary();
        DlgCreateWidget dialog("<skin/>", QImage(), &library, nullptr);
        connect(&dialog, &DlgCreateWidget::createCategory, &library,
                qOverload<const QString &>(&DialogSkinWidgets::addCategory));
        QSignalSpy asked(&dialog, &DlgCreateWidget::createCategory);
        ComponentCreateAnswers answers;
        answers.inputText = QStringLiteral("Sch\u00f6ne & 2 Icons/../..");
        dialog.slotAddCategory();
        QCOMPARE(asked.size(), 1);
        // Refused characters are dropped, not replaced. The umlaut, the ampersand, the dots and
        // the slashes go, and the blanks on both sides of the ampersand stay, which leaves two in
        // a row.
        QCOMPARE(asked.first().first().toString(), QStringLiteral("Schne  2 Icons"));
        QVERIFY(QFileInfo(m_library + QStringLiteral("/Schne  2 Icons")).isDir());
        QCOMPARE(dialog.chosenCategory(), QStringLiteral("Schne  2 Icons"));
        // A listed name is not listed twice.
        const int count = dialog.categoryCombo->count();
        dialog.categoryCombo->setCurrentIndex(0);
        answers.inputText = QStringLiteral("A");
        dialog.slotAddCategory();
        QCOMPARE(dialog.categoryCombo->count(), count);
        QCOMPARE(dialog.categoryCombo->currentIndex(), 0);
        // Nothing but refused characters asks for nothing.
        answers.inputText = QStringLiteral("../");
        dialog.slotAddCategory();
        // Two requests in all: one for the first name, one for A, which is sent although A is
        // listed, and none for the text of which nothing was left.
        QCOMPARE(asked.size(), 2);
    }

    void selectionBecomesAComponentAtItsOrigin()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        model->setSize(640, 480);
        auto topLeft = makeSkinElement<SkinElementRectangle>(model);
        topLeft->setId(QStringLiteral("first"));
        topLeft->setParent(model->rootElement);
        topLeft->setAbsoluteX(120);
        topLeft->setAbsoluteY(80);
        auto centred = makeSkinElement<SkinElementRectangle>(model);
        centred->setId(QStringLiteral("second"));
        centred->setParent(model->rootElement);
        // This element is anchored differently from the first, and its offsets of -10 and 5 have
        // to come through unchanged, while the first one's 120 and 80 become 0 and 0.
        centred->anchor = 4;
        centred->setXValue(-10);
        centred->setYValue(5);
        // Never selected: it must be missing from the selection's XML and present in that of the
        // whole skin.
        auto unused = makeSkinElement<SkinElementRectangle>(model);
        unused->setId(QStringLiteral("third"));
        unused->setParent(model->rootElement);
        model->addToSelection(topLeft);
        model->addToSelection(centred);
        window.slotSelectionChanged();

        QDomDocument document;
        QVERIFY(document.setContent(window.componentXml(true)));
        const QDomElement elements = document.documentElement().firstChildElement(QStringLiteral("elements"));
        QDomElement first = elements.firstChildElement(QStringLiteral("element"));
        const auto value = [](const QDomElement &node, const BcSettingInfo &setting) {
            const QString key = QString::fromLatin1(setting.key());
            return node.hasAttribute(key) ? node.attribute(key) : node.firstChildElement(key).text();
        };
        QCOMPARE(value(first, SkinElement::Id), QStringLiteral("first"));
        QCOMPARE(value(first, SkinElement::XValue).toDouble(), 0.0);
        QCOMPARE(value(first, SkinElement::YValue).toDouble(), 0.0);
        const QDomElement second = first.nextSiblingElement(QStringLiteral("element"));
        QCOMPARE(value(second, SkinElement::XValue).toDouble(), -10.0);
        QCOMPARE(value(second, SkinElement::YValue).toDouble(), 5.0);
        // Two elements were selected, so no third one may follow.
        QVERIFY(second.nextSiblingElement(QStringLiteral("element")).isNull());

        // The whole skin keeps every element where it is.
        QDomDocument whole;
        QVERIFY(whole.setContent(window.componentXml(false)));
        QCOMPARE(whole.documentElement().firstChildElement().elementsByTagName(QStringLiteral("element")).size(), 3);
    }

    void skinCommandsCreateTheComponent()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        const SkinModel2SPtr model = window.model();
        auto rectangle = makeSkinElement<SkinElementRectangle>(model);
        rectangle->setId(QStringLiteral("box"));
        rectangle->setParent(model->rootElement);
        QAction *fromSkin = nullptr;
        QAction *fromSelection = nullptr;
        // The commands are found by the text they show, so a changed menu text has to be changed
        // here as well.
        for (QAction *action : window.findChildren<QAction *>()) {
            if (action->text() == QLatin1String("Create Component from Skin"))
                fromSkin = action;
            else if (action->text() == QLatin1String("Create Component from Selection"))
                fromSelection = action;
        }
        // Ends the test before a command that was not found is used through a null pointer.
        QVERIFY(fromSkin && fromSelection);
        QVERIFY(fromSkin->isEnabled());
        QVERIFY(!fromSelection->isEnabled());
        model->addToSelection(rectangle);
        window.slotSelectionChanged();
        QVERIFY(fromSelection->isEnabled());

        // Keeps the library's window closed after each of the two commands.
        QSettings().setValue(BcAppSettings::skinOpenToolboxOnCreate.key(), false);
        ComponentCreateAnswers answers;
        answers.inputText = QStringLiteral("Whole");
        // The dialog is answered while trigger runs, so the component is finished when the call
        // returns and the next title can be set right away.
        fromSkin->trigger();
        answers.inputText = QStringLiteral("Part");
        fromSelection->trigger();
        // No message box appeared, so neither title was refused.
        QVERIFY(answers.texts.isEmpty());
        for (const QString &name : {QStringLiteral("Whole"), QStringLiteral("Part")}) {
            const QString path = m_library + QStringLiteral("/User Defined/") + name + QStringLiteral(".bcskc");
            ZipContainer zip;
            QCOMPARE(zip.read(path), 0);
            QVERIFY(zip.entryData(QStringLiteral("component.xml")).contains("box"));
            // The preview has to be a picture that can be decoded; an entry that is missing or
            // empty gives a null image.
            QVERIFY(!QImage::fromData(zip.entryData(QStringLiteral("preview.png"))).isNull());
        }
        QCOMPARE(window.componentLibrary()->widgets.size(), 2);
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_library;
};

TURNSCOPE_TEST(TestComponentCreate);

#include "tst_componentcreate.moc"
