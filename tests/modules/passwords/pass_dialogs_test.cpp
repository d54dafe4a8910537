// The field and group dialogs on a real database, driven with keys and clicks as a user would.

#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/core/language.h"
#include "modules/passwords/core/pass_dialog_rules.h"
#include "modules/passwords/pass_field_dialog.h"
#include "modules/passwords/pass_group_dialog.h"
#include "ui/common/tree_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Drives the field and group dialogs through their widgets and then reads the outcome back through
// freshly loaded lists, so that the final checks see what the database holds and not what a dialog
// or its list still has in memory. The two dialogs store differently: the field dialog changes
// only the definition list it was given, and the test must call Store on that list afterwards,
// while the group dialog writes its group's row itself when accepted. A group therefore has its
// own row before its dialog opens. The list behind a dialog is declared before it, so it is
// destroyed after it.
class PassDialogsTest : public PasswordsFormTest
{
protected:
    // A user definition stored with Name; its id.
    qint32 addDefinition(const QString &Name, bool Masked = false)
    {
        // EXPECT_GE is used for the index because a fatal assertion such as ASSERT_GE may stand
        // only in a function that returns void, and this one returns the id.
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        const int index = defs.AddField(Name, 0);
        EXPECT_GE(index, 0);
        defs.Get(index)->SetMasked(Masked);
        defs.Store(false);
        return defs.Get(index)->idField();
    }
    QString storedValue(qint64 Entry, qint32 Field)
    {
        // A new list is loaded on every call, so the value comes from the database. The marker
        // text keeps a missing entry apart from an entry whose field is empty, which would
        // otherwise both give an empty string.
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(Entry));
        return list.Count() == 1 ? list.Get(0)->GetFieldByID(Field) : QStringLiteral("<no entry>");
    }
    const TPassEntryField *storedDefinition(qint32 Field)
    {
        // The returned pointer belongs to the list in m_defs. The next call replaces that list, so
        // finish with one result before asking for another.
        m_defs = std::make_unique<TPassEntryFieldList>(db.get());
        m_defs->LoadAll();
        // With false the lookup also finds hidden definitions; with true it finds enabled ones
        // only. Callers can thus check Enabled themselves instead of getting a null pointer for a
        // hidden field.
        const int index = m_defs->IndexOfField(Field, false);
        return index >= 0 ? m_defs->Get(index) : nullptr;
    }
    // Shows the group dialog for the stored group (or a new one stored first, as the main window
    // does) and leaves it open.
    std::unique_ptr<TPassGroupDialog> openGroup(TPassGroupList &List, qint64 ID)
    {
        // An ID of 0 asks for a new group. Pass an empty list in that case, because the dialog is
        // built on item 0, which has to be the group added here.
        if (ID != 0)
            List.Load(QString::number(ID));
        else
            List.AddNew()->Store(false);
        // The dialog gets a reference to an item of the caller's list, so that list has to live
        // for as long as the returned dialog is in use.
        auto dialog = std::make_unique<TPassGroupDialog>(*List.Get(0), nullptr, nullptr);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        return dialog;
    }
    std::unique_ptr<TPassEntryFieldList> m_defs;
};

