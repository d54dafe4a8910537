/*
 * Supplies column captions, cell texts and sort values for the trash, all-items, search and
 * attachment lists. The CompareItem overrides answer 0 for a missing item and leave the rest to
 * TView::CompareItem, for which the SortValue overrides supply the value of one item in one
 * column. TTrashView reaches its rows through the virtual DataList, so TAllItemsView swaps the
 * list and inherits everything else. The search and attachment views hold no rows, so their owners
 * must call CompareItem themselves. Items travel as void pointers, so a view must be handed the
 * item type its casts expect.
 */
#include "items/views/trash_views.h"

#include "items/views/item_view_texts.h"

#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/trash.h"
#include "items/modules/base_task.h"
#include "items/modules/contacts.h"
#include "items/modules/notes.h"

#include "app/utils/file_utils.h"

namespace {

// Trash and all-items columns by id modulo 100.
enum : qint32 {
    // The hundreds carry the view number and drop out: 405 % 100 and 1305 % 100 both give 5, the
    // subject.
    trashKind = 1,
    trashCreated = 2,
    trashChanged = 3,
    trashDeleted = 4,
    trashSubject = 5,
    trashPath = 6,
    trashAttachments = 7,
};

constexpr TColumnCaption TrashCaptions[] = {
    {trashKind, 2800},    {trashCreated, 2801}, {trashChanged, 406},      {trashDeleted, 2803},
    {trashSubject, 1902}, {trashPath, 2810},    {trashAttachments, 2304},
};

// These ids are matched whole, without the modulo of the other views, because the search view has
// a single view number.
enum : qint32 {
    searchKind = 1001,
    searchSubject = 1002,
    searchCreated = 1003,
    searchLocation = 1004,
    searchCategory = 1005,
    searchAttachments = 1006,
    searchChanged = 1008,
    searchTags = 1010,
    searchNotes = 1099,
};

constexpr TColumnCaption SearchCaptions[] = {
    {searchKind, 2800},     {searchSubject, 1902},  {searchCreated, 2801},
    {searchLocation, 2810}, {searchCategory, 1916}, {searchAttachments, 2304},
    {searchChanged, 406},   {searchTags, 225},      {searchNotes, 123},
};

// Attachment columns by id modulo 100.
enum : qint32 {
    attName = 1,
    attChanged = 2,
    attSize = 3,
    attType = 4,
};

constexpr TColumnCaption AttachmentCaptions[] = {
    {attName, 405},
    {attChanged, 2505},
    {attSize, 6005},
    {attType, 7203},
};

// The caller brings idField into the form the table uses: the trash and attachment views pass it
// modulo 100, the search view passes it whole.
QString captionOf(std::span<const TColumnCaption> Captions, qint32 idField)
{
    QString text;
    FindColumnCaption(Captions, idField, text);
    return text;
}

// A void pointer carries no type, so the cast checks nothing. The pointer must have been a
// TDeletedItem pointer when it became void.
TDeletedItem &deletedOf(void *Item)
{
    return *static_cast<TDeletedItem *>(Item);
}

// The owner of the search results must convert to TQRVLItem before handing over a pointer; passing
// a derived pointer straight to void would skip any base adjustment.
TQRVLItem &itemOf(void *Item)
{
    return *static_cast<TQRVLItem *>(Item);
}

TAttachment &attachmentOf(void *Item)
{
    return *static_cast<TAttachment *>(Item);
}

// What counts as the location depends on the kind encoded in the id: group names for a contact,
// the parent's subject for a contact group, the path for a note, the location field for a task or
// to-do. Other kinds, and a contact group without a parent, give an empty text.
QString searchLocationText(TQRVLItem &Item)
{
    switch (ItemTypeOfID(Item.idItem())) {
    case itContact:
        // The kind comes from the id and not from the object, so the dynamic_cast confirms the
        // class before its methods are used; a mismatch ends in the empty text.
        if (auto *contact = dynamic_cast<TContact *>(&Item))
            return contact->GroupNames();
        break;
    case itContGroup:
        if (TQRVLItem *parent = Item.Parent())
            return parent->Subject();
        break;
    case itNote:
        return Item.Path();
    case itTask:
    case itToDo:
        if (auto *task = dynamic_cast<TBaseTask *>(&Item))
            return task->Location();
        break;
    default:
        break;
    }
    return QString();
}

// Tasks and to-dos are the kinds that yield a category here; the rest give an empty text and so
// tie with each other in this column.
QString searchCategoryText(TQRVLItem &Item)
{
    const TItemType kind = ItemTypeOfID(Item.idItem());
    if (kind != itTask && kind != itToDo)
        return QString();
    auto *task = dynamic_cast<TBaseTask *>(&Item);
    return task ? task->Category().Name() : QString();
}

QString searchSubjectText(TQRVLItem &Item)
{
    // BareSubject is a replaceable callback and may be unset, so it is tested before the call;
    // without it a message sorts by its full subject.
    if (ItemTypeOfID(Item.idItem()) == itMessage && MessageTextServices().BareSubject)
        return MessageTextServices().BareSubject(Item);
    return Item.Subject();
}

} // namespace

