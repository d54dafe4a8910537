// The contacts window's commands: the actions with their keys and states, the tool bar's add,
// edit and delete buttons, the Edit and Contact menus the main window merges, and the pop-up menus
// of the list and the groups tree. What the commands do is in contacts_form_commands_run.cpp.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_command_rules.h"
#include "modules/contacts/core/groups_tree_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/command_update_timer.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item.h"
#include "items/core/item_services.h"
#include "items/modules/contacts.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The actions: name, caption, the user's short-cut command (0: none), checkable, what it runs.
const struct TCfcCommandRow
{
    // Also the key CommandAction finds the action by, so it must be unique and match the names
    // used in the menus and in UpdateCommands.
    const char *Name;
    // 0 means the caption comes from the status list instead; see cfcCommandText.
    int Text;
    // Looked up again by commandsLanguageChanged. Rows with 0 are skipped there, which keeps the
    // fixed keys given in setupCommands.
    int Shortcut;
    // A checkable command gets its tick from the state of the items, not from the click.
    bool Checkable;
    // Null leaves the connecting to setupCommands. Copy needs this because CopyMIClick returns a
    // bool and does not fit the pointer's type.
    void (TContactsForm::*Run)();
} cfcCommandRows[] = {
    {"Add", 212, 602, false, &TContactsForm::AddMIClick},
    {"AddGroup", 213, 600, false, &TContactsForm::AddGroupMIClick},
    {"Edit", 228, 0, false, &TContactsForm::EditMIClick},
    {"Delete", 229, 0, false, &TContactsForm::DeleteSBClick},
    {"Undo", 111, 0, false, &TContactsForm::UndoExecute},
    {"Redo", 112, 0, false, &TContactsForm::RedoExecute},
    {"Cut", 113, 0, false, &TContactsForm::CutMIClick},
    {"Copy", 114, 0, false, nullptr},
    {"Paste", 115, 0, false, &TContactsForm::PasteMIClick},
    {"CopyLink", 118, 0, false, &TContactsForm::CopyLinkExecute},
    {"SelectAll", 116, 0, false, &TContactsForm::SelectAllExecute},
    {"SendViaMail", 8698, 0, false, &TContactsForm::SendMailMIClick},
    {"SendEmail", 223, 0, false, &TContactsForm::SendEmailMIClick},
    {"Print", 8900, 0, false, &TContactsForm::PrintExecute},
    {"ReadOnly", 3456, 706, true, &TContactsForm::ReadOnlyMIClick},
    {"AccessToggle", 0, 707, true, &TContactsForm::AccessToggleExecute},
    {"ConvertToAppointment", 1944, 0, false, &TContactsForm::ConvertToAppointmentExecute},
    {"ConvertToTask", 1945, 0, false, &TContactsForm::ConvertToTaskExecute},
    {"ConvertToNote", 401, 0, false, &TContactsForm::ConvertToNoteExecute},
};

// The private switch is the second word of the status list.
constexpr int cfcTextAccess = 239;
// These are numbers for LangText. Some entries carry the negated number as their tag, so the entry
// with text 184 is tagged -184.
constexpr int cfcTextEditMenu = 19414;
constexpr int cfcTextContactMenu = 222;
constexpr int cfcTextStatus = 242;
constexpr int cfcTextTags = 225;
constexpr int cfcTextCall = 227;
constexpr int cfcTextWriteEMail = 223;
constexpr int cfcTextConvertTo = 6776;
constexpr int cfcTextProperties = 184;
constexpr int cfcTextTagsAdd = 46;
constexpr int cfcTextTagsEdit = 8606;
constexpr int cfcTextTagsRemoveAll = 8607;
// The tool bar's buttons by the command numbers its stored layouts name them with.
constexpr int cfcToolbarEdit = -228;
constexpr int cfcToolbarDelete = -229;

// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position.
constexpr int cfcEditMenuGroup = (ContactsModule + 1) * 256 + 4;
// Each module has 256 places to itself: a module numbered 4 would get 1284 for Edit and 1285 for
// this menu, which keeps the two side by side.
constexpr int cfcContactMenuGroup = (ContactsModule + 1) * 256 + 5;

