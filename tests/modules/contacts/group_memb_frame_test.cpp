// The members page of the group editor on a real database: the entries and the page caption, the
// read-only state, adding through the contact editor (cancelled, confirmed, typed into the real
// editor), removing several members, choosing the members in the real contact picker, the host's
// database used for picking and editing, the hints, and pictures in the light and the dark look.
// The group is held as the editor holds it (its own group list); nothing reaches the database
// before the group is stored.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "items/core/item_types.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/item_texts.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/dialogs/sel_cont_dialog.h"
#include "modules/contacts/group_memb_frame.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString gmId(qint64 ID)
{
    return QString::number(ID);
}

// Sorts as text, so "10" comes before "9". That is enough for comparing sets of ids as long as
// both sides go through here; a check written with it says nothing about the order in which the
// group keeps its members.
QStringList gmSorted(QStringList Ids)
{
    Ids.sort();
    return Ids;
}

// ---- what the frame decides

TEST(GroupMembFrameRules, TabCaptionCountsOnlyWithMembers)
{
    // Zero members must give the bare word, without "(0)".
    struct TCase
    {
        int Count;
        const char *Caption;
    };
    for (const TCase c : {TCase{0, "Members"}, TCase{1, "Members (1)"}, TCase{12, "Members (12)"}})
        EXPECT_EQ(GroupMembTabCaption(QStringLiteral("Members"), c.Count), QString::fromLatin1(c.Caption))
            << c.Count;
}

TEST(GroupMembFrameRules, ButtonStates)
{
    // The first three fields are the input, the last four the expected state of each button.
    struct TCase
    {
        bool ReadOnly;
        int Selected;
        bool CanOpen;
        bool Select, Add, Edit, Remove;
    };
    // The row {false, 2, false, ...} separates Edit from Remove: without an editor to open items
    // Edit goes off, while Remove still works on the two selected entries. The read-only rows
    // expect all four off, whatever is selected.
    const TCase cases[] = {
        {false, 0, true, true, true, false, false},  {false, 1, true, true, true, true, true},
        {false, 3, true, true, true, true, true},    {false, 2, false, true, true, false, true},
        {true, 0, true, false, false, false, false}, {true, 2, true, false, false, false, false},
    };
    for (const TCase &c : cases) {
        const TGroupMembButtons states = GroupMembButtonStates(c.ReadOnly, c.Selected, c.CanOpen);
        const QString name = QStringLiteral("read-only %1, %2 selected, editor %3")
                                 .arg(c.ReadOnly)
                                 .arg(c.Selected)
                                 .arg(c.CanOpen);
        EXPECT_EQ(states.Select, c.Select) << name.toStdString();
        EXPECT_EQ(states.Add, c.Add) << name.toStdString();
        EXPECT_EQ(states.Edit, c.Edit) << name.toStdString();
        EXPECT_EQ(states.Remove, c.Remove) << name.toStdString();
    }
}

