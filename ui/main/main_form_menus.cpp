// The main window's menus and actions, and the merging of a module window's menu bar into them.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "db/database.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

enum : int {
    txtFile = 19400,
    txtNew = 19401,
    txtOpen = 19402,
    txtSave = 19403,
    txtSaveAs = 19404,
    txtClose = 19405,
    txtPassword = 19406,
    txtView = 19407,
    txtGo = 19408,
    txtInsert = 19409,
    txtStatusBar = 19410,
    txtNavPanel = 19411,
    txtToolBar = 19412,
    txtNextModule = 19413,
    txtExit = 1502,
    txtPrintPreview = 3500,
    txtPrint = 3501,
    txtPageSetup = 3506,
};

// Top menus of the main window by position; module menus take a position by their group index.
enum : int { posFile = 0, posInsert = 1, posView = 2, posGo = 3 };

const char *const GroupIndex = "groupIndex";

// An action without the property reads as 0, the same as posFile. Items added without an index
// therefore count as the main window's own, not as a module's.
int groupIndexOf(const QAction *action)
{
    return action->property(GroupIndex).toInt();
}

// One entry of the Insert menu. ViewMode ties it to its module: it selects the editor tested by
// InsertEditorAvailable and the bit stored in moduleMask.
struct TInsertRow
{
    const char *Name;
    int TextId;
    int ViewMode;
};
const TInsertRow InsertRows[] = {{"InsertTask", 2220, 1},    {"InsertToDo", 2221, 2},
                                 {"InsertNote", 2222, 3},    {"InsertContact", 212, 4},
                                 {"InsertMessage", 6200, 5}, {"InsertPass", 16830, 6}};

// Indexed by view mode, so the order is fixed: GoNames[3] is "GoNotes" and GoNames[5] is "GoMail".
// buildMenus and UpdateActions both rely on it.
const char *const GoNames[ModuleCount] = {"GoToday",    "GoTasks", "GoToDos", "GoNotes",
                                          "GoContacts", "GoMail",  "GoPass",  "GoTrash"};

} // namespace

// Tells whether the editor hook for a module's items is installed. Notes need two, one to create
// the note and one to show it. Modes without an item of their own, such as 0 and 7, answer false.
bool InsertEditorAvailable(int viewMode)
{
    const TItemEditorHooks &editors = ItemEditorHooks();
    switch (viewMode) {
    case 1:
        return bool(editors.ShowTaskEditor);
    case 2:
        return bool(editors.ShowToDoEditor);
    case 3:
        return editors.CreateNoteWithProperties && editors.ShowNoteEditor;
    case 4:
        return bool(editors.ShowContactEditor);
    case 5:
        return bool(editors.ShowMessageEditor);
    case 6:
        return bool(editors.ShowPassEntryEditor);
    default:
        return false;
    }
}

// Searches all descendants by object name, so it also finds actions owned by a menu. Callers have
// to expect null for a name that doesn't exist.
QAction *TMainForm::Action(const QString &Name) const
{
    return findChild<QAction *>(Name);
}

// Matches the menu's object name, not its translated caption, and finds hidden menus too.
QMenu *TMainForm::TopMenu(const QString &Name) const
{
    for (QAction *top : menuBar()->actions())
        if (top->menu() && top->menu()->objectName() == Name)
            return top->menu();
    return nullptr;
}

