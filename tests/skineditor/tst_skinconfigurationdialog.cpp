// "Edit Skin Configuration": which editors a skin's exposed colours and variables get,
// what OK writes into the output's two maps, and that a skin that cannot be read leaves
// them alone.
#include "testsupport/testsupport.h"

#include "skindialogtestpixels.h"

#include "common/bccolorbutton.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalizedcolor.h"
#include "skin/skinvariable.h"
#include "export/dlgskinconfiguration.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace skinconfigurationtest {

// The type decides the editor the dialog offers: 0 gives a line edit, 1 a number box and 2 a check
// box. The initial value is given as text whatever the type, and serves as the default that OK
// compares with.
SkinVariableSPtr configurationVariable(const SkinSPtr &skin, const QString &name, int type, const QString &initValue,
                                       bool expose = true)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    variable->initValue = initValue;
    variable->expose = expose;
    skin->variables.append(variable);
    return variable;
}

// A skin file with an exposed colour "Accent" (opaque blue) and exposed parameters.
QString writeConfigurationSkin(const QString &folder)
{
    // Returns the path of the saved file, or an empty string if saving failed, which initTestCase
    // turns into a failure.
    const SkinSPtr skin = makeSkin();
    auto box = makeSkinElement<SkinElementRectangle>(skin);
    box->setId(QStringLiteral("box"));
    box->setParent(skin->rootElement);
    auto colour = std::make_shared<SkinExternalizedColor>();
    colour->title = QStringLiteral("Accent");
    colour->withAlpha = true;
    auto sub = std::make_shared<SkinExternalizedSubColor>();
    // This blue is what the dialog shows as the default colour, and what OK writes when no other
    // colour was stored.
    sub->color = QColor(0, 0, 0xff);
    sub->colorCategory = 1;
    sub->skinElements = QStringList{QStringLiteral("box")};
    colour->subColors << sub;
    skin->externalizedColors << colour;
    configurationVariable(skin, QStringLiteral("speed"), 1, QStringLiteral("0"));
    configurationVariable(skin, QStringLiteral("loop"), 2, QStringLiteral("false"));
    // A switch whose default is neither "true" nor "false", for the row below that ticks it and
    // expects nothing to be written.
    configurationVariable(skin, QStringLiteral("odd"), 2, QStringLiteral("1"));
    configurationVariable(skin, QStringLiteral("caption"), 0, QStringLiteral("Hello"));
    // The one variable that is not exposed, so the dialog must offer no editor for it.
    configurationVariable(skin, QStringLiteral("hidden"), 0, QStringLiteral("x"), false);
    const QString path = folder + QStringLiteral("/configurable.bcsk");
    return skin->save(path) == 0 ? path : QString();
}

} // namespace skinconfigurationtest

using namespace skinconfigurationtest;

// The skin file is written once, before the first test, and the tests only read it. What a test
// changes are its own two maps, so the order of the tests does not matter.
class TstSkinConfigurationDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initSkinEnumerationTables();
        // A failed check in initTestCase keeps the other tests from running, so they can take a
        // readable skin file for granted.
        QVERIFY(m_folder.isValid());
        m_skin = writeConfigurationSkin(m_folder.path());
        QVERIFY(!m_skin.isEmpty());
    }
    void editorsPerType();
    void okWritesWhatDiffers_data();
    void okWritesWhatDiffers();
    void reopenedUnchangedGivesTheStoredMaps();
    void cancelChangesNothing();
    void unreadableSkinLeavesTheMaps();
    void relativeNumberComparison();
    void grabIsNotBlank();

private:
    // Removes the folder and the files in it when the test object is destroyed, so it has to live
    // as long as the path below is used.
    QTemporaryDir m_folder;
    QString m_skin;
};

