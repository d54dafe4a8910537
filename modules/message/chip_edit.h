#pragma once

// The editor inside the address token field: one paragraph of items, each either a run of typed
// text or a chip (an entry shown as a rounded button, painted by the owner). Items flow in lines
// and wrap. Caret and selection are (item, offset) pairs: a text item's offset counts characters,
// a chip's offset is 0 before it and 1 after it.
//
// The editor knows nothing of addresses or tags: every decision goes to its owner through the
// callbacks below (the field sets them), the way a host edits through its editor's events. Typed
// text has its own undo list; chips are never undone (the owner rebuilds them).
//
// UI thread only.

#include <QAbstractScrollArea>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;
class QPainter;

struct TChipPos
{
    int Item = 0;
    int Offset = 0;
    friend bool operator==(const TChipPos &, const TChipPos &) = default;
};

class TChipEdit : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TChipEdit(QWidget *Parent = nullptr);
    ~TChipEdit() override;

    // Content.
    int ItemCount() const { return int(m_items.size()); }
    bool IsChip(int Item) const;
    // A chip's name (its entry) or a text item's text; empty out of range.
    QString ItemText(int Item) const;
    // The index of the first chip whose name is Name (exactly), -1 when none.
    int FindChip(const QString &Name) const;
    void Clear();
    // Width: the chip's width in pixels; its height is the line height.
    void AppendChip(const QString &Name, int Width);
    void AppendText(const QString &Text);
    // Typed text at the caret in place of the selection; with CaretBefore the caret stays in
    // front of it. Empty text only removes the selection. Reports the caret move, not a change
    // (the owner runs its change handler itself).
    void InsertText(const QString &Text, bool CaretBefore = false);
    // The chips' font (painting and the owner's width); the editor's own font is for typed text.
    void SetChipFont(const QFont &Font) { m_chipFont = Font; }
    QFont ChipFont() const { return m_chipFont; }

    // Selection: Anchor is where it started, Caret where it ends (the caret).
    TChipPos Anchor() const;
    TChipPos Caret() const;
    void SetSelection(TChipPos Anchor, TChipPos Caret);
    void SetCaret(TChipPos Caret) { SetSelection(Caret, Caret); }
    // Start and end of the selection; Normalize puts the earlier position first.
    void GetSelectionBounds(TChipPos &Start, TChipPos &End, bool Normalize) const;
    bool HasSelection() const { return m_anchor != m_caret; }
    // The caret's item: the item that holds it (a text item) or the chip it stands next to.
    int CaretItem() const;
    bool CaretOnChip() const;
    void DeleteSelection();
    void SelectAll();
    void SelectChip(int Item);
    // The chip lies wholly inside the selection.
    bool IsChipInSelection(int Item) const;
    // The selected part of the content as a list: chips give their names, text items the
    // selected part of their text.
    QStringList SelectedParts() const;

    // Undo of typed text.
    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void ClearUndo();
    bool CanPaste() const;
    // Copy, cut and paste only call the owner (OnCopy, OnPaste); cut copies and then deletes.
    void Copy();
    void Cut();
    void Paste();

    // Look and layout.
    int LeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(int Margin);
    int LineHeight() const { return m_lineHeight; }
    void SetLineHeight(int Height);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool ReadOnly);
    void SetScrollBarShown(bool Shown);
    bool ScrollBarShown() const { return m_scrollBarShown; }
    // Lays the items out again (call after changing content while updates are held).
    void Format();
    // While held, changes are not laid out or painted; the last EndUpdate formats.
    void BeginUpdate() { ++m_updateLevel; }
    void EndUpdate();
    // The 1-based display line on which the item ends; 0 out of range.
    int LineOfItem(int Item) const;
    int LineCount() const;
    // The item's rectangle in client (viewport) coordinates, after scrolling; for a text item the
    // rectangle of its first line piece.
    QRect ItemRect(int Item) const;
    // The chip under a client point, -1 for none.
    int ChipAt(QPoint ClientPoint) const;
    // The chip the mouse is over, -1 for none.
    int HotChip() const { return m_hotChip; }

    // A drag of the selection (the owner starts it from a chip's mouse-move).
    void StartDrag();
    // The selection as dragged text: each chip's name followed by ",", typed text as it is.
    QString DragText() const;

    // While events are blocked, OnChange, OnCaretMove and OnExit are not called (the owner's
    // rebuild must not re-enter its own handlers).
    void SetEventsBlocked(bool Blocked) { m_eventsBlocked = Blocked; }
    bool EventsBlocked() const { return m_eventsBlocked; }

    // The owner's handlers.
    std::function<void()> OnChange;
    std::function<void()> OnCaretMove;
    std::function<void()> OnCopy;
    std::function<void()> OnPaste;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    // True when the owner took the key and the editor must not act on it.
    std::function<bool(QKeyEvent *Event)> OnKeyDown;
    std::function<void(const QStringList &Files)> OnDropFiles;
    std::function<void()> OnDragEnter;
    // Before dropped text is inserted (the focus is given first), and after the change it made.
    std::function<void()> OnDrop;
    std::function<void()> OnAfterDrop;
    // Accept text drops (the field accepts them as moves in e-mail mode).
    bool AcceptTextDrops = true;
    std::function<void(QPainter &Painter, int Item, const QRect &Rect, bool Hot)> OnChipPaint;
    std::function<void(int Item, QMouseEvent *Event)> OnChipMouseDown;
    std::function<void(int Item, QMouseEvent *Event)> OnChipMouseMove;
    std::function<void(int Item, QMouseEvent *Event)> OnChipMouseUp;
    std::function<void(int Item)> OnChipClick;
    std::function<void(int Item)> OnChipDblClick;
    // Item -1: the menu was asked for on the editor, not on a chip.
    std::function<void(int Item, QPoint GlobalPos)> OnContextMenu;
    // What the editor reports as its accessible value (the field's text).
    std::function<QString()> AccessibleValue;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void inputMethodEvent(QInputMethodEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void contextMenuEvent(QContextMenuEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;
    bool event(QEvent *Event) override;
    void timerEvent(QTimerEvent *Event) override;

private:
    // Calls Piece for each item the selection touches: a chip with its name, typed text with its
    // selected part.
    void forSelection(const std::function<void(bool Chip, const QString &Part)> &Piece) const;
    struct Item
    {
        bool Chip = false;
        QString Text;
        int Width = 0; // chips only
    };
    // One laid-out piece: a chip or a part of a text item on one line.
    struct Piece
    {
        int Item = 0;
        int From = 0; // text items: first character
        int To = 0;   // text items: one past the last character
        QRect Rect;   // document coordinates
        int Line = 0; // 0-based
    };
    struct UndoStep
    {
        QList<Item> Items;
        int Anchor = 0;
        int Caret = 0;
    };

    int unitsOf(int Item) const;
    int unitsBefore(int Item) const;
    int totalUnits() const;
    int toLinear(TChipPos Pos) const;
    TChipPos fromLinear(int Linear) const;
    void setLinearSelection(int Anchor, int Caret);
    void removeLinear(int From, int To);
    void layout();
    int linePitch() const;
    void changed();
    void caretMoved(int OldAnchor, int OldCaret);
    void pushUndo(bool Typing);
    void restore(const UndoStep &Step);
    void swapStep(QList<UndoStep> &From, QList<UndoStep> &To);
    void moveCaret(int To, bool Extend);
    int lineEdge(int Linear, bool End) const;
    int posAt(QPoint DocPoint) const;
    QPoint caretPoint(int Linear) const;
    void ensureCaretVisible();
    int textWidth(const QString &Text) const;
    QPoint docOffset() const;

    QList<Item> m_items;
    QList<Piece> m_pieces;
    // Selection ends as unit counts: a chip is one unit, a character of typed text one.
    int m_anchor = 0;
    int m_caret = 0;
    QList<UndoStep> m_undo;
    QList<UndoStep> m_redo;
    QFont m_chipFont;
    int m_leftMargin = 9;
    int m_lineHeight = 20;
    int m_updateLevel = 0;
    int m_hotChip = -1;
    int m_mouseChip = -1;
    int m_lines = 1;
    bool m_readOnly = false;
    bool m_scrollBarShown = false;
    bool m_eventsBlocked = false;
    bool m_selecting = false;
    bool m_typing = false; // the last undo step is a typing run
    bool m_caretVisible = true;
    int m_caretTimer = 0;
};
