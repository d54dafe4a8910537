// The password entry editor's formatting bar on a real database: it carries the editor's field,
// status, read-only and tag commands, follows the editor in use (the title row, then the notes)
// and formats it, and leaves nothing to format or tag on a read-only entry.

#include "tests/modules/passwords/pass_edit_fixture.h"

#include "app/core/language.h"
#include "modules/passwords/passwords_services.h"
#include "items/modules/pass_entries.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>

namespace {

// Checks that the entry editor's formatting bar works on whichever text box has the focus, and
// that a read-only entry switches its commands off. The bar has no fixed target: BoundEditor()
// tells which box it serves, so a test gives a box the focus before it looks at the buttons. The
// helper activates the window first, because only the active window's widgets receive keyboard
// focus. A fatal failure inside it ends only the helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE.
void pebFocus(TPassEditDialog *Editor, TTagEditFrame *Frame)
{
    QApplication::setActiveWindow(Editor);
    Frame->RichViewEdit->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return Frame->RichViewEdit->hasFocus(); }));
}

TEST_F(PassEditTest, TheFormattingBarFollowsTheEditorInUseAndFormatsTheNotes)
{
    const qint64 id = addEntry({{801, QStringLiteral("Online bank")}, {802, QStringLiteral("ann")}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetNotesHTML(QStringLiteral("Card in the folder."));
        list.Get(0)->Store(false);
    }
    // QPointer turns null when the window is deleted, so the test can still ask about the editor
    // after OK has closed it.
    QPointer<TPassEditDialog> editor = openEditor(id);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    TTagToolBarFrame *bar = editor->TagToolBarFrame1;
    ASSERT_NE(bar, nullptr);
    // A command may sit on the bar itself or in its LastMoreMenu, so both lists are searched.
    const QList<QAction *> items = bar->TBXToolbar1->actions() + bar->LastMoreMenu->actions();
    for (QAction *own : {editor->AddFieldAC, editor->EditFieldAC})
        EXPECT_TRUE(items.contains(own)) << own->objectName().toStdString();
    // The casts give the list one element type; it cannot be deduced from two different widget
    // classes.
    for (QWidget *box :
         {static_cast<QWidget *>(editor->StatusCB), static_cast<QWidget *>(editor->ReadOnlyCB)})
        EXPECT_TRUE(bar->isAncestorOf(box) || bar->LastMoreMenu->isAncestorOf(box) ||
                    box->parentWidget()->objectName() == QStringLiteral("Panel2"))
            << box->objectName().toStdString();
    for (QToolBar *other : editor->findChildren<QToolBar *>())
        if (other != bar->TBXToolbar1)
            for (QAction *own : {editor->AddFieldAC, editor->EditFieldAC, editor->SelectTagsAC})
                EXPECT_FALSE(other->actions().contains(own)) << "no tool bar of the editor's own";
    EXPECT_TRUE(bar->SelectTagsBtn->isVisible()) << "the bar's tags button is the editor's";
    // The accessible name is read from the button the tool bar made for the action. The result is
    // null if the action has no widget on the bar.
    QWidget *tags = bar->TBXToolbar1->widgetForAction(bar->SelectTagsBtn);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->accessibleName(), LangText(13229)) << "named by what it does";
    EXPECT_FALSE(editor->AddFieldAC->text().isEmpty());

    TTagEditFrame *title = editor->RowEditor(editor->Rows().TitleRow);
    ASSERT_NE(title, nullptr);
    editor->PersonalSG->setCurrentCell(editor->Rows().TitleRow, 1);
    ASSERT_NO_FATAL_FAILURE(pebFocus(editor, title));
    EXPECT_EQ(bar->BoundEditor(), title);
    ASSERT_NO_FATAL_FAILURE(pebFocus(editor, editor->NotesMem));
    EXPECT_EQ(bar->BoundEditor(), editor->NotesMem);
    // With all the notes selected, one click on bold must wrap the complete text, which the stored
    // HTML is checked for below.
    editor->NotesMem->RichViewEdit->selectAll();
    QWidget *bold = bar->TBXToolbar1->widgetForAction(bar->BoldBtn);
    ASSERT_NE(bold, nullptr) << "bold fits on the bar";
    ASSERT_TRUE(bar->BoldBtn->isEnabled());
    // A real mouse click is sent instead of triggering the action, because a click could move the
    // focus away from the notes and so change the bar's target.
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_EQ(bar->BoundEditor(), editor->NotesMem) << "a click on the bar keeps the editor";
    editor->OKBtn->click();
    ASSERT_TRUE(cardtest::EditorGone(editor));

    TPassEntryList back(db.get(), false);
    back.Load(QString::number(id));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_TRUE(back.Get(0)->NotesHTML().contains(QStringLiteral("<b>Card in the folder.</b>")))
        << back.Get(0)->NotesHTML().toStdString();
    EXPECT_EQ(back.Get(0)->GetFieldByID(801), QStringLiteral("Online bank")) << "the title is not bold";
}

TEST_F(PassEditTest, AReadOnlyEntryLeavesNothingToFormatOrTag)
{
    const qint64 id = addEntry({{801, QStringLiteral("Online bank")}});
    const auto choose = PasswordsServices().ChooseEditorTags;
    const auto restore = qScopeGuard([choose] { PasswordsServices().ChooseEditorTags = choose; });
    PasswordsServices().ChooseEditorTags = [](QWidget *, TDB &, TQRVLItem &) { return false; };
    QPointer<TPassEditDialog> editor = openEditor(id);
    ASSERT_TRUE(editor);
    TTagToolBarFrame *bar = editor->TagToolBarFrame1;
    ASSERT_NO_FATAL_FAILURE(pebFocus(editor, editor->NotesMem));
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
    EXPECT_TRUE(bar->SelectTagsBtn->isEnabled()) << "tags can be picked";
    editor->ReadOnlyCB->setChecked(true);
    // setChecked changes the box without the clicked signal a user's click would send, so the
    // handler is called by hand.
    editor->ReadOnlyCBClick();
    for (QAction *item : {bar->BoldBtn, bar->ItalicBtn, bar->FontColorBtn, bar->BulletsBtn, bar->HyperlinkBtn,
                          bar->SelectTagsBtn, editor->AddFieldAC})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    TTagEditFrame *title = editor->RowEditor(editor->Rows().TitleRow);
    ASSERT_NE(title, nullptr);
    ASSERT_NO_FATAL_FAILURE(pebFocus(editor, title));
    EXPECT_EQ(bar->BoundEditor(), title);
    EXPECT_FALSE(bar->BoldBtn->isEnabled()) << "the title of a read-only entry takes no formatting";
    editor->ReadOnlyCB->setChecked(false);
    editor->ReadOnlyCBClick();
    // The title has the focus now, so this shows that its formatting returns as well, without the
    // focus having to move.
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
    EXPECT_TRUE(bar->SelectTagsBtn->isEnabled());
}

} // namespace
