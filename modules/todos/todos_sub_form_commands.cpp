// The to-do pane's commands: its actions with their keys, the rows' menu with its submenus, and
// the update handlers that enable them. What the commands do is in
// todos_sub_form_commands_run.cpp.

#include "modules/todos/todos_sub_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/command_update_timer.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_pane_commands.h"
#include "modules/todos/todos_services.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Language text numbers. They are set on the actions and menus as negated tags, and
// commandsLanguageChanged looks them up; 0 in the action table means that the caption is set by
// hand there.
constexpr int pmcTxtCollapseAll = 356;
constexpr int pmcTxtExpandAll = 357;
constexpr int pmcTxtEdit = 1904;
constexpr int pmcTxtAdd = 132;
constexpr int pmcTxtAddChild = 1935;
constexpr int pmcTxtAddSibling = 1929;
constexpr int pmcTxtGoToItem = 8508;
constexpr int pmcTxtCut = 113;
constexpr int pmcTxtCopy = 114;
constexpr int pmcTxtCopyLink = 118;
constexpr int pmcTxtPaste = 115;
constexpr int pmcTxtShowInSchedule = 1941;
constexpr int pmcTxtConvertTo = 6121;
constexpr int pmcTxtAppointment = 864;
constexpr int pmcTxtNote = 401;
constexpr int pmcTxtMoveDates = 986;
constexpr int pmcTxtSendMail = 8698;
constexpr int pmcTxtQuickPrint = 3514;
constexpr int pmcTxtPriority = 1915;
constexpr int pmcTxtCompletion = 1903;
constexpr int pmcTxtCategory = 1916;
constexpr int pmcTxtTags = 225;
constexpr int pmcTxtTagsAdd = 46;
constexpr int pmcTxtTagsEdit = 8606;
constexpr int pmcTxtTagsRemoveAll = 8607;
constexpr int pmcTxtMoveToList = 1976;
constexpr int pmcTxtCopyToList = 1977;
constexpr int pmcTxtNewList = 1940;
constexpr int pmcTxtHideCompleted = 1928;
constexpr int pmcTxtProperties = 184;
constexpr int pmcTxtReadOnly = 3456;
constexpr int pmcTxtAccess = 239; // "Public|Private|Custom access"

// The user's own keys of these command numbers.
constexpr int pmcScShowInSchedule = 403;
// These are command numbers for LookupShortcut, not key codes and not text numbers. A row that has
// one gets its key in commandsLanguageChanged, so a changed key takes effect at the next call of
// it.
constexpr int pmcScAddAsChild = 404;
constexpr int pmcScReadOnly = 706;
constexpr int pmcScAccessToggle = 707;
constexpr int pmcScAdjustDates = 711;

constexpr int pmcModuleNotes = 3;

using TPmcUpdate = void (TToDosSubForm::*)(QAction *);
using TPmcExecute = void (TToDosSubForm::*)();

