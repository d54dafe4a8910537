// The table view's preview pane and tag strip on a real database: the focused event's notes, kept
// while the focus stays and stored when the focus leaves them, read-only frames for a read-only
// event, files dropped on the pane stored as the event's attachments, the layout entries, the pane
// closing when dragged too low, the tag chips with their remove buttons, the tags submenu and the
// tag shortcut on a selection, and screenshots.
#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/language.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/window_look.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/base_task.h"
#include "modules/calendar/editor/calendar_services.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/choice_dialogs.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace calendartest {
namespace {

// Shared ground for the preview tests. A test stores its events with noted(), then calls
// openTable(), and only then uses focusRow(), selectRows() or loaded(), which read the open form.
// storedText() and storedTags() go to the database instead, so a test can tell what the pane
// merely shows from what has been stored.
class PreviewTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up and the plain table settings come first, so that the values assigned
        // below are the last ones written when openTable() creates the window.
        CalendarWindowTest::SetUp();
        plainTableSettings();
        Settings::Tasks.ShowPreview = true;
        // False puts the pane below the table. The splitter's own orientation reads the other way
        // round: this value goes with Qt::Vertical, as the layout test checks.
        Settings::Tasks.Vertical = false;
        Settings::MainForm.TasksHeight = 220;
        Settings::MainForm.TasksWidth = 380;
        Settings::Tags.Sort = false;
        // The service object outlives the test, so its callback is kept here and put back in
        // TearDown(). Otherwise later tests in the same process would go on seeing the two fixed
        // names.
        savedKnownTags = EditorFrameServices().KnownTagNames;
        EditorFrameServices().KnownTagNames = [] { return QStringList{"Home", "Work"}; };
    }
    void TearDown() override
    {
        EditorFrameServices().KnownTagNames = savedKnownTags;
        CalendarWindowTest::TearDown();
    }
    // An event with notes and tags, stored.
    qint64 noted(const QString &Title, const QString &Notes, const QString &Tags, int Hour)
    {
        // The hour becomes a fraction of the day: 9 gives 9 / 24.0 = 0.375, which is 09:00, and
        // the event ends an hour later. The divisor must stay a floating-point number, since 9 /
        // 24 in integers is 0 and would put the start at midnight.
        const TDateTime day = qrvl::EncodeDate(2031, 5, 12);
        const qint64 id = storeEvent(Title, day + Hour / 24.0, day + (Hour + 1) / 24.0);
        // storeEvent() takes only the title and the times, so notes and tags go in through a
        // second edit. Empty Tags skip SetTags() and leave the event as it was stored.
        editEvent(id, nullptr, [&](TTask &E) {
            E.SetText(Notes);
            if (!Tags.isEmpty())
                E.SetTags(Tags);
        });
        return id;
    }
    void openTable(int Width = 1100, int Height = 700)
    {
        // The date is the one noted() gives its events; both must change together.
        open(qrvl::EncodeDate(2031, 5, 12), Width, Height);
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
        // Keyboard focus goes to a widget of the active window, and the notes test depends on
        // focus really arriving and leaving.
        QApplication::setActiveWindow(form.get());
    }
    QModelIndex rowOf(qint64 ID) const
    {
        // Goes through all nodes of the model and skips those that are not items or have no task
        // behind them. An ID that is not in the table gives an invalid index, which focusRow()
        // turns into a failure.
        for (const TTreeNode *node : form->TasksModel->allNodes())
            if (node->kind == rkItem)
                if (const TBaseTask *task = form->NodeTask(node); task && task->idItem() == ID)
                    return form->TasksModel->indexOf(node);
        return {};
    }
    // Focuses the event's row as a click does and waits for the pane to show it.
    void focusRow(qint64 ID)
    {
        const QModelIndex row = rowOf(ID);
        ASSERT_TRUE(row.isValid());
        // Moves the current index and replaces the selection with that one row, so a selection
        // made earlier by selectRows() is gone afterwards.
        form->TasksVT->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
        // The pane may follow the focus with a delay, so the test waits for its ID. If the pane
        // already holds this event the wait ends at once and proves no reload. A failed ASSERT
        // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->LastPreviewID() == ID; })) << ID;
    }
    void selectRows(const QList<qint64> &IDs)
    {
        QItemSelectionModel *selection = form->TasksVT->selectionModel();
        // clearSelection() and select() leave the current index alone, so the event focused before
        // stays the focused one while several rows are selected.
        selection->clearSelection();
        for (qint64 id : IDs)
            selection->select(rowOf(id), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString storedText(qint64 ID)
    {
        // A new list is loaded from the database on every call, so the result does not depend on
        // the objects the form holds. The "<missing>" text keeps an event that failed to load from
        // passing as one with empty notes.
        TTaskList list(db.get(), false);
        list.Load(QString::number(ID));
        return list.Count() == 1 ? list.Get(0)->Text() : QStringLiteral("<missing>");
    }
    QString storedTags(qint64 ID)
    {
        // The marker for a missing event matters more here, because several tests expect an empty
        // tag string.
        TTaskList list(db.get(), false);
        list.Load(QString::number(ID));
        return list.Count() == 1 ? list.Get(0)->Tags() : QStringLiteral("<missing>");
    }
    // Reads the editor itself, so text that has not been stored yet is included.
    QString notesShown() const { return form->NotesMem->RichViewEdit->toPlainText(); }
    QList<TTagButton *> tagButtons() const
    {
        // Only direct children of the strip count. The tests index the result in the order of the
        // event's tags.
        return form->TagsPnl->findChildren<TTagButton *>(QString(), Qt::FindDirectChildrenOnly);
    }
    QToolButton *addTagButton() const
    {
        // Null when the strip has no add button, which is what a read-only event must show.
        return form->TagsPnl->findChild<QToolButton *>(QStringLiteral("AddTagBtn"));
    }
    // The object in the form's own list, not a loaded copy: a read-only status set on it is what
    // the pane finds at the next focusRow(). Null when the form does not hold the event.
    TBaseTask *loaded(qint64 ID) const { return dynamic_cast<TBaseTask *>(form->Tasks().FindItem(ID)); }

    std::function<QStringList()> savedKnownTags;
};

TEST_F(PreviewTest, ShowsTheFocusedEventAndReloadsOnlyWhenTheFocusMoves)
{
    const qint64 a = noted(QStringLiteral("Alpha"), QStringLiteral("alpha notes"), QString(), 9);
    const qint64 b = noted(QStringLiteral("Beta"), QStringLiteral("beta notes"), QString(), 11);
    openTable();
    ASSERT_TRUE(form->PreviewPnl->isVisible());
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    EXPECT_EQ(notesShown(), QStringLiteral("alpha notes"));
    EXPECT_TRUE(form->NotesMem->isEnabled());

    // The same row again keeps what the pane holds; a forced refill or another row reloads it.
    form->NotesMem->LoadTagText(QStringLiteral("scratch"));
    // "scratch" was put into the pane without changing the event, so it marks whether a reload
    // took place: it survives the plain call and is gone after the forced one.
    form->UpdatePreview(false);
    EXPECT_EQ(notesShown(), QStringLiteral("scratch"));
    form->UpdatePreview(true);
    EXPECT_EQ(notesShown(), QStringLiteral("alpha notes"));
    ASSERT_NO_FATAL_FAILURE(focusRow(b));
    EXPECT_EQ(notesShown(), QStringLiteral("beta notes"));
    form->NotesMem->LoadTagText(QStringLiteral("scratch"));
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    EXPECT_EQ(notesShown(), QStringLiteral("alpha notes"));
    // Back on the event whose pane held "scratch" when the focus left: its own notes return, so
    // text loaded by code was not stored as if the user had typed it.
    ASSERT_NO_FATAL_FAILURE(focusRow(b));
    EXPECT_EQ(notesShown(), QStringLiteral("beta notes"));

    // The planners show no preview: the pane keeps the last event.
    form->SwitchViewMode(TTasksForm::vmDay);
    waitIdle();
    form->UpdatePreview(true);
    // Even the forced refill leaves the ID alone outside the table.
    EXPECT_EQ(form->LastPreviewID(), b);
    EXPECT_FALSE(form->PreviewPnl->isVisible());
}

TEST_F(PreviewTest, EditedNotesAreStoredWhenTheFocusLeavesThem)
{
    const qint64 a = noted(QStringLiteral("Alpha"), QStringLiteral("alpha"), QString(), 9);
    const qint64 b = noted(QStringLiteral("Beta"), QStringLiteral("beta"), QString(), 11);
    openTable();
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    auto *editor = form->NotesMem->RichViewEdit;
    EXPECT_EQ(editor->accessibleName(), LangText(603)) << "named for screen readers";
    // As a user does: a click puts the caret into the notes.
    form->activateWindow();
    // A real click is needed because storing hangs on the focus leaving the editor, so the editor
    // must have had it first.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); }));
    // The click may put the caret anywhere in the text. Ctrl+End moves it behind "alpha", so that
    // typing " typed" gives exactly "alpha typed".
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral(" typed"));
    EXPECT_EQ(storedText(a), QStringLiteral("alpha")) << "nothing is stored while typing";

    // Only the focus moves here; the current row stays on the first event. The store may come
    // after the focus change, hence the wait on the database.
    form->TasksVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return storedText(a) == QStringLiteral("alpha typed"); }))
        << storedText(a).toStdString();
    ASSERT_NO_FATAL_FAILURE(focusRow(b));
    // The typed text went to the event it was typed for, not to the one focused next.
    EXPECT_EQ(storedText(b), QStringLiteral("beta"));
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    EXPECT_EQ(notesShown(), QStringLiteral("alpha typed"));
}

