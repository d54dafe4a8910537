// The editor's keys: Enter and Ctrl+Enter store, Enter in the description is a new line, Escape
// closes, the Alt shortcuts (completion toggle, location), F7 and the Tab order.

#include "tests/modules/calendar/editor/task_dialog_window_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_edit_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

using editortest::TaskDialogWindowTest;
using qrvltest::ModalCounter;
using qrvltest::onNextModal;

// Sends key presses to widgets of an open editor and checks what follows: the stored row, the
// keyboard focus, or the message boxes that appear. Many tests start from an editor with an
// unsaved location, so that a store can be told from a mere close by reading that column. The
// window is activated before keys are sent, because Qt reports a focus widget just for an active
// window. Handlers and counters for modal boxes are set up before the key press, which would
// otherwise block on the box.
class TaskDialogKeys : public TaskDialogWindowTest
{
protected:
    // An editor of a stored event, active, with a pending change.
    QPointer<TTaskDialog> openChanged(qint64 &id)
    {
        // The id goes back through the parameter, so the caller can still read the row after the
        // editor has freed itself.
        id = storeEvent(QStringLiteral("Keys"), at(2026, 3, 2, 9), at(2026, 3, 2, 10));
        QPointer<TTaskDialog> dialog = openEditor(id);
        // A null result is handed on, so that the ASSERT in the calling test ends it there.
        if (!dialog)
            return dialog;
        dialog->activateWindow();
        qrvltest::waitUntil([&] { return QApplication::activeWindow() == dialog; }, 5000);
        // This is the pending change. The event was stored without a location, so "Typed" in the
        // database proves that a store took place.
        dialog->LocationCB->setEditText(QStringLiteral("Typed"));
        return dialog;
    }

    static void press(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        editortest::PressKeyAt(Target, Key, Mods);
    }
};

// Enter means store except in the description, where it belongs to the text and Ctrl is needed to
// store. Each case has a new event and editor.
TEST_F(TaskDialogKeys, EnterStoresExceptAsANewLineInTheDescription)
{
    enum TWhere { Title, Description, Location };
    const struct
    {
        const char *Name;
        TWhere Where;
        Qt::KeyboardModifiers Mods;
        bool Stores;
    } cases[] = {{"Enter in the title", Title, Qt::NoModifier, true},
                 {"Enter in the description", Description, Qt::NoModifier, false},
                 {"Ctrl+Enter in the description", Description, Qt::ControlModifier, true},
                 {"Enter in the location", Location, Qt::NoModifier, true}};
    for (const auto &c : cases) {
        qint64 id = 0;
        QPointer<TTaskDialog> dialog = openChanged(id);
        ASSERT_TRUE(dialog) << c.Name;
        // Title and description are frames; the keys go to the edit control inside them. The casts
        // give the branches of the conditional one common type.
        QWidget *target = c.Where == Title         ? static_cast<QWidget *>(dialog->TitleEd->RichViewEdit)
                          : c.Where == Description ? static_cast<QWidget *>(dialog->TextMem->RichViewEdit)
                                                   : dialog->LocationCB;
        ModalCounter boxes;
        press(target, Qt::Key_Return, c.Mods);
        if (c.Stores) {
            EXPECT_TRUE(gone(dialog)) << c.Name;
            EXPECT_EQ(storedText(QStringLiteral("Location"), id), QStringLiteral("Typed")) << c.Name;
        } else {
            // Without a store the editor must still be there and visible, and the location column
            // still empty; pending events run first so that a late close would show.
            QApplication::processEvents();
            ASSERT_TRUE(dialog) << c.Name;
            EXPECT_TRUE(dialog->isVisible()) << c.Name;
            EXPECT_EQ(storedText(QStringLiteral("Location"), id), QString()) << c.Name;
        }
        EXPECT_EQ(boxes.count(), 0) << c.Name;
        // Closes the editor left open by the description case without a question, so the next
        // round starts with none.
        freeEditors();
    }
}

// Opens the event directly instead of through openChanged, since a pending change would raise a
// question on close.
TEST_F(TaskDialogKeys, EscapeClosesAnUnchangedEditor)
{
    const qint64 id = storeEvent(QStringLiteral("Esc"), at(2026, 3, 3, 9), at(2026, 3, 3, 10));
    QPointer<TTaskDialog> dialog = openEditor(id);
    ASSERT_TRUE(dialog);
    ModalCounter boxes;
    press(dialog->TitleEd->RichViewEdit, Qt::Key_Escape);
    EXPECT_TRUE(gone(dialog));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TaskDialogKeys, AltAndTheCompletionAcceleratorTogglesFullAndNone)
{
    qint64 id = 0;
    QPointer<TTaskDialog> dialog = openChanged(id);
    ASSERT_TRUE(dialog);
    // The shortcut letter is read from the caption, so the test follows the language. In a caption
    // like "Com&plete" the & is at 3, the letter at 4 is p, and its capital P has the same code as
    // Qt::Key_P.
    const QChar accel = LangText(1927).at(LangText(1927).indexOf(QLatin1Char('&')) + 1).toUpper();
    const auto key = Qt::Key(accel.unicode());
    // Starts between the ends: from 3 the first press goes up to 5, the next down to 0, the third
    // up to 5 again.
    dialog->CompletionTB->setValue(3);
    const QString titleBefore = dialog->TitleEd->SaveTagText();
    const int expected[] = {5, 0, 5};
    for (int value : expected) {
        press(dialog->TitleEd->RichViewEdit, key, Qt::AltModifier);
        EXPECT_EQ(dialog->CompletionTB->value(), value);
    }
    EXPECT_EQ(dialog->TitleEd->SaveTagText(), titleBefore) << "the shortcut types nothing";
    EXPECT_TRUE(dialog->TitleEd->RichViewEdit->hasFocus()) << "the focus stays";
}

