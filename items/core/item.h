#pragma once

// TQRVLItem: the base of every stored item (contacts and groups, notes and pages, events, to-dos,
// password entries, messages ...). It holds what all kinds share: id and parent, times, caption,
// per-user position, access masks, tags, links and attachments, and the flags that drive storing.
// Each item lives in one TQRVLItemList, which owns it, gives it its connection and fires its change
// events. Kind classes add their columns, their row reader, their store and their stream part.
//
// Access in a shared database: ReadAccess -1 is everybody, 0 the editor only (private), anything
// else the users whose read mask shares a bit; WriteAccess 0 marks the item read-only. Setters of a
// stored value do nothing on an item the user may not write and on an unchanged value; otherwise
// they fire the before-change event (undo takes its snapshot there), set the value, stamp
// LastChanged and set Modified. Refusals are silent.
//
// An item is used by one thread at a time, the thread of its list's connection.

#include "items/core/item_types.h"

#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class TAttachmentList;
class TIBSQL;
class TLinkList;
class TQRVLItemList;

enum TItemStatus { isPublic, isPrivate, isCustom };

inline constexpr quint64 AccessEverybody = ~quint64(0);

class TQRVLItem
{
public:
    // A new item of the kind: a new id, the current user as editor, now as creation and change
    // time, the access new items get, and Modified. List may be null for a free-standing item.
    TQRVLItem(TQRVLItemList *List, TItemType ItemType);
    virtual ~TQRVLItem();
    TQRVLItem(const TQRVLItem &) = delete;
    TQRVLItem &operator=(const TQRVLItem &) = delete;

    TQRVLItemList *List() const { return FList; }
    TItemType ItemType() const { return FItemType; }

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool UserDataModified() const { return FUserDataModified; }
    void SetUserDataModified(bool Value) { FUserDataModified = Value; }

    qint64 idItem() const { return FidItem; }
    // Keeps the list's id index current and forgets whether the item is stored.
    virtual void SetidItem(qint64 ID);
    virtual qint64 idParent() const { return FidParent; }
    // Refused when it would make the item its own ancestor. Under a parent that is not public the
    // item takes the parent's read mask and becomes writable.
    virtual void SetidParent(qint64 ID);
    qint32 idEditor() const { return FidEditor; }

    quint64 Access() const { return FReadAccess; }
    void SetAccess(quint64 Mask);
    quint64 ReadAccess() const { return FReadAccess; }
    quint64 WriteAccess() const { return FWriteAccess; }

    TDateTime Created() const { return FCreated; }
    void SetCreated(TDateTime Value) { FCreated = Value; }
    TDateTime LastChanged() const { return FLastChanged; }
    void SetLastChanged(TDateTime Value);
    // While a fill is open (an import setting the many values of a new item), the changes stamp
    // LastChanged once, when the last fill closes, instead of reading the clock for each value:
    // until then LastChanged still gives the time before the fill. A time set (or copied) after
    // the changes stands.
    class TFill
    {
    public:
        explicit TFill(TQRVLItem &Item) : m_item(Item) { ++m_item.FFills; }
        ~TFill();
        TFill(const TFill &) = delete;
        TFill &operator=(const TFill &) = delete;

    private:
        TQRVLItem &m_item;
    };

    const QString &Subject() const { return FSubject; }
    // The caption as loaded or last stored; link captions follow a change from it.
    const QString &SubjectOrig() const { return FSubjectOrig; }
    // The caption in tag-text markup with its links as item URLs.
    QString SubjectHTML();

    TItemStatus Status() const;
    // Public or private; custom is ignored.
    virtual void SetStatus(TItemStatus Value);
    virtual bool StatusReadOnly() const { return FWriteAccess == 0; }
    virtual void SetStatusReadOnly(bool Value);
    virtual bool ReadOnly() const;
    virtual bool NetworkReadOnly() const;

    // The parent among the loaded items of the same list; null for parent ids -999..0 and for the
    // item's own id.
    TQRVLItem *Parent();
    // Ancestors reachable through Parent. A chain of 1000 steps or more is broken data (a cycle):
    // the level is 0, and nothing is rewritten.
    virtual int Level();
    // "\" and the subject of each ancestor from the top, each followed by "\"; empty when an
    // ancestor is missing from the list or the chain is broken.
    virtual QString Path();
    virtual QString ShortText() { return FSubject; }
    virtual QString FullText() = 0;
    bool HasParent(qint64 AidParent);
    bool HasReadOnlyChild();
    bool CanExport() const;

    qintptr Tag() const { return FTag; }
    void SetTag(qintptr Value) { FTag = Value; }
    qint32 Index() const { return FIndex; }
    // The per-user position: sets UserDataModified only, no change event.
    void SetIndex(qint32 Value);
    bool History() const { return FHistory; }

