/*
 * Checks the language selector, where a main box picks the language, a second box its region, and
 * a label shows the resulting code. Codes come in through setLanguageCode, through a choice in a
 * box or through a dialog opened by double-clicking the label; the tests compare the stored code,
 * the boxes and the languageSelected signal after each. The spies are attached after the starting
 * code is set, so they count only what the step under test emits.
 */
#include "testsupport/testsupport.h"

#include "common/bcdialogrunner.h"
#include "common/bclanguageselector.h"

#include <QInputDialog>
#include <QSignalSpy>
#include <QtTest>

class TstLanguageSelector : public QObject
{
    Q_OBJECT

private:
    // The codes a combo box offers, in its order (separators skipped).
    static QStringList codesOf(const QComboBox *box)
    {
        QStringList codes;
        for (int i = 0; i < box->count(); ++i) {
            if (!box->itemData(i).isNull())
                codes << box->itemData(i).toString();
        }
        return codes;
    }

    // Selects by code rather than by position. A code that is not offered gives index -1, which
    // clears the selection.
    static void choose(QComboBox *box, const QString &code)
    {
        box->setCurrentIndex(box->findData(code));
    }

private slots:
    void setLanguageCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<QString>("expectedMain");
        QTest::addColumn<QString>("expectedSub");
        QTest::newRow("blanks around a regional code are dropped") << "  de-CH " << "de-CH" << "de" << "de-CH";
        QTest::newRow("a main code selects the main entry") << "de" << "de" << "de" << "de";
        // The language is still recognised, so the main box moves to it, but the region box ends
        // with no entry selected and the code is empty rather than falling back to "de".
        QTest::newRow("an unknown region leaves no code") << "de-XX" << "" << "de" << "";
    }

    void setLanguageCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedMain);
        QFETCH(QString, expectedSub);
        BcLanguageSelector selector(nullptr, false);
        // Starting from another language makes a leftover visible: the empty code expected for
        // "de-XX" cannot pass merely because nothing was ever set.
        selector.setLanguageCode(QStringLiteral("fr"));
        selector.setLanguageCode(code);
        QCOMPARE(selector.languageCode, expectedCode);
        QCOMPARE(selector.codeLabel->text(), expectedCode);
        QCOMPARE(selector.mainCombo->currentData().toString(), expectedMain);
        QCOMPARE(selector.subCombo->currentIndex() >= 0 ? selector.subCombo->currentData().toString() : QString(),
                 expectedSub);
    }

    void mainEntryIsFirstInTheSubBox()
    {
        BcLanguageSelector selector(nullptr, false);
        selector.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(selector.subCombo->itemText(0), QStringLiteral("<Main>"));
        QVERIFY(codesOf(selector.subCombo).contains(QStringLiteral("de-CH")));
        QVERIFY(!codesOf(selector.mainCombo).contains(QStringLiteral("C")));
    }

    void availableLanguagesRestrictTheChoice()
    {
        BcLanguageSelector selector(nullptr, false);
        selector.setAvailableLanguages({QStringLiteral("de-CH"), QStringLiteral("fr")});
        // Only a region of German was made available, yet it brings in the main entry "de" as
        // well, in both boxes.
        QCOMPARE(codesOf(selector.mainCombo).size(), 2);
        selector.setLanguageCode(QStringLiteral("de"));
        QCOMPARE(codesOf(selector.subCombo), (QStringList{QStringLiteral("de"), QStringLiteral("de-CH")}));
        // Neither code was listed. "de-AT" is accepted because its main language is available,
        // "fr-CA" likewise, while "es" has no match at all.
        QVERIFY(selector.hasLanguage(QStringLiteral("de-AT")));
        QVERIFY(selector.hasLanguage(QStringLiteral("fr-CA")));
        QVERIFY(!selector.hasLanguage(QStringLiteral("es")));
    }

    void clonerTagIsOffered()
    {
        BcLanguageSelector selector(nullptr, false);
        selector.setAvailableLanguages({QStringLiteral("de")});
        // The tag is offered after the list was restricted, and it has to be found in the main box
        // although the list does not name it.
        selector.offerClonerTag();
        QVERIFY(selector.hasLanguage(QStringLiteral("$(ctag)")));
        QCOMPARE(selector.mainCombo->itemText(0), QStringLiteral("From Cloner"));
        selector.setLanguageCode(QStringLiteral("$(ctag)"));
        QCOMPARE(selector.mainCombo->currentIndex(), 0);
        // The tag has no regions, so the second box holds the tag itself as its sole code.
        QCOMPARE(codesOf(selector.subCombo), QStringList{QStringLiteral("$(ctag)")});
        QCOMPARE(selector.languageCode, QStringLiteral("$(ctag)"));
    }

    void autoDetectHidesTheRegion()
    {
        BcLanguageSelector selector(nullptr, true);
        QCOMPARE(selector.mainCombo->itemText(0), QStringLiteral("Auto Detect"));
        // New widgets count as hidden until they are shown. Showing the selector first lets the
        // checks below tell a region box that was hidden on purpose from one that never appeared.
        selector.show();
        selector.setLanguageCode(QString());
        QCOMPARE(selector.mainCombo->currentIndex(), 0);
        QVERIFY(selector.subCombo->isHidden());
        QVERIFY(selector.codeLabel->isHidden());
        selector.setLanguageCode(QStringLiteral("fr"));
        QVERIFY(!selector.subCombo->isHidden());
        QVERIFY(!selector.codeLabel->isHidden());

        QSignalSpy selected(&selector, &BcLanguageSelector::languageSelected);
        // The code is "fr" at this point, so going back to the first entry is a real change. It is
        // announced once, with an empty code standing for auto detection.
        selector.mainCombo->setCurrentIndex(0);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), QString());
    }

    void languageSelectedCounts_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("emitted");
        // Choosing a main language also changes what the region box offers, and that inner change
        // must not send a second signal.
        QTest::newRow("a main language emits its main code once") << "main" << "fr" << QStringList{"fr"};
        QTest::newRow("a region emits its code once") << "sub" << "de-CH" << QStringList{"de-CH"};
    }

    void languageSelectedCounts()
    {
        QFETCH(QString, box);
        QFETCH(QString, choice);
        QFETCH(QStringList, emitted);
        BcLanguageSelector selector(nullptr, false);
        // German is set first so that "fr" is a change in the main box and "de-CH" is on offer in
        // the region box.
        selector.setLanguageCode(QStringLiteral("de"));
        QSignalSpy selected(&selector, &BcLanguageSelector::languageSelected);
        choose(box == QLatin1String("main") ? selector.mainCombo : selector.subCombo, choice);
        QStringList codes;
        for (const QList<QVariant> &args : std::as_const(selected))
            codes << args.first().toString();
        QCOMPARE(codes, emitted);
        QCOMPARE(selector.languageCode, emitted.last());
    }

    // Moving to another region from code is silent, unlike the same move made in the region box,
    // so a caller that sets the code does not get its own change back.
    void setLanguageCodeOfTheSameMainLanguageEmitsNothing()
    {
        BcLanguageSelector selector(nullptr, false);
        selector.setLanguageCode(QStringLiteral("de"));
        QSignalSpy selected(&selector, &BcLanguageSelector::languageSelected);
        selector.setLanguageCode(QStringLiteral("de-AT"));
        QCOMPARE(selected.count(), 0);
    }

    void typedCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("emitted");
        QTest::newRow("underscore and lower-case region") << "pt_br" << QStringList{"pt-BR"};
        // The part before the first dash stays as typed. All that follows is upper-cased, so the
        // script part becomes "HANS" instead of the customary "Hans".
        QTest::newRow("everything after the first dash upper-cased") << "zh-hans-cn" << QStringList{"zh-HANS-CN"};
        QTest::newRow("an empty code emits nothing") << "" << QStringList{};
    }

    void typedCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, emitted);
        auto fake = std::make_shared<BcFakeDialogRunner>();
        // Answers in place of the user, filling in the text and accepting. The cast holds only as
        // long as the label opens a QInputDialog.
        fake->respond = [typed](QDialog *dialog) {
            static_cast<QInputDialog *>(dialog)->setTextValue(typed);
            return int(QDialog::Accepted);
        };
        const auto previous = BcDialogRunner::setCurrent(fake);
        BcLanguageSelector selector(nullptr, false);
        QSignalSpy selected(&selector, &BcLanguageSelector::languageSelected);
        QTest::mouseDClick(selector.codeLabel, Qt::LeftButton);
        // Put back before the first check, because a failing QCOMPARE returns from the function at
        // once and would leave the fake in place for later tests.
        BcDialogRunner::setCurrent(previous);
        // Counted for the empty code too, where it shows that the dialog did open and the missing
        // signal is due to the empty text.
        QCOMPARE(fake->runs, 1);
        QStringList codes;
        for (const QList<QVariant> &args : std::as_const(selected))
            codes << args.first().toString();
        QCOMPARE(codes, emitted);
    }

    void codesAndNames()
    {
        const QStringList codes = languageCodes();
        QVERIFY(codes.contains(QStringLiteral("de")));
        // A main code comes before its regions. If "de-CH" were missing, its index would be -1 and
        // this check would fail as well.
        QVERIFY(codes.indexOf(QStringLiteral("de")) < codes.indexOf(QStringLiteral("de-CH")));
        QVERIFY(!codes.contains(QStringLiteral("C")));
        // The set drops duplicates, so equal sizes mean that no code is listed twice.
        QCOMPARE(codes.size(), QSet<QString>(codes.cbegin(), codes.cend()).size());
        QCOMPARE(languageDisplayName(QStringLiteral("en")), QStringLiteral("English"));
        QVERIFY(!languageDisplayName(QStringLiteral("de")).isEmpty());
    }
};

TURNSCOPE_TEST(TstLanguageSelector);
#include "tst_languageselector.moc"