// --- TTrashView ---

TTrashView::TTrashView(TDB *DB, int idView)
    : TView(DB, idView), FDeletedItems(std::make_unique<TDeletedItemList>(DB))
{
    // The subject, then the change time; column 0 stands for the subject.
    FTieBreaks = {0, trashChanged};
}

// Defined here, where the list class is complete, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
TTrashView::~TTrashView() = default;

TDeletedItemList &TTrashView::DataList() const
{
    return *FDeletedItems;
}

QString TTrashView::GetFieldName(qint32 idField)
{
    return captionOf(TrashCaptions, idField % 100);
}

QString TTrashView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(ExportFormat);
    if (!Item)
        return QString();
    TDeletedItem &item = deletedOf(Item);
    switch (idField % 100) {
    case trashCreated:
        return ViewDateTimeTextOrEmpty(item.Created());
    case trashChanged:
        return ViewDateTimeTextOrEmpty(item.LastChanged());
    case trashDeleted:
        return ViewDateTimeTextOrEmpty(item.Deleted());
    case trashSubject:
        return item.Subject();
    case trashPath:
        return item.Path();
    case trashAttachments:
        return item.AttachmentNames();
    // The kind column also ends here: it has no text, although SortValue can order by it.
    default:
        return QString();
    }
}

// Item must not be null; CompareItem filters that out beforehand. The default branch serves the
// subject, unknown columns and the tie-break column 0.
TSortValue TTrashView::SortValue(void *Item, qint32 idField)
{
    TDeletedItem &item = deletedOf(Item);
    switch (idField % 100) {
    case trashKind:
        return TSortValue::Number(ItemKindSortIndex(item.idItem()));
    case trashCreated:
        return TSortValue::Time(item.Created());
    case trashChanged:
        return TSortValue::Time(item.LastChanged());
    case trashDeleted:
        return TSortValue::Time(item.Deleted());
    case trashPath:
        return TSortValue::Text(item.Path());
    case trashAttachments:
        return TSortValue::Text(item.AttachmentNames());
    default:
        return TSortValue::Text(item.Subject());
    }
}

int TTrashView::CompareItem(void *Item1, void *Item2)
{
    return !Item1 || !Item2 ? 0 : TView::CompareItem(Item1, Item2);
}

// The stored layout is loaded first and then adapted, but only for the two layouts named below;
// any other parent keeps its columns as loaded.
void TTrashView::Load(qint64 idParent)
{
    TView::Load(idParent);
    if (idParent != LinksFrameLayout && idParent != DefaultShortLayout)
        return;
    TFieldList &fields = Fields();
    int subject = -1;
    for (int i = 0; i < fields.Count(); ++i) {
        TField *field = fields.Get(i);
        // Columns with a parent of their own are passed over: they keep their visibility and
        // cannot become the subject found here.
        if (field->idParent() != 0)
            continue;
        const qint32 column = field->idField() % 100;
        field->SetVisible(column == trashChanged || column == trashDeleted || column == trashSubject);
        if (subject < 0 && column == trashSubject)
            subject = i;
    }
    // Covers two cases: -1 when no subject column was found, and 0 when it already stands first.
    if (subject <= 0)
        return;
    // To the front of the list, with everything the column holds.
    const TField *old = fields.Get(subject);
    // Everything is copied out before Remove, since the old field must not be read once it has
    // left the list.
    const qint32 id = old->idField();
    const bool visible = old->Visible();
    const int width = old->Width();
    const int index = old->Index();
    const bool modified = old->Modified();
    fields.Remove(subject);
    TField *moved = fields.InsertNew(0);
    moved->SetidField(id);
    moved->SetVisible(visible);
    moved->SetWidth(width);
    moved->SetIndex(index);
    // Set last, so that the flag ends with its old value whatever the setters above do to it.
    moved->SetModified(modified);
}