// These three are indexes into ModuleEnabled, read when the convert commands are shown or hidden.
constexpr int cfcCalendarModule = 1;
constexpr int cfcToDosModule = 2;
constexpr int cfcNotesModule = 3;

// Parts are counted from 0, so part 1 is the second word of the list.
QString cfcCommandText(const TCfcCommandRow &Row)
{
    return Row.Text != 0 ? LangText(Row.Text) : LangTextPart(cfcTextAccess, 1);
}

// Words a screen reader reads: the caption without its accelerator.
QString cfcSpoken(const QString &Text)
{
    // Works on a copy, since remove changes the string in place: "&Edit" is read as "Edit" while
    // the caption keeps its accelerator.
    return QString(Text).remove(u'&');
}

// A tool bar item bound to a command speaks with the command's words and is usable when it is.
void cfcFollowCommand(QAction *Item, const QAction *Command)
{
    // The button exists only once the item has been added to its bar. Binding an item earlier
    // would leave the button without its spoken name until the command next changes.
    Item->setText(Command->text());
    Item->setToolTip(cfcSpoken(Command->text()));
    Item->setEnabled(Command->isEnabled());
    if (auto *bar = qobject_cast<QToolBar *>(Item->parent()))
        if (QWidget *button = bar->widgetForAction(Item))
            button->setAccessibleName(cfcSpoken(Command->text()));
}

// Couples the two one way: words and state flow from the command to the item, clicks from the item
// to the command. The first copy is made by hand because changed reports later changes only.
void cfcBindToCommand(QAction *Item, QAction *Command)
{
    cfcFollowCommand(Item, Command);
    // The item is the receiver, so the connection ends with it and the lambda is not called for a
    // deleted item.
    QObject::connect(Command, &QAction::changed, Item, [Item, Command] { cfcFollowCommand(Item, Command); });
    QObject::connect(Item, &QAction::triggered, Command, [Command] {
        if (Command->isEnabled())
            Command->trigger();
    });
}

// Called at each update of the commands, so a title that is already right is not set again.
void cfcSetTitle(QMenu *Menu, int Text)
{
    if (const QString text = LangText(Text); Menu->title() != text) {
        Menu->setTitle(text);
        Menu->menuAction()->setToolTip(cfcSpoken(text));
    }
}

} // namespace

