#pragma once

// The field grid: the fields of one contact or contact group, one a row, the field's name left and
// its value right, edited in place. A row's value is edited in the grid's own line editor (dates,
// phones) or in a control the grid keeps over the value cell: a date frame, a list, a check box,
// a "..." button, a nested grid of address lines, or a rich-text row editor that exists only
// around the current row. The controls are children of the viewport, placed by one layout pass
// after a scroll, a resize or a row change, never from painting.
//
// Three hosts show it, told apart by a policy: the contacts window's card writes each row back
// when it is left (through WriteBack, the host's StoreFieldRow), the contact editor writes each
// keystroke into its working copy, the group editor only marks itself modified. The host fills
// the rows (AddRow and the row controls) and owns the item; the grid owns the row controls and
// frees them with ClearRows. UI thread only.

#include "modules/contacts/core/field_grid_rules.h"

#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <vector>

class QComboBox;
class QFontMetrics;
class QLineEdit;
class QCheckBox;
class QToolButton;
class TAddressGrid;
class TContact;
class TContactField;
class TDateFieldFrame;
class TDB;
class TTagEditFrame;

// A field row as it stands: its field, its value as the store writes it, an address row's lines.
struct TFieldRowValue
{
    TContactField *Field = nullptr;
    QString Value;
    QStringList Lines;
};

struct TFieldGridPolicy
{
    Contacts::TGridHost Host = Contacts::TGridHost::Card;
    // Grid lines between cells (the card draws none).
    int GridLineWidth = 0;
    // The card writes rows back as they are left and restores a row by Esc.
    bool WritesRowsBack = true;
    // The card highlights the find box's words and hides link hints by "DisableTooltips".
    bool SearchHighlight = true;
    bool HintsFollowSetting = true;
    int MinimumHeight = 0;

    static TFieldGridPolicy Card();
    static TFieldGridPolicy ContactEditor();
    static TFieldGridPolicy GroupEditor();
};

class TFieldGrid : public QTableWidget
{
    Q_OBJECT
public:
    TFieldGrid(const TFieldGridPolicy &Policy, QWidget *Parent = nullptr);
    ~TFieldGrid() override;

    const TFieldGridPolicy &Policy() const { return m_policy; }
    Contacts::TGridHost Host() const { return m_policy.Host; }

    // The item the rows show (not owned; null for none) and whether it may be changed. The
    // database serves the date frames' reminders and the hints of item links.
    void SetItem(TDB *DB, TContact *Item, bool ReadOnly);
    TContact *Item() const { return m_item; }
    TDB *DB() const { return m_db; }
    bool ReadOnly() const { return m_readOnly; }

    // Rows. ClearRows frees every row control (FreeGridEditors) and leaves one empty row, as an
    // empty grid has. AddRow appends a row (the first call fills the empty row) and returns it.
    void ClearRows();
    int AddRow(const QString &Label, TContactField *Field, const QString &Value);
    // A row with a field gets its control as its kind says (MakeRowControl); the host may add a
    // control of its own (SetRowControl, owned by the grid from then on).
    QWidget *MakeRowControl(int Row);
    // A field's row with its control: the label by the field's kind, an address row's lines filled,
    // a yes/no value shown as one of its two texts.
    int AddFieldRow(const TFieldRowValue &Row);
    // The first Count rows that have a field as they stand (check boxes by their box), so that the
    // editors can rebuild the grid around a changed, moved or removed row.
    std::vector<TFieldRowValue> CaptureRows(int Count) const;
    void SetRowControl(int Row, QWidget *Control);
    QWidget *RowControl(int Row) const;
    Contacts::TRowControl RowKind(int Row) const;
    TContactField *RowField(int Row) const;
    int RowOfField(qint32 idField) const;
    int RowOfControl(const QObject *Control) const;
    QString Label(int Row) const;
    QString Cell(int Row) const;
    void SetCell(int Row, const QString &Text);
    TAddressGrid *AddressGrid(int Row) const;
    // The text of the address whose head field is idField, as a map search reads it; empty when
    // the grid shows no such address.
    QString AddressText(qint32 idField) const;
    // The rows past the fields: the card's membership and notes rows; -2 while absent.
    int MembershipRow = -2;
    int NotesRow = -2;
    bool IsEmptyGrid() const;

