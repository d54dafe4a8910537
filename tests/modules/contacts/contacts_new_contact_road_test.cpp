// A new contact's road through the contacts window, tried as a new user tries it on a real
// database: the add button's editor with a name, a phone number, a birthday with its reminder, a
// photo and a group ticked under Membership; the search box typed into until the contact is the
// only row; a field of the user's own edited on the card; the number dialled from the Contact menu.
// Each step is read back from the database.

#include "tests/modules/contacts/contacts_card_fixture.h"

#include "tests/modules/contacts/dialogs/tel_link_catcher.h"
#include "tests/modules/contacts/editor_row_typing.h"
#include "tests/modules/contacts/item_windows_fixture.h"

#include "app/core/datetime.h"
#include "ui/common/search_edit.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/contacts/dialogs/photo_files.h"
#include "modules/contacts/dialogs/picture_crop_dialog.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/item_editor_window.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace cardtest;

constexpr qint32 ShoeSize = 10005;

class ContactsNewContactRoadTest : public ContactsCardTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsCardTest::SetUp());
        addField(ShoeSize, QStringLiteral("Shoe size"), ftText, QString());
        itemWindows.Install(db.get());
    }
    void TearDown() override
    {
        AskPhotoFileToOpen = {};
        PicImpDialogExec = {};
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TContEditDialog *>(top))
                delete top;
        MainWindowServices() = {};
        ContactsCardTest::TearDown();
    }
    static TContEditDialog *openEditor()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TContEditDialog *>(top); editor && editor->isVisible())
                return editor;
        return nullptr;
    }
    // The entries of a menu as it shows them: its pop-up handlers run first.
    static QList<QAction *> shownEntries(QMenu *Menu)
    {
        emit Menu->aboutToShow();
        QList<QAction *> shown;
        for (QAction *entry : Menu->actions())
            if (entry->isVisible() && !entry->isSeparator())
                shown << entry;
        return shown;
    }
    TelLinkCatcher tel;
    ItemWindows itemWindows;
};

