// The link picker's look-in tree: all items, the modules holding items, and below them each
// module's containers, made once when a row is first expanded.

#include "modules/crossviews/sel_links_dialog.h"

#include "modules/crossviews/core/link_picker_data.h"
#include "modules/crossviews/link_picker_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/trash.h"
#include "items/modules/base_task.h"
#include "items/modules/contacts.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "ui/common/note_icon_images.h"

namespace {

constexpr int sllTxtAllItems = 582;
// Indexed directly by the Module of a level 1 entry, with no range check, so it needs a text at
// the position of each value from cmEvents to cmPasswords.
constexpr int sllModuleText[] = {0, 121, 122, 123, 124, 127, 128};
// Kind of the dummy child that gives an unopened row its expand arrow. It gets no record in
// m_entries, so entryOf returns null for it and lookInData shows nothing.
constexpr quint8 sllPlaceholderKind = 3;
constexpr int sllIconSize = 16;

// Items of List whose parent is idParent, in list order.
template <class TList, class TFn> void sllEachChild(TList &List, qint64 idParent, TFn Fn)
{
    // The whole list is scanned for each parent asked for. Callers pass 0 as idParent to get the
    // top-level items.
    for (int i = 0; i < List.Count(); ++i)
        if (List.Get(i)->idParent() == idParent)
            Fn(List.Get(i));
}

} // namespace

// The pointer leads into m_entries, where a later insert may move the records, so read it at once
// and don't keep it across addLookIn.
const TSelLinksDialog::TLookInEntry *TSelLinksDialog::entryOf(const TTreeNode *Node) const
{
    const auto at = m_entries.constFind(Node);
    return at == m_entries.constEnd() ? nullptr : &*at;
}

// Adds the row together with its record. A row with children gets only a placeholder, to be
// replaced by ExpandLookIn; one without is marked Expanded at once, so ExpandLookIn returns early
// for it.
TTreeNode *TSelLinksDialog::addLookIn(TTreeNode *Parent, const TLookInEntry &Entry, bool HasChildren)
{
    TTreeNode *node = m_lookIn->addRow(Parent, rkItem);
    m_entries.insert(node, Entry);
    if (HasChildren)
        m_lookIn->addRow(node, sllPlaceholderKind);
    else
        m_entries[node].Expanded = true;
    return node;
}

void TSelLinksDialog::BuildLookInTree()
{
    // The records are keyed by node address, so they have to go whenever the nodes do; a stale key
    // could otherwise match a new node at the same address.
    m_entries.clear();
    m_lookIn->clear();
    // Passed as having no children although module rows follow: they are added right here, so the
    // root needs no placeholder and ExpandLookIn must leave it alone.
    TTreeNode *root = addLookIn(m_lookIn->root(), {0, 0, nullptr, nullptr, false}, false);
    for (int module = cmEvents; module <= cmPasswords; ++module) {
        // The enabled test comes first, so the items of a disabled module are not counted.
        if (!ModuleEnabled[size_t(module)] ||
            CountAllItems(&m_db, LinkPickerCountedTypes(module), false, true) == 0)
            continue;
        // Events have no containers and stay without an arrow. To-dos, notes and mail get one
        // unchecked, their containers being looked at only on expanding, while contacts and
        // passwords get one only if a group exists.
        bool children = module != cmEvents;
        if (module == cmContacts)
            children = m_data->Groups().Count() > 0 || m_data->CollectedGroups().Count() > 0;
        else if (module == cmPasswords)
            children = m_data->PassGroups().Count() > 0;
        addLookIn(root, {1, module, nullptr, nullptr, false}, children);
    }
    LookInVT->expand(m_lookIn->indexOf(root));
    // The start module has no row when it is disabled or holds no items; the choice then falls
    // back to the root.
    TTreeNode *start = ModuleNode(StartModule);
    if (!start)
        start = root;
    LookInVT->expand(m_lookIn->indexOf(start));
    setFocusedLookIn(start);
    LookInVTFocusChanged();
}

