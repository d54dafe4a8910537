// The to-do editor's recurrence: the switch and the simple controls, the rules only the full editor
// may change, the end choice, a series stored and read back, clearing both dates, and the checks of
// the store (a day some months lack, a series whose start moved).

#include "tests/modules/todos/editor/todo_dialog_dates_fixture.h"

#include "modules/contacts/dialogs/radio_choice_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "ui/common/repeat_task_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using qrvltest::ModalCounter;
using qrvltest::onNextModal;
using todoeditortest::ToDoDatesTest;

class ToDoDialogRepeat : public ToDoDatesTest
{
protected:
    static bool simpleEnabled(TToDoDialog *d)
    {
        // True only when all three controls are enabled, so a false result says that at least one
        // of them is locked, not which one. The end details, OccurEd and ExpiresDTP, are not
        // looked at.
        return d->RepeatEd->isEnabled() && d->RepeatTypeCB->isEnabled() && d->NeverOnAfterCB->isEnabled();
    }
};

TEST_F(ToDoDialogRepeat, RecurrenceIsStoredAndReadBack)
{
    // Monday 4 May.
    const qint64 id = storeToDo(QStringLiteral("Gym"), at(2026, 5, 4, 18), at(2026, 5, 4, 19));
    // The dialog goes away after OK, so it is held in a QPointer, which turns null on deletion; a
    // plain pointer would dangle by the time gone(d) looks at it.
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->RepeatCB->isChecked());
    EXPECT_TRUE(d->RepeatCB->isEnabled());
    EXPECT_FALSE(d->RepeatTypeCB->isEnabled()) << "the controls wait for the switch";
    EXPECT_FALSE(d->CustomizedPnl->isVisibleTo(d));

    d->RepeatCB->click();
    ASSERT_TRUE(simpleEnabled(d));
    EXPECT_TRUE(d->CustomizedPnl->isVisibleTo(d));
    // Index 1 of the type box is weekly, as the stored rtWeekly below shows; 0 is daily and 2
    // monthly by day in the other tests.
    d->RepeatTypeCB->setCurrentIndex(1);
    d->RepeatEd->setValue(2);
    // The end box counts 0 for no end, 1 for a date and 2 for a number of occurrences. OccurEd is
    // visible only with index 2, so this has to come before its value is set.
    d->NeverOnAfterCB->setCurrentIndex(2);
    ASSERT_TRUE(d->OccurEd->isVisibleTo(d));
    d->OccurEd->setValue(5);
    // The label follows each change at once: it must already describe the rule as edited, before
    // anything is stored.
    EXPECT_EQ(d->CustomizedLbl->text(), d->ToDo()->RepeatInfo().ToString());
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));

    const TStoredRule rule = storedRule(id);
    EXPECT_TRUE(rule.Repeats);
    EXPECT_EQ(rule.Type, rtWeekly);
    EXPECT_EQ(rule.Number, 2);
    EXPECT_EQ(rule.End, retOccurrence);
    EXPECT_EQ(rule.Occurrences, 5);
    // Nobody picked a weekday: it is taken from the start. Bit 0 of the mask is Monday, so Monday
    // 4 May gives 1, and a Wednesday would give 1 << 2.
    EXPECT_EQ(rule.WeekMask, 1) << "Mondays, the start's weekday";
    // The rule keeps the day alone; the 18:00 of the to-do is not part of its start date.
    EXPECT_EQ(shown(rule.StartDate), "2026-05-04 00:00");
    EXPECT_EQ(Settings::ToDos.RepeatEndType, int(retOccurrence)) << "the end type is remembered";

    d = openEditor(id);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->RepeatCB->isChecked());
    EXPECT_EQ(d->RepeatTypeCB->currentIndex(), 1);
    EXPECT_EQ(d->RepeatEd->value(), 2);
    EXPECT_EQ(d->NeverOnAfterCB->currentIndex(), 2);
    EXPECT_EQ(d->OccurEd->value(), 5);
    EXPECT_EQ(d->CustomizedLbl->text(), rule.Text);
    EXPECT_TRUE(simpleEnabled(d));
    // Filling the controls from the stored rule must not count as an edit, although it sets the
    // same widgets a user would.
    EXPECT_FALSE(d->Modified());
}