// The pane's actions: caption, fixed key, the user's key (command number), checkable, what runs
// and which update handler decides first.
const struct TPmcActionRow
{
    // The pane member that receives the action. UpdateCommands and commandsLanguageChanged find
    // the action through it, so two rows must not name the same member.
    QAction *TToDosSubForm::*Field;
    const char *Name;
    int Text;
    // Left as {} for a command without a fixed key. A row with a UserKey must leave it so, because
    // setShortcut replaces the whole key list and the fixed key would be lost.
    QKeyCombination Key;
    int UserKey;
    bool Checkable;
    // Null only for Delete, whose handler needs the action it was called from; setupCommands calls
    // DeleteMIClick in that case.
    TPmcExecute Execute;
    // Null leaves the action enabled at all times, as for Add. Several rows may share a handler,
    // which then tells them apart by its Sender, as CopyUpdate does for Print and SendMailUpdate
    // for AdjustDates.
    TPmcUpdate Update;
} pmcActionRows[] = {
    {&TToDosSubForm::Add, "Add", pmcTxtAdd, {}, 0, false, &TToDosSubForm::AddMIClick, nullptr},
    {&TToDosSubForm::AddAsChild,
     "AddAsChild",
     pmcTxtAddChild,
     {},
     pmcScAddAsChild,
     false,
     &TToDosSubForm::AddChildMIClick,
     &TToDosSubForm::AddAsChildUpdate},
    {&TToDosSubForm::AddAsSibling,
     "AddAsSibling",
     pmcTxtAddSibling,
     {},
     0,
     false,
     &TToDosSubForm::AddAsSiblingExecute,
     &TToDosSubForm::AddAsChildUpdate},
    {&TToDosSubForm::Edit,
     "Edit",
     pmcTxtEdit,
     {},
     0,
     false,
     &TToDosSubForm::EditMIClick,
     &TToDosSubForm::EditUpdate},
    {&TToDosSubForm::Delete, "Delete", 0, QKeyCombination(Qt::Key_Delete), 0, false, nullptr,
     &TToDosSubForm::DeleteUpdate},
    {&TToDosSubForm::Cut, "Cut", pmcTxtCut, Qt::CTRL | Qt::Key_X, 0, false, &TToDosSubForm::CutMIClick,
     &TToDosSubForm::CutUpdate},
    {&TToDosSubForm::Copy, "Copy", pmcTxtCopy, Qt::CTRL | Qt::Key_C, 0, false, &TToDosSubForm::CopyMIClick,
     &TToDosSubForm::CopyUpdate},
    {&TToDosSubForm::CopyLink,
     "CopyLink",
     pmcTxtCopyLink,
     {},
     0,
     false,
     &TToDosSubForm::CopyLinkMIClick,
     &TToDosSubForm::CopyUpdate},
    {&TToDosSubForm::Paste, "Paste", pmcTxtPaste, Qt::CTRL | Qt::Key_V, 0, false,
     &TToDosSubForm::PasteMIClick, &TToDosSubForm::PasteUpdate},
    {&TToDosSubForm::ShowInSch,
     "ShowInSch",
     pmcTxtShowInSchedule,
     {},
     pmcScShowInSchedule,
     true,
     &TToDosSubForm::ShowInSchExecute,
     &TToDosSubForm::ShowInSchUpdate},
    {&TToDosSubForm::ReadOnly,
     "ReadOnly",
     pmcTxtReadOnly,
     {},
     pmcScReadOnly,
     true,
     &TToDosSubForm::ReadOnlyMIClick,
     &TToDosSubForm::ReadOnlyUpdate},
    {&TToDosSubForm::HideCompl, "HideCompl", pmcTxtHideCompleted, Qt::CTRL | Qt::Key_H, 0, true,
     &TToDosSubForm::HideComplExecute, &TToDosSubForm::HideComplUpdate},
    {&TToDosSubForm::SendMail,
     "SendMail",
     pmcTxtSendMail,
     {},
     0,
     false,
     &TToDosSubForm::SendMailExecute,
     &TToDosSubForm::SendMailUpdate},
    {&TToDosSubForm::SaveAsAppointment,
     "SaveAsAppointment",
     pmcTxtAppointment,
     {},
     0,
     false,
     &TToDosSubForm::SaveAsAppointmentExecute,
     &TToDosSubForm::SendMailUpdate},
    {&TToDosSubForm::SaveNote,
     "SaveNote",
     pmcTxtNote,
     {},
     0,
     false,
     &TToDosSubForm::SaveNoteExecute,
     &TToDosSubForm::SaveNoteUpdate},
    {&TToDosSubForm::AdjustDates,
     "AdjustDates",
     pmcTxtMoveDates,
     {},
     pmcScAdjustDates,
     false,
     &TToDosSubForm::AdjustDatesExecute,
     &TToDosSubForm::SendMailUpdate},
    {&TToDosSubForm::AccessToggle,
     "AccessToggle",
     0,
     {},
     pmcScAccessToggle,
     true,
     &TToDosSubForm::AccessToggleExecute,
     &TToDosSubForm::AccessToggleUpdate},
    {&TToDosSubForm::Print,
     "Print",
     pmcTxtQuickPrint,
     {},
     0,
     false,
     &TToDosSubForm::PrintExecute,
     &TToDosSubForm::CopyUpdate},
};

