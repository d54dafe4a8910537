#pragma once

// What contacts, contact groups and password entries share: values held per field position (a
// plain and a tag-text list) packed into two columns, the delimited form of the tag-text values in
// the item stream, and member lists of groups kept as Assignees rows (group id in idTask, member id
// in idContact).

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/data/field_packing.h"
#include "items/modules/contact_field_ids.h"

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class TBaseFieldList;
class TDB;
class TIBSQL;
class TQRVLItem;

// The codec of an item's values: links through the item's link list, dates as contact dates.
TFieldValueCodec ItemFieldCodec(TQRVLItem &Item, bool DatesAsDayNumbers);

// A creation or change time as the pseudo fields show it: date and time in the program's formats.
QString ItemDateTimeText(TDateTime Value);
// The pseudo fields of contacts (these numbers) and password entries (800 more): properties of
// the item that lists show like fields.
inline constexpr qint32 PseudoGroupNames = ContactField::GroupNames;
inline constexpr qint32 PseudoAttachments = ContactField::Attachments;
inline constexpr qint32 PseudoCreated = ContactField::Created;
inline constexpr qint32 PseudoLastChanged = ContactField::LastChanged;
inline constexpr qint32 PseudoTags = ContactField::Tags;
constexpr bool IsPseudoField(qint32 ID)
{
    return ID == PseudoGroupNames || ID == PseudoAttachments || ID == PseudoCreated ||
           ID == PseudoLastChanged || ID == PseudoTags;
}
// The text of pseudo field Pseudo of Item; false (Text untouched) for any other number.
bool PseudoFieldText(TQRVLItem &Item, qint32 Pseudo, const std::function<QString()> &GroupNames,
                     QString &Text);

// The texts of the first column of a one-parameter select, joined by ", ".
QString ReadJoinedNames(TDB &DB, const QString &SQL, qint64 Param);

// Entries separated by "|"; an entry holding "|" or a double quote is enclosed in double quotes
// with its inner quotes doubled.
QString DelimitedFieldText(const QStringList &Values);
QStringList SplitDelimitedFieldText(const QString &Text);

// Plain text as tag text: the markup reads it back as exactly the same characters.
QString PlainTextToTagText(const QString &Text);

// A decimal item id, or 0 when the text is none (so that it never reaches SQL as text).
qint64 ParseItemID(const QString &Text);
// The valid ids of comma text, each as a decimal number again, joined by ","; empty when none.
QString ValidIDListText(const QString &IDs);

// Runs Update (whose one parameter is an id) once per valid id of the comma text IDs, then After
// when given, all in one write transaction of its own (InTransaction: in the caller's write
// transaction 1); nothing for no valid id.
void RunForIDs(TDB &DB, const QString &Update, const QString &IDs, const QString &After = QString(),
               bool InTransaction = false);

// The ids of a group's members, sorted as text and without duplicates. Every change runs
// OnChange (the group stamps its change time there) unless the change is a load.
class TGroupMembers
{
public:
    std::function<void()> OnChange;

    bool Loaded() const { return FLoaded; }
    const QStringList &Ids() const { return FIds; }
    bool Contains(qint64 ID) const;
    // Ids that are no numbers are dropped.
    bool Add(const QString &ID);
    bool Remove(const QString &ID);
    void Assign(const QStringList &Ids);
    // Fills the list from the Assignees rows of the group (no change).
    void Load(TDB &DB, qint64 idGroup);
    // Rewrites the Assignees rows of the group from the list.
    void Store(TDB &DB, qint64 idGroup, bool InTransaction);

private:
    QStringList FIds;
    bool FLoaded = false;
};

// The item side shared by contacts, contact groups and password entries: a plain and a tag-text
// value per field position, packed into the row columns FieldsData and FieldsData2, and the names
// of the groups that hold the item.
class TFieldItem : public TQRVLItem
{
public:
    using TQRVLItem::TQRVLItem;

