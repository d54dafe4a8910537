// The entry functions: one window per stored to-do, the silent creation from another item, the
// modal entry, and the switch between to-do and event in both directions.

#include "tests/modules/todos/editor/todo_dialog_fixture.h"

#include "modules/calendar/editor/task_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/undo_database.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

using todoeditortest::ToDoDialogTest;

// Opens editors through ShowToDoEditor, ShowToDoEditorModal and CreateToDoFromItem, and switches
// between to-do and event through the NewItemCB box. An editor has two panels: MainPan with its
// own controls and SecondPan, where the editor of the other kind is embedded; a switch hides one,
// shows the other and carries the values over. The tests choose an entry with setCurrentIndex()
// and then call NewItemCBChange() themselves, index 0 being the event and 1 the to-do. Where an
// event editor has to lead to a to-do, CreateEmbeddedToDoEditor is first registered with
// CalendarServices(). What was stored is read back from the database.
class ToDoDialogEntry : public ToDoDialogTest
{
protected:
    void TearDown() override
    {
        // Event editors made by a switch go with their host; any left are freed here.
        QList<QPointer<TTaskDialog>> events;
        // The editors are collected first and deleted afterwards, since deleting one can take
        // others with it; the QPointers of those turn null and are skipped.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *event = qobject_cast<TTaskDialog *>(w))
                events << event;
        for (const QPointer<TTaskDialog> &event : events)
            if (event) {
                event->SetModalResult(TTaskDialog::mrOK);
                delete event.data();
            }
        // Comes last, so that the event editors are gone before the base fixture takes its own
        // parts down.
        ToDoDialogTest::TearDown();
    }
};

TEST_F(ToDoDialogEntry, OpeningAnOpenToDoRaisesItsWindow)
{
    const qint64 id = storeToDo(QStringLiteral("Only once"));
    QPointer<TToDoDialog> first = openEditor(id);
    ASSERT_TRUE(first);
    // Minimised so that the second call has something to restore; counting windows alone would not
    // show that the first one came back.
    first->showMinimized();
    ShowToDoEditor(id, nullptr, false);
    EXPECT_EQ(todoeditortest::OpenToDoEditors().size(), 1) << "no second window";
    EXPECT_FALSE(first->isMinimized()) << "restored";
    // Another to-do gets a window of its own.
    const qint64 other = storeToDo(QStringLiteral("Another"));
    ShowToDoEditor(other, nullptr, false);
    EXPECT_EQ(todoeditortest::OpenToDoEditors().size(), 2);
}

TEST_F(ToDoDialogEntry, SilentCreationStoresTheItemWithoutAWindow)
{
    // This list is not stored: the to-do must take its times, location and tags from the event
    // object in memory.
    TTaskList events(db.get(), false);
    TTask *event = events.AddNew();
    event->SetTitle(QStringLiteral("Dentist"));
    event->SetStartTime(at(2026, 5, 4, 9));
    event->SetEndTime(at(2026, 5, 4, 10));
    event->SetLocation(QStringLiteral("Main street 4"));
    event->SetTags(QStringLiteral("health,teeth"));

    TAttachmentList attachments(db.get(), 0);
    TAttachment *file = attachments.AddNew();
    file->SetFileName(QStringLiteral("referral.txt"));
    file->SetData(QByteArrayLiteral("see the dentist"));
    // This attachment has a path but no data, which makes it a link. The list holds two entries
    // and one is expected on the to-do.
    TAttachment *link = attachments.AddNew();
    link->SetFileName(dir.path() + QStringLiteral("/linked.txt"));

    // Every show of a to-do editor is counted, however briefly it would be on screen.
    struct TShowCounter : QObject
    {
        int Shown = 0;
        bool eventFilter(QObject *Watched, QEvent *Event) override
        {
            if (Event->type() == QEvent::Show && qobject_cast<TToDoDialog *>(Watched))
                ++Shown;
            return false;
        }
    } shows;
    // A filter on the application object sees events before their receivers do, so it also catches
    // an editor whose pointer the test does not get.
    qApp->installEventFilter(&shows);
    CreateToDoFromItem(QStringLiteral("Dentist visit"), QStringLiteral("Bring the card"), &attachments, event,
                       true);
    // processEvents() leaves deferred deletions alone, so they are sent explicitly; otherwise an
    // editor already given to deleteLater() could still be counted as open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    qApp->removeEventFilter(&shows);
    EXPECT_EQ(shows.Shown, 0);
    EXPECT_TRUE(todoeditortest::OpenToDoEditors().isEmpty());

    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 1);
    std::unique_ptr<TToDoList> holder;
    TToDo *todo = stored(holder, ids.first());
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->Title(), QStringLiteral("Dentist visit"));
    EXPECT_TRUE(todo->TextHTML().contains(QStringLiteral("Bring the card")));
    // Times are fractions of a day, so the tolerance of 1e-6 is about 0.09 seconds.
    EXPECT_NEAR(todo->StartTime(), at(2026, 5, 4, 9), 1e-6);
    EXPECT_NEAR(todo->EndTime(), at(2026, 5, 4, 10), 1e-6);
    EXPECT_EQ(todo->Location(), QStringLiteral("Main street 4"));
    // Compared with the event's own Tags(), so the form in which the list keeps them does not
    // matter. The next line rules out that both are empty.
    EXPECT_EQ(todo->Tags(), event->Tags());
    EXPECT_TRUE(todo->Tags().contains(QStringLiteral("teeth")));
    TAttachmentList storedFiles(db.get(), todo->idItem());
    LoadAttachments(storedFiles, true);
    ASSERT_EQ(storedFiles.Count(), 1) << "the link stays behind";
    EXPECT_EQ(storedFiles.Get(0)->FileName(), QStringLiteral("referral.txt"));
    EXPECT_EQ(storedFiles.Get(0)->Data(), QByteArrayLiteral("see the dentist"));
}

