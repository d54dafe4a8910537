// The passwords window's commands on a real database with the real clipboard: copy and paste make
// titled copies, a cut sends entries or groups to the trash and a paste brings them back under
// their ids (groups with their members), Cut is off without the trash, every copy carries the
// secret mark and starts the countdown, a damaged stream stores nothing, and a delete asks by the
// read-only entries.

#include "tests/modules/passwords/passwords_form_fixture.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_services.h"
#include "modules/passwords/core/pass_group_rules.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/pass_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using namespace Passwords;

class PasswordsCommandsTest : public PasswordsFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PasswordsFormTest::SetUp());
        RegisterClipboardFormats();
        QGuiApplication::clipboard()->clear();
        PasswordsServices().StartClearCBTimer = [this] { ++countdowns; };
        ItemModelSettings().TrashEnabled = true;
    }
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = true;
        QGuiApplication::clipboard()->clear();
        PasswordsFormTest::TearDown();
    }
    void openWith()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        form->MessageHook = [this](const QString &Text, const QString &, unsigned) {
            asked << Text;
            return IDYES;
        };
    }
    void chooseEntries(const QList<qint64> &IDs)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
        form->PassEntriesVT->setFocus();
        QApplication::processEvents();
        auto *selection = form->PassEntriesVT->selectionModel();
        selection->clearSelection();
        for (qint64 id : IDs) {
            TTreeNode *node = form->EntryNode(id);
            ASSERT_NE(node, nullptr) << id;
            selection->setCurrentIndex(form->EntriesModel->indexOf(node),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        form->GroupsActive = false;
    }
    void chooseGroup(qint64 ID)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(ID) != nullptr && !form->Loading(); }));
        form->GroupsVT->setFocus();
        QApplication::processEvents();
        form->GroupsVT->selectionModel()->setCurrentIndex(form->GroupsModel->indexOf(form->GroupNode(ID)),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        form->GroupsActive = true;
    }
    // The titles of the stored live entries, or of those in the trash.
    QStringList storedTitles(bool Trash)
    {
        TPassEntryList list(db.get(), Trash);
        list.LoadAll();
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.Get(i)->GetFieldByID(pfTitle);
        titles.sort();
        return titles;
    }
    QList<qint64> storedGroupIDs(bool Trash)
    {
        TPassGroupList list(db.get(), Trash);
        list.LoadAll();
        QList<qint64> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.Get(i)->idItem();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    bool clipboardMarkedSecret() const
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
    }

    int countdowns = 0;
    QStringList asked;
};

TEST_F(PasswordsCommandsTest, CopyAndPasteMakeTitledCopiesWithNewIDs)
{
    const qint64 bank = addEntry({{801, "Bank"}, {802, "anna"}, {803, "s3cret"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({bank}));
    form->UpdateCommands();
    ASSERT_TRUE(form->Copy->isEnabled());
    form->Copy->trigger();
    EXPECT_EQ(countdowns, 1) << "a copy of entries runs the clearing countdown";
    EXPECT_TRUE(clipboardMarkedSecret());
    EXPECT_TRUE(ClipboardHasPassEntries());
    // The text for other programs names the fields; the password goes with it, marked.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("anna")));

    form->UpdateCommands();
    ASSERT_TRUE(form->Paste->isEnabled());
    form->Paste->trigger();
    form->Paste->trigger();
    EXPECT_EQ(storedTitles(false), (QStringList{"Bank", "Bank (Copy 1)", "Bank (Copy 2)"}));
    TPassEntryList all(db.get(), false);
    all.LoadAll();
    QSet<qint64> ids;
    for (int i = 0; i < all.Count(); ++i)
        ids.insert(all.Get(i)->idItem());
    EXPECT_EQ(ids.size(), 3);
    EXPECT_TRUE(ids.contains(bank));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryCount() == 3; }));
}

TEST_F(PasswordsCommandsTest, CutEntriesGoToTheTrashAndPasteBringsThemBackWithTheirIDs)
{
    const qint64 mail = addEntry({{801, "Mail"}, {803, "pw"}});
    const qint64 shop = addEntry({{801, "Shop"}});
    const qint64 group = addGroup(QStringLiteral("Web"), {QString::number(mail)});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({mail}));
    form->CutMIClick();
    EXPECT_TRUE(asked.isEmpty()) << "a cut asks nothing";
    EXPECT_EQ(storedTitles(false), QStringList{"Shop"});
    EXPECT_EQ(storedTitles(true), QStringList{"Mail"}) << "to the trash, never for good";
    EXPECT_EQ(countdowns, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryNode(mail) == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(chooseEntries({shop}));
    form->PasteMIClick();
    EXPECT_EQ(storedTitles(false), (QStringList{"Mail", "Shop"})) << "its own title, no copy title";
    EXPECT_EQ(storedTitles(true), QStringList());
    TPassEntryList back(db.get(), false);
    back.Load(QString::number(mail));
    ASSERT_EQ(back.Count(), 1) << "the same id";
    EXPECT_EQ(back.Get(0)->GetFieldByID(pfPassword), QStringLiteral("pw"));
    TPassGroupList groups(db.get(), false);
    groups.Load(QString::number(group));
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.Get(0)->PassEntries(), QStringList{QString::number(mail)}) << "still a member";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryNode(mail) != nullptr; }));
}