// A masked definition is given a value in an entry, hidden, and then chosen by name in the dialog.
// After Store the same id must be enabled again, still masked, and the entry must still give 4711
// for it.
TEST_F(PassDialogsTest, AHiddenDefinitionComesBackWithItsValues)
{
    const qint32 pin = addDefinition(QStringLiteral("PIN"), true);
    const qint64 entry = addEntry({{801, QStringLiteral("Bank card")}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(entry));
        list.Get(0)->SetFieldByID(pin, QStringLiteral("4711"));
        list.Get(0)->Store(false);
    }
    // The flag is cleared directly in the table, so this has to run before defs is loaded; a list
    // loaded earlier would still show the definition as enabled.
    db->ExecWriteSQL(1, QStringLiteral("update PassEntryFields set Enabled=0 where idField=:P0"), pin, false);

    TPassEntryFieldList defs(db.get());
    defs.LoadAll();
    // The same id is looked up twice: found when hidden definitions count, not found when only
    // enabled ones do. Together the two results prove that the row exists and is hidden.
    ASSERT_GE(defs.IndexOfField(pin, false), 0);
    ASSERT_LT(defs.IndexOfField(pin, true), 0) << "the definition is hidden";
    TPassFieldDialog dialog(defs, -1);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), LangText(650));
    ASSERT_TRUE(dialog.NameCB->isVisible()) << "hidden definitions are offered";
    EXPECT_FALSE(dialog.NameEd->isVisible());
    const int row = dialog.NameCB->findText(QStringLiteral("PIN"));
    ASSERT_GE(row, 0);
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "no name yet";
    // Choosing it as a user does: open the list, walk to the row, take it.
    dialog.NameCB->setFocus();
    dialog.NameCB->showPopup();
    QAbstractItemView *popup = dialog.NameCB->view();
    // The key press below goes to the popup's view, so the test waits until the list is really
    // open.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return popup->isVisible(); }));
    popup->setCurrentIndex(popup->model()->index(row, 0));
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(dialog.TypeCB->currentIndex(), 1) << "the definition's kind comes along";
    ASSERT_TRUE(dialog.OKBtn->isEnabled());
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_GE(dialog.EditIndex(), 0);
    EXPECT_EQ(defs.Get(dialog.EditIndex())->idField(), pin) << "the old id, not a new definition";
    // The lambda counts the definitions in the database while defs is still unsaved, which gives
    // the number from before the dialog. It must therefore run ahead of the Store below, after
    // which both counts would agree even if a definition had been added.
    EXPECT_EQ(defs.Count(), [&] {
        TPassEntryFieldList before(db.get());
        before.LoadAll();
        return before.Count();
    }()) << "nothing was added";
    defs.Store(false);

    const TPassEntryField *stored = storedDefinition(pin);
    ASSERT_NE(stored, nullptr);
    EXPECT_GT(stored->Enabled(), 0);
    EXPECT_TRUE(stored->Masked());
    EXPECT_EQ(storedValue(entry, pin), QStringLiteral("4711"));
}

// Entries hold their values under the definition's id and not under its name. Renaming the
// definition once must therefore show in both entries, while each keeps its own value.
TEST_F(PassDialogsTest, ARenameReachesEveryEntry)
{
    const qint32 account = addDefinition(QStringLiteral("Account"));
    const qint64 first = addEntry({{801, QStringLiteral("Bank")}});
    const qint64 second = addEntry({{801, QStringLiteral("Insurance")}});
    for (const auto &[id, value] :
         {std::pair{first, QStringLiteral("DE 12 3456")}, {second, QStringLiteral("P-998")}}) {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetFieldByID(account, value);
        list.Get(0)->Store(false);
    }
    TPassEntryFieldList defs(db.get());
    defs.LoadAll();
    int index = defs.IndexOfField(account, true);
    ASSERT_GE(index, 0);
    const int count = defs.Count();

    // An index of 0 or more opens the dialog for that definition, with its name in NameEd; -1, as
    // in the other tests, asks for a new field. The two modes also differ in their window title,
    // text 651 against 650.
    TPassFieldDialog dialog(defs, index);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), LangText(651));
    EXPECT_FALSE(dialog.NameCB->isVisible()) << "an edited field takes no hidden definition";
    ASSERT_TRUE(dialog.NameEd->isVisible());
    EXPECT_EQ(dialog.NameEd->text(), QStringLiteral("Account"));
    EXPECT_EQ(dialog.TypeCB->currentIndex(), 0);
    dialog.NameEd->setFocus();
    dialog.NameEd->selectAll();
    QTest::keyClick(dialog.NameEd, Qt::Key_Backspace);
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "an empty name disables OK";
    QTest::keyClicks(dialog.NameEd, QStringLiteral("Contract no"));
    dialog.TypeCB->setCurrentIndex(1);
    // Return in the name box must accept the dialog just as a click on OK does.
    QTest::keyClick(dialog.NameEd, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.EditIndex(), index) << "the row keeps its own definition";
    EXPECT_EQ(defs.Count(), count);
    defs.Store(false);

    const TPassEntryField *stored = storedDefinition(account);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name(), QStringLiteral("Contract no"));
    EXPECT_TRUE(stored->Masked()) << "the kind reaches the same definition";
    EXPECT_EQ(storedValue(first, account), QStringLiteral("DE 12 3456"));
    EXPECT_EQ(storedValue(second, account), QStringLiteral("P-998"));
    TPassEntryList list(db.get(), false);
    // Load takes several ids joined by commas, for example "5,6". The entry list brings its own
    // definitions in Fields(), so the new name is checked here the way entries see it.
    list.Load(QString::number(first) + u',' + QString::number(second));
    const int shown = list.Fields().IndexOfField(account, true);
    ASSERT_GE(shown, 0);
    EXPECT_EQ(list.Fields().Get(shown)->Name(), QStringLiteral("Contract no"));
}