bool pmcClipboardHoldsToDos()
{
    // The clipboard may have no data object at all, which counts as holding no to-dos.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasFormat(ToDoClipboardFormat);
}

int pmcSelectedRows(const TToDosSubForm &Pane)
{
    // selectedRows gives one index per fully selected row, so a row counts once however many
    // columns the tree has.
    return int(Pane.ToDosVT->selectionModel()->selectedRows().size());
}

// What the command rules ask of the tree. The meeting facts load the to-do's people: only the
// menu's delete caption reads them.
ToDos::TPaneCommandFacts pmcFacts(TToDosSubForm &Pane, bool WithMeeting)
{
    // Fields that are not set below keep their defaults, so without a focused to-do the rules see
    // none of its facts.
    ToDos::TPaneCommandFacts f;
    f.TreeFocused = Pane.commandTreeFocused();
    const QModelIndex current = Pane.ToDosVT->currentIndex();
    const TTreeNode *row = current.isValid() ? Pane.ToDosModel->nodeOf(current) : nullptr;
    f.HasFocusedRow = row != nullptr;
    f.FocusedRowIsSection = row && TToDosSubForm::RowKind(row) == ToDos::TPaneRowKind::Section;
    f.FocusedRowIsAddNew = row && TToDosSubForm::RowKind(row) == ToDos::TPaneRowKind::AddNew;
    f.Selected = pmcSelectedRows(Pane);
    f.WritableSelectionEmpty = Pane.GetSelection(true).isEmpty();
    f.ListReadOnly = Pane.CurrentListReadOnly();
    f.MultiUser = ItemStatusValues().MultiUserMode();
    // The selection is searched for read-only to-dos only in multi-user mode; otherwise the fact
    // keeps its default without the walk.
    if (f.MultiUser)
        f.SelectionHasReadOnly = SelectionHasReadOnly(Pane.ToDosVT);
    f.MenuOnSection = Pane.PopupNode() != nullptr;
    f.ClipboardHasToDos = pmcClipboardHoldsToDos();
    f.NotesModuleEnabled = ModuleEnabled[pmcModuleNotes];
    f.HideCompleted = Pane.View().HideCompleted();
    if (TToDo *toDo = Pane.FocusedToDo()) {
        f.HasFocusedToDo = true;
        f.ReadOnly = toDo->ReadOnly();
        f.StatusReadOnly = toDo->StatusReadOnly();
        f.NetworkReadOnly = toDo->NetworkReadOnly();
        // Read-only only by its own switch: turning the switch off makes it writable again.
        f.ReadOnlyOnlyByStatus = f.StatusReadOnly && !f.NetworkReadOnly && !toDo->Category().ReadOnly();
        f.CategoryReadOnly = toDo->Category().ReadOnly();
        f.Private = toDo->Status() == isPrivate;
        f.ShowInSchedule = toDo->ShowInSchedule();
        // A time of 0 means that none is set. A to-do with only a start has HasStartOrDue true and
        // HasDue false.
        f.HasStartOrDue = toDo->StartTime() != 0 || toDo->EndTime() != 0;
        f.HasDue = toDo->EndTime() != 0;
        f.Floating = toDo->Floating();
        // The people are loaded for a single selected row only, which keeps opening the menu on a
        // large selection cheap.
        if (WithMeeting && f.Selected == 1) {
            f.OrganizerCancelled = toDo->OrganizerCancelled();
            f.HasActiveInvitees = HasActiveInvitees(toDo, true);
        }
    }
    return f;
}

// While UpdateCommands runs, every handler reads the state it worked out once: the selection is
// read (and, with none, the list's remembered to-do looked up) once per refresh, not per action.
struct TPmcStateCache
{
    // The cache holds for this pane alone; a handler of another pane that runs meanwhile works out
    // its own state.
    const TToDosSubForm *Pane = nullptr;
    ToDos::TPaneCommandState State;
};
// Points at a local of UpdateCommands and is null outside it. Nothing may keep the pointer beyond
// that call.
const TPmcStateCache *pmcStateCache = nullptr;

