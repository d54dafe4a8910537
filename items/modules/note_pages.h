#pragma once

// Note pages: a note holds one or more pages, each with a name, a plain text, a formatted text in
// RTF, colours, margins, a caret position and anchors. TNoteTab is one page, TNoteTabList the pages
// of one note (it belongs to the note and reads and writes through the note list's connection).
//
// Stored form: the plain text is split over two columns (its first 4000 UTF-8 bytes in Text, the
// rest in Text2); the formatted text is compressed (blob_compression.h) and its item hyperlinks
// hold link ids instead of item URLs (rtf_links.h), so a moved database keeps its links. In memory
// and in the item stream the formatted text holds full item URLs.
//
// A page is used by the thread of its note list's connection.

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/modules/module_item.h"

#include <QByteArray>

#include <memory>

class TAnchorList;
class TNote;
class TNoteTabList;

// The page record's margin block: four signed 16-bit values, stored as one 64-bit column with Left
// in the lowest 16 bits, then Top, Width and Height.
struct TSmallRect
{
    qint16 Left = -1;
    qint16 Top = -1;
    qint16 Width = -1;
    qint16 Height = -1;
};
qint64 PackMargins(const TSmallRect &Rect);
TSmallRect UnpackMargins(qint64 Value);

class TNoteTab : public TModuleItem
{
public:
    explicit TNoteTab(TNoteTabList *List);
    ~TNoteTab() override;

    TNoteTabList *TabList() const;
    // The owning note; null for a page list without note.
    TNote *Note() const;

    const QString &Name() const { return FSubject; }
    void SetName(const QString &Value);
    const QString &Text() const { return FText; }
    // Setting the plain text drops the formatted text and the caret position.
    void SetText(const QString &Value);
    // RTF bytes with full item URLs.
    const QByteArray &FormatedText() const { return FFormatedText; }
    void SetFormatedText(const QByteArray &Value);
    // Reads the formatted text of a page that was loaded without it.
    void LoadFormatedText();

    qint32 CarPos() const { return FCarPos; }
    // Per user: sets UserDataModified only.
    void SetCarPos(qint32 Value);
    qint32 Color() const { return FColor; }
    void SetColor(qint32 Value);
    qint32 BackColor() const { return FBackColor; }
    void SetBackColor(qint32 Value);
    const QString &ResizedImages() const { return FResizedImages; }
    void SetResizedImages(const QString &Value);
    // Index 0 MarginLeft (Left), 1 MarginRight (Width), 2 MarginTop (Top), 3 TabType (Height).
    int Margin(int Index) const;
    void SetMargin(int Index, int Value);
    int MarginLeft() const { return Margin(0); }
    int MarginRight() const { return Margin(1); }
    int MarginTop() const { return Margin(2); }
    int TabType() const { return Margin(3); }
    qint64 Margins() const { return PackMargins(FMargins); }

    // Created on first use for this page.
    TAnchorList &Anchors();
    bool HasAnchors() const { return FAnchors != nullptr; }

    QString ShortText() override;
    void SetStatus(TItemStatus Value) override;
    void SetStatusReadOnly(bool Value) override;
    qint64 idParent() const override;
    QString Path() override;
    QString FullText() override;

    void Assign(TQRVLItem &Item, bool FullCopy) override;
    void LoadFromSQL(TIBSQL &Query) override;
    void Store(bool InTransaction) override;
    // The page record: no base part and no id.
    void StoreToStream(QIODevice &Stream) override;
    void LoadFromStream(QIODevice &Stream) override;
    static constexpr int MinStreamRecordSize = 8 + 8 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 8;

private:
    friend class TNoteTabList;
    // A stored-value change stamps the note too.
    template <class T, class V> void setStored(T &Field, const V &Value)
    {
        if (SetStoredValue(Field, Value))
            stampNote();
    }
    void stampNote();
    void BindStoreParams(TIBSQL &Query);
    void LinkIDsToURLs();

    QString FText;
    QByteArray FFormatedText;
    qint32 FCarPos = -1;
    qint32 FColor = NoColor;
    std::unique_ptr<TAnchorList> FAnchors;
    qint32 FBackColor = NoColor;
    QString FResizedImages;
    TSmallRect FMargins;
};

class TNoteTabList : public TQRVLItemList
{
public:
    // Note may be null (a free page list); the list reads deleted pages when the note's list does.
    TNoteTabList(TDB *DB, TNote *Note);

    TNote *Note() const { return FNote; }
    TNoteTab *Items(int Index) const { return static_cast<TNoteTab *>(Get(Index)); }

    // A new page, not stored: named after the highest numbered page name, with the note's access.
    TNoteTab *AddNew();
    // The note's pages, in page order.
    void Load();
    // One page of the note, appended to the list.
    void Load(qint64 ID);
    using TQRVLItemList::Load;
    void Store(bool InTransaction);
    // The page list of a note record: new pages with new ids.
    void LoadFromStream(QIODevice &Stream);
    void LoadHistory(qint32 idHistory) override;

    using TQRVLItemList::DeleteItem;
    void DeleteItem(TQRVLItem *Item, bool ToTrash, bool InTransaction, TSQL *ASQL = nullptr) override;

    // Reads the page rows of a query (not emptying the list); used by the note loaders too.
    void LoadRows(TIBSQL &Query);
    // Reads the query's current page row, unless it is a private page the list leaves out.
    void LoadRow(TIBSQL &Query);

protected:
    void LoadFromSQL(TIBSQL &Query) override;

private:
    TNote *FNote;
};

// The page columns in the order TNoteTab::LoadFromSQL reads them.
extern const char NoteTabLoadFields[];

// Brings pages (comma list of ids) back from the trash; with idNote, live pages whose note is not
// live move to that note. Ids that are not numbers are skipped.
void RestoreNoteTabs(TDB *DB, const QString &IDs, qint64 idNote);