// Showing a stored rule in the panel changes nothing of it: the opened to-do is not modified, so
// OK stores nothing again.
TEST_F(ToDoDialogRepeat, OpeningASeriesLeavesItUnchanged)
{
    // One rule for each kind of end, since each kind fills a different part of the panel: nothing
    // more, the count, or the end date.
    const struct
    {
        const char *Name;
        std::function<void(TRepeatInfo &)> Shape;
    } cases[] = {
        {"without end", [](TRepeatInfo &R) { R.SetRepeatType(rtWeekly); }},
        {"after a count",
         [](TRepeatInfo &R) {
             R.SetRepeatType(rtDaily);
             R.SetOccurCount(4);
             R.SetRepeatEndType(retOccurrence);
         }},
        {"until a date",
         [](TRepeatInfo &R) {
             R.SetRepeatType(rtDaily);
             R.SetEndDate(qrvl::EncodeDate(2026, 6, 30));
             R.SetRepeatEndType(retDate);
         }},
    };
    for (const auto &c : cases) {
        const qint64 id =
            storeSeries(QString::fromLatin1(c.Name), at(2026, 5, 4, 18), at(2026, 5, 4, 19), c.Shape);
        QPointer<TToDoDialog> d = openEditor(id);
        ASSERT_TRUE(d) << c.Name;
        ASSERT_TRUE(d->RepeatCB->isChecked()) << c.Name;
        std::unique_ptr<TToDoList> holder;
        // LastChanged is compared with the store's own value, which catches a change made to the
        // opened to-do while the panel was being filled, before any button is pressed.
        EXPECT_EQ(d->ToDo()->LastChanged(), stored(holder, id)->LastChanged()) << c.Name;
        EXPECT_FALSE(d->ToDo()->Modified()) << c.Name;
        EXPECT_FALSE(d->IsModified()) << c.Name;
        // Taken as a value before OK, so that it can be compared with a fresh read from the store
        // afterwards.
        const TDateTime before = stored(holder, id)->LastChanged();
        d->OKBtn->click();
        ASSERT_TRUE(gone(d)) << c.Name;
        EXPECT_EQ(stored(holder, id)->LastChanged(), before) << c.Name << ": stored again";
    }
}

TEST_F(ToDoDialogRepeat, UntickedRecurrenceIsDeleted)
{
    const qint64 id =
        storeSeries(QStringLiteral("Bins"), at(2026, 5, 4, 7), 0, [](TRepeatInfo &r) { r.SetOccurCount(4); });
    ASSERT_TRUE(storedRule(id).Repeats);
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->RepeatCB->isChecked());
    d->RepeatCB->click();
    EXPECT_FALSE(d->RepeatTypeCB->isEnabled());
    EXPECT_FALSE(d->RepeatAdvBtn->isEnabled());
    // The switch itself has to stay usable, or a recurrence once unticked could not be ticked
    // again.
    EXPECT_TRUE(d->RepeatCB->isEnabled());
    EXPECT_FALSE(d->CustomizedPnl->isVisibleTo(d));
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_FALSE(storedRule(id).Repeats);
}

TEST_F(ToDoDialogRepeat, ClearingBothDatesUnticksTheRecurrence)
{
    const qint64 id = storeSeries(QStringLiteral("Rent"), at(2026, 5, 4, 9), at(2026, 5, 5, 17),
                                  [](TRepeatInfo &r) { r.SetRepeatType(rtMonthly1); });
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->RepeatCB->isChecked());
    // The start goes first and the due second: a series needs one date to hang on, and the due
    // alone is enough. Only when the second date is cleared does the box untick itself.
    d->DateClearBtn->click();
    EXPECT_TRUE(d->RepeatCB->isChecked()) << "the due still carries the series";
    d->EndDateClearBtn->click();
    EXPECT_FALSE(d->RepeatCB->isChecked());
    EXPECT_FALSE(d->CustomizedPnl->isVisibleTo(d));
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_FALSE(storedRule(id).Repeats);
}

TEST_F(ToDoDialogRepeat, TickingWithoutDatesTicksTheStart)
{
    // Id 0 opens the editor on a new to-do that has no dates yet.
    QPointer<TToDoDialog> d = openEditor(0);
    ASSERT_TRUE(d);
    typeTitle(d, QStringLiteral("Stretch"));
    d->RepeatCB->click();
    EXPECT_TRUE(d->DateDTP->isChecked());
    EXPECT_TRUE(d->TimeDTP->isEnabled());
    // The start comes from the current time, 08:03 on 1 May in these tests, rounded up to 08:10.
    EXPECT_EQ(start(d), "2026-05-01 08:10");
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    // The new to-do got its id on storing, so it is looked up; exactly one must exist.
    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 1);
    const TStoredRule rule = storedRule(ids.first());
    EXPECT_TRUE(rule.Repeats);
    EXPECT_EQ(rule.Type, rtDaily);
    EXPECT_EQ(shown(rule.StartDate), "2026-05-01 00:00");
}