ToDos::TPaneCommandState pmcState(TToDosSubForm &Pane)
{
    // Outside a refresh, as when a triggered action runs its handler, the facts are gathered anew,
    // so the decision rests on the tree as it is then. The meeting facts are left out on this
    // path.
    if (pmcStateCache && pmcStateCache->Pane == &Pane)
        return pmcStateCache->State;
    return ToDos::PaneCommandState(pmcFacts(Pane, false));
}

// Runs the update handlers before a key of the pane's actions is matched, so a key finds its
// command enabled or disabled as the tree is now, not as it was at the last refresh.
class TPmcShortcutStates : public QObject
{
public:
    explicit TPmcShortcutStates(TToDosSubForm *Pane) : QObject(Pane), m_pane(Pane) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut,
        // and a disabled action is not matched. The refresh therefore has to happen here; at the
        // key press itself it would come too late.
        if (Event->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent *>(Event)->keyCombination());
            for (const QAction *action : m_pane->actions())
                if (action->shortcuts().contains(pressed)) {
                    // One call refreshes the whole table, so the first action with this key is
                    // enough and the search ends.
                    m_pane->UpdateCommands();
                    break;
                }
        }
        // The event is never consumed: the filter only brings the states up to date, and the key
        // goes on its normal way.
        return QObject::eventFilter(Watched, Event);
    }

private:
    TToDosSubForm *m_pane;
};

} // namespace

