// The editor's options and commands on a real database: what the read-only box locks in single-
// and multi-user mode, the more-options area kept for the next editor, the online-meeting field
// (only web addresses are copied or opened), the privacy choice, to-do mode through the embedded
// to-do editor, delete, restore, delete for good, series scope, save-and-new and the calendar
// combo's headings; pictures of the unfolded options with a meeting and of a read-only event.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "tests/common/screenshot.h"

#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "items/core/item_services.h"
#include "items/modules/event_delete.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/main_window_services.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/time_combo.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>

namespace {

using editortest::TaskDialogWindowTest;
using qrvltest::onNextModal;

// A module window that counts its reloads.
class optModuleWindow : public TSyncForm
{
public:
    // Replaces the reload with a counter, so the restore test can check that the window on show is
    // refreshed exactly once.
    void UpdateData() override { ++Reloads; }
    int Reloads = 0;
};

// Shared setup for the option tests. Events are written to the real database first and then opened
// by id, so most checks cover loading as well as editing. The helpers store a meeting event, count
// rows by id, list the controls a lock affects and open an editor with its options unfolded.
class TaskDialogOptions : public TaskDialogWindowTest
{
protected:
    void TearDown() override
    {
        // User rights, the to-do editor factory and the link handler are shared by the whole
        // program, and the lambdas set by tests refer to their locals. Everything is put back here
        // whether the test passed or stopped early.
        ItemUserRights() = m_savedRights;
        CalendarServices().CreateEmbeddedToDoEditor = nullptr;
        SetOpenLinkTargetHandler(nullptr);
        TaskDialogWindowTest::TearDown();
        // The look goes back to light after the inherited teardown, so the dark pictures leave
        // nothing behind.
        ApplyProgramLook(false);
    }

    // An event with the given meeting value, stored.
    qint64 storeMeetingEvent(const QString &Title, const QString &Meeting)
    {
        // The event is stored first, then loaded into a second list to receive the meeting value
        // and stored again. Get(0) relies on the load having found that one row.
        const qint64 id = storeEvent(Title, at(2026, 5, 4, 10), at(2026, 5, 4, 11));
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetGoogleMeeting(Meeting);
        list.Store(false);
        return id;
    }

    // Rows of the ids, live or in the trash.
    int rows(const QString &IDs, bool Trashed)
    {
        // IDs is a comma-separated list, so one call can count a whole series: of four ids with
        // one deleted, three are live. Trashed chooses which side is counted.
        TTaskList list(db.get(), Trashed);
        list.Load(IDs);
        return list.Count();
    }

    // The controls the read-only state locks, by name.
    static std::vector<std::pair<const char *, QWidget *>> lockedControls(TTaskDialog *Dialog)
    {
        // The names only serve the failure messages. The map button is left out because its state
        // also depends on the text, and the two rich text fields because they turn read-only
        // instead of being disabled. The first reminder combo is fetched as well, so the editor
        // needs at least one reminder row.
        return {{"start date", Dialog->DateDTP},
                {"start time", Dialog->TimeDTP},
                {"end date", Dialog->EndDateDTP},
                {"duration", Dialog->DurationCB},
                {"all day", Dialog->AllDayCB},
                {"calendar", Dialog->CalendarsCB},
                {"category", Dialog->CategoryCB},
                {"location", Dialog->LocationCB},
                {"completion", Dialog->CompletionTB},
                {"reminder", Dialog->ReminderCombo(0)},
                {"add reminder", Dialog->ReminderAddBtn},
                {"repeat", Dialog->RepeatCB},
                {"participants", Dialog->ParticPan},
                {"priority", Dialog->PriorityCB},
                {"busy", Dialog->ExclusiveCB},
                {"privacy", Dialog->StatusCB},
                {"online meeting", Dialog->GoogleMeetCB},
                {"template save", Dialog->TemplatePanelFrame1->SaveBtn},
                {"delete", Dialog->DeleteBtn}};
    }

    TTaskDialog *openUnfolded(qint64 Id)
    {
        // Has to be set before opening, since an editor takes the folded or unfolded state from
        // the setting when it opens.
        Settings::Tasks.MoreExpanded = true;
        TTaskDialog *dialog = openEditor(Id);
        // A failed opening is passed on as null for the caller's ASSERT; otherwise pending layout
        // events are handled so that visibility and sizes are settled.
        if (dialog)
            QApplication::processEvents();
        return dialog;
    }

