// The to-do window's small commands on a real database: floating on and off (to-dos without a due
// date untouched, a passed due date moved to today, undo), notes made from to-dos with an escaped
// linked title, the private toggle, moving dates through the program's dialog, the properties
// entry of the rows' menu, the tags dialogs of the program, and calendar files dropped on the tree.

// The fixture reads the window's timers.
#include <QTimer>

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/core/item.h"
#include "modules/todos/todos_services.h"
#include "ui/common/properties_dialog.h"

#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

namespace {

// Index into ModuleEnabled of the flag that, together with a set note maker, decides whether
// SaveNote shows.
constexpr int notesModule = 3;

// The services and module flags are shared by the whole program, so this fixture puts them back
// after each test. A test may then set what it needs in its body without cleaning up itself.
class ToDosMoreTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ToDosWindowTest::SetUp();
        // Copied after the base set-up, so the flags restored later are the ones the base left.
        savedModules = ModuleEnabled;
    }
    void TearDown() override
    {
        // The services hold lambdas that capture locals of the test body by reference, and those
        // locals are gone by now. They are dropped before the base class tears the window down.
        ToDosServices() = {};
        ModuleEnabled = savedModules;
        ToDosWindowTest::TearDown();
    }
    // Reads the database rather than the loaded item, so a check proves that the command has
    // written its change. A column name cannot be bound as a parameter, so it is put into the
    // text, while the ID is bound.
    int stored(const char *Column, qint64 ID)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select %1 from ToDos where idToDo=:P0").arg(QLatin1String(Column)), ID);
    }
    TDateTime storedDue(qint64 ID)
    {
        return db->ReadFieldAsDateTime(QStringLiteral("select EndTime from ToDos where idToDo=:P0"), ID);
    }
    // Reloads the window from the database and waits until its to-do ID is loaded again with what
    // Holds asks for, and shown.
    void reloadUntil(qint64 ID, const std::function<bool(TToDo &)> &Holds)
    {
        // The to-do is looked up again at each poll, because a reload may replace the loaded
        // items. A row is asked for as well, since the callers go on to select it. An ASSERT here
        // ends only this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
        // test too.
        form->UpdateData();
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            auto *toDo = dynamic_cast<TToDo *>(form->ToDos().FindItem(ID));
            return toDo && rowOf(ID) && Holds(*toDo);
        }));
    }
    // Does not wait for the reload. Checks on the database can follow at once, but a test that
    // selects rows next calls reloadUntil first.
    void undo()
    {
        ToDoUndoStack->Undo();
        form->UpdateData();
    }
    // The centre of the row in viewport coordinates, so a screen position has to be mapped through
    // the viewport and not through the tree itself.
    QPoint rowPoint(qint64 ID) const
    {
        return form->ToDosVT->visualRect(form->ToDosModel->indexOf(rowOf(ID))).center();
    }

    TModuleFlags savedModules{};
};