void TToDosSubForm::setupCommands()
{
    // Kept as a replaceable function, so the held keys can be supplied from elsewhere than the
    // keyboard.
    CommandModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    for (const TPmcActionRow &row : pmcActionRows) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(row.Name));
        if (row.Text != 0)
            SetTag(action, -row.Text);
        action->setCheckable(row.Checkable);
        // A QKeyCombination made from {} holds Qt::Key_unknown and not 0, so the second test is
        // the one that keeps rows without a key from getting a meaningless shortcut.
        if (row.Key.toCombined() != 0 && row.Key.key() != Qt::Key_unknown)
            action->setShortcut(QKeySequence(row.Key));
        // The keys work while the focus is in the pane; a field inside it takes its own first.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // A shortcut limited to a widget works only for actions added to that widget.
        // TPmcShortcutStates also searches this list, so an action left out would not be refreshed
        // before its key.
        addAction(action);
        this->*row.Field = action;
        const TPmcExecute execute = row.Execute;
        const TPmcUpdate update = row.Update;
        // The update handler runs first: a command it disables does nothing, whatever invoked it,
        // and a checkable action shows the state from before the click again.
        connect(action, &QAction::triggered, this, [this, action, execute, update] {
            // For a checkable action Qt has already flipped the check, and the handler sets it
            // back to the stored state. With ShowInSch on, a click turns the mark off and this
            // line turns it on again, so the command must not take isChecked() as the state
            // wanted.
            if (update)
                (this->*update)(action);
            if (!action->isEnabled())
                return;
            if (execute)
                (this->*execute)();
            else
                DeleteMIClick(action);
        });
    }
    // Shift+Del deletes for good: the command reads the keys held.
    Delete->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});

    ToDoPM = new QMenu(this);
    ToDoPM->setObjectName(QStringLiteral("ToDoPM"));
    const auto entry = [this](const char *Name, int Text, auto Click) {
        QAction *action = ToDoPM->addAction(QString());
        action->setObjectName(QLatin1String(Name));
        SetTag(action, -Text);
        connect(action, &QAction::triggered, this, Click);
        return action;
    };
    const auto submenu = [this](QMenu *Parent, const char *Name, int Text) {
        QMenu *menu = Parent->addMenu(QString());
        menu->setObjectName(QLatin1String(Name));
        menu->menuAction()->setObjectName(QLatin1String(Name));
        SetTag(menu, -Text);
        return menu;
    };
    // Only top-level section rows are folded; the to-dos below them keep their own open or closed
    // state for when the section is opened again.
    GrCollapseMI = entry("GrCollapseMI", pmcTxtCollapseAll, [this] {
        for (int r = 0; r < ToDosModel->root()->childCount(); ++r)
            if (RowKind(ToDosModel->root()->child(r)) == ToDos::TPaneRowKind::Section)
                ToDosVT->setExpanded(ToDosModel->indexOf(ToDosModel->root()->child(r)), false);
    });
    GrExpandMI = entry("GrExpandMI", pmcTxtExpandAll, [this] {
        for (int r = 0; r < ToDosModel->root()->childCount(); ++r)
            if (RowKind(ToDosModel->root()->child(r)) == ToDos::TPaneRowKind::Section)
                ToDosVT->setExpanded(ToDosModel->indexOf(ToDosModel->root()->child(r)), true);
    });
    ToDoPM->addSeparator();
    ToDoPM->addActions({Edit, Add, AddAsChild, AddAsSibling});
    // This entry is no row of the action table, so it does its own check before running. It is
    // separate from Delete because its caption changes with the to-do under the menu.
    DeleteMI = entry("DeleteMI", 0, [this] {
        DeleteUpdate(DeleteMI);
        if (DeleteMI->isEnabled())
            DeleteMIClick(DeleteMI);
    });
    // The entry shows Del; the key itself is the Delete action's.
    DeleteMI->setShortcut(QKeySequence(Qt::Key_Delete));
    // In the default window-wide context two actions would claim Del, and Qt runs neither when a
    // key is ambiguous.
    DeleteMI->setShortcutContext(Qt::WidgetShortcut);
    GoToItemMI = entry("GoToItemMI", pmcTxtGoToItem, [this] { GoToItemMIClick(); });
    ToDoPM->addSeparator();
    ToDoPM->addActions({Cut, Copy, CopyLink, Paste});
    ToDoPM->addSeparator();
    ToDoPM->addAction(ShowInSch);
    ConvertToSMI = submenu(ToDoPM, "ConvertToSMI", pmcTxtConvertTo);
    ConvertToSMI->addActions({SaveAsAppointment, SaveNote});
    ToDoPM->addActions({AdjustDates, SendMail, Print});
    ToDoPM->addSeparator();
    PriorityMI = submenu(ToDoPM, "PriorityMI", pmcTxtPriority);
    CompletionMI = submenu(ToDoPM, "CompletionMI", pmcTxtCompletion);
    CategoryMI = submenu(ToDoPM, "CategoryMI", pmcTxtCategory);
    TagsMI = submenu(ToDoPM, "TagsMI", pmcTxtTags);
    const auto tagsEntry = [this](const char *Name, int Text, void (TToDosSubForm::*Click)()) {
        QAction *action = TagsMI->addAction(QString());
        action->setObjectName(QLatin1String(Name));
        SetTag(action, -Text);
        connect(action, &QAction::triggered, this, Click);
        return action;
    };
    // The tags builder keeps these five entries and lists the known tags after them.
    TagsAddMI = tagsEntry("TagsAddMI", pmcTxtTagsAdd, &TToDosSubForm::TagsAddMIClick);
    // Order and number matter here: two entries, a separator, the remove entry and a second
    // separator make up the five that the tags builder keeps.
    TagsEditMI = tagsEntry("TagsEditMI", pmcTxtTagsEdit, &TToDosSubForm::TagsEditMIClick);
    TagsMI->addSeparator();
    TagsRemoveAllMI = tagsEntry("TagsRemoveAllMI", pmcTxtTagsRemoveAll, &TToDosSubForm::TagsRemoveAllMIClick);
    TagsMI->addSeparator();
    MoveToListMI = submenu(ToDoPM, "MoveToListMI", pmcTxtMoveToList);
    CopyToListMI = submenu(ToDoPM, "CopyToListMI", pmcTxtCopyToList);
    for (QMenu *lists : {MoveToListMI, CopyToListMI}) {
        // The list entries go in above the separator; the new-list entry (a tag not above 0)
        // stays below it.
        lists->addSeparator();
        QAction *newList = lists->addAction(QString());
        newList->setObjectName(QLatin1String(lists == MoveToListMI ? "TBXItem1" : "TBXItem2"));
        SetTag(newList, -pmcTxtNewList);
        // Passes -1940 where a list entry passes its own number; being below 0, it cannot be
        // mistaken for a list.
        connect(newList, &QAction::triggered, this,
                [this, lists] { MoveListMIClick(lists, -pmcTxtNewList); });
        // The lists are put in when the submenu opens, so it shows those that exist at that
        // moment.
        connect(lists, &QMenu::aboutToShow, this, [this, lists] { ListsMIPopup(lists); });
    }
    ToDoPM->addSeparator();
    ToDoPM->addAction(HideCompl);
    ToDoPM->addSeparator();
    PropMI = entry("PropMI", pmcTxtProperties, [this] { PropMIClick(); });
    // The private toggle answers its key only: its entry never shows.
    AccessToggleMI = ToDoPM->addAction(QString());
    AccessToggleMI->setObjectName(QStringLiteral("AccessToggleMI"));
    AccessToggleMI->setVisible(false);
    // Goes through AccessToggle's trigger, so the update handler and the enabled check of that
    // action apply here as well.
    connect(AccessToggleMI, &QAction::triggered, AccessToggle, &QAction::trigger);

    connect(PriorityMI, &QMenu::aboutToShow, this, [this] { PriorityMIPopup(PriorityMI); });
    connect(CompletionMI, &QMenu::aboutToShow, this, [this] { CompletionMIPopup(CompletionMI); });
    connect(CategoryMI, &QMenu::aboutToShow, this, [this] { CategoryMIPopup(CategoryMI); });
    connect(TagsMI, &QMenu::aboutToShow, this, [this] { TagsMIPopup(); });

    ToDosVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToDosVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        ToDoPMPopup(Pos);
        ToDoPM->popup(ToDosVT->viewport()->mapToGlobal(Pos));
    });
    // A section row the menu was opened on goes with the rows.
    connect(ToDosModel, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FPopupNode = nullptr; });
    // FPopupNode is a bare pointer into the model. It is dropped before each kind of change that
    // may free or move nodes, even if the section itself would have stayed.
    connect(ToDosModel, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { FPopupNode = nullptr; });
    connect(ToDosModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { FPopupNode = nullptr; });

    // The filter is a child of the pane and is deleted with it, so the pane pointer it keeps stays
    // valid for as long as it is used.
    ToDosVT->installEventFilter(new TPmcShortcutStates(this));
    // The states follow the focus, the clipboard, the selection and the rebuilds once the events of
    // a change have run: the hosts read them off the actions.
    FCommandUpdateTimer = NewCommandUpdateTimer(this, [this] { UpdateCommands(); });
    QTimer *timer = FCommandUpdateTimer;
    // Starting a running timer begins its wait again, so a burst of selection changes ends in one
    // refresh and not in one for each signal.
    const auto later = [timer] { timer->start(); };
    connect(this, &TToDosSubForm::treeRebuilt, timer, later);
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
    connect(ToDosVT->selectionModel(), &QItemSelectionModel::currentChanged, timer, later);
    commandsLanguageChanged();
}

