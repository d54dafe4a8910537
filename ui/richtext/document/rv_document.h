#pragma once

// A rich-text document as the editor commands see it: a QTextDocument whose runs, pictures and
// check boxes carry the number of their text style, a tag and an optional checkpoint, and whose
// paragraphs carry the number of their paragraph style, both numbers indexing the document's
// TRVStyle. Formatting always goes through the style tables (ApplyStyleConversion), so that every
// run's look is its style's look.
//
// Items: a text run is a maximal piece of a paragraph with one style, tag and checkpoint; a picture
// or check box is one object character; a table is one item of its frame whose cells hold items of
// their own. Positions are QTextDocument positions (UTF-16 code units plus one per paragraph end).
//
// Owned by one thread at a time; a scratch document is simply a second TRVDocument.

#include "ui/richtext/document/rv_style.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QList>
#include <QString>
#include <QTextFormat>

#include <functional>
#include <memory>

class QTextCursor;
class QTextDocument;
class QTextFrame;
class QTextTable;
class QTextTableCell;

// Properties of formats that hold the item model.
enum TRVFormatProperty {
    rvpStyleNo = QTextFormat::UserProperty + 1,
    rvpTag,
    rvpCheckpointName,
    rvpCheckpointTag,
    rvpPictureData,   // the picture's bytes as read, so that writing keeps them unchanged
    rvpPictureFormat, // "png", "jpeg", "dib", "wmf", "emf"
    rvpParaNo,        // block property
    rvpListNo,        // list format property: list style number
};

// Object type of in-text check boxes.
inline constexpr int CheckBoxObjectType = QTextFormat::UserObject + 1;
// A check box is a 12 x 12 picture with 5 pixels of space left and right, 1 above and below.
inline constexpr int CheckBoxSize = 12;
inline constexpr int CheckBoxHSpacing = 5;
inline constexpr int CheckBoxVSpacing = 1;
inline constexpr char CheckBoxChecked[] = "CHECKED";
inline constexpr char CheckBoxUnchecked[] = "UNCHECKED";

enum TRVItemKind { rvikText, rvikPicture, rvikCheckBox, rvikTable, rvikBreak };

struct TRVCheckpoint
{
    QString Name;
    QString Tag;
    bool IsEmpty() const { return Name.isEmpty() && Tag.isEmpty(); }
};

struct TRVItem
{
    TRVItemKind Kind = rvikText;
    int Position = 0; // first character in the document
    int Length = 0;   // characters; 1 for objects, 0 for an empty paragraph's run
    QString Text;
    int StyleNo = 0; // text style; -1 for objects
    int ParaNo = 0;
    bool NewPara = false; // first item of its paragraph
    int ListNo = -1;      // list style of a paragraph in a list (first item only), else -1
    int ListLevel = 0;
    QString Tag;
    TRVCheckpoint Checkpoint;
    QTextTable *Table = nullptr;
};

class TRVDocument
{
public:
    explicit TRVDocument(const TRVStyle &Style = TRVStyle());
    ~TRVDocument();
    TRVDocument(const TRVDocument &) = delete;
    TRVDocument &operator=(const TRVDocument &) = delete;

    QTextDocument *Document() const { return m_doc.get(); }
    TRVStyle &Style() { return m_style; }
    const TRVStyle &Style() const { return m_style; }
    void Clear();
    bool IsEmpty() const;

    // Building at a cursor. A tag marks links (their target) and check boxes; a checkpoint goes
    // onto the inserted item.
    void InsertText(QTextCursor &Cursor, const QString &Text, int StyleNo, const QString &Tag = {},
                    const TRVCheckpoint &Checkpoint = {});
    // Starts a new paragraph of style ParaNo at the cursor.
    void InsertParagraph(QTextCursor &Cursor, int ParaNo);
    void SetParaNo(QTextCursor &Cursor, int ParaNo);
    // Data are the picture's file bytes in Format; Width/Height 0 take the picture's own size.
    void InsertPicture(QTextCursor &Cursor, const QByteArray &Data, const QByteArray &Format,
                       int Width, int Height, const QString &Tag = {},
                       const TRVCheckpoint &Checkpoint = {});
    void InsertCheckBox(QTextCursor &Cursor, bool Checked, const TRVCheckpoint &Checkpoint = {});
    // A horizontal line: a paragraph of its own.
    void InsertBreak(QTextCursor &Cursor);
    // Puts the cursor's paragraph into list style ListNo at Level (0-based), continuing the list
    // of the paragraph before when that has the same style and level.
    void SetListMarker(QTextCursor &Cursor, int ListNo, int Level);
    void RemoveListMarker(QTextCursor &Cursor);

    // Appending, for builders: text into the last paragraph, or a new paragraph first.
    void AddText(const QString &Text, int StyleNo, const QString &Tag = {});
    void AddNL(const QString &Text, int StyleNo, int ParaNo, const QString &Tag = {});

    // The items of a frame (the root frame by default) or of a table cell.
    QList<TRVItem> Items(QTextFrame *Frame = nullptr) const;
    QList<TRVItem> CellItems(const QTextTableCell &Cell) const;

