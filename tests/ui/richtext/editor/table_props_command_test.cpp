#include "editor_fixture.h"

#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/table_commands.h"
#include "ui/richtext/editor/table_props_command.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/dialogs/table_props_dialog.h"
#include "tests/common/screenshot.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSpinBox>
#include <QTextTable>

namespace {

class TablePropsCommandTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        EditorFrameTest::SetUp();
        frame->LoadNote(loaded(makeNote(QStringLiteral("Tables"), {QStringLiteral("Before")})));
        QTextCursor c = editor()->textCursor();
        c.movePosition(QTextCursor::End);
        QTextTable *t = InsertNewTable(c, 2, 3, twmAutosize, 0);
        editor()->setTextCursor(t->cellAt(1, 1).firstCursorPosition());
    }
    void TearDown() override
    {
        RichDialogShowHook() = {};
        EditorFrameTest::TearDown();
    }
    TRVEditor *editor() { return frame->ActiveEditor(); }
    QTextTable *table()
    {
        for (const TRVItem &item : frame->Document().Items())
            if (item.Kind == rvikTable)
                return item.Table;
        return nullptr;
    }
    QAction *command() { return frame->findChild<QAction *>(QStringLiteral("TablePropertMI")); }
    // What the user sees: the context menu about to open, then the command if it is shown.
    bool offered()
    {
        emit frame->EditPM->aboutToShow();
        return command() && command()->isVisible() && frame->EditPM->actions().contains(command());
    }
    QString snapshot() { return frame->Document().Document()->toHtml(); }
};

