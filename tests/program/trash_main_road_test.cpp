// The trash module in the main window on a database of its own, as start-up installs it: a contact
// and a note with two pages go to the trash through their item lists; the navigation panel opens
// the trash window in its slot; the user selects the note, presses Delete and answers Yes, and the
// note and its pages are gone from the database; then the contact, Restore, and it is live again;
// the next idle pass shows the trash button empty.

#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/ui/main/main_form_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/trash.h"
#include "items/modules/contacts.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "modules/crossviews/trash_form.h"
#include "program/trash_setup.h"
#include "ui/main/navigation_panel.h"

#include <QMessageBox>
#include <QTest>

namespace {

constexpr int trashModule = 7;

class TrashMainRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        Settings::Trash.Enabled = true;
        InstallTrashModuleServices();
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        TTrashForm::FreeTrashUndoStack();
        TrashServices() = {};
    }
    qint64 count(const char *Select, qint64 ID)
    {
        return form->Database().ReadFieldAsInt64(QLatin1String(Select), ID);
    }
    TTreeNode *rowOf(TTrashForm *Trash, qint64 ID)
    {
        for (TTreeNode *node : Trash->ItemsModel->allNodes())
            if (TDeletedItem *entry = Trash->EntryOfNode(node); entry && entry->idItem() == ID)
                return node;
        return nullptr;
    }
    // A click on the row, as the user makes it.
    void clickRow(TTrashForm *Trash, qint64 ID)
    {
        TTreeNode *node = rowOf(Trash, ID);
        ASSERT_NE(node, nullptr) << ID;
        const QRect rect = Trash->ItemsVT->visualRect(Trash->ItemsModel->indexOf(node));
        ASSERT_TRUE(Trash->ItemsVT->viewport()->rect().contains(rect.center()));
        QTest::mouseClick(Trash->ItemsVT->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(TrashMainRoadTest, DeletingTheNoteForGoodAndRestoringTheContact)
{
    form->resize(1100, 680);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    TDB &db = form->Database();

    TContactList contacts(&db, false, false, false);
    TContact *contact = contacts.AddNew();
    contact->SetFieldByID(ContactField::FirstName, QStringLiteral("Clara"));
    contact->SetFieldByID(ContactField::LastName, QStringLiteral("Holm"));
    contact->Store(false);
    const qint64 contactID = contact->idItem();
    TNoteTreeInfoList trees(&db);
    trees.Load();
    TTreeInfo *tree = trees.AddNew();
    tree->SetName(QStringLiteral("Kitchen"));
    tree->Store(false);
    TNoteList notes(&db);
    TNote *note = notes.AddNew();
    note->SetTitle(QStringLiteral("Recipes"));
    note->SetidTree(qint32(tree->idTree()));
    note->Store(false);
    const qint64 noteID = note->idItem();
    const qint64 soup = bookkeeping::notePage(db, noteID, QStringLiteral("Soup"));
    const qint64 bread = bookkeeping::notePage(db, noteID, QStringLiteral("Bread"));
    contacts.DeleteItem(contact, true, false);
    notes.DeleteItem(note, true, false);
    ASSERT_EQ(count("select count(*) from TrashView where idItem=:P0", contactID), 1);
    ASSERT_EQ(count("select count(*) from TrashView where idItem=:P0", noteID), 1);
    // As the module windows do after their delete: the idle pass then shows the trash full.
    form->setItemsChanged(true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NavigationPanel()->trashFull(); }));

    TNavButton *button = navigationButton(trashModule);
    ASSERT_NE(button, nullptr) << "the navigation panel offers the trash";
    QTest::mouseClick(button, Qt::LeftButton);
    auto *trash = qobject_cast<TTrashForm *>(form->ActiveForm());
    ASSERT_NE(trash, nullptr) << "the trash slot shows the trash window, not a placeholder";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !trash->Loading() && trash->ShownCount() == 2; }));
    // Its tool bar and search box sit in the main window's tool bar area.
    EXPECT_TRUE(trash->TopPan->isVisible());
    EXPECT_FALSE(trash->isAncestorOf(trash->TopPan)) << "hosted beside the module area";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("trash_main_window"));

    // The note, Delete, Yes.
    clickRow(trash, noteID);
    trash->ItemsVT->setFocus();
    QStringList boxes;
    qrvltest::driveModal<QMessageBox>(
        [&](QMessageBox &Box) {
            boxes << Box.text();
            Box.button(QMessageBox::Yes)->click();
        },
        [&] { QTest::keyClick(trash->ItemsVT, Qt::Key_Delete); }, QMessageBox::Yes, &boxes);
    EXPECT_EQ(boxes, QStringList{LangText(2807)});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !trash->Loading() && trash->ShownCount() == 1; }));
    EXPECT_EQ(count("select count(*) from Notes where idNote=:P0", noteID), 0);
    EXPECT_EQ(count("select count(*) from NoteTabs where idNoteTab=:P0", soup), 0);
    EXPECT_EQ(count("select count(*) from NoteTabs where idNoteTab=:P0", bread), 0);
    EXPECT_EQ(count("select count(*) from Contacts where idContact=:P0", contactID), 1);

    // The contact, Restore.
    clickRow(trash, contactID);
    QAction *restore = trash->Restore;
    ASSERT_NE(restore, nullptr);
    restore->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !trash->Loading() && trash->ShownCount() == 0; }));
    EXPECT_EQ(count("select Status from Contacts where idContact=:P0", contactID), 0) << "live again";
    EXPECT_EQ(count("select count(*) from TrashView where idItem=:P0", contactID), 0);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !form->NavigationPanel()->trashFull(); }))
        << "the next idle pass shows the trash empty";
}

} // namespace
