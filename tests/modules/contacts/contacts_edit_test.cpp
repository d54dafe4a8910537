// The contact list's in-place edits and the quick-add row on a real database, driven with keys and
// clicks: each kind of cell editor stores what was typed, a typed character starts an edit, read-
// only contacts refuse, the focus stores the contact it leaves, and the quick-add row stores a
// typed contact in the focused group and account, discards it on Escape, keeps it across its
// cells, and hands the keys over to the list and back.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

namespace {

// Most tests first write contacts or groups to the database, then open the form, drive its two
// trees with keys and clicks, and compare the result with lists loaded anew from the database. The
// contact list and the quick-add row are separate trees with separate models. The editing helpers
// build on each other: a cell is focused before F2 opens it, and typed keys go to whichever widget
// has the focus, so an editor must be open by then. Helpers that contain fatal assertions leave
// only themselves on failure, so the tests wrap them in ASSERT_NO_FATAL_FAILURE.
class ContactsEditTest : public ContactsFormTest
{
protected:
    // A user field of values to choose from, a column of the list.
    qint32 addValueListField()
    {
        TContactFieldList fields(db.get(), false);
        fields.LoadAll();
        const int index = fields.AddField(QStringLiteral("Level"), ftComboBox);
        EXPECT_GE(index, 0);
        // The order counts: the value-list case opens on Gold and presses Down once to reach
        // Silver.
        fields.Get(index)->SetValues(
            {QStringLiteral("Gold"), QStringLiteral("Silver"), QStringLiteral("Bronze")});
        // Stored before the form opens, so that the form finds the field when it builds its
        // columns.
        fields.Store(false);
        return fields.Get(index)->idField();
    }
    // Gives an invalid index when the contact has no row or the field has no column, and focusCell
    // then fails on it. Ask for the index again after a reload, as a QModelIndex is not meant to
    // outlive changes to its model.
    QModelIndex cellOf(qint64 ID, qint32 Field) const
    {
        TTreeNode *node = FindNodeByID(form->ContactsVT, ID);
        const int column = form->ColumnOfField(Field);
        return node && column >= 0 ? form->ContactsModel->indexOf(node, column) : QModelIndex();
    }
    // Focuses the cell as the arrow keys and a click do.
    void focusCell(const QModelIndex &Cell)
    {
        ASSERT_TRUE(Cell.isValid());
        form->ContactsVT->setFocus();
        // The whole row is selected, but the current index keeps the cell's column, and that
        // column decides which field F2 or a typed character edits. Moving it to another contact
        // also makes the form store the one left behind.
        form->ContactsVT->selectionModel()->setCurrentIndex(Cell, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
        // The window system may grant the focus only after events have run, so it is polled for
        // instead of checked once.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
    }
    // F2 on the focused cell opens its editor, which takes the focus.
    void editFocusedCell()
    {
        QTest::keyClick(form->ContactsVT, Qt::Key_F2);
        ASSERT_TRUE(form->ContactsVT->IsEditing()) << "the cell's editor is open";
        // typeIntoEditor and pressInEditor send to the focus widget. If the list still had the
        // focus, their keys would reach the list and not the editor.
        ASSERT_NE(QApplication::focusWidget(), form->ContactsVT);
    }
    // Reads through a list of its own, so it shows what the database holds and not what the form
    // has in memory. A contact that cannot be loaded gives "<gone>", which keeps it apart from a
    // stored contact whose field is empty. The tests pass ids as numbers too: 1 is the first name,
    // 2 the last name, 15 the birthday, 21 the company, 22 the job title.
    QString stored(qint64 ID, qint32 Field) const
    {
        TContactList fresh(db.get(), false, false, false);
        fresh.Load(QString::number(ID));
        return fresh.Count() == 1 ? fresh.Get(0)->GetFieldByID(Field) : QStringLiteral("<gone>");
    }
    // Counts stored contacts only: the one being typed into the quick-add row does not show up
    // here until it is stored.
    int storedContactCount() const
    {
        TContactList all(db.get(), false, false, false);
        all.LoadAll();
        return all.Count();
    }
    // The centre of the cell in viewport coordinates, the form in which QTest::mouseClick takes
    // its position. The quick-add tree's row is the first child of its model's root.
    QPoint overlayCell(int Column) const
    {
        TTreeNode *row = form->ContactsAddNewModel->root()->child(0);
        return form->ContactsAddNewVT->visualRect(form->ContactsAddNewModel->indexOf(row, Column)).center();
    }
    // A click on the quick-add row's cell, the mouse resting there afterwards.
    void clickQuickAdd(int Column)
    {
        const QPoint at = overlayCell(Column);
        // QTest::mouseClick delivers its events without moving the real cursor, so the cursor is
        // placed by hand for code that asks where the mouse is.
        QCursor::setPos(form->ContactsAddNewVT->viewport()->mapToGlobal(at));
        QTest::mouseClick(form->ContactsAddNewVT->viewport(), Qt::LeftButton, {}, at);
        // Both conditions are needed. When the click comes from another cell of the row, an editor
        // is already open, and only the column tells that the new cell has taken over.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            return form->ContactsAddNewVT->IsEditing() && form->QuickAddColumn() == Column;
        })) << "the row opens its editor in the clicked cell";
    }
    void typeIntoEditor(const QString &Text) { QTest::keyClicks(QApplication::focusWidget(), Text); }
    void pressInEditor(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), Key, Modifiers);
    }
    // The row's kind tells its state: rkNewEntry at rest, rkNewEntryEditing while a contact is
    // being typed.
    quint8 quickAddKind() const { return form->ContactsAddNewModel->root()->child(0)->kind; }
    void moveMouseAway()
    {
        // Five pixels inside the bottom right corner: still over the form, but far from the
        // quick-add row at the top of the list.
        QCursor::setPos(form->mapToGlobal(QPoint(form->width() - 5, form->height() - 5)));
    }
};

