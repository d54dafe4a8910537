#include "app/widgets/pane_layout.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QSplitter>
#include <QVBoxLayout>

QVBoxLayout *SetFlatColumnLayout(QWidget *Pane)
{
    auto *layout = new QVBoxLayout(Pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QWidget *AddSplitPane(QSplitter *Parent, const QString &PaneName, const QString &SplitterName,
                      QSplitter *&Splitter)
{
    auto *pane = new QWidget(Parent);
    pane->setObjectName(PaneName);
    QVBoxLayout *layout = SetFlatColumnLayout(pane);
    Splitter = new QSplitter(Qt::Horizontal, pane);
    Splitter->setObjectName(SplitterName);
    Splitter->setChildrenCollapsible(false);
    layout->addWidget(Splitter);
    Parent->addWidget(pane);
    return pane;
}

TListTreeView *NewHeaderlessTree(QWidget *Parent, const QString &Name, TTreeModel *&Model)
{
    auto *tree = new TListTreeView(Parent);
    tree->setObjectName(Name);
    Model = new TTreeModel(1, tree);
    tree->setModel(Model);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}