    // A copy taken when the fixture is built, before a test changes the rights; teardown writes it
    // back.
    const TItemUserRights m_savedRights = ItemUserRights();
};

// Takes the lock through on, off and on again, then through the database, with the same list of
// controls checked at every stage.
TEST_F(TaskDialogOptions, ReadOnlyBoxLocksTheEditorInSingleUserMode)
{
    const qint64 id = storeEvent(QStringLiteral("Budget"), at(2026, 5, 4, 10), at(2026, 5, 4, 11));
    QPointer<TTaskDialog> dialog = openUnfolded(id);
    ASSERT_TRUE(dialog);
    // lockedControls() reaches for the first reminder row, so its presence is checked before the
    // list is built.
    ASSERT_GE(dialog->ReminderRowCount(), 1);
    for (const auto &[name, control] : lockedControls(dialog))
        EXPECT_TRUE(control->isEnabled()) << name << " before";
    EXPECT_FALSE(dialog->TitleEd->RichViewEdit->isReadOnly());
    dialog->LocationCB->setFocus();
    // Gives the map button a reason to be enabled, so that its going grey below can only come from
    // the lock.
    QTest::keyClicks(dialog->LocationCB->lineEdit(), QStringLiteral("Room 5"));
    ASSERT_TRUE(dialog->LocationBtn->isEnabled());

    dialog->ReadOnlyCB->click();
    EXPECT_TRUE(dialog->EffectiveReadOnly());
    EXPECT_FALSE(dialog->LocationBtn->isEnabled());
    for (const auto &[name, control] : lockedControls(dialog))
        EXPECT_FALSE(control->isEnabled()) << name << " locked";
    // The text fields are made read-only and not disabled, so they are asked separately.
    EXPECT_TRUE(dialog->TitleEd->RichViewEdit->isReadOnly());
    EXPECT_TRUE(dialog->TextMem->RichViewEdit->isReadOnly());
    EXPECT_TRUE(dialog->ReadOnlyCB->isEnabled()) << "the box itself stays usable";
    EXPECT_TRUE(dialog->MoreOptBtn->isEnabled());
    EXPECT_TRUE(dialog->OKBtn->isEnabled());
    // Ticking the box is a change in its own right, and OK has to stay usable for it to be stored.
    EXPECT_TRUE(dialog->Modified());

    dialog->ReadOnlyCB->click();
    EXPECT_FALSE(dialog->EffectiveReadOnly());
    for (const auto &[name, control] : lockedControls(dialog))
        EXPECT_TRUE(control->isEnabled()) << name << " unlocked";
    EXPECT_FALSE(dialog->TitleEd->RichViewEdit->isReadOnly());
    EXPECT_TRUE(dialog->LocationBtn->isEnabled());
    // The text is emptied while unlocked, then the box is ticked and unticked. Unlocking must work
    // the map button's state out from the text again and not simply enable it with the rest.
    dialog->LocationCB->lineEdit()->clear();
    dialog->ReadOnlyCB->click();
    dialog->ReadOnlyCB->click();
    EXPECT_FALSE(dialog->LocationBtn->isEnabled()) << "no place to show without a location";

    // Stored ticked, the next editor opens locked.
    dialog->ReadOnlyCB->click();
    // The box was ticked once more just before, so the event is stored with the read-only mark.
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    QPointer<TTaskDialog> again = openUnfolded(id);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->ReadOnlyCB->isChecked());
    EXPECT_FALSE(again->DateDTP->isEnabled());
    EXPECT_FALSE(again->DeleteBtn->isEnabled());
    EXPECT_FALSE(again->Modified()) << "the load's own lock is no edit";
}

// In multi-user mode the user's rights decide and not the box: the first half ticks the box
// without a lock following, the second half gets a lock without the box being ticked.
TEST_F(TaskDialogOptions, MultiUserModeLocksOnlyWhatTheUserMayNotWrite)
{
    // Both events are stored before the rights are narrowed, so the restrictions affect the
    // editors and not the preparation.
    const qint64 own = storeEvent(QStringLiteral("Mine"), at(2026, 5, 4, 10), at(2026, 5, 4, 11));
    const qint64 foreign = storeEvent(QStringLiteral("Shared"), at(2026, 5, 5, 10), at(2026, 5, 5, 11));
    // The user may write the own events only.
    ItemUserRights().NetworkMode = true;
    // Full access is switched off so that the write mask decides.
    ItemUserRights().FullAccess = false;
    ItemUserRights().WriteMask = 2;

    QPointer<TTaskDialog> mine = openUnfolded(own);
    ASSERT_TRUE(mine);
    mine->ReadOnlyCB->click();
    ASSERT_TRUE(mine->ReadOnlyCB->isChecked());
    // The same click that locked everything in single-user mode has no such effect here, although
    // the box shows as ticked.
    EXPECT_FALSE(mine->EffectiveReadOnly()) << "the owner's own box locks nothing";
    for (const auto &[name, control] : lockedControls(mine))
        EXPECT_TRUE(control->isEnabled()) << name;
    EXPECT_FALSE(mine->TitleEd->RichViewEdit->isReadOnly());
    // Closed before the mask changes, so the second editor is opened under the new rights from the
    // start.
    freeEditors();

    // A user without write rights: the event is locked for them.
    ItemUserRights().WriteMask = 0;
    QPointer<TTaskDialog> theirs = openUnfolded(foreign);
    ASSERT_TRUE(theirs);
    // Confirms where the lock comes from: the event itself reports that this user may not write
    // it.
    ASSERT_TRUE(theirs->Task()->NetworkReadOnly());
    EXPECT_TRUE(theirs->EffectiveReadOnly());
    for (const auto &[name, control] : lockedControls(theirs))
        EXPECT_FALSE(control->isEnabled()) << name;
    EXPECT_FALSE(theirs->ReadOnlyCB->isEnabled()) << "the box is not this user's to change";
    EXPECT_TRUE(theirs->TitleEd->RichViewEdit->isReadOnly());
}

