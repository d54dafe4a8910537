#pragma once

// What every record the phone app exchanges has in common on the wire: how an element's text,
// numbers and dates are read, the one error a broken element raises, and the writer that turns a
// record into the text of its element.

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/xml_document.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// A number or date in a received element that does not read. The record reader stops where it
// met it (what it read before stays), and the dispatcher ends the whole document with it.
class EiPSXMLError : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

// The text of an element: its first text or CDATA child; empty for none (or no element).
QString iPSElementText(const TXMLNode *Element);
// The child element of that name, or nullptr.
TXMLNode *iPSChild(const TXMLNode *Parent, const QString &Name);
// Visit(const TXMLNode *) for each child element of Parent in document order, whatever its name;
// text and comments between them are passed over.
template <class Visit> void iPSForEachElement(const TXMLNode *Parent, Visit visit);

// A whole decimal number (an optional sign, blanks around allowed) that fits 32 bits; anything
// else, an empty text included, raises EiPSXMLError naming the element.
qint32 iPSElementInteger(const TXMLNode *Element);
// The number of the child of that name; a missing child raises like a broken number.
qint32 iPSChildInteger(const TXMLNode *Parent, const QString &Name);
// Every kind of line break (CR LF, CR, LF) as CR LF, which is how local texts hold them.
QString iPSLineBreaksToCRLF(const QString &Text);

// Dates of the years 1 to 9999; anything else raises EiPSXMLError, naming Element.
TDateTime iPSEncodeDate(int Year, int Month, int Day, const QString &Element);
// The children "year", "month", "day", "hour", "minute" and, WithSeconds, "second" as they
// stand, without any zone conversion.
TDateTime iPSReadDateTime(const TXMLNode *Element, bool WithSeconds);
// The children "year", "month", "day" as a whole date.
TDateTime iPSReadDate(const TXMLNode *Element);
// A phone's change stamp ("year" to "second" in UTC) on the PC's clock: local time plus
// ClockOffset.
TDateTime iPSReadStamp(const TXMLNode *Element, TDateTime ClockOffset);

// Builds the text of one record's element: a document holding an XML declaration and an empty
// root of the given name, children appended in order, serialised with LF line ends.
class TiPSXMLWriter
{
public:
    explicit TiPSXMLWriter(const QString &RootName);
    ~TiPSXMLWriter();
    TiPSXMLWriter(const TiPSXMLWriter &) = delete;
    TiPSXMLWriter &operator=(const TiPSXMLWriter &) = delete;

    TXMLNode *Root() const;
    static TXMLNode *AddText(TXMLNode *Parent, const QString &Name, const QString &Text);
    // Nothing for a text that is empty or only blanks; otherwise the text as it is.
    static void AddTextUnlessBlank(TXMLNode *Parent, const QString &Name, const QString &Text);
    static TXMLNode *AddNumber(TXMLNode *Parent, const QString &Name, qint64 Value);
    // "year" to "minute" and, WithSeconds, "second" of Value as it stands.
    static TXMLNode *AddDateTime(TXMLNode *Parent, const QString &Name, TDateTime Value, bool WithSeconds);
    // "year", "month" and "day" of Value.
    static TXMLNode *AddDate(TXMLNode *Parent, const QString &Name, TDateTime Value);
    QString Text() const;

private:
    std::unique_ptr<TXMLDocument> m_document;
};

// The owning lists of the records and of a record's entries: entries keep their addresses while
// the list grows, so a caller may hold one across an append.
template <class T> class TiPSOwningList
{
public:
    template <class... Args> T *Add(Args &&...args)
    {
        m_items.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return m_items.back().get();
    }
    int Count() const { return int(m_items.size()); }
    T *Get(int Index) const { return m_items.at(size_t(Index)).get(); }
    // The last entry Match(const T &) takes, or nullptr: of records sharing a phone id the phone
    // sent last, the last one counts.
    template <class Match> T *FindLast(Match match) const
    {
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
            if (match(**it))
                return it->get();
        return nullptr;
    }
    // Visit(T &) for each entry in order.
    template <class Visit> void ForEach(Visit visit) const
    {
        for (const auto &item : m_items)
            visit(*item);
    }
    int IndexOf(const T *Item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == Item)
                return int(i);
        return -1;
    }
    // Frees the entry; one that is not in the list is left alone.
    void Remove(const T *Item)
    {
        const int index = IndexOf(Item);
        if (index >= 0)
            m_items.erase(m_items.begin() + index);
    }
    void Clear() { m_items.clear(); }
    // Less(const T &, const T &); entries that compare equal keep their order.
    template <class Less> void StableSort(Less less)
    {
        std::stable_sort(
            m_items.begin(), m_items.end(),
            [&less](const std::unique_ptr<T> &A, const std::unique_ptr<T> &B) { return less(*A, *B); });
    }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// The change state every record shares (Changed, Deleted, ErrorCode, RecordId). Flagging a change
// is refused on a deleted record, which stays deleted: false then, and nothing is to be sent.
template <class Record> bool iPSMarkChanged(Record &R)
{
    if (R.Deleted)
        return false;
    R.Changed = true;
    R.ErrorCode = 0;
    return true;
}
// Flags the deletion; true when the phone has the record, so that the deletion is to be sent.
template <class Record> bool iPSMarkDeleted(Record &R)
{
    R.Deleted = true;
    R.ErrorCode = 0;
    return !R.RecordId.isEmpty();
}
// The depth of R in its Parent chain, 0 without a parent. Limit (the number of records) ends a
// chain that a copy closed into a ring.
template <class Record> int iPSLevel(const Record &R, int Limit)
{
    int level = 0;
    for (const Record *parent = R.Parent; parent && level < Limit; parent = parent->Parent)
        ++level;
    return level;
}

template <class Visit> void iPSForEachElement(const TXMLNode *Parent, Visit visit)
{
    if (!Parent || !Parent->HasChildNodes())
        return;
    // The child list exists once HasChildNodes is true; asking for it does not change the node.
    const TXMLNodeList *children = const_cast<TXMLNode *>(Parent)->GetChildNodes();
    for (int i = 0; i < children->Count(); ++i)
        if (children->GetNode(i)->Kind() == TXMLNodeKind::Element)
            visit(children->GetNode(i));
}