TEST_F(TablePropsCommandTest, TheDialogChangesTheTableAsOneUndoStep)
{
    const QString before = snapshot();
    TTableProps shown;
    RichDialogShowHook() = [&shown](TParentModalForm &f) {
        auto &d = static_cast<TTablePropsDialog &>(f);
        shown = d.Props();
        d.WidthKindCB->setCurrentIndex(twkPercent);
        d.WidthUD->setValue(60);
        d.BorderUD->setValue(3);
        d.PaddingUD->setValue(5);
        d.SpacingUD->setValue(2);
        d.AlignCB->setCurrentIndex(taCenter);
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(offered());
    command()->trigger();
    // Filled from the table the caret is in (the look of new tables).
    EXPECT_EQ(shown.WidthKind, twkAuto);
    EXPECT_EQ(shown.Border, 1);
    EXPECT_EQ(shown.Padding, 2);
    EXPECT_EQ(shown.Spacing, 0);
    EXPECT_EQ(shown.Align, taLeft);

    const QTextTableFormat f = table()->format();
    EXPECT_EQ(f.width().type(), QTextLength::PercentageLength);
    EXPECT_EQ(f.width().rawValue(), 60);
    EXPECT_EQ(f.border(), 3);
    EXPECT_EQ(f.cellPadding(), 5);
    EXPECT_EQ(f.cellSpacing(), 2);
    EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(f.borderBrush().color(), QColor(Qt::gray)) << "what the dialog does not show stays";
    EXPECT_EQ(table()->rows(), 2);
    EXPECT_EQ(table()->columns(), 3);

    const QString after = snapshot();
    ASSERT_NE(after, before);
    frame->Document().Document()->undo();
    EXPECT_EQ(snapshot(), before);
    frame->Document().Document()->redo();
    EXPECT_EQ(snapshot(), after);
}

TEST_F(TablePropsCommandTest, CancelOrNoChangeLeavesTableAndUndoAlone)
{
    const struct { int result; bool change; } cases[] = {
        {QDialog::Rejected, true}, {QDialog::Accepted, false}};
    for (const auto &c : cases) {
        const QString before = snapshot();
        const int steps = frame->Document().Document()->availableUndoSteps();
        RichDialogShowHook() = [&c](TParentModalForm &f) {
            auto &d = static_cast<TTablePropsDialog &>(f);
            if (c.change)
                d.BorderUD->setValue(7);
            return c.result;
        };
        TablePropertMIClick(*frame);
        EXPECT_EQ(snapshot(), before) << c.result;
        EXPECT_EQ(frame->Document().Document()->availableUndoSteps(), steps) << c.result;
    }
}

TEST_F(TablePropsCommandTest, OfferedOnlyInATableOfAWritablePage)
{
    int asked = 0;
    RichDialogShowHook() = [&asked](TParentModalForm &) {
        ++asked;
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(offered());
    QMenu *tableMenu = frame->findChild<QMenu *>(QStringLiteral("TableSM"));
    ASSERT_NE(tableMenu, nullptr);
    EXPECT_TRUE(tableMenu->actions().contains(command()));

    editor()->setReadOnly(true);
    EXPECT_FALSE(offered());
    TablePropertMIClick(*frame);
    editor()->setReadOnly(false);

    QTextCursor outside = editor()->textCursor();
    outside.movePosition(QTextCursor::Start);
    editor()->setTextCursor(outside);
    EXPECT_FALSE(offered());
    TablePropertMIClick(*frame);
    EXPECT_EQ(asked, 0);
}

TEST_F(TablePropsCommandTest, TheDialogScreenshot)
{
    QTextTableFormat format = table()->format();
    format.setWidth(QTextLength(QTextLength::FixedLength, 420));
    table()->setFormat(format);
    TTablePropsDialog d(frame.get());
    d.SetProps(TableProps(table()->format()));
    d.show();
    qrvltest::saveScreenshot(&d, QStringLiteral("table_properties"));
    EXPECT_EQ(d.WidthKindCB->currentText(), QStringLiteral("Pixels"));
    EXPECT_EQ(d.WidthUD->value(), 420);
    EXPECT_TRUE(d.WidthUD->isEnabled());
    EXPECT_EQ(d.AlignCB->count(), 3);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Table properties"));
}

TEST_F(TablePropsCommandTest, DraggedTabRowsAreRememberedForLaterFrames)
{
    Settings::MainForm.NotesLeafMaxTabLines = 3;
    TQRVLCustomTabControl *strip = frame->TabsTC;
    strip->UpdateLayout();
    const int fd = strip->FixedDimension();
    ASSERT_GT(fd, 0);
    const int client = 10 * fd;
    strip->resize(strip->width(), client); // room for the rows the drag asks for
    for (int rows : {5, 1, 2}) {
        strip->ChangeMaxLineDragOver(client, client - rows * fd + fd / 2);
        EXPECT_EQ(strip->MaxLines(), rows);
        EXPECT_EQ(Settings::MainForm.NotesLeafMaxTabLines, rows);
    }
    TRichEditFrame later;
    later.resize(900, 560);
    later.show();
    later.TabsTC->resize(later.TabsTC->width(), client);
    later.LoadNote(loaded(makeNote(QStringLiteral("Later"), {QStringLiteral("x")})));
    EXPECT_EQ(later.TabsTC->MaxLines(), 2);
    Settings::MainForm.NotesLeafMaxTabLines = 3;
}

} // namespace

TEST(TableProps, FormatRoundTrip)
{
    const TTableProps cases[] = {
        {twkAuto, 100, 0, 0, 0, taLeft},
        {twkPercent, 45, 2, 4, 1, taCenter},
        {twkPixels, 640, 1, 2, 0, taRight},
    };
    for (const TTableProps &p : cases) {
        QTextTableFormat f;
        f.setWidth(QTextLength(QTextLength::PercentageLength, 80));
        f.setAlignment(Qt::AlignRight | Qt::AlignTop);
        ApplyTableProps(f, p);
        EXPECT_TRUE(TableProps(f) == p) << p.WidthKind << ' ' << p.Width;
        EXPECT_TRUE(f.alignment() & Qt::AlignTop) << "vertical alignment kept";
        EXPECT_EQ(f.width().type() == QTextLength::VariableLength, p.WidthKind == twkAuto);
    }
}

TEST(TableProps, OutOfRangeValuesAreClamped)
{
    QTextTableFormat f;
    ApplyTableProps(f, {twkPercent, 250, -3, -1, -1, taLeft});
    EXPECT_EQ(f.width().rawValue(), 100);
    EXPECT_EQ(f.border(), 0);
    EXPECT_EQ(f.cellPadding(), 0);
    EXPECT_EQ(f.cellSpacing(), 0);
}