// Level tells what is being opened: 1 is a module, 2 a list, tree, account or top group, and
// deeper levels are nested items. Each new row is one level below Node and inherits its module.
void TSelLinksDialog::ExpandLookIn(TTreeNode *Node)
{
    auto at = m_entries.find(Node);
    if (!Node || at == m_entries.end() || at->Expanded)
        return;
    at->Expanded = true;
    // A copy, because addLookIn inserts into m_entries while the code below still reads the entry;
    // the iterator must not be used after that.
    const TLookInEntry entry = *at;
    while (Node->childCount() > 0)
        m_lookIn->deleteNode(Node->child(0));
    const int level = entry.Level + 1;
    auto item = [&](TQRVLItem *Item, bool Children) {
        addLookIn(Node, {level, entry.Module, Item, nullptr, false}, Children);
    };
    switch (entry.Module) {
    case cmToDos:
        if (entry.Level == 1) {
            TToDoListInfoList &lists = m_data->ToDoLists();
            for (int i = 0; i < lists.Count(); ++i)
                if (m_data->ContainerHasItems(*lists.Items(i)))
                    item(lists.Items(i), true);
        } else {
            TToDoList &todos = m_data->ToDos();
            // Opening list 7 (level 2) takes the to-dos with parent 0 whose idList is 7. Opening
            // to-do 12 (level 3) takes those with parent 12, and the list is no longer compared.
            const qint64 parent = entry.Level == 2 ? 0 : entry.Item->idItem();
            sllEachChild(todos, parent, [&](TQRVLItem *ToDo) {
                if (entry.Level > 2 || static_cast<TToDo *>(ToDo)->idList() == entry.Item->idItem())
                    item(ToDo, m_data->HasChildItems(*ToDo));
            });
        }
        break;
    case cmNotes:
        if (entry.Level == 1) {
            TNoteTreeInfoList &trees = m_data->NoteTrees();
            for (int i = 0; i < trees.Count(); ++i)
                if (m_data->ContainerHasItems(*trees.Items(i)))
                    item(trees.Items(i), true);
        } else {
            TNoteList &notes = m_data->Notes();
            // Same scheme as for to-dos, with idTree in place of idList.
            const qint64 parent = entry.Level == 2 ? 0 : entry.Item->idItem();
            sllEachChild(notes, parent, [&](TQRVLItem *Note) {
                if (entry.Level > 2 || static_cast<TNote *>(Note)->idTree() == entry.Item->idItem())
                    item(Note, m_data->HasChildItems(*Note));
            });
        }
        break;
    case cmContacts: {
        TContactList &groups = m_data->Groups();
        sllEachChild(groups, entry.Level == 1 ? 0 : entry.Item->idItem(),
                     [&](TQRVLItem *Group) { item(Group, m_data->HasChildItems(*Group)); });
        if (entry.Level == 1) {
            // Collected groups follow the ordinary top-level groups, appear only directly under
            // the module and are never expandable.
            TContactList &collected = m_data->CollectedGroups();
            for (int i = 0; i < collected.Count(); ++i)
                item(collected.Get(i), false);
        }
        break;
    }
    case cmMail:
        if (entry.Level == 1) {
            TMailAccountList &accounts = m_data->Accounts();
            // Accounts and folders are loaded before the loop, which asks each account for its
            // folder count to decide on the arrow.
            accounts.LoadAll();
            accounts.LoadFolders();
            for (int i = 0; i < accounts.Count(); ++i) {
                TMailAccount *account = accounts.Get(i);
                // Account rows carry Account and a null Item; the folder rows below them are the
                // other way round, which is how the next expansion tells the two apart.
                addLookIn(Node, {level, cmMail, nullptr, account, false}, account->Folders().Count() > 0);
            }
        } else {
            // Below an account row the mail entries are all folders, which makes the static_cast
            // valid. A folder without a folder list simply gets no children.
            TMailFolderList *folders = entry.Account ? &entry.Account->Folders()
                                                     : static_cast<TMailFolder *>(entry.Item)->FolderList();
            if (folders)
                sllEachChild(*folders, entry.Account ? 0 : entry.Item->idItem(),
                             [&](TQRVLItem *Folder) { item(Folder, m_data->HasChildItems(*Folder)); });
        }
        break;
    case cmPasswords:
        sllEachChild(m_data->PassGroups(), entry.Level == 1 ? 0 : entry.Item->idItem(),
                     [&](TQRVLItem *Group) { item(Group, m_data->HasChildItems(*Group)); });
        break;
    default:
        break;
    }
}

QVariant TSelLinksDialog::lookInData(const TTreeNode &Node, int Role) const
{
    const TLookInEntry *entry = entryOf(&Node);
    if (!entry)
        return {};
    if (Role == Qt::DisplayRole || Role == Qt::AccessibleTextRole) {
        if (entry->Level == 0)
            return LangText(sllTxtAllItems);
        if (entry->Level == 1)
            return LangText(sllModuleText[entry->Module]);
        if (entry->Account)
            return entry->Account->Name();
        if (auto *folder = dynamic_cast<TMailFolder *>(entry->Item))
            return folder->Name();
        // The level test leaves the list rows at level 2 to Subject() below.
        if (auto *todo = dynamic_cast<TBaseTask *>(entry->Item); todo && entry->Level >= 3)
            return todo->Title();
        return entry->Item ? entry->Item->Subject() : QString();
    }
    if (Role == Qt::DecorationRole) {
        // The icon hook is optional. Without it a module row falls through to an empty result,
        // since its Item is null and the cast below yields null.
        if (entry->Level == 1 && LinkPickerServices().ModuleIcon)
            return LinkPickerServices().ModuleIcon(entry->Module);
        if (auto *note = dynamic_cast<TNote *>(entry->Item); note && entry->Level >= 3)
            return NoteIconPixmap(note->IconIndex(), sllIconSize, LookInVT->darkTheme());
    }
    return {};
}