TEST(GroupMembFrameRules, PickReplacesTheShownMembersAndKeepsTheUnseen)
{
    // Members is what the group holds, Loaded the part of it that was shown, Picked the user's
    // choice and After the expected result.
    struct TCase
    {
        const char *Name;
        QStringList Members, Loaded, Picked, After;
    };
    // Only a member that was shown can be dropped by not picking it. With members 1, 2, 9, shown
    // 1, 2 and picked 2, the 1 was seen and left out, so it goes; 9 was never on offer, so it
    // stays and the result is 2, 9. The lists are compared in order: the picked ids come first,
    // the unseen ones after them.
    const TCase cases[] = {
        {"the picked list replaces the shown one", {"1", "2", "3"}, {"1", "2", "3"}, {"3", "4"}, {"3", "4"}},
        {"nothing picked empties the group", {"1", "2"}, {"1", "2"}, {}, {}},
        {"a member in the trash stays", {"1", "2", "9"}, {"1", "2"}, {"2"}, {"2", "9"}},
        {"picked twice counts once", {"9"}, {}, {"5", "5", "9"}, {"5", "9"}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(GroupMembersAfterPick(c.Members, c.Loaded, c.Picked), c.After) << c.Name;
}

// ---- the frame on a database

class GroupMembFrameTest : public ContactsFormTest
{
protected:
    void SetUp() override
    {
        // A failed base set-up ends this one too, since the callbacks below and the tests rely on
        // db.
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        // The frame's Edit button depends on the main window working on the same database as the
        // frame. Handing out the test's own db makes that true by default.
        MainWindowServices().Database = [this] { return static_cast<TDB *>(db.get()); };
        // Takes the place of the main window's item editor: it opens nothing, notes the id and
        // checks that a contact outside the trash was asked for.
        MainWindowServices().EditItem = [this](qint64 ID, int Type, bool Deleted, const QString &,
                                               TUndoStack *) {
            opened << ID;
            EXPECT_EQ(Type, int(itContact));
            EXPECT_FALSE(Deleted);
        };
    }
    void TearDown() override
    {
        // The order matters. The frame first lets go of the group, then the host goes and deletes
        // the frame as its child, and only then the list that owns the group. A test may have
        // called Done already, so a second call has to be harmless.
        if (frame)
            frame->Done();
        host.reset();
        groups.reset();
        // The callbacks capture this fixture and would dangle in the next test if they stayed set.
        MainWindowServices() = {};
        // The setting is shared by the whole program and the hint test switches it on.
        Settings::Options.DisableTooltips = false;
        ContactsFormTest::TearDown();
    }

    qint64 person(const QString &First, const QString &Last = QString())
    {
        return addContact({{ContactField::FirstName, First}, {ContactField::LastName, Last}});
    }
    // The group as the editor holds it: loaded into a group list of its own.
    TContactGroup *editedGroup(qint64 ID)
    {
        // Replacing the list frees the group handed out before. A frame still showing that group
        // must have had its Done call first, which is why the loops in the tests end each round
        // with it.
        groups = std::make_unique<TContactList>(db.get(), true, false, false);
        groups->Load(gmId(ID));
        EXPECT_EQ(groups->Count(), 1);
        // The null result is caught by the first check in openFrame, so callers can pass it
        // straight on.
        return groups->Count() == 1 ? static_cast<TContactGroup *>(groups->Get(0)) : nullptr;
    }
    // The frame on a page of a shown host, loaded with the group on DB (the test's own by default).
    void openFrame(TContactGroup *Group, TDB *DB = nullptr)
    {
        ASSERT_NE(Group, nullptr);
        // A second call in the same test deletes the earlier host together with its frame, so
        // pointers to the old frame or its buttons are no longer valid.
        host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new TGroupMembFrame(host.get());
        layout->addWidget(frame);
        // The callbacks are set before Load so that the caption reported for the freshly loaded
        // group is caught. Loading itself must not count as a change; several tests expect changes
        // to be 0 afterwards.
        frame->OnChange = [this] { ++changes; };
        frame->OnTabCaption = [this](const QString &Caption) { caption = Caption; };
        frame->Load(DB ? *DB : *db, Group);
        host->resize(420, 320);
        host->show();
        QApplication::setActiveWindow(host.get());
        // Typing and focus need an active window, and the window system may take a moment to
        // activate it.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return host->isActiveWindow(); }));
    }
    // Reads the ids from the group itself, so members in the trash are included, unlike in
    // EntryTexts, which has only the shown ones.
    QStringList members() const { return gmSorted(frame->Group()->Contacts()); }
    void selectRows(std::initializer_list<int> Rows)
    {
        // Changes the selection only and leaves the current row where it was. Tests that need a
        // current row set it themselves with NoUpdate, which in turn keeps the selection.
        frame->ContactsLB->clearSelection();
        for (const int row : Rows)
            frame->ContactsLB->item(row)->setSelected(true);
    }
    QPoint rowCentre(int Row) const
    {
        // In viewport coordinates, so mouse events using this point go to the viewport and not to
        // the list widget.
        return frame->ContactsLB->visualItemRect(frame->ContactsLB->item(Row)).center();
    }
    // Sends the stored contact to the trash.
    void toTrash(qint64 ID)
    {
        // Works on a list of its own. The groups keep the id of the trashed contact, which is what
        // lets the tests check members that are held but not shown.
        TContactList list(db.get(), false, false, false);
        list.Load(gmId(ID));
        list.DeleteItems(gmId(ID), true, false);
    }

    std::unique_ptr<TContactList> groups;
    std::unique_ptr<QWidget> host;
    TGroupMembFrame *frame = nullptr; // the host's child
    int modals = 0;                   // modal windows the tests' answers acted in
    // Ids passed to the EditItem callback, in the order of the calls.
    QList<qint64> opened;
    QList<QPair<QPoint, QString>> hints; // what the frame asked of the hint window
    // Counts the OnChange calls. openFrame does not reset it, so a test that opens the frame
    // several times has to zero it or expect the running total.
    int changes = 0;
    // The last text the frame sent through OnTabCaption.
    QString caption;
};

TEST_F(GroupMembFrameTest, EntriesAreTheShownMembersSortedByNameAndTheCaptionCountsThem)
{
    const qint64 bert = person(QStringLiteral("Bert"), QStringLiteral("Lund"));
    // The small first letter matters: a comparison by character code would put "anna" after "Bert"
    // and "Carl".
    const qint64 anna = person(QStringLiteral("anna"), QStringLiteral("Berg"));
    const qint64 carl = person(QStringLiteral("Carl"));
    // Would be the first entry if contacts in the trash were shown.
    const qint64 trashed = person(QStringLiteral("Aaron"), QStringLiteral("Gone"));
    person(QStringLiteral("Outsider"));
    toTrash(trashed);
    struct TCase
    {
        const char *Name;
        QStringList Members;
        QStringList Entries;
        QString Caption;
    };
    // The second group gets its members as Carl, Aaron, Bert, anna, so an unsorted list would
    // fail. It holds four ids but shows three, and the caption has to count the shown ones.
    const TCase cases[] = {
        {"no members", {}, {}, QStringLiteral("Members")},
        {"sorted by name without regard to case, the trashed one not shown",
         {gmId(carl), gmId(trashed), gmId(bert), gmId(anna)},
         {QStringLiteral("anna Berg"), QStringLiteral("Bert Lund"), QStringLiteral("Carl")},
         QStringLiteral("Members (3)")},
    };
    for (const TCase &c : cases) {
        const qint64 group = addGroup(QString::fromLatin1(c.Name), 1, 0, c.Members);
        ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(group)));
        EXPECT_EQ(frame->EntryTexts(), c.Entries) << c.Name;
        EXPECT_EQ(frame->TabCaption(), c.Caption) << c.Name;
        EXPECT_EQ(caption, c.Caption) << c.Name << ": the host was told";
        EXPECT_TRUE(frame->isEnabled());
        EXPECT_TRUE(frame->SelectBtn->isEnabled());
        EXPECT_TRUE(frame->AddBtn->isEnabled());
        EXPECT_FALSE(frame->EditBtn->isEnabled()) << "nothing selected";
        EXPECT_FALSE(frame->RemoveBtn->isEnabled()) << "nothing selected";
        // Each row is one text line plus 8 pixels, 4 above and 4 below the text. The picture test
        // relies on the same margins when it looks for the names.
        for (int row = 0; row < frame->ContactsLB->count(); ++row)
            EXPECT_EQ(frame->ContactsLB->visualItemRect(frame->ContactsLB->item(row)).height(),
                      frame->ContactsLB->fontMetrics().height() + 8);
        // Must come before the next round, where editedGroup frees the group this frame is
        // holding.
        frame->Done();
    }
}