TEST_F(PreviewTest, ReadOnlyEventShowsReadOnlyFramesAndNoTagCommands)
{
    const qint64 a = noted(QStringLiteral("Locked"), QStringLiteral("locked"), QStringLiteral("Work"), 9);
    const qint64 b = noted(QStringLiteral("Bare"), QStringLiteral("bare"), QString(), 11);
    const qint64 c = noted(QStringLiteral("Free"), QStringLiteral("free"), QStringLiteral("Work"), 13);
    openTable();
    // The status is set on the loaded objects before either event is focused by the test, since
    // the pane takes it over when it fills.
    loaded(a)->SetStatusReadOnly(true);
    loaded(b)->SetStatusReadOnly(true);
    ASSERT_TRUE(loaded(a)->ReadOnly());

    // The writable event comes first as the counter-check, and it makes the later move to the
    // locked event a real change of focus. Otherwise focusRow() could return at once on a pane
    // filled earlier.
    ASSERT_NO_FATAL_FAILURE(focusRow(c));
    EXPECT_FALSE(form->NotesMem->RichViewEdit->isReadOnly());
    EXPECT_FALSE(form->AttachmFrame1->IsReadOnly());
    EXPECT_FALSE(form->AttachmFrame2->IsReadOnly());
    ASSERT_EQ(tagButtons().size(), 1);
    // The tool button inside a chip is its remove button. For the read-only event below, the chip
    // stays but this child is absent.
    EXPECT_NE(tagButtons()[0]->findChild<QToolButton *>(), nullptr);
    ASSERT_NE(addTagButton(), nullptr);

    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    EXPECT_TRUE(form->NotesMem->RichViewEdit->isReadOnly());
    EXPECT_TRUE(form->AttachmFrame1->IsReadOnly());
    EXPECT_TRUE(form->AttachmFrame2->IsReadOnly());
    ASSERT_EQ(tagButtons().size(), 1);
    EXPECT_EQ(tagButtons()[0]->findChild<QToolButton *>(), nullptr);
    EXPECT_EQ(addTagButton(), nullptr);
    EXPECT_TRUE(form->TagsPnl->isVisible());

    // Read-only without tags: no strip at all.
    ASSERT_NO_FATAL_FAILURE(focusRow(b));
    EXPECT_FALSE(form->TagsPnl->isVisible());
}

