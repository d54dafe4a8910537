#pragma once

// The note trees, notes, pages ("sheets") and page pictures of the app (pages 14, requests 15,
// the desktop's lists 16): their records, and the store that keeps the records of a run, reads
// them from the app's pages, asks for notes and sheets by id and sends the desktop's changes.

#include "sync/android/android_record_lists.h"
#include "sync/android/android_records.h"
#include "sync/android/android_server.h"

#include <memory>
#include <vector>

class TAnSNote;
class TAnSNoteStore;

class TAnSNoteTree : public TAnSTitledList
{
public:
    TAnSNoteTree(TAndroidServerExt *AServer, TAnSNoteStore *AStore);

    TAnSNoteStore *Store;

    QString RootName() const override { return QStringLiteral("noteTree"); }
    // The tree's notes leave the store at once: the app drops them with the tree.
    void Delete(bool NoSend) override;

protected:
    int storeListCount() const override;
    void moveInStore() override;
    void requestSend() override;
};

class TAnSNoteImage
{
public:
    TAnSNoteImage();

    // The decimal ImageID, a dot and the picture format's extension.
    QString FileName;
    // -1 when read without a number.
    qint64 ImageID = -1;
    QByteArray Data;
};

class TAnSNoteSheet
{
public:
    enum TPendingOp : quint8 { poAdd = 0, poUpdate = 1, poDelete = 2, poNone = 255 };

    explicit TAnSNoteSheet(TAnSNote *ANote);

    QString Title;
    // Line breaks CR LF.
    QString PlainText;
    // The page as UTF-8 HTML; pictures as "id:" and their ImageID.
    QByteArray CodedText;
    // The phone's id; -1 when read without a number.
    qint64 ID = -1;
    quint8 PendingOp = poNone;
    // Local time, with the server's clock offset; 0 when the app sent none.
    TDateTime LastChanged = 0;
    TAnSNote *Note;
    // The app's error for the last operation; not sent again in this cycle.
    qint32 ReplyCode = 0;
    std::vector<std::unique_ptr<TAnSNoteImage>> Images;

    // The sheet as a document of its own (the caller owns it). A deletion carries only the ids,
    // the operation and the pictures.
    std::unique_ptr<TXMLDocument> GetXML(int Operation, qint64 OpNum) const;
    void WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const;
    // Characters of the texts and names plus the bytes of the page and its pictures.
    qint64 Size() const;
    // DeleteSheet at the sheet's own place.
    void Delete();
};

class TAnSNote : public TAnSQRVLItem
{
public:
    TAnSNote(TAndroidServerExt *AServer, TAnSNoteStore *AStore);
    ~TAnSNote() override;

    TAnSNoteStore *Store;
    // 0 at the top of its tree.
    qint64 ParentID = 0;
    qint64 TreeID = 0;
    bool Expanded = true;

    QString RootName() const override { return QStringLiteral("note"); }
    void Delete(bool NoSend) override;
    void Change(bool NoSend) override;

    int SheetCount() const { return int(FSheets.size()); }
    TAnSNoteSheet *GetSheet(int Index) const { return FSheets.at(size_t(Index)).get(); }
    int IndexOfSheet(qint64 SheetID) const;
    // A new sheet to add at Index (below 0 or beyond the count: at the end).
    TAnSNoteSheet *AddSheet(int Index, const QString &Title, const QString &PlainText);
    // Marked for deletion and moved to the end.
    void DeleteSheet(int Index);
    // A sheet not yet on the phone stays an add.
    void UpdateSheet(int Index, const QString &Title, const QString &PlainText);
    // NewIndex below 0: no move; beyond the end: the last place. A move marks the note changed.
    void MoveSheet(int CurIndex, int NewIndex);
    // TargetIndex -1 (or out of range): at the end of Target's sheets.
    void MoveSheetToNote(int Index, TAnSNote *Target, int TargetIndex);
    // Takes the sheet out without freeing it; null when it is not this note's.
    std::unique_ptr<TAnSNoteSheet> TakeSheet(TAnSNoteSheet *Sheet);
    // Frees the sheet.
    void RemoveSheet(TAnSNoteSheet *Sheet);

