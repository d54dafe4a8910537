// The calendar window of the second user of a database shared through the engine's server: for the
// owner's read-only event in a calendar the user may only read, Delete and Cut are off, deleting it
// anyway is refused with the all-read-only warning (and by the server) and it stays; the user's own
// events in a calendar the user may write are deleted; the event editor locks only what the user
// may not write.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/db/schema/firebird_server.h"

#include "app/core/exception.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "controls/planner/base_planner.h"
#include "db/db_users.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_transaction.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"
#include "items/core/users.h"
#include "items/modules/calendar_list.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/tasks_sub_form.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace calendartest {
namespace {

using schematest::FirebirdRoot;
using schematest::FirebirdServer;

// 2031-05-12 is a Monday.
TDateTime sharedDay(int Hour)
{
    return qrvl::EncodeDate(2031, 5, 12) + qrvl::EncodeTime(Hour, 0);
}

const char *const sharedOwner = "ANNA";
const char *const sharedOwnerPassword = "anna-pw";
const char *const sharedReader = "BEN";
const char *const sharedReaderPassword = "ben-pw";
// The warning that every selected item is read-only, and the question before deleting.
const int sharedTextAllReadOnly = 840;
const int sharedTextConfirmDelete = 835;

// The engine's server on a free port of 127.0.0.1 with a copy of the program's new database, the
// logins ANNA and BEN made users of it by the administrator, and ANNA's calendars: the public
// default one, which everybody may write, and "Team", which the others may only read, holding
// ANNA's read-only event. Each test then opens the database as BEN, as the program does.
class SharedCalendarTest : public CalendarWindowTest
{
public:
    static void SetUpTestSuite()
    {
        dbtest::PrepareQuietOpen();
        s_server = std::make_unique<FirebirdServer>();
        if (!s_server->error().isEmpty()) {
            s_error = s_server->error();
            return;
        }
        s_dbPath = s_server->root().tempPath() + QStringLiteral("/shared.qrvl");
        if (!QFile::copy(dbtest::NewDatabaseTemplate(), s_dbPath)) {
            s_error = QStringLiteral("no database copy");
            return;
        }
        QFile::setPermissions(s_dbPath, QFile::ReadOwner | QFile::WriteOwner);
        try {
            prepareUsers();
            prepareOwnerItems();
        } catch (const Exception &e) {
            s_error = QStringLiteral("set-up: ") + e.message();
        }
        ItemUserRights() = {};
    }

    static void TearDownTestSuite() { s_server.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        dbtest::PrepareQuietOpen();
        ResetSettings();
        db = std::make_unique<TDatabase>();
        ASSERT_TRUE(db->Open(remoteName(), QLatin1String(sharedReader), QLatin1String(sharedReaderPassword),
                             QString()));
        // What the main window does on opening a database.
        LoadItemUserRights(*db);
        calendar = s_publicCalendar;
        MainWindowServices() = {};
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        MainWindowServices().CurrentModuleWindow = [this]() -> TSyncForm * { return form.get(); };
        resetModuleState();
        EventCommandPrompts().MessageBox = [this](int TextID, const QString &, const QString &, unsigned) {
            messages.push_back(TextID);
            return IDYES;
        };
    }
    void TearDown() override
    {
        EventCommandPrompts() = {};
        CalendarWindowTest::TearDown();
        ItemUserRights() = {};
    }

    static QString remoteName() { return s_server->remoteName(s_dbPath); }

    // A login of its own, outside the program's database object.
    static std::unique_ptr<TIBDatabase> login(const QString &User, const QString &Password)
    {
        auto ib = std::make_unique<TIBDatabase>();
        ib->LoginPrompt = false;
        ib->SetDatabaseName(remoteName());
        ib->SetParams({QStringLiteral("user_name=") + User, QStringLiteral("password=") + Password});
        ib->Open();
        return ib;
    }
    // The first column of the query's rows, read by a fresh login of User.
    static QStringList readAs(const char *User, const char *Password, const QString &Sql)
    {
        auto ib = login(QLatin1String(User), QLatin1String(Password));
        TIBTransaction tr;
        tr.SetDefaultDatabase(ib.get());
        tr.StartTransaction();
        TSQL q;
        q.SetDatabase(ib.get());
        q.SetTransaction(&tr);
        q.SetSQLText(Sql);
        QStringList rows;
        for (q.ExecQuery(); !q.Eof(); q.Next())
            rows << q.Fields(0).AsString();
        q.Close();
        tr.Commit();
        return rows;
    }
    // Whether the owner still sees the event live.
    static bool ownerSeesLive(qint64 ID)
    {
        return readAs(sharedOwner, sharedOwnerPassword,
                      QStringLiteral("select count(*) from TaskEditView where idTask=%1").arg(ID)) ==
               QStringList{QStringLiteral("1")};
    }