// Called from setupCommands and again at a language change. It sets the user's keys as well as the
// texts, and ends with a refresh because the captions have been replaced.
void TToDosSubForm::commandsLanguageChanged()
{
    if (!ToDoPM)
        return;
    for (const TPmcActionRow &row : pmcActionRows) {
        QAction *action = this->*row.Field;
        // Delete and AccessToggle have no text number and are blanked here; the lines after the
        // loop give them their captions, so those must stay behind it.
        action->setText(row.Text != 0 ? LangText(row.Text) : QString());
        if (row.UserKey != 0)
            action->setShortcut(ShortCutToKeySequence(LookupShortcut(row.UserKey, true)));
    }
    Delete->setText(LangText(ToDos::PaneDeleteText));
    // Each popup names the entry after the focused to-do (a meeting's entry cancels it).
    DeleteMI->setText(Delete->text());
    AccessToggle->setText(LangTextPart(pmcTxtAccess, 1));
    AccessToggleMI->setText(AccessToggle->text());
    // An entry tagged -356 reads text 356 here. An entry with a tag of 0 must stay out of this
    // list, which is why DeleteMI is set by itself above.
    for (QAction *entry :
         {GrCollapseMI, GrExpandMI, GoToItemMI, PropMI, TagsAddMI, TagsEditMI, TagsRemoveAllMI})
        entry->setText(LangText(-Tag(entry)));
    for (QMenu *menu :
         {ConvertToSMI, PriorityMI, CompletionMI, CategoryMI, TagsMI, MoveToListMI, CopyToListMI})
        menu->setTitle(LangText(-Tag(menu)));
    // Relies on the new-list entry being the last in each submenu. Anything added after it would
    // take over its caption.
    for (QMenu *lists : {MoveToListMI, CopyToListMI})
        lists->actions().constLast()->setText(LangText(pmcTxtNewList));
    // The completion entries are made again in the new language at the next popup.
    CompletionMI->clear();
    UpdateCommands();
}

