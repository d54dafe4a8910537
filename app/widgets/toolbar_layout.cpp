/*
 * Lets stored layouts read and rearrange a toolbar by treating its action list as indexed items.
 * Two dynamic properties on the actions carry what QAction has no field for: the group index and
 * the mark of a blank gap. Nothing is cached; an index counts hidden actions too and holds only
 * until the next insert, move or remove.
 */
#include "app/widgets/toolbar_layout.h"

#include "app/widgets/menu_builders.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>
#include <QWidget>

namespace {

const char GroupProperty[] = "qrvlGroupIndex";
const char GapProperty[] = "qrvlGap";
constexpr int GapWidth = 5;

} // namespace

int ToolbarGroupIndex(const QAction *action)
{
    const QVariant v = action->property(GroupProperty);
    // Tests whether a value was stored, not what it is, so a stored 0 stays 0 instead of becoming
    // 3.
    return v.isValid() ? v.toInt() : 3;
}

void SetToolbarGroupIndex(QAction *action, int group)
{
    action->setProperty(GroupProperty, group);
}

QString ToolbarLayoutText(QToolBar *toolbar)
{
    return ToolbarLayoutText(TToolbarActions(toolbar));
}

bool RemoveToolbarItem(QToolBar *toolbar, QAction *item)
{
    TToolbarActions items(toolbar);
    const int index = item ? int(toolbar->actions().indexOf(item)) : -1;
    if (index < 0)
        return false;
    const int group = items.groupIndex(index);
    items.setGroupIndex(index, group < 0 ? -999 : group == 0 ? 0 : 999);
    items.setVisible(index, false);
    // Must come last, because after the move index names another action.
    items.move(index, items.count());
    return true;
}

int ToolbarNeededWidth(QToolBar *toolbar)
{
    const QLayout *layout = toolbar->layout();
    const int spacing = layout ? layout->spacing() : 0;
    const QMargins margins = layout ? layout->contentsMargins() : QMargins();
    int width = margins.left() + margins.right();
    // Spacing is added once per visible item: three items 24 wide with spacing 2 and margins 3 + 3
    // need 6 + 3 * 26 = 84.
    for (QAction *action : toolbar->actions())
        if (QWidget *widget = toolbar->widgetForAction(action); widget && action->isVisible())
            width += widget->sizeHint().width() + spacing;
    return width;
}

void ApplyToolbarLayout(QToolBar *toolbar, const QString &layout, bool insideUpdate)
{
    TToolbarActions items(toolbar);
    ApplyToolbarLayout(items, layout, insideUpdate);
}

QAction *TToolbarActions::at(int index) const
{
    return m_toolbar->actions().at(index);
}

int TToolbarActions::count() const
{
    return int(m_toolbar->actions().size());
}

bool TToolbarActions::isSeparator(int index) const
{
    const QAction *a = at(index);
    return a->isSeparator() || a->property(GapProperty).toBool();
}

int TToolbarActions::tag(int index) const
{
    return int(MenuItemTag(at(index)));
}

int TToolbarActions::groupIndex(int index) const
{
    return isSeparator(index) ? 0 : ToolbarGroupIndex(at(index));
}

void TToolbarActions::setGroupIndex(int index, int group)
{
    SetToolbarGroupIndex(at(index), group);
}

void TToolbarActions::setVisible(int index, bool visible)
{
    at(index)->setVisible(visible);
}

void TToolbarActions::insertSeparator(int index, bool blankGap)
{
    QAction *before = index < count() ? at(index) : nullptr;
    if (!blankGap) {
        m_toolbar->insertSeparator(before);
        return;
    }
    auto *gap = new QWidget;
    gap->setFixedWidth(GapWidth);
    QAction *action = m_toolbar->insertWidget(before, gap);
    // QAction::isSeparator() is false for a widget action, so this mark is what makes the gap
    // count as a separator.
    action->setProperty(GapProperty, true);
}

void TToolbarActions::move(int from, int to)
{
    if (from == to)
        return;
    QAction *action = at(from);
    // The target index is counted before the removal: in A B C D, move(0, 2) puts A before C,
    // giving B A C D. An index at or past the end appends.
    QAction *before = to < count() ? at(to) : nullptr;
    if (before == action)
        return;
    m_toolbar->removeAction(action);
    m_toolbar->insertAction(before, action);
}

void TToolbarActions::remove(int index)
{
    QAction *action = at(index);
    m_toolbar->removeAction(action);
    // Separators and gaps made by the toolbar are its children and are destroyed; an action owned
    // elsewhere is only taken off.
    if (action->parent() == m_toolbar)
        action->deleteLater();
}

void TToolbarActions::beginUpdate()
{
    m_toolbar->setUpdatesEnabled(false);
}

void TToolbarActions::endUpdate()
{
    m_toolbar->setUpdatesEnabled(true);
}