// Gives null for an unknown name, and the callers here use the result unchecked, so a renamed row
// must be renamed in every place that asks for it. Items of the tool bar or of a menu are not
// direct children of the form and are not found.
QAction *TContactsForm::CommandAction(const char *Name) const
{
    return findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

// Builds everything in order of need: the actions, then the bar and menus that look them up by
// name, then the timer. UpdateCommands returns at once while there is no timer, so nothing half
// built is updated before the call at the end.
void TContactsForm::setupCommands()
{
    for (const TCfcCommandRow &row : cfcCommandRows) {
        QAction *action = AddWindowCommand(this, row.Name, row.Text);
        if (row.Text == 0) {
            // The status list's word is set by the window; the language switch leaves it alone.
            SetTag(action, 0);
            action->setText(cfcCommandText(row));
        }
        action->setCheckable(row.Checkable);
        if (row.Checkable) {
            // The handlers read the item's state, not the tick the click has flipped already.
            connect(action, &QAction::triggered, this, [this, action, Run = row.Run] {
                // Takes the click's flip back: on an unticked entry Qt has set the tick, this
                // clears it, the handler changes the items, and UpdateCommands ticks the entry if
                // they now call for it. A handler that changes nothing thus leaves the tick as it
                // was.
                action->setChecked(!action->isChecked());
                (this->*Run)();
                // Done at once rather than by the timer, so the tick is right as soon as the
                // handler returns.
                UpdateCommands();
            });
        } else if (row.Run) {
            connect(action, &QAction::triggered, this, [this, Run = row.Run] { (this->*Run)(); });
        }
    }
    // The lambda drops the bool that CopyMIClick returns.
    connect(CommandAction("Copy"), &QAction::triggered, this, [this] { CopyMIClick(); });
    // Shift+Del deletes for good: the command reads the keys held when it starts.
    CommandAction("Delete")->setShortcuts(
        {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    // Fixed keys. Their rows have no short-cut number, so commandsLanguageChanged does not replace
    // them.
    CommandAction("Undo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    CommandAction("Redo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    CommandAction("Cut")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    CommandAction("Copy")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    CommandAction("Paste")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    CommandAction("SelectAll")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    // Three actions for one command, because their states differ: UpdateCommands disables
    // PropTBXMI without a current item, while ContactPMPopup hides PropMI.
    PropMI = new QAction(this);
    PropMI->setObjectName(QStringLiteral("PropMI"));
    PropTBXMI = new QAction(this);
    PropTBXMI->setObjectName(QStringLiteral("PropTBXMI"));
    GrPropMI = new QAction(this);
    GrPropMI->setObjectName(QStringLiteral("GrPropMI"));
    for (QAction *properties : {PropMI, PropTBXMI, GrPropMI}) {
        SetTag(properties, -cfcTextProperties);
        properties->setText(LangText(cfcTextProperties));
        connect(properties, &QAction::triggered, this, [this] { PropMIClick(); });
    }
    GrEditMI = new QAction(LangText(228), this);
    GrEditMI->setObjectName(QStringLiteral("GrEditMI"));
    SetTag(GrEditMI, -228);
    connect(GrEditMI, &QAction::triggered, this, [this] { EditMIClick(); });

    // fillCommandMenus has to come before fillContactPM, which also fills the convert and tags
    // submenus of the Contact menu made there.
    fillTopToolbar();
    fillCommandMenus();
    fillContactPM();
    fillGroupPM();

    ContactsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Pos is counted from the viewport, so the viewport and not the tree maps
    // it. Mapping with the tree would be off by the header's height.
    connect(ContactsVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        const QPoint global = ContactsVT->viewport()->mapToGlobal(Pos);
        if (PopupMenuHook)
            PopupMenuHook(ContactPM, global);
        else
            ContactPM->popup(global);
    });

    // The states follow the focus, the selections and the rebuilds once the events of a change have
    // run, so that a key finds its command enabled or not as the menus show it.
    FCommandUpdateTimer = NewCommandUpdateTimer(this, [this] { UpdateCommands(); });
    // Starting a running timer begins its wait anew, so a burst of selection changes ends in one
    // update and not in one for each signal. The timer is also the receiver, which ends the
    // connections with it.
    QTimer *timer = FCommandUpdateTimer;
    const auto later = [timer] { timer->start(); };
    connect(this, &TContactsForm::contactsRefreshed, timer, later);
    connect(this, &TContactsForm::dataMerged, timer, later);
    // Both trees are watched, since the state of a command depends on which of them is active and
    // on what is selected there.
    for (TListTreeView *tree : {ContactsVT, GroupsVT}) {
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
        connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, timer, later);
    }
    UpdateCommands();
}

// Adds the buttons in their standard order. Each item is put on the bar before it is bound,
// because binding names the button that the bar makes for it.
void TContactsForm::fillTopToolbar()
{
    // The add button and the gap after it stay first whatever a stored layout says.
    auto *add = new QAction(style()->standardIcon(QStyle::SP_FileIcon), QString(), TopTB);
    add->setObjectName(QStringLiteral("AddBtn"));
    AddPM = new QMenu(this);
    AddPM->setObjectName(QStringLiteral("AddPM"));
    AddPM->addAction(CommandAction("Add"));
    AddPM->addAction(CommandAction("AddGroup"));
    // The main part of the button runs Add; the arrow that MenuButtonPopup sets beside it opens
    // this menu with both kinds of new entries.
    add->setMenu(AddPM);
    TopTB->addAction(add);
    cfcBindToCommand(add, CommandAction("Add"));
    if (auto *button = qobject_cast<QToolButton *>(TopTB->widgetForAction(add))) {
        button->setObjectName(QStringLiteral("AddBtn"));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    TopTB->addSeparator();

    const struct
    {
        // The number a stored layout knows the button by; changing it would cut the button off
        // from layouts already saved.
        int Tag;
        const char *Name;
        const char *Command;
        QStyle::StandardPixmap Icon;
    } items[] = {
        {cfcToolbarEdit, "EditTBI", "Edit", QStyle::SP_FileDialogDetailedView},
        {cfcToolbarDelete, "DeleteTBI", "Delete", QStyle::SP_TrashIcon},
    };
    for (const auto &row : items) {
        auto *item = new QAction(style()->standardIcon(row.Icon), QString(), TopTB);
        item->setObjectName(QLatin1String(row.Name));
        SetMenuItemTag(item, row.Tag);
        TopTB->addAction(item);
        cfcBindToCommand(item, CommandAction(row.Command));
        // The button gets a name different from its action's, EditTBIButton beside EditTBI, so a
        // search by name can tell them apart.
        if (QWidget *button = TopTB->widgetForAction(item))
            button->setObjectName(QLatin1String(row.Name) + QStringLiteral("Button"));
    }
}

// The submenu starts empty, and Popup is called with it each time it is about to open, so its
// entries follow the contact chosen at that moment. The function is copied into the connection and
// may be a temporary.
QMenu *TContactsForm::newCommandSubmenu(QWidget *Parent, const char *Name,
                                        const std::function<void(QMenu *)> &Popup)
{
    auto *menu = new QMenu(Parent);
    menu->setObjectName(QLatin1String(Name));
    connect(menu, &QMenu::aboutToShow, this, [menu, Popup] { Popup(menu); });
    return menu;
}

// The titles are left empty here; the first UpdateCommands sets them through
// commandsLanguageChanged. The menus share their actions with the pop-up menu, so one change of
// state shows in all of them.
void TContactsForm::fillCommandMenus()
{
    QMenuBar *bar = ModuleMenuBar();
    EditTBXMI = bar->addMenu(QString());
    EditTBXMI->setObjectName(QStringLiteral("EditTBXMI"));
    // An empty name stands for a separator.
    for (const char *name :
         {"Undo", "Redo", "", "Cut", "Copy", "Paste", "CopyLink", "Delete", "", "SelectAll"})
        if (*name)
            EditTBXMI->addAction(CommandAction(name));
        else
            EditTBXMI->addSeparator();
    // The timer may still be waiting when the menu is opened, so the states are brought up to date
    // first.
    connect(EditTBXMI, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

    TBXSubmenuItem4 = bar->addMenu(QString());
    TBXSubmenuItem4->setObjectName(QStringLiteral("TBXSubmenuItem4"));
    const auto add = [this](const char *Name) { TBXSubmenuItem4->addAction(CommandAction(Name)); };
    for (const char *name : {"Add", "AddGroup", "Edit", "Delete"})
        add(name);
    TBXSubmenuItem4->addSeparator();
    add("SendViaMail");
    add("SendEmail");
    SendMailASMI =
        newCommandSubmenu(TBXSubmenuItem4, "SendMailASMI", [this](QMenu *M) { SendMailSMIPopup(M); });
    TBXSubmenuItem4->addMenu(SendMailASMI);
    DialActionsSMI =
        newCommandSubmenu(TBXSubmenuItem4, "DialActionsSMI", [this](QMenu *M) { DialSMIPopup(M); });
    TBXSubmenuItem4->addMenu(DialActionsSMI);
    // A plain menu, as its entries are fixed; fillContactPM adds them together with those of the
    // pop-up menu's twin.
    ConvertToASMI = new QMenu(TBXSubmenuItem4);
    ConvertToASMI->setObjectName(QStringLiteral("ConvertToASMI"));
    TBXSubmenuItem4->addMenu(ConvertToASMI);
    TBXSubmenuItem4->addSeparator();
    // Its fixed entries and its popup handler are also added in fillContactPM.
    TagsTBXMI = new QMenu(TBXSubmenuItem4);
    TagsTBXMI->setObjectName(QStringLiteral("TagsTBXMI"));
    TBXSubmenuItem4->addMenu(TagsTBXMI);
    StatusTBXMI =
        newCommandSubmenu(TBXSubmenuItem4, "StatusTBXMI", [this](QMenu *M) { StatusTBXMIPopup(M); });
    TBXSubmenuItem4->addMenu(StatusTBXMI);
    add("ReadOnly");
    add("AccessToggle");
    TBXSubmenuItem4->addSeparator();
    add("Print");
    TBXSubmenuItem4->addAction(PropTBXMI);
    connect(TBXSubmenuItem4, &QMenu::aboutToShow, this, [this] { TBXSubmenuItem4Popup(); });

    // Comes last because it marks the entries present at this moment; one added to either menu
    // further down would have no group.
    for (QMenu *menu : {EditTBXMI, TBXSubmenuItem4}) {
        const int group = menu == EditTBXMI ? cfcEditMenuGroup : cfcContactMenuGroup;
        menu->menuAction()->setProperty("groupIndex", group);
        for (QAction *entry : menu->actions())
            entry->setProperty("groupIndex", group);
    }
}

// Reuses the shared actions but makes submenus of its own, since their visibility is decided apart
// from that of the Contact menu's submenus.
void TContactsForm::fillContactPM()
{
    ContactPM = new QMenu(this);
    ContactPM->setObjectName(QStringLiteral("ContactPM"));
    const auto add = [this](const char *Name) { ContactPM->addAction(CommandAction(Name)); };
    for (const char *name : {"Edit", "Add", "Delete"})
        add(name);
    ContactPM->addSeparator();
    for (const char *name : {"Cut", "Copy", "Paste", "CopyLink"})
        add(name);
    ContactPM->addSeparator();
    add("SendViaMail");
    add("SendEmail");
    SendMailSMI = newCommandSubmenu(ContactPM, "SendMailSMI", [this](QMenu *M) { SendMailSMIPopup(M); });
    ContactPM->addMenu(SendMailSMI);
    DialSMI = newCommandSubmenu(ContactPM, "DialSMI", [this](QMenu *M) { DialSMIPopup(M); });
    ContactPM->addMenu(DialSMI);
    ConvertToSMI = new QMenu(ContactPM);
    ConvertToSMI->setObjectName(QStringLiteral("ConvertToSMI"));
    ContactPM->addMenu(ConvertToSMI);
    ContactPM->addSeparator();
    TagsMI = new QMenu(ContactPM);
    TagsMI->setObjectName(QStringLiteral("TagsMI"));
    ContactPM->addMenu(TagsMI);
    StatusMI = newCommandSubmenu(ContactPM, "StatusMI", [this](QMenu *M) { StatusTBXMIPopup(M); });
    ContactPM->addMenu(StatusMI);
    add("ReadOnly");
    add("AccessToggle");
    ContactPM->addSeparator();
    add("Print");
    ContactPM->addAction(PropMI);
    connect(ContactPM, &QMenu::aboutToShow, this, [this] { ContactPMPopup(); });

    // Both convert menus hold the same three actions, so UpdateCommands sets each of them once.
    for (QMenu *convert : {ConvertToSMI, ConvertToASMI})
        for (const char *name : {"ConvertToAppointment", "ConvertToTask", "ConvertToNote"})
            convert->addAction(CommandAction(name));
    // The tags submenus: the builder keeps their first five entries and lists the tags after them.
    for (QMenu *tags : {TagsMI, TagsTBXMI}) {
        // Five rows, two of them separators, which matches the number of entries the builder
        // keeps. Adding or removing a row here must go along with a change to that number.
        const struct
        {
            int Text;
            void (TContactsForm::*Click)();
        } fixed[] = {
            {cfcTextTagsAdd, &TContactsForm::TagsAddMIClick},
            {cfcTextTagsEdit, &TContactsForm::TagsEditMIClick},
            {0, nullptr},
            {cfcTextTagsRemoveAll, &TContactsForm::TagsRemoveAllMIClick},
            {0, nullptr},
        };
        for (const auto &entry : fixed) {
            // A row without a handler is a separator, and its text number is not read.
            if (!entry.Click) {
                tags->addSeparator();
                continue;
            }
            QAction *action = tags->addAction(LangText(entry.Text));
            SetTag(action, -entry.Text);
            connect(action, &QAction::triggered, this, entry.Click);
        }
        // The menu is captured by value, so each handler keeps its own menu and not the loop's
        // variable.
        connect(tags, &QMenu::aboutToShow, this, [this, tags] { TagsMIPopup(tags); });
    }
}

// Runs with each UpdateCommands, so a new language or short cut takes effect at the next update
// without a signal of its own. The comparisons keep unchanged words and keys from being set again,
// which happens on nearly every run.
void TContactsForm::commandsLanguageChanged()
{
    for (const TCfcCommandRow &row : cfcCommandRows) {
        QAction *action = CommandAction(row.Name);
        if (const QString text = cfcCommandText(row); action->text() != text) {
            action->setText(text);
            action->setToolTip(cfcSpoken(text));
        }
        // Commands with number 0 are left out, else the fixed keys such as Ctrl+C would be
        // overwritten.
        if (row.Shortcut != 0)
            if (const QKeySequence keys = ShortCutToKeySequence(LookupShortcut(row.Shortcut, true));
                action->shortcut() != keys)
                action->setShortcut(keys);
    }
    for (QAction *properties : {PropMI, PropTBXMI, GrPropMI})
        properties->setText(LangText(cfcTextProperties));
    GrEditMI->setText(LangText(228));
    cfcSetTitle(EditTBXMI, cfcTextEditMenu);
    cfcSetTitle(TBXSubmenuItem4, cfcTextContactMenu);
    // The menus of the groups tree are titled here as well, so fillGroupPM must have made them
    // before the first update.
    for (QMenu *menu : {StatusMI, StatusTBXMI, GrStatusMI})
        cfcSetTitle(menu, cfcTextStatus);
    for (QMenu *menu : {TagsMI, TagsTBXMI})
        cfcSetTitle(menu, cfcTextTags);
    for (QMenu *menu : {DialSMI, GrDialSMI, DialActionsSMI})
        cfcSetTitle(menu, cfcTextCall);
    for (QMenu *menu : {SendMailSMI, SendMailASMI})
        cfcSetTitle(menu, cfcTextWriteEMail);
    for (QMenu *menu : {ConvertToSMI, ConvertToASMI})
        cfcSetTitle(menu, cfcTextConvertTo);
}

// The focus may sit on a child of the tree, such as an open cell editor, and that counts as the
// list too.
bool TContactsForm::contactListFocused() const
{
    const QWidget *focus = ActiveEditFocusWidget();
    return focus && (focus == ContactsVT || ContactsVT->isAncestorOf(focus));
}

bool TContactsForm::groupsTreeFocused() const
{
    const QWidget *focus = ActiveEditFocusWidget();
    return focus && (focus == GroupsVT || GroupsVT->isAncestorOf(focus));
}

// FGroupsActive tells which list the commands act on and can stay set while the focus is
// elsewhere, for instance in a text field. This asks whether that very list has the focus now.
bool TContactsForm::commandListFocused() const
{
    return FGroupsActive ? groupsTreeFocused() : contactListFocused();
}

// Counts the rows that stand for a contact. The test yields 0 or 1, so a selected heading with
// three selected contacts gives 3.
int TContactsForm::selectedContactCount() const
{
    int count = 0;
    for (const QModelIndex &index : ContactsVT->selectionModel()->selectedRows()) {
        const TTreeNode *node = ContactsModel->nodeOf(index);
        count += node && node->kind == rkItem && RowContact(node);
    }
    return count;
}

// Empty parts are skipped because splitting an empty text would otherwise give one part: "5,8"
// counts 2 and "" counts 0.
int TContactsForm::selectedGroupCount() const
{
    return int(selectedGroupIDs().split(u',', Qt::SkipEmptyParts).size());
}

// Mode is passed on: copying asks with 0 for all the groups, cutting with 2 for the writable ones.
// The list holds borrowed pointers, the rows stay owned by FGroupRows.
QString TContactsForm::GetGroupSelectionWithChildren(int Mode)
{
    std::vector<TTreeItem *> groups;
    groups.reserve(FGroupRows.size());
    for (const auto &row : FGroupRows)
        groups.push_back(row.get());
    return SelectedIDsWithChildren(GroupsVT, groups, Mode);
}

// Gathers the window's state into plain inputs, lets the rule functions decide, and puts their
// answers on the actions. A change to when a command is available belongs in those rules; a new
// fact they need is read here.
void TContactsForm::UpdateCommands()
{
    if (!FCommandUpdateTimer)
        return;
    // Goes first, so that words, keys and states are all current after one call.
    commandsLanguageChanged();
    const bool groups = FGroupsActive;
    const bool inCollected = ShowsCollectedAddresses();
    TQRVLItem *current = CurrentItem();
    const int contacts = selectedContactCount();

    Contacts::TEditCommandInput in;
    in.GroupsActive = groups;
    in.ListFocused = commandListFocused();
    in.HasSelection = groups ? !GroupsVT->selectionModel()->selectedRows().isEmpty() : contacts > 0;
    in.HasCurrentItem = current != nullptr;
    in.InCollected = inCollected;
    in.MultiUser = ItemStatusValues().MultiUserMode();
    // With several users, part of a selection may be locked. The writable numbers are compared
    // with all of them: "5,8" against "5,8,9" means that one is not writable. The lists are built
    // only when the answer can matter, as that takes two passes over the selection.
    if (in.MultiUser && in.ListFocused)
        in.SelectionWritable = groups ? GetGroupSelectionWithChildren(2) == GetGroupSelectionWithChildren(0)
                                      : GetSelectionOrCurrent(true) == GetSelectionOrCurrent(false);
    in.TrashEnabled = ItemModelSettings().TrashEnabled;
    // The clipboard may have no data object, hence the null check before its format is asked for.
    const QMimeData *clipboard = QApplication::clipboard()->mimeData();
    in.ClipboardHoldsContacts = clipboard && clipboard->hasFormat(ContactClipboardFormat);
    // The main window may not have set this function, and calling an empty one would throw, so it
    // is tested first.
    const auto &sidebarFocused = MainWindowServices().SidebarFocused;
    in.SidebarFocused = sidebarFocused && sidebarFocused();
    in.StackCanUndo = ContactsUndoStack && ContactsUndoStack->CanUndo();
    in.StackCanRedo = ContactsUndoStack && ContactsUndoStack->CanRedo();
    // A service that has not been set makes its command unavailable, here for printing and below
    // for converting.
    in.PrintAvailable = bool(ContactsServices().PrintSelected);
    in.EditCanDelete = ActiveEditCanDelete();
    in.EditCanCopy = ActiveEditCanCopy();
    in.EditCanPaste = ActiveEditCanPaste();
    in.EditCanSelectAll = ActiveEditCanSelectAll();
    in.EditCanUndo = ActiveEditCanUndo();
    in.EditCanRedo = ActiveEditCanRedo();
    const Contacts::TEditCommandState state = Contacts::EditCommandStateOf(in);
    const struct
    {
        const char *Name;
        bool Enabled;
    } enabled[] = {
        {"Delete", state.Delete},
        {"Cut", state.Cut},
        {"Copy", state.Copy},
        {"SendViaMail", state.SendViaMail},
        {"CopyLink", state.CopyLink},
        {"Print", state.Print},
        {"Paste", state.Paste},
        {"SelectAll", state.SelectAll},
        {"Undo", state.Undo},
        {"Redo", state.Redo},
        {"Edit", Contacts::EditCommandEnabled(groupsTreeFocused(), groups, current != nullptr,
                                              contactListFocused(), contacts)},
    };
    // Each name must belong to a row of cfcCommandRows, as the action is used without a check.
    for (const auto &row : enabled)
        CommandAction(row.Name)->setEnabled(row.Enabled);

    Contacts::TReadOnlyInput readOnly;
    readOnly.GroupsActive = groups;
    readOnly.InCollected = inCollected;
    readOnly.SelectedGroups = selectedGroupCount();
    readOnly.SelectedContacts = contacts;
    readOnly.HasCurrentItem = current != nullptr;
    // Without a current item the three flags keep their initial values, and HasCurrentItem tells
    // the rule so.
    if (current) {
        readOnly.CurrentReadOnly = current->ReadOnly();
        readOnly.CurrentStatusReadOnly = current->StatusReadOnly();
        readOnly.CurrentNetworkReadOnly = current->NetworkReadOnly();
    }
    const Contacts::TSwitchState locked = Contacts::ReadOnlyStateOf(readOnly);
    QAction *readOnlyAction = CommandAction("ReadOnly");
    readOnlyAction->setVisible(locked.Visible);
    readOnlyAction->setEnabled(locked.Enabled);
    readOnlyAction->setChecked(locked.Checked);

    Contacts::TAccessToggleInput access;
    // Looks at the focused row of the active list. The cast gives both branches of the choice one
    // common type.
    TQRVLItem *focused = groups ? static_cast<TQRVLItem *>(FocusedGroup()) : FocusedContact();
    access.HasFocused = focused != nullptr;
    access.FocusedReadOnly = focused && focused->ReadOnly();
    access.FocusedPrivate = focused && focused->Status() == isPrivate;
    // Reuses the group count taken above, so the selection is not gone through again.
    access.Selected = groups ? readOnly.SelectedGroups : contacts;
    const Contacts::TSwitchState toggle = Contacts::AccessToggleStateOf(access);
    CommandAction("AccessToggle")->setEnabled(toggle.Enabled);
    CommandAction("AccessToggle")->setChecked(toggle.Checked);

    Contacts::TConvertInput convert;
    convert.CalendarOn = ModuleEnabled[cfcCalendarModule];
    convert.ToDosOn = ModuleEnabled[cfcToDosModule];
    convert.NotesOn = ModuleEnabled[cfcNotesModule];
    convert.CanMakeEvent = bool(ContactsServices().CreateTaskFromItem);
    convert.CanMakeToDo = bool(ContactsServices().CreateToDoFromItem);
    convert.CanMakeNote = bool(ContactsServices().CreateNoteFromItem);
    convert.SelectedContacts = contacts;
    const Contacts::TConvertState made = Contacts::ConvertStateOf(convert);
    // Each target has its own visibility, by module and service, while all three share one enabled
    // state.
    CommandAction("ConvertToAppointment")->setVisible(made.EventVisible);
    CommandAction("ConvertToTask")->setVisible(made.ToDoVisible);
    CommandAction("ConvertToNote")->setVisible(made.NoteVisible);
    for (const char *name : {"ConvertToAppointment", "ConvertToTask", "ConvertToNote"})
        CommandAction(name)->setEnabled(made.Enabled);
    // The submenu's entry follows its contents, so no empty submenu is offered when nothing can be
    // converted to.
    for (QMenu *menu : {ConvertToSMI, ConvertToASMI}) {
        menu->menuAction()->setVisible(made.MenuVisible);
        menu->menuAction()->setEnabled(made.Enabled);
    }
    PropTBXMI->setEnabled(current != nullptr);
    // The submenus' places are set as their menus open; the entry's state goes with the others.
    updateEMailEntries(nullptr);
}

// Updates the shared commands first, then sets what belongs to this menu alone. Entries that do
// not apply are hidden here, where the Contact menu disables its status and tags entries.
void TContactsForm::ContactPMPopup()
{
    UpdateCommands();
    TQRVLItem *current = CurrentItem();
    Contacts::TContactMenuInput in;
    in.ContactFocused = FocusedContact() != nullptr;
    in.CurrentReadOnly = current && current->ReadOnly();
    in.SelectedContacts = selectedContactCount();
    in.HasPhoneNumber = HasPhoneNumber();
    const Contacts::TContactMenuState state = Contacts::ContactMenuStateOf(in);
    StatusMI->menuAction()->setVisible(state.Status);
    TagsMI->menuAction()->setVisible(state.Tags);
    DialSMI->menuAction()->setVisible(state.Dial);
    PropMI->setVisible(state.Properties);
    updateEMailEntries(SendMailSMI);
}

// Chooses between a single entry and a submenu by the contact's e-mail fields. UpdateCommands
// passes null to set the shared entry alone; the menus pass their submenu when they open.
void TContactsForm::updateEMailEntries(QMenu *Submenu)
{
    const Contacts::TEMailEntries mail = Contacts::EMailEntriesOf(commandListFocused(), GetEMailFieldIDs());
    CommandAction("SendEmail")->setEnabled(mail.SingleEnabled);
    CommandAction("SendEmail")->setVisible(mail.SingleVisible);
    if (Submenu)
        Submenu->menuAction()->setVisible(mail.SubmenuVisible);
}

// Runs as the Contact menu opens. UpdateCommands has to come first: it passes no submenu, so the
// e-mail submenu gets its place from the later call here.
void TContactsForm::TBXSubmenuItem4Popup()
{
    UpdateCommands();
    DialActionsSMI->menuAction()->setVisible(HasPhoneNumber());
    updateEMailEntries(SendMailASMI);
    TQRVLItem *current = CurrentItem();
    // Status needs a writable current item and at least one writable contact in the selection.
    // Tags need just a current item, so their submenu also opens on a read-only contact.
    const bool writable = current && !current->ReadOnly() && !GetSelection(true).isEmpty();
    StatusTBXMI->menuAction()->setEnabled(writable);
    TagsTBXMI->menuAction()->setEnabled(current != nullptr);
}