TEST_F(ContactsEditTest, EachKindOfCellEditorStoresWhatWasTyped)
{
    const qint32 level = addValueListField();
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::MobilePhone, QStringLiteral("030 1")},
                                    {level, QStringLiteral("Gold")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_GE(form->ColumnOfField(level), 0) << "the user field has a column";
    // Each case names a field, a step that runs while that field's editor is open, and the text
    // expected in the database. The step may end the edit itself, as the value list does.
    struct Case
    {
        const char *what;
        qint32 field;
        std::function<void()> type;
        QString expected;
    };
    // Looks the editor up at each call, because every case opens a new one.
    const auto editorOf = [&] { return form->ContactsVT->EditLink(); };
    const Case cases[] = {
        {"tag text", 1,
         [&] {
             ASSERT_NE(dynamic_cast<TVTTagTextEdit *>(editorOf()), nullptr);
             // Nothing is selected first, yet the result must be "Zoe" and not "AnnaZoe": an
             // editor opened with F2 has to let typing replace the old text.
             typeIntoEditor(QStringLiteral("Zoe"));
         },
         QStringLiteral("Zoe")},
        {"plain text keeps its characters", 3,
         [&] {
             auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
             ASSERT_NE(edit, nullptr);
             edit->selectAll();
             // The angle brackets and the ampersand would come back changed if the text were
             // treated as markup or escaped on its way to the database.
             typeIntoEditor(QStringLiteral("+49 <30> & 1"));
         },
         QStringLiteral("+49 <30> & 1")},
        {"date", 15,
         [&] {
             auto *date = dynamic_cast<TVTDateTimeEdit *>(editorOf());
             ASSERT_NE(date, nullptr);
             // The date is set on the frame and not typed, so the case does not depend on how a
             // date is written in the editor. The expected text comes from ContactDateToText, the
             // same form the field is compared in.
             date->Frame()->SetDateTime(qrvl::EncodeDate(1984, 3, 7));
         },
         ContactDateToText(qrvl::EncodeDate(1984, 3, 7))},
        {"value list: the list drops down and a choice ends the edit", level,
         [&] {
             auto *list = dynamic_cast<TVTComboBoxEdit *>(editorOf());
             ASSERT_NE(list, nullptr);
             // The keys below go to the popup's view, so the list must have dropped down with the
             // editor, without a further key.
             ASSERT_TRUE(list->Combo()->isListOpen());
             EXPECT_EQ(list->Combo()->currentText(), QStringLiteral("Gold"));
             QTest::keyClick(list->Combo()->view(), Qt::Key_Down);
             QTest::keyClick(list->Combo()->view(), Qt::Key_Return);
             // Return in the popup ends the edit along with the choice, with no second Return in
             // the cell.
             EXPECT_FALSE(form->ContactsVT->IsEditing());
         },
         QStringLiteral("Silver")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, c.field)));
        ASSERT_NO_FATAL_FAILURE(editFocusedCell());
        ASSERT_NO_FATAL_FAILURE(c.type());
        // The value-list case has already closed its editor. A Return sent then would land on
        // whatever widget has the focus by now.
        if (form->ContactsVT->IsEditing())
            pressInEditor(Qt::Key_Return);
        EXPECT_FALSE(form->ContactsVT->IsEditing());
        EXPECT_EQ(stored(anna, c.field), c.expected) << "stored and read back";
    }
    // A date taken away and a choice taken back clear their fields.
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, ContactField::Birthday)));
    ASSERT_NO_FATAL_FAILURE(editFocusedCell());
    // Zero stands for no date, so the stored text has to come back empty.
    dynamic_cast<TVTDateTimeEdit *>(form->ContactsVT->EditLink())->Frame()->SetDateTime(0);
    pressInEditor(Qt::Key_Return);
    EXPECT_EQ(stored(anna, 15), QString());
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, level)));
    ASSERT_NO_FATAL_FAILURE(editFocusedCell());
    TVTComboBox *combo = dynamic_cast<TVTComboBoxEdit *>(form->ContactsVT->EditLink())->Combo();
    // The list drops down with the editor. It is closed first so that Delete acts on the box and
    // not on an open list.
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Delete);
    // No Return is sent in between: Delete alone has to clear the field and store the contact.
    EXPECT_EQ(stored(anna, level), QString());
}