TEST_F(GroupMembFrameTest, ReadOnlyDisablesTheChangesButADoubleClickStillOpensTheMember)
{
    const qint64 anna = person(QStringLiteral("Anna"));
    const qint64 bert = person(QStringLiteral("Bert"));
    const qint64 group = addGroup(QStringLiteral("Team"), 1, 0, {gmId(anna), gmId(bert)});
    struct TCase
    {
        const char *Name;
        bool StoredReadOnly; // else the host switches the frame to read-only after loading
    };
    for (const TCase c : {TCase{"the group is read-only", true}, TCase{"the host says read-only", false}}) {
        TContactGroup *edited = editedGroup(group);
        ASSERT_NE(edited, nullptr);
        // Set before the frame loads the group, so that Load has to pick the state up by itself.
        // In the second case this sets false and the host does the switching.
        edited->SetStatusReadOnly(c.StoredReadOnly);
        ASSERT_NO_FATAL_FAILURE(openFrame(edited));
        if (!c.StoredReadOnly) {
            // Shows that Remove was available just before the switch, so its being disabled
            // further down is the work of SetReadOnly.
            selectRows({0});
            ASSERT_TRUE(frame->RemoveBtn->isEnabled()) << c.Name;
            frame->SetReadOnly(true);
        }
        EXPECT_TRUE(frame->ReadOnly()) << c.Name;
        // With two entries selected, Edit and Remove can be off only because of the read-only
        // state, not for want of a selection.
        selectRows({0, 1});
        EXPECT_FALSE(frame->SelectBtn->isEnabled()) << c.Name;
        EXPECT_FALSE(frame->AddBtn->isEnabled()) << c.Name;
        EXPECT_FALSE(frame->EditBtn->isEnabled()) << c.Name;
        EXPECT_FALSE(frame->RemoveBtn->isEnabled()) << c.Name;
        opened.clear();
        // A double click: the press and release of its first click, then the second press.
        QTest::mouseClick(frame->ContactsLB->viewport(), Qt::LeftButton, {}, rowCentre(1));
        QTest::mouseDClick(frame->ContactsLB->viewport(), Qt::LeftButton, {}, rowCentre(1));
        EXPECT_EQ(opened, QList<qint64>{bert}) << c.Name << ": the member's own editor";
        // The host's call decides from here on: the buttons come back even in the round where the
        // group itself was loaded as read-only.
        frame->SetReadOnly(false);
        EXPECT_TRUE(frame->SelectBtn->isEnabled()) << c.Name;
        EXPECT_TRUE(frame->RemoveBtn->isEnabled()) << c.Name << ": the clicked entry is selected";
        // Neither opening a member nor switching the read-only state may be reported as a change.
        EXPECT_EQ(changes, 0);
        frame->Done();
    }
}

