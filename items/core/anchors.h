#pragma once

// Anchors: named positions inside the rich text of one note page, so that links from other items
// lead to that place. Each page owns a TAnchorList (created, loaded, stored and streamed by the
// page); the link picker, the note editor and the search read the anchors of the whole database.
// An anchor's item URL is its page's URL plus the anchor id.
//
// Notes live in a higher layer: what anchors need of them (the location of a page, and rewriting
// the link texts of referring items after a rename) comes through the hooks below, which the notes
// and the other kinds install at start-up. Until then a page has no location and referring items
// of a kind without a rewriter are left alone.
//
// An anchor list belongs to the thread of its connection.

#include "items/core/item_types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class TAnchorList;
class TDB;
class TIBSQL;

// The notes of a whole database as anchors see them, loaded once per anchor list.
class TAnchorNotes
{
public:
    virtual ~TAnchorNotes() = default;
    // The page's location: its note's path and title with a backslash after each, and its name;
    // the note's tree. False when the page is not known.
    virtual bool FindPage(qint64 idPage, QString &NotePath, QString &PageName, qint64 &idTree) = 0;
};

// What a rename asks of the items that link to the renamed anchor.
struct TAnchorRename
{
    QString Link;     // the anchor's item URL
    QString OrigName; // link texts reading this ...
    QString NewName;  // ... become this
};
// Loads the items of one kind with the given ids, rewrites their link texts (ReplaceAnchorLinkTexts*
// of rtf_links.h) and stores each changed item in a write transaction of its own.
using TAnchorLinkRewriter = std::function<void(TDB *DB, const QStringList &IDs, const TAnchorRename &Rename)>;

void SetAnchorNotesFactory(std::function<std::unique_ptr<TAnchorNotes>(TDB *DB)> Factory);
void SetAnchorLinkRewriter(TItemType Kind, TAnchorLinkRewriter Rewriter);

class TAnchor
{
public:
    // A new anchor with a new id of kind itAnchor, on the list's page.
    explicit TAnchor(TAnchorList *List);

    TAnchorList *List() const { return FList; }
    qint32 idAnchor() const { return FidAnchor; }
    // A new id is not stored yet.
    void SetidAnchor(qint32 Value);
    qint64 idParent() const { return FidParent; }
    void SetidParent(qint64 Value) { FidParent = Value; }
    const QString &Name() const { return FName; }
    // Marks the list modified.
    void SetName(const QString &Value);
    qint32 ItemNo() const { return FItemNo; }
    void SetItemNo(qint32 Value) { FItemNo = Value; }

    // The anchor's item URL.
    QString Link() const;
    // The page's path, its name and "\"; empty when the page is not found.
    QString Path() const;
    // The note tree of the note holding the page; 0 when not found.
    qint64 idTree() const;
    // Asks the database while the anchor is not known to be stored; once true, stays true.
    bool IsStored();
    void SetIsStored(bool Value) { FIsStored = Value; }

    // FullCopy copies the id too.
    void Assign(const TAnchor &Anchor, bool FullCopy);

    // id Int32, name, item number Int32.
    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);
    static constexpr int MinStreamRecordSize = 12;

    // After a rename from OrigName: link texts that still show OrigName in the items linking into
    // the anchor's note follow the new name.
    void CheckLinks(const QString &OrigName);
    // The ids (text) of the items holding text links into the anchor's note; may include items
    // that link to other notes in an enciphered database (the search is by cipher-block prefix).
    QStringList FindLinkingItems() const;

private:
    TAnchorList *FList;
    qint32 FidAnchor;
    qint64 FidParent;
    QString FName;
    qint32 FItemNo = 0;
    bool FIsStored = false;
};

class TAnchorList
{
public:
    // DB is not owned; idParent is the note page.
    TAnchorList(TDB *DB, qint64 idParent);
    ~TAnchorList();
    TAnchorList(const TAnchorList &) = delete;
    TAnchorList &operator=(const TAnchorList &) = delete;

    TDB *DB() const { return FDB; }
    qint64 idParent() const { return FidParent; }
    void SetidParent(qint64 Value) { FidParent = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // The notes of the whole database, made on first use through the installed factory; null
    // without one.
    TAnchorNotes *Notes();

    int Count() const { return int(m_anchors.size()); }
    TAnchor *Get(int Index) const { return m_anchors[size_t(Index)].get(); }
    TAnchor *AddNew();
    void Clear();
    void Assign(const TAnchorList &Anchors, bool FullCopy);
    // The highest index with that id / exactly that name; -1 when none.
    int IndexOfAnchor(qint32 ID) const;
    int IndexOfAnchor(const QString &Name) const;

    // Deletes the anchor's row (write transaction 1, own unless InTransaction) and frees it.
    void Delete(int Index, bool InTransaction);
    void DeleteAnchor(qint32 idAnchor, bool InTransaction);

    // The page's anchors; the anchors of every live page.
    void Load();
    void LoadAll();
    // Inside the caller's write transaction 1: rewrites the page's rows when modified (New: the
    // page has none yet).
    void Store(bool New);

    // Anchors read from a stream take this list's page; an anchor whose id exists in the database
    // (a copied page pasted into the same database) gets a new id.
    void LoadFromStream(QIODevice &Stream);
    void StoreToStream(QIODevice &Stream) const;

    // Appends the stored anchor whose idAnchor, idParent, Name and ItemNo are the columns from First
    // on of Query's current row.
    TAnchor *AddLoaded(TIBSQL &Query, int First);

private:
    void LoadRows(TIBSQL &Query);

    TDB *FDB;
    qint64 FidParent;
    bool FModified = false;
    std::unique_ptr<TAnchorNotes> FNotes;
    std::vector<std::unique_ptr<TAnchor>> m_anchors;
};