// One button serves three kinds of event: disabled for a new one, delete for a stored one and
// restore for one in the trash. The caption is compared as well as the state.
TEST_F(TaskDialogOptions, DeleteButtonByEventKind)
{
    QPointer<TTaskDialog> fresh = openEditor(0);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->DeleteBtn->isEnabled()) << "nothing stored to delete";
    EXPECT_EQ(fresh->DeleteBtn->text(), LangText(13));
    freeEditors();

    const qint64 id = storeEvent(QStringLiteral("Dentist"), at(2026, 5, 6, 8), at(2026, 5, 6, 9));
    QPointer<TTaskDialog> stored = openEditor(id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->DeleteBtn->isEnabled());
    EXPECT_EQ(stored->DeleteBtn->text(), LangText(13));
    freeEditors();

    // With true the event goes to the trash and its row is kept, which is what the editor below
    // opens.
    DeleteTasksOfList(*db, QString::number(id), true);
    ShowTaskEditor(id, nullptr, true, true, 0);
    ASSERT_EQ(openEditors().size(), 1);
    QPointer<TTaskDialog> trashed = openEditors().first();
    EXPECT_EQ(trashed->DeleteBtn->text(), LangText(180)) << "a trashed event is restored";
    // A language change sets the captions anew, and it has to choose by the event's state again
    // instead of falling back to the delete text.
    trashed->LanguageChanged();
    EXPECT_EQ(trashed->DeleteBtn->text(), LangText(180)) << "also after a language change";
}