TEST_F(PreviewTest, FilesDroppedOnThePaneBecomeTheFocusedEventsAttachments)
{
    const qint64 strip = noted(QStringLiteral("Strip"), QStringLiteral("strip"), QString(), 9);
    const qint64 list = noted(QStringLiteral("List"), QStringLiteral("list"), QString(), 11);
    const qint64 locked = noted(QStringLiteral("Locked"), QStringLiteral("locked"), QString(), 13);
    // Stored before the window opens, so the form loads the event as read-only from the start.
    editEvent(locked, nullptr, [](TTask &E) { E.SetStatusReadOnly(true); });
    // A file of the user's, outside the program's folders: the pane asks whether to copy or link it.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString agenda = outside.filePath(QStringLiteral("agenda.txt"));
    const QByteArray bytes = "points to discuss";
    {
        QFile file(agenda);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    openTable();

    // One row for each way the pane can meet a drop: FilesList chooses between the list and the
    // strip, and Taken says whether the drop must be accepted. Each row has its own event, so the
    // attachment counts do not add up across cases.
    const struct
    {
        const char *Name;
        qint64 Event;
        bool FilesList;
        bool Taken;
    } cases[] = {
        {"the strip shows", strip, false, true},
        {"the files list shows", list, true, true},
        {"a read-only event", locked, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Must be set before the pane is filled. The forced UpdatePreview() below makes the pane
        // take the new value even if the event was already the one shown.
        AttachmentFilesViewModules[1] = c.FilesList;
        ASSERT_NO_FATAL_FAILURE(focusRow(c.Event));
        form->UpdatePreview(true);
        if (c.FilesList) {
            // The files list is on a page of its own, which has to be opened before the list can
            // be visible; the strip needs no such step.
            form->AttachmTabBtnClick();
            ASSERT_TRUE(form->AttachmFrame1->isVisible());
        }
        DialogAnswers answers;
        // Registered before the drop, because the question comes up as a result of it. Choice 0 is
        // the copy, which the stored name and bytes confirm further down.
        answers.on<TRBDialog>([](TRBDialog *Question) {
            Question->SetItemIndex(0);
            Question->OKBtn->click();
        });
        // Over the pane's header, where no control of its own takes drops: the pane does.
        EXPECT_EQ(dropFilesFromOutside(form->PrevTabBtnsPnl, {agenda}), c.Taken);
        TAttachmentList stored(db.get(), c.Event);
        if (!c.Taken) {
            // Gives a store that was wrongly put off the chance to run, so that the count of 0
            // means something. No question may have been asked either.
            QCoreApplication::processEvents();
            LoadAttachments(stored, false);
            EXPECT_EQ(stored.Count(), 0);
            EXPECT_TRUE(answers.Shown.isEmpty());
            continue;
        }
        // The attachment may be stored after the drop has returned, so each round of the wait
        // loads the list again from the database.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            LoadAttachments(stored, true);
            return stored.Count() > 0;
        })) << "the file is stored with the event";
        ASSERT_EQ(stored.Count(), 1);
        EXPECT_EQ(stored.Get(0)->FileName(), QStringLiteral("agenda.txt")) << "a copy, not a link";
        EXPECT_EQ(stored.Get(0)->Data(), bytes);
        EXPECT_EQ(answers.Shown, QStringList{QStringLiteral("TRBDialog")}) << "the copy-or-link question";
        if (c.FilesList)
            EXPECT_TRUE(qrvltest::waitUntil([&] {
                // Only the start of the row's text is compared, so the row may show more after the
                // file name.
                return form->AttachmFrame1->FilesLV->count() == 1 &&
                       form->AttachmFrame1->FilesLV->item(0)->text().startsWith(QStringLiteral("agenda.txt"));
            })) << "the list shows it";
        else
            EXPECT_TRUE(qrvltest::waitUntil([&] {
                // The name is read from the label's "fullName" property, not from its visible
                // text.
                const std::vector<QFrame *> &buttons = form->AttachmFrame2->FileButtons();
                return buttons.size() == 1 &&
                       buttons[0]->findChild<QLabel *>(QStringLiteral("NameLab"))->property("fullName") ==
                           QStringLiteral("agenda.txt");
            })) << "the strip shows it";
    }
}