TEST_F(ToDosMoreTest, FloatChangesOnlyDueToDosMovesPassedOnesToTodayAndUndoesAsOneGroup)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    // Dates count in days, so one to-do is due three days ahead and the other was due two days
    // ago.
    const TDateTime ahead = ToDoToday() + 3;
    const TDateTime passed = ToDoToday() - 2;
    const qint64 due =
        storeToDo(list, QStringLiteral("Due"), -1, 0, [ahead](TToDo &T) { T.SetDueDate(ahead); });
    const qint64 late =
        storeToDo(list, QStringLiteral("Late"), -1, 0, [passed](TToDo &T) { T.SetDueDate(passed); });
    const qint64 undated = storeToDo(list, QStringLiteral("Undated"));
    open(list);
    // The due dates are taken as the database holds them before the command, so the later
    // comparisons do not depend on how SetDueDate or the storing treats the value.
    const TDateTime lateDue = storedDue(late);
    const TDateTime dueDue = storedDue(due);
    ASSERT_LT(lateDue, ToDoToday());

    // The first ID given becomes the focused row, and the focused to-do decides whether Float is
    // enabled. The undated one is therefore in the middle here and comes first only at the end of
    // the test.
    ASSERT_NO_FATAL_FAILURE(selectRows({due, undated, late}));
    form->UpdateCommands();
    ASSERT_TRUE(form->Float->isEnabled());
    EXPECT_FALSE(form->Float->isChecked());
    // Three rows are selected and two of them change, yet the count may grow by one only: a single
    // undo has to take back the whole command.
    const int groups = ToDoUndoStack->UndoCount();
    form->Float->trigger();
    EXPECT_EQ(stored("Floating", due), 1);
    EXPECT_EQ(stored("Floating", late), 1);
    EXPECT_EQ(stored("Floating", undated), 0);
    // Floating now, the passed due date moved to today; the one ahead stays.
    EXPECT_GE(storedDue(late), ToDoToday());
    // A range instead of an equality, so that a time of day on top of today's date is accepted.
    EXPECT_LT(storedDue(late), ToDoToday() + 2);
    EXPECT_DOUBLE_EQ(storedDue(due), dueDue);
    EXPECT_EQ(ToDoUndoStack->UndoCount(), groups + 1);

    // One step must bring back both flags and also the due date that the command moved.
    undo();
    EXPECT_EQ(stored("Floating", due), 0);
    EXPECT_EQ(stored("Floating", late), 0);
    EXPECT_DOUBLE_EQ(storedDue(late), lateDue);

    // Floating again, then off from a floating focused to-do.
    ASSERT_NO_FATAL_FAILURE(reloadUntil(due, [](TToDo &T) { return !T.Floating(); }));
    ASSERT_NO_FATAL_FAILURE(selectRows({due}));
    form->Float->trigger();
    ASSERT_EQ(stored("Floating", due), 1);
    // The same action switches floating on or off by the state of the loaded to-do, so the window
    // has to know the stored flag before the command runs a second time.
    ASSERT_NO_FATAL_FAILURE(reloadUntil(due, [](TToDo &T) { return T.Floating(); }));
    ASSERT_NO_FATAL_FAILURE(selectRows({due}));
    form->UpdateCommands();
    EXPECT_TRUE(form->Float->isChecked());
    form->Float->trigger();
    EXPECT_EQ(stored("Floating", due), 0);

    // An undated to-do focused: the command is off and changes nothing when run anyway.
    ASSERT_NO_FATAL_FAILURE(reloadUntil(due, [](TToDo &T) { return !T.Floating(); }));
    ASSERT_NO_FATAL_FAILURE(selectRows({undated, due}));
    form->UpdateCommands();
    EXPECT_FALSE(form->Float->isEnabled());
    const int before = ToDoUndoStack->UndoCount();
    // Called directly because triggering a disabled action does nothing. This way the handler's
    // own check is tested, even with a due to-do in the selection.
    form->FloatExecute();
    EXPECT_EQ(stored("Floating", due), 0);
    EXPECT_EQ(stored("Floating", undated), 0);
    EXPECT_EQ(ToDoUndoStack->UndoCount(), before);
}

// What the program's note maker was given.
struct TNoteCall
{
    QString Title;
    QString Text;
    // Both pointers are borrowed from the window's loaded to-dos and are not owned here. The test
    // reads them while those items are still loaded.
    TAttachmentList *Attachments = nullptr;
    TQRVLItem *Source = nullptr;
    bool Silent = false;
};