TEST_F(ContactsEditTest, ATypedCharacterStartsTheFocusedCellsEditorWithItButABlankDoesNot)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")},
                                    {ContactField::LastName, QStringLiteral("Berg")},
                                    {ContactField::JobTitle, QStringLiteral("Buyer")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, ContactField::JobTitle)));
    QTest::keyClick(form->ContactsVT, Qt::Key_Space);
    EXPECT_FALSE(form->ContactsVT->IsEditing()) << "a blank starts nothing";
    // Sent without Shift, so the key carries a lower-case "k".
    QTest::keyClick(form->ContactsVT, Qt::Key_K);
    ASSERT_TRUE(form->ContactsVT->IsEditing());
    auto *editor = dynamic_cast<TVTTagTextEdit *>(form->ContactsVT->EditLink());
    ASSERT_NE(editor, nullptr);
    // The cell held "Buyer". The key replaces that text; it is not added to it as "Buyerk".
    EXPECT_EQ(editor->Frame()->SaveTagText(), QStringLiteral("k")) << "the character is the whole content";
    // These keys must follow the first one: "k" and "eeper" give "keeper". Had the editor selected
    // its content after taking the "k", typing would have replaced it and left "eeper".
    typeIntoEditor(QStringLiteral("eeper"));
    pressInEditor(Qt::Key_Return);
    EXPECT_EQ(stored(anna, 22), QStringLiteral("keeper"));
    EXPECT_EQ(stored(anna, 1), QStringLiteral("Anna")) << "only the focused cell changed";

    // Names start in upper case as they are typed.
    Settings::Options.CapitalizeFirstLetter = true;
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, ContactField::LastName)));
    // Again without Shift, so the capital in "Klee" has to come from the setting. It must reach
    // the character that opened the editor, which was pressed in the list and not in the editor.
    QTest::keyClick(form->ContactsVT, Qt::Key_K);
    ASSERT_TRUE(form->ContactsVT->IsEditing());
    typeIntoEditor(QStringLiteral("lee"));
    pressInEditor(Qt::Key_Return);
    EXPECT_EQ(stored(anna, 2), QStringLiteral("Klee"));
}