// Builds File, Insert, View and Go; buildKeys adds Help. The object names given here are the
// handles by which UpdateActions, the shortcuts and the hot keys find the actions later. FDB has
// to exist, since the closing UpdateActions call asks it for the connection.
void TMainForm::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("TBXToolbar1"));
    auto addMenu = [&](const char *name, int text, int position) {
        QMenu *menu = bar->addMenu(LangText(text));
        menu->setObjectName(QLatin1String(name));
        menu->menuAction()->setProperty(GroupIndex, position);
        // Enabled and visible states are worked out again whenever one of these menus opens, so
        // they are current when the user sees them.
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);
        return menu;
    };
    auto addAction = [&](QMenu *menu, const char *name, const QString &text, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu *file = addMenu("FileMI", txtFile, posFile);
    addAction(file, "FileNew", LangText(txtNew), &TMainForm::FileNewExecute)->setShortcut(QKeySequence::New);
    addAction(file, "FileOpenMI", LangText(txtOpen), &TMainForm::FileOpenExecute)
        ->setShortcut(QKeySequence::Open);
    addAction(file, "FileSave", LangText(txtSave), &TMainForm::FileSaveExecute)
        ->setShortcut(QKeySequence::Save);
    addAction(file, "FileSaveAs", LangText(txtSaveAs), &TMainForm::FileSaveAsExecute);
    addAction(file, "FileClose", LangText(txtClose), &TMainForm::FileCloseExecute);
    file->addSeparator();
    addAction(file, "FilePageSetup", LangText(txtPageSetup), &TMainForm::FilePageSetupExecute);
    addAction(file, "FilePrintPreview", LangText(txtPrintPreview), &TMainForm::FilePrintPreviewExecute);
    addAction(file, "FilePrint", LangText(txtPrint), &TMainForm::FilePrintExecute)
        ->setShortcut(QKeySequence::Print);
    file->addSeparator();
    addAction(file, "FilePassword", LangText(txtPassword), &TMainForm::FilePasswordExecute);
    file->addSeparator();
    // Five fixed slots, created blank and filled or hidden by fillRecentFileMenu. The name counts
    // from 1 and the data from 0: the first slot is FileHistory1 with data 0, its index in the
    // recent list.
    for (int i = 0; i < 5; ++i) {
        QAction *history = file->addAction(QString());
        history->setObjectName(QStringLiteral("FileHistory%1").arg(i + 1));
        history->setData(i);
        connect(history, &QAction::triggered, this, &TMainForm::FileHistoryExecute);
        FFileHistory.push_back(history);
    }
    file->addSeparator();
    // No key: the desktop's quit key, Ctrl+Q, is the search box's (command 701), and one key runs one
    // command. The window manager's close key still closes the window.
    addAction(file, "FileExitMI", LangText(txtExit), &TMainForm::FileExitExecute);

    QMenu *insert = addMenu("InsertMI", txtInsert, posInsert);
    // For InsertTask, view mode 1, the mask is 1 << 9 = 512; for InsertPass, mode 6, it is 1 << 14
    // = 16384.
    for (const TInsertRow &row : InsertRows) {
        QAction *action = addAction(insert, row.Name, LangText(row.TextId), &TMainForm::InsertModeMIClick);
        // The modules an action needs: bit 8 + view mode (menu items of a module use GroupIndex).
        action->setProperty("moduleMask", 1 << (8 + row.ViewMode));
    }

    QMenu *view = addMenu("ViewMI", txtView, posView);
    // A check item of the View menu, with the setting it stores and the step that makes a change
    // visible.
    struct TToggle
    {
        const char *Name;
        int TextId;
        bool *Setting;
        std::function<void(bool)> Apply;
    };
    const TToggle toggles[] = {
        {"ViewStatusBar", txtStatusBar, &Settings::MainForm.StatusBar,
         [this](bool on) { statusBar()->setVisible(on); }},
        {"ViewNavPanel", txtNavPanel, &Settings::MainForm.LeftPan,
         [this](bool on) {
             // The panel shows only while the work area does, so switching it on with no work area
             // changes the setting and leaves the panel hidden.
             FNavPanel->setVisible(on && FormPan->isVisibleTo(this));
             FNavPanel->NavPanResizeBtnClick(TNavSender::None);
         }},
        {"ViewToolBar", txtToolBar, &Settings::MainForm.ToolBar,
         [this](bool on) { TBXToolbar2->setVisible(on); }},
    };
    for (const TToggle &toggle : toggles) {
        QAction *action = view->addAction(LangText(toggle.TextId));
        action->setObjectName(QLatin1String(toggle.Name));
        action->setCheckable(true);
        // Set before the signal is connected, so the initial state doesn't run Apply while the
        // window is still being built.
        action->setChecked(*toggle.Setting);
        // The toggles array ends with this method, so the handler keeps the pointer to the setting
        // and its own copy of Apply, not a reference to the row.
        bool *setting = toggle.Setting;
        connect(action, &QAction::toggled, this, [setting, apply = toggle.Apply](bool on) {
            *setting = on;
            apply(on);
        });
    }

    QMenu *go = addMenu("GoMI", txtGo, posGo);
    // The group is exclusive, so checking one module unchecks the previous one.
    auto *goGroup = new QActionGroup(this);
    for (int mode = 0; mode < ModuleCount; ++mode) {
        QAction *action =
            addAction(go, GoNames[mode], LangText(ModuleCaptionText(mode)), &TMainForm::ViewModeMIClick);
        action->setProperty("viewMode", mode);
        action->setCheckable(true);
        action->setActionGroup(goGroup);
    }
    go->addSeparator();
    QAction *next = addAction(go, "ToNextModule", LangText(txtNextModule), &TMainForm::ToNextModule);
    next->setShortcut(Qt::Key_F6);
    // Shortcuts work while their menu is hidden (no database) only when the window holds them.
    QWidget::addActions(file->actions());
    QWidget::addAction(next);
    UpdateActions();
}

