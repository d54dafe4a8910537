#pragma once

// The address token field: a list of entries shown as chips in one editor, with the text the user
// is typing after (or between) them. Typed, pasted and dropped text is cut into entries, a
// pop-up list under the caret suggests completions, and chips are edited, deleted, cut, copied and
// dragged.
//
// Two modes, decided by whether the host set OnGetStrings: e-mail mode (each entry one address, the
// host supplies suggestions; entries that are no address are drawn red) and tags mode (each entry
// a tag name, coloured with the tag's colour, with a tag menu). The text rules live in
// tags_text.h; the editor is TChipEdit (chip_edit.h).
//
// Files: tags_frame.cpp (set-up, Text, Rebuild, resize), tags_frame_edit.cpp (the editor's change,
// caret-move, exit, key, paste and drop handlers, suggestions), tags_frame_chips.cpp (chip
// painting, mouse and copying), tags_frame_menus.cpp (the two context menus and the buttons).
//
// UI thread only. The host owns the frame (Qt parent).

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMouseEvent;
class QKeyEvent;
class QPainter;
class QToolButton;
class TChipEdit;
class TPopListForm;
class TQRVLItem;

// What the chip menus and the select button ask of windows above this module; an empty member
// hides its menu item (or disables the button).
struct TTagsFrameHooks
{
    // The tag properties dialog: Name in (empty for a new tag) and out; true on OK.
    std::function<bool(QWidget *Parent, QString &Name)> EditTagProperties;
    // The tag picker at a screen point with a comma text of tags; Text out; true on OK.
    std::function<bool(QWidget *Parent, QPoint ScreenPoint, QString &Text)> ChooseTags;
    // The tag explorer for the field's tags with one tag focused.
    std::function<void(const QString &Tags, const QString &Tag)> OpenTagExplorer;
};
TTagsFrameHooks &TagsFrameHooks();

class TTagsFrame : public QWidget
{
    Q_OBJECT
public:
    using TGetStringsEvent = std::function<void(TTagsFrame *Sender, const QString &Text, QStringList &List)>;
    using TChangeEvent = std::function<void(TTagsFrame *Sender)>;

    explicit TTagsFrame(QWidget *Owner);
    ~TTagsFrame() override;

    // Assigned: e-mail mode (suggestions come from the handler); empty: tags mode. Set before Init.
    void SetOnGetStrings(TGetStringsEvent Handler);
    const TGetStringsEvent &OnGetStrings() const { return FOnGetStrings; }
    bool EMailMode() const { return bool(FOnGetStrings); }
    TChangeEvent OnChange;

    // Lays the field out and loads the entries (Item may be null: no item).
    void Init(TQRVLItem *Item, bool StoreItem);
    // Read: the entries as one string; write: parse a string into entries (no OnChange).
    QString Text() const;
    void SetText(const QString &Value);
    // Turns pending typed text into an entry (the exit handler on the editor).
    void Commit();
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // One or two lines high, then a scroll bar; the hosts call it after they re-lay out.
    void FrameResize();
    // Draws the entries as chips.
    void Rebuild();
    const QStringList &Entries() const { return FEntries; }
    int LineHeight() const { return FLineHeight; }
    int InsertIndex() const { return FInsertIndex; }
    TPopListForm *PopList() const { return FPopList; }

    // Components.
    QFrame *Shape1 = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *TagsFPan = nullptr;
    TChipEdit *TagEd = nullptr;
    QToolButton *SelectBtn = nullptr;
    QToolButton *HideBtn = nullptr;

    // The tags menu and the e-mail menu with their items.
    QMenu *TagsPM = nullptr;
    QAction *TagNameMI = nullptr;
    QAction *TagAddMI = nullptr;
    QAction *TagPropMI = nullptr;
    QAction *TagDeleteMI = nullptr;
    QAction *SortMI = nullptr;
    QMenu *EMailsPM = nullptr;
    QAction *EMNameMI = nullptr;
    QAction *EMUndoMI = nullptr;
    QAction *EMRedoMI = nullptr;
    QAction *EMEditMI = nullptr;
    QAction *EMDeleteMI = nullptr;
    QAction *EMCutMI = nullptr;
    QAction *EMCopyMI = nullptr;
    QAction *EMDelete2MI = nullptr;
    QAction *EMPasteMI = nullptr;
    QAction *EMSelectAllMI = nullptr;
    QAction *EMOpenOrAddMI = nullptr;

    // The editor's handlers.
    void TagEdChange();
    void TagEdCaretMove();
    // Sender: the editor for focus loss, Commit, a chip click and the sort command; null for Enter.
    void TagEdExit(QObject *Sender);
    // True when the key was taken.
    bool TagEdKeyDown(QKeyEvent *Event);
    void TagEdPaste();
    void TagEdCopy();
    void TagEdEnter();
    void TagEdDragEnter();
    void TagEdDrop();
    void TagEdAfterDrop();
    void TagEdDropFiles(const QStringList &Files);

    // The pop-up list's choice: a row index, or -1 for the typed text.
    void PopListChoose(int Index, const QString &TypedText);
    void AddEntryAtCaret(const QString &Value);

    // Chips: Item is the chip's item index in TagEd.
    bool IsChipSelected(int Item) const;
    void ChipPaint(QPainter &Canvas, int Item, const QRect &Rect, bool Hot);
    void ChipClick(int Item);
    void ChipDblClick(int Item);
    void ChipMouseDown(int Item, QMouseEvent *Event);
    void ChipMouseMove(int Item, QMouseEvent *Event);
    void ChipMouseUp(int Item, QMouseEvent *Event);
    // The menu of the mode, on a chip (Item) or on the editor (Item -1).
    void ContextMenu(int Item, QPoint GlobalPos);

    // Menu commands and buttons.
    void EMailsPMPopup();
    void EMEditMIClick();
    void EMDeleteMIClick();
    void EMCutMIClick();
    void EMCopyMIClick();
    void EMPasteMIClick();
    void EMSelectAllMIClick();
    void EMOpenOrAddMIClick();
    void TagsPMPopup();
    void TagAddMIClick();
    void TagPropMIClick();
    void TagDeleteMIClick();
    void SortMIClick();
    void SelectBtnClick();
    void HideBtnClick();

    void DoChange();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    // Builds both menus and the buttons' handlers (tags_frame_menus.cpp).
    void CreateMenus();
    void AttachEditorHandlers();
    // The width of a chip for an entry in the chip font.
    int ChipWidth(const QString &Entry) const;
    void UpdateSuggestions();
    void SyncEntriesWithChips();
    void PutCaretAfterEntry(int EntryIndex);
    int ItemOfEntry(int EntryIndex) const;

    QStringList FEntries;
    int FLineHeight = 0;
    int FInsertIndex = -1;
    TPopListForm *FPopList = nullptr;
    bool FPasting = false;
    bool FDropped = false;
    bool FDragEntered = false;
    bool FInCaretMove = false;
    bool FResizing = false;
    // The chip of the last mouse-down on a chip (item index, -1 none) and the mouse there.
    int FDownChip = -1;
    QPoint FDownPoint;
    // The chip the open menu belongs to (item index, -1: the editor).
    int FMenuChip = -1;
    TQRVLItem *FItem = nullptr;
    bool FStoreItem = false;
    bool FReadOnly = false;
    TGetStringsEvent FOnGetStrings;
};