TEST_F(TaskDialogKeys, AltShortcutsFocusCategoryAndLocation)
{
    qint64 id = 0;
    QPointer<TTaskDialog> dialog = openChanged(id);
    ASSERT_TRUE(dialog);
    const struct
    {
        int Text;
        QWidget *To;
    } cases[] = {{877, dialog->CategoryCB}, {1974, dialog->LocationCB}};
    for (const auto &c : cases) {
        const QString caption = LangText(c.Text);
        const QChar accel = caption.at(caption.indexOf(QLatin1Char('&')) + 1).toUpper();
        press(dialog->TitleEd->RichViewEdit, Qt::Key(accel.unicode()), Qt::AltModifier);
        QWidget *focus = QApplication::focusWidget();
        // An editable combo box may pass the focus to the line edit inside it, so a child of the
        // combo counts as well.
        EXPECT_TRUE(focus == c.To || c.To->isAncestorOf(focus)) << c.Text;
    }
}

TEST_F(TaskDialogKeys, CtrlFSearchesTheDescriptionFromAnywhere)
{
    qint64 id = 0;
    QPointer<TTaskDialog> dialog = openChanged(id);
    ASSERT_TRUE(dialog);
    TTagEditFrame *searched = nullptr;
    int asked = 0;
    // The search handler is shared by the program. It is put back before the checks, as the
    // replacement refers to local variables of this test and must not outlive them.
    const auto before = TagEditServices().ShowFindDialog;
    TagEditServices().ShowFindDialog = [&](TTagEditFrame &Frame) {
        searched = &Frame;
        ++asked;
    };
    press(dialog->TitleEd->RichViewEdit, Qt::Key_F, Qt::ControlModifier);
    TagEditServices().ShowFindDialog = before;
    EXPECT_EQ(asked, 1);
    // The key was pressed in the title, yet the frame to search must be the description.
    EXPECT_EQ(searched, dialog->TextMem);
}

TEST_F(TaskDialogKeys, F7OnCleanTextsReportsTheCheckComplete)
{
    ShowNewTaskEditor(at(2026, 3, 4, 9), at(2026, 3, 4, 10), false, 0, nullptr);
    ASSERT_EQ(openEditors().size(), 1);
    QPointer<TTaskDialog> dialog = openEditors().first();
    QString text, caption;
    int shown = 0;
    // The box is modal, so its texts are copied while it is open and it is accepted from the
    // handler; the checks run once the key press has returned.
    onNextModal<QMessageBox>(
        [&](QMessageBox *box) {
            text = box->text();
            caption = box->windowTitle();
            box->accept();
        },
        &shown);
    press(dialog->TitleEd->RichViewEdit, Qt::Key_F7);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, LangText(733));
    EXPECT_EQ(caption, LangText(720));
    EXPECT_TRUE(dialog && dialog->isVisible());
}

TEST_F(TaskDialogKeys, TabOrderJoinsTheColumnTitleAndDescription)
{
    qint64 id = 0;
    QPointer<TTaskDialog> dialog = openChanged(id);
    ASSERT_TRUE(dialog);
    QWidget *title = dialog->TitleEd->RichViewEdit;
    QWidget *text = dialog->TextMem->RichViewEdit;
    Settings::Tasks.MoreExpanded = false;
    // The button toggles, so it is clicked just when the panel is open; a click on a folded panel
    // would unfold it.
    if (dialog->MoreFieldsPan->isVisible())
        dialog->MoreOptBtn->click();
    ASSERT_FALSE(dialog->MoreFieldsPan->isVisible());

    // Folded, the order runs options button, title, description, and Backtab from OK leads back to
    // the description.
    const struct
    {
        const char *Name;
        QWidget *From;
        Qt::Key Key;
        QWidget *To;
    } folded[] = {{"title to description", title, Qt::Key_Tab, text},
                  {"back from description", text, Qt::Key_Backtab, title},
                  {"back from title to the options button", title, Qt::Key_Backtab, dialog->MoreOptBtn},
                  {"options button to title", dialog->MoreOptBtn, Qt::Key_Tab, title},
                  {"back from OK to description", dialog->OKBtn, Qt::Key_Backtab, text}};
    for (const auto &c : folded) {
        press(c.From, c.Key);
        EXPECT_EQ(QApplication::focusWidget(), c.To) << c.Name;
    }

    // Unfolded, the fields under the button come between it and the title.
    dialog->MoreOptBtn->click();
    ASSERT_TRUE(dialog->MoreFieldsPan->isVisible());
    // ReadOnlyCB is the last unfolded field before the title, so Backtab from the title and Tab
    // from the box must be exact opposites.
    press(title, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->ReadOnlyCB);
    press(dialog->ReadOnlyCB, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), title);
    press(dialog->MoreOptBtn, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), title) << "the unfolded fields are not skipped";
}

} // namespace
