// Deleting contacts and groups in the contacts window on a real database: the question a focused
// group asks and what each answer leaves, Shift for good, the read-only rules, and group deletes
// that leave the member contacts.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/item_services.h"
#include "items/modules/contact_field_ids.h"

#include <deque>

namespace {

// Deletes contacts and groups through the window's delete button and compares the question asked
// with what the database holds afterwards. Each question is answered by a hook that records it as
// one of these structs and takes its reply from a queue, so no message box waits for a user. The
// rows and their read-only marks are stored before the window opens, then focus, selection,
// answers and modifier keys are set, and the click comes last. Tests that run several cases close
// the window and empty the tables between them.
struct TDeleteAsked
{
    QString Text;
    QString Caption;
    unsigned Flags;
};

// Adds scripted answers and modifier keys to the contacts window, and helpers that read the state
// of a row straight from the database. The trash is switched on for each test and the former
// setting is put back afterwards.
class ContactsDeleteTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        m_savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
    }
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = m_savedTrash;
        ContactsFormTest::TearDown();
    }
    // Opens the window with the questions answered from answers, in turn (no answer left: No).
    void openAnswering()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        // The hook and the modifier function below read the fixture's members at the time of the
        // call. A test can therefore set answers and keys after the window is open, as long as it
        // does so before the click.
        form->ContactsMessageHook = [this](const QString &Text, const QString &Caption, unsigned Flags) {
            asked.push_back({Text, Caption, Flags});
            // An unplanned question gets No and is still recorded, so a count of asked finds it.
            if (answers.empty())
                return int(IDNO);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        form->CommandModifiers = [this] { return keys; };
    }
    void focusTree(QWidget *Tree)
    {
        // A widget gets the keyboard focus when its window is the active one, so the window is
        // activated first.
        QApplication::setActiveWindow(form.get());
        Tree->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Tree->hasFocus(); })) << "the tree takes the focus";
        // Lets the work that the focus change has queued run before the test selects anything.
        QApplication::processEvents();
    }
    // Status of a stored contact or group: 0 live, 1 in the trash, -1 gone.
    int contactStatus(qint64 ID)
    {
        return db->ReadFieldAsInteger(
            QStringLiteral("select Status from ContactEditView where idContact=:P0"), ID);
    }
    int groupStatus(qint64 ID)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Status from GroupEditView where idContact=:P0"),
                                      ID);
    }
    void makeReadOnly(const QString &View, qint64 ID)
    {
        // The view's name is put into the text, because SQL cannot bind a name, while the id is
        // bound. The window does not see this write, so the tests make it before they open it.
        db->ExecWriteSQL(1, QStringLiteral("update %1 set WriteAccess=0 where idContact=:P0").arg(View), ID,
                         false);
    }
    // Waits for the refresh a delete starts.
    void waitRefreshed(int Before)
    {
        // Before has to be read before the click, otherwise a refresh that has already run would
        // be missed and the wait would fail. The Loading check covers a refresh that is counted
        // while the list is still being filled.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > Before && !form->Loading(); }));
    }

    // Used up from the front, one answer for each question.
    std::deque<int> answers;
    std::vector<TDeleteAsked> asked;
    Qt::KeyboardModifiers keys;
    bool m_savedTrash = true;
};