TEST_F(ToDosMoreTest, SaveAsNoteGivesAnEscapedLinkedTitleAndReportsSeveral)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    // Holds a tag, an ampersand and quotes. If it went into the note's title unescaped, the markup
    // would be read as bold text and the tag signs would be lost from the visible title.
    const QString tricky = QStringLiteral("Buy <b>milk</b> & \"eggs\"");
    const qint64 a =
        storeToDo(list, tricky, -1, 0, [](TToDo &T) { T.SetTextHTML(QStringLiteral("Two <i>litres</i>")); });
    const qint64 b = storeToDo(list, QStringLiteral("Call the plumber"));
    // The command needs both the module flag and a note maker; the end of the test takes each away
    // in turn.
    ModuleEnabled[notesModule] = true;
    QList<TNoteCall> calls;
    ToDosServices().CreateNoteFromItem = [&calls](TDB &, const QString &Title, const QString &Text,
                                                  TAttachmentList *Attachments, TQRVLItem *Source,
                                                  bool Silent) {
        calls << TNoteCall{Title, Text, Attachments, Source, Silent};
    };
    open(list);
    ASSERT_TRUE(form->ConvertToSMI->actions().contains(form->SaveNote));

    // One to-do: its editor opens (not silent), no report.
    ASSERT_NO_FATAL_FAILURE(selectRows({a}));
    form->UpdateCommands();
    ASSERT_TRUE(form->SaveNote->isVisible());
    ASSERT_TRUE(form->SaveNote->isEnabled());
    // Emptied so that an entry found afterwards can only come from this run of the command.
    asked.clear();
    form->SaveNote->trigger();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(asked.isEmpty());
    TToDo *toDo = dynamic_cast<TToDo *>(form->ToDos().FindItem(a));
    ASSERT_NE(toDo, nullptr);
    // Refers into the list of calls, so it must not be used once that list is cleared further
    // down.
    const TNoteCall &call = calls.first();
    EXPECT_FALSE(call.Silent);
    EXPECT_EQ(call.Source, toDo);
    // Compares addresses: the note maker gets the to-do's own attachment list, not a copy of it.
    EXPECT_EQ(call.Attachments, &toDo->Attachments());
    EXPECT_EQ(call.Text, toDo->TextHTML());
    // The title is one link to the to-do showing its title as typed: no markup of its own.
    EXPECT_FALSE(call.Title.contains(QStringLiteral("<b>"))) << call.Title.toStdString();
    // The title is parsed again as tagged text. Equal plain text shows that the escaping is undone
    // correctly, and the loop below checks that each piece carries the link and that none is bold.
    TTagsList title;
    title.SetDefaults(clBlack, {});
    title.SetTagText(call.Title);
    EXPECT_EQ(title.Text(), tricky) << call.Title.toStdString();
    ASSERT_EQ(title.Count(), 1);
    for (const TTag &tag : title[0]) {
        EXPECT_EQ(tag.URL, toDo->Link());
        EXPECT_FALSE(tag.Style.testFlag(fsBold));
    }

    // Two: silently, in the list's order, then the count is reported.
    calls.clear();
    // Selected with b in front, so the order of the selection is not taken for the list's order by
    // accident.
    ASSERT_NO_FATAL_FAILURE(selectRows({b, a}));
    form->SaveNote->trigger();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls[0].Silent && calls[1].Silent);
    // The expected order is read from the loaded list itself, so the test does not rely on which
    // of the two to-dos sorts first.
    QList<qint64> order;
    for (int i = 0; i < form->ToDos().Count(); ++i)
        if (const qint64 id = form->ToDos().Get(i)->idItem(); id == a || id == b)
            order << id;
    EXPECT_EQ(QList<qint64>({calls[0].Source->idItem(), calls[1].Source->idItem()}), order);
    // Two notes, but a single message with the count. The expected text is built from the same
    // language entries, so it does not depend on the language in use.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), LangText(1972) + u'\n' + LangText(1973) + u' ' + ItemCountText(2, 4) +
                                 QStringLiteral(" / ") + LangText(83));

    // Without the notes module, or without a note maker, the command is hidden.
    ModuleEnabled[notesModule] = false;
    form->UpdateCommands();
    EXPECT_FALSE(form->SaveNote->isVisible());
    ModuleEnabled[notesModule] = true;
    // The module is on again here, so only the missing note maker can hide the command.
    ToDosServices().CreateNoteFromItem = {};
    form->UpdateCommands();
    EXPECT_FALSE(form->SaveNote->isVisible());
}

