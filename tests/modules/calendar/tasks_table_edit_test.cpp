// In-place editing in the calendar's event table on a real database: the add-new row typed into
// with the keyboard and stored, dropped or left, edited cells of event rows stored with their rules,
// the completion check boxes (refused for read-only events) and the participants' update mail.

#include "tests/modules/calendar/calendar_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/widgets/exception_report.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/window_look.h"
#include "items/core/categories.h"
#include "items/core/templates.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "modules/calendar/core/table_edit_rules.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_table_delegate.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/inplace_logic.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QLineEdit>
#include <QApplication>
#include <QTimer>
#include <QDateEdit>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace calendartest {
namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Fixed days in May 2031 keep the expected values independent of the day the tests run.
// tableEditDay(14, 10, 30) is midnight of 14 May plus 10.5 / 24, that is 0.4375 of a day.
TDateTime tableEditDay(int Day, int Hour = 0, int Minute = 0)
{
    return EncodeDate(2031, 5, Day) + EncodeTime(Hour, Minute);
}

// Drives two trees that work as one table: TasksVT, the grid with the stored events, and
// TasksAddNewVT, which holds the row for a new event. The helpers click and type as a user would,
// and reload reads the result through a separate list, so the checks see the database and not the
// objects the window holds.
class TableEditTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        // The tick is global. Zeroed here and in TearDown, it cannot make a check in one test
        // count as a recent click in the next.
        LastDblClickTick = 0;
    }
    void TearDown() override
    {
        // The hooks set by answerMeetingsYes capture this fixture, so they have to go before it
        // does.
        SetMeetingNoticeHooks({});
        CalendarWindowTest::TearDown();
        LastDblClickTick = 0;
    }

    // The window on today in table mode with every date loaded, active for the keyboard.
    void openTable(int Width = 1100, int Height = 600)
    {
        // These are set on every call, so a test that wants a flat table has to switch InGroups
        // off again afterwards and rebuild the view.
        Settings::Tasks.FilterType = 0;
        Settings::Tasks.InGroups = true;
        Settings::Tasks.QuickAdd = true;
        open(today(), Width, Height);
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
        // Without an active window QApplication::focusWidget() gives null, and the typing helpers
        // below would have no target.
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
    }

    // The add-new model's first root child. Its kind tells the state: rkNewEntry while it shows
    // the prompt, rkNewEntryEditing while an event is being typed.
    TTreeNode *addNewRow() const { return form->AddNewModel->root()->child(0); }
    // Looked up by field number, so the tests do not depend on the order of the columns.
    int titleColumn() const { return form->ColumnOfField(206); }
    QWidget *addNewViewport() const { return form->TasksAddNewVT->viewport(); }
    // In the coordinates of the add-new tree's viewport, which is the widget the mouse events are
    // sent to.
    QPoint addNewCell(int Column) const
    {
        return form->TasksAddNewVT->visualRect(form->AddNewModel->indexOf(addNewRow(), Column)).center();
    }
    // A click on a cell of the add-new row, the mouse left there.
    void clickAddNew(int Column)
    {
        const QPoint at = addNewCell(Column);
        QTest::mouseMove(addNewViewport(), at);
        QTest::mouseClick(addNewViewport(), Qt::LeftButton, {}, at);
    }
    // A click on the grid's empty lower part.
    void clickGridBelowRows()
    {
        QWidget *viewport = form->TasksVT->viewport();
        // Ten pixels above the lower edge. The window has to be tall enough for the rows to end
        // above that point, or the click would land on one of them.
        const QPoint at(viewport->width() / 2, viewport->height() - 10);
        QTest::mouseMove(viewport, at);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    }
    void typeInto(const QString &Text)
    {
        // The keys go to whichever widget has the focus, which during an edit is the cell's
        // editor. A failed ASSERT leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, Text);
    }
    void key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {})
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Key, Modifiers);
    }

    // Looks for the row whatever its Status, so an event lying in the trash counts as stored; one
    // that was dropped or deleted outright does not.
    bool isStored(qint64 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView where idTask=:P0"),
                                      ID) == 1;
    }
    // The event as a new list reads it from its row.
    std::unique_ptr<TTaskList> reload(qint64 ID)
    {
        // A new list shares no objects with the window, so values changed in memory but not stored
        // do not show up here. Keep the list for as long as its events are in use.
        auto list = std::make_unique<TTaskList>(db.get(), false);
        list->Load(QString::number(ID));
        return list;
    }
    TTreeNode *gridRowOf(qint64 ID) const
    {
        // Goes through the nodes of all levels, so it works with and without sections. The kind is
        // checked first because section rows and the placeholder carry no event.
        for (TTreeNode *node : form->TasksModel->allNodes())
            if (node->kind == rkItem && form->NodeTask(node) && form->NodeTask(node)->idItem() == ID)
                return node;
        return nullptr;
    }
    QModelIndex gridCell(qint64 ID, qint32 Field) const
    {
        // The row is found afresh on each call, so no index is held over a refresh. The event must
        // be in the grid.
        return form->TasksModel->indexOf(gridRowOf(ID), form->ColumnOfField(Field));
    }

    // Stores a default template whose lines are Name=Value pairs. The window opened afterwards
    // starts its add-new event from it, so call this before openTable.
    void defaultTemplate(const QStringList &Lines)
    {
        TTemplateList templates(db.get());
        TTemplate *t = templates.AddNew();
        t->SetTemplateType(ttTask);
        t->SetName(QStringLiteral("Standard"));
        t->SetText(Lines);
        t->SetDefault(true);
        t->Store(false);
    }

    // Stores a meeting whose guest has accepted an invitation that was already sent, so a later
    // change of its time has somebody to be told about it.
    qint64 meeting(const QString &Title, TDateTime Start, TDateTime End)
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(calendar);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        TParticipant *guest = event->Participants().AddNew();
        guest->SetName(QStringLiteral("Ann"));
        guest->SetEmail(QStringLiteral("ann@example.org"));
        guest->SetStatus(tpsAccepted);
        guest->SetInviteSent(true);
        event->Store(false);
        return event->idItem();
    }
    // The meeting question answered Yes; the update mails land in mailedTo.
    void answerMeetingsYes()
    {
        // The hooks replace the question and the mailing, so no dialog opens and no mail leaves
        // the machine. Both are recorded: questions counts how often the user was asked, mailedTo
        // what would have gone out.
        TMeetingNoticeHooks hooks;
        hooks.CanSendMail = [] { return true; };
        hooks.AskYesNoCheck = [this](const QString &, bool &) {
            ++questions;
            return true;
        };
        // One entry per mail, the event ids and the recipients joined by '>', so a test can check
        // the two parts separately.
        hooks.MailCalendarItems = [this](const QString &IDs, const QString &Recipients, bool,
                                         const TParticipantList *, bool,
                                         bool) { mailedTo << IDs + u'>' + Recipients; };
        SetMeetingNoticeHooks(hooks);
    }

    int questions = 0;
    QStringList mailedTo;
};