// Slots beyond the end of the list are hidden: with two recent files, tags 2 to 4 disappear. While
// a database is being opened, the visible ones are disabled too.
void TMainForm::fillRecentFileMenu()
{
    const QStringList &recent = Settings::Files.Recent;
    for (QAction *action : FFileHistory) {
        const int tag = action->data().toInt();
        action->setVisible(tag < recent.size());
        action->setEnabled(!FOpening);
        // Tag 0 gives "1 " and the path. The path goes in last, so a percent sign in it isn't
        // taken for a placeholder.
        if (tag < recent.size())
            action->setText(QStringLiteral("%1 %2").arg(tag + 1).arg(recent[tag]));
    }
}

// Works out the state of the File, Insert and Go actions from the connection, FOpening and the
// enabled modules. It runs each time a menu opens; code that needs new states sooner has to call
// it, because shortcuts go by the states set last.
void TMainForm::UpdateActions()
{
    const bool connected = FDB->Connected();
    const QString name = connected ? FDB->DatabaseName() : QString();
    // A server name holds ":"; saving a copy is a local file operation.
    const bool local = !name.contains(u':');
    // A name without an action is passed over. Visibility defaults to true, so a call that leaves
    // it out also shows an action hidden earlier.
    auto set = [this](const char *actionName, bool enabled, bool visible = true) {
        if (QAction *action = Action(QLatin1String(actionName))) {
            action->setEnabled(enabled);
            action->setVisible(visible);
        }
    };
    set("FileNew", !FOpening);
    set("FileSave", connected);
    set("FileSaveAs", connected && local && FState.CloudName.isEmpty());
    set("FileClose", connected);
    set("FilePassword", connected, connected && FDB->UserID() == 1);
    set("FileDBMan", connected);
    set("FilePageSetup", !FOpening);
    FilePrintUpdate();
    for (const TInsertRow &row : InsertRows) {
        QAction *action = Action(QLatin1String(row.Name));
        const bool visible =
            !FOpening && connected && IsModuleMaskEnabled(action->property("moduleMask").toInt());
        // An entry can be visible but disabled: the module is on, yet its editor is missing. New
        // messages, mode 5, also need a mail account.
        bool enabled = visible && InsertEditorAvailable(row.ViewMode);
        if (row.ViewMode == 5)
            enabled = enabled && MainEngineHooks().HasMailAccount && MainEngineHooks().HasMailAccount();
        action->setVisible(visible);
        action->setEnabled(enabled);
    }
    for (int mode = 0; mode < ModuleCount; ++mode)
        if (QAction *action = Action(QLatin1String(GoNames[mode])))
            action->setVisible(ModuleEnabled[mode]);
    fillRecentFileMenu();
}