// A reload merged meanwhile would rebuild the rows under the open editor and lose what is typed.
TEST_F(ContactsEditTest, AReloadThatComesWhileACellIsEditedIsMergedOnceTheEditEnds)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, ContactField::FirstName)));
    ASSERT_NO_FATAL_FAILURE(editFocusedCell());
    typeIntoEditor(QStringLiteral("Annika"));
    // Zelda is written over a second connection, as a change that comes from outside the form.
    std::unique_ptr<TDB> other = CloneDBConnection(*db);
    addContact({{ContactField::FirstName, QStringLiteral("Zelda")}}, 1, false, other.get());
    // The reload is started by hand and waited for, so its result is certain to be ready while the
    // editor is still open.
    StartViewLoadThread(&form->ContactList(), form.get());
    ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
    ASSERT_TRUE(ViewLoadPending(&form->ContactList())) << "the result waits for the window";
    // This is the call that would take over the waiting result. With a cell being edited it has to
    // leave the result pending.
    form->WMDataChanged();
    EXPECT_TRUE(form->ContactsVT->IsEditing()) << "the edit goes on";
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Anna")}) << "not merged yet";
    pressInEditor(Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shownNames().contains(QStringLiteral("Zelda")); }))
        << "merged after the edit";
    EXPECT_EQ(stored(anna, 1), QStringLiteral("Annika"));
    // The reload read the contact before "Annika" was stored, so its result still carries "Anna".
    // Merging it must not put the old name back into the row.
    EXPECT_TRUE(shownNames().contains(QStringLiteral("Annika")));
}

TEST_F(ContactsEditTest, AReadOnlyContactOpensNoEditor)
{
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    {
        TContactList list(db.get(), false, false, false);
        list.Load(QString::number(carl));
        // The flag is stored before the form opens, so the form loads the contact as read-only
        // from the start.
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(0));
    const QModelIndex cell = cellOf(carl, ContactField::FirstName);
    ASSERT_NO_FATAL_FAILURE(focusCell(cell));
    // The form's handler is asked directly first. The keys after it try both ways into an editor,
    // F2 and a typed character.
    EXPECT_FALSE(form->ContactsVTEditing(form->ContactsVT, cell));
    QTest::keyClick(form->ContactsVT, Qt::Key_F2);
    QTest::keyClick(form->ContactsVT, Qt::Key_X);
    EXPECT_FALSE(form->ContactsVT->IsEditing());
    EXPECT_EQ(stored(carl, 1), QStringLiteral("Carl"));
}

TEST_F(ContactsEditTest, TheTwoLineListEditsOnlyTheQuickAddRow)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open(3));
    TTreeNode *node = FindNodeByID(form->ContactsVT, anna);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(form->ContactsVTEditing(form->ContactsVT, form->ContactsModel->indexOf(node)));
    EXPECT_FALSE(form->ContactsVT->isEditableTree()) << "the whole row is selected";
}

TEST_F(ContactsEditTest, TheContactTheFocusLeavesIsStored)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 berta = addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, ContactField::FirstName)));
    auto *contact = static_cast<TContact *>(form->ContactList().FindItem(anna));
    ASSERT_NE(contact, nullptr);
    // Changes the form's own object without an editor, so no finished edit can store it. What is
    // left to store it is the move of the focus below.
    contact->SetFieldByID(ContactField::Company, QStringLiteral("Acme"));
    EXPECT_EQ(stored(anna, 21), QString()) << "not stored while the row keeps the focus";
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(berta, ContactField::FirstName)));
    EXPECT_EQ(stored(anna, 21), QStringLiteral("Acme"));
}