    // The tag list for display: ", "-separated, sorted when the user asked for it.
    QString Tags() const;
    // Normalises separators (comma, semicolon, blank) and quotes away; no names with blanks.
    void SetTags(const QString &Value);
    const QString &TagsRaw() const { return FTags; }
    QString TagsHTML() const;
    bool HasTag(const QString &TagName) const;
    void AddTag(const QString &TagName);
    void RemoveTag(const QString &TagName);
    void RenameTag(const QString &OldTag, const QString &NewTag);

    // Created on first use.
    TLinkList &Links();
    TLinkList &NonTextLinks();
    bool HasLinks() const { return FLinks != nullptr; }
    bool HasNonTextLinks() const { return FNonTextLinks != nullptr; }
    // The id of the text link with that text, added when the item has none.
    qint64 AddLink(const QString &Link);
    // The text of a text link; empty for 0 and unknown ids.
    QString GetLink(qint64 idLink);
    // Formatted texts hold link ids where the user sees item URLs; these turn one into the other.
    QString LinkIDsToURLs(const QString &Text);
    QString URLsToLinkIDs(const QString &Text);

    // Stores the text and non-text link lists that exist (write transaction 1, the caller's).
    void StoreLinks(bool New);
    // The item URL of the item.
    QString Link();

    TAttachmentList &Attachments();
    bool HasAttachments() const { return FAttachments != nullptr; }
    // The file names of the stored attachments joined by ", ", read on first use.
    QString AttachmentNames();
    void UpdateAttachmentNames();
    const QString &AttachmentNamesRaw() const { return FAttachmentNames; }

    // Whether the item's row exists (asked once, until the id changes).
    bool IsStored();
    void SetIsStored(bool Value) { FIsStored = Value; }

    // The newest creation or change time of the item and, for tree kinds, its loaded descendants.
    TDateTime LatestCreated();
    TDateTime LatestChanged();

    virtual void Assign(TQRVLItem &Item, bool FullCopy);
    // Makes the item one of List's, as TQRVLItemList::TakeItems moves it there. False, leaving it
    // as it is, when it holds parts read through its own list's connection (links, attachments).
    virtual bool MoveToList(TQRVLItemList &List);

    virtual void LoadFromSQL(TIBSQL &Query) = 0;
    virtual void Store(bool InTransaction) = 0;

    // The base record of the item stream; kind classes call these first and then write or read their
    // own part. Reading raises EItemStreamError on damaged data and leaves the base fields unchanged.
    virtual void StoreToStream(QIODevice &Stream);
    virtual void LoadFromStream(QIODevice &Stream);
    // The smallest base record (ids, masks, three empty texts, position and two empty counts); list
    // readers bound their item counts with it.
    static constexpr int MinStreamRecordSize = 56;
    // The "QRVL Link" clipboard record: the item URL and the caption (the kind's name without one).
    virtual void StoreLinkToStream(QIODevice &Stream);

    // The fields behind the setters, for row readers and stream readers of kind classes: no events,
    // no access rules.
    void LoadBaseFields(qint64 idParent, quint64 ReadAccess, quint64 WriteAccess, qint32 idEditor);
    void LoadSubject(const QString &Subject, const QString &SubjectHTML);
    void LoadTags(const QString &Tags) { FTags = Tags; }

protected:
    virtual void DoBeforeChange();
    virtual void DoStore();
    virtual void DoCancel();
    virtual void DoDelete();
    virtual void DoTagsChange();

    // The common end of a stored-value change: LastChanged := now and Modified.
    void Touch();
    // The current user of the item's connection.
    qint32 CurrentUserID() const;

    TQRVLItemList *FList;
    TItemType FItemType;
    qint64 FidItem = 0;
    qint32 FidEditor = 0;
    quint64 FReadAccess = AccessEverybody;
    quint64 FWriteAccess = AccessEverybody;
    qintptr FTag = 0;
    std::unique_ptr<TLinkList> FLinks;
    std::unique_ptr<TLinkList> FNonTextLinks;
    bool FAttNamesLoaded = false;
    bool FHistory = false;
    bool FModified = true;
    bool FUserDataModified = false;
    bool FStampDue = false; // changed during a fill
    qint16 FFills = 0;
    qint64 FidParent = 0;
    TQRVLItem *FParent = nullptr;
    TDateTime FCreated = 0;
    TDateTime FLastChanged = 0;
    QString FSubject;
    QString FSubjectOrig;
    QString FSubjectHTML;
    bool FSubjectHTMLLinksLoaded = false;
    qint32 FIndex = 0;
    std::unique_ptr<TAttachmentList> FAttachments;
    QString FAttachmentNames;
    QString FTags;
    bool FIsStored = false;

private:
    friend class TQRVLItemList;
    void changeTags(const QStringList &names);
};

// Parent ids from -999 to 0 stand for no parent.
inline bool IsNoParentID(qint64 ID)
{
    return ID >= -999 && ID <= 0;
}