TEST_F(TableEditTest, AnEventTypedIntoTheAddNewRowIsStoredAndShownInItsSection)
{
    // An event of tomorrow gives the grid a row of its own to begin with, and makes two the
    // expected number of rows at the end.
    storeEvent(QStringLiteral("Lunch"), today() + 1 + EncodeTime(12, 0), today() + 1 + EncodeTime(13, 0));
    ASSERT_NO_FATAL_FAILURE(openTable());
    // Read before the click, so it is a lower bound for the start that the click proposes.
    const TDateTime clickedAt = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    clickAddNew(titleColumn());
    ASSERT_TRUE(form->TasksAddNewVT->IsEditing());
    EXPECT_EQ(addNewRow()->kind, rkNewEntryEditing);
    EXPECT_EQ(form->AddNewColumn(), titleColumn());
    // The editor covers the title cell's content: beside the check box, one plain row high and
    // clear of the line under the add-new row.
    const auto *editor = dynamic_cast<const TVTCustomEditor *>(form->TasksAddNewVT->EditLink());
    ASSERT_NE(editor, nullptr);
    const QRect cell =
        form->TasksAddNewVT->visualRect(form->AddNewModel->indexOf(addNewRow(), titleColumn()));
    const QRect bounds = editor->GetBounds();
    EXPECT_EQ(bounds.height(), TableNodeHeight(form->TasksAddNewVT));
    EXPECT_EQ(bounds.top(), cell.top() + 2);
    EXPECT_GT(bounds.left(), cell.left() + 10);
    EXPECT_EQ(bounds.right(), cell.right());
    TTask *typed = form->AddNewEvent();
    ASSERT_NE(typed, nullptr);
    // The event has its id before it is stored, which lets the test follow it from the add-new row
    // into the database and the grid.
    const qint64 id = typed->idItem();
    // The click proposes the next ten-minute boundary and one hour.
    const TDateTime start = typed->StartTime();
    // The proposal lies at most ten minutes, 10 / 1440 of a day, after the click: one at 14:03
    // gives 14:10. The 1e-9 is under a tenth of a millisecond and takes up rounding.
    EXPECT_GE(start, clickedAt - 1e-9);
    EXPECT_LE(start, clickedAt + 10.0 / 1440 + 1e-9);
    // start * 1440 is the time in whole minutes. A day has 1440 of them, a multiple of ten, so the
    // remainder tests the minute of the hour alone.
    EXPECT_EQ(std::llround(start * 1440) % 10, 0);
    EXPECT_NEAR(typed->EndTime() - start, 1.0 / 24, 1e-9);

    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("Dentist")));
    ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Return));

    // No wait before this check: Return has to store the event before it comes back.
    ASSERT_TRUE(isStored(id));
    auto stored = reload(id);
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->Get(0)->Title(), QStringLiteral("Dentist"));
    EXPECT_NEAR(stored->Get(0)->StartTime(), start, 1e-7);
    EXPECT_EQ(stored->Get(0)->idCalendar(), calendar);

    TTreeNode *row = gridRowOf(id);
    ASSERT_NE(row, nullptr) << "the stored event is a row of the grid";
    const CalendarView::TTableSectionDays days =
        CalendarView::TableSectionDays(today(), Settings::Tasks.FirstDay);
    // Worked out from the start instead of taken as today, because shortly before midnight the
    // next boundary is already tomorrow: a click at 23:55 proposes 00:00.
    const int section = CalendarView::SectionKindOf(start, -1, days);
    if (std::floor(start) == today()) {
        EXPECT_EQ(section, CalendarView::tskToday);
    }
    ASSERT_NE(row->parent, nullptr);
    EXPECT_EQ(row->parent->kind, CalendarView::SectionRowKind(section));
    // A row number is only unique under its parent, so the section's index has to be passed along.
    EXPECT_TRUE(form->TasksVT->selectionModel()->isRowSelected(form->TasksModel->indexOf(row).row(),
                                                               form->TasksModel->indexOf(row).parent()));
    // The add-new row waits for the next event.
    EXPECT_EQ(addNewRow()->kind, rkNewEntry);
    ASSERT_NE(form->AddNewEvent(), nullptr);
    // The next event is a new one with its own id. Were the object reused, typing again would
    // change the event just stored.
    EXPECT_NE(form->AddNewEvent()->idItem(), id);
    EXPECT_FALSE(form->AddNewEvent()->Modified());

    // The rows come from the database again: the event stays and is not stored twice.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->Tasks().FindItem(id) != nullptr && gridRowOf(id); }));
    waitIdle();
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView")), 2);
}