// Both cases share one definition list, and the second relies on what the first added to it. If a
// new database had 10 definitions, the list would hold 11 after the first case and still 11 after
// the second.
TEST_F(PassDialogsTest, ANewFieldByNameWithoutHiddenDefinitions)
{
    TPassEntryFieldList defs(db.get());
    defs.LoadAll();
    // This is a precondition for the loop below: with a hidden definition present the dialog would
    // offer NameCB instead of NameEd, and the typed text would have nowhere to go.
    for (int i = 0; i < defs.Count(); ++i)
        ASSERT_GT(defs.Get(i)->Enabled(), 0) << "a new database hides no definition";
    const int count = defs.Count();
    const struct
    {
        const char *typed;
        int kind;
        int added;
    } cases[] = {
        {"Licence key", 1, 1},
        // The name of a visible definition reuses it: the editor shows a second row for it.
        {"Licence key", 0, 0},
    };
    for (const auto &c : cases) {
        TPassFieldDialog dialog(defs, -1);
        dialog.show();
        EXPECT_FALSE(dialog.NameCB->isVisible());
        ASSERT_TRUE(dialog.NameEd->isVisible());
        QTest::keyClicks(dialog.NameEd, QString::fromLatin1(c.typed));
        dialog.TypeCB->setCurrentIndex(c.kind);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        ASSERT_GE(dialog.EditIndex(), 0) << c.typed;
        EXPECT_EQ(defs.Get(dialog.EditIndex())->Name(), QString::fromLatin1(c.typed));
        // In the second case the reused definition was masked by the first one, and choosing kind
        // 0 has to clear that again. Reusing a name therefore still applies the chosen kind.
        EXPECT_EQ(defs.Get(dialog.EditIndex())->Masked(), c.kind == 1);
        // The id is already there although nothing has been stored yet.
        EXPECT_GE(defs.Get(dialog.EditIndex())->idField(), FirstUserFieldID);
        EXPECT_EQ(defs.Count(), count + 1) << "the second time adds nothing";
    }
    // defs is deliberately never stored in this test. A second list read from the database must
    // still have the original count, although defs itself has one more.
    TPassEntryFieldList untouched(db.get());
    untouched.LoadAll();
    EXPECT_EQ(untouched.Count(), count) << "the dialog writes nothing itself";
}