TEST_F(ToDoDialogRepeat, RulesThePanelCannotShowLeaveOnlyTheFullEditor)
{
    // Simple tells whether the panel's own controls can express the rule. Where they cannot, they
    // must be locked, since changing one would overwrite a part of the rule that the panel does
    // not show.
    const struct
    {
        const char *Name;
        std::function<void(TRepeatInfo &)> Shape;
        bool Simple;
    } cases[] = {
        {"weekly on the start's weekday", [](TRepeatInfo &r) { r.SetRepeatType(rtWeekly); }, true},
        {"weekly on another weekday",
         [](TRepeatInfo &r) {
             r.SetRepeatType(rtWeekly);
             // Bit 3 is Thursday, while the series starts on Monday 4 May, whose mask would be 1.
             // The panel offers no choice of weekday, so this rule is not simple.
             r.SetWeekMask(1 << 3);
         },
         false},
        {"work days", [](TRepeatInfo &r) { r.SetRepeatType(rtWorkDays); }, false},
        {"monthly on the second Monday",
         [](TRepeatInfo &r) {
             r.SetRepeatType(rtMonthly2);
             // 4 May is the first Monday of the month and 11 May the second. Here Monday is
             // weekday 1, whereas in the week mask it is bit 0.
             r.SetWeekNumber(2);
             r.SetWeekDay(1);
         },
         false},
        {"daily, regenerating", [](TRepeatInfo &r) { r.SetRegenerate(3); }, false},
    };
    for (const auto &c : cases) {
        const qint64 id = storeSeries(QString::fromLatin1(c.Name), at(2026, 5, 4, 9), 0, c.Shape);
        TToDoDialog *d = openEditor(id);
        ASSERT_NE(d, nullptr) << c.Name;
        ASSERT_TRUE(d->RepeatCB->isChecked()) << c.Name;
        EXPECT_EQ(simpleEnabled(d), c.Simple) << c.Name;
        EXPECT_TRUE(d->RepeatAdvBtn->isEnabled()) << c.Name;
        EXPECT_TRUE(d->RepeatCB->isEnabled()) << c.Name;
        EXPECT_EQ(d->CustomizedLbl->text(), d->ToDo()->RepeatInfo().ToString()) << c.Name;
        EXPECT_FALSE(d->Modified()) << c.Name << ": showing the rule changes nothing";
        // No case closes its window, so the editors are freed before the next to-do is opened; d
        // must not be used after this.
        todoeditortest::FreeToDoEditors();
    }
}

TEST_F(ToDoDialogRepeat, AfterOnARuleWithoutEndGivesTenOccurrences)
{
    const qint64 id = storeSeries(QStringLiteral("Read"), at(2026, 5, 4, 21), 0, [](TRepeatInfo &r) {
        // The rule holds a count of 1 although it has no end. Choosing the count as end must then
        // offer 10 and not this leftover 1.
        r.SetOccurCount(1);
        r.SetRepeatEndType(retNoEnd);
    });
    TToDoDialog *d = openEditor(id);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->NeverOnAfterCB->currentIndex(), 0);
    EXPECT_FALSE(d->OccurEd->isVisibleTo(d));
    EXPECT_FALSE(d->ExpiresDTP->isVisibleTo(d));
    d->NeverOnAfterCB->setCurrentIndex(2);
    EXPECT_TRUE(d->OccurEd->isVisibleTo(d));
    EXPECT_TRUE(d->OccurLbl->isVisibleTo(d));
    EXPECT_EQ(d->OccurEd->value(), 10);
    EXPECT_EQ(d->ToDo()->RepeatInfo().RepeatEndType(), retOccurrence);
    EXPECT_EQ(d->ToDo()->RepeatInfo().OccurCount(), 10);
    EXPECT_TRUE(d->Modified());

    // On a date: the picker shows, the end is a date from the start on.
    d->NeverOnAfterCB->setCurrentIndex(1);
    EXPECT_TRUE(d->ExpiresDTP->isVisibleTo(d));
    EXPECT_FALSE(d->OccurEd->isVisibleTo(d));
    d->ExpiresDTP->setDate(QDate(2026, 6, 30));
    EXPECT_EQ(d->ToDo()->RepeatInfo().RepeatEndType(), retDate);
    EXPECT_EQ(shown(d->ToDo()->RepeatInfo().EndDate()), "2026-06-30 00:00");
}