TEST_F(PreviewTest, LayoutEntriesMoveOrHideThePane)
{
    noted(QStringLiteral("Alpha"), QStringLiteral("alpha"), QString(), 9);
    openTable();
    ASSERT_NE(form->PrevBottom, nullptr);
    // No menu has been opened yet, so the ticks are brought up to date by hand before they are
    // read.
    form->PrevLayoutUpdate();
    EXPECT_TRUE(form->PrevBottom->isChecked());
    EXPECT_FALSE(form->PrevRight->isChecked());
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);

    // Choosing the entry that is not ticked moves the pane and keeps it visible. Settings,
    // splitter and ticks must agree after each step, so all three are checked.
    form->PrevRight->trigger();
    EXPECT_TRUE(Settings::Tasks.ShowPreview);
    EXPECT_TRUE(Settings::Tasks.Vertical);
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    EXPECT_TRUE(form->PreviewPnl->isVisible());
    EXPECT_TRUE(form->PrevRight->isChecked());
    EXPECT_FALSE(form->PrevBottom->isChecked());

    // The ticked entry again hides the pane.
    form->PrevRight->trigger();
    EXPECT_FALSE(Settings::Tasks.ShowPreview);
    EXPECT_FALSE(form->PreviewPnl->isVisible());
    EXPECT_FALSE(form->PrevRight->isChecked());
    EXPECT_FALSE(form->PrevBottom->isChecked());

    // From the hidden state one trigger does both: it shows the pane again and puts it below,
    // although it was last on the right.
    form->PrevBottom->trigger();
    EXPECT_TRUE(form->PreviewPnl->isVisible());
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    EXPECT_FALSE(Settings::Tasks.Vertical);

    // The entries live in the View menu's layout submenu, enabled only in the table.
    ASSERT_NE(form->PreviewSMI, nullptr);
    EXPECT_TRUE(form->SplitModeMI->actions().contains(form->PreviewSMI->menuAction()));
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    // The signal is sent by hand so that the menu updates its entries without being opened on
    // screen.
    emit form->SplitModeMI->aboutToShow();
    EXPECT_FALSE(form->PreviewSMI->menuAction()->isEnabled());
}