    // The window in the day view of the test day, its planner holding the input focus.
    void openFocused()
    {
        open(sharedDay(0));
        form->SwitchViewMode(TTasksForm::vmDay);
        waitIdle();
        form->activateWindow();
        form->ActivePlanner()->setFocus();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return QApplication::focusWidget() == form->ActivePlanner(); }));
    }
    void select(qint64 ID)
    {
        TSPPlanItem *item = planItemOf(ID);
        ASSERT_NE(item, nullptr) << ID;
        form->ActivePlanner()->ClearSelected();
        form->ActivePlanner()->AddToSelected(item);
        form->UpdateCommandStates();
    }
    bool enabled(const char *Name) const { return form->CommandAction(Name)->isEnabled(); }

    static inline qint64 s_ownerEvent = 0;
    static inline qint32 s_publicCalendar = 0;
    static inline qint32 s_teamCalendar = 0;
    std::vector<int> messages;

private:
    static void prepareUsers()
    {
        const schematest::IsqlResult made = s_server->root().run(
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), FirebirdRoot::serverPassword(), remoteName()},
            QStringLiteral("CREATE USER %1 PASSWORD '%2'; CREATE USER %3 PASSWORD '%4'; COMMIT;\n")
                .arg(QLatin1String(sharedOwner), QLatin1String(sharedOwnerPassword),
                     QLatin1String(sharedReader), QLatin1String(sharedReaderPassword)));
        if (!made.err.isEmpty())
            throw Exception(made.err);
        // As the user administration does: a Users row with the next free bit, then the grants.
        TDB admin;
        admin.SetDBParams({QStringLiteral("user_name=SYSDBA"),
                           QStringLiteral("password=") + FirebirdRoot::serverPassword()});
        admin.Open(remoteName());
        TUserList users(&admin);
        users.Load();
        for (const char *name : {sharedOwner, sharedReader}) {
            TUser *user = users.AddNew();
            user->SetName(QLatin1String(name));
            user->SetActive(1);
            user->Store(false);
        }
        admin.Close();
        auto ib = login(QStringLiteral("SYSDBA"), FirebirdRoot::serverPassword());
        TIBTransaction tr;
        tr.SetDefaultDatabase(ib.get());
        tr.StartTransaction();
        for (const char *name : {sharedOwner, sharedReader})
            Grant(*ib, tr, QLatin1String(name), false, false, false);
        tr.Commit();
    }

    // ANNA opens the database as the program does and makes her calendars and her event.
    static void prepareOwnerItems()
    {
        TDatabase owner;
        if (!owner.Open(remoteName(), QLatin1String(sharedOwner), QLatin1String(sharedOwnerPassword),
                        QString()))
            throw Exception(QStringLiteral("the owner cannot open the database"));
        LoadItemUserRights(owner);
        s_publicCalendar = EnsureDefaultCalendar(owner, 0, false);

        TCalendarList calendars(&owner);
        calendars.LoadAll();
        TCalendar *team = calendars.AddNew();
        team->SetName(QStringLiteral("Team"));
        // Everybody sees it; only its owner may change it.
        team->SetStatusReadOnly(true);
        calendars.Store(false);
        s_teamCalendar = team->idCalendar();

        TTaskList events(&owner, false);
        TTask *event = events.AddNew();
        event->SetTitle(QStringLiteral("Board meeting"));
        event->SetidCalendar(s_teamCalendar);
        event->SetStartTime(sharedDay(9));
        event->SetEndTime(sharedDay(10));
        event->SetStatusReadOnly(true);
        event->Store(false);
        s_ownerEvent = event->idItem();
        owner.Close();
    }

    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_dbPath;
    static inline QString s_error;
};