TEST_F(ToDoDialogRepeat, FullEditorMovesTheToDoToTheFirstDate)
{
    // Monday 4 May, 09:00 to 10:00; the full editor makes it Wednesdays.
    const qint64 id = storeToDo(QStringLiteral("Choir"), at(2026, 5, 4, 9), at(2026, 5, 4, 10));
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    d->RepeatCB->click();
    int opened = 0;
    // The answer is set up before the click, because the full editor is modal and the click
    // returns only once it has been closed. Day 2 counts from Monday as 0, so it is Wednesday.
    editortest::AnswerWeeklyOn(2, &opened);
    d->RepeatAdvBtn->click();
    ASSERT_EQ(opened, 1);
    // Monday 4 May does not fit a rule for Wednesdays, so the to-do moves to the first day that
    // does, 6 May, and keeps its time of day.
    EXPECT_EQ(start(d), "2026-05-06 09:00");
    EXPECT_EQ(due(d), "2026-05-06 10:00") << "the due keeps its interval";
    EXPECT_EQ(d->RepeatTypeCB->currentIndex(), 1);
    EXPECT_TRUE(simpleEnabled(d)) << "Wednesdays from a Wednesday is simple again";
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    const TStoredRule rule = storedRule(id);
    EXPECT_EQ(rule.Type, rtWeekly);
    EXPECT_EQ(rule.WeekMask, 1 << 2);
}

TEST_F(ToDoDialogRepeat, ADayMonthsLackIsToldAndStillStored)
{
    const qint64 id = storeToDo(QStringLiteral("Invoice"), at(2026, 5, 31, 9), 0);
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    d->RepeatCB->click();
    d->RepeatTypeCB->setCurrentIndex(2);
    int told = 0;
    QString text, title;
    // Set up before OK, as the message is modal and holds up the click until it is answered. The
    // texts are copied out because the box is gone by the time they are checked.
    onNextModal<QMessageBox>(
        [&](QMessageBox *box) {
            text = box->text();
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        },
        &told);
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(told, 1);
    // The message names the day of the month: the %d in the language text is replaced by 31, from
    // the start on 31 May.
    EXPECT_EQ(text, LangText(1821).replace(QLatin1String("%d"), QStringLiteral("31")));
    EXPECT_EQ(title, LangText(83));
    const TStoredRule rule = storedRule(id);
    EXPECT_TRUE(rule.Repeats);
    EXPECT_EQ(rule.Type, rtMonthly1);
    EXPECT_EQ(rule.Day, 31);

    // Day 28 is in every month: nothing is told.
    const qint64 other = storeToDo(QStringLiteral("Salary"), at(2026, 5, 28, 9), 0);
    d = openEditor(other);
    ASSERT_TRUE(d);
    d->RepeatCB->click();
    d->RepeatTypeCB->setCurrentIndex(2);
    // Created just before OK, so that the count covers what storing brings up.
    ModalCounter counter;
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(storedRule(other).Day, 28);
}

class ToDoDialogMovedSeries : public ToDoDialogRepeat
{
protected:
    // A weekly series of five from Monday 4 May 09:00 to 09:15, its start moved to Wednesday, the
    // question answered with Choice (-1: cancelled).
    QPointer<TToDoDialog> moveAndStore(qint64 &Id, int Choice, int &Asked)
    {
        // The id is handed out before the window opens, so the caller has it whatever follows.
        Id = storeSeries(QStringLiteral("Standup"), at(2026, 5, 4, 9), at(2026, 5, 4, 9, 15),
                         [](TRepeatInfo &r) {
                             r.SetRepeatType(rtWeekly);
                             r.SetOccurCount(5);
                         });
        QPointer<TToDoDialog> d = openEditor(Id);
        // The ASSERT macros return void and cannot be used in a function with a result. With a
        // null window no question is asked, Asked stays 0, and the callers stop at their check of
        // it.
        if (!d)
            return d;
        d->DateDTP->setDate(QDate(2026, 5, 6));
        // The new title shows later which to-do received the edits: the series or a separate one.
        typeTitle(d, QStringLiteral("Standup, moved"));
        onNextModal<TRBDialog2>(
            [Choice](TRBDialog2 *box) {
                // A negative choice cancels; 0 takes the first button, a new to-do, and any other
                // value the second, moving the whole series.
                if (Choice < 0) {
                    box->CancelBtn->click();
                    return;
                }
                (Choice == 0 ? box->RadioButton1 : box->RadioButton2)->click();
                box->OKBtn->click();
            },
            &Asked);
        // Asked is written while this click runs, when the question opens, so the caller can check
        // it as soon as the function returns.
        d->OKBtn->click();
        return d;
    }
};