TEST_F(PreviewTest, DraggedBelowSixtyPixelsThePaneCloses)
{
    noted(QStringLiteral("Alpha"), QStringLiteral("alpha"), QString(), 9);
    openTable();
    ASSERT_TRUE(form->PageControl1->isVisible());
    // A splitter's handle 0 is always hidden; handle 1 is the one between the table and the pane.
    QSplitterHandle *handle = form->Splitter1->handle(1);
    const int total = form->Splitter1->height();
    const QPoint from = handle->rect().center();
    // Released 40 px above the splitter's bottom.
    const QPoint to = handle->mapFrom(form->Splitter1, QPoint(from.x(), total - 40));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand so that the left button is in the event's pressed buttons; a splitter handle
    // ignores moves without it.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), handle->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_LE(form->Splitter1->sizes().value(1), 1);
    EXPECT_FALSE(form->PageControl1->isVisible());
    EXPECT_FALSE(form->PrevTabBtnsPnl->isVisible());
    // The dragged size is also written to the settings, so the closed state is what they hold
    // afterwards.
    EXPECT_LE(Settings::MainForm.TasksHeight, 1);
}

TEST_F(PreviewTest, TagChipsShortenLongNamesAndRemoveTheirTag)
{
    // The two names lie on either side of the limit: 18 characters are shown whole, 19 are
    // shortened.
    const QString nineteen = QStringLiteral("abcdefghijklmnopqrs");
    const QString eighteen = QStringLiteral("abcdefghijklmnopqr");
    const qint64 a = noted(QStringLiteral("Alpha"), QStringLiteral("alpha"),
                           QStringLiteral("Work, ") + nineteen + QStringLiteral(", ") + eighteen, 9);
    openTable();
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    const QList<TTagButton *> chips = tagButtons();
    ASSERT_EQ(chips.size(), 3);
    QFont font = form->TagsPnl->font();
    // The expected widths are only right if they are measured in the font the chips use: the
    // strip's font at 11 scaled pixels.
    font.setPixelSize(ScaleToDPI(11));
    const QFontMetrics metrics(font);
    // The part of a chip's width that does not depend on its name. The two amounts are scaled
    // separately, because rounding their sum once could differ by a pixel.
    const int fixed = ScaleToDPI(12) + ScaleToDPI(15);
    // The button's width comes from the name as shown; its hint keeps the whole name.
    EXPECT_EQ(chips[1]->toolTip(), nineteen);
    // The 19 letters are cut to the first 15 plus three dots, "abcdefghijklmno...", and the width
    // must fit that text and not the full name.
    EXPECT_EQ(chips[1]->width(),
              metrics.horizontalAdvance(nineteen.left(15) + QStringLiteral("...")) + fixed);
    EXPECT_EQ(chips[2]->toolTip(), eighteen);
    EXPECT_EQ(chips[2]->width(), metrics.horizontalAdvance(eighteen) + fixed);
    // Without the tag dialog the add button shows disabled.
    ASSERT_NE(addTagButton(), nullptr);
    EXPECT_FALSE(addTagButton()->isEnabled());
    // The strip ends at the header's right edge, clear of the page buttons.
    EXPECT_GT(form->TagsPnl->x(), form->ReferencesTabBtn->geometry().right());

    QToolButton *remove = chips[0]->findChild<QToolButton *>();
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The tag is gone from the database as soon as the click returns, while the strip may follow
    // later. That is why the chips are waited for and fetched anew instead of being read from the
    // earlier list.
    EXPECT_EQ(storedTags(a), nineteen + QStringLiteral(", ") + eighteen);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tagButtons().size() == 2; }));
    EXPECT_EQ(tagButtons()[0]->toolTip(), nineteen);
}