TEST_F(SharedCalendarTest, OwnersReadOnlyEventCannotBeDeletedOrCut)
{
    const QStringList stored = readAs(
        sharedOwner, sharedOwnerPassword,
        QStringLiteral("select ReadAccess||'|'||WriteAccess||'|'||Calendar from TaskEditView where idTask=%1")
            .arg(s_ownerEvent));
    ASSERT_EQ(stored, QStringList{QStringLiteral("-1|0|%1").arg(s_teamCalendar)})
        << "the owner's event: seen by everybody, written by nobody but its editor";

    ASSERT_NO_FATAL_FAILURE(openFocused());
    ASSERT_NO_FATAL_FAILURE(select(s_ownerEvent));
    EXPECT_TRUE(planItemOf(s_ownerEvent)->ReadOnly);
    EXPECT_FALSE(enabled("Delete"));
    EXPECT_FALSE(enabled("Cut"));
    EXPECT_TRUE(enabled("Copy")) << "reading is allowed";
    EXPECT_TRUE(form->GetSelection(true).isEmpty());
    // Neither does the key delete it, nor warn.
    QTest::keyClick(form->ActivePlanner(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(ownerSeesLive(s_ownerEvent));

    EXPECT_FALSE(
        DeleteSelectedTasks(form->Tasks(), form->GetSelection(true), form->GetSelection(false), true));
    EXPECT_EQ(messages, std::vector<int>{sharedTextAllReadOnly});
    EXPECT_TRUE(ownerSeesLive(s_ownerEvent));

    // A caller that took the event for editable gets the server's refusal, and nothing changes.
    messages.clear();
    QString refusal;
    try {
        DeleteSelectedTasks(form->Tasks(), QString::number(s_ownerEvent), QString::number(s_ownerEvent),
                            true);
    } catch (const Exception &e) {
        refusal = e.message();
    }
    EXPECT_TRUE(refusal.contains(QStringLiteral("No rights to perform operation"))) << refusal.toStdString();
    EXPECT_TRUE(ownerSeesLive(s_ownerEvent));
}

TEST_F(SharedCalendarTest, OwnEventsInAWritableCalendarCanBeDeleted)
{
    const struct
    {
        const char *Title;
        bool ReadOnly;
    } cases[] = {
        {"Own lunch", false},
        // Read-only for the others; its editor may still change it.
        {"Own dentist", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        qint64 id = 0;
        {
            TTaskList list(db.get(), false);
            TTask *event = list.AddNew();
            event->SetTitle(QLatin1String(c.Title));
            event->SetidCalendar(s_publicCalendar);
            event->SetStartTime(sharedDay(12));
            event->SetEndTime(sharedDay(13));
            event->SetStatusReadOnly(c.ReadOnly);
            event->Store(false);
            id = event->idItem();
        }
        ASSERT_TRUE(ownerSeesLive(id));
        ASSERT_NO_FATAL_FAILURE(openFocused());
        ASSERT_NO_FATAL_FAILURE(select(id));
        EXPECT_FALSE(planItemOf(id)->ReadOnly);
        EXPECT_TRUE(enabled("Delete"));
        EXPECT_TRUE(enabled("Cut"));

        messages.clear();
        QTest::keyClick(form->ActivePlanner(), Qt::Key_Delete);
        EXPECT_EQ(messages, std::vector<int>{sharedTextConfirmDelete}) << "no read-only warning";
        EXPECT_FALSE(ownerSeesLive(id));
        EXPECT_TRUE(ownerSeesLive(s_ownerEvent));
        form.reset();
    }
}

TEST_F(SharedCalendarTest, OpeningThroughTheServerLoadsTheUsersRights)
{
    const TItemUserRights &rights = ItemUserRights();
    EXPECT_TRUE(rights.NetworkMode);
    EXPECT_FALSE(rights.FullAccess);
    EXPECT_EQ(rights.UserID, db->UserID());
    EXPECT_EQ(rights.UserID,
              db->ReadFieldAsInteger(QStringLiteral("select idUser from Users where Name=USER")));
    const qint64 mask = db->ReadFieldAsInt64(QStringLiteral("select UserMask from Users where Name=USER"));
    EXPECT_NE(mask, 1) << "not the first user's bit";
    EXPECT_EQ(rights.UserMask, quint64(mask));
    EXPECT_EQ(rights.WriteMask, quint64(mask));

    // The owner's event and calendar are the others' to read only; the public calendar is not.
    TTaskList events(db.get(), false);
    events.Load(QString::number(s_ownerEvent));
    ASSERT_EQ(events.Count(), 1);
    EXPECT_TRUE(events.Get(0)->ReadOnly());
    TCalendarList calendars(db.get());
    calendars.Load(QStringLiteral("%1,%2").arg(s_publicCalendar).arg(s_teamCalendar));
    ASSERT_EQ(calendars.Count(), 2);
    for (int i = 0; i < calendars.Count(); ++i)
        EXPECT_EQ(calendars.Get(i)->NetworkReadOnly(), calendars.Get(i)->idCalendar() == s_teamCalendar)
            << calendars.Get(i)->Name().toStdString();
}

// The event editor on the shared database: the owner's read-only event opens locked for this user,
// who cannot untick the box either; the user's own event ticked read-only stays open to its editor.
TEST_F(SharedCalendarTest, EventEditorLocksOnlyWhatThisUserMayNotWrite)
{
    qint64 own = 0;
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Own review"));
        event->SetidCalendar(s_publicCalendar);
        event->SetStartTime(sharedDay(14));
        event->SetEndTime(sharedDay(15));
        event->SetStatusReadOnly(true);
        event->Store(false);
        own = event->idItem();
    }
    const struct
    {
        const char *Name;
        qint64 Event;
        bool Locked;
    } cases[] = {{"the owner's read-only event", s_ownerEvent, true}, {"the user's own event", own, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ShowTaskEditor(c.Event, nullptr, true, false, 0);
        ASSERT_TRUE(qrvltest::waitUntil([] { return editortest::OpenEventEditors().size() == 1; }));
        TTaskDialog *dialog = editortest::OpenEventEditors().first();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog->Task() != nullptr; }));
        ASSERT_EQ(dialog->Task()->idItem(), c.Event);
        EXPECT_TRUE(dialog->ReadOnlyCB->isChecked());
        EXPECT_EQ(dialog->ReadOnlyCB->isEnabled(), !c.Locked) << "the box is the editor's to change";
        EXPECT_EQ(dialog->DateDTP->isEnabled(), !c.Locked);
        EXPECT_EQ(dialog->ParticPan->isEnabled(), !c.Locked);
        EXPECT_EQ(dialog->DeleteBtn->isEnabled(), !c.Locked);
        EXPECT_EQ(dialog->TitleEd->RichViewEdit->isReadOnly(), c.Locked);
        editortest::FreeEventEditors();
    }
}