bool TToDosSubForm::commandTreeFocused() const
{
    // The title editor inside the tree does not count: its own keys cut, copy and paste text.
    const QWidget *focus = QApplication::focusWidget();
    // The viewport is accepted as well as the tree itself. With no focus widget, or with an editor
    // that is a child of the viewport, the answer is false.
    return focus && ToDosVT && (focus == ToDosVT || focus == ToDosVT->viewport());
}

// ---- update handlers

void TToDosSubForm::UpdateCommands()
{
    // Can be reached before the menu is built, when the entries used below do not exist yet.
    if (!ToDoPM)
        return;
    // The state is worked out in full before the cache pointer is set, so the facts do not come
    // from a cache that is only being filled.
    const TPmcStateCache cache{this, ToDos::PaneCommandState(pmcFacts(*this, false))};
    const TPmcStateCache *outer = pmcStateCache;
    pmcStateCache = &cache;
    // Puts back the value from before, not null, so a refresh that runs inside another leaves the
    // outer one its cache. The guard also does this when a handler throws.
    const auto restore = qScopeGuard([outer] { pmcStateCache = outer; });
    for (const TPmcActionRow &row : pmcActionRows)
        if (row.Update)
            (this->*row.Update)(this->*row.Field);
    // DeleteMI and the entries after it are outside the table and are set by hand. AccessToggleMI
    // copies AccessToggle, so it has to come after the loop that updates it.
    DeleteUpdate(DeleteMI);
    AccessToggleMI->setEnabled(AccessToggle->isEnabled());
    GoToItemMI->setEnabled(pmcSelectedRows(*this) == 1 && bool(MainWindowServices().SelectRecord));
    PropMI->setEnabled(FocusedToDo() != nullptr);
}

void TToDosSubForm::AddAsChildUpdate(QAction *Sender)
{
    Sender->setEnabled(pmcState(*this).AddAsChildEnabled);
}

void TToDosSubForm::EditUpdate(QAction *Sender)
{
    // The rules allow the command, and the service has to exist too: while no EditItem function is
    // set, the action stays disabled instead of calling an empty one.
    Sender->setEnabled(pmcState(*this).EditEnabled && bool(MainWindowServices().EditItem));
}

void TToDosSubForm::DeleteUpdate(QAction *Sender)
{
    Sender->setEnabled(pmcState(*this).DeleteEnabled);
}

void TToDosSubForm::CutUpdate(QAction *Sender)
{
    // The cut to-dos wait in the trash for their paste: without the trash a cut would destroy
    // them.
    Sender->setEnabled(pmcState(*this).DeleteEnabled && ItemModelSettings().TrashEnabled);
}

void TToDosSubForm::CopyUpdate(QAction *Sender)
{
    // Copy, CopyLink and Print share this rule. Print alone also needs the PrintSelected service,
    // so a pane without it can still copy.
    bool enabled = pmcState(*this).CopyEnabled;
    if (Sender == Print)
        enabled = enabled && bool(ToDosServices().PrintSelected);
    Sender->setEnabled(enabled);
}

void TToDosSubForm::PasteUpdate(QAction *Sender)
{
    Sender->setEnabled(pmcState(*this).PasteEnabled);
}