TEST_F(ContactsDeleteTest, WithAGroupFocusedEachAnswerDoesItsOwnThing)
{
    // The expected members show how the answers differ: No takes Anna out of Friends and leaves
    // her live, while Yes puts her in the trash and keeps her membership stored.
    const struct
    {
        const char *Case;
        int Answer;
        int AnnaStatus;
        QStringList FriendsMembers;
    } cases[] = {
        {"No: out of this group only", IDNO, 0, {"bert"}},
        {"Yes: into the trash", IDYES, 1, {"anna", "bert"}},
        {"Cancel: nothing", IDCANCEL, 0, {"anna", "bert"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
        const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
        const QString a = QString::number(anna);
        const QString b = QString::number(bert);
        const qint64 friends = addGroup(QStringLiteral("Friends"), 1, 0, {a, b});
        // Anna is in a second group too, so No can be seen to remove her from the chosen group and
        // from no other.
        const qint64 club = addGroup(QStringLiteral("Club"), 1, 0, {a});
        ASSERT_NO_FATAL_FAILURE(openAnswering());
        ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(friends)));
        // The list gets the focus while Friends stays chosen in the tree. This makes the delete
        // apply to the contact and still brings the group into the question.
        ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
        selectContacts({anna});
        answers = {c.Answer};
        asked.clear();
        form->DeleteSBClick();

        ASSERT_EQ(asked.size(), 1u);
        // The low four bits hold the kind of buttons, and icon flags lie above them. For example,
        // 0x23 & 0xF gives 3, which is MB_YESNOCANCEL.
        EXPECT_EQ(asked[0].Flags & 0xF, unsigned(MB_YESNOCANCEL));
        // The plain question comes first and the text about the group follows, so the start and
        // the quoted name are checked separately.
        EXPECT_TRUE(asked[0].Text.startsWith(LangText(203))) << qPrintable(asked[0].Text);
        EXPECT_TRUE(asked[0].Text.contains(QStringLiteral("\"Friends\""))) << qPrintable(asked[0].Text);
        EXPECT_EQ(asked[0].Caption, LangText(82));
        EXPECT_EQ(contactStatus(anna), c.AnnaStatus);
        EXPECT_EQ(contactStatus(bert), 0);
        QStringList expected;
        for (const QString &name : c.FriendsMembers)
            expected << (name == u"anna" ? a : b);
        expected.sort();
        EXPECT_EQ(storedMembers(friends), expected);
        EXPECT_EQ(storedMembers(club), QStringList{a}) << "the other group keeps its members";
        // The window is closed before its rows are removed, so it does not work on records that
        // are gone. The next case then starts with empty tables.
        form.reset();
        db->ExecWriteSQL(1, QStringLiteral("delete from ContactEditView"), false);
        db->ExecWriteSQL(1, QStringLiteral("delete from GroupEditView"), false);
    }
}

TEST_F(ContactsDeleteTest, ShiftAtTheStartDeletesForGoodElseToTheTrash)
{
    // Shift makes the row disappear, which is read as -1. Control is included to show that another
    // modifier still leads to the trash.
    const struct
    {
        Qt::KeyboardModifiers Keys;
        int Status;
    } cases[] = {{Qt::NoModifier, 1}, {Qt::ShiftModifier, -1}, {Qt::ControlModifier, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Keys));
        const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
        const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
        ASSERT_NO_FATAL_FAILURE(openAnswering());
        ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
        selectContacts({anna});
        keys = c.Keys;
        answers = {IDYES};
        asked.clear();
        // The count is taken before the click, so that the refresh the delete starts is seen as a
        // new one.
        const int before = refreshes;
        form->DeleteSBClick();
        ASSERT_EQ(asked.size(), 1u);
        // No group was chosen, so the text has to match exactly, without the addition about a
        // group.
        EXPECT_EQ(asked[0].Text, LangText(203));
        EXPECT_EQ(contactStatus(anna), c.Status);
        EXPECT_EQ(contactStatus(bert), 0);
        // The database is already changed at this point, but the list is refreshed later, so the
        // shown names are read after the wait.
        ASSERT_NO_FATAL_FAILURE(waitRefreshed(before));
        EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Bert")});
        form.reset();
        db->ExecWriteSQL(1, QStringLiteral("delete from ContactEditView"), false);
    }
}

