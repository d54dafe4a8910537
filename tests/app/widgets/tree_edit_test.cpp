/*
 * Tests how a tree view runs an in-place edit through a link object that a host callback creates.
 * EditNode asks OnCreateEditor for the link, prepares it, sets its bounds and begins the edit; the
 * edit finishes through EndEdit or CancelEdit, and the link is deleted afterwards. RecordingLink
 * writes these steps to the fixture's list, so a test can compare their order, while the fixture's
 * flags make the host refuse an edit or the link decline to end one.
 */
#include "app/widgets/tree_edit_link.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

// A link that writes down how the tree drives it; its control is a plain line edit.
class RecordingLink : public IVTEditLink
{
public:
    RecordingLink(QStringList &calls, bool endable) : m_calls(calls), m_endable(endable) {}

    bool PrepareEdit(TListTreeView *tree, const QModelIndex &node, int column) override
    {
        m_calls << QStringLiteral("prepare %1,%2").arg(node.row()).arg(column);
        // As a child of the viewport, the line edit shares its coordinates with visualRect, which
        // the bounds are compared to. It stays hidden until BeginEdit, by which time the bounds
        // are set.
        edit = new QLineEdit(tree->viewport());
        edit->hide();
        return true;
    }
    void SetBounds(QRect r) override
    {
        m_calls << QStringLiteral("bounds");
        bounds = r;
        edit->setGeometry(r);
    }
    bool BeginEdit() override
    {
        m_calls << QStringLiteral("begin");
        edit->show();
        edit->setFocus();
        return true;
    }
    bool EndEdit() override
    {
        m_calls << QStringLiteral("end");
        // A refusal leaves the line edit visible, because the tree goes on editing when this
        // returns false.
        if (m_endable)
            edit->hide();
        return m_endable;
    }
    bool CancelEdit() override
    {
        m_calls << QStringLiteral("cancel");
        edit->hide();
        return true;
    }
    QRect GetBounds() const override { return edit->geometry(); }
    bool OwnsWidget(const QWidget *w) const override { return w && (w == edit || edit->isAncestorOf(w)); }

    QPointer<QLineEdit> edit;
    QRect bounds;

private:
    QStringList &m_calls;
    bool m_endable;
};

struct EditFixture
{
    EditFixture()
    {
        model.setCellData([](const TTreeNode &n, int column, int role) -> QVariant {
            return role == Qt::DisplayRole ? QVariant(QStringLiteral("Row %1 / %2").arg(n.row()).arg(column))
                                           : QVariant();
        });
        for (int i = 0; i < 4; ++i)
            model.addRow(model.root(), rkItem);
        tree.setModel(&model);
        tree.OnCreateEditor = [this](const QModelIndex &node, int column) -> IVTEditLink * {
            ++created;
            // A null link is how the host refuses an edit. The counter goes up before this test,
            // so it includes refused requests.
            if (refuse)
                return nullptr;
            link = new RecordingLink(calls, endable);
            createdFor = {node.row(), column};
            return link;
        };
        tree.resize(400, 200);
        tree.show();
        tree.activateWindow();
        // The window has to be active for the line edit to get the focus. This is an EXPECT
        // because gtest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&tree));
    }

    // The model is declared before the tree, so the tree is destroyed first and its model outlives
    // it.
    TTreeModel model{2};
    TListTreeView tree;
    QStringList calls;
    QPointer<RecordingLink> link;
    std::pair<int, int> createdFor{-1, -1};
    int created = 0;
    bool endable = true;
    bool refuse = false;
};