TEST_F(GroupMembFrameTest, AddKeepsTheMembersOnCancelAndAddsAndSelectsTheNewContactOnOK)
{
    const qint64 anna = person(QStringLiteral("Anna"));
    const qint64 group = addGroup(QStringLiteral("Team"), 1, 0, {gmId(anna)});
    // Cancel comes first because it leaves the stored group as it was. The confirming round stores
    // the group with a second member at its end, so a round after it would no longer start from
    // Anna alone.
    for (const bool confirm : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(group)));
        changes = 0;
        qint64 offered = 0;
        // Stands in for the contact editor. The frame passes its database and a new id, and takes
        // the returned bool as confirmed or cancelled.
        frame->NewContactEditor = [&](TDB &DB, qint64 ID) {
            EXPECT_EQ(&DB, static_cast<TDB *>(db.get()));
            offered = ID;
            if (!confirm)
                return false;
            // The editor stores the new contact under the id it was given.
            TContactList list(&DB, false, false, false);
            TContact *contact = list.AddNew();
            contact->SetidItem(ID);
            contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Zoe"));
            contact->Store(false);
            return true;
        };
        QTest::mouseClick(frame->AddBtn, Qt::LeftButton);
        ASSERT_NE(offered, 0) << "a fresh id for the editor";
        // The type of an item can be read from its id, so the id must already be one for a contact
        // before anything is stored under it.
        EXPECT_EQ(ItemTypeOfID(offered), itContact);
        if (!confirm) {
            EXPECT_EQ(members(), QStringList{gmId(anna)});
            EXPECT_EQ(frame->EntryTexts(), QStringList{QStringLiteral("Anna")});
            EXPECT_EQ(frame->TabCaption(), QStringLiteral("Members (1)"));
            EXPECT_EQ(changes, 0) << "a cancel changes nothing";
        } else {
            EXPECT_EQ(members(), gmSorted({gmId(anna), gmId(offered)}));
            EXPECT_EQ(frame->EntryTexts(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Zoe")}));
            EXPECT_EQ(frame->SelectedContacts(), QList<qint64>{offered}) << "the new member is selected";
            // The current row has to move to the new entry as well; the selection alone would not
            // show that.
            EXPECT_EQ(frame->EntryContact(frame->ContactsLB->currentRow()), offered);
            EXPECT_TRUE(frame->RemoveBtn->isEnabled());
            EXPECT_EQ(caption, QStringLiteral("Members (2)"));
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(storedMembers(group), QStringList{gmId(anna)}) << "written only with the group";
            frame->Group()->Store(false);
            EXPECT_EQ(storedMembers(group), gmSorted({gmId(anna), gmId(offered)}));
        }
        frame->Done();
    }
}

