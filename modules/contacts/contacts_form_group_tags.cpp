// The groups tree's menu: the window's commands on groups, the status, dialling and properties
// entries by the menu's rules, and its tags submenu: the known tags ticked where every selected
// group carries them, a click adds or removes one on the selected groups, a new tag, the tag
// picker and "remove all tags"; each change stores the groups and shows them again.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_command_rules.h"
#include "modules/contacts/groups_tree_rows.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"

#include <QAction>
#include <QCursor>
#include <QItemSelectionModel>
#include <QMenu>

namespace {

// Language text ids. setupGroupTags also stores each one, negated, as the tag of the entry it
// captions.
constexpr int gtgTextMenu = 225;
constexpr int gtgTextAdd = 46;
constexpr int gtgTextEdit = 8606;
constexpr int gtgTextRemoveAll = 8607;

// A group as the tags menu asks about it.
class TTagsMenuGroup : public TTaggedItem
{
public:
    // The adapter borrows the group and does not own it. GrTagsMIPopup makes these as locals, so
    // they last no longer than one filling of the menu.
    explicit TTagsMenuGroup(const TContactGroup *Group) : m_group(Group) {}
    qint64 idItem() const override { return m_group->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_group->HasTag(Tag); }

private:
    const TContactGroup *m_group;
};

// Splits a group's stored tag text at commas and trims each name, keeping the order. "home, , work
// " gives "home" and "work": SkipEmptyParts drops parts of no length, and the check on the trimmed
// name drops parts made of spaces.
QStringList gtgTagNames(const QString &Tags)
{
    QStringList names;
    for (const QString &name : Tags.split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

} // namespace

// Completes the menu that setupGroupTags made, so it must run after it. Each insertion before the
// tags entry lands behind the previous one, so the entries appear in the order written here: edit
// and group commands, clipboard commands, dialling, then tags. What is added without an anchor
// follows the tags: status, the access commands and properties.
void TContactsForm::fillGroupPM()
{
    // The tags submenu stays where the menu was started; the commands on groups go around it.
    QAction *tags = GrTagsMI->menuAction();
    GroupPM->insertAction(tags, GrEditMI);
    for (const char *name : {"AddGroup", "Add", "Delete"})
        GroupPM->insertAction(tags, CommandAction(name));
    GroupPM->insertSeparator(tags);
    for (const char *name : {"Cut", "Copy", "Paste", "CopyLink"})
        GroupPM->insertAction(tags, CommandAction(name));
    GroupPM->insertSeparator(tags);
    GrDialSMI = newCommandSubmenu(GroupPM, "GrDialSMI", [this](QMenu *M) { DialSMIPopup(M); });
    GroupPM->insertMenu(tags, GrDialSMI);
    GrStatusMI = newCommandSubmenu(GroupPM, "GrStatusMI", [this](QMenu *M) { StatusTBXMIPopup(M); });
    GroupPM->addMenu(GrStatusMI);
    GroupPM->addAction(CommandAction("ReadOnly"));
    GroupPM->addAction(CommandAction("AccessToggle"));
    GroupPM->addSeparator();
    GroupPM->addAction(GrPropMI);
    // setupGroupTags connects to the same signal. The two handlers do not depend on each other's
    // order: this one sets the tags entry's visibility, the other its title and whether it is
    // enabled.
    connect(GroupPM, &QMenu::aboutToShow, this, [this] { GroupPMPopup(); });
    commandsLanguageChanged();
}

// Gathers the window's state into a plain input, lets GroupMenuStateOf decide, and applies the
// answer. Editing is greyed out when it does not apply, while status, tags, dialling and
// properties disappear.
void TContactsForm::GroupPMPopup()
{
    UpdateCommands();
    TContactGroup *group = FocusedGroup();
    Contacts::TGroupMenuInput in;
    in.HasCurrentItem = CurrentItem() != nullptr;
    // FocusedGroup gives null on a top-level row such as an account, so the rules then see no
    // focused group and the read-only flag below stays false.
    in.GroupFocused = group != nullptr;
    in.GroupReadOnly = group && group->ReadOnly();
    in.InCollected = ShowsCollectedAddresses();
    in.SelectedGroups = selectedGroupCount();
    in.HasPhoneNumber = HasPhoneNumber();
    const Contacts::TGroupMenuState state = Contacts::GroupMenuStateOf(in);
    GrEditMI->setEnabled(state.EditEnabled);
    GrStatusMI->menuAction()->setVisible(state.Status);
    GrTagsMI->menuAction()->setVisible(state.Tags);
    GrDialSMI->menuAction()->setVisible(state.Dial);
    GrPropMI->setVisible(state.Properties);
}

// Makes the groups menu and its tags submenu and ties them to the tree. GroupsVT and GroupsModel
// must exist by then, and fillGroupPM relies on GroupPM and GrTagsMI made here.
void TContactsForm::setupGroupTags()
{
    GroupPM = new QMenu(this);
    GroupPM->setObjectName(QStringLiteral("GroupPM"));
    GrTagsMI = new QMenu(LangText(gtgTextMenu), GroupPM);
    GrTagsMI->setObjectName(QStringLiteral("GrTagsMI"));
    SetTag(GrTagsMI, -gtgTextMenu);
    GroupPM->addMenu(GrTagsMI);
    // BuildTagsMenu keeps these five entries and lists the tags after them.
    const struct
    {
        // Null marks a separator, and the other fields are then not read.
        const char *Name;
        int Text;
        // The window's member that receives the new action, so that GrTagsMIPopup can enable or
        // disable it later.
        QAction *TContactsForm::*Member;
        void (TContactsForm::*Click)();
    } fixed[] = {
        {"GrTagsAddMI", gtgTextAdd, &TContactsForm::GrTagsAddMI, &TContactsForm::GrTagsAddMIClick},
        {"GrTagsEditMI", gtgTextEdit, &TContactsForm::GrTagsEditMI, &TContactsForm::GrTagsEditMIClick},
        {nullptr, 0, nullptr, nullptr},
        {"GrTagsRemoveAllMI", gtgTextRemoveAll, &TContactsForm::GrTagsRemoveAllMI,
         &TContactsForm::GrTagsRemoveAllMIClick},
        {nullptr, 0, nullptr, nullptr},
    };
    for (const auto &entry : fixed) {
        if (!entry.Name) {
            GrTagsMI->addSeparator();
            continue;
        }
        QAction *action = GrTagsMI->addAction(LangText(entry.Text));
        action->setObjectName(QString::fromLatin1(entry.Name));
        SetTag(action, -entry.Text);
        this->*entry.Member = action;
        connect(action, &QAction::triggered, this, entry.Click);
    }
    connect(GrTagsMI, &QMenu::aboutToShow, this, &TContactsForm::GrTagsMIPopup);
    // Runs at every showing, so the title follows a change of language. The submenu opens only
    // while at least one group row is selected.
    connect(GroupPM, &QMenu::aboutToShow, this, [this] {
        GrTagsMI->setTitle(LangText(gtgTextMenu));
        GrTagsMI->menuAction()->setEnabled(!selectedGroupIDs().isEmpty());
    });

    GroupsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GroupsVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->indexAt(Pos));
        // No menu opens away from the rows, nor on the closing row, which answers a click with
        // AddNewGroupPM.
        if (!node || node->kind == Contacts::gkClosing)
            return;
        // A scroll area reports this position in its viewport's coordinates. indexAt takes it as
        // it is, but the screen position must be mapped from the viewport, not from the tree.
        const QPoint global = GroupsVT->viewport()->mapToGlobal(Pos);
        if (PopupMenuHook)
            PopupMenuHook(GroupPM, global);
        else
            GroupPM->popup(global);
    });
}

