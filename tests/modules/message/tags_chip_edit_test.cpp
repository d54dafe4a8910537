// The chip editor on its own: positions as (item, offset) pairs, what the arrow keys and Home/End
// do across chips and typed text, selections over both, wrapping into lines, and the events it
// reports to its owner.

#include "modules/message/chip_edit.h"

#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// One chip, typed text, another chip: [ann] "xy" [bob].
struct ChipEditRig
{
    // Positions in the tests follow this layout: item 0 is [ann], item 1 is "xy", item 2 is [bob].
    // A chip has two offsets, 0 before it and 1 after it, while the text has 0 to 2.
    ChipEditRig()
    {
        edit = std::make_unique<TChipEdit>();
        edit->resize(300, 60);
        edit->SetLineHeight(18);
        edit->AppendChip(QStringLiteral("ann"), 40);
        edit->AppendText(QStringLiteral("xy"));
        edit->AppendChip(QStringLiteral("bob"), 40);
        // The callbacks are attached after the content is appended, so building the rig leaves
        // both counters at 0 whatever the appends report.
        edit->OnChange = [this] { ++changes; };
        edit->OnCaretMove = [this] { ++caretMoves; };
        edit->show();
    }
    void key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(edit.get(), Key, Modifiers);
    }

    std::unique_ptr<TChipEdit> edit;
    int changes = 0;
    int caretMoves = 0;
};

void PrintTo(const TChipPos &Pos, std::ostream *Out)
{
    *Out << "(" << Pos.Item << ", " << Pos.Offset << ")";
}

TEST(TagsChipEdit, ArrowsStepOverChipsAndStayInTypedTextAtItsEdges)
{
    ChipEditRig rig;
    rig.edit->SetCaret({0, 0});
    // Typed text wins where it touches a chip: the caret after [ann] is at the text's start.
    const TChipPos rightward[] = {{1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 1}};
    // From (0, 0) the first press crosses [ann] in one step and lands on (1, 0), not (0, 1). Two
    // presses walk through "xy", the fourth crosses [bob], and the fifth finds the caret already
    // at the end.
    for (const TChipPos &expected : rightward) {
        rig.key(Qt::Key_Right);
        EXPECT_EQ(rig.edit->Caret(), expected);
    }
    // The mirror of the walk above: leaving [bob] lands on (1, 2) rather than (2, 0), and the last
    // entry is repeated because Left at (0, 0) has nowhere to go.
    const TChipPos leftward[] = {{1, 2}, {1, 1}, {1, 0}, {0, 0}, {0, 0}};
    for (const TChipPos &expected : leftward) {
        rig.key(Qt::Key_Left);
        EXPECT_EQ(rig.edit->Caret(), expected);
    }
    // Ten presses, of which one Right at the end and one Left at the start moved nothing, leave 4
    // + 4 = 8. Placing the caret at (0, 0) beforehand added nothing either.
    EXPECT_EQ(rig.caretMoves, 8) << "a key that does not move the caret reports nothing";
    rig.key(Qt::Key_End);
    EXPECT_EQ(rig.edit->Caret(), (TChipPos{2, 1}));
    rig.key(Qt::Key_Home);
    EXPECT_EQ(rig.edit->Caret(), (TChipPos{0, 0}));
    EXPECT_EQ(rig.changes, 0);
}