TEST_F(TableEditTest, LeavingTheAddNewRowStoresDropsOrIdlesItsEvent)
{
    // How the row is left. The two Tab ways first move one column on, which shows that Tab itself
    // neither stores nor ends the typing.
    enum TEnd { ClickElsewhere, EscAfterTab, EnterAfterTab };
    struct Case
    {
        const char *Name;
        const char *Title; // typed into the title cell; none: the row is left untouched
        bool Templated;
        TEnd End;
        bool Stored;
        const char *StoredTitle;
        const char *StoredLocation;
    };
    // What decides is whether the event counts as changed: an untouched row goes back to the
    // prompt, but with a default template it is stored, as the template has already filled it in.
    const Case cases[] = {
        {"a typed title and a click elsewhere", "Dentist", false, ClickElsewhere, true, "Dentist", ""},
        {"Esc drops the typed event", "Dentist", false, EscAfterTab, false, "", ""},
        {"Tab to the next column keeps the row", "Plumber", false, EnterAfterTab, true, "Plumber", ""},
        {"untouched: back to the prompt", nullptr, false, ClickElsewhere, false, "", ""},
        {"untouched with a default template", nullptr, true, ClickElsewhere, true, "Standup", "Room 4"},
    };
    // Events stored by earlier cases stay in the database, so the checks go by this case's id and
    // by a row count taken at its start.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Stored before the window opens, so that its add-new row starts out templated.
        if (c.Templated)
            defaultTemplate({QStringLiteral("Title=Standup"), QStringLiteral("Location=Room 4")});
        ASSERT_NO_FATAL_FAILURE(openTable());
        EXPECT_EQ(form->AddNewTemplated(), c.Templated);
        ASSERT_NE(form->AddNewEvent(), nullptr);
        // Even the templated event is unmodified while the row is idle; it turns modified when the
        // click activates the row. An idle row is therefore not stored merely because a template
        // exists.
        EXPECT_FALSE(form->AddNewEvent()->Modified());
        const qint64 id = form->AddNewEvent()->idItem();
        const int rows = form->TasksModel->root()->childCount();

        clickAddNew(titleColumn());
        ASSERT_TRUE(form->TasksAddNewVT->IsEditing());
        EXPECT_EQ(form->AddNewEvent()->Modified(), c.Templated) << "a templated event counts as changed";
        if (c.Title) {
            ASSERT_NO_FATAL_FAILURE(typeInto(QString::fromLatin1(c.Title)));
        }
        switch (c.End) {
        case ClickElsewhere:
            clickGridBelowRows();
            break;
        case EscAfterTab:
        case EnterAfterTab:
            ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Tab));
            // The value went into the event, the row is still being typed into, one column on.
            EXPECT_EQ(form->AddNewEvent()->idItem(), id);
            EXPECT_EQ(form->AddNewEvent()->Title(), QString::fromLatin1(c.Title));
            EXPECT_EQ(addNewRow()->kind, rkNewEntryEditing);
            ASSERT_TRUE(form->TasksAddNewVT->IsEditing());
            EXPECT_NE(form->AddNewColumn(), titleColumn());
            // Esc has to drop the whole event, including the title that Tab already put into it,
            // while Return stores the event from a column other than the title.
            ASSERT_NO_FATAL_FAILURE(key(c.End == EscAfterTab ? Qt::Key_Escape : Qt::Key_Return));
            break;
        }

        EXPECT_EQ(isStored(id), c.Stored);
        EXPECT_EQ(addNewRow()->kind, rkNewEntry);
        EXPECT_FALSE(form->AddNewModel->flags(form->AddNewModel->indexOf(addNewRow(), titleColumn())) &
                     Qt::ItemIsUserCheckable)
            << "the idle row has no check box";
        EXPECT_FALSE(form->TasksAddNewVT->IsEditing());
        // -1 says that no column is being edited.
        EXPECT_EQ(form->AddNewColumn(), -1);
        if (c.Stored) {
            auto stored = reload(id);
            ASSERT_EQ(stored->Count(), 1);
            EXPECT_EQ(stored->Get(0)->Title(), QString::fromLatin1(c.StoredTitle));
            EXPECT_EQ(stored->Get(0)->Location(), QString::fromLatin1(c.StoredLocation));
            EXPECT_NE(gridRowOf(id), nullptr);
            EXPECT_NE(form->AddNewEvent()->idItem(), id);
        } else {
            EXPECT_EQ(gridRowOf(id), nullptr);
            // Nothing was stored, so the grid must not have gained a row or section at its top
            // level.
            EXPECT_EQ(form->TasksModel->root()->childCount(), rows);
            EXPECT_TRUE(form->AddNewEvent()->Title().isEmpty()) << "nothing typed is left in the row";
            EXPECT_FALSE(form->AddNewEvent()->Modified());
        }
        if (c.End == EscAfterTab) {
            EXPECT_TRUE(form->TasksVT->hasFocus()) << "Esc hands the focus to the grid";
            EXPECT_EQ(addNewRow()->kind, rkNewEntry) << "the grid's placeholder did not take it back";
        }
        waitIdle();
        // Each case gets a window of its own. Waiting before and after it is closed lets pending
        // work finish, so that none of it runs into the next case.
        form.reset();
        waitIdle();
        // Removes the default template, which would otherwise turn the add-new row of a following
        // window into a templated one.
        TTemplateList(db.get()).DeleteAllTemplates();
    }
}

TEST_F(TableEditTest, TheAddNewRowsCheckBoxStoresACompletedEvent)
{
    ASSERT_NO_FATAL_FAILURE(openTable());
    clickAddNew(titleColumn());
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("Paid the rent")));
    const QModelIndex box = form->AddNewModel->indexOf(addNewRow(), titleColumn());
    ASSERT_TRUE(form->AddNewModel->flags(box) & Qt::ItemIsUserCheckable) << "the active row has a check box";
    const qint64 id = form->AddNewEvent()->idItem();
    // Ticked through the model while the title editor is still open. This must neither end the
    // edit nor lose the text typed so far, which Return stores below together with the completion.
    ASSERT_TRUE(form->AddNewModel->setData(box, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(form->AddNewEvent()->Completion(), 100);
    ASSERT_TRUE(form->AddNewModel->setData(box, Qt::Unchecked, Qt::CheckStateRole));
    // Unticking gives 0 and not -1, the value of an event without any completion.
    EXPECT_EQ(form->AddNewEvent()->Completion(), 0) << "unticked from 100 is 0";
    ASSERT_TRUE(form->AddNewModel->setData(box, Qt::Checked, Qt::CheckStateRole));
    ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Return));
    auto stored = reload(id);
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->Get(0)->Title(), QStringLiteral("Paid the rent"));
    EXPECT_EQ(stored->Get(0)->Completion(), 100);
    ASSERT_NE(gridRowOf(id), nullptr);
    // The grid row's own box is checked too, since the completion has to reach the new row and not
    // only the database.
    EXPECT_TRUE(gridRowOf(id)->checked);
}