TEST_F(TaskDialogOptions, DeleteToTheTrashOrForGoodAndRestore)
{
    // Live and Trashed are the row counts expected after the click. A plain click moves the row,
    // giving 0 and 1; with Shift no row is left on either side, giving 0 and 0.
    const struct
    {
        const char *Name;
        Qt::KeyboardModifiers Modifiers;
        int Live, Trashed;
    } cases[] = {{"plain click", Qt::NoModifier, 0, 1}, {"Shift click", Qt::ShiftModifier, 0, 0}};
    for (const auto &c : cases) {
        const qint64 id = storeEvent(QStringLiteral("Call"), at(2026, 5, 7, 9), at(2026, 5, 7, 10));
        QPointer<TTaskDialog> dialog = openEditor(id);
        ASSERT_TRUE(dialog) << c.Name;
        // An unsaved change is made on purpose: without one, closing would have nothing to ask and
        // the check for no question would prove little.
        dialog->TitleEd->LoadTagText(QStringLiteral("Edited before deleting"));
        // Created before the click, so it counts any box that the click brings up.
        qrvltest::ModalCounter boxes;
        QTest::mouseClick(dialog->DeleteBtn, Qt::LeftButton, c.Modifiers);
        EXPECT_TRUE(gone(dialog)) << c.Name;
        EXPECT_EQ(boxes.count(), 0) << c.Name << ": no save question";
        EXPECT_EQ(rows(QString::number(id), false), c.Live) << c.Name;
        EXPECT_EQ(rows(QString::number(id), true), c.Trashed) << c.Name;
    }

    const qint64 id = storeEvent(QStringLiteral("Back again"), at(2026, 5, 8, 9), at(2026, 5, 8, 10));
    // Puts the event into the trash first; the check below makes sure that it is no longer live
    // before it is restored.
    DeleteTasksOfList(*db, QString::number(id), true);
    ASSERT_EQ(rows(QString::number(id), false), 0);
    // The trash's window on show lists the event: it reloads once the event is back.
    optModuleWindow trash;
    MainWindowServices().CurrentModuleWindow = [&trash] { return static_cast<TSyncForm *>(&trash); };
    ShowTaskEditor(id, nullptr, true, true, 0);
    ASSERT_EQ(openEditors().size(), 1);
    QPointer<TTaskDialog> trashed = openEditors().first();
    // Shift changes nothing for a trashed event: it comes back.
    QTest::mouseClick(trashed->DeleteBtn, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(gone(trashed));
    // Both sides are counted, as a restore has to move the row: once live, and no longer in the
    // trash.
    EXPECT_EQ(rows(QString::number(id), false), 1);
    EXPECT_EQ(rows(QString::number(id), true), 0);
    EXPECT_EQ(trash.Reloads, 1);
    // The hook returns a window that is local to this test, so it is cleared while that window
    // still exists.
    MainWindowServices().CurrentModuleWindow = nullptr;
}

// The scope is chosen when the editor opens. With the series, deleting from the second date takes
// all four rows; with the single occurrence, three of the four stay.
TEST_F(TaskDialogOptions, DeleteTakesTheSeriesOrTheOccurrence)
{
    const struct
    {
        const char *Name;
        bool EditSeries;
        int LiveAfter;
    } cases[] = {{"whole series", true, 0}, {"this occurrence", false, 3}};
    for (const auto &c : cases) {
        // Each case creates a series of its own with new ids, so the counts of the second case are
        // not touched by what the first one deleted.
        const QList<qint64> ids = weeklySeries(QStringLiteral("Standup"), at(2026, 6, 1, 9), 4);
        ASSERT_EQ(ids.size(), 4) << c.Name;
        QStringList idTexts;
        for (const qint64 id : ids)
            idTexts << QString::number(id);
        // Joined with commas, the form in which rows() takes several ids.
        const QString members = idTexts.join(u',');
        const qint64 second = ids.at(1);
        ASSERT_EQ(rows(members, false), 4) << c.Name;
        QPointer<TTaskDialog> dialog = openEditor(second, c.EditSeries);
        ASSERT_TRUE(dialog) << c.Name;
        dialog->DeleteBtnClick(Qt::NoModifier);
        EXPECT_TRUE(gone(dialog)) << c.Name;
        EXPECT_EQ(rows(members, false), c.LiveAfter) << c.Name;
        // A count of three does not tell which date was deleted, so the edited one is looked up by
        // itself.
        EXPECT_EQ(rows(QString::number(second), false), 0) << c.Name << ": the edited date goes";
    }
}

// Three editors in a row: the first opens folded and is unfolded, the second opens unfolded and is
// folded, the third opens folded. The state travels through the setting, which the button writes
// at each click.
TEST_F(TaskDialogOptions, MoreOptionsStateCarriesToTheNextEditor)
{
    Settings::Tasks.MoreExpanded = false;
    QPointer<TTaskDialog> first = openEditor(0);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->MoreFieldsPan->isVisible());
    EXPECT_FALSE(first->TemplatePanelFrame1->isVisible());
    // The caption ends in a plus while folded and in a minus while unfolded.
    EXPECT_TRUE(first->MoreOptBtn->text().endsWith(QStringLiteral(" +")));
    first->MoreOptBtn->click();
    EXPECT_TRUE(Settings::Tasks.MoreExpanded);
    EXPECT_TRUE(first->MoreFieldsPan->isVisible());
    EXPECT_TRUE(first->TemplatePanelFrame1->isVisible());
    EXPECT_TRUE(first->Shape6->isVisible());
    EXPECT_LT(first->TemplatePanelFrame1->y(), first->MoreFieldsPan->y()) << "templates above the fields";
    EXPECT_EQ(first->MoreOptBtn->text(), LangTextPart(1967, 1) + QStringLiteral(" -"));
    // The ampersand marks the shortcut letter on the button; a tooltip would show it as a
    // character, so it is taken out.
    EXPECT_EQ(first->MoreOptBtn->toolTip(), QString(LangTextPart(1967, 1)).remove(u'&'));
    freeEditors();

    QPointer<TTaskDialog> second = openEditor(0);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->MoreFieldsPan->isVisible()) << "opens as the last one was left";
    second->MoreOptBtn->click();
    EXPECT_FALSE(Settings::Tasks.MoreExpanded);
    EXPECT_FALSE(second->Shape6->isVisible());
    freeEditors();
    QPointer<TTaskDialog> third = openEditor(0);
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->MoreFieldsPan->isVisible());
}