TEST_F(ToDoDialogMovedSeries, NewToDoLeavesTheSeriesAsItWas)
{
    qint64 id = 0;
    int asked = 0;
    QPointer<TToDoDialog> d = moveAndStore(id, 0, asked);
    ASSERT_EQ(asked, 1);
    ASSERT_TRUE(gone(d));
    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 2);
    // Storing does not report the id of the new to-do, so it is the one of the two that is not the
    // series.
    const qint64 single = ids.first() == id ? ids.last() : ids.first();

    std::unique_ptr<TToDoList> holder;
    TToDo *series = stored(holder, id);
    ASSERT_TRUE(series);
    EXPECT_EQ(series->Title(), QStringLiteral("Standup"));
    EXPECT_EQ(shown(series->StartTime()), "2026-05-04 09:00");
    const TStoredRule rule = storedRule(id);
    EXPECT_TRUE(rule.Repeats);
    EXPECT_EQ(shown(rule.StartDate), "2026-05-04 00:00");
    // The separate to-do does not use up one of the series' five occurrences.
    EXPECT_EQ(rule.Occurrences, 5);
    EXPECT_EQ(rule.WeekMask, 1) << "still Mondays";

    // A second holder, because the first one owns the list that series points into.
    std::unique_ptr<TToDoList> holder2;
    TToDo *todo = stored(holder2, single);
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->Title(), QStringLiteral("Standup, moved"));
    EXPECT_EQ(shown(todo->StartTime()), "2026-05-06 09:00");
    // The due moved along with the start: 15 minutes later, as before, now on 6 May.
    EXPECT_EQ(shown(todo->EndTime()), "2026-05-06 09:15");
    EXPECT_EQ(todo->idList(), defaultList);
    EXPECT_FALSE(storedRule(single).Repeats);
}

TEST_F(ToDoDialogMovedSeries, MovingTheSeriesMovesItsStart)
{
    qint64 id = 0;
    int asked = 0;
    QPointer<TToDoDialog> d = moveAndStore(id, 1, asked);
    ASSERT_EQ(asked, 1);
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(toDoIDs().size(), 1);
    const TStoredRule rule = storedRule(id);
    EXPECT_TRUE(rule.Repeats);
    EXPECT_EQ(shown(rule.StartDate), "2026-05-06 00:00");
    // The mask follows the moved start, from 1 for Monday to 4 for Wednesday; a mask left at
    // Monday would no longer match the first date.
    EXPECT_EQ(rule.WeekMask, 1 << 2) << "Wednesdays now, the start's weekday";
    std::unique_ptr<TToDoList> holder;
    TToDo *series = stored(holder, id);
    ASSERT_TRUE(series);
    EXPECT_EQ(shown(series->StartTime()), "2026-05-06 09:00");
}

TEST_F(ToDoDialogMovedSeries, CancelledQuestionStoresNothing)
{
    qint64 id = 0;
    int asked = 0;
    QPointer<TToDoDialog> d = moveAndStore(id, -1, asked);
    ASSERT_EQ(asked, 1);
    // Here the QPointer must still be set: cancelling the question also cancels the storing, so
    // the edits remain in the open window and the store keeps the old title and start.
    ASSERT_TRUE(d) << "the window stays open";
    EXPECT_TRUE(d->isVisible());
    std::unique_ptr<TToDoList> holder;
    TToDo *series = stored(holder, id);
    ASSERT_TRUE(series);
    EXPECT_EQ(shown(series->StartTime()), "2026-05-04 09:00");
    EXPECT_EQ(series->Title(), QStringLiteral("Standup"));
    EXPECT_EQ(toDoIDs().size(), 1);
}

TEST_F(ToDoDialogMovedSeries, UnmovedSeriesIsNotAsked)
{
    const qint64 id = storeSeries(QStringLiteral("Standup"), at(2026, 5, 4, 9), 0,
                                  [](TRepeatInfo &r) { r.SetOccurCount(5); });
    QPointer<TToDoDialog> d = openEditor(id);
    ASSERT_TRUE(d);
    // Only a change of day brings up the question. 09:00 to 10:00 on 4 May leaves the rule's start
    // date as it is, so the new time is stored in the series directly.
    setTime(d->TimeDTP, 10, 0); // the same day, another time
    ModalCounter counter;
    d->OKBtn->click();
    ASSERT_TRUE(gone(d));
    EXPECT_EQ(counter.count(), 0);
    std::unique_ptr<TToDoList> holder;
    TToDo *series = stored(holder, id);
    ASSERT_TRUE(series);
    EXPECT_EQ(shown(series->StartTime()), "2026-05-04 10:00");
}

} // namespace