TEST_F(TableEditTest, EditedCellsOfAnEventAreStored)
{
    const qint64 id = storeEvent(QStringLiteral("Review"), tableEditDay(14, 9), tableEditDay(14, 10, 30));
    const qint64 allDay = storeEvent(QStringLiteral("Fair"), tableEditDay(14), tableEditDay(16), true);
    ASSERT_NO_FATAL_FAILURE(openTable());

    struct Case
    {
        const char *Name;
        qint64 ID;
        qint32 Field;
        TDateTime Shown; // what the opened editor shows
        TDateTime Value; // what the user picks
        TDateTime Start, End;
    };
    // The cases build on each other: the second expects the 15:30 that the first left as the end.
    // Ends are stored as the moment after the event, so picking 16 May for the all-day event
    // stores midnight of 17 May, and its stored 16 May is shown as the 15th.
    const Case cases[] = {
        // The start moves the end with it: the event keeps its 1 h 30.
        {"start", id, 204, tableEditDay(14, 9), tableEditDay(15, 14), tableEditDay(15, 14),
         tableEditDay(15, 15, 30)},
        // An end day without a time takes the whole day.
        {"end day", id, 205, tableEditDay(15, 15, 30), tableEditDay(15), tableEditDay(15, 14),
         tableEditDay(16)},
        // An end at midnight shows as the last day.
        {"end of an all-day event", allDay, 205, tableEditDay(15), tableEditDay(16), tableEditDay(14),
         tableEditDay(17)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QModelIndex cell = gridCell(c.ID, c.Field);
        ASSERT_TRUE(cell.isValid());
        ASSERT_TRUE(form->TasksVT->EditNode(cell));
        auto *editor = dynamic_cast<TVTDateTimeEdit *>(form->TasksVT->EditLink());
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor->Frame(), nullptr);
        // 1e-7 of a day is about nine milliseconds, fine enough for minutes and wide enough for
        // the rounding of a stored time.
        EXPECT_NEAR(editor->Frame()->GetDateTime(), c.Shown, 1e-7);
        editor->Frame()->SetDateTime(c.Value);
        ASSERT_TRUE(form->TasksVT->EndEditNode());
        // Read right after the edit ends, so the store has to be part of EndEditNode and not of
        // the refresh that follows.
        auto stored = reload(c.ID);
        ASSERT_EQ(stored->Count(), 1);
        EXPECT_NEAR(stored->Get(0)->StartTime(), c.Start, 1e-7);
        EXPECT_NEAR(stored->Get(0)->EndTime(), c.End, 1e-7);
        // The refresh the store posted shows the stored event again.
        waitIdle();
        // The next case opens an editor on a row, so the refreshed rows have to be in place first;
        // one still on its way could replace the row during the edit.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TTreeNode *row = gridRowOf(c.ID);
            return row && std::abs(form->NodeTask(row)->EndTime() - c.End) < 1e-7;
        }));
    }

    // The title and the location go through their text editors.
    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(id, 206)));
    auto *title = dynamic_cast<TVTTagTextEdit *>(form->TasksVT->EditLink());
    ASSERT_NE(title, nullptr);
    // Typed without clearing the field. The expected title has no trace of the old one, so the
    // editor must open with its text selected for the first key to replace.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Budget review"));
    ASSERT_TRUE(form->TasksVT->EndEditNode());
    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(id, 211)));
    auto *place = dynamic_cast<TVTTextEdit *>(form->TasksVT->EditLink());
    ASSERT_NE(place, nullptr);
    place->Edit()->setText(QStringLiteral("Room 7"));
    ASSERT_TRUE(form->TasksVT->EndEditNode());
    auto stored = reload(id);
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_EQ(stored->Get(0)->Title(), QStringLiteral("Budget review"));
    EXPECT_EQ(stored->Get(0)->Location(), QStringLiteral("Room 7"));
}

TEST_F(TableEditTest, AnEditedOccurrenceBecomesAChangedOneAndItsSeriesShowsTheChange)
{
    // The first id is the head that the others name in idParent. The update below goes by idParent
    // and still reaches the head, as the check of its old date confirms.
    const QList<qint64> series = weeklySeries(QStringLiteral("Standup"), tableEditDay(12, 9), 3);
    ASSERT_EQ(series.size(), 3);
    const qint64 head = series[0];
    const qint64 second = series[1];
    // The series was last changed long ago.
    db->ExecWriteSQL(
        1,
        QStringLiteral("update TaskEditView set LastChanged='2020-01-01 00:00:00' where idParent=%1")
            .arg(head),
        false);
    const auto lastChanged = [&](qint64 ID) {
        return db->ReadFieldAsDateTime(
            QStringLiteral("select LastChanged from TaskEditView where idTask=:P0"), ID);
    };
    const TDateTime before = lastChanged(head);
    // Guards the comparison at the end: without an old date on the head, a later LastChanged would
    // prove nothing.
    ASSERT_LT(before, EncodeDate(2021, 1, 1));
    ASSERT_NO_FATAL_FAILURE(openTable());
    ASSERT_NE(gridRowOf(second), nullptr);

    // The edit is made on the second occurrence, so that a change of the head's date can only come
    // from the link between the two.
    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(second, 206)));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Standup moved"));
    ASSERT_TRUE(form->TasksVT->EndEditNode());

    EXPECT_EQ(reload(second)->Get(0)->Title(), QStringLiteral("Standup moved"));
    // Repeating is 2 for an occurrence changed on its own, which sets it apart from those that
    // still follow the series.
    EXPECT_EQ(
        db->ReadFieldAsInteger(QStringLiteral("select Repeating from TaskEditView where idTask=:P0"), second),
        2);
    EXPECT_GT(lastChanged(head), before) << "the head tells syncs that its series changed";
    // Only the head's date may change: a title copied up to it would rename the series.
    EXPECT_EQ(reload(head)->Get(0)->Title(), QStringLiteral("Standup"));
}

TEST_F(TableEditTest, AnEditOfAVanishedEventIsUndoneAndTheGridEditsOn)
{
    const qint64 gone = storeEvent(QStringLiteral("Review"), tableEditDay(14, 9), tableEditDay(14, 10));
    const qint64 other = storeEvent(QStringLiteral("Lunch"), tableEditDay(14, 12), tableEditDay(14, 13));
    ASSERT_NO_FATAL_FAILURE(openTable());
    // The window still takes the event for stored, so the edit below leads to an update of a row
    // that no longer exists.
    ASSERT_TRUE(form->NodeTask(gridRowOf(gone))->IsStored());
    // Another user deleted the event after it was loaded.
    db->ExecWriteSQL(1, QStringLiteral("delete from TaskEditView where idTask=:P0"), gone, false);
    ASSERT_FALSE(isStored(gone));
    // The failure reaches the program's report, which stays quiet here.
    InstallExceptionHandlers();
    ReportDialogActive = true;
    // A scope guard, because a failed ASSERT returns from the middle of the test and the global
    // handlers must not stay installed for the tests that follow.
    const auto quiet = qScopeGuard([] {
        ReportDialogActive = false;
        RemoveExceptionHandlers();
    });

    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(gone, 206)));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Budget"));
    // True although the store fails: the editor has closed and the failure is reported elsewhere.
    // A refusal here would leave the user stuck in the cell.
    EXPECT_TRUE(form->TasksVT->EndEditNode());
    QCoreApplication::processEvents();
    ASSERT_NE(gridRowOf(gone), nullptr);
    TBaseTask *shown = form->NodeTask(gridRowOf(gone));
    EXPECT_EQ(shown->Title(), QStringLiteral("Review")) << "the row is back to what was loaded";
    // Were the event still modified, a later store could try to write the rejected title again.
    EXPECT_FALSE(shown->Modified());
    EXPECT_FALSE(isStored(gone)) << "nothing came back to life";

    // A second edit on another row shows that the failure left no half-open editor or pending
    // state behind.
    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(other, 206))) << "the grid still edits";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Long lunch"));
    EXPECT_TRUE(form->TasksVT->EndEditNode());
    EXPECT_EQ(reload(other)->Get(0)->Title(), QStringLiteral("Long lunch"));
}