// The user types the new contact's name into the real contact editor and confirms it.
TEST_F(GroupMembFrameTest, AddThroughTheContactEditorTypedAsAUserWould)
{
    const qint64 group = addGroup(QStringLiteral("Team"));
    ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(group)));
    // Has to be arranged before the click: the click opens the modal editor and returns only after
    // it is closed, so the answer must be given from inside.
    qrvltest::onNextModal<TContEditDialog>(
        [](TContEditDialog *editor) {
            TFFField *row = editor->FindFieldRow(ContactField::FirstName);
            auto *name = row ? dynamic_cast<TTagEditFrame *>(row->Control) : nullptr;
            // The editor must be closed on this path too, or the click on Add would never return
            // and the test would hang.
            if (!name) {
                ADD_FAILURE() << "the editor has a first-name row";
                editor->CancelBtn->click();
                return;
            }
            name->RichViewEdit->setFocus();
            QTest::keyClicks(name->RichViewEdit, QStringLiteral("Yara"));
            QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        },
        &modals);
    QTest::mouseClick(frame->AddBtn, Qt::LeftButton);
    EXPECT_EQ(modals, 1) << "the contact editor opened";
    ASSERT_EQ(frame->EntryTexts(), QStringList{QStringLiteral("Yara")});
    const qint64 made = frame->EntryContact(0);
    EXPECT_EQ(members(), QStringList{gmId(made)});
    EXPECT_EQ(frame->SelectedContacts(), QList<qint64>{made});
    EXPECT_EQ(changes, 1);
    // Read through a new list, so the name comes from the database and not from an object the
    // frame or the editor still holds.
    TContactList stored(db.get(), false, false, false);
    stored.Load(gmId(made));
    ASSERT_EQ(stored.Count(), 1) << "the editor stored the contact";
    EXPECT_EQ(stored.Get(0)->GetFieldByID(ContactField::FirstName), QStringLiteral("Yara"));
}

TEST_F(GroupMembFrameTest, RemoveTakesOutEverySelectedMemberAndKeepsTheOthersInOrder)
{
    const qint64 anna = person(QStringLiteral("Anna"));
    const qint64 bert = person(QStringLiteral("Bert"));
    const qint64 carl = person(QStringLiteral("Carl"));
    const qint64 dora = person(QStringLiteral("Dora"));
    const qint64 trashed = person(QStringLiteral("Ezra"));
    const qint64 group = addGroup(QStringLiteral("Team"), 1, 0,
                                  {gmId(anna), gmId(bert), gmId(carl), gmId(dora), gmId(trashed)});
    toTrash(trashed);
    ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(group)));
    ASSERT_EQ(frame->EntryTexts().size(), 4);
    // Anna and Carl, with Bert between them. Code that removed by row numbers in rising order
    // would go wrong here: with row 0 gone, row 2 is Dora, and Bert and Carl would be left instead
    // of Bert and Dora.
    selectRows({0, 2});
    ASSERT_TRUE(frame->RemoveBtn->isEnabled());
    QTest::mouseClick(frame->RemoveBtn, Qt::LeftButton);
    EXPECT_EQ(frame->EntryTexts(), (QStringList{QStringLiteral("Bert"), QStringLiteral("Dora")}));
    EXPECT_EQ(members(), gmSorted({gmId(bert), gmId(dora), gmId(trashed)})) << "the one in the trash stays";
    EXPECT_EQ(frame->TabCaption(), QStringLiteral("Members (2)"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(frame->RemoveBtn->isEnabled()) << "nothing selected any more";
    // Still all five, the trashed one among them, because the group has not been stored.
    EXPECT_EQ(storedMembers(group).size(), 5) << "written only with the group";
}

// The user opens the real picker, finds a contact by typing, moves it over, takes a member off and
// confirms; then opens it again and cancels.
TEST_F(GroupMembFrameTest, SelectReplacesTheMembersWithThePickersChoice)
{
    const qint64 anna = person(QStringLiteral("Anna"));
    const qint64 bert = person(QStringLiteral("Bert"));
    const qint64 carl = person(QStringLiteral("Carl"), QStringLiteral("Dahl"));
    person(QStringLiteral("Dora"));
    const qint64 group = addGroup(QStringLiteral("Team"), 1, 0, {gmId(anna), gmId(bert)});
    ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(group)));
    QString pickerCaption;
    QStringList chosenAtStart;
    qrvltest::onNextModal<TSelContDialog>(
        [&](TSelContDialog *dialog) {
            pickerCaption = dialog->windowTitle();
            // Read before anything is moved: the picker has to start with the group's present
            // members already chosen.
            for (int i = 0; i < dialog->SelContactsLB->count(); ++i)
                chosenAtStart << dialog->SelContactsLB->item(i)->text();
            dialog->FindEd->setFocus();
            QTest::keyClicks(dialog->FindEd, QStringLiteral("dahl"));
            // Plain conditions instead of assertions, so that the dialog is closed by OK whatever
            // happens. If the search finds anything but the one contact, nothing is moved and the
            // check of the members after the dialog fails.
            if (dialog->AllContactsLB->count() == 1) {
                dialog->AllContactsLB->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
                QTest::mouseClick(dialog->SelectBtn, Qt::LeftButton);
            }
            const QList<QListWidgetItem *> anne =
                dialog->SelContactsLB->findItems(QStringLiteral("Anna"), Qt::MatchExactly);
            if (anne.size() == 1) {
                // Clears whatever the move of Carl may have left selected, so that only Anna is
                // taken off.
                dialog->SelContactsLB->clearSelection();
                anne.front()->setSelected(true);
                QTest::mouseClick(dialog->UnselBtn, Qt::LeftButton);
            }
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        },
        &modals);
    QTest::mouseClick(frame->SelectBtn, Qt::LeftButton);
    ASSERT_EQ(modals, 1) << "the picker opened";
    EXPECT_EQ(pickerCaption, LangText(640));
    EXPECT_EQ(chosenAtStart, (QStringList{QStringLiteral("Anna"), QStringLiteral("Bert")}));
    EXPECT_EQ(members(), gmSorted({gmId(bert), gmId(carl)}));
    EXPECT_EQ(frame->EntryTexts(), (QStringList{QStringLiteral("Bert"), QStringLiteral("Carl Dahl")}));
    EXPECT_EQ(changes, 1);

    qrvltest::onNextModal<TSelContDialog>(
        [](TSelContDialog *dialog) {
            // Empties the choice before cancelling. Had the frame taken over the picker's list in
            // spite of the cancel, the group would now be empty.
            dialog->SelContactsLB->selectAll();
            QTest::mouseClick(dialog->UnselBtn, Qt::LeftButton);
            QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
        },
        &modals);
    QTest::mouseClick(frame->SelectBtn, Qt::LeftButton);
    // The counter runs on from the first dialog, hence 2.
    ASSERT_EQ(modals, 2);
    EXPECT_EQ(members(), gmSorted({gmId(bert), gmId(carl)})) << "a cancel changes nothing";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storedMembers(group), gmSorted({gmId(anna), gmId(bert)})) << "written only with the group";
}