// The calendars list of the second user: the owner's "Team" calendar, which the user may only
// read, can be neither deleted, renamed nor recoloured there, and is offered to no event; the
// public calendar can be deleted (the other is writable by its kind, so one stays).
TEST_F(SharedCalendarTest, CalendarsTheUserMayNotWriteAreLockedInTheList)
{
    ASSERT_NO_FATAL_FAILURE(openFocused());
    const auto row = [&](qint32 ID) -> TTreeNode * {
        for (TTreeNode *node : form->CalendarsModel->allNodes())
            if (const TCalendar *c = form->NodeCalendar(node); c && c->idCalendar() == ID)
                return node;
        return nullptr;
    };
    const struct
    {
        const char *Name;
        qint32 Calendar;
        bool Writable;
    } cases[] = {{"the owner's Team calendar", s_teamCalendar, false},
                 {"the public calendar", s_publicCalendar, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTreeNode *node = row(c.Calendar);
        ASSERT_NE(node, nullptr);
        form->CalendarsVT->selectionModel()->setCurrentIndex(form->CalendarsModel->indexOf(node),
                                                             QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        form->CalDeleteUpdate();
        EXPECT_EQ(form->CalDelete->isEnabled(), c.Writable);
        form->CalendarsPMPopup();
        EXPECT_EQ(form->CalColorMI->menuAction()->isEnabled(), c.Writable);
        QAction *rename = form->CalendarsPM->findChild<QAction *>(QStringLiteral("CalRenameMI"));
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->isEnabled(), c.Writable);
    }

    // The user's own event may move, but not into a calendar the user may not write.
    qint64 own = 0;
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Own call"));
        event->SetidCalendar(s_publicCalendar);
        event->SetStartTime(sharedDay(16));
        event->SetEndTime(sharedDay(17));
        event->Store(false);
        own = event->idItem();
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return planItemOf(own) != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(select(own));
    form->CalendarMIPopup(form->CalendarMI);
    QList<qint64> offered;
    for (QAction *entry : form->CalendarMI->actions())
        if (entry->isCheckable())
            offered << MenuItemTag(entry);
    EXPECT_TRUE(offered.contains(s_publicCalendar));
    EXPECT_FALSE(offered.contains(s_teamCalendar));
}

// The side bar's agenda of the second user: with the owner's read-only event in the selection
// neither Delete nor Cut runs, by menu state or by key; the user's own event alone may go, and
// the read-only switch is off for the event the user may not write.
TEST_F(SharedCalendarTest, AgendaLocksDeleteAndCutForAnotherUsersReadOnlyEvent)
{
    qint64 own = 0;
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Own review"));
        event->SetidCalendar(s_publicCalendar);
        event->SetStartTime(sharedDay(14));
        event->SetEndTime(sharedDay(15));
        event->Store(false);
        own = event->idItem();
    }
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *pane = new TTasksSubForm(db.get(), TAgendaHost::SideBar, &host);
    pane->SetSideBarDate(sharedDay(0));
    layout->addWidget(pane);
    host.resize(360, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    pane->UpdateData();
    auto rowOf = [&](qint64 ID) {
        for (int r = 0; r < pane->Rows().Rows.size(); ++r)
            if (pane->Rows().Rows[r].Kind == Agenda::arkItem && pane->Rows().Rows[r].id == ID)
                return r;
        return -1;
    };
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowOf(own) >= 0 && rowOf(s_ownerEvent) >= 0; }))
        << "the agenda lists both events";
    waitIdle();
    host.activateWindow();
    pane->TasksVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::focusWidget() == pane->TasksVT; }));

    pane->SelectRecords(QStringLiteral("%1,%2").arg(own).arg(s_ownerEvent));
    ASSERT_EQ(pane->SelectedIDs(false).size(), 2);
    EXPECT_EQ(pane->GetSelection(true), QString::number(own)) << "only the own event is editable";
    pane->UpdateActions();
    EXPECT_FALSE(pane->Delete->isEnabled());
    EXPECT_FALSE(pane->Cut->isEnabled());
    EXPECT_TRUE(pane->Copy->isEnabled()) << "reading is allowed";
    for (const QKeyCombination key : {Qt::SHIFT | Qt::Key_Delete, Qt::CTRL | Qt::Key_X}) {
        QTest::keyClick(pane->TasksVT, key.key(), key.keyboardModifiers());
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(ownerSeesLive(own));
    EXPECT_TRUE(ownerSeesLive(s_ownerEvent));

    // The owner's event focused: the user's rights keep its read-only switch off.
    pane->TasksVT->selectionModel()->clearSelection();
    pane->SelectRecords(QString::number(s_ownerEvent));
    pane->UpdateActions();
    EXPECT_FALSE(pane->ReadOnly->isEnabled());
    EXPECT_FALSE(pane->Delete->isEnabled());

    pane->TasksVT->selectionModel()->clearSelection();
    pane->SelectRecords(QString::number(own));
    pane->UpdateActions();
    ASSERT_TRUE(pane->Delete->isEnabled());
    QTest::keyClick(pane->TasksVT, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !ownerSeesLive(own); }))
        << "the own event went to the trash";
    EXPECT_TRUE(ownerSeesLive(s_ownerEvent));
}

} // namespace
} // namespace calendartest