void TstSkinConfigurationDialog::editorsPerType()
{
    QVariantMap parameters{{QStringLiteral("speed"), QStringLiteral("2.5")}};
    // The colour is stored as the decimal text of its unsigned ARGB value: 4294901760 is
    // 0xffff0000, opaque red.
    QVariantMap colors{{QStringLiteral("Accent"), QStringLiteral("4294901760")}};
    // The dialog takes both maps by reference and writes into them on OK, so they have to be
    // variables that outlive it.
    DlgSkinConfiguration dialog(nullptr, m_skin, parameters, colors);
    QVERIFY(dialog.isLoaded());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Skin Configuration"));
    QStringList groups;
    for (const QGroupBox *group : dialog.findChildren<QGroupBox *>())
        groups << group->title();
    QCOMPARE(groups, (QStringList{QStringLiteral("Skin Colors"), QStringLiteral("Skin Parameters")}));
    // The stored 2.5 wins over the skin's own default of 0. The next two checks have no stored
    // value and therefore show the defaults.
    QCOMPARE(qobject_cast<QDoubleSpinBox *>(dialog.parameterEditor(QStringLiteral("speed")))->value(), 2.5);
    QVERIFY(!qobject_cast<QCheckBox *>(dialog.parameterEditor(QStringLiteral("loop")))->isChecked());
    QCOMPARE(qobject_cast<QLineEdit *>(dialog.parameterEditor(QStringLiteral("caption")))->text(),
             QStringLiteral("Hello"));
    QVERIFY(!dialog.parameterEditor(QStringLiteral("hidden")));
    // The two buttons draw on different sources: the default colour comes from the skin file, the
    // modified one from the stored map.
    QCOMPARE(dialog.defaultColorButtons().value(QStringLiteral("Accent"))->color(), QColor(0, 0, 0xff));
    QCOMPARE(dialog.defaultColorButtons().value(QStringLiteral("Accent"))->toolTip(),
             QStringLiteral("Click to reset Modified Color to Default Color."));
    QCOMPARE(dialog.modifiedColorButtons().value(QStringLiteral("Accent"))->color(), QColor(0xff, 0, 0));
}

// An invalid QVariant in the last column means that the parameter must be missing from the map
// afterwards, not that it is stored as an empty value.
void TstSkinConfigurationDialog::okWritesWhatDiffers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("written");

    QTest::newRow("a number left at its default writes nothing") << QStringLiteral("speed") << QVariant(0.0)
                                                                 << QVariant();
    QTest::newRow("a number in the general format") << QStringLiteral("speed") << QVariant(1234.5)
                                                    << QVariant(QStringLiteral("1234.5"));
    QTest::newRow("a ticked switch whose default is false") << QStringLiteral("loop") << QVariant(true)
                                                            << QVariant(QStringLiteral("true"));
    // The default is the text "1", so ticking the box neither adds an entry nor keeps the one
    // stored before.
    QTest::newRow("a switch whose default is neither word") << QStringLiteral("odd") << QVariant(true) << QVariant();
    QTest::newRow("a changed text") << QStringLiteral("caption") << QVariant(QStringLiteral("Hi"))
                                    << QVariant(QStringLiteral("Hi"));
    QTest::newRow("a text set back to the default") << QStringLiteral("caption") << QVariant(QStringLiteral("Hello"))
                                                    << QVariant();
}

void TstSkinConfigurationDialog::okWritesWhatDiffers()
{
    QFETCH(QString, name);
    QFETCH(QVariant, input);
    QFETCH(QVariant, written);
    // A parameter the skin no longer exposes goes as well.
    QVariantMap parameters{{QStringLiteral("gone"), QStringLiteral("1")}, {name, QStringLiteral("7")}};
    QVariantMap colors;
    // The map already holds "7" for the tested parameter. A value equal to the default therefore
    // has to remove an existing entry, not merely refrain from adding one: for speed, 7 is set to
    // 0 and the entry goes.
    DlgSkinConfiguration dialog(nullptr, m_skin, parameters, colors);
    QWidget *editor = dialog.parameterEditor(name);
    // The editor's class tells how to enter the value; whatever is neither a number box nor a
    // check box is taken to be a line edit.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor))
        spin->setValue(input.toDouble());
    else if (auto *box = qobject_cast<QCheckBox *>(editor))
        box->setChecked(input.toBool());
    else
        qobject_cast<QLineEdit *>(editor)->setText(input.toString());
    dialog.accept();
    QCOMPARE(parameters.value(name), written);
    // Counts the whole map, so this also fails if "gone" is still there: one entry when the tested
    // parameter was written, none otherwise.
    QCOMPARE(parameters.size(), written.isValid() ? 1 : 0);
    // Colours are written whether or not they differ from the default.
    QCOMPARE(colors.value(QStringLiteral("Accent")).toUInt(), QColor(0, 0, 0xff).rgba());
}