void TToDosSubForm::ShowInSchUpdate(QAction *Sender)
{
    // One copy of the state serves all three settings; outside a refresh each call of pmcState
    // would gather the facts again.
    const ToDos::TPaneCommandState s = pmcState(*this);
    Sender->setVisible(s.ShowInSchVisible);
    Sender->setEnabled(s.ShowInSchEnabled);
    Sender->setChecked(s.ShowInSchChecked);
}

void TToDosSubForm::ReadOnlyUpdate(QAction *Sender)
{
    const ToDos::TPaneCommandState s = pmcState(*this);
    Sender->setVisible(s.ReadOnlyVisible);
    Sender->setEnabled(s.ReadOnlyEnabled);
    Sender->setChecked(s.ReadOnlyChecked);
}

void TToDosSubForm::HideComplUpdate(QAction *Sender)
{
    // Sets the mark only. The command is never disabled here, so completed to-dos can be shown
    // again even when the tree has no rows left.
    Sender->setChecked(pmcState(*this).HideComplChecked);
}

void TToDosSubForm::SendMailUpdate(QAction *Sender)
{
    // SendMail, SaveAsAppointment and AdjustDates share this rule; AdjustDates also needs the
    // service that moves the dates.
    bool enabled = pmcState(*this).SendMailEnabled;
    if (Sender == AdjustDates)
        enabled = enabled && bool(ToDosServices().MoveItemsDates);
    Sender->setEnabled(enabled);
}

void TToDosSubForm::SaveNoteUpdate(QAction *Sender)
{
    const ToDos::TPaneCommandState s = pmcState(*this);
    Sender->setVisible(s.SaveNoteVisible);
    // Without the notes window's service there is nothing to make the note with.
    Sender->setEnabled(s.SaveNoteEnabled && bool(ToDosServices().CreateNoteFromItem));
}

void TToDosSubForm::AccessToggleUpdate(QAction *Sender)
{
    const ToDos::TPaneCommandState s = pmcState(*this);
    Sender->setEnabled(s.AccessToggleEnabled);
    Sender->setChecked(s.AccessToggleChecked);
}

void TToDosSubForm::FloatUpdate(QAction *Sender)
{
    const ToDos::TPaneCommandState s = pmcState(*this);
    Sender->setEnabled(s.FloatEnabled);
    Sender->setChecked(s.FloatChecked);
}

// ---- the rows' menu

void TToDosSubForm::ToDoPMPopup(const QPoint &Pos)
{
    // Cleared first, so a section from an earlier opening does not count when the menu now opens
    // on a to-do or on empty space.
    FPopupNode = nullptr;
    TTreeNode *under = ToDosModel->nodeOf(ToDosVT->indexAt(Pos));
    const bool onSection = under && RowKind(under) == ToDos::TPaneRowKind::Section;
    // Kept only while the tree has the focus. Without it the collapse and expand entries still
    // show on a section, but the command rules do not treat the menu as opened on one.
    if (onSection && commandTreeFocused())
        FPopupNode = under;
    // Has to follow the assignment above, since the facts include whether the menu is on a
    // section.
    UpdateCommands();
    // The state is worked out a second time, now with the meeting facts. They decide the delete
    // caption, and the refresh above leaves them out because loading the people would slow each
    // selection change.
    const ToDos::TPaneCommandState s = ToDos::PaneCommandState(pmcFacts(*this, true));
    GrCollapseMI->setVisible(onSection);
    GrExpandMI->setVisible(onSection);
    DeleteMI->setText(LangText(s.DeleteCaption));
    // Hides the submenus through their menu actions; the entries inside are not touched.
    for (QMenu *values : {PriorityMI, CompletionMI, CategoryMI, TagsMI, MoveToListMI, CopyToListMI})
        values->menuAction()->setVisible(s.ValueMenusVisible);
    PropMI->setVisible(s.PropertiesVisible);
    // Comes after UpdateCommands on purpose: it replaces the plain one-row test made there with
    // the answer of the command rules.
    GoToItemMI->setEnabled(s.GoToItemEnabled && bool(MainWindowServices().SelectRecord));
}