TEST_F(ToDoDialogEntry, ModalEntryAnswersWhetherItWasStored)
{
    const qint64 id = storeToDo(QStringLiteral("Modal"));
    for (const bool ok : {true, false}) {
        // Both start with the opposite of what is expected, so the checks fail if the timer's
        // function finds no editor and returns early.
        bool modal = false, saveAndNew = true;
        // The modal call returns once the editor has closed, so the click must be scheduled before
        // it. The timer fires inside the modal event loop, and the locals captured by reference
        // stay alive because the call is still waiting.
        QTimer::singleShot(0, [ok, &modal, &saveAndNew] {
            qrvltest::waitUntil([] { return !todoeditortest::OpenToDoEditors().isEmpty(); }, 5000);
            const QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
            if (editors.isEmpty())
                return;
            modal = editors.first()->isModal();
            saveAndNew = editors.first()->SaveAndNewBtn->isEnabled();
            (ok ? editors.first()->OKBtn : editors.first()->CancelBtn)->click();
        });
        EXPECT_EQ(ShowToDoEditorModal(id, false, false, false), ok);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(saveAndNew) << "a modal editor ends with its own store";
        EXPECT_TRUE(todoeditortest::OpenToDoEditors().isEmpty());
    }
}

TEST_F(ToDoDialogEntry, KindSwitchShowsAnEventEditorAndBack)
{
    // Registered before the event editor is made, as the way back at the end goes through that
    // editor's to-do entry.
    CalendarServices().CreateEmbeddedToDoEditor = CreateEmbeddedToDoEditor;
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    dialog->TitleEd->LoadTagText(QStringLiteral("Team lunch"));
    dialog->NewItemCB->setCurrentIndex(0);
    dialog->NewItemCBChange();
    EXPECT_FALSE(dialog->MainPan->isVisible());
    EXPECT_TRUE(dialog->SecondPan->isVisible());
    EXPECT_EQ(dialog->windowTitle(), LangText(2220));
    EXPECT_EQ(dialog->NewItemCB->currentIndex(), 1) << "the box returns to the to-do";
    auto *event = dialog->SecondPan->findChild<TTaskDialog *>();
    ASSERT_TRUE(event);
    EXPECT_TRUE(event->isVisible());
    EXPECT_TRUE(event->TitleEd->SaveTagText().contains(QStringLiteral("Team lunch")));

    // The event editor's own switch shows the to-do again.
    const int todoEntry = event->NewItemCB->count() - 1;
    ASSERT_EQ(todoEntry, 1) << "the event editor offers the to-do";
    event->NewItemCB->setCurrentIndex(todoEntry);
    event->NewItemCBChange();
    EXPECT_TRUE(dialog->MainPan->isVisible());
    EXPECT_FALSE(dialog->SecondPan->isVisible());
}

