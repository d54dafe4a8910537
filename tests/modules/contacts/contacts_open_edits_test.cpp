// What the user typed into the card and has not left yet, on the classic card and on the new-style
// one: the window's SaveData stores it, and so does a command chosen from the Contact menu, which
// takes the focus from the editor for a moment only.

#include "contacts_card_fixture.h"

#include "app/tagtext/text_tags.h"
#include "items/modules/contact_field_ids.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/new_card_row.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

namespace {

using namespace cardtest;

// Where the user types: the notes, a rich-text row (the e-mail) or a line-editor row (the phone).
enum class TTypedInto { Notes, RichRow, LineRow };

struct TOpenEditCase
{
    int Split;
    TTypedInto Into;
    const char *Name;
};

void PrintTo(const TOpenEditCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ContactsOpenEditsTest : public ContactsCardTest, public ::testing::WithParamInterface<TOpenEditCase>
{
protected:
    void openOn(qint64 ID)
    {
        ASSERT_NO_FATAL_FAILURE(open(GetParam().Split));
        form->ContactsVT->setFocus();
        selectContacts({ID});
        form->UpdatePreview(true);
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            TContact *focused = form->FocusedContact();
            if (!focused || focused->idItem() != ID)
                return false;
            return newStyle() ? form->ContactEditPC->currentWidget() == form->AllNewTS &&
                                    !form->NewCardRows(form->ContNewInternetPan).empty()
                              : !form->AllSG->IsEmptyGrid() && form->AllSG->isVisible();
        })) << "the card shows the contact";
    }
    bool newStyle() const { return GetParam().Split == 3; }
    TNewCardRow *newCardRow(QWidget *Section, qint32 EditorTag) const
    {
        for (TNewCardRow *r : form->NewCardRows(Section))
            if (r->EditorTag == EditorTag)
                return r;
        return nullptr;
    }
    // Puts the focus into the editor and types Text at its end, as a user does; the editor stays
    // open.
    void typeAtEnd(QWidget *Editor, const QString &Text)
    {
        ASSERT_NE(Editor, nullptr);
        Editor->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Editor->hasFocus(); }));
        // A line editor ends its line with End, a text editor its text with Ctrl+End.
        QTest::keyClick(Editor, Qt::Key_End,
                        qobject_cast<QLineEdit *>(Editor) ? Qt::NoModifier : Qt::ControlModifier);
        QTest::keyClicks(Editor, Text);
    }
    // The editor of the field's row, opened on the classic card as a click opens it: a rich-text
    // row's text editor, else the grid's line editor.
    QWidget *rowEditor(QWidget *NewCardSection, qint32 Field)
    {
        if (newStyle()) {
            TNewCardRow *row = newCardRow(NewCardSection, Field);
            auto *frame = row ? dynamic_cast<TTagEditFrame *>(row->Editor) : nullptr;
            return frame ? frame->RichViewEdit : row ? row->Editor : nullptr;
        }
        const int row = form->AllSG->RowOfField(Field);
        clickValue(row);
        if (TTagEditFrame *frame = form->AllSG->RowEditor(row))
            return frame->RichViewEdit;
        return form->AllSG->indexWidget(form->AllSG->currentIndex());
    }
    // Types into the place of the case: what the stored value is once the typing is stored.
    QString typeIntoCard()
    {
        switch (GetParam().Into) {
        case TTypedInto::Notes: {
            QWidget *notes = newStyle() ? static_cast<QWidget *>(form->ContNewNotesTEF->RichViewEdit)
                                        : static_cast<QWidget *>(form->NotesMem->RichViewEdit);
            typeAtEnd(notes, QStringLiteral(" Also poetry."));
            return QStringLiteral("Wrote the first program. Also poetry.");
        }
        case TTypedInto::RichRow: {
            typeAtEnd(rowEditor(form->ContNewInternetPan, EMail), QStringLiteral(".uk"));
            return QStringLiteral("ada@example.org.uk");
        }
        case TTypedInto::LineRow: {
            typeAtEnd(rowEditor(form->ContNewPhonesPan, Phone), QStringLiteral("99"));
            return QStringLiteral("+44 20 7946 000099");
        }
        }
        return {};
    }
    void clickValue(int Row)
    {
        ASSERT_GE(Row, 0);
        TFieldGrid *grid = form->AllSG;
        const QRect cell = grid->visualRect(grid->model()->index(Row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    // The stored value of the case's field.
    QString storedValue(qint64 ID)
    {
        TContact *back = stored(ID);
        if (!back)
            return QStringLiteral("(no contact)");
        switch (GetParam().Into) {
        case TTypedInto::Notes:
            return TagTextToPlainText(back->NotesHTML());
        case TTypedInto::RichRow:
            return back->GetFieldByID(EMail);
        case TTypedInto::LineRow:
            return back->GetFieldByID(Phone);
        }
        return {};
    }
    // A contact with a value in every kind of row on its card, typed into at the case's place;
    // Typed: its value once stored, which so far stands only in the open editor.
    void openAndType(qint64 &ID, QString &Typed)
    {
        ID = addFullContact();
        ASSERT_NO_FATAL_FAILURE(openOn(ID));
        const QString before = storedValue(ID);
        ASSERT_NO_FATAL_FAILURE(Typed = typeIntoCard());
        ASSERT_EQ(storedValue(ID), before) << "the editor is still open: nothing is stored yet";
    }
    // The Contact menu, which the main window shows in its menu bar, opened by the user.
    QMenu *openContactMenu()
    {
        QMenu *menu = form->TBXSubmenuItem4;
        menu->popup(form->mapToGlobal(QPoint(40, 0)));
        return qrvltest::waitUntil([&] { return menu->isVisible(); }) ? menu : nullptr;
    }
};

TEST_P(ContactsOpenEditsTest, SaveDataStoresWhatIsTypedInTheCard)
{
    qint64 id = 0;
    QString typed;
    ASSERT_NO_FATAL_FAILURE(openAndType(id, typed));

    form->SaveData();
    EXPECT_EQ(storedValue(id).toStdString(), typed.toStdString());
}

// The Contact menu opens while the editor keeps the focus; its Private switch writes the contact's
// status after the typed text is stored.
TEST_P(ContactsOpenEditsTest, AMenuCommandStoresWhatIsTypedInTheCardFirst)
{
    qint64 id = 0;
    QString typed;
    ASSERT_NO_FATAL_FAILURE(openAndType(id, typed));
    QWidget *editor = QApplication::focusWidget();

    QMenu *menu = openContactMenu();
    ASSERT_NE(menu, nullptr);
    QAction *toggle = form->CommandAction("AccessToggle");
    ASSERT_TRUE(toggle->isEnabled() && toggle->isVisible()) << "the Private switch is offered";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(toggle).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return stored(id) && stored(id)->Status() == isPrivate; }))
        << "the switch ran";
    EXPECT_EQ(storedValue(id).toStdString(), typed.toStdString()) << "the typed text is stored";
    EXPECT_EQ(QApplication::focusWidget(), editor) << "the editor keeps the focus";
}

