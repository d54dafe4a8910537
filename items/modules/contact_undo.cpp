#include "items/modules/contact_undo.h"

#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "items/modules/field_items.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <memory>

namespace {

// A copy knows the address book of its row: one list of copies holds rows of both books, while a
// contact's statements follow the book of its list.
class TUndoBook
{
public:
    virtual ~TUndoBook() = default;
    bool Collected() const { return FCollected; }
    // Marks what the row's own store writes only after a change it saw: the picture.
    virtual void MarkForRewrite() = 0;

protected:
    bool FCollected = false;
};

template <class TBase> class TUndoCopy : public TBase, public TUndoBook
{
public:
    using TBase::Assign;
    using TBase::TBase;

    void Assign(TContact &Contact, bool FullCopy) override
    {
        TBase::Assign(Contact, FullCopy);
        FCollected = Contact.List() && Contact.List()->CollectedAdr();
    }
    // The list reads the row's CollAdr as the last column.
    void LoadFromSQL(TIBSQL &Query) override
    {
        TBase::LoadFromSQL(Query);
        FCollected = Query.Fields(Query.FieldCount() - 1).AsInteger() == 1;
    }
    // Only a picture the copy holds is written: one never read would clear the stored one.
    void MarkForRewrite() override { this->FPictureChanged = !this->IsGroup() && this->FPictureLoaded; }
};

class TUndoContactList : public TContactList
{
public:
    TUndoContactList(TDB *DB, bool Group) : TContactList(DB, Group, false, false)
    {
        // A redo reads the rows of one step from either book.
        FSelectStr = QStringLiteral("Status=0");
        FLoadFields += QStringLiteral(",C.CollAdr");
    }

protected:
    std::unique_ptr<TQRVLItem> NewItem() override
    {
        if (ItemType() == itContGroup)
            return std::make_unique<TUndoCopy<TContactGroup>>(this);
        return std::make_unique<TUndoCopy<TContact>>(this);
    }
};

// The picture and the members are read when first asked for: a copy must hold them before the
// change, and a redo's fresh read before the undo rewrites their rows.
void undoReadParts(TQRVLItem *Item)
{
    if (auto *group = dynamic_cast<TContactGroup *>(Item))
        group->Contacts();
    else if (auto *contact = dynamic_cast<TContact *>(Item))
        contact->Picture();
}

bool undoCollected(TQRVLItem *Item)
{
    const auto *book = dynamic_cast<const TUndoBook *>(Item);
    return book && book->Collected();
}

void undoStoreCopies(TQRVLItemList &List)
{
    const bool groups = List.ItemType() == itContGroup;
    if (TreeItemTypes.contains(List.ItemType()))
        List.SortByLevel(false);
    // Collected rows go through a list of their own book, whose statements keep CollAdr (and a
    // collected group's account as its parent).
    std::unique_ptr<TContactList> collected;
    for (int i = 0; i < List.Count(); ++i) {
        auto *copy = static_cast<TContact *>(List.Get(i));
        TContact *row = copy;
        if (undoCollected(copy)) {
            if (!collected)
                collected = std::make_unique<TContactList>(List.DB(), groups, true, false);
            row = collected->AddNew();
            row->Assign(*copy, true);
        }
        row->Store(true);
        // The group's store writes its members only after a change of them it saw.
        if (groups) {
            TGroupMembers members;
            members.Assign(static_cast<TContactGroup *>(copy)->Contacts());
            members.Store(*List.DB(), copy->idItem(), true);
        }
    }
}

void registerContactKind(TItemType Kind)
{
    const bool groups = Kind == itContGroup;
    TUndoKind kind;
    kind.NewList = [groups](TDB *DB) -> std::unique_ptr<TQRVLItemList> {
        return std::make_unique<TUndoContactList>(DB, groups);
    };
    kind.AddNew = [](TQRVLItemList &List) -> TQRVLItem * {
        return static_cast<TContactList &>(List).AddNew();
    };
    kind.BeforeCopy = undoReadParts;
    kind.AfterLoad = undoReadParts;
    kind.PrepareRewrite = [](TQRVLItem *Item, bool, TDateTime) {
        if (auto *book = dynamic_cast<TUndoBook *>(Item))
            book->MarkForRewrite();
        return true;
    };
    kind.StoreList = undoStoreCopies;
    RegisterUndoKind(Kind, std::move(kind));
}

} // namespace

void RegisterContactUndoKind()
{
    registerContactKind(itContact);
    registerContactKind(itContGroup);
}