TEST_F(ToDoDialogEntry, EmbeddedToDoEditorShowsItsHostsEventAgain)
{
    CalendarServices().CreateEmbeddedToDoEditor = CreateEmbeddedToDoEditor;
    ShowNewTaskEditor(at(2026, 6, 1, 14), at(2026, 6, 1, 15), false, 0, nullptr);
    // The host is looked up among the visible top-level windows. An embedded editor is not a
    // top-level widget and cannot be mistaken for it.
    TTaskDialog *host = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *event = qobject_cast<TTaskDialog *>(w); event && event->isVisible())
            host = event;
    ASSERT_TRUE(host);
    host->TitleEd->LoadTagText(QStringLiteral("Review"));
    host->NewItemCB->setCurrentIndex(1);
    host->NewItemCBChange();
    auto *todo = host->SecondPan->findChild<TToDoDialog *>();
    ASSERT_TRUE(todo);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return todo->ToDo() != nullptr; }, 5000));
    EXPECT_FALSE(host->MainPan->isVisible());
    EXPECT_TRUE(todo->TitleEd->SaveTagText().contains(QStringLiteral("Review")));
    todo->NewItemCB->setCurrentIndex(0);
    todo->NewItemCBChange();
    EXPECT_TRUE(host->MainPan->isVisible());
    EXPECT_FALSE(host->SecondPan->isVisible());
    // The host takes its event title again; the same text is expected when a to-do window shows an
    // event.
    EXPECT_EQ(host->windowTitle(), LangText(2220));
}

TEST_F(ToDoDialogEntry, EmbeddedToDoStoredWithOKClosesItsHost)
{
    CalendarServices().CreateEmbeddedToDoEditor = CreateEmbeddedToDoEditor;
    ShowNewTaskEditor(at(2026, 6, 2, 8), at(2026, 6, 2, 9), false, 0, nullptr);
    QPointer<TTaskDialog> host;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *event = qobject_cast<TTaskDialog *>(w); event && event->isVisible())
            host = event;
    ASSERT_TRUE(host);
    host->TitleEd->LoadTagText(QStringLiteral("Write the report"));
    host->NewItemCB->setCurrentIndex(1);
    host->NewItemCBChange();
    QPointer<TToDoDialog> todo = host->SecondPan->findChild<TToDoDialog *>();
    ASSERT_TRUE(todo);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return todo->ToDo() != nullptr; }, 5000));
    // OK is clicked in the embedded editor and not in its host. Both are held by QPointers, which
    // turn null as the windows are deleted.
    todo->OKBtn->click();
    EXPECT_TRUE(gone(todo));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return host.isNull(); }, 5000)) << "the host window goes with it";
    const QList<qint64> ids = toDoIDs();
    ASSERT_EQ(ids.size(), 1);
    std::unique_ptr<TToDoList> holder;
    EXPECT_EQ(stored(holder, ids.first())->Title(), QStringLiteral("Write the report"));
}

TEST_F(ToDoDialogEntry, EditsAreRecordedOnTheCallersUndoStack)
{
    // The editor gets the address of this local, so the editor has to be gone before the test
    // returns.
    TItemUndoStack stack(db.get());
    const qint64 id = storeToDo(QStringLiteral("Undoable"));
    ShowToDoEditor(id, &stack, false);
    ASSERT_EQ(todoeditortest::OpenToDoEditors().size(), 1);
    QPointer<TToDoDialog> dialog = todoeditortest::OpenToDoEditors().first();
    // Opening alone records nothing, so what is on the stack later comes from the edit and its
    // store.
    EXPECT_EQ(stack.UndoCount(), 0);
    typeTitle(dialog, QStringLiteral("Undoable, changed"));
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_GT(stack.UndoCount(), 0) << "the store is on the stack";
}

TEST_F(ToDoDialogEntry, WindowRectangleIsRemembered)
{
    Settings::MainForm.ToDoEd = QRect(10, 10, 920, 640);
    const qint64 id = storeToDo(QStringLiteral("Resized"));
    QPointer<TToDoDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    dialog->resize(700, 500);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return Settings::MainForm.ToDoEd.size() == QSize(700, 500); }, 5000))
        << Settings::MainForm.ToDoEd.width() << "x" << Settings::MainForm.ToDoEd.height();
    // A size beyond the desktop is not taken.
    const QSize desktop = dialog->screen()->size();
    // The height of 400 is smaller than before, but the width is 50 too large and the size is
    // rejected as a whole: neither value replaces 700 x 500.
    dialog->resize(desktop.width() + 50, 400);
    QApplication::processEvents();
    EXPECT_EQ(Settings::MainForm.ToDoEd.size(), QSize(700, 500));
}