// Moves the menus of a module's own bar into the main bar, then sorts the bar and shows what fits
// the current view. The actions are moved, not copied: Qt doesn't change their owner, so they
// leave the main menus when their owner is deleted.
void TMainForm::MergeModuleMenus(TSyncForm *Form)
{
    QMenuBar *main = menuBar();
    // Keeps the bar from being drawn while it is taken apart and put together.
    main->setUpdatesEnabled(false);
    for (QMenuBar *moduleBar : Form->findChildren<QMenuBar *>()) {
        moduleBar->hide();
        const QList<QAction *> items = moduleBar->actions();
        // Walked backwards because menus that are prepended land at the top one after another. For
        // A and B going to the same menu, B goes in first and A then lands above it, so A still
        // precedes B.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            QAction *item = *it;
            const QList<QAction *> children = item->menu() ? item->menu()->actions() : QList<QAction *>();
            QAction *target = nullptr;
            // The bar is read again for each item, so a menu moved whole earlier in this loop can
            // become the target of a later one. Indexes above 255 are excluded, as those menus
            // belong to a single module.
            for (QAction *top : main->actions())
                if (top->menu() && MenuPosition(groupIndexOf(top)) == MenuPosition(groupIndexOf(item)) &&
                    groupIndexOf(top) <= 255) {
                    target = top;
                    break;
                }
            // The answer depends on whether the menu has children, starts or ends with a
            // separator, and has a target. Any answer but MoveWhole leads to target->menu() below,
            // which relies on a target having been found.
            const TMenuMerge kind =
                MenuMergeKind(!children.isEmpty(), !children.isEmpty() && children.first()->isSeparator(),
                              !children.isEmpty() && children.last()->isSeparator(), target != nullptr);
            moduleBar->removeAction(item);
            if (kind == TMenuMerge::MoveWhole) {
                main->addAction(item);
                continue;
            }
            QMenu *into = target->menu();
            // Picked once, before any child is moved, so the children keep their own order in
            // front of it. Null, for an appended or empty menu, makes insertAction add at the end.
            QAction *before = kind == TMenuMerge::PrependToMain && !into->actions().isEmpty()
                                  ? into->actions().first()
                                  : nullptr;
            for (QAction *child : children) {
                item->menu()->removeAction(child);
                into->insertAction(before, child);
            }
        }
    }
    const QList<QAction *> tops = main->actions();
    std::vector<int> groups;
    for (QAction *top : tops)
        groups.push_back(groupIndexOf(top));
    // The order holds positions in tops, and the bar is refilled from them alone, so a position
    // left out would drop its menu. Removing an action from the bar doesn't delete it.
    const std::vector<int> order = SortedMenuOrder(groups);
    for (QAction *top : tops)
        main->removeAction(top);
    for (int i : order)
        main->addAction(tops[i]);
    main->setUpdatesEnabled(true);
    ShowModuleMenus();
}

// Fits the merged bar to the current view mode. Merged menus stay in the bar while another module
// is shown and are only hidden, so switching modules needs no new merge.
void TMainForm::ShowModuleMenus()
{
    const QList<QAction *> tops = menuBar()->actions();
    std::vector<int> groups;
    for (QAction *top : tops)
        groups.push_back(groupIndexOf(top));
    const std::vector<bool> visible = TopMenuVisibility(groups, FViewMode);
    for (int i = 0; i < tops.size(); ++i) {
        QAction *top = tops[i];
        // The View and Go menus hide while no database is open (ShowWorkArea).
        const bool workOnly = top->menu() && (top->menu()->objectName() == QLatin1String("ViewMI") ||
                                              top->menu()->objectName() == QLatin1String("GoMI"));
        // isVisibleTo asks whether the work area itself was hidden, so the answer also holds
        // before the main window is on screen.
        top->setVisible(visible[i] && (!workOnly || FormPan->isVisibleTo(this)));
        top->setEnabled(visible[i]);
        // Children are sorted out only in visible main menus; a module's own top menu appears or
        // disappears as a whole.
        if (!visible[i] || groups[i] > 255 || !top->menu())
            continue;
        for (QAction *child : top->menu()->actions()) {
            const int group = groupIndexOf(child);
            // The main window's own items have small or no indexes, and their state is left to
            // UpdateActions. Module items start at 256, bit 8.
            if (group <= 255)
                continue;
            const bool show = ModuleChildVisible(group, FViewMode);
            child->setVisible(show);
            child->setEnabled(show);
        }
    }
}
