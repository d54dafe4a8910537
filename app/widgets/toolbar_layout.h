#pragma once

// Stored toolbar layouts (toolbar_layout_text.h) on a QToolBar. A button's command number is its
// action's tag (SetMenuItemTag); its group index is kept beside it (3 unless set).

#include "app/utils/toolbar_layout_text.h"

class QAction;
class QToolBar;

int ToolbarGroupIndex(const QAction *action);
void SetToolbarGroupIndex(QAction *action, int group);

QString ToolbarLayoutText(QToolBar *toolbar);
// The remove entry of a toolbar's menu: the item is hidden and moved to the end, its group index
// 999 with the sign of its old one (0 stays 0). False when the toolbar does not hold it.
bool RemoveToolbarItem(QToolBar *toolbar, QAction *item);
// The width the toolbar's visible items need side by side, with its margins and spacing.
int ToolbarNeededWidth(QToolBar *toolbar);
void ApplyToolbarLayout(QToolBar *toolbar, const QString &layout, bool insideUpdate);

// The toolbar's actions seen as layout items.
class TToolbarActions : public TToolbarItems
{
public:
    explicit TToolbarActions(QToolBar *toolbar) : m_toolbar(toolbar) {}
    int count() const override;
    bool isSeparator(int index) const override;
    int tag(int index) const override;
    int groupIndex(int index) const override;
    void setGroupIndex(int index, int group) override;
    void setVisible(int index, bool visible) override;
    void insertSeparator(int index, bool blankGap) override;
    void move(int from, int to) override;
    void remove(int index) override;
    void beginUpdate() override;
    void endUpdate() override;

private:
    QAction *at(int index) const;
    QToolBar *m_toolbar;
};
