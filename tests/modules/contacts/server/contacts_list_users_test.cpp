// The contact list of a database shared through the engine's server: ANNA made a contact and BEN
// changed it last; BEN locked another one. In ANNA's window the created cell names her ("me"), the
// changed cell BEN, and the access cell the users who may read it, each only when the cell is wide
// enough; outside multi-user mode the cells show the dates alone. The texts are read through the
// function the list's painting uses. The contact BEN locked keeps ANNA's delete commands off.

#include "tests/db/schema/firebird_server.h"
#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "db/db_users.h"
#include "db/engine/ib_database.h"
#include "db/engine/ib_transaction.h"
#include "items/core/item_services.h"
#include "items/core/users.h"
#include "items/modules/contact_field_ids.h"
#include "ui/common/calendar_logic.h"

#include <QFile>
#include <QFontMetrics>

#include <memory>

namespace {

using schematest::FirebirdRoot;
using schematest::FirebirdServer;

const char *const usersMaker = "ANNA";
const char *const usersMakerPassword = "anna-pw";
const char *const usersEditor = "BEN";
const char *const usersEditorPassword = "ben-pw";

// The server, a copy of the program's new database on it, the two logins made users of it as the
// user administration does, and the contact: stored by ANNA, its phone then changed by BEN.
class ContactsListUsersTest : public ContactsFormTest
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
        s_path = s_server->root().tempPath() + QStringLiteral("/shared.qrvl");
        if (!QFile::copy(dbtest::NewDatabaseTemplate(), s_path)) {
            s_error = QStringLiteral("no database copy");
            return;
        }
        QFile::setPermissions(s_path, QFile::ReadOwner | QFile::WriteOwner);
        try {
            makeUsers();
            s_contact = storeAs(usersMaker, usersMakerPassword, 0);
            storeAs(usersEditor, usersEditorPassword, s_contact);
            s_locked = storeAs(usersEditor, usersEditorPassword, 0, true);
        } catch (const Exception &E) {
            s_error = QStringLiteral("set-up: ") + E.message();
        }
        ItemUserRights() = {};
    }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        // ANNA's window on the shared database, as the main window opens it.
        db = std::make_unique<TDatabase>();
        ASSERT_TRUE(db->Open(s_server->remoteName(s_path), QLatin1String(usersMaker),
                             QLatin1String(usersMakerPassword), QString()));
        LoadItemUserRights(*db);
        ItemStatusValues().MultiUserMode = [] { return true; };
    }
    void TearDown() override
    {
        ContactsFormTest::TearDown();
        ItemStatusValues().MultiUserMode = TItemStatusValues().MultiUserMode;
        ItemUserRights() = {};
    }

    static void makeUsers()
    {
        const schematest::IsqlResult made = s_server->root().run(
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-password"), FirebirdRoot::serverPassword(), s_server->remoteName(s_path)},
            QStringLiteral("CREATE USER %1 PASSWORD '%2'; CREATE USER %3 PASSWORD '%4'; COMMIT;\n")
                .arg(QLatin1String(usersMaker), QLatin1String(usersMakerPassword), QLatin1String(usersEditor),
                     QLatin1String(usersEditorPassword)));
        if (!made.err.isEmpty())
            throw Exception(made.err);
        TDB admin;
        admin.SetDBParams({QStringLiteral("user_name=SYSDBA"),
                           QStringLiteral("password=") + FirebirdRoot::serverPassword()});
        admin.Open(s_server->remoteName(s_path));
        TUserList users(&admin);
        users.Load();
        for (const char *name : {usersMaker, usersEditor}) {
            TUser *user = users.AddNew();
            user->SetName(QLatin1String(name));
            user->SetActive(1);
            user->Store(false);
        }
        admin.Close();
        TIBDatabase rights;
        rights.LoginPrompt = false;
        rights.SetDatabaseName(s_server->remoteName(s_path));
        rights.SetParams({QStringLiteral("user_name=SYSDBA"),
                          QStringLiteral("password=") + FirebirdRoot::serverPassword()});
        rights.Open();
        TIBTransaction tr;
        tr.SetDefaultDatabase(&rights);
        tr.StartTransaction();
        for (const char *name : {usersMaker, usersEditor})
            Grant(rights, tr, QLatin1String(name), false, false, false);
        tr.Commit();
    }
    // As the user, makes the contact (ID 0; Locked: another one that only its maker may change)
    // or changes its phone; its id.
    static qint64 storeAs(const char *User, const char *Password, qint64 ID, bool Locked = false)
    {
        TDatabase login;
        if (!login.Open(s_server->remoteName(s_path), QLatin1String(User), QLatin1String(Password),
                        QString()))
            throw Exception(QStringLiteral("%1 cannot open the database").arg(QLatin1String(User)));
        LoadItemUserRights(login);
        TContactList contacts(&login, false, false, false);
        TContact *contact = nullptr;
        if (ID == 0) {
            contact = contacts.AddNew();
            contact->SetFieldByID(ContactField::FirstName, QLatin1String(Locked ? "Ivo" : "Greta"));
            contact->SetFieldByID(ContactField::LastName, QLatin1String(Locked ? "Jung" : "Holm"));
            contact->SetStatusReadOnly(Locked);
        } else {
            contacts.Load(QString::number(ID));
            if (contacts.Count() != 1)
                throw Exception(QStringLiteral("%1 cannot read the contact").arg(QLatin1String(User)));
            contact = contacts.Get(0);
            contact->SetFieldByID(ContactField::MobilePhone, QStringLiteral("+46 8 555 01"));
        }
        contact->Store(false);
        const qint64 id = contact->idItem();
        login.Close();
        return id;
    }

    TContact &shownContact()
    {
        auto *contact = static_cast<TContact *>(form->ContactList().FindItem(s_contact));
        EXPECT_NE(contact, nullptr);
        return *contact;
    }

    static inline std::unique_ptr<FirebirdServer> s_server;
    static inline QString s_path;
    static inline QString s_error;
    static inline qint64 s_contact = 0;
    static inline qint64 s_locked = 0;
};