// This method and the two after it ask the virtual DataList and never FDeletedItems directly,
// which makes them work unchanged for the all-items view.
int TTrashView::DataCount() const
{
    return DataList().Count();
}

void *TTrashView::DataItem(int Index) const
{
    return DataList().Get(Index);
}

void TTrashView::ReorderData(const std::vector<int> &Order)
{
    DataList().Reorder(Order);
}

// --- TAllItemsView ---

TAllItemsView::TAllItemsView(TDB *DB, int idView)
    : TTrashView(DB, idView), FAllItems(std::make_unique<TAllItemList>(DB))
{
}

TAllItemsView::~TAllItemsView() = default;

// DeletedItems() is not virtual and still returns the base class's separate list, so code that
// wants the rows shown must use DataList or AllItems.
TDeletedItemList &TAllItemsView::DataList() const
{
    return *FAllItems;
}

// --- TOwnerSortedView ---

int TOwnerSortedView::CompareItem(void *Item1, void *Item2)
{
    // The derived SortValue methods dereference their item at once, so a missing one has to be
    // stopped here.
    return !Item1 || !Item2 ? 0 : TView::CompareItem(Item1, Item2);
}

// --- TSearchView ---

TSearchView::TSearchView(TDB *DB) : TOwnerSortedView(DB, ViewNumber)
{
    // The tie-breaks use full ids, as SortValue here takes no modulo: equal rows are compared by
    // subject, then by creation time.
    FTieBreaks = {searchSubject, searchCreated};
}

QString TSearchView::GetFieldName(qint32 idField)
{
    return captionOf(SearchCaptions, idField);
}

TSortValue TSearchView::SortValue(void *Item, qint32 idField)
{
    TQRVLItem &item = itemOf(Item);
    switch (idField) {
    case searchKind:
        return TSortValue::Number(ItemKindSortIndex(item.idItem()));
    case searchCreated:
        return TSortValue::Time(item.Created());
    case searchLocation:
        return TSortValue::Text(searchLocationText(item));
    case searchCategory:
        return TSortValue::Text(searchCategoryText(item));
    case searchAttachments:
        return TSortValue::Text(item.AttachmentNames());
    case searchChanged:
        return TSortValue::Time(item.LastChanged());
    case searchTags:
        return TSortValue::Text(item.Tags());
    case searchNotes:
        return TSortValue::Text(ItemPlainNotes(item));
    // Subject and unknown ids share this branch, so an unexpected sort key still gives a usable
    // order.
    default:
        return TSortValue::Text(searchSubjectText(item));
    }
}

// --- TAttachmentView ---

TAttachmentView::TAttachmentView(TDB *DB, int idView) : TOwnerSortedView(DB, idView)
{
    // The file name, then the change time; column 0 stands for the file name.
    FTieBreaks = {0, attChanged};
}

QString TAttachmentView::GetFieldName(qint32 idField)
{
    return captionOf(AttachmentCaptions, idField % 100);
}

QString TAttachmentView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(ExportFormat);
    if (!Item)
        return QString();
    TAttachment &attachment = attachmentOf(Item);
    switch (idField % 100) {
    case attName:
        return attachment.FileName();
    case attChanged:
        return ViewDateTimeTextOrEmpty(attachment.LastChanged());
    case attSize:
        // A name with a folder part shows no size, while SortValue still orders such a row by its
        // Size().
        return HasFolderPart(attachment.FileName()) ? QString() : FormatByteSize(attachment.Size());
    case attType:
        return FileExtensionText(attachment.FileName());
    default:
        return QString();
    }
}

TSortValue TAttachmentView::SortValue(void *Item, qint32 idField)
{
    TAttachment &attachment = attachmentOf(Item);
    switch (idField % 100) {
    case attChanged:
        return TSortValue::Time(attachment.LastChanged());
    // Sorted as a number of bytes and not by the formatted text, which would put 10 before 9.
    case attSize:
        return TSortValue::Number(attachment.Size());
    case attType:
        return TSortValue::Text(FileExtensionText(attachment.FileName()));
    // Besides the name column this catches column 0, the first tie-break set in the constructor.
    default:
        return TSortValue::Text(attachment.FileName());
    }
}