// The group is stored with a parent that is deleted afterwards, so it still carries an id that
// leads nowhere. The dialog has to treat that as the top level: parent id 0, shown with text 1073,
// and written to the row on OK.
TEST_F(PassDialogsTest, AGroupWhoseParentIsGoneGoesToTheTopLevel)
{
    const qint64 gone = addGroup(QStringLiteral("Old parent"));
    TPassGroupList groups(db.get(), false);
    groups.AddNew()->Store(false);
    TPassGroup &group = *groups.Get(0);
    group.SetidParent(gone);
    group.Store(false);
    {
        // The parent is deleted through a list of its own, so the group object in groups is not
        // touched and keeps the old parent id that the dialog is to resolve.
        TPassGroupList doomed(db.get(), false);
        doomed.Load(QString::number(gone));
        ASSERT_EQ(doomed.Count(), 1);
        doomed.DeleteItem(doomed.Get(0)->idItem(), false, false);
    }

    TPassGroupDialog dialog(group, nullptr, nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(dialog.ParentBtn->isVisible()) << "a new group picks its parent";
    EXPECT_EQ(dialog.ParentBtn->text(), LangText(1073));
    EXPECT_EQ(dialog.ParentID(), 0);
    EXPECT_FALSE(dialog.OKBtn->isEnabled()) << "no title yet";
    QTest::keyClick(dialog.TitleEd, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible()) << "Enter with OK disabled does nothing";
    QTest::keyClicks(dialog.TitleEd, QStringLiteral("Banks"));
    ASSERT_TRUE(dialog.OKBtn->isEnabled());
    QTest::keyClick(dialog.TitleEd, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(group.Subject(), QString()) << "the given group object stays as it was";

    // Since the passed object keeps its empty title, the new title and the parent id 0 can be seen
    // only by loading the row again.
    TPassGroupList stored(db.get(), false);
    stored.Load(QString::number(group.idItem()));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Subject(), QStringLiteral("Banks"));
    EXPECT_EQ(stored.Get(0)->idParent(), 0);
}

// Follows the parent from the preset group to one picked in the drop-down, then through a press
// that must be ignored and a cancelled pick. Time comes from a variable, so the reopening rule is
// tested without waiting.
TEST_F(PassDialogsTest, ANewGroupPicksItsParentInTheDropDown)
{
    const qint64 work = addGroup(QStringLiteral("Work"));
    const qint64 home = addGroup(QStringLiteral("Home"));
    TPassGroupList groups(db.get(), false);
    TPassGroup *group = groups.AddNew();
    group->SetidParent(work); // the group focused in the tree when New was chosen
    group->Store(false);
    // The clock lambda captures this by reference: raising the variable moves the dialog's time
    // on. It is declared before the dialog so that it outlives it.
    qint64 now = 10000;
    TPassGroupDialog dialog(*group, nullptr, nullptr);
    dialog.SetPickerClock([&] { return now; });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(dialog.ParentBtn->text(), QStringLiteral("Work"));

    QTest::mouseClick(dialog.ParentBtn, Qt::LeftButton);
    // ParentPicker() gives a null pointer while no picker is open, and the test uses that below as
    // the sign that the list is closed.
    TTreeForm *picker = dialog.ParentPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return picker->isVisible(); }));
    QTreeWidgetItem *homeRow = nullptr;
    // The walk ends at the first match or at the end of the tree, so homeRow stays null when the
    // group is not offered.
    for (QTreeWidgetItemIterator it(picker->TreeVT); *it && !homeRow; ++it)
        if (picker->RowID(*it) == home)
            homeRow = *it;
    ASSERT_NE(homeRow, nullptr) << "the other groups are offered";
    picker->TreeVT->setCurrentItem(homeRow);
    QTest::keyClick(picker->TreeVT, Qt::Key_Return);
    // The picker goes away only once events have run, hence the wait. The old picker pointer is
    // not used after this; ParentPicker() is asked again each time.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog.ParentPicker() == nullptr; }));
    EXPECT_EQ(dialog.ParentID(), home);
    EXPECT_EQ(dialog.ParentBtn->text(), QStringLiteral("Home"));

    // The press that closed the picker reaches the button too: it must not open it again.
    now += 100;
    QTest::mouseClick(dialog.ParentBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.ParentPicker(), nullptr);
    // The pick was made at 10000 and the ignored press came at 10100, so this press is at 10100 +
    // QuietMs. That is a full quiet period after the ignored press too, so it opens the picker
    // whichever of the two the guard counts from.
    now += TPickerReopenGuard::QuietMs;
    QTest::mouseClick(dialog.ParentBtn, Qt::LeftButton);
    ASSERT_NE(dialog.ParentPicker(), nullptr) << "later it opens again";
    dialog.ParentPicker()->CancelBtnClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog.ParentPicker() == nullptr; }));
    EXPECT_EQ(dialog.ParentID(), home) << "a cancelled pick changes nothing";

    QTest::keyClicks(dialog.TitleEd, QStringLiteral("Garden"));
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    TPassGroupList stored(db.get(), false);
    stored.Load(QString::number(group->idItem()));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->idParent(), home);
    EXPECT_EQ(stored.Get(0)->Subject(), QStringLiteral("Garden"));
}