TEST_F(ContactsListUsersTest, CreatedChangedAndAccessCellsNameTheUsersWhenTheyFit)
{
    ASSERT_NO_FATAL_FAILURE(open(1));
    ASSERT_NO_FATAL_FAILURE(showColumns(QStringLiteral("1=120,91=160,93=260,94=260")));
    TContact &contact = shownContact();
    const QString created = form->ContactView().GetFieldText(&contact, 93, false);
    const QString changed = form->ContactView().GetFieldText(&contact, 94, false);
    ASSERT_FALSE(created.isEmpty());
    const QString by = QLatin1Char(' ') + LangText(188) + QLatin1Char(' ');
    EXPECT_EQ(form->ListCellText(contact, 93, 400), created + by + LangText(179)) << "ANNA made it: me";
    EXPECT_EQ(form->ListCellText(contact, 94, 400), changed + by + QStringLiteral("BEN"));
    EXPECT_EQ(form->ListCellText(contact, 91, 160), LangText(3404)) << "everybody may read it";

    const int dateWidth = form->ContactsVT->fontMetrics().horizontalAdvance(created);
    EXPECT_EQ(form->ListCellText(contact, 93, dateWidth + 5), created) << "no room for the name";
    EXPECT_EQ(form->ListCellText(contact, 93, dateWidth + 6), created + by + LangText(179));
    EXPECT_EQ(form->ListCellText(contact, 91, 26), QString()) << "the picture only";
}

TEST_F(ContactsListUsersTest, OutsideMultiUserModeTheCellsShowTheDatesAlone)
{
    ItemStatusValues().MultiUserMode = [] { return false; };
    ASSERT_NO_FATAL_FAILURE(open(1));
    TContact &contact = shownContact();
    EXPECT_EQ(form->ListCellText(contact, 93, 400), form->ContactView().GetFieldText(&contact, 93, false));
    EXPECT_EQ(form->ListCellText(contact, 94, 400), form->ContactView().GetFieldText(&contact, 94, false));
    EXPECT_EQ(form->ListCellText(contact, 91, 400), QString());
}

} // namespace

namespace {

// In ANNA's window the contact BEN locked is read-only: with it among the selected contacts
// Delete and Cut are off, and on again once it is deselected; copying it stays possible.
TEST_F(ContactsListUsersTest, DeleteIsOffWhileAContactReadOnlyForTheUserIsSelected)
{
    ASSERT_NO_FATAL_FAILURE(open(1));
    auto *locked = static_cast<TContact *>(form->ContactList().FindItem(s_locked));
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(locked->ReadOnly()) << "locked by BEN for everybody else";
    ASSERT_FALSE(shownContact().ReadOnly());
    form->ContactsVT->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
    QAction *remove = form->CommandAction("Delete");
    ASSERT_NE(remove, nullptr);

    SelectNodesByIDs(form->ContactsVT, {QString::number(s_contact), QString::number(s_locked)});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->CommandAction("Copy")->isEnabled(); }));
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(form->CommandAction("Cut")->isEnabled());

    SelectNodesByIDs(form->ContactsVT, {QString::number(s_contact)});
    EXPECT_TRUE(qrvltest::waitUntil([&] { return remove->isEnabled(); }))
        << "the locked contact is deselected";
    EXPECT_TRUE(form->CommandAction("Cut")->isEnabled());

    // Focused alone, the locked contact shows its lock ticked but cannot be unlocked by ANNA.
    SelectNodesByIDs(form->ContactsVT, {QString::number(s_locked)});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !remove->isEnabled(); }));
    QAction *readOnly = form->CommandAction("ReadOnly");
    EXPECT_TRUE(readOnly->isVisible());
    EXPECT_TRUE(readOnly->isChecked());
    EXPECT_FALSE(readOnly->isEnabled());
}

} // namespace