TEST_F(ToDoDialogEntry, KindSwitchHandsTimesAttachmentsAndTagsToTheEvent)
{
    ShowToDoEditor(0, nullptr, false, at(2026, 7, 3, 9, 30), at(2026, 7, 3, 11));
    ASSERT_EQ(todoeditortest::OpenToDoEditors().size(), 1);
    QPointer<TToDoDialog> dialog = todoeditortest::OpenToDoEditors().first();
    TToDo *todo = dialog->ToDo();
    ASSERT_TRUE(todo);
    TAttachment *file = todo->Attachments().AddNew();
    file->SetFileName(QStringLiteral("agenda.txt"));
    file->SetData(QByteArrayLiteral("items"));
    todo->SetTags(QStringLiteral("Work"));
    dialog->NewItemCB->setCurrentIndex(0);
    dialog->NewItemCBChange();
    auto *event = dialog->SecondPan->findChild<TTaskDialog *>();
    ASSERT_TRUE(event);
    ASSERT_TRUE(event->Task());
    EXPECT_EQ(event->DateDTP->date(), QDate(2026, 7, 3));
    EXPECT_EQ(event->EndDateDTP->date(), QDate(2026, 7, 3));
    // Taking off the whole part leaves the time of day: 09:30 is 9.5 / 24, about 0.3958.
    EXPECT_NEAR(event->TimeDTP->Time() - std::floor(event->TimeDTP->Time()), 9.5 / 24, 1e-6);
    EXPECT_NEAR(event->EndTimeDTP->Time() - std::floor(event->EndTimeDTP->Time()), 11.0 / 24, 1e-6);
    EXPECT_FALSE(event->AllDayCB->isChecked());
    ASSERT_EQ(event->Task()->Attachments().Count(), 1);
    EXPECT_EQ(event->Task()->Attachments().Get(0)->FileName(), QStringLiteral("agenda.txt"));
    EXPECT_EQ(event->Task()->Tags(), QStringLiteral("Work"));

    // A tag chosen while the event shows goes to the event.
    dialog->ToDos()->AddTag(QStringLiteral("Urgent"), QString());
    // AddTag was called on the to-do dialog's own list, yet the tag must land on the event while
    // that is shown.
    EXPECT_TRUE(event->Task()->Tags().contains(QStringLiteral("Urgent")));
}

// Switched to an event and back, the to-do goes on with what was typed in the event editor: its
// title, its start and end on both pickers (an end at midnight without a due time) and its tags.
TEST_F(ToDoDialogEntry, SwitchBackFromTheEventTakesItsValues)
{
    CalendarServices().CreateEmbeddedToDoEditor = CreateEmbeddedToDoEditor;
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    // Unticked at the start, so a ticked picker after the first switch back shows that the date
    // came from the event.
    ASSERT_FALSE(dialog->DateDTP->isChecked());
    dialog->NewItemCB->setCurrentIndex(0);
    dialog->NewItemCBChange();
    auto *event = dialog->SecondPan->findChild<TTaskDialog *>();
    ASSERT_TRUE(event);
    ASSERT_TRUE(event->Task());
    // The first case ends at 12:00 and keeps that as its due time. The second ends on 6 August at
    // 00:00 and gets no due time, but the due day stays 6 August: it does not move to the day
    // before, as it does when a stored end at midnight is shown.
    const struct
    {
        int EndHour;
        bool DueTimeKept;
    } cases[] = {{12, true}, {0, false}};
    for (const auto &c : cases) {
        event->TitleEd->LoadTagText(QStringLiteral("Harbour walk"));
        event->DateDTP->setDate(QDate(2026, 8, 5));
        event->TimeDTP->SetTime(at(2026, 8, 5, 10));
        event->EndDateDTP->setDate(QDate(2026, 8, 6));
        event->EndTimeDTP->SetTime(at(2026, 8, 6, c.EndHour));
        event->Task()->SetTags(QStringLiteral("Outdoors"));
        event->NewItemCB->setCurrentIndex(event->NewItemCB->count() - 1);
        event->NewItemCBChange();
        ASSERT_TRUE(dialog->MainPan->isVisible()) << c.EndHour;
        EXPECT_TRUE(dialog->TitleEd->SaveTagText().contains(QStringLiteral("Harbour walk"))) << c.EndHour;
        EXPECT_TRUE(dialog->DateDTP->isChecked()) << c.EndHour;
        EXPECT_EQ(dialog->DateDTP->date(), QDate(2026, 8, 5)) << c.EndHour;
        EXPECT_NEAR(dialog->TimeDTP->Time() - std::floor(dialog->TimeDTP->Time()), 10.0 / 24, 1e-6)
            << c.EndHour;
        EXPECT_TRUE(dialog->EndDateDTP->isChecked()) << c.EndHour;
        EXPECT_EQ(dialog->EndDateDTP->date(), QDate(2026, 8, 6)) << c.EndHour;
        const TDateTime due = dialog->EndTimeDTP->Time();
        if (c.DueTimeKept)
            EXPECT_NEAR(due - std::floor(due), 12.0 / 24, 1e-6);
        else
            EXPECT_NEAR(due - std::floor(due), 0.0, 1e-6) << "no due time at midnight";
        EXPECT_EQ(dialog->ToDo()->Tags(), QStringLiteral("Outdoors")) << c.EndHour;
        EXPECT_TRUE(dialog->IsModified());
        // To the event again for the next case.
        dialog->NewItemCB->setCurrentIndex(0);
        dialog->NewItemCBChange();
        ASSERT_TRUE(event->isVisible());
    }
}