TEST_F(ToDosMoreTest, AccessToggleMakesTheSelectionPrivateThenPublic)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 first = storeToDo(list, QStringLiteral("First"));
    const qint64 second = storeToDo(list, QStringLiteral("Second"));
    open(list);
    // The actions start with what the shortcut table gives for their commands. The last part of
    // the test stores other keys for the same two numbers and expects the actions to follow.
    EXPECT_EQ(form->AccessToggle->shortcut(), ShortCutToKeySequence(LookupShortcut(707, true)));
    EXPECT_EQ(form->AdjustDates->shortcut(), ShortCutToKeySequence(LookupShortcut(711, true)));

    ASSERT_NO_FATAL_FAILURE(selectRows({first, second}));
    form->UpdateCommands();
    ASSERT_TRUE(form->AccessToggle->isEnabled());
    EXPECT_FALSE(form->AccessToggle->isChecked());
    form->AccessToggle->trigger();
    EXPECT_EQ(storedToDo(list, first)->Status(), isPrivate);
    EXPECT_EQ(storedToDo(list, second)->Status(), isPrivate);
    undo();
    EXPECT_EQ(storedToDo(list, first)->Status(), isPublic);

    ASSERT_NO_FATAL_FAILURE(reloadUntil(first, [](TToDo &T) { return T.Status() == isPublic; }));
    ASSERT_NO_FATAL_FAILURE(selectRows({first, second}));
    form->AccessToggle->trigger();
    ASSERT_EQ(storedToDo(list, first)->Status(), isPrivate);
    ASSERT_NO_FATAL_FAILURE(reloadUntil(first, [](TToDo &T) { return T.Status() == isPrivate; }));
    // Both to-dos are waited for, because the next selection takes in both and the toggle has to
    // see them as private.
    ASSERT_NO_FATAL_FAILURE(reloadUntil(second, [](TToDo &T) { return T.Status() == isPrivate; }));
    ASSERT_NO_FATAL_FAILURE(selectRows({second, first}));
    form->UpdateCommands();
    EXPECT_TRUE(form->AccessToggle->isChecked());
    form->AccessToggle->trigger();
    EXPECT_EQ(storedToDo(list, first)->Status(), isPublic);
    EXPECT_EQ(storedToDo(list, second)->Status(), isPublic);

    // The user's keys: private and public (command 707), and the move-dates dialog (711).
    const QMap<int, QString> keys = ShortCutList;
    // The key list and its switch outlive the window, so their values are kept here and put back
    // by the last lines of the test.
    const bool keysOn = Settings::ShortCuts.Enabled;
    Settings::ShortCuts.Enabled = true;
    StoreShortcut(707, scCtrl | scShift | 'P');
    StoreShortcut(711, scCtrl | scShift | 'M');
    int moved = 0;
    // Stands in for the dialog and answers as if it was cancelled, so the key press is counted and
    // no date is stored.
    ToDosServices().MoveItemsDates = [&moved](TBaseTaskList *, const QString &, QWidget *) {
        ++moved;
        return false;
    };
    ASSERT_NO_FATAL_FAILURE(reloadUntil(first, [](TToDo &T) { return T.Status() == isPublic; }));
    ASSERT_NO_FATAL_FAILURE(selectRows({first}));
    form->UpdateCommands();
    ASSERT_EQ(form->AccessToggle->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // Sent to the tree as a real key press, which shows that the shortcut works from there and not
    // just that the action holds it. Only the first to-do is selected, so the second stays public.
    QTest::keyClick(form->ToDosVT, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(storedToDo(list, first)->Status(), isPrivate);
    EXPECT_EQ(storedToDo(list, second)->Status(), isPublic);
    QTest::keyClick(form->ToDosVT, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(moved, 1);
    ShortCutList = keys;
    Settings::ShortCuts.Enabled = keysOn;
}

TEST_F(ToDosMoreTest, AdjustDatesStoresWhatTheDialogChanged)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const TDateTime day = ToDoToday() + 2;
    const qint64 a = storeToDo(list, QStringLiteral("A"), -1, 0, [day](TToDo &T) { T.SetDueDate(day); });
    const qint64 b = storeToDo(list, QStringLiteral("B"), -1, 0, [day](TToDo &T) { T.SetDueDate(day); });
    open(list);
    const TDateTime dueBefore = storedDue(a);
    ASSERT_NO_FATAL_FAILURE(selectRows({a}));
    form->UpdateCommands();
    EXPECT_FALSE(form->AdjustDates->isEnabled()) << "no dialog to open";

    QStringList given;
    bool confirm = false;
    ToDosServices().MoveItemsDates = [&](TBaseTaskList *List, const QString &IDs, QWidget *Owner) {
        EXPECT_EQ(List, &form->ToDos());
        EXPECT_EQ(Owner, form.get());
        given << IDs;
        // The dialog changes the loaded items; only OK keeps the change.
        for (const QString &id : IDs.split(u','))
            if (auto *toDo = dynamic_cast<TToDo *>(List->FindItem(id.toLongLong())))
                toDo->SetDueDate(day + 7);
        return confirm;
    };
    ASSERT_NO_FATAL_FAILURE(selectRows({b, a}));
    form->UpdateCommands();
    ASSERT_TRUE(form->AdjustDates->isEnabled());
    form->AdjustDates->trigger();
    // The IDs come as one text parted by commas, with b in front as it was selected: if a were 1
    // and b were 2, the text would be "2,1".
    ASSERT_EQ(given, QStringList{QStringLiteral("%1,%2").arg(b).arg(a)});
    // The loaded items already carry the new date at this point, so only the database can show
    // that the cancelled change was not kept.
    EXPECT_DOUBLE_EQ(storedDue(a), dueBefore) << "cancelled: nothing stored";

    ASSERT_NO_FATAL_FAILURE(reloadUntil(a, [](TToDo &) { return true; }));
    ASSERT_NO_FATAL_FAILURE(selectRows({b, a}));
    confirm = true;
    form->AdjustDates->trigger();
    // Both were due on day and the dialog set day + 7, so each stored date has to rise by exactly
    // seven.
    EXPECT_DOUBLE_EQ(storedDue(a), dueBefore + 7);
    EXPECT_DOUBLE_EQ(storedDue(b), dueBefore + 7);
}

TEST_F(ToDosMoreTest, PropertiesEntryOpensThePropertiesOfTheFocusedToDo)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 a = storeToDo(list, QStringLiteral("A"));
    const qint64 b = storeToDo(list, QStringLiteral("B"));
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({b, a}));
    // Prepares the menu for the row under the point. The state of the entry is read after this
    // call because it is worked out there.
    form->ToDoPMPopup(form->ToDosVT, rowPoint(b));
    ASSERT_TRUE(form->PropMI->isVisible());
    ASSERT_TRUE(form->PropMI->isEnabled());
    EXPECT_EQ(form->PropMI->text(), LangText(184));

    QList<TQRVLItem *> shown;
    // Takes the place of the properties box, so the test learns which item was asked for without a
    // modal box opening. Of the two selected rows, it must be the focused one.
    form->ItemPropertiesHook = [&shown](TQRVLItem *Item) { shown << Item; };
    form->PropMI->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->idItem(), b);

    // The real box: modal over the window, closed here once it shows.
    form->ItemPropertiesHook = {};
    QString seen;
    // The command does not return while the modal box is open, so the closing has to come from
    // inside the box's own event loop. The timer is started beforehand, looks every 10
    // milliseconds for an active modal dialog and rejects it. If none appears, the name stays
    // empty and the check below reports it.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            seen = QString::fromLatin1(box->metaObject()->className());
            box->reject();
        }
    });
    closer.start();
    form->PropMI->trigger();
    closer.stop();
    EXPECT_FALSE(seen.isEmpty()) << "no properties box showed";
}