    // The last note of the store with ParentID as its id; null for 0 or none.
    TAnSNote *Parent() const;
    // The steps up to a note without parent; a chain that loops ends after as many steps as the
    // store holds notes.
    int Level() const;

protected:
    void writeFields(TXMLNode *Root) override;
    void resetFields() override;
    void readField(const QString &Name, const QByteArray &Content, bool Start) override;
    void finishRead() override;

private:
    friend class TAnSNoteStore;
    std::vector<std::unique_ptr<TAnSNoteSheet>> FSheets;
    // While reading: the sheets and picture of the element.
    std::vector<std::unique_ptr<TAnSNoteSheet>> FReadSheets;
    bool FReadAnySheet = false;
    std::unique_ptr<TAnSNoteSheet> FOpenSheet;
    std::unique_ptr<TAnSNoteImage> FOpenImage;
};

// The note records of one run. Fills the server's row of notes.
class TAnSNoteStore
{
public:
    explicit TAnSNoteStore(TAndroidServerExt &AServer);
    ~TAnSNoteStore();
    TAnSNoteStore(const TAnSNoteStore &) = delete;
    TAnSNoteStore &operator=(const TAnSNoteStore &) = delete;

    // The readers of trees, notes and standalone sheets, the emptying of the records, the id
    // requests and the sender of the changes.
    void Install();

    int NoteTreeCount() const { return int(FTrees.size()); }
    TAnSNoteTree *GetNoteTree(int Index) const { return FTrees.at(size_t(Index)).get(); }
    int NoteCount() const { return int(FNotes.size()); }
    TAnSNote *GetNote(int Index) const { return FNotes.at(size_t(Index)).get(); }
    // The first note with that id; null when none.
    TAnSNote *FindNote(qint64 ID) const;
    TAnSNoteTree *FindNoteTree(qint64 ID) const;
    int IndexOfTree(const TAnSNoteTree *Tree) const;
    // Moves the tree to Index (already clamped).
    void MoveTree(TAnSNoteTree *Tree, int Index);

    // New records at the end of their list, their position as their first index.
    TAnSNoteTree *AddNoteTree();
    TAnSNote *AddNote();
    void RemoveNoteTree(TAnSNoteTree *Tree);
    void RemoveNote(TAnSNote *Note);
    // Frees every note of that tree.
    void RemoveNotesOfTree(qint64 TreeID);
    void Clear();
    // Parents before their children.
    void SortByLevel();

    // One element of the app's page. A tree or note without a usable id or with a date that is
    // no date is logged and dropped; the records read before stay as they were. A note read again
    // (an answer by ids) keeps the desktop's change flags, and its sheets when it brings none.
    void ReadNoteTree(const QByteArray &ElementText);
    void ReadNote(const QByteArray &ElementText);
    // A standalone sheet: fills the known sheet of that id; an unknown id or none is ignored, and
    // a broken sheet changes nothing.
    void ReadSheet(const QByteArray &ElementText);

    // 15/0 for notes and sheets by id (comma lists), or "next" and "next" for the ids left:
    // up to a page of note ids, and sheet ids only once no note id is left.
    void RequestNotes(const QString &NoteIDs, const QString &SheetIDs);
    // Writes the next ids into a 15/0 under Root.
    void WriteIds(TXMLNode *Root, QStringList &Ids);

    // One page (the first of a cycle with First) of 16/0: trees, then notes, then sheets, a page
    // one section; up to a page of operations, and sheet pages end too once their sizes reach
    // MaxSheetPageBytes. The outermost call waits until the app has answered the last page. Raises
    // "No client connected" without an app.
    void SendNotes(bool First);
    static constexpr qint64 MaxSheetPageBytes = 1048576;

    // Hands the changes to the kind's sender, when one is set.
    void RequestSend();

private:
    struct TSheetOp;
    void settle(TAnSQRVLBaseItem *Record, const TAnSStatus &Status);
    void settleSheet(TSheetOp &Op, const TAnSStatus &Status);
    template <class TRecord>
    int addRecords(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container);
    int addSheets(TXMLNode *Container);
    // The sheets of Note: what stands for them among the operations settles nothing.
    void forgetSheetsOf(const TAnSNote *Note);

    TAndroidServerExt &FServer;
    std::vector<std::unique_ptr<TAnSNoteTree>> FTrees;
    std::vector<std::unique_ptr<TAnSNote>> FNotes;
    TAnSRecordOps FOps;
    std::vector<std::unique_ptr<TSheetOp>> FSheetOps;
};