TEST_F(PreviewTest, TagsOfTheSelectionFromTheMenuAndTheShortcut)
{
    const qint64 a = noted(QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("Work"), 9);
    const qint64 b = noted(QStringLiteral("Beta"), QStringLiteral("beta"), QString(), 11);
    const qint64 c = noted(QStringLiteral("Gamma"), QStringLiteral("gamma"), QString(), 13);
    openTable();
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    selectRows({a, b});

    // The main window's tag shortcut: every selected event gets the tag, the others do not.
    form->AddTag(QStringLiteral("Home"));
    // A new tag goes to the end of the existing ones: "Work" becomes "Work, Home", and an event
    // without tags gets just "Home".
    EXPECT_EQ(storedTags(a), QStringLiteral("Work, Home"));
    EXPECT_EQ(storedTags(b), QStringLiteral("Home"));
    EXPECT_EQ(storedTags(c), QString());

    // Focus and selection are set again, so the menu part starts from a known state whatever the
    // change of tags did to the rows.
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    selectRows({a, b});
    ASSERT_NE(form->TagsMI, nullptr);
    EXPECT_TRUE(form->TaskPM->actions().contains(form->TagsMI->menuAction()));
    // The entries and their ticks are read after this signal, sent by hand in place of opening the
    // menu.
    emit form->TagsMI->aboutToShow();
    QAction *home = nullptr, *work = nullptr;
    for (QAction *entry : form->TagsMI->actions()) {
        if (entry->text() == QStringLiteral("Home"))
            home = entry;
        if (entry->text() == QStringLiteral("Work"))
            work = entry;
    }
    ASSERT_NE(home, nullptr);
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(home->isChecked()) << "both carry it";
    EXPECT_FALSE(work->isChecked()) << "only one carries it";
    // The dialogs are not there: their entries show disabled.
    EXPECT_FALSE(form->TagsMI->findChild<QAction *>(QStringLiteral("TagsAddMI"))->isEnabled());
    EXPECT_FALSE(form->TagsMI->findChild<QAction *>(QStringLiteral("TagsEditMI"))->isEnabled());

    // An entry without a tick adds its tag where it is missing. The first event already has "Work"
    // and keeps "Work, Home" without a duplicate; the second goes from "Home" to "Home, Work".
    work->trigger();
    EXPECT_EQ(storedTags(a), QStringLiteral("Work, Home"));
    EXPECT_EQ(storedTags(b), QStringLiteral("Home, Work"));
    // A ticked entry takes its tag away from the whole selection, which leaves "Work" on both
    // events.
    home->trigger();
    EXPECT_EQ(storedTags(a), QStringLiteral("Work"));
    EXPECT_EQ(storedTags(b), QStringLiteral("Work"));
    form->TagsMI->findChild<QAction *>(QStringLiteral("TagsRemoveAllMI"))->trigger();
    EXPECT_EQ(storedTags(a), QString());
    EXPECT_EQ(storedTags(b), QString());
    // The third event was never selected, so none of the commands may have touched it.
    EXPECT_EQ(storedTags(c), QString());
}