void TstSkinConfigurationDialog::reopenedUnchangedGivesTheStoredMaps()
{
    // As the output's configuration reads them back: every value as text.
    const QVariantMap storedParameters{{QStringLiteral("speed"), QStringLiteral("2.5")},
                                       {QStringLiteral("loop"), QStringLiteral("true")},
                                       {QStringLiteral("caption"), QStringLiteral("Hi")}};
    const QVariantMap storedColors{{QStringLiteral("Accent"), QStringLiteral("4294901760")}};
    // The dialog works on copies, which leaves the stored maps untouched for the comparison.
    QVariantMap parameters = storedParameters;
    QVariantMap colors = storedColors;
    DlgSkinConfiguration dialog(nullptr, m_skin, parameters, colors);
    dialog.accept();
    // The map has to match entry for entry, so the switch "odd", left alone and missing from the
    // stored map, must not appear either.
    QCOMPARE(parameters, storedParameters);
    QCOMPARE(colors, storedColors);

    // Opaque red as the output stores it.
    dialog.modifiedColorButtons().value(QStringLiteral("Accent"))->setColor(QColor(0xff, 0, 0));
    // OK runs a second time on the same dialog. The dialog still refers to the same maps, so the
    // result can be read from them again.
    dialog.accept();
    QCOMPARE(colors.value(QStringLiteral("Accent")).toString(), QStringLiteral("4294901760"));
}

void TstSkinConfigurationDialog::cancelChangesNothing()
{
    QVariantMap parameters{{QStringLiteral("speed"), QStringLiteral("3")}};
    QVariantMap colors;
    DlgSkinConfiguration dialog(nullptr, m_skin, parameters, colors);
    // The changed value lives in the editor alone; it reaches the map only through accept, which
    // is not called here.
    qobject_cast<QDoubleSpinBox *>(dialog.parameterEditor(QStringLiteral("speed")))->setValue(9);
    dialog.reject();
    QCOMPARE(parameters, (QVariantMap{{QStringLiteral("speed"), QStringLiteral("3")}}));
    QVERIFY(colors.isEmpty());
}

void TstSkinConfigurationDialog::unreadableSkinLeavesTheMaps()
{
    const QString broken = m_folder.path() + QStringLiteral("/broken.bcsk");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a skin");
    // Closing flushes the text to disk before the dialog tries to read the file.
    file.close();
    const QVariantMap stored{{QStringLiteral("speed"), QStringLiteral("3")}};
    QVariantMap parameters = stored;
    QVariantMap colors = stored;
    DlgSkinConfiguration dialog(nullptr, broken, parameters, colors);
    QVERIFY(!dialog.isLoaded());
    // A failed load leaves the dialog without any editors, so there is nothing that could be
    // written back.
    QVERIFY(dialog.findChildren<QGroupBox *>().isEmpty());
    QCOMPARE(parameters, stored);
    QCOMPARE(colors, stored);
}

void TstSkinConfigurationDialog::relativeNumberComparison()
{
    // Two zeros need a case of their own in a relative comparison, as there is no magnitude to
    // measure a difference against.
    QVERIFY(DlgSkinConfiguration::numbersEqual(0, 0));
    // The difference is 1e-7 at a size of 1e6, a relative 1e-13, so the two count as the same
    // number.
    QVERIFY(DlgSkinConfiguration::numbersEqual(1e6, 1e6 + 1e-7));
    QVERIFY(!DlgSkinConfiguration::numbersEqual(0, 0.01));
    // A difference of 0.01 at this size is a real change, one a user can enter, and must not be
    // taken for rounding.
    QVERIFY(!DlgSkinConfiguration::numbersEqual(1.5, 1.51));
}

void TstSkinConfigurationDialog::grabIsNotBlank()
{
    QVariantMap parameters;
    QVariantMap colors;
    // With both maps empty the dialog is drawn purely from the skin's defaults.
    DlgSkinConfiguration dialog(nullptr, m_skin, parameters, colors);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(skinDialogShowsSomething(dialog.grab().toImage()));
}

// As the class with Q_OBJECT sits in a source file, the moc output included after this line is
// needed for the test to link.
TURNSCOPE_TEST(TstSkinConfigurationDialog);
#include "tst_skinconfigurationdialog.moc"
