/*
 * Drives the tag entry widget, its entry box and its chips by key presses, mouse clicks, focus
 * changes and emitted signals, then checks tag lists, labels and signal counts. Text from the box
 * or from setTags ends up in widget.tags with one label per tag; tagString joins the tags with
 * '|', so that character is dropped from the tags themselves. Fresh dialog fakes are made before
 * each test, and a test that meets a dialog sets runner->respond before triggering it.
 */
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcflowlayout.h"
#include "common/bctaglabel.h"
#include "common/bctagscombobox.h"
#include "common/bctagswidget.h"

#include "common/widgettestsupport.h"
#include "testsupport/testsupport.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Sets the text in one go, so only the final key passes through key handling. The key is sent to
// the combo box itself, not to its line edit, and the widget need not be shown for that.
void typeAndPress(BcTagsWidget &widget, const QString &text, int key)
{
    widget.entry->lineEdit()->setText(text);
    QTest::keyClick(widget.entry, Qt::Key(key));
}

} // namespace

class TestTags : public QObject
{
    Q_OBJECT

private:
    // Renewed in init() and released in cleanup(), so each test and each data row has its own
    // fakes.
    std::unique_ptr<WidgetTestSupport::FakeDialogs> dialogs;
    // Shares ownership of the fake, so the pointer stays valid after cleanup() until the next
    // init() replaces it.
    std::shared_ptr<BcFakeDialogRunner> runner;

private slots:
    void init()
    {
        dialogs = std::make_unique<WidgetTestSupport::FakeDialogs>();
        runner = dialogs->fake;
    }

    void cleanup()
    {
        dialogs.reset();
    }