    const QStringList &FieldsRaw() const { return FFields; }
    // Room for Count values, so that values set one after the other do not grow the lists step by
    // step (an import fills many new items). Changes no value. A new item's tag-text values
    // follow its plain values from here until one of them needs markup: most imported values
    // need none, and a second list for each item would be as much memory again.
    void ReserveValues(qsizetype Count)
    {
        if (FFields.isEmpty() && FFieldsHTML.isEmpty())
            FHTMLFollowsPlain = true;
        FFields.reserve(Count);
        if (!FHTMLFollowsPlain)
            FFieldsHTML.reserve(Count);
    }
    // The names of the groups that hold the item, joined by ", "; the list reads them for all its
    // items on the first call after a load.
    QString GroupNames();
    void SetGroupNamesText(const QString &Value) { FGroupNames = Value; }

protected:
    // Whether the tag-text value at Index may hold link ids (masked values never do).
    virtual bool valueHoldsMarkup(int Index) const
    {
        Q_UNUSED(Index);
        return true;
    }
    // Turns the link ids of the tag-text values into item URLs, once after each read.
    void loadFieldsHTMLLinks();
    // Columns 0 to 9 of the kinds' rows: id, Created, LastChanged, Subject, FieldsData, idEditor,
    // ReadAccess, WriteAccess, FieldsData2, Tags; the values unpacked by Slots.
    void loadRowColumns(TIBSQL &Query, const std::vector<TPackedFieldSlot> &Slots, qsizetype EnabledCount,
                        bool DatesAsDayNumbers);
    // Binds :P0 to :P7 (Created, LastChanged, Subject, FieldsData, FieldsData2, ReadAccess,
    // WriteAccess, Tags), the values packed and split after Width bytes; packing registers the links
    // the values hold again.
    void bindRowColumns(TIBSQL &Query, const std::vector<TPackedFieldSlot> &Slots, qsizetype EnabledCount,
                        bool DatesAsDayNumbers, int Width);
    // The item stream part of the values: the plain values as lines, the tag-text values delimited.
    void storeValuesToStream(QIODevice &Stream);
    void loadValuesFromStream(QIODevice &Stream);

    // The tag-text values to read: the plain values while they stand for them.
    const QStringList &htmlValues() const { return FHTMLFollowsPlain ? FFields : FFieldsHTML; }
    // The tag-text values to change: a list of their own from here on (sharing the plain list's
    // memory until either changes).
    QStringList &ownHTMLValues()
    {
        if (FHTMLFollowsPlain) {
            FFieldsHTML = FFields;
            FHTMLFollowsPlain = false;
        }
        return FFieldsHTML;
    }
    // Whether a value whose tag text is HTML goes into the plain list alone.
    bool htmlFollows(const QString &Plain, const QString &HTML) const
    {
        return FHTMLFollowsPlain && (&Plain == &HTML || Plain == HTML);
    }
    // Puts the plain value and its tag text at Index, the lists grown to it; the tag text goes
    // into the plain list alone while it follows. Neither may be one of this item's own values,
    // which move when the lists grow.
    void putValues(int Index, const QString &Plain, const QString &HTML)
    {
        if (!htmlFollows(Plain, HTML)) {
            QStringList &html = ownHTMLValues();
            if (html.size() <= Index)
                html.resize(Index + 1);
            html[Index] = HTML;
        }
        if (FFields.size() <= Index)
            FFields.resize(Index + 1);
        FFields[Index] = Plain;
    }

    QStringList FFields;
    // Not kept while FHTMLFollowsPlain: the tag-text values are then the plain ones.
    QStringList FFieldsHTML;
    bool FHTMLFollowsPlain = false;
    bool FFieldsHTMLLinksLoaded = false;
    QString FGroupNames;
};

// The list side shared by contacts, contact groups and password entries: a list that owns the
// field definitions of its kind, reads rows under the private-row rule, loads by ids and by group,
// stores its definitions with its items and streams both.
class TFieldItemList : public TQRVLItemList
{
public:
    using TQRVLItemList::TQRVLItemList;

    virtual TBaseFieldList &FieldList() const = 0;
    bool GroupNamesLoaded() const { return FGrNamesLoaded; }
    // Reads the group names of every item.
    virtual void LoadGroupNames() = 0;
    void Clear() override;
    // The item kind as one byte, the definitions, then the items.
    void StoreToStream(QIODevice &Stream) override;

protected:
    virtual std::unique_ptr<TQRVLItem> NewItem() = 0;
    void LoadFromSQL(TIBSQL &Query) override;
    // Adds an item per row; a row whose ReadAccess (column 6) is 0 only when the list loads private
    // items. Closes the query.
    void readRows(TIBSQL &Query);
    // The items of a comma list of ids, in that order, each through its own select on IDColumn.
    void loadByIDs(const QString &IDs, const QString &IDColumn);
    // The items that belong to any group of a comma list of group ids (Join reaches Assignees).
    void loadInGroups(const QString &IDs, const QString &Join);
    // The definitions in front, then each item, each written with Status text and progress.
    void storeItems(bool InTransaction, int StatusText);
    // Reads a list record into Read (a fresh list of this kind): false when the record holds
    // another kind.
    bool readStream(QIODevice &Stream, TFieldItemList &Read);
    // Gives every item the subjects of the groups (subject and member ids, in group order) that
    // hold it.
    void setGroupNames(const std::vector<std::pair<QString, QStringList>> &Groups);

    bool FGrNamesLoaded = false;
};