TEST_F(PassDialogsTest, EditingANestedGroupKeepsItsParent)
{
    const qint64 parent = addGroup(QStringLiteral("Work"));
    qint64 child = 0;
    {
        TPassGroupList list(db.get(), false);
        TPassGroup *group = list.AddNew();
        group->SetTitle(QStringLiteral("Servers"));
        group->SetidParent(parent);
        group->Store(false);
        // The id is copied out because the list ends with this block.
        child = group->idItem();
    }
    TPassGroupList groups(db.get(), false);
    auto dialog = openGroup(groups, child);
    EXPECT_FALSE(dialog->ParentBtn->isVisible()) << "a stored group keeps its parent here";
    EXPECT_EQ(dialog->TitleEd->text(), QStringLiteral("Servers"));
    EXPECT_EQ(dialog->TitleEd->selectedText(), QStringLiteral("Servers"));
    // The title is selected when the dialog opens, so typing replaces it: "Servers" becomes
    // "Hosts". Without the selection the new text would be added to the old.
    QTest::keyClicks(dialog->TitleEd, QStringLiteral("Hosts"));
    // The box is clicked after the typing because it disables the title. The title typed before
    // must still be stored, together with the read-only state.
    dialog->ReadOnlyCB->click();
    EXPECT_FALSE(dialog->TitleEd->isEnabled()) << "read-only locks the title outside multi-user mode";
    EXPECT_TRUE(dialog->ReadOnlyCB->isEnabled());
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    TPassGroupList stored(db.get(), false);
    stored.Load(QString::number(child));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Subject(), QStringLiteral("Hosts"));
    EXPECT_EQ(stored.Get(0)->idParent(), parent);
    EXPECT_TRUE(stored.Get(0)->StatusReadOnly());
}

// With the option on, typing "banks" gives "Banks"; with it off the text stays as typed. Once a
// letter has been typed and deleted, "banks" stays small even with the option on.
TEST_F(PassDialogsTest, TheTitlesFirstLetterGoesUpAsTyped)
{
    const struct
    {
        const char *name;
        bool capitalize;
        bool deleteFirst; // type a letter and take it back before the title
        const char *expected;
    } cases[] = {
        {"capitalised", true, false, "Banks"},
        {"switched off", false, false, "banks"},
        // A user who deleted the capital wanted the small letter.
        {"after a deletion", true, true, "banks"},
    };
    for (const auto &c : cases) {
        // The option is set before the dialog is opened, and in every case, so no case depends on
        // the value left by the one before.
        Settings::Options.CapitalizeFirstLetter = c.capitalize;
        TPassGroupList groups(db.get(), false);
        // An id of 0 gives a new, stored group without a title, so the first key typed really is
        // the title's first letter.
        auto dialog = openGroup(groups, 0);
        if (c.deleteFirst) {
            QTest::keyClicks(dialog->TitleEd, QStringLiteral("x"));
            QTest::keyClick(dialog->TitleEd, Qt::Key_Backspace);
            ASSERT_TRUE(dialog->TitleEd->text().isEmpty()) << c.name;
        }
        QTest::keyClicks(dialog->TitleEd, QStringLiteral("banks"));
        EXPECT_EQ(dialog->TitleEd->text(), QString::fromLatin1(c.expected)) << c.name;
    }
}

// The typed text replaces the selected title in the box only. After Escape the row, loaded afresh,
// must still have the old title.
TEST_F(PassDialogsTest, EscapeStoresNothing)
{
    const qint64 id = addGroup(QStringLiteral("Travel"));
    TPassGroupList groups(db.get(), false);
    auto dialog = openGroup(groups, id);
    QTest::keyClicks(dialog->TitleEd, QStringLiteral("Trips"));
    QTest::keyClick(dialog->TitleEd, Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    TPassGroupList stored(db.get(), false);
    stored.Load(QString::number(id));
    ASSERT_EQ(stored.Count(), 1);
    EXPECT_EQ(stored.Get(0)->Subject(), QStringLiteral("Travel"));
}

} // namespace