    // The host's controls the grid places and leaves the grid to: the card's membership button
    // and notes editor, the editors' field-button panel, read-only box and all-members button.
    QPointer<QWidget> MembershipButton;
    QPointer<QWidget> NotesEditor;
    QPointer<QWidget> ButtonPanel;
    QPointer<QWidget> ReadOnlyBox;
    QPointer<QWidget> MembershipAllButton;

    // The default row height (DRH) and the in-place editor's text margins.
    int DefaultRowHeight() const { return m_rowHeight; }
    void SetDefaultRowHeight(int Value);
    int EditorLeftMargin() const { return m_editorLeft; }
    int EditorTopMargin() const { return m_editorTop; }
    // The typed text ends here (viewport x); -1 no limit. Reset when a cell is selected.
    int TextRight = -1;

    // The words of the find box, highlighted on the card.
    QString SearchText;
    // Column 0 as wide as its widest label plus 40, column 1 the rest (FitCardColumns).
    void FitColumns();
    // Places, shows and hides every row control and the host's controls.
    void PlaceControls();

    // The select-cell handler for a row (the hosts' ContVertSGSelectCell, PersonalSGSelectCell,
    // FieldsSelectCell): prepares its editor, row editor or nested grid. FocusInside: the keyboard
    // focus lies inside the card's pages (the editors always take it).
    void SelectRow(int Row, bool FocusInside);
    // Rich-text row editors (AttachRowEditor, DetachRowEditors).
    TTagEditFrame *AttachRowEditor(int Row);
    void DetachRowEditors(int KeepRow);
    TTagEditFrame *RowEditor(int Row) const;
    // The editor's content into its row's cell, and the row written back (RowEditorExit).
    void RowEditorExit(TTagEditFrame *Editor);

    // Typing into the in-place editor of Row (the hosts' set-edit-text handlers); Sender: this grid
    // or one of its address grids.
    void SetEditText(QTableWidget *Sender, int Row, const QString &Text);
    // Space or a click on a yes/no or check-box row.
    void ToggleRow(int Row);
    // Esc on the card: the row shows the stored value again.
    void RestoreRow(int Row);
    // The URL under a point of a cell (viewport coordinates): the value itself when the point
    // lies on its text, else a link in the tag text, else empty (GetGridLinkAt).
    QString GridLinkAt(int Column, int Row, QPoint Pos);
    // The value of Row as StoreFieldRow writes it: dates in normal form, check boxes by their box,
    // an address row's current line. Field: the field id written (an address part's).
    QString RowStoreValue(int Row, qint32 &Field);
    // The working state of the editors: a value differs from the item's since the fill.
    bool Modified = false;
    bool FieldsChanged = false;

    // Hooks. WriteBack: the card's StoreFieldRow (Row -1: the current row). Others default to
    // the shared services; tests set their own.
    std::function<void(int Row)> WriteBack;
    std::function<void()> ItemChanged;                     // a value reached the item (editors)
    std::function<void(const QStringList &Tags)> HashTags; // the group editor's #tags of row 0
    std::function<bool(const QString &Link)> OpenLink;     // true: the user lets a dead link go
    std::function<void(QPoint Global, const QString &Text)> ShowHint;
    std::function<void(QString &Text)> CopyNotes; // the card's notes to the clipboard
    std::function<void(qint32 idField)> PhoneClick;
    std::function<void(qint32 idField)> MapClick;
    std::function<void(qint32 idField)> CheckListClick;
    std::function<void(TTagEditFrame *Editor, int Row)> RowEditorMade;
    // Whether hints show (the card reads "DisableTooltips").
    std::function<bool()> HintsEnabled;