// A host editor on another database than the main window's picks and adds on its own database,
// and Edit, which opens items of the main window's database, is disabled there; without a main
// window to open items Edit is disabled too.
TEST_F(GroupMembFrameTest, TheHostsDatabaseIsPickedFromAndEditNeedsTheMainWindowsDatabase)
{
    QTemporaryDir otherDir;
    std::unique_ptr<TDatabase> other;
    ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(otherDir, QStringLiteral("other.fdb"), other));
    // This list and the group list below are declared after the database, so they are destroyed
    // before it.
    TContactList people(other.get(), false, false, false);
    TContact *ola = people.AddNew();
    ola->SetFieldByID(ContactField::FirstName, QStringLiteral("Ola"));
    ola->Store(false);
    TContactList otherGroups(other.get(), true, false, false);
    auto *team = static_cast<TContactGroup *>(otherGroups.AddNew());
    team->SetFieldByID(80, QStringLiteral("Elsewhere"));
    team->Store(false);
    team->SetContacts({gmId(ola->idItem())});

    ASSERT_NO_FATAL_FAILURE(openFrame(team, other.get()));
    EXPECT_EQ(frame->EntryTexts(), QStringList{QStringLiteral("Ola")});
    TDB *pickedOn = nullptr;
    QString offered;
    // IDs comes in with the present members and would carry the choice back out. Returning false
    // acts as a cancel, so the group stays as it is.
    frame->ContactPicker = [&](QWidget *, TDB &DB, const QString &Caption, QString &IDs) {
        pickedOn = &DB;
        offered = IDs;
        EXPECT_EQ(Caption, LangText(640));
        return false;
    };
    TDB *addedOn = nullptr;
    frame->NewContactEditor = [&](TDB &DB, qint64) {
        addedOn = &DB;
        return false;
    };
    QTest::mouseClick(frame->SelectBtn, Qt::LeftButton);
    QTest::mouseClick(frame->AddBtn, Qt::LeftButton);
    // Both callbacks must get the database passed to Load, although the main window's services
    // name the test's own one.
    EXPECT_EQ(pickedOn, static_cast<TDB *>(other.get()));
    EXPECT_EQ(offered, gmId(ola->idItem()));
    EXPECT_EQ(addedOn, static_cast<TDB *>(other.get()));
    selectRows({0});
    EXPECT_TRUE(frame->RemoveBtn->isEnabled());
    EXPECT_FALSE(frame->EditBtn->isEnabled()) << "the main window would open another database's item";
    // Called directly, past the disabled button: the handler has to refuse by itself.
    frame->EditBtnClick();
    EXPECT_TRUE(opened.isEmpty());
    // The group belongs to a list local to this test, which is gone by the time TearDown runs, so
    // the frame has to release it here.
    frame->Done();

    const qint64 anna = person(QStringLiteral("Anna"));
    ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(addGroup(QStringLiteral("Here"), 1, 0, {gmId(anna)}))));
    selectRows({0});
    EXPECT_TRUE(frame->EditBtn->isEnabled());
    // selectRows left the current row alone, so it is set here; NoUpdate keeps the entry selected.
    frame->ContactsLB->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::mouseClick(frame->EditBtn, Qt::LeftButton);
    EXPECT_EQ(opened, QList<qint64>{anna});
    MainWindowServices().EditItem = {};
    // Called by hand because the buttons are to be judged again after the service was taken away,
    // with no change in the list that would cause it.
    frame->UpdateButtons();
    EXPECT_FALSE(frame->EditBtn->isEnabled()) << "no main window to open the member";
    EXPECT_EQ(changes, 0);
}