// Runs the same screenshots once for each look; the parameter is true for dark.
class PreviewScreenshotTest : public PreviewTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // Look and theme are global, so both go back to light here, or the tests that follow would
        // run in the dark look.
        ApplyProgramLook(false);
        Settings::Options.Theme = 0;
        PreviewTest::TearDown();
    }
};

TEST_P(PreviewScreenshotTest, BelowAndRightWithTagChips)
{
    const bool dark = GetParam();
    // Applied before the window is created, so the form is built in the look it is photographed
    // in.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const QString look = dark ? QStringLiteral("_dark") : QString();
    // The middle tag has 21 characters, so the picture also shows a shortened chip,
    // "Quarterly-revie...", between two whole ones.
    const qint64 a = noted(QStringLiteral("Planning meeting"),
                           QStringLiteral("Agenda: budget, hiring plan and the spring release."),
                           QStringLiteral("Work, Quarterly-review-2031, Home"), 9);
    noted(QStringLiteral("Dentist"), QStringLiteral("Bring the forms"), QString(), 14);
    openTable(1000, 620);
    ASSERT_NO_FATAL_FAILURE(focusRow(a));
    ASSERT_EQ(tagButtons().size(), 3);
    // Lets pending layout and paint work finish before the picture is taken.
    QCoreApplication::processEvents();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("calendar_preview_below") + look);
    form->PrevRight->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->PreviewPnl->isVisible());
    // Moving the pane to the right must keep the strip filled for the focused event, without
    // focusing the row again.
    ASSERT_EQ(tagButtons().size(), 3);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("calendar_preview_right") + look);
}

INSTANTIATE_TEST_SUITE_P(Looks, PreviewScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Gives the two runs readable names in place of the default indexes 0
                             // and 1.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