// The list keeps the quick-add row's room above its rows: a row scrolled to never lies under it.
TEST_F(ContactsEditTest, ARowFocusedAboveTheViewShowsBelowTheQuickAddRow)
{
    QList<qint64> ids;
    // Eighty rows make the list longer than its view. The number is padded to two digits, as in
    // "Name 03", so sorting by name keeps the order in which the contacts were added.
    for (int i = 0; i < 80; ++i)
        ids << addContact({{ContactField::FirstName, QStringLiteral("Name %1").arg(i, 2, 10, QChar(u'0'))}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_TRUE(form->ContactsAddNewVT->isVisible());
    QScrollBar *bar = form->ContactsVT->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    // From the end of the list the fourth contact lies above the view, so focusing it has to
    // scroll upwards, the direction in which a row could stop under the quick-add row.
    bar->setValue(bar->maximum());
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(ids[3], 1)));
    const QRect row = form->ContactsVT->visualRect(form->ContactsVT->currentIndex());
    EXPECT_GE(row.top(), 0);
    // The row and the quick-add tree belong to different widgets, so both edges are turned into
    // global coordinates before they are compared.
    const QPoint rowTop = form->ContactsVT->viewport()->mapToGlobal(row.topLeft());
    const QPoint overlayBottom =
        form->ContactsAddNewVT->mapToGlobal(QPoint(0, form->ContactsAddNewVT->height()));
    // The height used as a y position names the first pixel below the quick-add row, so equal
    // values mean the two touch without overlapping.
    EXPECT_GE(rowTop.y(), overlayBottom.y()) << "the row shows below the quick-add row";
    bar->setValue(0);
    EXPECT_EQ(form->ContactsVT->indexAt(QPoint(10, 1)).row(), 0)
        << "the first contact starts right below the quick-add row";
    // QRect::bottom() is the last pixel inside the rectangle, hence the one added: a row 24 pixels
    // high at y 0 has its bottom at 23, and the list's viewport must start at 24.
    EXPECT_EQ(form->ContactsAddNewVT->geometry().bottom() + 1,
              form->ContactsVT->viewport()->mapTo(form->ContactsPan, QPoint(0, 0)).y());
}

TEST_F(ContactsEditTest, ANameTypedIntoTheTwoLineListsBoxIsStoredSplitInTheFocusedGroupAndAccount)
{
    addAccount(7, QStringLiteral("Office"));
    // Ivo is in the same account but not in the group, so the list shown at the end must leave him
    // out.
    addContact({{ContactField::FirstName, QStringLiteral("Ivo")}}, 7);
    const qint64 sales = addGroup(QStringLiteral("Sales"), 7);
    ASSERT_NO_FATAL_FAILURE(open(3));
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(sales)));
    // Read before the edit starts, so that the wait below can tell the refresh it causes from
    // earlier ones.
    const int before = refreshes;
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(0));
    EXPECT_EQ(form->QuickAddPromptRect(), QRect()) << "the prompt is gone while the row is open";
    EXPECT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "one plain box";
    typeIntoEditor(QStringLiteral("Anna Maria Berg"));
    // Taken before Return: once the contact is stored, the row holds a new contact with another
    // id.
    const qint64 id = form->QuickAddContact()->idItem();
    pressInEditor(Qt::Key_Return);
    // Loading() alone may still be false before the reload has started, and the counter alone may
    // rise while another load runs, so the wait asks for both.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    TContactList fresh(db.get(), false, false, false);
    fresh.Load(QString::number(id));
    ASSERT_EQ(fresh.Count(), 1) << "the typed contact is stored";
    // The last word becomes the last name and everything before it the first name: "Anna Maria
    // Berg" gives "Anna Maria" and "Berg".
    EXPECT_EQ(fresh.Get(0)->GetFieldByID(ContactField::FirstName), QStringLiteral("Anna Maria"));
    EXPECT_EQ(fresh.Get(0)->GetFieldByID(ContactField::LastName), QStringLiteral("Berg"));
    EXPECT_EQ(fresh.Get(0)->idAccount(), 7) << "the focused branch's account";
    // With the second argument true the list loads groups in place of contacts, which is why its
    // items are cast to TContactGroup.
    TContactList groups(db.get(), true, false, false);
    groups.Load(QString::number(sales));
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_TRUE(static_cast<TContactGroup *>(groups.Get(0))->Contacts().contains(QString::number(id)));
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), id) << "the added contact is selected";
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Anna Maria Berg")})) << "the group shows it";
    EXPECT_EQ(quickAddKind(), rkNewEntry) << "the row rests again";
    EXPECT_NE(form->QuickAddContact()->idItem(), id) << "with a new contact of its own";
    EXPECT_FALSE(form->QuickAddPromptRect().isEmpty()) << "and its prompt";
}