TEST_F(GroupMembFrameTest, TheHintFollowsTheMouseAndObeysTheSetting)
{
    // The address does not appear in the entry's text, so finding it in the hint proves that the
    // full item text is shown and not just the name.
    const qint64 anna = addContact(
        {{ContactField::FirstName, QStringLiteral("Anna")}, {5, QStringLiteral("anna@example.org")}});
    const qint64 bert = person(QStringLiteral("Bert"));
    ASSERT_NO_FATAL_FAILURE(
        openFrame(editedGroup(addGroup(QStringLiteral("Team"), 1, 0, {gmId(anna), gmId(bert)}))));
    // Takes the place of the hint window and records each request; an empty text is the request to
    // hide it.
    frame->PopupHintHook = [&](QPoint Global, const QString &Text) { hints << qMakePair(Global, Text); };
    QWidget *port = frame->ContactsLB->viewport();
    const QPoint onAnna = rowCentre(0);
    QTest::mouseMove(port, onAnna);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !hints.isEmpty(); }));
    // The hint is placed 8 pixels right of and 16 below the mouse, in screen coordinates.
    EXPECT_EQ(hints.back().first, port->mapToGlobal(onAnna) + QPoint(8, 16));
    EXPECT_EQ(hints.back().second, ItemFullTextByID(*db, anna, -1, 0, false));
    EXPECT_TRUE(hints.back().second.contains(QStringLiteral("anna@example.org")));

    // 20 pixels under the last entry, on the empty part of the list. The check below makes sure
    // the host is tall enough for the point to be inside the viewport.
    const QPoint below(onAnna.x(),
                       frame->ContactsLB->visualItemRect(frame->ContactsLB->item(1)).bottom() + 20);
    ASSERT_LT(below.y(), port->height());
    QTest::mouseMove(port, below);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return hints.back().second.isEmpty(); }))
        << "off the entries it hides";

    Settings::Options.DisableTooltips = true;
    // Emptied so that the requests made while hints were allowed are not counted below.
    hints.clear();
    // Crosses from one entry to the other, so there are two occasions on which a hint could be
    // asked for.
    QTest::mouseMove(port, rowCentre(1));
    QTest::mouseMove(port, rowCentre(0));
    QApplication::processEvents();
    EXPECT_TRUE(hints.isEmpty()) << "no hint with tool tips switched off";
}