TEST(TagsChipEdit, SelectionsNameWholeChipsByTheirOwnItem)
{
    ChipEditRig rig;
    TChipPos start, end;
    // A selected chip is named by its own offsets 0 and 1. The start stays (2, 0) even though the
    // text touches it there, unlike the caret, which would prefer (1, 2).
    rig.edit->SelectChip(2);
    rig.edit->GetSelectionBounds(start, end, true);
    EXPECT_EQ(start, (TChipPos{2, 0}));
    EXPECT_EQ(end, (TChipPos{2, 1}));
    EXPECT_TRUE(rig.edit->IsChipInSelection(2));
    EXPECT_FALSE(rig.edit->IsChipInSelection(0));

    // From inside the text backwards over the first chip, with Shift.
    rig.edit->SetCaret({1, 1});
    // The first press takes the "x" and reaches (1, 0), the second takes the whole of [ann] and
    // reaches (0, 0). The anchor stays at (1, 1) throughout.
    rig.key(Qt::Key_Left, Qt::ShiftModifier);
    rig.key(Qt::Key_Left, Qt::ShiftModifier);
    rig.edit->GetSelectionBounds(start, end, false);
    EXPECT_EQ(start, (TChipPos{1, 1})) << "not normalised: the anchor first";
    EXPECT_EQ(end, (TChipPos{0, 0}));
    rig.edit->GetSelectionBounds(start, end, true);
    EXPECT_EQ(start, (TChipPos{0, 0}));
    EXPECT_EQ(end, (TChipPos{1, 1}));
    EXPECT_EQ(rig.edit->SelectedParts(), (QStringList{QStringLiteral("ann"), QStringLiteral("x")}));
    // In the drag text a comma follows each chip and typed text goes in as it is: "ann," + "x"
    // here, and "ann," + "xy" + "bob," once everything is selected below.
    EXPECT_EQ(rig.edit->DragText(), QStringLiteral("ann,x"));

    rig.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(rig.edit->SelectedParts(),
              (QStringList{QStringLiteral("ann"), QStringLiteral("xy"), QStringLiteral("bob")}));
    EXPECT_EQ(rig.edit->DragText(), QStringLiteral("ann,xybob,"));
}

TEST(TagsChipEdit, DeletingAcrossAChipJoinsTheTextAroundIt)
{
    ChipEditRig rig;
    rig.edit->AppendText(QStringLiteral("zz"));
    rig.edit->SetCaret({3, 0});
    // The caret stands between [bob] and "zz", so Backspace removes the chip as a unit. "xy" and
    // "zz" then touch and become one item, which is why the count drops from 4 to 2 and the caret
    // sits at the seam, (1, 2). The removal and the join together count as one change.
    rig.key(Qt::Key_Backspace);
    ASSERT_EQ(rig.edit->ItemCount(), 2);
    EXPECT_EQ(rig.edit->ItemText(1), QStringLiteral("xyzz"));
    EXPECT_EQ(rig.edit->Caret(), (TChipPos{1, 2}));
    EXPECT_EQ(rig.changes, 1);
    rig.key(Qt::Key_Delete);
    EXPECT_EQ(rig.edit->ItemText(1), QStringLiteral("xyz"));
    EXPECT_EQ(rig.changes, 2);
}

TEST(TagsChipEdit, ReadOnlyTakesNoTextButSelects)
{
    ChipEditRig rig;
    // Read-only blocks both ways of altering the text, typing and Backspace, without reporting a
    // change, while Ctrl+A still reaches the selection.
    rig.edit->SetReadOnly(true);
    rig.edit->SetCaret({1, 1});
    QTest::keyClicks(rig.edit.get(), QStringLiteral("q"));
    rig.key(Qt::Key_Backspace);
    EXPECT_EQ(rig.edit->ItemText(1), QStringLiteral("xy"));
    rig.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(rig.edit->HasSelection());
    EXPECT_EQ(rig.changes, 0);
}

TEST(TagsChipEdit, ItemsWrapIntoLinesAndChipsAreFoundByPoint)
{
    auto edit = std::make_unique<TChipEdit>();
    edit->resize(200, 80);
    edit->SetLineHeight(18);
    edit->SetLeftMargin(1);
    for (int i = 0; i < 5; ++i)
        edit->AppendChip(QStringLiteral("c%1").arg(i), 60);
    edit->show();
    // Three chips of 62 pixels with their spacing fit in 199; the fourth starts line 2.
    const int lines[] = {1, 1, 1, 2, 2};
    // Items are counted from 0 but lines from 1.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(edit->LineOfItem(i), lines[i]) << i;
    EXPECT_EQ(edit->LineCount(), 2);
    EXPECT_EQ(edit->ChipAt(edit->ItemRect(3).center()), 3);
    EXPECT_EQ(edit->ChipAt(QPoint(195, 5)), -1);
    // Five chips need 1 + 5 * 62 = 311 pixels, which 400 holds. The new layout may arrive with a
    // later event, so the check polls for it.
    edit->resize(400, 80);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return edit->LineOfItem(4) == 1; }, 5000))
        << "a wider editor takes all five chips on one line";
}