// The group's membership is written with the contact only: an edit that is discarded leaves no
// member behind that names a contact that was never stored.
TEST_F(ContactsEditTest, EscapeDiscardsTheTypedContactAndItsMembership)
{
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 family = addGroup(QStringLiteral("Family"));
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    const int contacts = storedContactCount();
    const int first = form->ColumnOfField(ContactField::FirstName);
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(first));
    const qint64 id = form->QuickAddContact()->idItem();
    typeIntoEditor(QStringLiteral("Zed"));
    // Tab hands "Zed" over to the new contact. Escape in the second cell must therefore drop a
    // value already taken in as well as the text still in the editor.
    pressInEditor(Qt::Key_Tab);
    ASSERT_TRUE(form->ContactsAddNewVT->IsEditing()) << "Tab opened the next cell";
    typeIntoEditor(QStringLiteral("Quist"));
    pressInEditor(Qt::Key_Escape);
    EXPECT_FALSE(form->ContactsAddNewVT->IsEditing());
    EXPECT_EQ(quickAddKind(), rkNewEntry) << "the row rests again";
    EXPECT_TRUE(form->ContactsVT->hasFocus()) << "the list takes the focus back";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    EXPECT_EQ(storedContactCount(), contacts) << "nothing stored";
    TContactList groups(db.get(), true, false, false);
    groups.Load(QString::number(family));
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_FALSE(static_cast<TContactGroup *>(groups.Get(0))->Contacts().contains(QString::number(id)));
    EXPECT_NE(form->QuickAddContact()->idItem(), id) << "the typed contact is gone";
}

TEST_F(ContactsEditTest, ClickingFromOneCellOfTheRowIntoAnotherKeepsTheSameNewContact)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    const int firstName = form->ColumnOfField(ContactField::FirstName);
    const int lastName = form->ColumnOfField(ContactField::LastName);
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(firstName));
    TContact *contact = form->QuickAddContact();
    const qint64 id = contact->idItem();
    typeIntoEditor(QStringLiteral("Anna"));
    // The first editor is still open here. Clicking the other cell has to end it and put "Anna"
    // into the contact in memory without storing the contact.
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(lastName));
    // Compares the pointers, so it must be the very same object and not a new one filled with the
    // same values.
    EXPECT_EQ(form->QuickAddContact(), contact) << "the same new contact";
    EXPECT_EQ(contact->GetFieldByID(ContactField::FirstName), QStringLiteral("Anna"))
        << "the first cell's value is in";
    EXPECT_EQ(storedContactCount(), 0) << "nothing stored yet";
    EXPECT_EQ(quickAddKind(), rkNewEntryEditing);
    const int before = refreshes;
    typeIntoEditor(QStringLiteral("Berg"));
    pressInEditor(Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    EXPECT_EQ(stored(id, 1), QStringLiteral("Anna"));
    EXPECT_EQ(stored(id, 2), QStringLiteral("Berg"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Anna Berg")}));
}

// Tab steps through the row whatever the mouse does; only Enter or leaving the row ends it.
TEST_F(ContactsEditTest, TabStepsThroughTheRowsCellsWithTheMouseAwayAndShiftTabGoesBack)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    const int firstName = form->ColumnOfField(ContactField::FirstName);
    const int lastName = form->ColumnOfField(ContactField::LastName);
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(firstName));
    moveMouseAway();
    typeIntoEditor(QStringLiteral("Eva"));
    pressInEditor(Qt::Key_Tab);
    ASSERT_TRUE(form->ContactsAddNewVT->IsEditing());
    EXPECT_EQ(form->QuickAddColumn(), lastName);
    EXPECT_EQ(quickAddKind(), rkNewEntryEditing) << "the row stays open";
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
    pressInEditor(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(form->ContactsAddNewVT->IsEditing());
    EXPECT_EQ(form->QuickAddColumn(), firstName);
    EXPECT_EQ(form->QuickAddContact()->GetFieldByID(ContactField::FirstName), QStringLiteral("Eva"));
    EXPECT_EQ(storedContactCount(), 0);
}

TEST_F(ContactsEditTest, AClickOnAContactStoresTheTypedContactFirst)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(form->ColumnOfField(ContactField::FirstName)));
    const qint64 id = form->QuickAddContact()->idItem();
    typeIntoEditor(QStringLiteral("Carl"));
    const int before = refreshes;
    const QPoint at = form->ContactsVT->visualRect(cellOf(anna, ContactField::FirstName)).center();
    QCursor::setPos(form->ContactsVT->viewport()->mapToGlobal(at));
    QTest::mouseClick(form->ContactsVT->viewport(), Qt::LeftButton, {}, at);
    // Checked without waiting: the contact must be in the database by the time the click returns,
    // before the reload that the next line waits for.
    EXPECT_EQ(stored(id, 1), QStringLiteral("Carl")) << "stored before the list takes the click";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return refreshes > before && !form->Loading(); }));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Carl")}));
    EXPECT_EQ(quickAddKind(), rkNewEntry);
}

