#include "items/views/contact_views.h"

#include "items/views/field_columns.h"

#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"

#include "app/core/language.h"
#include "app/utils/date_parsing.h"

namespace {

struct TColumnCaption
{
    qint32 idField;
    int text;
};

constexpr TColumnCaption ContactCaptions[] = {
    {ContactField::GroupNames, 220}, {ContactField::Access, 242},      {ContactField::Attachments, 2304},
    {ContactField::Created, 2801},   {ContactField::LastChanged, 406}, {ContactField::Tags, 225},
    {ContactField::Photo, 230},      {ContactNotesFieldID, 226},
};
constexpr TColumnCaption PassEntryCaptions[] = {
    {890, 233}, {891, 242}, {892, 2304}, {893, 2801}, {894, 406}, {895, 225}, {896, 6856}, {899, 226},
};

template <size_t N> int captionText(const TColumnCaption (&Table)[N], qint32 idField)
{
    for (const TColumnCaption &c : Table)
        if (c.idField == idField)
            return c.text;
    return 0;
}

QString definitionName(const TBaseFieldList &Definitions, qint32 idField)
{
    const TBaseField *definition = Definitions.FindField(idField);
    return definition ? definition->Name() : QString();
}

TContact *asContact(void *Item)
{
    return static_cast<TContact *>(static_cast<TQRVLItem *>(Item));
}

TPassEntry *asPassEntry(void *Item)
{
    return static_cast<TPassEntry *>(static_cast<TQRVLItem *>(Item));
}

// The sort values of the columns every field item has, by their contact ids (password entries
// add 800); false for the others.
bool itemSortValue(TQRVLItem &Item, qint32 Column, TSortValue &Value)
{
    switch (Column) {
    case 0:
        Value = TSortValue::Number(Item.Index());
        return true;
    case 91:
        Value = TSortValue::Number(Item.Status());
        return true;
    case PseudoCreated:
        Value = TSortValue::Time(Item.Created());
        return true;
    case PseudoLastChanged:
        Value = TSortValue::Time(Item.LastChanged());
        return true;
    case PseudoTags:
        Value = TSortValue::Text(Item.Tags());
        return true;
    }
    return false;
}

} // namespace

QString MaskedCellText()
{
    return QStringLiteral("********");
}

// --- TContactView ---

TContactView::TContactView(TDB *DB, bool CollectedAdr, bool Deleted)
    : TItemListView(DB, 1), FContacts(std::make_unique<TContactList>(DB, false, CollectedAdr, Deleted))
{
    FDefSortField = ContactField::FirstName;
    FTieBreaks = {ContactField::FirstName, ContactField::LastName, PseudoLastChanged};
}

TContactView::~TContactView() = default;

TQRVLItemList &TContactView::DataList() const
{
    return *FContacts;
}

QString TContactView::GetFieldName(qint32 idField)
{
    if (const int text = captionText(ContactCaptions, idField))
        return LangText(text);
    return definitionName(FContacts->Fields(), idField);
}

QString TContactView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    Q_UNUSED(ExportFormat);
    return asContact(Item)->GetFieldByID(idField);
}

TSortValue TContactView::SortValue(void *Item, qint32 idField)
{
    TContact &contact = *asContact(Item);
    TSortValue value;
    if (itemSortValue(contact, idField, value))
        return value;
    switch (idField) {
    case PseudoGroupNames:
        return TSortValue::Text(contact.GroupNames());
    case PseudoAttachments:
        return TSortValue::Text(contact.AttachmentNames());
    }
    const TContactFieldList &fields = FContacts->Fields();
    const int index = fields.IndexOfField(idField, true);
    const QString text = index < 0 ? QString() : contact.GetField(index);
    if (index >= 0 && fields.Get(index)->FieldType() == ftDate)
        return TSortValue::Time(qrvl::TextToDateDef(text, 0));
    return TSortValue::Text(text);
}

void TContactView::Load(qint64 idParent)
{
    TView::Load(idParent);
    AddFieldColumns(*FFields, FContacts->Fields(), ContactNotesFieldID, TAddedColumnIndex::AfterCount);
    RemoveDisabledFieldColumns(*FFields, FContacts->Fields(), PseudoGroupNames, PseudoTags);
    if (IsShortLayout(idParent))
        ShowShortColumnSet(*FFields, {ContactField::FirstName, ContactField::LastName, ContactField::Company,
                                      PseudoLastChanged});
}

// --- TPassEntryView ---

TPassEntryView::TPassEntryView(TDB *DB)
    : TItemListView(DB, 8), FPassEntries(std::make_unique<TPassEntryList>(DB, false))
{
    FDefSortField = PassTitleFieldID;
    FTieBreaks = {PassTitleFieldID, 802, PassLastChangedFieldID};
}

TPassEntryView::~TPassEntryView() = default;

TQRVLItemList &TPassEntryView::DataList() const
{
    return *FPassEntries;
}

QString TPassEntryView::GetFieldName(qint32 idField)
{
    if (const int text = captionText(PassEntryCaptions, idField))
        return LangText(text);
    return definitionName(FPassEntries->Fields(), idField);
}

QString TPassEntryView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    TPassEntry &entry = *asPassEntry(Item);
    const QString text = entry.GetFieldByID(idField);
    if (!ExportFormat && !text.isEmpty() &&
        entry.IsMasked(FPassEntries->Fields().IndexOfField(idField, false)))
        return MaskedCellText();
    return text;
}

TSortValue TPassEntryView::SortValue(void *Item, qint32 idField)
{
    TPassEntry &entry = *asPassEntry(Item);
    TSortValue value;
    switch (idField) {
    case 0:
    case PassPseudoOffset + 91:
    case PassPseudoOffset + PseudoCreated:
    case PassLastChangedFieldID:
    case PassTagsFieldID:
        itemSortValue(entry, idField == 0 ? 0 : idField - PassPseudoOffset, value);
        return value;
    case 896:
        return TSortValue::Time(entry.LastUsed());
    }
    return TSortValue::Text(entry.GetFieldByID(idField));
}

void TPassEntryView::Load(qint64 idParent)
{
    TView::Load(idParent);
    AddFieldColumns(*FFields, FPassEntries->Fields(), PassNotesFieldID, TAddedColumnIndex::Zero);
    RemoveDisabledFieldColumns(*FFields, FPassEntries->Fields(), PassGroupNamesFieldID, PassTagsFieldID);
    if (IsShortLayout(idParent))
        ShowShortColumnSet(*FFields, {PassTitleFieldID, 893});
}