TEST_F(ContactsNewContactRoadTest, AddedWithBirthdayPhotoAndGroupThenFoundEditedOnTheCardAndDialled)
{
    const qint64 other =
        addContact({{FirstName, QStringLiteral("Otto")}, {LastName, QStringLiteral("Quintus")}});
    const qint64 friends = addGroup(QStringLiteral("Friends"));
    MainWindowServices().EditItemModal = [](qint64, int, bool, const QString &) { return false; };
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(form->ContactCount(), 1);

    // The add button on the top bar opens an editor on a new contact.
    auto *addButton = form->TopTB->findChild<QToolButton *>(QStringLiteral("AddBtn"));
    ASSERT_NE(addButton, nullptr);
    ASSERT_TRUE(addButton->isEnabled());
    QTest::mouseClick(addButton, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([] { return openEditor() != nullptr; })) << "the contact editor opens";
    QPointer<TContEditDialog> editor(openEditor());
    const qint64 id = editor->Contact()->idItem();

    ASSERT_NO_FATAL_FAILURE(TypeIntoEditorRow(editor, FirstName, QStringLiteral("Nora")));
    ASSERT_NO_FATAL_FAILURE(TypeIntoEditorRow(editor, LastName, QStringLiteral("Quist")));
    ASSERT_NO_FATAL_FAILURE(TypeIntoEditorRow(editor, Phone, QStringLiteral("+46 8 123 456")));
    const QString birthday = ContactDateToText(DateOf(1990, 5, 17));
    ASSERT_NO_FATAL_FAILURE(TypeIntoEditorRow(editor, Birthday, birthday));
    auto *dateFrame = editor->FindFieldRow(Birthday)->Control->findChild<TDateFieldFrame *>();
    ASSERT_NE(dateFrame, nullptr);
    QTest::mouseClick(dateFrame->ReminderCB, Qt::LeftButton);
    ASSERT_TRUE(dateFrame->ReminderCB->isChecked()) << "the birthday's reminder is ticked";
    ASSERT_NO_FATAL_FAILURE(TypeIntoEditorRow(editor, ShoeSize, QStringLiteral("38")));

    // The photo: a picture file chosen, its crop confirmed.
    QTemporaryDir pictures;
    QImage picture(120, 160, QImage::Format_RGB32);
    picture.fill(QColor(200, 90, 40));
    const QString file = pictures.filePath(QStringLiteral("nora.png"));
    ASSERT_TRUE(picture.save(file, "PNG"));
    int cropped = 0;
    AskPhotoFileToOpen = [file](QWidget *, const QString &) { return file; };
    PicImpDialogExec = [&cropped](TPicImpDialog &) {
        ++cropped;
        return int(QDialog::Accepted);
    };
    editor->PhotoLoadMI->trigger();
    EXPECT_EQ(cropped, 1) << "the crop is asked for";

    // Membership: Friends ticked in the groups dialog.
    bool ticked = false;
    qrvltest::onNextModal<TMembershDialog>([&](TMembershDialog *Dialog) {
        TTreeNode *node = Dialog->GroupNode(friends);
        ASSERT_NE(node, nullptr);
        Dialog->GroupsVT->selectionModel()->setCurrentIndex(Dialog->GroupsModel->indexOf(node, 1),
                                                            QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        QTest::keyClick(Dialog->GroupsVT, Qt::Key_Space);
        ticked = node->checked;
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    editor->MembershBtn->click();
    ASSERT_TRUE(ticked) << "the group takes its tick";

    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor.isNull(); })) << "OK stores and closes";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactCount() == 2 && !form->Loading(); }))
        << "the list shows the new contact";

    // The window is the one the user works in again.
    QApplication::setActiveWindow(form.get());
    // The search box: letters typed one by one until the new contact is the only row.
    form->FindCB->setFocus();
    for (const QChar letter : QStringLiteral("Quis")) {
        QTest::keyClicks(form->FindCB, QString(letter));
        if (qrvltest::waitUntil([&] { return !form->Loading() && form->ContactCount() == 1; }, 2000))
            break;
    }
    ASSERT_EQ(form->ContactCount(), 1);
    ASSERT_EQ(form->ShownContacts().front()->idItem(), id) << "Otto Quintus is left out by the search";

    // The card: the shoe size clicked and typed anew.
    ASSERT_NE(other, id);
    selectContacts({id});
    form->UpdatePreview(true);
    TFieldGrid *grid = form->AllSG;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return grid->RowOfField(ShoeSize) >= 0 && grid->isVisible(); }));
    const int row = grid->RowOfField(ShoeSize);
    grid->scrollTo(grid->model()->index(row, 1));
    const QRect shoeCell = grid->visualRect(grid->model()->index(row, 1));
    ASSERT_TRUE(grid->viewport()->rect().contains(shoeCell.center()))
        << shoeCell.y() << " in " << grid->viewport()->height();
    // One click opens the row's editor; the typed value is stored as Tab leaves the row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, shoeCell.center());
    TTagEditFrame *rowEditor = grid->RowEditor(row);
    ASSERT_NE(rowEditor, nullptr) << "a text row edits in its rich-text row editor";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowEditor->RichViewEdit->hasFocus(); }));
    rowEditor->RichViewEdit->selectAll();
    QTest::keyClicks(rowEditor->RichViewEdit, QStringLiteral("39"));
    QTest::keyClick(rowEditor->RichViewEdit, Qt::Key_Tab);

    // The Contact menu dials the number.
    auto *contactMenu = form->findChild<QMenu *>(QStringLiteral("TBXSubmenuItem4"));
    ASSERT_NE(contactMenu, nullptr);
    auto *dialMenu = form->findChild<QMenu *>(QStringLiteral("DialActionsSMI"));
    ASSERT_NE(dialMenu, nullptr);
    ASSERT_TRUE(shownEntries(contactMenu).contains(dialMenu->menuAction())) << "the contact has a number";
    const QList<QAction *> numbers = shownEntries(dialMenu);
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_TRUE(numbers.front()->text().endsWith(QStringLiteral("+46 8 123 456")))
        << numbers.front()->text().toStdString();
    numbers.front()->trigger();
    // The link carries the digits alone, as a telephone takes them.
    EXPECT_EQ(tel.Links, QStringList{QStringLiteral("tel:+468123456")});

    // Read back.
    TContactList back(db.get(), false, false, false);
    back.Load(QString::number(id));
    ASSERT_EQ(back.Count(), 1);
    TContact *nora = back.Get(0);
    EXPECT_EQ(nora->GetFieldByID(FirstName), QStringLiteral("Nora"));
    EXPECT_EQ(nora->GetFieldByID(LastName), QStringLiteral("Quist"));
    EXPECT_EQ(nora->GetFieldByID(Phone), QStringLiteral("+46 8 123 456"));
    EXPECT_EQ(nora->GetFieldByID(Birthday), birthday);
    EXPECT_EQ(nora->GetFieldByID(ShoeSize), QStringLiteral("39")) << "the card's edit is stored";
    EXPECT_TRUE(nora->HasPicture()) << "the photo is stored";
    EXPECT_TRUE(storedMembers(friends).contains(QString::number(id))) << "a member of Friends";
    EXPECT_GT(
        db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ReminderEditView where idTask=:P0 and idField=15"), id),
        0)
        << "the birthday's reminder";
}

} // namespace