class ContactsOpenNotesTest : public ContactsOpenEditsTest
{
};

// A command the menu reaches in a submenu works on the contact with the typed notes as well: the
// note made from the contact holds them.
TEST_P(ContactsOpenNotesTest, ConvertingToANoteTakesTheTypedText)
{
    QString noteText = QStringLiteral("(no note)");
    ContactsServices().CreateNoteFromItem = [&](TDB &, const QString &, const QString &Text,
                                                TAttachmentList *, TQRVLItem *, bool) { noteText = Text; };
    qint64 id = 0;
    QString typed;
    ASSERT_NO_FATAL_FAILURE(openAndType(id, typed));

    QMenu *menu = openContactMenu();
    ASSERT_NE(menu, nullptr);
    // A click on the submenu's entry opens it; a click on its entry runs the command.
    QMenu *convert = form->ConvertToASMI;
    ASSERT_TRUE(convert->menuAction()->isVisible() && convert->menuAction()->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(convert->menuAction()).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return convert->isVisible(); })) << "the submenu opens";
    QAction *toNote = form->CommandAction("ConvertToNote");
    QTest::mouseClick(convert, Qt::LeftButton, {}, convert->actionGeometry(toNote).center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return noteText != QStringLiteral("(no note)"); }));
    EXPECT_TRUE(noteText.contains(typed)) << noteText.toStdString();
}

const TOpenEditCase OpenEditCases[] = {
    {1, TTypedInto::Notes, "ClassicNotes"},      {1, TTypedInto::RichRow, "ClassicRichRow"},
    {1, TTypedInto::LineRow, "ClassicLineRow"},  {3, TTypedInto::Notes, "NewStyleNotes"},
    {3, TTypedInto::RichRow, "NewStyleRichRow"}, {3, TTypedInto::LineRow, "NewStyleLineRow"},
};

const TOpenEditCase OpenNotesCases[] = {
    {1, TTypedInto::Notes, "ClassicNotes"},
    {3, TTypedInto::Notes, "NewStyleNotes"},
};

std::string openEditCaseName(const ::testing::TestParamInfo<TOpenEditCase> &Info)
{
    return Info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Cards, ContactsOpenEditsTest, ::testing::ValuesIn(OpenEditCases), openEditCaseName);
INSTANTIATE_TEST_SUITE_P(Cards, ContactsOpenNotesTest, ::testing::ValuesIn(OpenNotesCases), openEditCaseName);

} // namespace
