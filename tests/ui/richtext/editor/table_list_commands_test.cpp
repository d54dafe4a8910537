/*
 * Checks the bullet, numbering and list dialog commands on a note of three paragraphs. A test
 * selects paragraphs by number, triggers an action by its object name and compares the outcome as
 * a short string from kinds(), one character for each paragraph. Dialogs are answered through
 * RichDialogShowHook, set before the action runs and cleared in TearDown.
 */
#include "editor_fixture.h"

#include "ui/richtext/editor/table_list_commands.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextList>

namespace {

class ListCommandsTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        frame->LoadNote(loaded(makeNote(QStringLiteral("Lists"), {QStringLiteral("one\r\ntwo\r\nthree")})));
    }
    void TearDown() override
    {
        RichDialogShowHook() = {};
        EditorFrameTest::TearDown();
    }
    QAction *action(const char *Name) { return frame->findChild<QAction *>(QLatin1String(Name)); }
    // The selection ends at the start of ToBlock, without any of its text. The list commands still
    // take that paragraph in, and equal numbers leave a bare caret in one paragraph.
    void select(int FromBlock, int ToBlock)
    {
        QTextDocument *d = frame->Document().Document();
        QTextCursor c(d->findBlockByNumber(FromBlock));
        c.setPosition(d->findBlockByNumber(ToBlock).position(), QTextCursor::KeepAnchor);
        frame->ActiveEditor()->setTextCursor(c);
    }
    // Per paragraph: "-" without a list, else the list type of its level.
    QString kinds()
    {
        QString out;
        const TRVDocument &doc = frame->Document();
        for (QTextBlock b = doc.Document()->begin(); b.isValid(); b = b.next()) {
            const QTextList *l = b.textList();
            if (!l) {
                out += u'-';
                continue;
            }
            // The Qt list stores the number of its style in the document's ListStyles, and its
            // indent counts levels from one while Levels counts from zero. Indent 2 therefore
            // reads Levels.at(1). The types used here have one digit, which keeps one character
            // per paragraph.
            const TRVListInfo &info = doc.Style().ListStyles.at(l->format().intProperty(rvpListNo));
            out += QString::number(info.Levels.at(l->format().indent() - 1).ListType);
        }
        return out;
    }
    QString snapshot() { return frame->Document().Document()->toHtml(); }
};

} // namespace

TEST_F(ListCommandsTest, BulletsAndNumberingToggleAsTheButtonsShow)
{
    ASSERT_NE(action("BulletsBtn"), nullptr);
    EXPECT_EQ(action("BulletsBtn")->shortcut(), QKeySequence(QStringLiteral("Alt+L")));
    const QString plain = snapshot();
    select(0, 1);
    action("NumberingBtn")->trigger();
    EXPECT_EQ(kinds(), QStringLiteral("11-"));
    // The two buttons follow the list under the caret and exclude each other.
    EXPECT_TRUE(action("NumberingBtn")->isChecked());
    EXPECT_FALSE(action("BulletsBtn")->isChecked());
    // One step back gives the plain text again.
    frame->Document().Document()->undo();
    EXPECT_EQ(snapshot(), plain);
    frame->Document().Document()->redo();
    // Bullets on numbered paragraphs make them bulleted; bullets again take the list off.
    select(0, 1);
    action("BulletsBtn")->trigger();
    EXPECT_EQ(kinds(), QStringLiteral("00-"));
    EXPECT_TRUE(action("BulletsBtn")->isChecked());
    action("BulletsBtn")->trigger();
    EXPECT_EQ(kinds(), QStringLiteral("---"));
    EXPECT_FALSE(action("BulletsBtn")->isChecked());
    // The same list style serves every later list of the kind.
    const int styles = frame->Document().Style().ListStyles.size();
    select(2, 2);
    action("BulletsBtn")->trigger();
    // Both kinds of list were made above, so a growing count would mean that a new style was added
    // for a kind that already had one.
    EXPECT_EQ(frame->Document().Style().ListStyles.size(), styles);
}

TEST_F(ListCommandsTest, TheListDialogSetsTypeAndLevel)
{
    select(1, 2);
    RichDialogShowHook() = [](TParentModalForm &f) {
        auto &d = static_cast<TListDialog &>(f);
        EXPECT_EQ(d.ListTypeCB->currentIndex(), 0);
        EXPECT_EQ(d.ListTypeCB->count(), 7);
        EXPECT_FALSE(d.LevelUD->isEnabled());
        d.show();
        // "None" takes index 0 and moves the list types up by one, so index 5 gives the type 4
        // that kinds() reports below.
        d.ListTypeCB->setCurrentIndex(5); // i, ii, iii
        EXPECT_TRUE(d.LevelUD->isEnabled());
        d.LevelUD->setValue(2);
        qrvltest::saveScreenshot(&d, QStringLiteral("list_dialog"));
        // Presses the real OK button and returns the dialog's own result, so the button's handling
        // is covered too. This needs the show() above.
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        return d.result();
    };
    action("BulNumMI")->trigger();
    EXPECT_EQ(kinds(), QStringLiteral("-44"));
    EXPECT_EQ(frame->Document().Document()->findBlockByNumber(1).textList()->format().indent(), 2);
    // Opened again on that list it shows it; "None" takes it off.
    RichDialogShowHook() = [](TParentModalForm &f) {
        auto &d = static_cast<TListDialog &>(f);
        EXPECT_EQ(d.ListTypeCB->currentIndex(), 5);
        EXPECT_EQ(d.LevelUD->value(), 2);
        d.ListTypeCB->setCurrentIndex(0);
        return int(QDialog::Accepted);
    };
    action("BulNumMI")->trigger();
    EXPECT_EQ(kinds(), QStringLiteral("---"));
}