// The contact belongs where it was typed: a click on another group ends the row, and the contact goes
// into the group shown while it was typed.
TEST_F(ContactsEditTest, AClickOnAnotherGroupStoresTheTypedContactInTheGroupItWasTypedIn)
{
    const qint64 family = addGroup(QStringLiteral("Family"));
    const qint64 work = addGroup(QStringLiteral("Work"));
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(form->ColumnOfField(ContactField::FirstName)));
    const qint64 id = form->QuickAddContact()->idItem();
    typeIntoEditor(QStringLiteral("Fritz"));
    // The click goes to the group tree, a widget outside the contact list and its quick-add row.
    const QPoint at = form->GroupsVT->visualRect(form->GroupsModel->indexOf(groupNode(work))).center();
    QCursor::setPos(form->GroupsVT->viewport()->mapToGlobal(at));
    QTest::mouseClick(form->GroupsVT->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return stored(id, 1) == QStringLiteral("Fritz"); }))
        << "leaving the row stores the contact";
    // Waits until the other group is really the focused one, so the memberships below are read
    // after the switch and would show a contact filed under the wrong group.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FocusedGroupID() == work && !form->Loading(); }));
    TContactList groups(db.get(), true, false, false);
    groups.Load(QStringLiteral("%1,%2").arg(family).arg(work));
    ASSERT_EQ(groups.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *group = static_cast<TContactGroup *>(groups.Get(i));
        // Compares two truths, so the order in which the groups load does not matter: Family must
        // contain the contact and Work must not.
        EXPECT_EQ(group->Contacts().contains(QString::number(id)), group->idItem() == family)
            << group->GetFieldByID(ContactField::GroupName).toStdString();
    }
}