// The stored value passes two tests of different strictness: whether it counts as a meeting, which
// ticks the box, and whether it is a web address, which allows copying and joining.
TEST_F(TaskDialogOptions, OnlineMeetingOnlyWebAddressesAreCopiedAndOpened)
{
    QStringList opened;
    SetOpenLinkTargetHandler([&](const QString &Link) { opened << Link; });
    // Text is the number of the language text shown in place of the value. "httpfoo" and the file
    // address both tick the box but may not be opened, so neither the first letters nor just any
    // scheme is enough.
    const struct
    {
        const char *Value;
        bool Ticked;
        int Text; // 0: the value itself
        bool Opens;
    } cases[] = {{"", false, 976, false},
                 {"error", false, 977, false},
                 {"https://meet.example.com/abc-defg-hij", true, 0, true},
                 {"http://meet.example.com/x", true, 0, true},
                 {"httpfoo", true, 0, false},
                 {"file:///etc/passwd", true, 0, false}};
    for (const auto &c : cases) {
        const QString value = QString::fromUtf8(c.Value);
        const qint64 id = storeMeetingEvent(QStringLiteral("Meeting"), value);
        QPointer<TTaskDialog> dialog = openUnfolded(id);
        ASSERT_TRUE(dialog) << c.Value;
        EXPECT_EQ(dialog->GoogleMeetCB->isChecked(), c.Ticked) << c.Value;
        EXPECT_EQ(dialog->GoogleMeetEd->text(), c.Text ? LangText(c.Text) : value) << c.Value;
        EXPECT_EQ(dialog->GoogleMeetJoinBtn->isVisible(), c.Opens) << c.Value;
        EXPECT_EQ(dialog->GoogleMeetCopyBtn->isEnabled(), c.Opens) << c.Value;
        EXPECT_FALSE(dialog->GoogleMeetEd->isVisible()) << "the field is never shown";
        // Emptied for each case, so an address opened in an earlier round cannot stand in for this
        // one.
        opened.clear();
        // Called directly, since the button is hidden for values that do not open. The handler has
        // to refuse them by itself and not rely on the hidden button.
        dialog->GoogleMeetJoinBtnClick();
        EXPECT_EQ(opened, c.Opens ? QStringList{value} : QStringList{}) << c.Value;
        if (c.Opens) {
            // The clipboard is shared with the cases before, so it gets a different text first;
            // only a real copy makes the comparison hold.
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            dialog->GoogleMeetCopyBtnClick();
            EXPECT_EQ(QGuiApplication::clipboard()->text(), value);
        }
        freeEditors();
    }

    // Ticking the box stores nothing.
    const qint64 id = storeMeetingEvent(QStringLiteral("No meeting"), QString());
    QPointer<TTaskDialog> dialog = openUnfolded(id);
    ASSERT_TRUE(dialog);
    dialog->GoogleMeetCB->click();
    // A second change gives the store something to write. When the location arrives in the
    // database and the meeting stays empty, the event was stored and the tick still left nothing
    // behind.
    dialog->LocationCB->setEditText(QStringLiteral("Room 2"));
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_EQ(storedText(QStringLiteral("Location"), id), QStringLiteral("Room 2"));
    EXPECT_EQ(storedText(QStringLiteral("GoogleMeeting"), id), QString());
}

TEST_F(TaskDialogOptions, PrivacyChoiceChangesTheEvent)
{
    const qint64 id = storeEvent(QStringLiteral("Doctor"), at(2026, 5, 9, 9), at(2026, 5, 9, 10));
    QPointer<TTaskDialog> dialog = openUnfolded(id);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->StatusCB->currentIndex(), 0);
    dialog->StatusCB->setFocus();
    // A key is used because setCurrentIndex() does not send the signal QComboBox keeps for choices
    // made by the user.
    QTest::keyClick(dialog->StatusCB, Qt::Key_Down);
    ASSERT_EQ(dialog->StatusCB->currentIndex(), 1);
    EXPECT_EQ(dialog->Task()->Status(), isPrivate) << "the event follows at once";
    EXPECT_TRUE(dialog->Modified());
    dialog->OKBtn->click();
    ASSERT_TRUE(gone(dialog));
    TTaskList list(db.get(), false);
    // Set before loading, so that the event that has just become private is among the loaded rows.
    list.SetLoadPrivate(true);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0)->Status(), isPrivate);
}