TEST_F(ToDoDialogEntry, ClosingWhileTheEventShowsAsksTheEventEditor)
{
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    typeTitle(dialog, QStringLiteral("Never stored"));
    dialog->NewItemCB->setCurrentIndex(0);
    dialog->NewItemCBChange();
    auto *event = dialog->SecondPan->findChild<TTaskDialog *>();
    ASSERT_TRUE(event);
    // An edit in the event editor itself, so that it has unsaved changes to ask about when the
    // window closes.
    event->LocationCB->setEditText(QStringLiteral("Hall"));
    ASSERT_TRUE(event->Modified());
    QString asked;
    int shown = 0;
    // The answer is registered before close(), as the message box holds up that call until a
    // button is clicked.
    qrvltest::onNextModal<QMessageBox>(
        [&](QMessageBox *box) {
            asked = box->text();
            box->button(QMessageBox::No)->click();
        },
        &shown);
    dialog->close();
    EXPECT_TRUE(gone(dialog));
    // The typed title changed the to-do as well, so a single box in total shows that the hidden
    // to-do is not asked about separately.
    EXPECT_EQ(shown, 1) << "one question, the event editor's";
    EXPECT_EQ(asked, LangText(19419));
    EXPECT_TRUE(toDoIDs().isEmpty()) << "the to-do is not stored";
}

TEST_F(ToDoDialogEntry, CreationFromAnItemShowsTheWindowWhenNotSilent)
{
    // Attachments and source event are both null here: title and text alone are enough to make the
    // to-do.
    CreateToDoFromItem(QStringLiteral("Reply to Ann"), QStringLiteral("About the offer"), nullptr, nullptr,
                       false);
    const QList<TToDoDialog *> editors = todoeditortest::OpenToDoEditors();
    ASSERT_EQ(editors.size(), 1);
    TToDoDialog *dialog = editors.first();
    EXPECT_TRUE(dialog->TitleEd->SaveTagText().contains(QStringLiteral("Reply to Ann")));
    EXPECT_TRUE(dialog->TextMem->SaveTagText().contains(QStringLiteral("About the offer")));
    EXPECT_FALSE(dialog->SaveAndNewBtn->isEnabled());
    EXPECT_FALSE(dialog->ToDo()->IsStored()) << "stored only with OK";
    EXPECT_TRUE(toDoIDs().isEmpty());
}

TEST_F(ToDoDialogEntry, CtrlEnterInTheShownEventEditorStoresTheEvent)
{
    QPointer<TToDoDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    dialog->NewItemCB->setCurrentIndex(0);
    dialog->NewItemCBChange();
    auto *event = dialog->SecondPan->findChild<TTaskDialog *>();
    ASSERT_TRUE(event);
    event->TitleEd->LoadTagText(QStringLiteral("Board meeting"));
    // Enter in the description is its new line; Ctrl+Enter stores, as in the event's own window.
    press(event->TextMem->RichViewEdit, Qt::Key_Return);
    QApplication::processEvents();
    // Enter must not have set off a default button: the window has to be still there, and the
    // modified description on the next line shows that the key arrived.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(event->TextMem->Modified());
    press(event->TextMem->RichViewEdit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(gone(dialog)) << "the event went with Ctrl+Enter, and the window with it";
    // A new list loaded from the database, so the title comes from what was stored and not from
    // the closed editor.
    TTaskList events(db.get(), false);
    events.LoadAll();
    ASSERT_EQ(events.Count(), 1);
    EXPECT_EQ(events.Get(0)->Title(), QStringLiteral("Board meeting"));
    // The window was opened for a to-do, yet storing the event must not leave one behind as well.
    EXPECT_TRUE(toDoIDs().isEmpty());
}

} // namespace