    void separatorKeysAddCleanedTags_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("tags");
        // The blank and the exclamation mark both go, while the "colon" row shows that '=' and '-'
        // stay.
        QTest::newRow("comma cleans the text") << "Sky Line!" << int(Qt::Key_Comma) << QStringList{"SkyLine"};
        QTest::newRow("space in an empty box adds nothing") << "" << int(Qt::Key_Space) << QStringList();
        QTest::newRow("colon") << "a=b-c" << int(Qt::Key_Colon) << QStringList{"a=b-c"};
        QTest::newRow("semicolon drops the separator") << "x|y" << int(Qt::Key_Semicolon) << QStringList{"xy"};
    }

    void separatorKeysAddCleanedTags()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QStringList, tags);
        BcTagsWidget widget(true, false, false, nullptr);
        typeAndPress(widget, typed, key);
        QCOMPARE(widget.tags, tags);
        // The box has to end empty in every row, even where no tag was added, so the separator key
        // must not leave its own character behind.
        QCOMPARE(widget.entry->lineEdit()->text(), QString());
        QCOMPARE(widget.labels.size(), tags.size());
    }

    // Return keeps the blank in "Sky Line", which a comma would remove, but still turns "a|b" into
    // "ab". A '|' left in a tag would make tagString split into more tags than there are.
    void returnKeepsBlanksButNeverTheSeparator()
    {
        BcTagsWidget widget(true, false, false, nullptr);
        typeAndPress(widget, QStringLiteral("Sky Line"), Qt::Key_Return);
        typeAndPress(widget, QStringLiteral("a|b"), Qt::Key_Return);
        QCOMPARE(widget.tags, (QStringList{"Sky Line", "ab"}));
        QCOMPARE(widget.tagString(), QStringLiteral("Sky Line|ab"));
        // Created after the two additions, so it counts only what setTags emits.
        QSignalSpy changed(&widget, &BcTagsWidget::tagsChanged);
        widget.setTags(widget.tagString().split(QLatin1Char('|')));
        QCOMPARE(changed.size(), 0); // the same tags: nothing rebuilt
    }

    void setTagsRoundTrips_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("shown");
        // Tags are compared with case here: "Blue" and "blue" both stay, while the "duplicates"
        // row merges two equal ones.
        QTest::newRow("plain tags") << QStringList{"Blue", "blue"} << QStringList{"Blue", "blue"};
        QTest::newRow("separator inside a tag") << QStringList{"x|y", "z"} << QStringList{"xy", "z"};
        // Nothing is left once the separator is removed, and an empty remainder must not become a
        // tag.
        QTest::newRow("only a separator") << QStringList{"|"} << QStringList();
        QTest::newRow("duplicates") << QStringList{"a", "a"} << QStringList{"a"};
    }

    void setTagsRoundTrips()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, shown);
        BcTagsWidget widget(true, false, false, nullptr);
        widget.setTags(given);
        QCOMPARE(widget.tags, shown);
        BcTagsWidget copy(true, false, false, nullptr);
        // SkipEmptyParts matters for the "only a separator" row: tagString is then empty, and a
        // plain split would give one empty entry instead of an empty list.
        copy.setTags(widget.tagString().split(QLatin1Char('|'), Qt::SkipEmptyParts));
        QCOMPARE(copy.tags, widget.tags);
    }

    void setTagsSignals()
    {
        BcTagsWidget widget(true, false, false, nullptr);
        QSignalSpy changed(&widget, &BcTagsWidget::tagsChanged);
        widget.setTags({QStringLiteral("a"), QStringLiteral("b")});
        // Two new tags give two signals, not one for the whole call, and the last signal carries
        // the complete list.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.last().at(0).toStringList(), (QStringList{"a", "b"}));
        BcTagLabel *first = widget.labels.first();
        widget.setTags({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(changed.size(), 2);
        // Comparing the pointers shows that the chips were kept; equal texts alone could also come
        // from rebuilt ones.
        QCOMPARE(widget.labels.first(), first);
        widget.setTags({});
        // Clearing through setTags emits no tagsChanged, so the count stays at 2 although the
        // labels are gone.
        QCOMPARE(changed.size(), 2);
        QVERIFY(widget.labels.isEmpty());
        // The item that remains belongs to the entry box, which shares the flow layout with the
        // chips.
        QCOMPARE(widget.flowLayout->count(), 1);
    }

    // The first constructor argument is false here, so free text such as "Garden" is refused.
    // "Indoor" is refused on Space but taken on Return, so the two keys follow different rules for
    // a listed tag.
    void unknownTagsNeedAnItem()
    {
        BcTagsWidget widget(false, false, false, nullptr);
        widget.setAvailableTags({QStringLiteral("Outdoor"), QStringLiteral("Indoor")});
        typeAndPress(widget, QStringLiteral("Garden"), Qt::Key_Space);
        QVERIFY(widget.tags.isEmpty());
        typeAndPress(widget, QStringLiteral("Indoor"), Qt::Key_Space); // listed, but without its data yet
        QVERIFY(widget.tags.isEmpty());
        typeAndPress(widget, QStringLiteral("Indoor"), Qt::Key_Return); // chosen from the list
        QCOMPARE(widget.tags, QStringList{"Indoor"});
        QCOMPARE(widget.entry->itemText(0), QStringLiteral("Indoor")); // sorted ignoring case
    }

    void leavingTheBoxAddsTheTag()
    {
        QWidget window;
        // Both widgets are children of the window on the stack and are deleted with it.
        auto *widget = new BcTagsWidget(true, false, false, &window);
        auto *other = new QLineEdit(&window);
        other->move(0, 200);
        widget->entry->addItem(QStringLiteral("Outdoor"), QStringLiteral("Outdoor"));
        window.show();
        // Keyboard focus is given only in an active window, so the focus steps below depend on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        widget->entry->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(widget->entry->hasFocus(), 10000);
        // Typed in lower case on purpose: the tag must come out as "Outdoor", in the spelling of
        // the list item.
        widget->entry->lineEdit()->setText(QStringLiteral("outdoor"));
        QSignalSpy added(widget->entry, &BcTagsCombobox::tagAdded);
        other->setFocus();
        // The signal may arrive only after events have run, hence the retry. A count of 1 also
        // rules out that leaving the box adds the tag twice.
        QTRY_COMPARE_WITH_TIMEOUT(added.size(), 1, 10000);
        QCOMPARE(added.at(0).at(0).toString(), QStringLiteral("Outdoor"));
        QCOMPARE(widget->tags, QStringList{"Outdoor"});
        QCOMPARE(widget->entry->lineEdit()->text(), QString());
        // After adding the tag the box takes the focus back, although the other field had just
        // received it.
        QTRY_VERIFY_WITH_TIMEOUT(widget->entry->hasFocus(), 10000);
    }

    void renameClashChangesNothing()
    {
        BcTagsWidget widget(true, true, false, nullptr);
        widget.setTags({QStringLiteral("Sky"), QStringLiteral("Sea")});
        QSignalSpy renamed(&widget, &BcTagsWidget::tagRenamed);
        QString warning;
        // The callback writes to a local variable by reference, so it may run only while this test
        // does.
        runner->respond = [&warning](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog))
                warning = box->text();
            return int(QDialog::Accepted);
        };
        // Emitting the chip's signal stands in for a rename made on the chip. "S ky!" is cleaned
        // to "Sky" before the clash check, so it collides with the first tag; tags, label and
        // signal count must all stay as they were.
        emit widget.labels.at(1)->tagRenamed(QStringLiteral("Sea"), QStringLiteral("S ky!"));
        QCOMPARE(warning, QStringLiteral("The tag name 'Sky' is already used!"));
        QCOMPARE(widget.tags, (QStringList{"Sky", "Sea"}));
        QCOMPARE(widget.labels.at(1)->text(), QStringLiteral("Sea"));
        QCOMPARE(renamed.size(), 0);

        // A free name goes through the same cleaning: "Ocean 2" becomes "Ocean2" in the tag list,
        // on the label and in the second signal argument.
        emit widget.labels.at(1)->tagRenamed(QStringLiteral("Sea"), QStringLiteral("Ocean 2"));
        QCOMPARE(widget.tags, (QStringList{"Sky", "Ocean2"}));
        QCOMPARE(widget.labels.at(1)->text(), QStringLiteral("Ocean2"));
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("Ocean2"));
    }

    void clickOnTheCrossRemovesItsChip()
    {
        BcTagsWidget widget(true, false, false, nullptr);
        widget.resize(400, 100);
        widget.setTags({QStringLiteral("One"), QStringLiteral("Two")});
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // A QPointer turns null when the chip is deleted, which lets the test see the deletion
        // without touching a dead object.
        QPointer<BcTagLabel> chip = widget.labels.at(0);
        QSignalSpy changed(&widget, &BcTagsWidget::tagsChanged);
        // Aims 6 pixels right of the cross's left edge, at half the chip's height.
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->removeIconX + 6, chip->height() / 2));
        QCOMPARE(widget.tags, QStringList{"Two"});
        QCOMPARE(changed.size(), 1);
        // The tag leaves the list at once, but the chip may be deleted only when events run. By
        // then labels.at(0) is the chip for "Two".
        QTRY_VERIFY_WITH_TIMEOUT(chip.isNull(), 10000);
        // A click elsewhere on a chip removes nothing.
        QTest::mouseClick(widget.labels.at(0), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(widget.tags, QStringList{"Two"});
    }

    void readOnlyChipsHaveNoCross()
    {
        BcTagsWidget widget(true, false, false, nullptr);
        widget.setTags({QStringLiteral("Tree")});
        // This pointer is used again after setReadOnly, which therefore has to adjust the existing
        // chip and not replace it.
        BcTagLabel *chip = widget.labels.at(0);
        const int editableWidth = chip->width();
        // The pixmap width counts device pixels: 24 pixels at a ratio of 2 take up 12 in the
        // layout.
        const int crossWidth = int(chip->removeIcon.width() / chip->removeIcon.devicePixelRatio());
        QVERIFY(crossWidth > 0);
        widget.setReadOnly(true);
        // Without the cross the chip also loses a gap of 2: at 60 wide with a cross of 12 it
        // shrinks to 46.
        QCOMPARE(chip->width(), editableWidth - crossWidth - 2);
        QCOMPARE(chip->removeIconX, 10000);
        QVERIFY(widget.entry->isHidden());
        QSignalSpy removed(chip, &BcTagLabel::tagRemoved);
        QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(chip->width() - 4, chip->height() / 2));
        QCOMPARE(removed.size(), 0);
    }

    void entryBoxStaysLast()
    {
        BcTagsWidget widget(true, false, false, nullptr);
        for (const char *tag : {"a", "b", "c"})
            widget.tagAdded(QString::fromLatin1(tag));
        // Three chips and the entry container make four items, so the container must sit at index
        // 3 after chips are added one by one.
        QCOMPARE(widget.flowLayout->count(), 4);
        QCOMPARE(widget.flowLayout->itemAt(3)->widget(), widget.entryContainer);
    }

    // A keyed chip shows one text but names itself in its signals by key, so a receiver gets "k1"
    // and not "Shown".
    void keyedChipsSpeakWithTheirKey()
    {
        BcTagLabel chip(QStringLiteral("Shown"), BcTagLabel::Keyed, false, false, false, nullptr);
        chip.key = QStringLiteral("k1");
        QSignalSpy color(&chip, &BcTagLabel::tagColorAssigned);
        chip.tagColorSelected(QStringLiteral("orange"));
        QCOMPARE(color.at(0).at(0).toString(), QStringLiteral("k1"));
        QCOMPARE(color.at(0).at(1).toString(), QStringLiteral("orange"));
    }

    void symbolDialog()
    {
        QCOMPARE(BcTagLabel::tagSymbols().size(), 56);
        QCOMPARE(BcTagLabel::tagSymbols().first(), QString(QChar(0x2605)));
        // This symbol lies above U+FFFF and takes two QChars, so it is compared as one code point
        // through toUcs4.
        QCOMPARE(BcTagLabel::tagSymbols().last().toUcs4().value(0), char32_t(0x1F169));
        BcTagLabel chip(QStringLiteral("Star"), BcTagLabel::Plain, true, false, false, nullptr);
        QSignalSpy assigned(&chip, &BcTagLabel::tagSymbolAssigned);
        // Clicks the wanted symbol while the dialog exists, then reports it as accepted; the chip
        // must pass on exactly that symbol.
        runner->respond = [](QDialog *dialog) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QString(QChar(0x2764)))
                    button->click();
            return int(QDialog::Accepted);
        };
        chip.showSymbolsDialog();
        QCOMPARE(assigned.size(), 1);
        QCOMPARE(assigned.at(0).at(0).toString(), QStringLiteral("Star"));
        QCOMPARE(assigned.at(0).at(1).toString(), QString(QChar(0x2764)));
        QCOMPARE(assigned.at(0).at(2).toString(), QStringLiteral("#ffffff"));
    }

    void distanceChipShowsItsUnit()
    {
        // The setting has to be written before a chip is built. The later check for "mi" also
        // builds a new chip instead of expecting this one to change.
        QSettings().setValue(BcAppSettings::distanceUnits.key(), 0);
        BcTagLabel distance(QStringLiteral("5"), BcTagLabel::Distance, false, false, true, nullptr);
        QCOMPARE(distance.unitSuffix, QStringLiteral("km"));
        BcTagLabel plain(QStringLiteral("<5km"), BcTagLabel::Plain, false, false, true, nullptr);
        QVERIFY(distance.chipWidth > plain.chipWidth); // the caption and separator come first
        QSettings().setValue(BcAppSettings::distanceUnits.key(), 1);
        QCOMPARE(BcTagLabel(QStringLiteral("5"), BcTagLabel::Distance, false, false, true, nullptr).unitSuffix,
                 QStringLiteral("mi"));
        // Removes the stored value so that later tests do not inherit miles.
        QSettings().remove(BcAppSettings::distanceUnits.key());
    }

    void tagsAreNotBlank()
    {
        BcTagsWidget widget(true, false, false, nullptr);
        widget.resize(300, 80);
        widget.setTags({QStringLiteral("Sky"), QStringLiteral("Sea"), QStringLiteral("Mountains")});
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // One chip is grabbed alone because the entry box by itself could make the whole widget
        // look not blank.
        QVERIFY(WidgetTestSupport::isNotBlank(widget.labels.at(0)->grab().toImage()));
        QVERIFY(WidgetTestSupport::isNotBlank(widget.grab().toImage()));
    }
};

// TestTags uses Q_OBJECT inside a source file, so its moc output has to be included after the
// class.
TURNSCOPE_TEST(TestTags);
#include "tst_tags.moc"