// Gives the selected groups' ids joined by commas, without repeats and with the focused group
// first. With the focus on 7 and rows 3, 7 and 9 selected, the result is "7,3,9"; with no group
// selected it is empty.
QString TContactsForm::selectedGroupIDs() const
{
    // Only group rows count: an account's id or a contact's may be a group's number too.
    QStringList ids;
    // The focused row counts only when it is selected too, since Ctrl+click can leave the focus on
    // a row it has just deselected.
    const TTreeNode *focused = GroupsModel->nodeOf(GroupsVT->currentIndex());
    if (const TContactGroup *group = GroupsRowGroup(focused);
        group && focused->kind == Contacts::gkItem &&
        GroupsVT->selectionModel()->isSelected(GroupsVT->currentIndex()))
        ids << QString::number(group->idItem());
    for (const QModelIndex &index : GroupsVT->selectionModel()->selectedRows()) {
        const TTreeNode *node = GroupsModel->nodeOf(index);
        const TContactGroup *group = GroupsRowGroup(node);
        if (group && node->kind == Contacts::gkItem && !ids.contains(QString::number(group->idItem())))
            ids << QString::number(group->idItem());
    }
    return ids.join(u',');
}

void TContactsForm::GrTagsMIPopup()
{
    const QString selection = selectedGroupIDs();
    // Filled completely before the loop below takes addresses of its elements: growing the vector
    // later would move them and leave those pointers dangling.
    std::vector<TTagsMenuGroup> groups;
    for (const QString &id : selection.split(u',', Qt::SkipEmptyParts))
        if (auto *group = dynamic_cast<TContactGroup *>(GroupList().FindItem(id.toLongLong())))
            groups.emplace_back(group);
    std::vector<const TTaggedItem *> items;
    for (const TTagsMenuGroup &group : groups)
        items.push_back(&group);
    BuildTagsMenu(
        GrTagsMI, [this](QAction *Entry) { GroupTagItemClick(Entry); }, TagTables().KnownTags, items,
        selection);
    // Counts the groups actually found in the list, not the ids in the selection. Adding and
    // picking also need their service to be set.
    const bool any = !groups.empty();
    GrTagsAddMI->setEnabled(any && bool(ContactsServices().NewTag));
    GrTagsEditMI->setEnabled(any && bool(ContactsServices().ChooseTags));
    GrTagsRemoveAllMI->setEnabled(any);
}