TEST_F(TableEditTest, ChoicesOfTheListEditorsAreStored)
{
    // The category has to be stored before the window opens, so that the editor's list can offer
    // it.
    TCategoryList categories(db.get());
    categories.Load();
    TCategory *work = categories.AddNew();
    work->SetName(QStringLiteral("Work"));
    work->SetColor(0x3366CC);
    categories.Store(false);
    const qint64 id = storeEvent(QStringLiteral("Review"), tableEditDay(14, 9), tableEditDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openTable());

    // The steps of a list editor in order: each case starts from what the one before stored.
    struct Case
    {
        const char *Name;
        qint32 Field;
        QString Entry; // the entry chosen by its text; empty: the last entry
        int Completion;
        qint32 Category;
        bool RowChecked; // the row's box afterwards
    };
    // Read after the store and compared as an id, because the event refers to its category by id
    // and 0 means it has none.
    const qint32 workID = work->idCategory();
    // The completion of 100 stays in place through both category cases, which shows that choosing
    // a category leaves it alone. The last case goes back to -1, no completion, and not to the 0
    // that unticking a box gives.
    const Case cases[] = {
        {"completion 100 ticks the row", 207, QString(), 100, 0, true},
        {"a category is copied", 203, QStringLiteral("Work"), 100, workID, true},
        {"no category", 203, LangTextPart(875, 0), 100, 0, true},
        {"completion none clears the box", 207, InPlaceItemLines(LangText(899)).value(0), -1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return gridRowOf(id) != nullptr; }));
        ASSERT_TRUE(form->TasksVT->EditNode(gridCell(id, c.Field)));
        // The completion and the category editor share this base, so one loop can work both
        // through their combo box.
        auto *editor = dynamic_cast<TVTComboEditorBase *>(form->TasksVT->EditLink());
        ASSERT_NE(editor, nullptr);
        TVTComboBox *combo = editor->Combo();
        // An empty Entry takes the last one, which in the completion list is 100. findText gives
        // -1 for a text that is not in the list, and the check below stops on that before anything
        // is chosen.
        const int entry = c.Entry.isEmpty() ? combo->count() - 1 : combo->findText(c.Entry);
        ASSERT_GE(entry, 0) << c.Entry.toStdString();
        combo->setCurrentIndex(entry);
        ASSERT_TRUE(form->TasksVT->EndEditNode());
        auto stored = reload(id);
        ASSERT_EQ(stored->Count(), 1);
        EXPECT_EQ(stored->Get(0)->Completion(), c.Completion);
        EXPECT_EQ(stored->Get(0)->Category().idCategory(), c.Category);
        if (c.Category != 0) {
            EXPECT_EQ(stored->Get(0)->Category().Name(), QStringLiteral("Work"));
        }
        // Checked before the refresh gets a chance to run, so the edit itself has to update the
        // box of the row.
        EXPECT_EQ(gridRowOf(id)->checked, c.RowChecked);
        waitIdle();
    }
}

TEST_F(TableEditTest, ADoubleClicksTimerOpensTheAddNewRow)
{
    ASSERT_NO_FATAL_FAILURE(openTable());
    const TDateTime before = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // Starts the timer directly in place of a real double click, whose timing would depend on the
    // system's settings.
    form->EditAddNewTimer->start();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TasksAddNewVT->IsEditing(); }));
    // The timer has to stop once it has opened the row, or it would fire into the edit that it
    // started.
    EXPECT_FALSE(form->EditAddNewTimer->isActive());
    EXPECT_EQ(addNewRow()->kind, rkNewEntryEditing);
    EXPECT_EQ(form->AddNewColumn(), titleColumn());
    EXPECT_GE(form->AddNewEvent()->StartTime(), before - 1e-9) << "activated as by a click";
    EXPECT_NEAR(form->AddNewEvent()->EndTime() - form->AddNewEvent()->StartTime(), 1.0 / 24, 1e-9);
}