TEST_F(ContactsEditTest, DownLeavesTheRowForTheFirstContactAndUpComesBack)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    addContact({{ContactField::FirstName, QStringLiteral("Berta")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    ASSERT_NO_FATAL_FAILURE(focusCell(cellOf(anna, ContactField::FirstName)));
    QTest::keyClick(form->ContactsVT, Qt::Key_Up);
    ASSERT_TRUE(form->ContactsAddNewVT->IsEditing()) << "Up from the first contact opens the row";
    EXPECT_EQ(form->QuickAddColumn(), form->ColumnOfField(ContactField::FirstName)) << "in the list's column";
    // With no current contact in the list, coming back has to choose one anew, which the checks
    // after Down follow up.
    EXPECT_FALSE(form->ContactsVT->currentIndex().isValid()) << "the list lets go of its contact";
    // Enter on an empty row ends it; the row keeps the focus, and Down goes to the list.
    pressInEditor(Qt::Key_Return);
    EXPECT_FALSE(form->ContactsAddNewVT->IsEditing());
    EXPECT_EQ(quickAddKind(), rkNewEntry);
    ASSERT_TRUE(form->ContactsAddNewVT->hasFocus());
    // No editor is open any more, so the key goes to the quick-add tree itself.
    QTest::keyClick(form->ContactsAddNewVT, Qt::Key_Down);
    EXPECT_TRUE(form->ContactsVT->hasFocus());
    ASSERT_NE(form->FocusedContact(), nullptr);
    EXPECT_EQ(form->FocusedContact()->idItem(), anna) << "the first contact, never a row of its own";
    EXPECT_EQ(form->GetSelectionOrCurrent(false), QString::number(anna));
    // The preview may follow the focus with a delay, so its label is polled.
    EXPECT_TRUE(qrvltest::waitUntil([&] { return form->ContNewNameLbl->text() == QStringLiteral("Anna"); }))
        << "the preview shows the contact the list came back to";
    EXPECT_EQ(storedContactCount(), 2) << "an empty row stores nothing";
}

TEST_F(ContactsEditTest, ThePromptShowsOnlyWhileTheRowIsIdle)
{
    ASSERT_NO_FATAL_FAILURE(open(0));
    const auto greyPixels = [&] {
        // Lets pending updates run first, so that the picture shows the row's present state.
        QApplication::processEvents();
        const QImage image = form->ContactsAddNewVT->grab().toImage();
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Counts a pixel when red, green and blue each lie between 124 and 182, that is
                // less than 30 from 153. White at 255 and black at 0 fall outside, while the
                // softened edges of grey letters may still count.
                grey += std::abs(c.red() - 153) < 30 && std::abs(c.green() - 153) < 30 &&
                                std::abs(c.blue() - 153) < 30
                            ? 1
                            : 0;
            }
        return grey;
    };
    const QRect prompt = form->QuickAddPromptRect();
    ASSERT_FALSE(prompt.isEmpty());
    EXPECT_EQ(prompt.left(), form->ContactsAddNewVT
                                     ->visualRect(form->ContactsAddNewModel->indexOf(
                                         form->ContactsAddNewModel->root()->child(0),
                                         form->ColumnOfField(ContactField::FirstName)))
                                     .left() +
                                 7)
        << "in the first text column";
    EXPECT_GT(greyPixels(), 20) << "the grey prompt is painted";
    ASSERT_NO_FATAL_FAILURE(clickQuickAdd(form->ColumnOfField(ContactField::FirstName)));
    EXPECT_EQ(form->QuickAddPromptRect(), QRect());
    // The limits of 20 and 5 leave a gap, so a few stray grey pixels from other drawing do not
    // pass for the prompt.
    EXPECT_LT(greyPixels(), 5) << "no prompt while the row is open";
    pressInEditor(Qt::Key_Escape);
    EXPECT_FALSE(form->QuickAddPromptRect().isEmpty()) << "back at rest";
    EXPECT_GT(greyPixels(), 20);
}

TEST_F(ContactsEditTest, WithQuickAddOffTheListKeepsNoRoom)
{
    // Set before the form opens, so the list is laid out without the row from the beginning.
    Settings::Contacts.QuickAdd = false;
    addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open(0));
    EXPECT_FALSE(form->ContactsAddNewVT->isVisible());
    EXPECT_EQ(form->ContactsVT->topMargin(), 0);
    Settings::Contacts.QuickAdd = true;
    // The form is already open, so the changed setting is taken up with a refresh, and the checks
    // wait until its load has finished.
    form->RefreshContacts(QString());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    EXPECT_TRUE(form->ContactsAddNewVT->isVisible());
    // The margin must equal the row's height: a smaller one would let the row cover the first
    // contact, a larger one would leave a gap.
    EXPECT_EQ(form->ContactsVT->topMargin(), form->ContactsAddNewVT->height());
}

} // namespace