TEST_F(ToDosMoreTest, RowsMenuOffersPropertiesAndNotesInItsConvertToSubmenu)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 a = storeToDo(list, QStringLiteral("Water the plants"));
    // Does nothing, but it has to be set: without a note maker SaveNote would be hidden in the
    // cases with notes too.
    ToDosServices().CreateNoteFromItem = [](TDB &, const QString &, const QString &, TAttachmentList *,
                                            TQRVLItem *, bool) {};
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({a}));

    // The submenu shows when at least one of the two modules is on, and each entry follows its own
    // module. With the calendar alone, for example, the submenu is there with the appointment
    // entry but without the note entry.
    const struct
    {
        const char *Name;
        bool Calendar, Notes, Convert, Note;
    } cases[] = {
        {"calendar and notes", true, true, true, true},
        {"notes only", false, true, true, true},
        {"calendar only", true, false, true, false},
        {"neither", false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ModuleEnabled[1] = c.Calendar;
        ModuleEnabled[notesModule] = c.Notes;
        // Run again for each case, after the flags are set, because the visibility of the entries
        // is worked out here.
        form->ToDoPMPopup(form->ToDosVT, rowPoint(a));
        EXPECT_EQ(form->ConvertToSMI->menuAction()->isVisible(), c.Convert);
        EXPECT_EQ(form->SaveNote->isVisible(), c.Note);
        EXPECT_EQ(form->SaveAsAppointment->isVisible(), c.Calendar);
    }

    ModuleEnabled[1] = true;
    ModuleEnabled[notesModule] = true;
    form->ToDoPMPopup(form->ToDosVT, rowPoint(a));
    EXPECT_EQ(form->ToDoPM->actions().first(), form->PropMI);
    EXPECT_TRUE(form->ToDoPM->actions().contains(form->Float)) << "floating is in reach of the mouse";
    EXPECT_TRUE(form->ToDoPM->actions().contains(form->AdjustDates));
    // popup returns at once, unlike exec, so the test goes on and waits until the menu is on the
    // screen.
    form->ToDoPM->popup(form->ToDosVT->viewport()->mapToGlobal(rowPoint(a)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ToDoPM->isVisible(); }));
    // The submenu is opened by hand at the right edge of its highlighted entry, so the pictures
    // show it where a user would see it.
    form->ToDoPM->setActiveAction(form->ConvertToSMI->menuAction());
    form->ConvertToSMI->popup(
        form->ToDoPM->mapToGlobal(form->ToDoPM->actionGeometry(form->ConvertToSMI->menuAction()).topRight()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ConvertToSMI->isVisible(); }));
    qrvltest::saveScreenshot(form->ToDoPM, QStringLiteral("todos_more_rows_menu"));
    qrvltest::saveScreenshot(form->ConvertToSMI, QStringLiteral("todos_more_convert_submenu"));
    form->ConvertToSMI->close();
    form->ToDoPM->close();
}

