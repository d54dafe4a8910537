// The contacts window tried as a new user tries it, on a real database: two contacts picked with
// the mouse and dragged with Ctrl held onto another group, that group renamed in place, and a
// contact typed into the quick-add row; each step read back from the database.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/widgets/tree_edit_link.h"
#include "items/modules/contact_field_ids.h"

#include <QCursor>
#include <QDrag>
#include <QTimer>
#include <QWindow>
#include <QTest>

namespace {

class ContactsRoadTest : public ContactsFormTest
{
protected:
    QModelIndex contactIndex(qint64 ID) const
    {
        for (TTreeNode *node : form->ContactsModel->allNodes())
            if (TContact *contact = RowContact(node); contact && contact->idItem() == ID)
                return form->ContactsModel->indexOf(node);
        return {};
    }
    QPoint contactPoint(qint64 ID) const
    {
        const QModelIndex index = contactIndex(ID);
        return form->ContactsVT->visualRect(index).center();
    }
    QString storedGroupName(qint64 Group)
    {
        TContactList groups(db.get(), true, false, false);
        groups.LoadAll();
        TQRVLItem *group = groups.FindItem(Group);
        return group ? static_cast<TContact *>(group)->GetFieldByID(ContactField::GroupName)
                     : QStringLiteral("no group");
    }
};

TEST_F(ContactsRoadTest, CopyTwoContactsIntoAGroupRenameItAndAddAContact)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Alder")}});
    const qint64 bert = addContact({{ContactField::FirstName, QStringLiteral("Bert")},
                                    {ContactField::LastName, QStringLiteral("Birch")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")},
                                    {ContactField::LastName, QStringLiteral("Cedar")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"), 1, 0,
                                    {QString::number(anna), QString::number(bert), QString::number(carl)});
    const qint64 club = addGroup(QStringLiteral("Club"));
    ASSERT_NO_FATAL_FAILURE(open(0));
    TListTreeView *tree = form->GroupsVT;
    TListTreeView *list = form->ContactsVT;

    // The Friends group, clicked: its three members.
    const QRect friendsRow = tree->visualRect(form->GroupsModel->indexOf(groupNode(friends)));
    int before = refreshes;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, friendsRow.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    ASSERT_EQ(form->ContactCount(), 3);

    // Anna clicked, Bert added with Ctrl, and the two dragged away with the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, contactPoint(anna));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, contactPoint(bert));
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 2);
    // Through the window system, as a hand does it: the drag needs the button really held.
    QWindow *window = form->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint press = list->viewport()->mapTo(form.get(), contactPoint(bert));
    TTreeNode *clubNode = groupNode(club);
    const QRect clubRow = tree->visualRect(form->GroupsModel->indexOf(clubNode));
    bool dragged = false, dropped = false;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, press);
    // The first move only readies the list for a drag; the next one past the distance starts it.
    QTest::mouseMove(window, press + QPoint(0, 1));
    // Runs inside the drag's own loop. An offscreen drag cannot travel to another widget: its drop on
    // the Club row is handed over as the tree's drop event hands it, Ctrl held, then the button goes.
    QTimer::singleShot(0, form.get(), [&] {
        dragged = list->findChild<QDrag *>() != nullptr;
        if (dragged && form->GroupsVTDragOver(list, clubRow.center(), clubNode, TDropMode::OnNode))
            dropped = form->GroupsVTDragDrop(list, clubNode, TDropMode::OnNode, true);
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, press);
    });
    QTest::mouseMove(window, press + QPoint(0, QApplication::startDragDistance() + 4));
    ASSERT_TRUE(dragged) << "the list starts its own drag";
    ASSERT_TRUE(dropped) << "the Club row takes the contacts";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    QStringList both{QString::number(anna), QString::number(bert)};
    both.sort();
    EXPECT_EQ(storedMembers(club), both) << "copied into Club";
    EXPECT_EQ(storedMembers(friends).size(), 3) << "Ctrl kept them in Friends";
    EXPECT_EQ(form->ContactCount(), 3);

    // Club clicked, then clicked again on its name: the name is typed anew. (The drop refilled the
    // tree: its rows are found again.)
    before = refreshes;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualRect(form->GroupsModel->indexOf(groupNode(club))).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    ASSERT_EQ(form->ContactCount(), 2) << "Club lists the two copied contacts";
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, form->GroupsTextRect(groupNode(club)).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return tree->IsEditing() && QApplication::focusWidget(); }));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Chess club"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !tree->IsEditing(); }));
    EXPECT_EQ(storedGroupName(club), QStringLiteral("Chess club"));

    // The grey row on top of the list, clicked in its first-name cell: a new member of the club typed
    // in, Tab stepping on to the last name.
    ASSERT_EQ(form->GroupsVTStaticText(*groupNode(club)), QStringLiteral("2"));
    TListTreeView *quickAdd = form->ContactsAddNewVT;
    const QModelIndex nameCell = form->ContactsAddNewModel->indexOf(
        form->ContactsAddNewModel->root()->child(0), form->ColumnOfField(ContactField::FirstName));
    const QPoint at = quickAdd->visualRect(nameCell).center();
    QCursor::setPos(quickAdd->viewport()->mapToGlobal(at));
    QTest::mouseClick(quickAdd->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return quickAdd->IsEditing() && QApplication::focusWidget(); }));
    const qint64 dora = form->QuickAddContact()->idItem();
    before = refreshes;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dora"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return form->QuickAddColumn() == form->ColumnOfField(ContactField::LastName);
    })) << "Tab opens the last name's cell";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Elm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    TContactList stored(db.get(), false, false, false);
    stored.Load(QString::number(dora));
    ASSERT_EQ(stored.Count(), 1) << "the typed contact is stored";
    EXPECT_EQ(stored.Get(0)->GetFieldByID(ContactField::FirstName), QStringLiteral("Dora"));
    EXPECT_EQ(stored.Get(0)->GetFieldByID(ContactField::LastName), QStringLiteral("Elm"));
    EXPECT_TRUE(storedMembers(club).contains(QString::number(dora))) << "in the club it was typed in";
    EXPECT_EQ(form->ContactCount(), 3);
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), dora) << "and chosen in the list";
    ASSERT_NE(groupNode(club), nullptr);
    EXPECT_EQ(form->GroupsVTStaticText(*groupNode(club)), QStringLiteral("3")) << "the club's count follows";
}

} // namespace