// Covers who may switch: no entry without a factory, a disabled switch for a stored event, and for
// a new one a change of pages with title and times handed over to the to-do editor.
TEST_F(TaskDialogOptions, ToDoModeThroughTheEmbeddedToDoEditor)
{
    // Without a to-do editor the entry is not offered.
    QPointer<TTaskDialog> plain = openEditor(0);
    ASSERT_TRUE(plain);
    // Teardown clears the factory after each test, so this editor finds none and offers the event
    // entry alone.
    EXPECT_EQ(plain->NewItemCB->count(), 1);
    EXPECT_EQ(plain->NewItemCB->itemText(0), LangText(2220));
    freeEditors();

    // One record for each call of the factory, with the values the event editor passed on.
    struct Made
    {
        QString Title;
        TDateTime Start = 0, End = 0;
    };
    std::vector<Made> made;
    // Set before the editors below open, because the number of entries is settled on opening.
    CalendarServices().CreateEmbeddedToDoEditor = [&](QWidget *Parent, const QString &TitleHTML,
                                                      const QString &, TDateTime Start, TDateTime End) {
        made.push_back({TitleHTML, Start, End});
        auto *todo = new QWidget(Parent);
        todo->setObjectName(QStringLiteral("FakeToDoEditor"));
        return todo;
    };
    const qint64 stored = storeEvent(QStringLiteral("Stored"), at(2026, 5, 10, 9), at(2026, 5, 10, 10));
    QPointer<TTaskDialog> loaded = openEditor(stored);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->NewItemCB->isEnabled()) << "only a new event may become a to-do";
    freeEditors();

    ShowNewTaskEditor(at(2026, 5, 11, 10), at(2026, 5, 11, 11), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    QPointer<TTaskDialog> dialog = openEditors().first();
    ASSERT_EQ(dialog->NewItemCB->count(), 2);
    EXPECT_EQ(dialog->NewItemCB->itemText(1), LangText(2221));
    // Entered before the switch, as the title is handed over at the moment the to-do editor is
    // created.
    dialog->TitleEd->LoadTagText(QStringLiteral("Buy paint"));
    dialog->NewItemCB->setFocus();
    QTest::keyClick(dialog->NewItemCB, Qt::Key_Down);
    ASSERT_EQ(made.size(), 1u);
    // The title arrives as HTML, so the text is looked for inside it and not compared as a whole.
    EXPECT_TRUE(made[0].Title.contains(QStringLiteral("Buy paint"))) << made[0].Title.toStdString();
    // The times are floating-point values, so a small difference is allowed.
    EXPECT_NEAR(made[0].Start, at(2026, 5, 11, 10), 1e-6);
    EXPECT_NEAR(made[0].End, at(2026, 5, 11, 11), 1e-6);
    ASSERT_NE(dialog->ToDoDialog(), nullptr);
    EXPECT_TRUE(dialog->ToDoDialog()->isVisible());
    EXPECT_FALSE(dialog->MainPan->isVisible());
    EXPECT_TRUE(dialog->SecondPan->isVisible());
    EXPECT_EQ(dialog->windowTitle(), LangText(2221));
    // The combo goes back to its event entry, so it shows the right mode when the event page
    // returns and choosing the to-do entry is a change again.
    EXPECT_EQ(dialog->NewItemCB->currentIndex(), 0);

    // Back in event mode (the to-do editor's own switch) and to-do again: the same editor.
    QWidget *first = dialog->ToDoDialog();
    dialog->SecondPan->hide();
    dialog->MainPan->show();
    // Setting the index in code does not count as a user's choice, so the handler is called by
    // hand after it.
    dialog->NewItemCB->setCurrentIndex(1);
    dialog->NewItemCBChange();
    // The factory has not been called again: the editor made the first time is kept and only
    // shown, so nothing typed into it would be lost.
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(dialog->ToDoDialog(), first);
    EXPECT_TRUE(dialog->SecondPan->isVisible());
}

// The reverse nesting: the event editor sits on a page of a to-do window. Switching must turn the
// host's pages over and not create a second to-do editor inside.
TEST_F(TaskDialogOptions, InsideAToDoEditorTheSwitchShowsTheHostsToDoPage)
{
    int made = 0;
    // The factory is needed for the to-do entry to be offered at all; its counter then shows that
    // it was not called.
    CalendarServices().CreateEmbeddedToDoEditor = [&](QWidget *Parent, const QString &, const QString &,
                                                      TDateTime, TDateTime) {
        ++made;
        return new QWidget(Parent);
    };
    // The to-do editor's window: its own page and the page that holds this event editor.
    auto host = std::make_unique<QWidget>();
    auto *hostLay = new QVBoxLayout(host.get());
    auto *hostMain = new QWidget(host.get());
    // Both pages are plain widgets, and nothing but these object names marks them as the pages of
    // a to-do editor.
    hostMain->setObjectName(QStringLiteral("MainPan"));
    auto *hostSecond = new QWidget(host.get());
    hostSecond->setObjectName(QStringLiteral("SecondPan"));
    auto *secondLay = new QVBoxLayout(hostSecond);
    hostLay->addWidget(hostMain);
    hostLay->addWidget(hostSecond);
    // Starts from the state in which the host shows its event page, so the switch has something to
    // turn over.
    hostMain->hide();
    auto *dialog = new TTaskDialog();
    dialog->FEditSeries = true;
    dialog->setParent(hostSecond);
    // Makes the editor an ordinary child inside the page instead of a window of its own.
    dialog->setWindowFlags(Qt::Widget);
    secondLay->addWidget(dialog);
    host->show();
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_NE(dialog->Task(), nullptr);
    ASSERT_EQ(dialog->NewItemCB->count(), 2);

    dialog->NewItemCB->setCurrentIndex(1);
    dialog->NewItemCBChange();
    EXPECT_TRUE(hostMain->isVisible());
    EXPECT_FALSE(hostSecond->isVisible());
    // The title has to change on the host, since the embedded editor has no title bar.
    EXPECT_EQ(host->windowTitle(), LangText(2221));
    EXPECT_EQ(made, 0) << "the host is the to-do editor";
    EXPECT_EQ(dialog->ToDoDialog(), nullptr);
    EXPECT_EQ(dialog->NewItemCB->currentIndex(), 0);
    // The editor is a descendant of the host and is deleted with it.
    host.reset();
}