TEST_F(TableEditTest, AReadOnlyEventGetsNoEditorAndKeepsItsCheckBox)
{
    TCategoryList categories(db.get());
    categories.Load();
    TCategory *feed = categories.AddNew();
    feed->SetName(QStringLiteral("Feed"));
    // A category of the subscription type is what makes its events read-only here. The event
    // itself is stored like any other and moved into the category before the window opens.
    feed->SetCategoryType(ctSubscriptionCat);
    categories.Store(false);
    const qint64 own = storeEvent(QStringLiteral("Own"), tableEditDay(14, 9), tableEditDay(14, 10));
    const qint64 theirs = storeEvent(QStringLiteral("Theirs"), tableEditDay(14, 11), tableEditDay(14, 12));
    editEvent(theirs, nullptr, [&](TTask &E) { E.Category().SetidCategory(feed->idCategory()); });
    ASSERT_NO_FATAL_FAILURE(openTable());

    struct Case
    {
        const char *Name;
        qint64 ID;
        bool Editable;
    };
    const Case cases[] = {{"own event", own, true}, {"subscribed event", theirs, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(gridRowOf(c.ID), nullptr);
        // Priority, start, title and location, so that several kinds of editor are refused and not
        // just one.
        for (qint32 field : {202, 204, 206, 211}) {
            const QModelIndex cell = gridCell(c.ID, field);
            EXPECT_EQ(form->TasksVT->CanEditCell(cell), c.Editable) << field;
            // EditNode has to agree with CanEditCell, which is checked just before: the one
            // refuses the edit, the other announces that it will.
            EXPECT_EQ(form->TasksVT->EditNode(cell), c.Editable) << field;
            // Closes the editor that the own event did open, so that each field starts with none.
            form->TasksVT->CancelEditNode();
        }
        // Zero again, so that a value other than zero after the check box was tried can only come
        // from that attempt.
        LastDblClickTick = 0;
        const QModelIndex box = form->TasksModel->indexOf(gridRowOf(c.ID), form->TasksModel->checkColumn());
        // A refused check returns false and leaves no trace: the row's box stays clear, the stored
        // completion stays at -1 and no click time is noted.
        EXPECT_EQ(form->TasksModel->setData(box, Qt::Checked, Qt::CheckStateRole), c.Editable);
        EXPECT_EQ(gridRowOf(c.ID)->checked, c.Editable);
        auto stored = reload(c.ID);
        ASSERT_EQ(stored->Count(), 1);
        EXPECT_EQ(stored->Get(0)->Completion(), c.Editable ? 100 : -1);
        EXPECT_EQ(LastDblClickTick != 0, c.Editable);
    }
    // No editor on the sections either.
    for (TTreeNode *node : form->TasksModel->allNodes()) {
        // Section rows are told from the others by their kind; whatever is not a section gives
        // tskNone.
        if (CalendarView::SectionKindOfRow(node->kind) != CalendarView::tskNone) {
            EXPECT_FALSE(form->TasksVT->CanEditCell(form->TasksModel->indexOf(node, titleColumn())));
        }
    }
}

TEST_F(TableEditTest, TheCheckBoxCompletesAndReopensAnEventAndMarksTheDoubleClickTime)
{
    const qint64 id = storeEvent(QStringLiteral("Taxes"), tableEditDay(14, 9), tableEditDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openTable());
    struct Case
    {
        bool Checked;
        int Completion;
    };
    // The order matters: the second case unticks what the first one ticked, and so arrives at 0
    // and not at -1.
    for (const Case &c : {Case{true, 100}, Case{false, 0}}) {
        SCOPED_TRACE(c.Checked);
        LastDblClickTick = 0;
        // Cut to 32 bits like the tick it is compared with. Such a millisecond count starts again
        // from zero after about 49.7 days.
        const quint32 before = quint32(QDateTime::currentMSecsSinceEpoch());
        const QModelIndex box = form->TasksModel->indexOf(gridRowOf(id), form->TasksModel->checkColumn());
        ASSERT_TRUE(
            form->TasksModel->setData(box, c.Checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(form->NodeTask(gridRowOf(id))->Completion(), c.Completion);
        EXPECT_EQ(reload(id)->Get(0)->Completion(), c.Completion);
        // The tick is the check's own, so a double click right after it is not taken as one on the row.
        EXPECT_LE(quint32(LastDblClickTick - before), 1000u);
        EXPECT_NE(LastDblClickTick, 0u);
        const quint32 now = quint32(QDateTime::currentMSecsSinceEpoch());
        // Passes the noted tick to the rule for double clicks. A click on an event row this soon
        // after the check has to come out as ignored, or ticking a box twice in a row would count
        // as a double click on the event.
        EXPECT_EQ(CalendarView::TableDblClickAction(rkItem, now, LastDblClickTick, false, true).Action,
                  CalendarView::tdcIgnored);
        const QModelIndex row = form->TasksModel->indexOf(gridRowOf(id));
        EXPECT_TRUE(form->TasksVT->selectionModel()->isRowSelected(row.row(), row.parent()));
        // The check also selects its row, and that row alone.
        EXPECT_EQ(form->SelectedItemCount(), 1);
    }
}

TEST_F(TableEditTest, WhileCompletedEventsHideTheNextRowIsSelected)
{
    const qint64 first = storeEvent(QStringLiteral("First"), tableEditDay(14, 9), tableEditDay(14, 10));
    const qint64 second = storeEvent(QStringLiteral("Second"), tableEditDay(14, 11), tableEditDay(14, 12));
    struct Case
    {
        const char *Name;
        bool Hide;
        qint64 Selected;
    };
    const Case cases[] = {{"completed shown: the row stays selected", false, first},
                          {"completed hidden: the next row", true, second}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before left this event completed, and with completed events hidden it would not
        // even be in the table. -1 takes the completion away again.
        editEvent(first, nullptr, [](TTask &E) { E.SetCompletion(-1); });
        // Written to the database before the window opens, which is where HideCompleted() gets it
        // from, as the check after openTable confirms.
        db->ExecWriteSQL(1, QStringLiteral("update ParamView set TasksHideCompl=%1").arg(c.Hide ? 1 : 0),
                         false);
        Settings::Tasks.InGroups = false;
        ASSERT_NO_FATAL_FAILURE(openTable());
        ASSERT_EQ(form->HideCompleted(), c.Hide);
        // openTable has switched the sections on. In a flat table the two rows are direct
        // neighbours, so it is clear which one comes next.
        Settings::Tasks.InGroups = false;
        form->RebuildView(false, false, QString(), false);
        ASSERT_NE(gridRowOf(first), nullptr);
        ASSERT_EQ(gridRowOf(first)->nextSibling(), gridRowOf(second)) << "the rows in start order";
        const QModelIndex box = form->TasksModel->indexOf(gridRowOf(first), form->TasksModel->checkColumn());
        ASSERT_TRUE(form->TasksModel->setData(box, Qt::Checked, Qt::CheckStateRole));
        // Read straight after the check, before any refresh, so the selection has to move along
        // with the check itself.
        const QModelIndexList rows = form->TasksVT->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(form->NodeTask(form->TasksModel->nodeOf(rows.first()))->idItem(), c.Selected);
        waitIdle();
        form.reset();
        waitIdle();
    }
}

TEST_F(TableEditTest, ACompletedToDoIsPurgedWhenCompletedToDosGoAtOnce)
{
    struct Case
    {
        const char *Name;
        // 0 purges a to-do as soon as it is completed; -1 keeps completed ones.
        int DaysAfter; // ToDos/DeleteCompletedDaysAfter
        bool Kept;
    };
    const Case cases[] = {{"purged at once", 0, false}, {"kept while completed ones stay", -1, true}};
    const int savedDays = ToDoSettings().DeleteCompletedDaysAfter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The number is held in two places, the program's settings and those of the to-do model,
        // and both have to agree for the case to mean anything.
        Settings::ToDos.DeleteCompletedDaysAfter = c.DaysAfter;
        ToDoSettings().DeleteCompletedDaysAfter = c.DaysAfter;
        qint64 id = 0;
        {
            // The list lives in its own block, so it is gone before the window loads the to-do;
            // only the id is carried on.
            TTaskList list(db.get(), false);
            auto *todo = dynamic_cast<TToDo *>(list.AddNew(itToDo));
            ASSERT_NE(todo, nullptr);
            todo->SetTitle(QStringLiteral("Water the plants"));
            todo->SetStartTime(tableEditDay(14, 10));
            todo->SetEndTime(tableEditDay(14, 11));
            // Without this the to-do would not be listed among the events, and there would be no
            // row to tick.
            todo->SetShowInSchedule(true);
            todo->Store(false);
            id = todo->idItem();
        }
        ASSERT_NO_FATAL_FAILURE(openTable());
        ASSERT_NE(gridRowOf(id), nullptr) << "the scheduled to-do is a row of the table";
        const QModelIndex box = form->TasksModel->indexOf(gridRowOf(id), form->TasksModel->checkColumn());
        ASSERT_TRUE(form->TasksModel->setData(box, Qt::Checked, Qt::CheckStateRole));
        // Counts live to-dos only. One that was moved to the trash has another Status and counts
        // as gone, just like one that was deleted.
        const auto live = [&] {
            return db->ReadFieldAsInteger(
                QStringLiteral("select count(*) from ToDoEditView where Status=0 and idToDo=:P0"), id);
        };
        EXPECT_EQ(live(), c.Kept ? 1 : 0);
        if (c.Kept) {
            EXPECT_EQ(db->ReadFieldAsInteger(
                          QStringLiteral("select Completion from ToDoEditView where idToDo=:P0"), id),
                      100);
        }
        // The refresh the check posted shows the table without a purged to-do.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return (gridRowOf(id) != nullptr) == c.Kept; }));
        waitIdle();
        form.reset();
        waitIdle();
    }
    ToDoSettings().DeleteCompletedDaysAfter = savedDays;
}

TEST_F(TableEditTest, ParticipantsHearOfChangedTimesAndCompletion)
{
    // In place before the first edit, so that no question about the guests opens a real dialog.
    answerMeetingsYes();
    const qint64 id = meeting(QStringLiteral("Budget"), tableEditDay(14, 9), tableEditDay(14, 10));
    ASSERT_NO_FATAL_FAILURE(openTable());
    // The '>' closes the id, so an entry for event 42 is not taken for one of event 4.
    const QString update = QString::number(id) + u'>';

    // A new start is an update for the guest.
    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(id, 204)));
    auto *start = dynamic_cast<TVTDateTimeEdit *>(form->TasksVT->EditLink());
    ASSERT_NE(start, nullptr);
    start->Frame()->SetDateTime(tableEditDay(14, 11));
    ASSERT_TRUE(form->TasksVT->EndEditNode());
    // One edit, one question and one mail: a store that asked again for its refresh would show up
    // here.
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(mailedTo.size(), 1);
    EXPECT_TRUE(mailedTo[0].startsWith(update));
    EXPECT_TRUE(mailedTo[0].contains(QStringLiteral("ann@example.org")));
    EXPECT_NEAR(reload(id)->Get(0)->StartTime(), tableEditDay(14, 11), 1e-7);
    waitIdle();

    // A priority is no news for them.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return gridRowOf(id) != nullptr; }));
    ASSERT_TRUE(form->TasksVT->EditNode(gridCell(id, 202)));
    auto *priority = dynamic_cast<TVTPriorityEdit *>(form->TasksVT->EditLink());
    ASSERT_NE(priority, nullptr);
    priority->Combo()->setCurrentIndex(0);
    ASSERT_TRUE(form->TasksVT->EndEditNode());
    // Both counts are still those from the change of the start, so the priority was stored without
    // asking or mailing.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(mailedTo.size(), 1);
    EXPECT_NE(reload(id)->Get(0)->Priority(), 0);
    waitIdle();

    // Completing the meeting is.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return gridRowOf(id) != nullptr; }));
    const QModelIndex box = form->TasksModel->indexOf(gridRowOf(id), form->TasksModel->checkColumn());
    // The check box takes another way than the cell editors, and it too has to ask and mail before
    // it returns.
    ASSERT_TRUE(form->TasksModel->setData(box, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(questions, 2);
    ASSERT_EQ(mailedTo.size(), 2);
    EXPECT_TRUE(mailedTo[1].startsWith(update));
    EXPECT_EQ(reload(id)->Get(0)->Completion(), 100);
}

TEST_F(TableEditTest, TheAddNewRowLiesOverTheGridsFirstLine)
{
    storeEvent(QStringLiteral("Lunch"), today() + EncodeTime(12, 0), today() + EncodeTime(13, 0));
    // Columns kept as wide as they are, so the grid scrolls sideways.
    Settings::Options.AutoResizeColumns = false;
    ASSERT_NO_FATAL_FAILURE(openTable(500, 400));
    QTreeView *grid = form->TasksVT;
    QWidget *addNew = form->TasksAddNewVT;
    ASSERT_TRUE(addNew->isVisible());
    // The height of a row, a gap of 4 scaled to the screen's DPI, and 3 pixels that are not
    // scaled. A row of 20 pixels gives 27 where the scaling leaves the 4 unchanged.
    const int height = TableNodeHeight(grid) + ScaleToDPI(4) + 3;
    for (int scrolled : {0, 1}) {
        SCOPED_TRACE(scrolled);
        // Wide columns make the grid scroll sideways; the add-new row scrolls with it.
        if (scrolled) {
            // Far wider than the 500-pixel window, so there is something to scroll. The events are
            // processed before the range is read, because the scroll bar is updated with the
            // layout.
            grid->header()->resizeSection(titleColumn(), 900);
            QCoreApplication::processEvents();
            ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
            grid->horizontalScrollBar()->setValue(120);
            QCoreApplication::processEvents();
        }
        const int offset = grid->horizontalScrollBar()->value();
        // A scroll bar cuts a value down to its maximum, so reading back 120 also shows that the
        // range was large enough.
        EXPECT_EQ(offset, scrolled ? 120 : 0);
        // geometry() is relative to the parent widget, so the corner of the grid's viewport is
        // brought into the same coordinates before the two are compared.
        const QPoint corner = grid->viewport()->mapTo(addNew->parentWidget(), QPoint(0, 0));
        EXPECT_EQ(addNew->geometry(), QRect(corner, QSize(grid->viewport()->width(), height)));
        // Both trees need the same offset, or the cells of the add-new row would no longer stand
        // above their columns.
        EXPECT_EQ(form->TasksAddNewVT->horizontalScrollBar()->value(), offset);
    }
}

TEST_F(TableEditTest, DownFromTheAddNewRowFocusesTheFirstEventRow)
{
    const qint64 first =
        storeEvent(QStringLiteral("First"), today() + EncodeTime(8, 0), today() + EncodeTime(9, 0));
    storeEvent(QStringLiteral("Second"), today() + EncodeTime(10, 0), today() + EncodeTime(11, 0));
    Settings::Tasks.InGroups = false;
    ASSERT_NO_FATAL_FAILURE(openTable());
    // openTable has switched the sections on, and with them the first row below would be a section
    // and not an event.
    Settings::Tasks.InGroups = false;
    form->RebuildView(false, false, QString(), false);
    clickAddNew(titleColumn());
    ASSERT_TRUE(form->TasksAddNewVT->IsEditing());
    // Esc drops back to the grid; the add-new tree focused again without an editor takes Down.
    form->TasksAddNewVT->CancelEditNode();
    form->TasksAddNewVT->setFocus();
    ASSERT_TRUE(form->TasksAddNewVT->hasFocus());
    ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Down));
    EXPECT_TRUE(form->TasksVT->hasFocus());
    // With no current item this compares 0 with the id and fails, where a plain call would crash
    // the run.
    EXPECT_EQ(form->CurrentItem() ? form->CurrentItem()->idItem() : 0, first);
    EXPECT_EQ(form->SelectedItemCount(), 1);
    EXPECT_FALSE(form->TasksAddNewVT->currentIndex().isValid()) << "the add-new tree lets its row go";
}

