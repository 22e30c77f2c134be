/*
 * Drives the progress views without user input: a grid widget with nested rows, a status bar, and
 * dialogs for one or many asynchronous operations. A test sets labels, steps and values on
 * progress objects, refreshes the view with tick() or updateUI(), then reads the child labels and
 * bars. Where a test expects message boxes, a FakeDialogs object stands in for the dialog runner,
 * answers them and records what they said. Expected texts and bar values differ between the views,
 * so data tables spell them out for each.
 */
#include "common/bcasyncprogressdialog.h"
#include "common/bcdialogrunner.h"
#include "common/bcerrorsummary.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogressstatusbar.h"
#include "common/bcprogresswidget.h"
#include "testsupport/testsupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QtTest>

namespace {

// Every test answers the message boxes itself; none may block on a real one.
struct FakeDialogs
{
    // Installs the fake as the current runner and keeps the one it replaces. The responder
    // captures this, so the struct must stay at its address while the fake is in use.
    FakeDialogs()
        : fake(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(fake))
    {
        // Message boxes are recorded and answered with Ok. Any other dialog gets the same answer
        // but leaves no entry in the lists.
        fake->respond = [this](QDialog *dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                // The three lists grow together, so the same index in texts, details and icons
                // belongs to the same box.
                texts << box->text();
                details << box->detailedText();
                icons << box->icon();
            }
            return int(QMessageBox::Ok);
        };
    }
    // Puts the earlier runner back, so a test that runs later does not meet a responder whose
    // lists are gone.
    ~FakeDialogs() { BcDialogRunner::setCurrent(previous); }

    // Must be declared before previous: members are initialised in declaration order, and the
    // initialiser of previous passes this pointer on.
    std::shared_ptr<BcFakeDialogRunner> fake;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList texts;
    QStringList details;
    QList<QMessageBox::Icon> icons;
};

// Searches direct children only, so labels inside nested widgets cannot shift the index. The tests
// use the index as the row number.
QList<QLabel *> rowLabels(BcProgressWidget &widget)
{
    return widget.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

// Same order rule as rowLabels(): bar i belongs to row i, which nestedRows() relies on.
QList<QProgressBar *> rowBars(BcProgressWidget &widget)
{
    return widget.findChildren<QProgressBar *>(QString(), Qt::FindDirectChildrenOnly);
}

// Calls the view's timer slot by name, so the view refreshes now and the test need not wait for
// its timer. A failed QVERIFY returns from this helper only; the calling test goes on.
void tick(QObject *view)
{
    QVERIFY(QMetaObject::invokeMethod(view, "timerTick"));
}

} // namespace

class TestProgressViews : public QObject
{
    Q_OBJECT

private slots:
    void widgetRowShowsAllSteps()
    {
        BcProgressWidget widget(nullptr, true);
        BcProgressSPtr progress = widget.progress();
        progress->setSteps(4);
        progress->setMaximum(100);
        progress->setStep(2);
        progress->setValue(50);
        tick(&widget);
        QProgressBar *bar = rowBars(widget).at(0);
        // The bar spans all steps: 4 steps of 100 make 400. Step 2 with value 50 stands at 2 * 100
        // + 50 = 250, so steps count from 0.
        QCOMPARE(bar->maximum(), 400);
        QCOMPARE(bar->value(), 250);
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("widgetText");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("asyncText");
        QTest::newRow("label only") << "" << "B" << "B" << "B";
        // Each view joins the same two labels in its own way. An empty secondary label must leave
        // no separator behind, which the row above checks.
        QTest::newRow("secondary label in front") << "A" << "A</br>B" << "A - B" << "A: B";
    }

    void rowTexts()
    {
        QFETCH(QString, secondary);
        QFETCH(QString, widgetText);
        QFETCH(QString, statusText);
        QFETCH(QString, asyncText);

        BcProgressWidget widget(nullptr, true);
        // Wide enough that no text here is elided; otherwise the comparison would see a shortened
        // text.
        widget.resize(2000, 400);
        QLabel *label = rowLabels(widget).at(0);
        label->resize(2000, 20);
        widget.progress()->setSecondaryLabel(secondary);
        widget.progress()->setLabel(QStringLiteral("B"));
        tick(&widget);
        QCOMPARE(label->text(), widgetText);

        BcProgressStatusBar status;
        status.labelWidget()->resize(2000, 20);
        status.setSecondaryLabel(secondary);
        status.setLabel(QStringLiteral("B"));
        status.updateUI();
        QCOMPARE(status.labelWidget()->text(), statusText);

        BcAsyncProgressDialog dialog;
        BcAsyncProgressSPtr operation(new BcAsyncProgress);
        operation->setSecondaryLabel(secondary);
        operation->setLabel(QStringLiteral("B"));
        dialog.addProgress(operation);
        tick(&dialog);
        QLabel *asyncLabel = dialog.rows().at(0)->labelWidget();
        asyncLabel->resize(2000, 20);
        // The row is emptied after its label was widened, and ticked again, so the text compared
        // below is laid out for the new width.
        dialog.rows().at(0)->setLabel(QString());
        tick(&dialog);
        QCOMPARE(asyncLabel->text(), asyncText);
        // An operation dropped without finish() logs a debug message, as
        // asyncDialogCountsFinishedOperations() expects, so this one is ended properly.
        operation->finish(true);
    }