// Applies the clicked tag to all selected groups. If one of two groups has the tag, the entry
// starts unticked, the click ticks it, and AddTag goes to both.
void TContactsForm::GroupTagItemClick(QAction *Item)
{
    StoreOpenEdits();
    const QString selection = selectedGroupIDs();
    // Never an empty selection: the list would change every writable group.
    if (selection.isEmpty() || !Item)
        return;
    // The tick has flipped already: an entry no longer ticked was ticked before.
    if (Item->isChecked())
        GroupList().AddTag(Item->text(), selection);
    else
        GroupList().RemoveTag(Item->text(), selection);
    groupTagsChanged();
}

void TContactsForm::GrTagsAddMIClick()
{
    StoreOpenEdits();
    if (!ContactsServices().NewTag)
        return;
    // A cancelled dialog or a name of nothing but spaces changes nothing.
    QString tag;
    if (!ContactsServices().NewTag(tag) || tag.trimmed().isEmpty())
        return;
    // Read after the dialog has closed, so the tag goes to the groups selected at that moment.
    const QString selection = selectedGroupIDs();
    if (selection.isEmpty())
        return;
    GroupList().AddTag(tag.trimmed(), selection);
    groupTagsChanged();
}

void TContactsForm::GrTagsEditMIClick()
{
    StoreOpenEdits();
    if (!ContactsServices().ChooseTags)
        return;
    // The picker starts from the focused group's tags alone, but its result is set on every
    // selected group. Without a focused group it starts empty.
    const TContactGroup *focused = FocusedGroup();
    QStringList tags = focused ? gtgTagNames(focused->Tags()) : QStringList();
    if (!ContactsServices().ChooseTags(QCursor::pos(), tags))
        return;
    const QString selection = selectedGroupIDs();
    if (selection.isEmpty())
        return;
    GroupList().SetTags(tags.join(QStringLiteral(", ")), selection);
    groupTagsChanged();
}

void TContactsForm::GrTagsRemoveAllMIClick()
{
    StoreOpenEdits();
    const QString selection = selectedGroupIDs();
    if (selection.isEmpty())
        return;
    GroupList().SetTags(QString(), selection);
    groupTagsChanged();
}

// The common end of every tag change: the groups are stored first, then the tree is repainted and
// the preview updated. The rows are not rebuilt, so focus and selection stay as they are.
void TContactsForm::groupTagsChanged()
{
    storeWindowList(GroupList());
    GroupsVT->viewport()->update();
    UpdatePreview(true);
}
