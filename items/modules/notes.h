#pragma once

// Notes: the nodes of note trees. A note belongs to one note tree, may have a parent note in the
// same tree, has a title in tag text, an icon, tags, attachments and one or more pages
// (note_pages.h). TNoteList loads and stores notes by id, by tree or by account, with or without
// their pages, and reads pasted notes from the item stream.
//
// A note list belongs to the thread of its connection.

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_references.h"
#include "items/modules/module_item.h"

#include <memory>

class TNoteList;
class TNoteTab;
class TNoteTabList;

struct TNoteSettings
{
    // The icon of new notes ("Notes", "DefaultIcon"): a value v below -1 stands for icon -v - 3.
    int DefaultNoteIcon = 0;
};
// Filled by the start-up code on the user-interface thread, only read afterwards.
TNoteSettings &NoteSettings();

class TNote : public TModuleItem
{
public:
    explicit TNote(TNoteList *List);
    ~TNote() override;

    TNoteList *NoteList() const;

    qint32 idTree() const { return FidTree; }
    // The note takes the tree's read access.
    void SetidTree(qint32 Value);
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    qint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(qint32 Value);
    qint64 SelectedTab() const { return FSelectedTab; }
    void SetSelectedTab(qint64 Value);
    bool Favorite() const { return FFavorite; }
    void SetFavorite(bool Value);
    TDateTime LastViewed() const { return FLastViewed; }
    void SetLastViewed(TDateTime Value);

    const QString &Title() const { return FSubject; }
    void SetTitle(const QString &Value);
    QString TitleHTML() { return SubjectHTML(); }
    void SetTitleHTML(const QString &Value);

    TNoteTabList &Tabs() { return *FTabs; }
    const TNoteTabList &Tabs() const { return *FTabs; }

    // The note is a sticky note on this user's desktop.
    bool IsSticky();
    // The FullText of every page, joined by an empty line.
    QString AllTabsText();
    // The note's pages, with or without their formatted text.
    void LoadTabs(bool LoadFormatedText);

    void SetStatusReadOnly(bool Value) override;
    void SetidParent(qint64 ID) override;
    QString FullText() override;
    void Assign(TQRVLItem &Item, bool FullCopy) override;
    // Only while its pages are not loaded: they are read through the list's connection.
    bool MoveToList(TQRVLItemList &List) override;
    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;

private:
    friend class TNoteList;
    void BindStoreParams(TIBSQL &Query);

    qint32 FidTree = 0;
    bool FExpanded = false;
    qint32 FIconIndex = 0;
    qint64 FSelectedTab = 0;
    std::unique_ptr<TNoteTabList> FTabs;
    bool FFavorite = false;
    TDateTime FLastViewed = 0;
};

class TNoteList : public TQRVLItemList
{
public:
    // Deleted: the list reads the trash.
    TNoteList(TDB *DB, bool Deleted = false);

    TNote *Items(int Index) const { return static_cast<TNote *>(Get(Index)); }

    qint32 DefaultidAccount() const { return FDefaultidAccount; }
    void SetDefaultidAccount(qint32 Value);
    // Finds or creates the default tree of the account while none is set.
    qint32 DefaultidTree();
    void SetDefaultidTree(qint32 Value);
    quint64 DefaultTreeAccess() const { return FDefaultTreeAccess; }
    // The read access of a tree, cached for the last tree asked (-1 when it does not exist).
    quint64 TreeAccess(qint32 idTree);

    // A new note in the default tree (0 when none is set yet: the store picks one).
    TNote *AddNew();
    // The first page with that id among the listed notes' pages; null when none.
    TNoteTab *FindTab(qint64 idTab) const;

    // Adds the notes of a comma list of ids (entries that are not numbers are skipped).
    void Load(const QString &IDs) override;
    void LoadTree(qint32 idTree);
    void LoadAccount(qint32 idAccount);
    // Adds the notes that hold back links to the item (Kind, ID), each once, in one statement led by
    // the links' index rather than in batches of ids; the link condition may let a few more
    // through (longer ids, shared cipher blocks), which the caller sorts out.
    // With Rows, every row the link condition lets through is added there too, whatever holds it.
    // Half 0 or 1 reads only the links of even or odd link id, so that two connections can share
    // the work; -1 reads them all.
    void LoadBackLinking(TItemType Kind, qint64 ID, TBackLinkRows *Rows = nullptr, int Half = -1);
    // The pages of every listed note. MaxSize above 0 leaves out pages whose stored formatted text
    // is longer than MaxSize bytes.
    void LoadTabs(bool LoadFormatedText, int MaxSize = 0);
    // The pages of the given notes of this list (their pages read anew), a few statements for all
    // of them rather than one each; each note's pages in page order.
    void LoadTabsOf(const std::vector<TNote *> &Notes, bool LoadFormatedText);
    // Parents first; every note with its pages, in one write transaction 1.
    void Store(bool InTransaction);
    // Pasted notes: notes whose ids exist in the database get new ids (children follow), notes
    // whose parent is not among them become root notes.
    void LoadFromStream(QIODevice &Stream);
    void LoadHistory(qint32 idHistory) override;

protected:
    void LoadFromSQL(TIBSQL &Query) override;

private:
    friend class TNote;
    qint32 FDefaultidAccount = 1;
    qint32 FDefaultidTree = 0;
    quint64 FDefaultTreeAccess = 0;
    qint32 FLastidTree = 0;
    quint64 FLastTreeAccess = 0;
};

// The page select of the note loaders: page columns, with "null" for the formatted text when it is
// not wanted, and the size condition.
QString NoteTabsSelectSQL(const QString &SelectStr, bool LoadFormatedText, int MaxSize);

// Brings notes (comma list of ids) back from the trash; live notes whose tree is gone move to
// idTree (0: the first writable tree, made when there is none), live notes whose parent is not
// live become root notes. Ids that are not numbers are skipped.
void RestoreNotes(TDB *DB, const QString &IDs, qint32 idTree);

// Installs what anchors need of notes: page locations and the rewriting of anchor link texts in
// notes and note pages.
void RegisterNoteAnchorServices();