    void longTextIsElidedWithToolTip_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("elided");
        QTest::newRow("short text, empty tool tip") << 3 << false;
        QTest::newRow("long text, whole text as tool tip") << 400 << true;
    }

    void longTextIsElidedWithToolTip()
    {
        QFETCH(int, length);
        QFETCH(bool, elided);
        // 400 letters m cannot fit into the 250 pixels set below, while 3 do, whatever common font
        // is in use.
        const QString text(length, QLatin1Char('m'));

        BcProgressStatusBar status;
        status.labelWidget()->resize(250, 20);
        status.setLabel(text);
        status.updateUI();
        // Compares two booleans: the text must differ from the original exactly when eliding is
        // expected. The tool tip then carries the whole text, and is otherwise empty.
        QCOMPARE(status.labelWidget()->text() != text, elided);
        QCOMPARE(status.labelWidget()->toolTip(), elided ? text : QString());

        BcProgressWidget widget(nullptr, true);
        QLabel *label = rowLabels(widget).at(0);
        label->resize(250, 20);
        widget.progress()->setLabel(text);
        tick(&widget);
        QCOMPARE(label->text() != text, elided);
        QCOMPARE(label->toolTip(), elided ? text : QString());
    }

    void nestedRows_data()
    {
        QTest::addColumn<int>("depth");   // rows asked for below row 0
        QTest::addColumn<int>("stopRow"); // the row whose stop is called
        // One flag for each row of the widget. The check reads RowCount entries, so a shorter list
        // would be read past its end.
        QTest::addColumn<QList<bool>>("hidden");

        // Row 4 is hidden in this case because it was never asked for, not because of the stop.
        QTest::newRow("stopping row 1 hides 1 to 3") << 3 << 1 << QList<bool>{false, true, true, true, true};
        QTest::newRow("stopping row 2 keeps row 1") << 3 << 2 << QList<bool>{false, false, true, true, true};
        // Row 0 is the exception: its bar stays visible even when row 0 itself is stopped.
        QTest::newRow("stopping row 0 keeps only row 0") << 4 << 0 << QList<bool>{false, true, true, true, true};
    }

    void nestedRows()
    {
        QFETCH(int, depth);
        QFETCH(int, stopRow);
        QFETCH(QList<bool>, hidden);

        BcProgressWidget widget(nullptr, true);
        QList<BcProgressSPtr> rows{widget.progress()};
        rows.first()->setProcessEvents(false);
        rows.first()->start();
        for (int i = 0; i < depth; ++i) {
            BcProgressSPtr deeper = rows.last()->asyncProgress();
            QVERIFY(deeper);
            // A nested row starts with event processing on, although it was switched off for the
            // row above. It therefore has to be switched off again at each depth.
            QVERIFY(deeper->processEvents());
            deeper->setProcessEvents(false);
            deeper->start();
            rows << deeper;
        }
        // Stopping a row must also stop the rows nested below it. With depth 3 and stopRow 1, the
        // last loop checks that rows 2 and 3 no longer run.
        rows.at(stopRow)->stop();
        // isHidden() reports an explicit hide, so it works here although the widget itself is
        // never shown.
        const QList<QProgressBar *> bars = rowBars(widget);
        for (int i = 0; i < BcProgressWidget::RowCount; ++i)
            QCOMPARE(bars.at(i)->isHidden(), hidden.at(i));
        for (int i = stopRow + 1; i <= depth; ++i)
            QVERIFY(!rows.at(i)->isRunning());
    }

    void deepestRowHasNoNestedRow()
    {
        BcProgressWidget widget(nullptr, true);
        BcProgressSPtr row = widget.progress();
        // Row 0 is already in hand, so RowCount - 1 calls lead to the last row. One more call must
        // give a null pointer.
        for (int i = 1; i < BcProgressWidget::RowCount; ++i)
            row = row->asyncProgress();
        QVERIFY(row);
        QVERIFY(row->asyncProgress().isNull());
    }

    void cancelReachesEveryRowAndOutlivesTheWidget()
    {
        // Created on the heap so that it can be deleted while the test still holds its shared
        // progress objects.
        auto *widget = new BcProgressWidget(nullptr, true);
        BcProgressSPtr top = widget->progress();
        BcProgressSPtr nested = top->asyncProgress();
        QVERIFY(!nested->isCanceled());
        widget->cancelPressed();
        QVERIFY(top->isCanceled());
        QVERIFY(nested->isCanceled());
        // A cancel request can be withdrawn, and the withdrawal reaches the nested row as well.
        widget->setCanceled(false);
        QVERIFY(!nested->isCanceled());
        delete widget;
        // A job that outlives its view stops.
        QVERIFY(top->isCanceled());
        // With the widget gone there is no row left to hand out, so the answer is null even though
        // the nested object still lives.
        QVERIFY(nested->asyncProgress().isNull());
    }

    void errorsShowAtOnceOrInOneSummary()
    {
        FakeDialogs dialogs;
        BcProgressWidget widget(nullptr, true);
        // With nothing collected, showErrors() returns false and opens no box.
        QVERIFY(!widget.showErrors());
        QCOMPARE(dialogs.fake->runs, 0);

        widget.progress()->logMessage(QStringLiteral("cannot read a.jpg"));
        QCOMPARE(dialogs.texts, QStringList{QStringLiteral("cannot read a.jpg")});
        QCOMPARE(dialogs.icons.value(0), QMessageBox::Warning);

        // From here on messages are stored instead of shown, so the count of runs below stays at
        // the 1 from the first message.
        widget.setCollectErrors(true);
        widget.progress()->logMessage(QStringLiteral("first"));
        widget.progress()->asyncProgress()->logMessage(QStringLiteral("second"));
        QCOMPARE(dialogs.fake->runs, 1);
        QVERIFY(widget.showErrors());
        // Two, not three: the message shown before collecting was switched on is not in the list.
        // Errors from a nested row join the same list, in the order they were logged.
        QCOMPARE(dialogs.texts.value(1), QStringLiteral("2 errors occurred."));
        QCOMPARE(dialogs.details.value(1), QStringLiteral("first\nsecond"));
        // The list is not cleared.
        QCOMPARE(widget.errors().size(), 2);
    }

    void errorSummaryIsWordedAndWideForItsCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("one error") << 1 << "1 error occurred.";
        QTest::newRow("two errors") << 2 << "2 errors occurred.";
        QTest::newRow("forty errors") << 40 << "40 errors occurred.";
    }

    // The summary counts in plain words, and its details, once shown, are wide enough to
    // read a file's path and reason on a line.
    void errorSummaryIsWordedAndWideForItsCount()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QStringList errors;
        for (int i = 0; i < count; ++i)
            errors << QStringLiteral("Can not read from file '/home/user/shoot/photo_%1.jpg' (column %1, row 0)").arg(i);
        FakeDialogs dialogs;
        int detailsWidth = 0;
        // Replaces the recording responder, because the width of the details can only be measured
        // on a box that is really on screen. It records text and details itself, so the checks on
        // dialogs still work.
        dialogs.fake->respond = [&](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box)
                return int(QDialog::Rejected);
            dialogs.texts << box->text();
            dialogs.details << box->detailedText();
            // show() returns at once, where exec() would wait for a user.
            box->show();
            for (QAbstractButton *button : box->buttons()) {
                // QMessageBox gives its button for showing the details the action role; clicking
                // it unfolds the text field.
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    button->click();
            }
            // Lets the layout settle, so the width read next is that of the unfolded box.
            QApplication::processEvents();
            // A details field that stayed folded counts as width 0, which fails the check at the
            // end instead of passing on a stale width.
            if (auto *details = box->findChild<QTextEdit *>())
                detailsWidth = details->isVisible() ? details->width() : 0;
            box->hide();
            return int(QMessageBox::Ok);
        };
        QVERIFY(showErrorSummary(nullptr, errors));
        QCOMPARE(dialogs.texts, QStringList{text});
        QCOMPARE(dialogs.details.value(0), errors.join(QLatin1Char('\n')));
        QVERIFY2(detailsWidth >= 500, qPrintable(QString::number(detailsWidth)));
    }

    void attachedOperationDrivesTheFirstRow()
    {
        BcProgressDialog dialog(nullptr);
        BcAsyncProgressSPtr operation(new BcAsyncProgress);
        operation->setLabel(QStringLiteral("Uploading"));
        operation->setMaximum(10);
        dialog.attachAsyncProgress(operation, false);
        BcProgressSPtr row = dialog.progress();
        // Values set before attaching must be taken over by the row, not just later changes.
        QCOMPARE(row->label(), QStringLiteral("Uploading"));
        QCOMPARE(row->maximum(), 10);
        row->setProcessEvents(false);
        operation->setMaximum(20);
        operation->setValue(5);
        // Later changes reach the row without a tick.
        QCOMPARE(row->maximum(), 20);
        QCOMPARE(row->value(), 5);
        // Shown first, so the last check can pass only because finishing the operation hid the
        // widget.
        dialog.progressWidget()->show();
        operation->finish(true);
        QVERIFY(dialog.progressWidget()->isHidden());
    }

    void statusBarStopHidesAndStopsEvents()
    {
        BcProgressStatusBar status;
        // Stopping a status bar that was never started is allowed; it hides the bar and turns
        // event processing off.
        status.stop();
        QVERIFY(status.progressBar()->isHidden());
        QVERIFY(!status.processEvents());
        status.startWithEvents(false);
        QVERIFY(status.isRunning());
        // start() has to bring back the bar that stop() hid.
        status.start();
        QVERIFY(!status.progressBar()->isHidden());
        status.setSteps(2);
        status.setMaximum(10);
        status.setStep(1);
        status.setValue(4);
        status.updateUI();
        // The same arithmetic as in the widget: 2 steps of 10 make 20, and step 1 with value 4
        // stands at 1 * 10 + 4 = 14.
        QCOMPARE(status.progressBar()->maximum(), 20);
        QCOMPARE(status.progressBar()->value(), 14);
    }

    void statusBarMessagesShowAtOnce()
    {
        FakeDialogs dialogs;
        BcProgressStatusBar status;
        status.logMessage(QStringLiteral("upload failed"));
        QCOMPARE(dialogs.texts, QStringList{QStringLiteral("upload failed")});
        // A message already shown is not kept for later as well.
        QVERIFY(status.messages().isEmpty());
    }

    void asyncDialogShowsEightAndCancelsAll()
    {
        BcAsyncProgressDialog dialog;
        QList<BcAsyncProgressSPtr> operations;
        for (int i = 0; i < 10; ++i) {
            operations << BcAsyncProgressSPtr(new BcAsyncProgress);
            // Each operation arrives with a cancel request already set, so the first tick has
            // something to clear.
            operations.last()->setCanceled(true);
            dialog.addProgress(operations.last());
        }
        tick(&dialog);
        // Ten operations share eight rows; the other two have none but must still follow the
        // dialog's cancel state.
        QCOMPARE(dialog.rows().size(), 8);
        // Not cancelled: every request to cancel is cleared, ninth and tenth included.
        for (const auto &operation : std::as_const(operations))
            QVERIFY(!operation->isCanceled());
        // One press followed by a tick must reach all ten, those without a row included.
        dialog.cancelPressed();
        tick(&dialog);
        for (const auto &operation : std::as_const(operations))
            QVERIFY(operation->isCanceled());
        for (const auto &operation : std::as_const(operations))
            operation->finish(false);
    }

    void asyncDialogCountsFinishedOperations()
    {
        BcAsyncProgressDialog dialog;
        QList<BcAsyncProgressSPtr> operations;
        for (int i = 0; i < 3; ++i) {
            operations << BcAsyncProgressSPtr(new BcAsyncProgress);
            dialog.addProgress(operations.last());
        }
        tick(&dialog);
        QCOMPARE(dialog.maximum(), 3);
        QCOMPARE(dialog.overallBar()->maximum(), 3);
        QCOMPARE(dialog.overallBar()->value(), 0);

        operations[0]->finish(true);
        // Has to be registered before the drop that logs it. The test also fails if the message
        // never comes.
        QTest::ignoreMessage(QtDebugMsg, "NO FINISHED SUBMITTED!!!!");
        // Dropping an operation without finish() counts as ended too, so the overall bar stands at
        // 2 of 3 after the next tick: one finished, one dropped.
        operations[1].reset();
        tick(&dialog);
        QCOMPARE(dialog.overallBar()->value(), 2);
        // One operation left: one row shown, the others hidden.
        QVERIFY(dialog.rows().at(0)->isShown());
        // The ended operations' rows stay in the list, hidden, so they can still be read here. The
        // remaining operation, added last, is shown in row 0.
        QVERIFY(!dialog.rows().at(1)->isShown());
        QVERIFY(!dialog.rows().at(2)->isShown());
        operations[2]->finish(true);
    }

    void asyncDialogErrors()
    {
        FakeDialogs dialogs;
        BcAsyncProgressDialog dialog;
        dialog.addError(QStringLiteral("at once"));
        QCOMPARE(dialogs.texts, QStringList{QStringLiteral("at once")});
        // The error shown at once before this switch is box 0, so the summary is found at index 1
        // and counts just the two later errors.
        dialog.setCollectErrors(true);
        dialog.addError(QStringLiteral("a"));
        dialog.addError(QStringLiteral("b"));
        QVERIFY(dialog.showErrors());
        QCOMPARE(dialogs.texts.value(1), QStringLiteral("2 errors occurred."));
        QCOMPARE(dialogs.details.value(1), QStringLiteral("a\nb"));
    }
};

TURNSCOPE_TEST(TestProgressViews);
#include "tst_progressviews.moc"
