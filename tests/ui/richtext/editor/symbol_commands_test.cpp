/*
 * Runs the symbol command twice through its action, with a hook that operates the dialog in place
 * of a user, and checks the text and style table that result. The hook picks the symbol and notes
 * the font, which the inserted text's style must then have.
 */
#include "app/widgets/font_families.h"
#include "editor_fixture.h"

#include "ui/richtext/editor/symbol_commands.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/symbol_dialog.h"

#include <QAction>
#include <QFontComboBox>

namespace {

class SymbolInsertTest : public EditorFrameTest
{
protected:
    void TearDown() override
    {
        // The hook is global and captures a local of the test by reference, so it must not outlive
        // the test.
        RichDialogShowHook() = {};
        Settings::Notes.SymbolFont.clear();
        EditorFrameTest::TearDown();
    }
};

} // namespace

TEST_F(SymbolInsertTest, TheSymbolGoesInWithItsFontAndTheStyleIsAddedOnce)
{
    frame->LoadNote(loaded(makeNote(QStringLiteral("Symbols"), {QStringLiteral("Go")})));
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.movePosition(QTextCursor::End);
    // textCursor() returns a copy; the move counts only once it is set back.
    frame->ActiveEditor()->setTextCursor(c);
    QString chosenFont;
    RichDialogShowHook() = [&chosenFont](TParentModalForm &f) {
        auto &d = static_cast<TfrmRVInsertSymbol &>(f);
        d.show();
        d.SelectBlock(8);
        d.dg->setFocus();
        d.dg->SelectCell(1, 3);
        chosenFont = PlainFontFamily(d.cmbFont->currentText());
        return int(QDialog::Accepted);
    };
    const int stylesBefore = frame->Document().Style().TextStyles.size();
    // The second round must reuse the style added by the first.
    for (int i = 0; i < 2; ++i) {
        frame->UpdateActions();
        ASSERT_TRUE(frame->Action(QStringLiteral("InsSymbol"))->isEnabled());
        frame->Action(QStringLiteral("InsSymbol"))->trigger();
    }
    EXPECT_EQ(editorText(), QStringLiteral("Go") + QString(QChar(0x21AF)) + QString(QChar(0x21AF)));
    EXPECT_EQ(frame->Document().Style().TextStyles.size(), stylesBefore + 1);
    // Both symbols share one style and so form one item.
    const TRVItem symbol = frame->Document().Items().last();
    EXPECT_EQ(symbol.Text, QString(QChar(0x21AF)) + QString(QChar(0x21AF)));
    EXPECT_EQ(frame->Document().Style().TextStyles.at(symbol.StyleNo).FontName, chosenFont);
    EXPECT_FALSE(frame->Document().Style().TextStyles.at(symbol.StyleNo).Standard);
    // Typing after it goes on in the text's own style.
    QTest::keyClicks(frame->ActiveEditor(), QStringLiteral("x"));
    EXPECT_NE(frame->Document().Items().last().StyleNo, symbol.StyleNo);
}
