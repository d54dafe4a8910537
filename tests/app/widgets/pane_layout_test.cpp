/*
 * Checks three helpers that build plain widget parts: a pane holding one splitter, a column layout
 * without gaps, and a tree without a header. Two of them hand back a second object through a
 * reference argument, so the tests start that pointer at null and check what was put in it. Parent
 * links matter as much as looks here, because Qt frees the children with their parent.
 */
#include "app/widgets/pane_layout.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSplitter>
#include <QVBoxLayout>

TEST(PaneLayout, SplitPaneSitsInItsParentAndHoldsOnlyItsSplitter)
{
    // Vertical on purpose: the inner splitter is expected to be horizontal, so its direction
    // cannot have come from the parent.
    QSplitter outer(Qt::Vertical);
    outer.addWidget(new QWidget(&outer));
    QSplitter *inner = nullptr;
    QWidget *pane = AddSplitPane(&outer, QStringLiteral("ListsPan"), QStringLiteral("Splitter2"), inner);

    ASSERT_NE(pane, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(pane->objectName(), QStringLiteral("ListsPan"));
    EXPECT_EQ(inner->objectName(), QStringLiteral("Splitter2"));
    // The pane comes after what the parent held already.
    EXPECT_EQ(outer.count(), 2);
    EXPECT_EQ(outer.indexOf(pane), 1);
    EXPECT_EQ(inner->parentWidget(), pane);
    EXPECT_EQ(inner->orientation(), Qt::Horizontal);
    EXPECT_FALSE(inner->childrenCollapsible());

    auto *layout = qobject_cast<QVBoxLayout *>(pane->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->itemAt(0)->widget(), inner);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(layout->spacing(), 0);
}

TEST(PaneLayout, FlatColumnStacksChildrenEdgeToEdge)
{
    QWidget pane;
    pane.setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *layout = SetFlatColumnLayout(&pane);
    ASSERT_EQ(pane.layout(), layout);
    auto *top = new QWidget(&pane);
    auto *bottom = new QWidget(&pane);
    top->setFixedHeight(30);
    layout->addWidget(top);
    layout->addWidget(bottom, 1);
    pane.resize(200, 100);
    // The pane is never shown, so the layout has to be run by hand before any geometry can be
    // read. The fixed 30 pixels go to the top widget, and the one with the stretch takes the other
    // 70 of 100.
    layout->activate();

    EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 30));
    EXPECT_EQ(bottom->geometry(), QRect(0, 30, 200, 70));
}

TEST(PaneLayout, HeaderlessTreeHasOneColumnAndNoEditing)
{
    QWidget parent;
    TTreeModel *model = nullptr;
    TListTreeView *tree = NewHeaderlessTree(&parent, QStringLiteral("GroupsVT"), model);

    ASSERT_NE(tree, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(tree->parentWidget(), &parent);
    EXPECT_EQ(tree->objectName(), QStringLiteral("GroupsVT"));
    EXPECT_EQ(tree->model(), model);
    // The item model has its own parent(index), which hides the QObject one, hence the qualified
    // call. The tree owns the model, so whoever frees the tree must not free the model too.
    EXPECT_EQ(model->QObject::parent(), tree);
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_TRUE(tree->isHeaderHidden());
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
}
