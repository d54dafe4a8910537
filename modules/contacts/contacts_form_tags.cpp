// The contact tag submenu and commands: the known tags ticked where every selected contact carries
// them, a click adds or removes one on the selection, a new tag, the tag picker, "remove all
// tags", the tri-state picker of the module's tag command and the main window's "add tag" to the
// current selection; each change stores the list and shows it again. They take the contact
// selection: the window's selection adds the groups tree's rows, and an account row gives its
// account number, which could name a contact.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contacts_services.h"

#include "app/core/language.h"
#include "app/utils/tag_strip_rules.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_view.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

constexpr int cftTextAdd = 46;
constexpr int cftTextEdit = 8606;
constexpr int cftTextRemoveAll = 8607;
// BuildTagsMenu keeps the first five entries and lists the tags after them.
constexpr int cftFixedEntries = 5;

// A contact as the tags menu asks about it.
class TTagsMenuContact : public TTaggedItem
{
public:
    explicit TTagsMenuContact(const TContact *Contact) : m_contact(Contact) {}
    qint64 idItem() const override { return m_contact->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_contact->HasTag(Tag); }

private:
    const TContact *m_contact;
};

QAction *cftEntry(QMenu *Menu, const char *Name)
{
    for (QAction *action : Menu->actions())
        if (action->objectName() == QLatin1String(Name))
            return action;
    return nullptr;
}

} // namespace

void TContactsForm::ensureTagEntries(QMenu *Menu)
{
    if (Menu->actions().size() >= cftFixedEntries)
        return;
    Menu->clear();
    const struct
    {
        const char *Name;
        int Text;
        void (TContactsForm::*Click)();
    } fixed[] = {
        {"TagsAddMI", cftTextAdd, &TContactsForm::TagsAddMIClick},
        {"TagsEditMI", cftTextEdit, &TContactsForm::TagsEditMIClick},
        {nullptr, 0, nullptr},
        {"TagsRemoveAllMI", cftTextRemoveAll, &TContactsForm::TagsRemoveAllMIClick},
        {nullptr, 0, nullptr},
    };
    for (const auto &entry : fixed) {
        if (!entry.Name) {
            Menu->addSeparator();
            continue;
        }
        QAction *action = Menu->addAction(LangText(entry.Text));
        action->setObjectName(QString::fromLatin1(entry.Name));
        SetTag(action, -entry.Text);
        connect(action, &QAction::triggered, this, entry.Click);
    }
}

void TContactsForm::TagsMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    ensureTagEntries(Menu);
    const QString selection = GetSelectionOrCurrent(false);
    TContactList &list = shownContactList();
    std::vector<TTagsMenuContact> contacts;
    for (const QString &id : selection.split(u',', Qt::SkipEmptyParts))
        if (auto *contact = static_cast<TContact *>(list.FindItem(id.toLongLong())))
            contacts.emplace_back(contact);
    std::vector<const TTaggedItem *> items;
    for (const TTagsMenuContact &contact : contacts)
        items.push_back(&contact);
    BuildTagsMenu(
        Menu, [this](QAction *Entry) { TagItemClick(Entry); }, TagTables().KnownTags, items, selection);
    const bool any = !contacts.empty();
    // Without a selected contact every tag would show ticked and a click would change nothing.
    for (int i = cftFixedEntries; i < Menu->actions().size(); ++i)
        Menu->actions()[i]->setEnabled(any);
    if (QAction *add = cftEntry(Menu, "TagsAddMI"))
        add->setEnabled(any && bool(ContactsServices().NewTag));
    if (QAction *edit = cftEntry(Menu, "TagsEditMI"))
        edit->setEnabled(any && bool(ContactsServices().ChooseTags));
    if (QAction *removeAll = cftEntry(Menu, "TagsRemoveAllMI"))
        removeAll->setEnabled(any);
}

void TContactsForm::TagItemClick(QAction *Item)
{
    StoreOpenEdits();
    const QString selection = GetSelectionOrCurrent(false);
    // Never an empty selection: the list would change every writable contact.
    if (selection.isEmpty() || !Item)
        return;
    if (Item->isChecked())
        shownContactList().AddTag(Item->text(), selection);
    else
        shownContactList().RemoveTag(Item->text(), selection);
    contactTagsChanged();
}

void TContactsForm::TagsMIClick()
{
    StoreOpenEdits();
    const auto &assign = ContactsServices().AssignTagsToItems;
    const QString selection = GetSelectionOrCurrent(true);
    if (!assign || selection.isEmpty())
        return;
    // The picker stores the items itself; the lists learn of it through the database's alerts.
    if (assign(*FDB, selection))
        UpdatePreview(true);
}

void TContactsForm::TagsAddMIClick()
{
    StoreOpenEdits();
    if (!ContactsServices().NewTag)
        return;
    QString tag;
    if (!ContactsServices().NewTag(tag) || tag.trimmed().isEmpty())
        return;
    const QString selection = GetSelectionOrCurrent(false);
    if (selection.isEmpty())
        return;
    shownContactList().AddTag(tag.trimmed(), selection);
    contactTagsChanged();
}

void TContactsForm::TagsEditMIClick()
{
    StoreOpenEdits();
    if (!ContactsServices().ChooseTags)
        return;
    const TQRVLItem *current = CurrentItem();
    QStringList tags = current ? TagStripTags(current->Tags(), false) : QStringList();
    if (!ContactsServices().ChooseTags(QCursor::pos(), tags))
        return;
    const QString selection = GetSelectionOrCurrent(false);
    if (selection.isEmpty())
        return;
    shownContactList().SetTags(tags.join(QStringLiteral(", ")), selection);
    contactTagsChanged();
}

void TContactsForm::TagsRemoveAllMIClick()
{
    StoreOpenEdits();
    const QString selection = GetSelectionOrCurrent(false);
    if (selection.isEmpty())
        return;
    shownContactList().SetTags(QString(), selection);
    contactTagsChanged();
}

void TContactsForm::contactTagsChanged()
{
    storeWindowList(shownContactList());
    ContactsVT->viewport()->update();
    UpdatePreview(true);
}

void TContactsForm::AddTag(const QString &TagName)
{
    const QString tag = TagName.trimmed();
    if (!CurrentItem() || tag.isEmpty())
        return;
    StoreOpenEdits();
    if (FGroupsActive) {
        const QString selection = selectedGroupIDs();
        TContactList &groups = ShowsCollectedAddresses() ? *FCollectedGroups : GroupList();
        if (selection.isEmpty())
            return;
        groups.AddTag(tag, selection);
        storeWindowList(groups);
        GroupsVT->viewport()->update();
    } else {
        const QString selection = GetSelectionOrCurrent(true);
        if (selection.isEmpty())
            return;
        shownContactList().AddTag(tag, selection);
        storeWindowList(shownContactList());
        ContactsVT->viewport()->update();
    }
    UpdatePreview(true);
}

void TContactsForm::TagChipClick(const QString &Tag)
{
    const auto &explorer = ContactsServices().OpenTagExplorer;
    const TQRVLItem *current = CurrentItem();
    if (!explorer || !current)
        return;
    explorer(current->Tags().replace(QStringLiteral(", "), QStringLiteral(",")), Tag);
}