TEST_F(TableEditTest, TheFocusReachingThePlaceholderActivatesTheRowAndEscHandsTheFocusBack)
{
    struct Case
    {
        const char *Name;
        bool EventRow; // the grid has an event row to take the focus back
    };
    // The empty table first: the second case adds its event row.
    for (const Case &c : {Case{"an empty table", false}, Case{"an event row takes the focus", true}}) {
        SCOPED_TRACE(c.Name);
        const qint64 lunch = c.EventRow ? storeEvent(QStringLiteral("Lunch"), today() + 1 + EncodeTime(12, 0),
                                                     today() + 1 + EncodeTime(13, 0))
                                        : 0;
        ASSERT_NO_FATAL_FAILURE(openTable());
        // The grid's first row is the add-new placeholder: the focus lands there and the add-new row
        // takes it over, its title open although the grid's focused column shows only an icon.
        form->TasksVT->setFocus();
        // Polled, because the add-new row takes the focus over only after the grid's focus change
        // has been handled.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->TasksAddNewVT->IsEditing(); }));
        EXPECT_EQ(addNewRow()->kind, rkNewEntryEditing);
        EXPECT_TRUE(form->TasksAddNewVT->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(form->AddNewColumn(), titleColumn());
        // Unlike a click, which proposes a start and an hour, merely arriving by the keyboard
        // leaves the dates unset, so a row the user only passes through stays unchanged.
        EXPECT_EQ(form->AddNewEvent()->StartTime(), 0) << "the focus proposes no dates";
        EXPECT_EQ(form->SelectedItemCount(), 0);
        const qint64 id = form->AddNewEvent()->idItem();
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("Plumber")));
        // Tab puts the title into the event first, so that the Esc after it has something to drop
        // besides the text in an open editor.
        ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Tab));
        EXPECT_EQ(form->AddNewEvent()->Title(), QStringLiteral("Plumber"));
        ASSERT_NO_FATAL_FAILURE(key(Qt::Key_Escape));
        // Whatever the focus change queued has run.
        QCoreApplication::processEvents();

        EXPECT_FALSE(isStored(id));
        EXPECT_EQ(addNewRow()->kind, rkNewEntry) << "the placeholder did not take the focus back";
        EXPECT_FALSE(form->TasksAddNewVT->IsEditing());
        EXPECT_TRUE(form->AddNewEvent()->Title().isEmpty());
        // The grid has the focus although its first row is the placeholder that opened the edit.
        // Without an event row to go to, it must still not start the edit over again.
        EXPECT_TRUE(form->TasksVT->hasFocus());
        if (c.EventRow) {
            ASSERT_NE(form->FocusedRow(), nullptr);
            // With an event in the grid, the focused row is that event and no longer the
            // placeholder.
            EXPECT_EQ(form->NodeTask(form->FocusedRow())->idItem(), lunch);
        }
        waitIdle();
        form.reset();
        waitIdle();
    }
}