TEST_F(TaskDialogOptions, SaveAndNewStoresAndOpensAFreshEditor)
{
    QPointer<TTaskDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->SaveAndNewBtn->text(), LangText(48));
    EXPECT_TRUE(dialog->SaveAndNewBtn->isEnabled());
    dialog->TitleEd->LoadTagText(QStringLiteral("First of many"));
    // Read beforehand, as the editor is gone after the click. A new event has its id before it is
    // stored.
    const qint64 id = dialog->Task()->idItem();
    dialog->SaveAndNewBtn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_EQ(storedText(QStringLiteral("Title"), id), QStringLiteral("First of many"));
    // The next editor may open only after the first has closed, so it is waited for.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return openEditors().size() == 1; }, 5000));
    TTaskDialog *next = openEditors().first();
    EXPECT_FALSE(next->Task()->IsStored()) << "a new event";
    EXPECT_NE(next->Task()->idItem(), id);
    freeEditors();

    // A refused store keeps the window and opens nothing when it goes later.
    storeEvent(QStringLiteral("Busy"), at(2026, 5, 12, 10), at(2026, 5, 12, 11), false, true);
    // The new event overlaps the stored one from 10:30 to 11:00, and storing it is expected to be
    // refused with one message.
    ShowNewTaskEditor(at(2026, 5, 12, 10, 30), at(2026, 5, 12, 11, 30), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    QPointer<TTaskDialog> refused = openEditors().first();
    int errors = 0;
    // Prepared before the click, because the message box holds up the click until it is answered.
    onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); }, &errors);
    refused->SaveAndNewBtn->click();
    EXPECT_EQ(errors, 1);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isVisible());
    // The wish for a new editor has to be forgotten with the refusal, or it would take effect at
    // some later close.
    EXPECT_FALSE(refused->SaveAndNewSet());
    // Closed with an OK result, the case in which a wish left behind would open the next editor.
    refused->SetModalResult(TTaskDialog::mrOK);
    refused->close();
    ASSERT_TRUE(gone(refused));
    // Gives an editor that opens with a delay the chance to appear before the list is checked.
    QApplication::processEvents();
    EXPECT_TRUE(openEditors().isEmpty()) << "no editor follows a refused save-and-new";
}

TEST_F(TaskDialogOptions, ModalEditorOffersNoSaveAndNew)
{
    const qint64 id = storeEvent(QStringLiteral("Modal"), at(2026, 5, 13, 9), at(2026, 5, 13, 10));
    // Answered from inside the modal loop, once the editor is on screen.
    bool enabled = true;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<TTaskDialog *> editors = openEditors();
        // The editor may not exist or not be on screen yet; the timer then tries again ten
        // milliseconds later.
        if (editors.isEmpty() || !editors.first()->isVisible())
            return;
        // Stopped before the editor is cancelled, so it does not fire again while the modal loop
        // is ending.
        poll.stop();
        enabled = editors.first()->SaveAndNewBtn->isEnabled();
        editors.first()->CancelBtnClick();
    });
    poll.start();
    // Blocks until the timer has cancelled the editor, and a cancelled editor gives false.
    EXPECT_FALSE(ShowTaskEditorModal(id, false, true, false, false));
    EXPECT_FALSE(enabled);
}

TEST_F(TaskDialogOptions, CalendarHeadingsAreNotChosen)
{
    QPointer<TTaskDialog> dialog = openEditor(0);
    ASSERT_TRUE(dialog);
    QComboBox *combo = dialog->CalendarsCB;
    ASSERT_GE(combo->count(), 2);
    // A heading is an entry without data; calendars carry some. This is how the combo tells them
    // apart here.
    ASSERT_FALSE(combo->itemData(0).isValid()) << "the account's heading comes first";
    EXPECT_NE(dynamic_cast<TColoredEntryDelegate *>(combo->itemDelegate()), nullptr)
        << "calendars in their colours";
    ASSERT_EQ(combo->currentIndex(), 1);
    combo->setFocus();
    // Home leads to the first entry, which is the heading at 0, and the choice has to move on to
    // the calendar at 1.
    QTest::keyClick(combo, Qt::Key_Home);
    EXPECT_EQ(combo->currentIndex(), 1) << "the calendar after the heading";
    EXPECT_TRUE(combo->itemData(combo->currentIndex()).isValid());
}

// The two queries differ: Modified() does not see typing in the text fields, while IsModified()
// asks them too. Whoever needs to know whether anything would be lost has to use the second.
TEST_F(TaskDialogOptions, IsModifiedCountsTheTexts)
{
    const qint64 id = storeEvent(QStringLiteral("Quiet"), at(2026, 5, 14, 9), at(2026, 5, 14, 10));
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsModified());
    dialog->TextMem->RichViewEdit->setFocus();
    QTest::keyClicks(dialog->TextMem->RichViewEdit, QStringLiteral("notes"));
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_FALSE(dialog->Modified()) << "only the editor reports it";
}