TEST(TagsChipEdit, MouseOnChipsGoesToTheOwnerAndOnTextPlacesTheCaret)
{
    ChipEditRig rig;
    QStringList calls;
    rig.edit->OnChipMouseDown = [&](int Item, QMouseEvent *) {
        calls << QStringLiteral("down %1").arg(Item);
    };
    rig.edit->OnChipMouseUp = [&](int Item, QMouseEvent *) { calls << QStringLiteral("up %1").arg(Item); };
    rig.edit->OnChipClick = [&](int Item) { calls << QStringLiteral("click %1").arg(Item); };
    rig.edit->OnChipDblClick = [&](int Item) { calls << QStringLiteral("double %1").arg(Item); };
    rig.edit->OnContextMenu = [&](int Item, QPoint) { calls << QStringLiteral("menu %1").arg(Item); };
    QWidget *view = rig.edit->viewport();
    const QPoint onBob = rig.edit->ItemRect(2).center();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onBob);
    // The double click adds just its own entry to the list, with no second down, up or click.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, onBob);
    // QTest's mouse clicks produce no context menu event, so it is built and sent by hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, onBob, view->mapToGlobal(onBob));
    QApplication::sendEvent(view, &menu);
    // A menu requested from the keyboard is sent to the editor instead of its viewport and is
    // reported as -1, for no chip.
    QContextMenuEvent keyMenu(QContextMenuEvent::Keyboard, QPoint(2, 2), view->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(rig.edit.get(), &keyMenu);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("down 2"), QStringLiteral("up 2"), QStringLiteral("click 2"),
                           QStringLiteral("double 2"), QStringLiteral("menu 2"), QStringLiteral("menu -1")}));
    EXPECT_EQ(rig.edit->Caret(), (TChipPos{0, 0})) << "a chip's mouse belongs to the owner";
    // On the typed text: the caret goes between the characters.
    const QRect text = rig.edit->ItemRect(1);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(text.right() - 1, text.center().y()));
    EXPECT_EQ(rig.edit->Caret(), (TChipPos{1, 2}));
    // The click before left the caret at (1, 2). Shift keeps that as the anchor and moves the
    // caret to the text's left edge, so both characters are selected.
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(text.left() + 1, text.center().y()));
    EXPECT_EQ(rig.edit->SelectedParts(), QStringList{QStringLiteral("xy")});
}

TEST(TagsChipEdit, DroppedFilesGoToTheOwnerAndTextIsTyped)
{
    ChipEditRig rig;
    QStringList files;
    int drops = 0, afterDrops = 0;
    rig.edit->OnDropFiles = [&](const QStringList &Files) { files = Files; };
    rig.edit->OnDrop = [&] { ++drops; };
    rig.edit->OnAfterDrop = [&] { ++afterDrops; };
    // Twenty pixels to the right of the last chip on its own line, so that dropped text ends up
    // after every item.
    const QPoint end = rig.edit->ItemRect(2).topRight() + QPoint(20, 4);
    // Sends enter and then drop, as a real drag would. The result tells whether the enter event
    // was accepted; the drop is sent in either case.
    const auto drop = [&](QMimeData &Data) {
        QDragEnterEvent enter(end, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(rig.edit->viewport(), &enter);
        QDropEvent dropped(QPointF(end), Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(rig.edit->viewport(), &dropped);
        return enter.isAccepted();
    };
    QMimeData fileData;
    fileData.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))});
    // File URLs reach the owner as local paths with the blank intact. The editor inserts nothing,
    // and OnDrop stays silent because it belongs to text drops.
    EXPECT_TRUE(drop(fileData));
    EXPECT_EQ(files, QStringList{QStringLiteral("/tmp/a b.txt")});
    EXPECT_EQ(rig.edit->ItemCount(), 3);
    EXPECT_EQ(drops, 0);
    QMimeData textData;
    textData.setText(QStringLiteral("cy@z.org,"));
    // The text becomes item 3 exactly as dropped. Its trailing comma does not turn it into a chip
    // in the editor itself, and each of the three callbacks fires once.
    EXPECT_TRUE(drop(textData));
    ASSERT_EQ(rig.edit->ItemCount(), 4);
    EXPECT_EQ(rig.edit->ItemText(3), QStringLiteral("cy@z.org,"));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(afterDrops, 1);
    EXPECT_EQ(rig.changes, 1);
    rig.edit->AcceptTextDrops = false;
    EXPECT_FALSE(drop(textData)) << "a field that takes no text refuses it";
}

} // namespace