TEST_F(ContactsDeleteTest, ReadOnlyContactsAreWarnedAboutOrLeftOut)
{
    // Question is the number of the expected text. The first case answers Yes on purpose: with
    // nothing writable selected, even that must leave both contacts live.
    const struct
    {
        const char *Case;
        bool AnnaReadOnly;
        bool BertReadOnly;
        int Answer;
        int Question;
        int AnnaStatus;
        int BertStatus;
    } cases[] = {
        {"all read-only: the warning, nothing goes", true, true, IDYES, 215, 0, 0},
        {"partly: asked, Yes takes the writable", true, false, IDYES, 245, 0, 1},
        {"partly: asked, No keeps all", true, false, IDNO, 245, 0, 0},
        {"none read-only: the plain question", false, false, IDYES, 203, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
        const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")}});
        if (c.AnnaReadOnly)
            makeReadOnly(QStringLiteral("ContactEditView"), anna);
        if (c.BertReadOnly)
            makeReadOnly(QStringLiteral("ContactEditView"), bert);
        ASSERT_NO_FATAL_FAILURE(openAnswering());
        ASSERT_NO_FATAL_FAILURE(focusTree(form->ContactsVT));
        selectContacts({anna, bert});
        // The second Yes is there for a further question, which must not come. The count below
        // would show it.
        answers = {c.Answer, IDYES};
        asked.clear();
        form->DeleteSBClick();
        ASSERT_GE(asked.size(), 1u);
        EXPECT_EQ(asked[0].Text, LangText(c.Question));
        // The warning carries caption 81, while the two questions carry caption 82.
        EXPECT_EQ(asked[0].Caption, LangText(c.Question == 215 ? 81 : 82));
        EXPECT_EQ(asked.size(), 1u) << "one question is enough";
        EXPECT_EQ(contactStatus(anna), c.AnnaStatus);
        EXPECT_EQ(contactStatus(bert), c.BertStatus);
        form.reset();
        db->ExecWriteSQL(1, QStringLiteral("delete from ContactEditView"), false);
    }
}

TEST_F(ContactsDeleteTest, AGroupGoesWithItsSubGroupsAndLeavesItsMembers)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const QString a = QString::number(anna);
    const qint64 family = addGroup(QStringLiteral("Family"), 1, 0, {a});
    // Anna belongs to the parent and to the sub-group, so both deletes could touch her, and she
    // must still be live afterwards.
    const qint64 cousins = addGroup(QStringLiteral("Cousins"), 1, family, {a});
    const qint64 work = addGroup(QStringLiteral("Work"));
    ASSERT_NO_FATAL_FAILURE(openAnswering());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    ASSERT_NO_FATAL_FAILURE(focusTree(form->GroupsVT));
    answers = {IDYES};
    form->DeleteSBClick();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, LangText(235));
    EXPECT_EQ(groupStatus(family), 1);
    EXPECT_EQ(groupStatus(cousins), 1) << "the sub-group goes along";
    EXPECT_EQ(groupStatus(work), 0);
    EXPECT_EQ(contactStatus(anna), 0) << "members stay";
    // The rows are changed when the click returns, but the tree is rebuilt later, so it is polled.
    // Work has to be present as well, because an empty tree would also lack the deleted groups.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !groupNode(family) && !groupNode(cousins) && groupNode(work);
    })) << "the tree loses the deleted groups";
}

TEST_F(ContactsDeleteTest, AReadOnlySubGroupKeepsItsParentUnlessTheUserTakesTheRest)
{
    // Family is writable in the first two cases and is still kept, because the read-only Cousins
    // lies below it. With Yes just Work goes, so the expected states are 0 for Family and 1 for
    // Work.
    const struct
    {
        const char *Case;
        bool ParentReadOnly;
        int Answer;
        int Question;
        int ParentStatus;
        int OtherStatus;
    } cases[] = {
        {"a read-only child: asked, Yes takes only the other", false, IDYES, 245, 0, 1},
        {"a read-only child: asked, No keeps all", false, IDNO, 245, 0, 0},
        {"everything read-only: the warning", true, IDYES, 215, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const qint64 family = addGroup(QStringLiteral("Family"));
        const qint64 cousins = addGroup(QStringLiteral("Cousins"), 1, family);
        const qint64 work = addGroup(QStringLiteral("Work"));
        makeReadOnly(QStringLiteral("GroupEditView"), cousins);
        if (c.ParentReadOnly) {
            makeReadOnly(QStringLiteral("GroupEditView"), family);
            makeReadOnly(QStringLiteral("GroupEditView"), work);
        }
        ASSERT_NO_FATAL_FAILURE(openAnswering());
        ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
        ASSERT_NO_FATAL_FAILURE(focusTree(form->GroupsVT));
        // Cousins is not selected itself. It enters the delete as a child of Family, and its mark
        // is what changes the question from the plain one to 245.
        SelectNodesByIDs(form->GroupsVT, {QString::number(family), QString::number(work)});
        answers = {c.Answer, IDYES};
        asked.clear();
        form->DeleteSBClick();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].Text, LangText(c.Question));
        EXPECT_EQ(groupStatus(family), c.ParentStatus) << "above a read-only group";
        EXPECT_EQ(groupStatus(cousins), 0);
        EXPECT_EQ(groupStatus(work), c.OtherStatus);
        form.reset();
        db->ExecWriteSQL(1, QStringLiteral("delete from GroupEditView"), false);
    }
}

} // namespace