TEST_F(GroupMembFrameTest, DoneLetsGoOfTheGroup)
{
    const qint64 anna = person(QStringLiteral("Anna"));
    ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(addGroup(QStringLiteral("Team"), 1, 0, {gmId(anna)}))));
    // Makes sure there was a view to release, or the null check after Done would prove nothing.
    ASSERT_NE(frame->View(), nullptr);
    frame->Done();
    EXPECT_EQ(frame->View(), nullptr);
    EXPECT_EQ(frame->Group(), nullptr);
    EXPECT_EQ(frame->ContactsLB->count(), 0);
    EXPECT_FALSE(frame->isEnabled());
    // The frame is disabled and takes no clicks, so the handlers are called directly; each has to
    // cope with there being no group.
    frame->SelectBtnClick();
    frame->AddBtnClick();
    frame->RemoveBtnClick();
    EXPECT_EQ(changes, 0) << "the commands do nothing without a group";
}

// ---- pictures

class GroupMembFrameScreens : public GroupMembFrameTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GroupMembFrameTest::SetUp());
        // The parameter is true for the dark look. The look is applied before a test creates the
        // frame, so the widgets are built with it.
        ApplyProgramLook(GetParam());
        Settings::Options.Theme = GetParam() ? 1 : 0;
        // The mouse away from where the frame shows: no button is lit under it.
        QCursor::setPos(2000, 2000);
    }
    void TearDown() override
    {
        GroupMembFrameTest::TearDown();
        // The look holds for the whole program, so the light one is put back for the tests that
        // follow.
        ApplyProgramLook(false);
    }
};

TEST_P(GroupMembFrameScreens, MembersWithTwoSelected)
{
    QStringList ids;
    // Already in the order the frame sorts them in, so rows 1 and 3 are Carl and Ivar.
    for (const auto &[first, last] : {std::pair{"Anna", "Berg"},
                                      {"Carl", "Dahl"},
                                      {"Greta", "Holm"},
                                      {"Ivar", "Jansson"},
                                      {"Karin", "Lind"}})
        ids << gmId(person(QString::fromLatin1(first), QString::fromLatin1(last)));
    ASSERT_NO_FATAL_FAILURE(openFrame(editedGroup(addGroup(QStringLiteral("Team"), 1, 0, ids))));
    host->resize(460, 300);
    selectRows({1, 3});
    // Gives one of the two selected rows the focus frame without dropping the other from the
    // selection.
    frame->ContactsLB->setCurrentRow(3, QItemSelectionModel::NoUpdate);
    frame->ContactsLB->setFocus();
    QApplication::processEvents();
    const QImage image = frame->grab().toImage();
    EXPECT_EQ(qrvltest::mostlyDark(image), GetParam()) << "the look's colours reached the picture";
    for (QToolButton *button : {frame->SelectBtn, frame->AddBtn, frame->EditBtn, frame->RemoveBtn}) {
        // The picture is of the frame, so the button's position is translated into the frame's
        // coordinates.
        const QRect at(button->mapTo(frame, QPoint(0, 0)), button->size());
        EXPECT_GT(qrvltest::inkedPixels(image, at), 0)
            << button->objectName().toStdString() << " shows its text";
    }
    for (int row = 0; row < frame->ContactsLB->count(); ++row) {
        const QRect item = frame->ContactsLB->visualItemRect(frame->ContactsLB->item(row));
        // The area where the name must begin: 8 pixels in and 4 down from the entry's corner, 40
        // wide, and as high as the row without its margins of 4 above and below.
        const QRect text(frame->ContactsLB->viewport()->mapTo(frame, item.topLeft() + QPoint(8, 4)),
                         QSize(40, item.height() - 8));
        EXPECT_GT(qrvltest::inkedPixels(image, text), 0) << "entry " << row << " shows its name at (8, 4)";
        if (row == frame->ContactsLB->currentRow())
            continue; // its focus frame runs along the edge
        // The strip left of the name. It is 7 pixels wide, columns 0 to 6, and trimming one pixel
        // on each side leaves columns 1 to 5 to be checked for blankness; a name starting further
        // left than 8 would put ink there.
        const QRect gap(frame->ContactsLB->viewport()->mapTo(frame, item.topLeft()), QSize(7, item.height()));
        EXPECT_EQ(qrvltest::inkedPixels(image, gap.adjusted(1, 1, -1, -1)), 0)
            << "entry " << row << " starts at 8";
    }
    qrvltest::saveScreenshot(frame, QStringLiteral("group_memb_frame_") + (GetParam() ? "dark" : "light"));
}

// Runs the picture test once for each look; the names make the two results readable as Light and
// Dark instead of by index.
INSTANTIATE_TEST_SUITE_P(Look, GroupMembFrameScreens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