    // Moves the current row, keeping the column (the address grids and row editors step the grid).
    void StepRow(int Row);

signals:
    // A row control changed its value (date picked, list choice, box clicked): the card stores.
    void rowControlChanged(int Row);
    void linkRemoved(int Row, const QString &Link);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void keyReleaseEvent(QKeyEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int DX, int DY) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Hint) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool event(QEvent *Event) override;

private:
    friend class TFieldGridDelegate;
    friend class TAddressGrid;
    struct TRow
    {
        TContactField *Field = nullptr;
        Contacts::TRowControl Kind = Contacts::TRowControl::None;
        QPointer<QWidget> Control;
        // A rich-text editor kept for the row while it is taken off (detached, reused later).
        QPointer<TTagEditFrame> Editor;
        bool EditorAttached = false;
    };
    void installFieldGridDelegate();
    // A key in the grid's line editor; true when the grid took it.
    bool editorKeyPress(QLineEdit *Line, QKeyEvent *Key);
    void updateRowHeights();
    void leaveGrid(bool Backward);
    void linkClick(QPoint Pos);
    void copyRow(int Row, int Column);
    void applyEditing(int Row, bool FocusInside);
    bool gridEditsRow(int Row) const;
    void hint(QPoint Global, const QString &Text);
    QString storedValue(int Row);
    QString hintOfLink(const QString &Link);
    // What the grid's key rules are told of a key, in the grid's present row.
    Contacts::TGridKeyInput keyInput(const QKeyEvent *Key) const;
    void rowEditorKey(TTagEditFrame *Editor, int &Key, Qt::KeyboardModifiers Modifiers);
    void addressGridsLines(int Row);
    QRect valueCell(int Row) const;

    TFieldGridPolicy m_policy;
    TDB *m_db = nullptr;
    TContact *m_item = nullptr;
    bool m_readOnly = false;
    std::vector<TRow> m_rows;
    int m_rowHeight = 25;
    int m_editorLeft = 0;
    int m_editorTop = 0;
    int m_pressRow = -1;
    bool m_placing = false;
    bool m_selecting = false;
};

// The nested grid of an address row: one line per part field, the map button over the first.
class TAddressGrid : public QTableWidget
{
    Q_OBJECT
public:
    TAddressGrid(TFieldGrid *Owner, QWidget *Parent);

    TFieldGrid *Owner() const { return m_owner; }
    void AddLine(TContactField *Part, const QString &Value);
    int LineCount() const { return rowCount(); }
    TContactField *LineField(int Line) const;
    QString LineText(int Line) const;
    // The line the grid writes back: the one being left until the selection has moved on.
    int CurrentLine() const { return m_line; }
    void SetCurrentLine(int Line);
    QStringList Lines() const;
    QToolButton *MapButton = nullptr;
    // Grid editing on or off (the nested grid's own SetGridEditing).
    void SetEditing(bool On);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void wheelEvent(QWheelEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;

private:
    friend class TFieldGrid;
    friend class TAddressLineDelegate;
    void lineSelected(int Line);
    // A key of the grid or its line editor; true when taken.
    bool routeKey(QKeyEvent *Event);
    TFieldGrid *m_owner;
    std::vector<TContactField *> m_parts;
    int m_line = 0;
    bool m_moving = false;
    bool m_editing = false;
};

// The program's date format as a hint, its edit mask in the line editor's letters, and the room of
// the widest date (31 December 1899) plus 4.
QString FieldGridDateHint();
QString FieldGridDateMask();
// The dial and map buttons' pictures, drawn: a handset and a map pin in the ink colour.
QIcon FieldRowButtonIcon(bool Map, const QColor &Ink);
int FieldGridDateWidth(const QFontMetrics &Metrics);

// Opens the map search for an address text; nothing happens for an empty text or a map that
// cannot be opened.
void OpenAddressOnMap(const QString &AddressText);

// The wheel over an address grid or a row editor: true when the field grid took it.
bool FieldGridWheel(TFieldGrid *Grid, QObject *Sender, bool Down);