// Adds only the parameter, true for dark; the inherited teardown resets the look.
class TaskDialogOptionsScreenshot : public TaskDialogOptions, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TaskDialogOptionsScreenshot, OnlineMeetingAndReadOnlyEvent)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    // Set before the editors open, so that both looks are pictured at the same size.
    Settings::MainForm.TaskEd = QRect(0, 0, 920, 640);

    const qint64 meeting = storeMeetingEvent(QStringLiteral("Design review"),
                                             QStringLiteral("https://meet.example.com/abc-defg-hij"));
    QPointer<TTaskDialog> dialog = openUnfolded(meeting);
    ASSERT_TRUE(dialog);
    // The options lie in a scroll area, and the meeting row has to be scrolled into view to be in
    // the picture.
    dialog->Panel1->ensureWidgetVisible(dialog->GoogleMeetJoinBtn);
    QApplication::processEvents();
    ASSERT_TRUE(dialog->GoogleMeetJoinBtn->isVisible());
    // The caption is measured without the ampersand, which is not drawn but would make the text
    // seem wider.
    EXPECT_GE(dialog->GoogleMeetJoinBtn->width(),
              dialog->GoogleMeetJoinBtn->fontMetrics().horizontalAdvance(QString(LangText(968)).remove(u'&')))
        << "the caption fits";
    qrvltest::saveScreenshot(dialog, QStringLiteral("event_editor_options_meeting%1").arg(suffix));
    freeEditors();

    const qint64 locked =
        storeEvent(QStringLiteral("Board meeting"), at(2026, 5, 15, 14), at(2026, 5, 15, 16));
    QPointer<TTaskDialog> readOnly = openUnfolded(locked);
    ASSERT_TRUE(readOnly);
    // With a location in the field, the disabled map button below is the work of the lock and not
    // of an empty text.
    readOnly->LocationCB->setEditText(QStringLiteral("Main hall"));
    readOnly->ReadOnlyCB->click();
    ASSERT_FALSE(readOnly->DateDTP->isEnabled());
    QApplication::processEvents();
    EXPECT_FALSE(readOnly->LocationBtn->isEnabled());
    EXPECT_FALSE(readOnly->PriorityLbl->isEnabled()) << "the labels grey with their fields";
    qrvltest::saveScreenshot(readOnly, QStringLiteral("event_editor_read_only%1").arg(suffix));
}

INSTANTIATE_TEST_SUITE_P(Looks, TaskDialogOptionsScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the runs by look instead of by number.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace

namespace {

// In to-do mode the keys and the close belong to the to-do editor shown inside the window: Enter in
// its field must not store the hidden event, and closing asks nothing about the event.
TEST_F(TaskDialogOptions, InToDoModeEnterAndClosingBelongToTheToDoEditor)
{
    // Filled when the factory runs, which is only after the switch below. It turns null by itself
    // when the window deletes the field.
    QPointer<QLineEdit> field;
    CalendarServices().CreateEmbeddedToDoEditor = [&](QWidget *Parent, const QString &, const QString &,
                                                      TDateTime, TDateTime) {
        auto *todo = new QWidget(Parent);
        auto *lay = new QVBoxLayout(todo);
        field = new QLineEdit(todo);
        lay->addWidget(field);
        return todo;
    };
    ShowNewTaskEditor(at(2026, 5, 12, 10), at(2026, 5, 12, 11), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    QPointer<TTaskDialog> dialog = openEditors().first();
    // Gives the event a change that has not been saved, so storing it or asking about it would be
    // possible and has to be held back.
    dialog->TitleEd->LoadTagText(QStringLiteral("Paint the fence"));
    dialog->NewItemCB->setCurrentIndex(1);
    dialog->NewItemCBChange();
    ASSERT_TRUE(field);
    ASSERT_FALSE(dialog->MainPan->isVisible());
    // A widget gets the keyboard focus only in the active window, and the wait below depends on
    // it.
    QApplication::setActiveWindow(dialog);
    field->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == field; }));

    // Counts from before the key press to after the close, so a question raised by either is
    // noticed.
    qrvltest::ModalCounter questions;
    QTest::keyClick(field, Qt::Key_Return);
    // No event was stored in this test before, so a single row would be the hidden event.
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView")), 0)
        << "Enter in the to-do editor stored the hidden event";
    ASSERT_TRUE(dialog);

    dialog->close();
    // The window deletes itself on closing, which empties the guarded pointer.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !dialog; })) << "the window stays open";
    EXPECT_EQ(questions.count(), 0) << "closing asked about the event";
}

} // namespace
