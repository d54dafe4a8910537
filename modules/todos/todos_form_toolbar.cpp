/*
 * Builds the toolbar with one menu for the view mode and one for the grouping by date, and keeps
 * both in step with FView. setupToolbar makes the buttons without captions; toolbarLanguageChanged
 * supplies texts and short-cuts, and updateToolbar reads the modes again after each tree rebuild
 * and mode change. The mode number stored in an action's data links it to its row in the command
 * table.
 */
#include "modules/todos/todos_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_view.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

const int toolbarTextGroupBy = 6771;

// The view-mode commands: the mode, the text of its caption, the short-cut command.
struct TViewModeCommand
{
    int Mode;
    int Text;
    int Shortcut;
};
// The row order is the order of the menu. The table row, for instance, takes caption text 1946 and
// the short-cut of command 400.
constexpr TViewModeCommand viewModeCommands[] = {
    {ToDos::tvmTree, 420, 401},
    {ToDos::tvmTable, 1946, 400},
    {ToDos::tvmAllLists, 1947, 412},
    {ToDos::tvmKanban, 1970, 415},
};

} // namespace

void TToDosForm::setupToolbar()
{
    TopTB = new QToolBar(this);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    TopTB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // If the search box's parent has no box layout, the toolbar is made but not placed in any
    // layout.
    if (auto *top = qobject_cast<QBoxLayout *>(FindCB->parentWidget()->layout()))
        top->insertWidget(0, TopTB);

    ViewModeMI = new QToolButton(TopTB);
    ViewModeMI->setObjectName(QStringLiteral("ViewModeMI"));
    ViewModeMI->setPopupMode(QToolButton::InstantPopup);
    auto *viewModes = new QMenu(ViewModeMI);
    auto *group = new QActionGroup(viewModes);
    for (const TViewModeCommand &command : viewModeCommands) {
        QAction *action = viewModes->addAction(QString());
        action->setCheckable(true);
        action->setData(command.Mode);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { ViewModeSBClick(action); });
        // The window gets the action too, so that its short-cut works while the menu is closed.
        addAction(action);
        FViewModeActions.push_back(action);
    }
    ViewModeMI->setMenu(viewModes);
    TopTB->addWidget(ViewModeMI);

    GroupByTBI = new QToolButton(TopTB);
    GroupByTBI->setObjectName(QStringLiteral("GroupByTBI"));
    GroupByTBI->setPopupMode(QToolButton::InstantPopup);
    auto *groupBy = new QMenu(GroupByTBI);
    // These grouping actions are shared, not made here, so they have to exist before this method
    // runs.
    groupBy->addAction(ByNone);
    groupBy->addAction(ByDueDate);
    groupBy->addAction(ByStartDate);
    groupBy->addSeparator();
    groupBy->addAction(ByDetailed);
    GroupByTBI->setMenu(groupBy);
    TopTB->addWidget(GroupByTBI);

    connect(viewModes, &QMenu::aboutToShow, this, [this] { ViewModeUpdate(); });
    connect(groupBy, &QMenu::aboutToShow, this, [this] { DateModeUpdate(); });
    connect(this, &TToDosForm::treeRebuilt, this, [this] { updateToolbar(); });
}

void TToDosForm::toolbarLanguageChanged()
{
    for (QAction *action : FViewModeActions)
        for (const TViewModeCommand &command : viewModeCommands)
            if (action->data().toInt() == command.Mode) {
                // Found by mode rather than by position, so the table and the action list need not
                // run in parallel.
                action->setText(LangText(command.Text));
                action->setShortcut(ShortCutToKeySequence(LookupShortcut(command.Shortcut, true)));
            }
    updateToolbar();
}

void TToDosForm::updateToolbar()
{
    ViewModeUpdate();
    DateModeUpdate();
    ViewModeMI->setText(ToDos::ToDoViewModeCaption(FView->ViewMode()));
    // The board has no date sections.
    GroupByTBI->setEnabled(!BoardShown());
    // The captions come from the actions themselves, so the button uses the same wording as its
    // menu.
    GroupByTBI->setText(ToDos::ToDoGroupByCaption(LangText(toolbarTextGroupBy),
                                                  {ByNone->text(), ByDueDate->text(), ByStartDate->text()},
                                                  FView->DateMode()));
}

void TToDosForm::ViewModeSBClick(QAction *Action)
{
    if (Loading())
        return;
    const int mode = Action->data().toInt();
    // Asked before the list selection or the view's mode is touched.
    AskViewOptionsScope();
    if (mode == ToDos::tvmAllLists) {
        // All lists show at once: no list stays chosen.
        FSelectedListIDs.clear();
        ListsVT->selectionModel()->clearSelection();
    }
    // The mode has to be set before the next two calls, so that saving and updating both work with
    // the new one.
    FView->SetViewMode(mode);
    SaveData();
    UpdateData();
    updateToolbar();
}

void TToDosForm::ViewModeUpdate()
{
    const int mode = FView->ViewMode();
    for (QAction *action : FViewModeActions) {
        const int of = action->data().toInt();
        action->setChecked(of == mode);
        // A quick filter other than all to-dos shows in the tree only.
        action->setEnabled((of != ToDos::tvmTable && of != ToDos::tvmKanban) ||
                           Settings::ToDos.FilterType <= 0);
    }
}