    // The char format that shows text style StyleNo (out-of-range numbers show style 0).
    QTextCharFormat CharFormat(int StyleNo) const;
    // With automatic text on, text in black without a highlight of its own carries no colour and
    // is drawn in the view's text colour, so that it reads on a dark page; the styles keep black.
    // Set before the text is built: the runs already there keep the format they have.
    void SetAutomaticText(bool On);
    QTextBlockFormat BlockFormat(int ParaNo) const;
    // Re-applies every style's look to the runs that use it, after the tables changed.
    void RefreshFormats();
    // Gives the text From..To style StyleNo, keeping the tag and checkpoint of its old format.
    void SetRunStyle(int From, int To, const QTextCharFormat &Old, int StyleNo);

    // Called once per text style met in the selection; changes Style to what that style becomes.
    using TStyleConversion = std::function<void(TFontInfo &Style, int StyleNo, int Code)>;
    using TParaConversion = std::function<void(TParaInfo &Style, int ParaNo, int Code)>;
    // Converts the styles of the selected text (selected cells included) as one undo step;
    // resulting styles are found or added with FindSuchStyle.
    void ApplyStyleConversion(QTextCursor &Selection, int Code, const TStyleConversion &Convert);
    void ApplyParaStyleConversion(QTextCursor &Selection, int Code, const TParaConversion &Convert);
    // The general form: NewStyleNo answers, once per style number met, the number that replaces it
    // (the caller finds or adds it in the tables). One undo step, selected cells included.
    using TStyleNumberMap = std::function<int(int StyleNo)>;
    void ConvertTextStyles(QTextCursor &Selection, const TStyleNumberMap &NewStyleNo);
    void ConvertParaStyles(QTextCursor &Selection, const TStyleNumberMap &NewParaNo);
    // Drops text and paragraph styles no item uses (standard ones stay) and renumbers the rest.
    void DeleteUnusedStyles(bool TextStyles = true, bool ParaStyles = true);

    // The plain-text writer: paragraphs joined by CR LF, tabs kept, pictures and check boxes give
    // no characters.
    QString SaveText() const;

    // A named empty undo step stands for a change kept outside the text (the page colour) in the
    // document's one undo order; its owner reads the name of the next step before undoing or
    // redoing and does the outside part itself. Steps with no name answer "".
    void AddNamedUndoStep(const QString &Name);
    QString NextUndoName() const;
    QString NextRedoName() const;
    // Empties both stacks and forgets the names.
    void ClearUndo();

private:
    void addPictureResource(const QString &Name, const QByteArray &Data, const QByteArray &Format);
    friend void InsertDocument(TRVDocument &Doc, QTextCursor &Cursor, const TRVDocument &Source);

    std::unique_ptr<QTextDocument> m_doc;
    TRVStyle m_style;
    int m_pictureCount = 0;
    bool m_automaticText = false;
    // Formats already built, with the style they were built from: the tables are public, so a
    // cached format counts only while its style still looks the same.
    mutable QHash<int, std::pair<TFontInfo, QTextCharFormat>> m_charFormats;
    // Names of named steps by their place in the undo stack (1 = the oldest step).
    QMap<int, QString> m_undoNames;
};

// Registers the painter of check boxes with the document's layout (views call it once).
void RegisterCheckBoxHandler(QTextDocument *Document);

// One user action = one undo step: opens an edit block on construction and closes it on leave.
class TRVUndoGroup
{
public:
    explicit TRVUndoGroup(QTextCursor &Cursor);
    ~TRVUndoGroup();
    TRVUndoGroup(const TRVUndoGroup &) = delete;
    TRVUndoGroup &operator=(const TRVUndoGroup &) = delete;

private:
    QTextCursor &m_cursor;
};

// Linear selection: start and signed length (negative when the caret is before the anchor).
void RVGetSelection(const QTextCursor &Cursor, int &SelStart, int &SelLength);
void RVSetSelection(QTextCursor &Cursor, int SelStart, int SelLength);

// Item/offset form of a position within Items: text items count offsets from 1 (before the
// first character), other items use 0 (before) and 1 (after). -1 when outside every item.
void PositionToItem(const QList<TRVItem> &Items, int Position, int &ItemNo, int &Offset);
void GetSelectionBounds(const TRVDocument &Doc, const QTextCursor &Cursor, int &StartItemNo,
                        int &StartOffs, int &EndItemNo, int &EndOffs);
// Selected cell range of a table selection; false when the selection is not a cell range.
bool GetCellSelection(const QTextCursor &Cursor, int &FirstRow, int &RowCount, int &FirstCol,
                      int &ColCount);

// The picture a picture item shows (DIB, PNG, JPEG); null for other formats.
class QImage;
QImage PictureImage(const QByteArray &Data, const QByteArray &Format);

// Native stream for the clipboard and scratch use: versioned, carries the style tables.
QByteArray SaveRVFToStream(const TRVDocument &Doc, bool SelectionOnly = false,
                           const QTextCursor *Selection = nullptr);
// False (document unchanged) for a stream that is not ours or of an unknown version.
bool LoadRVFFromStream(TRVDocument &Doc, const QByteArray &Stream);
// Inserts the stream's content at the cursor as one undo step, merging its styles into Doc's.
bool InsertRVFFromStream(TRVDocument &Doc, QTextCursor &Cursor, const QByteArray &Stream);
// Inserts another document's content at the cursor as one undo step, merging styles.
void InsertDocument(TRVDocument &Doc, QTextCursor &Cursor, const TRVDocument &Source);