// Runs the same picture once per look. The parameter is true for the dark one.
class TableEditScreenshotTest : public TableEditTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The window is closed by the base class first. Then the light look is put back, as the look
    // belongs to the whole program and would carry over into other tests.
    void TearDown() override
    {
        TableEditTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TableEditScreenshotTest, TheAddNewRowBeingTyped)
{
    const bool dark = GetParam();
    // Applied before the window is opened, so that its widgets are built with the colours of this
    // look.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const TDateTime day = today();
    // Three events on different days, so the picture shows rows under more than one section.
    storeEvent(QStringLiteral("Team meeting"), day + EncodeTime(9, 0), day + EncodeTime(10, 30));
    storeEvent(QStringLiteral("Lunch with Ann"), day + 1 + EncodeTime(12, 0), day + 1 + EncodeTime(13, 0));
    storeEvent(QStringLiteral("Project review"), day + 9 + EncodeTime(10, 0), day + 9 + EncodeTime(11, 30));
    ASSERT_NO_FATAL_FAILURE(openTable(1000, 420));
    clickAddNew(titleColumn());
    ASSERT_TRUE(form->TasksAddNewVT->IsEditing());
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("Call the plumber")));
    EXPECT_EQ(addNewRow()->kind, rkNewEntryEditing);
    // Paints at once instead of on the next turn of the event loop, so the picture holds the text
    // that was just typed.
    form->repaint();
    // The suffix for the dark look gives each run a file of its own; with one name the second
    // would overwrite the first.
    qrvltest::saveScreenshot(
        form.get(),
        QStringLiteral("calendar_table_add_new_row%1").arg(dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, TableEditScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Readable names for the two runs in place of their index. googletest
                             // wants them unique and made of letters, digits and underscores.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