TEST_F(ToDosMoreTest, TagDialogsComeFromTheProgramUnlessTheWindowsSeamIsSet)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    const qint64 a = storeToDo(list, QStringLiteral("A"));
    open(list);
    ASSERT_NO_FATAL_FAILURE(selectRows({a}));
    ASSERT_FALSE(form->TagsAddHook);
    // The entries are enabled or disabled each time this runs. It is called once without the
    // program's dialogs and again after they are set.
    form->TagsMIPopup();
    EXPECT_FALSE(form->TagsAddMI->isEnabled());
    EXPECT_FALSE(form->TagsEditMI->isEnabled());

    ToDosServices().NewTag = [](QString &Name) {
        Name = QStringLiteral("made");
        return true;
    };
    QStringList preset;
    // The list goes both ways: it arrives with the tags the to-do has now and leaves with the
    // chosen ones. The former are kept to check what the dialog was offered.
    ToDosServices().ChooseTags = [&preset](const QPoint &, QStringList &Tags) {
        preset = Tags;
        Tags = QStringList{QStringLiteral("blue"), QStringLiteral("made")};
        return true;
    };
    form->TagsMIPopup();
    ASSERT_TRUE(form->TagsAddMI->isEnabled());
    ASSERT_TRUE(form->TagsEditMI->isEnabled());
    form->TagsAddMI->trigger();
    EXPECT_EQ(storedToDo(list, a)->Tags(), QStringLiteral("made"));
    // The edit dialog is offered the tags of the loaded to-do, so the new tag has to be loaded
    // before the next command.
    ASSERT_NO_FATAL_FAILURE(reloadUntil(a, [](TToDo &T) { return !T.Tags().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(selectRows({a}));
    form->TagsEditMI->trigger();
    EXPECT_EQ(preset, QStringList{QStringLiteral("made")});
    // The chosen list is stored as one text joined by a comma and a space: "blue" and "made"
    // become "blue, made".
    EXPECT_EQ(storedToDo(list, a)->Tags(), QStringLiteral("blue, made"));

    // The window's own seam stands before the program's dialog.
    bool seamAsked = false;
    form->TagsAddHook = [&seamAsked](QString &) {
        seamAsked = true;
        return false;
    };
    // Replaced by one that fails the test when called, so it is proved that the program's dialog
    // is passed over even when the window's own hook answers with a cancel.
    ToDosServices().NewTag = [](QString &) -> bool {
        ADD_FAILURE() << "the seam was set";
        return false;
    };
    form->TagsAddMI->trigger();
    EXPECT_TRUE(seamAsked);
}

// Calendar files dropped on the tree from outside, as a file manager's drag brings them.
class ToDosCalendarDropTest : public ToDosMoreTest
{
protected:
    struct TImport
    {
        TDB *DB = nullptr;
        QString Source;
        bool IsEvents = true;
        qint64 SelectedID = 0;
    };

    // A copy of the fixture under Name in the test's folder.
    QString calendarFile(const QString &Name)
    {
        // The content is the same calendar data whatever the name, so a file that is refused for
        // its ending is refused by name alone.
        const QString path = dir.filePath(Name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QRVL_FIXTURES_DIR "/icalendar/todos_due_related.ics"), path));
        return path;
    }
    // Drags the files in over the middle of the tree and drops them; whether the tree took them.
    bool drop(const QStringList &Files, bool *EnterAccepted = nullptr)
    {
        // The events keep only a pointer to the data, so it has to live until the last of them is
        // handled.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &file : Files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        EXPECT_TRUE(data.hasFormat(QStringLiteral("text/uri-list")));
        // An item view gets its drag events through its viewport, so they are sent there and not
        // to the tree.
        QWidget *viewport = form->ToDosVT->viewport();
        const QPointF at = QRectF(viewport->rect()).center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (EnterAccepted)
            *EnterAccepted = enter.isAccepted();
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        // The answer while moving has to agree with the answer on entering, or the pointer would
        // promise something else than the drop does.
        EXPECT_EQ(move.isAccepted(), enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent even if the drag was refused on entering, so the drop handler has to refuse the
        // files by itself. Of the two actions offered, an accepted drop must choose copy, since a
        // move would let the source remove its file.
        QCoreApplication::sendEvent(viewport, &dropped);
        if (dropped.isAccepted())
            EXPECT_EQ(dropped.dropAction(), Qt::CopyAction);
        return dropped.isAccepted();
    }
    void recordImports(bool Confirm, qint64 List)
    {
        // The import runs after this method has returned, so Confirm and List are captured by
        // value.
        ToDosServices().ImportiCalendarSource = [this, Confirm, List](TDB &DB, const QString &Source,
                                                                      bool IsEvents, qint64 SelectedID) {
            // Recorded before the title is made, so the first import stores "Imported 1", and the
            // test can rebuild the name from the size of the list.
            imports << TImport{&DB, Source, IsEvents, SelectedID};
            // What a confirmed import leaves in the list.
            if (Confirm)
                storeToDo(List, QStringLiteral("Imported %1").arg(imports.size()));
            return Confirm;
        };
    }
    QList<TImport> imports;
};

TEST_F(ToDosCalendarDropTest, OneCalendarFileInAnyCaseIsImportedIntoTheListForNewToDos)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    storeToDo(list, QStringLiteral("Already there"));
    open(list);
    recordImports(true, list);
    // The signal's argument tells whether the import was confirmed.
    QSignalSpy done(form.get(), &TToDosForm::calendarFileImported);

    // A drag that enters remembers its file, and forgets it when it leaves.
    {
        const QString file = calendarFile(QStringLiteral("passing.ics"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QWidget *viewport = form->ToDosVT->viewport();
        QDragEnterEvent enter(viewport->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        EXPECT_EQ(form->DropFileName(), file);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(viewport, &leave);
        EXPECT_TRUE(form->DropFileName().isEmpty());
    }

    const struct
    {
        const char *Name;
        QStringList Files;
        bool Taken;
    } cases[] = {
        {"lower case", {calendarFile(QStringLiteral("todos.ics"))}, true},
        {"capitals", {calendarFile(QStringLiteral("TODOS.ICS"))}, true},
        {"icalendar", {calendarFile(QStringLiteral("todos.iCalendar"))}, true},
        {"two calendar files",
         {calendarFile(QStringLiteral("one.ics")), calendarFile(QStringLiteral("two.ics"))},
         false},
        {"a text file", {calendarFile(QStringLiteral("todos.txt"))}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The counts run on through the table, so each case compares with its own start. After
        // three accepted files before is 3; the refused pair leaves it there, and the single file
        // dropped next makes it 4.
        const int before = int(imports.size());
        bool entered = false;
        EXPECT_EQ(drop(c.Files, &entered), c.Taken);
        EXPECT_EQ(entered, c.Taken);
        if (!c.Taken) {
            // A refused drop leaves nothing queued: the next accepted one is the only import.
            ASSERT_TRUE(drop({calendarFile(QStringLiteral("after.ics"))}));
            ASSERT_TRUE(qrvltest::waitUntil([&] { return imports.size() > before; }));
            // The signal has to catch up too, or a late one would be counted as belonging to the
            // next case.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return done.size() == imports.size(); }));
            EXPECT_EQ(imports.size(), before + 1);
            EXPECT_EQ(imports.last().Source, dir.filePath(QStringLiteral("after.ics")));
            continue;
        }
        // The import runs after the drop has returned. Waiting for the signal is enough, because
        // it carries the import's result.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return done.size() == before + 1; }));
        ASSERT_EQ(imports.size(), before + 1);
        const TImport &import = imports.last();
        EXPECT_EQ(import.DB, static_cast<TDB *>(db.get()));
        EXPECT_EQ(import.Source, c.Files.first());
        EXPECT_FALSE(import.IsEvents);
        // The import is given the list that the window was opened on.
        EXPECT_EQ(import.SelectedID, list);
        EXPECT_TRUE(done.last().first().toBool());
        // The tree was rebuilt with what the import stored.
        const QString made = QStringLiteral("Imported %1").arg(imports.size());
        // Waited for on its own, as the rebuilt tree may show the new to-do later than the signal
        // comes.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return shownTitles().contains(made); })) << made.toStdString();
    }
}

TEST_F(ToDosCalendarDropTest, NothingIsTakenWithoutAnImportAndACancelledImportChangesNothing)
{
    const qint64 list = makeList(QStringLiteral("Home"));
    storeToDo(list, QStringLiteral("Already there"));
    open(list);
    // No import has been set yet, so even a proper calendar file is refused as early as on
    // entering.
    EXPECT_FALSE(drop({calendarFile(QStringLiteral("todos.ics"))})) << "no import to take it";

    recordImports(false, list);
    QSignalSpy done(form.get(), &TToDosForm::calendarFileImported);
    // The drop is accepted although the import will be cancelled: accepting says only that the
    // file was taken, and the result follows with the signal.
    ASSERT_TRUE(drop({calendarFile(QStringLiteral("todos.ics"))}));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return done.size() == 1; }));
    EXPECT_FALSE(done.first().first().toBool());
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Already there")});
}

} // namespace