TEST_F(PasswordsCommandsTest, CutGroupsGoToTheTrashAndComeBackWithTheirMembers)
{
    const qint64 entry = addEntry({{801, "Router"}});
    const qint64 home = addGroup(QStringLiteral("Home"), {QString::number(entry)});
    TPassGroupList children(db.get(), false);
    TPassGroup *child = children.AddNew();
    child->SetTitle(QStringLiteral("Cellar"));
    child->SetidParent(home);
    child->Store(false);
    const qint64 cellar = child->idItem();
    // The stored ids come sorted; the two ids are drawn at random.
    const QList<qint64> both = home < cellar ? QList<qint64>{home, cellar} : QList<qint64>{cellar, home};
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseGroup(home));
    form->CutMIClick();
    EXPECT_EQ(storedGroupIDs(false), QList<qint64>());
    EXPECT_EQ(storedGroupIDs(true), both) << "with its sub-group, in the trash";
    EXPECT_EQ(storedTitles(false), QStringList{"Router"}) << "the entries stay";

    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(home) == nullptr && !form->Loading(); }));
    ASSERT_NO_FATAL_FAILURE(chooseGroup(0));
    form->PasteMIClick();
    EXPECT_EQ(storedGroupIDs(false), both);
    EXPECT_EQ(storedGroupIDs(true), QList<qint64>());
    TPassGroupList back(db.get(), false);
    back.Load(QString::number(cellar));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Get(0)->idParent(), home) << "under its parent again";
    back.Load(QString::number(home));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Get(0)->PassEntries(), QStringList{QString::number(entry)});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(cellar) != nullptr; }));
}

TEST_F(PasswordsCommandsTest, WithoutTheTrashCutIsOffWhileCopyAndDeleteStay)
{
    const qint64 bank = addEntry({{801, "Bank"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ItemModelSettings().TrashEnabled = false;
    ASSERT_NO_FATAL_FAILURE(chooseEntries({bank}));
    form->UpdateCommands();
    EXPECT_FALSE(form->Cut->isEnabled());
    EXPECT_TRUE(form->Copy->isEnabled());
    EXPECT_TRUE(form->Delete->isEnabled());
    form->CutMIClick();
    EXPECT_EQ(storedTitles(false), QStringList{"Bank"}) << "nothing went";
    EXPECT_FALSE(ClipboardHasPassEntries());
}

TEST_F(PasswordsCommandsTest, ADamagedStreamStoresNothing)
{
    addEntry({{801, "Bank"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({form->ShownEntries().front()->idItem()}));
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
    };
    // A group count of two million and no groups; a group list cut off inside its first record.
    const Case cases[] = {
        {"count beyond the data", QByteArray::fromHex("80841e00")},
        {"record cut off", QByteArray::fromHex("0100000007000000")},
    };
    for (const Case &c : cases) {
        asked.clear();
        PutStreamOnClipboard(c.Bytes, PassEntryClipboardFormat, true);
        form->PasteMIClick();
        EXPECT_EQ(asked, QStringList{LangText(6848)}) << c.Name;
        EXPECT_EQ(storedTitles(false), QStringList{"Bank"}) << c.Name;
        EXPECT_EQ(storedGroupIDs(false), QList<qint64>()) << c.Name;
    }
}

TEST_F(PasswordsCommandsTest, DeleteAsksByTheReadOnlyEntries)
{
    const qint64 open = addEntry({{801, "Open"}});
    const qint64 locked = addEntry({{801, "Locked"}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(locked));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({locked}));
    form->DeleteMIClick(false);
    EXPECT_EQ(asked, QStringList{LangText(gtxtNothingDeletable)});
    EXPECT_EQ(storedTitles(false), (QStringList{"Locked", "Open"}));

    asked.clear();
    ASSERT_NO_FATAL_FAILURE(chooseEntries({open, locked}));
    form->DeleteMIClick(false);
    EXPECT_EQ(asked, QStringList{LangText(gtxtDeleteSome)});
    EXPECT_EQ(storedTitles(false), QStringList{"Locked"});
    EXPECT_EQ(storedTitles(true), QStringList{"Open"}) << "to the trash without Shift";
}

} // namespace
