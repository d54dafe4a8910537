/*
 * Edits cells of a one-column tree in place with the tag-text editor. The tree asks OnCreateEditor
 * for an editor, which starts from the cell's text and reports a new one through a callback. The
 * fixture collects those reports and keeps the last editor, so the tests can type into its frame,
 * end the edit with a key and check what was reported.
 */
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include "tests/ui/common/tagedit/qstring_print.h"

#include "tests/common/screenshot.h"

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/pop_list_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/widgets/tree_view.h"

#include <QApplication>
#include <QImage>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TagTextInPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(1);
        for (const char *text : {"<b>First</b> row", "Second row", "Third row"})
            model.appendRow(new QStandardItem(QString::fromUtf8(text)));
        tree = std::make_unique<TListTreeView>();
        tree->setModel(&model);
        tree->resize(360, 160);
        // The callback just collects the text and leaves the model alone, so row 1 still reads
        // "Second row" in every case. alwaysReport is read here, when an editor is made, so it
        // must be set before startEdit.
        tree->OnCreateEditor = [this](const QModelIndex &Node, int) -> IVTEditLink * {
            auto *editor = new TVTTagTextEdit(
                model.data(Node).toString(),
                [this](TListTreeView *, const QString &Text) { reported << Text; }, false, false, false,
                alwaysReport);
            lastEditor = editor;
            return editor;
        };
        tree->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tree.get()));
        QApplication::setActiveWindow(tree.get());
    }
    TTagEditFrame *startEdit(int Row)
    {
        const QModelIndex cell = model.index(Row, 0);
        tree->setCurrentIndex(cell);
        EXPECT_TRUE(tree->EditNode(cell));
        // Null if the tree made no editor; the callers assert on it before going on.
        TTagEditFrame *frame = lastEditor ? lastEditor->Frame() : nullptr;
        EXPECT_NE(frame, nullptr);
        return frame;
    }

    // Declared before the tree, so it is destroyed after the view that shows it.
    QStandardItemModel model;
    std::unique_ptr<TListTreeView> tree;
    // A guarded pointer: it turns null once the editor is deleted, instead of dangling when an
    // edit has ended.
    QPointer<TVTTagTextEdit> lastEditor;
    QStringList reported;
    bool alwaysReport = false;
};

} // namespace

// Enter reports a changed text, Escape drops it, and an unchanged text is reported only with
// AlwaysReport. The Enter flag records the key, not whether anything changed.
TEST_F(TagTextInPlaceTest, KeysEndOrCancelTheEditAndReportAtMostOnce)
{
    const struct
    {
        const char *Name;
        const char *Typed;
        Qt::Key EndKey;
        bool AlwaysReport;
        QStringList Reported;
        bool EnterFlag;
    } cases[] = {
        {"typed then Enter", "New <text>", Qt::Key_Return, false, {"New &lt;text&gt;"}, true},
        {"typed then Escape", "Lost", Qt::Key_Escape, false, {}, false},
        {"unchanged Enter", "", Qt::Key_Return, false, {}, true},
        {"unchanged Enter, always report", "", Qt::Key_Return, true, {"Second row"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        reported.clear();
        alwaysReport = c.AlwaysReport;
        TTagEditFrame *frame = startEdit(1);
        ASSERT_NE(frame, nullptr);
        // Typing has to wait for the focus.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->RichViewEdit->hasFocus(); }));
        EXPECT_FALSE(frame->IsMultiLine());
        // The whole text starts out selected, so typing replaces it: "New <text>" is reported
        // without "Second row", and with its brackets escaped since they are text, not tags.
        EXPECT_EQ(frame->RichViewEdit->textCursor().selectedText(), QStringLiteral("Second row"));
        if (*c.Typed)
            QTest::keyClicks(frame->RichViewEdit, QString::fromUtf8(c.Typed));
        QTest::keyClick(frame->RichViewEdit, c.EndKey);
        EXPECT_FALSE(tree->IsEditing());
        EXPECT_EQ(reported, c.Reported);
        EXPECT_EQ(tree->FEditDoneWithEnterKey, c.EnterFlag);
        // The focus must return to the tree, or the next case could not start from the same state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->hasFocus(); }));
    }
}

TEST_F(TagTextInPlaceTest, TheEditorKeepsTheCellsFormattingAndGrowsWithTheText)
{
    TTagEditFrame *frame = startEdit(0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SaveTagText(), QStringLiteral("<b>First</b> row"));
    const int before = frame->width();
    QTextCursor cursor = frame->RichViewEdit->textCursor();
    // Moving to the end drops the initial selection, so the keys below append instead of replacing
    // the text.
    cursor.movePosition(QTextCursor::End);
    frame->RichViewEdit->setTextCursor(cursor);
    QTest::keyClicks(frame->RichViewEdit, QStringLiteral(" with a much longer text"));
    EXPECT_GT(frame->width(), before);
    const QString path = qrvltest::saveScreenshot(tree.get(), QStringLiteral("tag_text_inplace_edit"));
    EXPECT_FALSE(QImage(path).isNull());
    QTest::keyClick(frame->RichViewEdit, Qt::Key_Return);
    // The report carries the bold tags of the original cell, although only plain text was typed.
    EXPECT_EQ(reported, QStringList(QStringLiteral("<b>First</b> row with a much longer text")));
}