TEST(TreeEditLinks, DrivenInOrderAndReleasedAfterwards)
{
    struct Case
    {
        const char *name;
        bool cancel;
        QStringList calls;
    };
    const Case cases[] = {
        {"ended", false, {"prepare 2,1", "bounds", "begin", "end"}},
        {"cancelled", true, {"prepare 2,1", "bounds", "begin", "cancel"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        f.tree.FEditDoneWithEnterKey = true;
        const QModelIndex cell = f.model.index(2, 1);
        ASSERT_TRUE(f.tree.EditNode(cell));
        EXPECT_EQ(f.createdFor, std::make_pair(2, 1));
        EXPECT_TRUE(f.tree.IsEditing());
        EXPECT_EQ(f.tree.EditLink(), f.link.data());
        EXPECT_EQ(f.tree.currentIndex(), cell);
        EXPECT_EQ(f.link->bounds, f.tree.visualRect(cell));
        EXPECT_TRUE(f.link->edit->hasFocus());
        if (c.cancel)
            f.tree.CancelEditNode();
        else
            EXPECT_TRUE(f.tree.EndEditNode());
        EXPECT_EQ(f.calls, c.calls);
        EXPECT_FALSE(f.tree.IsEditing());
        // The link may be deleted after the call has returned, once events run, so the test waits;
        // the QPointer turns null at the deletion.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.link.isNull(); }));
        // Nothing is edited any more: ending again is a no-op that succeeds.
        EXPECT_TRUE(f.tree.EndEditNode());
        EXPECT_EQ(f.calls.size(), c.calls.size());
    }
}

TEST(TreeEditLinks, AnEditThatRefusesToEndKeepsGoing)
{
    EditFixture f;
    // The link copies this flag when it is created, so it has to be set before EditNode.
    f.endable = false;
    ASSERT_TRUE(f.tree.EditNode(f.model.index(0, 0)));
    EXPECT_FALSE(f.tree.EndEditNode());
    EXPECT_TRUE(f.tree.IsEditing());
    // A new edit first ends the running one, which refuses: no second link is made.
    EXPECT_FALSE(f.tree.EditNode(f.model.index(1, 0)));
    EXPECT_EQ(f.created, 1);
    EXPECT_EQ(f.tree.EditedCell(), f.model.index(0, 0));
    // The flag has no say in CancelEdit, so cancelling gets out of an edit that refuses to end.
    f.tree.CancelEditNode();
    EXPECT_FALSE(f.tree.IsEditing());
}

TEST(TreeEditLinks, HostRefusalTriggersAndRemovedRows)
{
    EditFixture f;
    f.refuse = true;
    EXPECT_FALSE(f.tree.EditNode(f.model.index(0, 0)));
    EXPECT_FALSE(f.tree.IsEditing());
    f.refuse = false;

    // F2 edits only where the edit triggers and the window allow it.
    f.tree.CanEditCell = [](const QModelIndex &cell) { return cell.column() == 1; };
    struct Step
    {
        QAbstractItemView::EditTriggers triggers;
        QModelIndex cell;
        bool editing;
    };
    // The first step fails on the triggers and the second on CanEditCell, which allows column 1
    // alone. The step that succeeds comes last, since the row deletion below needs its edit still
    // running.
    const Step steps[] = {
        {QAbstractItemView::NoEditTriggers, f.model.index(3, 1), false},
        {QAbstractItemView::EditKeyPressed, f.model.index(1, 0), false},
        {QAbstractItemView::EditKeyPressed, f.model.index(3, 1), true},
    };
    for (const Step &s : steps) {
        f.tree.setEditTriggers(s.triggers);
        f.tree.setCurrentIndex(s.cell);
        QTest::keyClick(&f.tree, Qt::Key_F2);
        EXPECT_EQ(f.tree.IsEditing(), s.editing) << s.cell.row() << "," << s.cell.column();
    }
    ASSERT_TRUE(f.tree.IsEditing());
    EXPECT_EQ(f.createdFor, std::make_pair(3, 1));

    // Deleting the edited row cancels the edit.
    f.model.deleteNode(f.model.nodeOf(f.model.index(3, 0)));
    EXPECT_FALSE(f.tree.IsEditing());
    EXPECT_EQ(f.calls.last(), QStringLiteral("cancel"));
}

TEST(TreeEditLinks, AClickInTheTreeEndsTheEdit)
{
    EditFixture f;
    ASSERT_TRUE(f.tree.EditNode(f.model.index(0, 0)));
    QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, {}, f.tree.visualRect(f.model.index(2, 0)).center());
    EXPECT_FALSE(f.tree.IsEditing());
    // A click on another row counts as accepting the edit, so the link sees EndEdit and not
    // CancelEdit.
    EXPECT_EQ(f.calls.last(), QStringLiteral("end"));
}

// A double click (press, release, press, double click) edits the cell under the mouse.
TEST(TreeEditLinks, DoubleClickEditsTheCellUnderTheMouse)
{
    EditFixture f;
    // DoubleClicked is the only trigger set, so the edit cannot come from a key or from the single
    // presses.
    f.tree.setEditTriggers(QAbstractItemView::DoubleClicked);
    const QPoint p = f.tree.visualRect(f.model.index(2, 1)).center();
    QTest::mousePress(f.tree.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(f.tree.viewport(), Qt::LeftButton, {}, p);
    QTest::mousePress(f.tree.viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, {}, p);
    ASSERT_TRUE(f.tree.IsEditing());
    EXPECT_EQ(f.createdFor, std::make_pair(2, 1));
}

} // namespace
