#pragma once

// TRichEditFrame: the rich-text editor of note pages. It shows one note at a time as a strip of
// page tabs (TabsTC) over a toolbar and the page editor, loads the selected page into the editor,
// writes it back when the user leaves it, and keeps itself in step with page changes that other
// windows, users or synchronisation store ("NOTETAB" engine events). The notes module and the note
// window embed one each and drive it with LoadNote, SaveNote and ReleaseNote.
//
// The frame works on its own deep copy of the note handed in (FNoteList holds it); the copy's list
// forwards its change events to the caller's list.
//
// Extension points for the editing commands that come with later parts of the editor:
// - SetActionHandler binds an execute and an update function to an action of ActionList1 by name;
//   an action without a handler stays disabled.
// - AddPageLoadStep / AddPageSaveStep run after a page was read into the editor and before it is
//   written back (check boxes, anchors, pictures, search words, spelling).
// - ActiveEditor is the QTextEdit of the page, Document its rich-text document.
//
// User-interface thread only.

#include "ui/richtext/editor/editor_logic.h"

#include "app/core/colors.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolBar;
class TEditorAttachmentStrip;
class TLinkPopList;
class TNote;
class TNoteList;
class TNoteTab;
class TQRVLItemInfoList;
class TQRVLItemList;
class TQRVLTabControl;
class TRVDocument;
class TRichEditTabs;

// The page editor: a QTextEdit over a TRVDocument that it owns.
class TRVEditor : public QTextEdit
{
public:
    explicit TRVEditor(QWidget *Parent = nullptr);
    ~TRVEditor() override;
    TRVDocument &RVDocument() { return *m_doc; }
    bool Modified() const;
    void SetModified(bool Value);
    // Room at the left of the text for the line-number gutter.
    void SetGutterWidth(int Width) { setViewportMargins(Width, 0, viewportMargins().right(), 0); }
    // Room at the right of the text for what a window lays over the editor's right end.
    void SetRightMargin(int Width) { setViewportMargins(viewportMargins().left(), 0, Width, 0); }
    int RightMargin() const { return viewportMargins().right(); }
    // The frame's typing aids: BeforeKey sees a key first (true: it used the key, the editor does
    // not), AfterKey once the editor handled it.
    std::function<bool(QKeyEvent *Event)> BeforeKey;
    std::function<void(QKeyEvent *Event)> AfterKey;
    // The frame's clipboard: what a copy or drag of the selection carries, and the paste of
    // clipboard or dropped data (true: inserted). Unset, the plain editor's own handling runs.
    std::function<QMimeData *()> MakeMimeData;
    std::function<bool(const QMimeData *Source)> PasteMimeData;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *Source) const override;
    void insertFromMimeData(const QMimeData *Source) override;

private:
    std::unique_ptr<TRVDocument> m_doc;
};

class TRichEditFrame : public QWidget
{
public:
    explicit TRichEditFrame(QWidget *Parent = nullptr);
    ~TRichEditFrame() override;

    // Shows a note (nullptr: none). Deleted: the note lies in the trash. GoToAnchorID: an anchor to
    // reveal when the page is loaded (0: none).
    void LoadNote(TNote *Note, bool ForceReload = false, bool Deleted = false, int GoToAnchorID = 0);
    // Detaches the note: leaves the list of open frames and frees the copy.
    void ReleaseNote();
    // Stores the note and its current page in one write transaction; a failed store is rolled back
    // and raised.
    void SaveNote();
    // Writes the current page back to its record and stores it.
    void SaveTab(bool InTransaction);
    void ReloadTabs();
    // Loads the selected page into the editor; other windows call it to reload the page.
    void TabsTCChange();
    // Leaving a page: stores it.
    void TabsTCChanging();
    void SelectTabByID(qint64 ID);
    void UpdateControlState();
    void Relocalize();
    // The page view takes the current page's colour, else the default page colour, else the window's.
    void ApplyPageColor() { applyPageColor(CurrentPage()); }

    TNote *Note() const { return FNote; }
    TRVEditor *ActiveEditor() const { return m_editor; }
    TRVDocument &Document() const;
    QString PlainText() const;
    // Words of the text and of the selection, reported to OnWordCount; characters of the selection
    // (the whole text without one).
    void UpdateWordCount();
    void UpdateCharCount();
    int FWordCount = 0;
    int FSelWordCount = 0;
    int FCharCount = 0;
    int FCharCountNoSpaces = 0;
    std::function<void(TRichEditFrame &Frame)> OnWordCount;
    TNoteTab *CurrentPage() const;
    // The page's formatted text could not be read: it shows its plain text, read-only.
    bool PageUnreadable() const { return m_pageUnreadable; }

    // Page tab commands.
    void TabPMPopup();
    void TabRenameMIClick();
    void TabEditDone();
    void TabAddMIClick();
    void TabDeleteMIClick();
    // Deletes the current page (to the trash or for good) and shows the next one.
    void DropCurrentPage(bool ToTrash);
    void TabColorMIPopup();
    void SetTabColor(TColor Color);
    void TabStatusMIClick(int Entry);
    void ReadOnlyMIClick();
    void TabPasteMIClick();
    void TabSendMailMIClick();
    void TabsTCTabOrderChange(int OldIndex, int NewIndex);
    // A drag of a page tab; answers whether the drop is accepted and places the drop indicator.
    bool TabsTCDragOver(bool FromThisStrip, int Target, bool Ctrl, bool Leaving);
    // With Ctrl a copy of the selected page is appended; the indicator is cleared in every case.
    void TabsTCDragDrop(bool Ctrl);
    void TabsTCMouseUp(Qt::MouseButton Button, QPoint Pos);

    // Extension points (see the header comment).
    QAction *Action(const QString &Name) const;
    void SetActionHandler(const QString &Name, std::function<void()> Execute,
                          std::function<bool()> Update = {});
    using TPageStep = std::function<void(TRichEditFrame &Frame, TNoteTab &Page)>;
    void AddPageLoadStep(TPageStep Step) { m_loadSteps.push_back(std::move(Step)); }
    void AddPageSaveStep(TPageStep Step) { m_saveSteps.push_back(std::move(Step)); }
    // The anchor a load shows (a load step binding anchors resets it) and the caret a load step
    // asks for in place of the stored one.
    int &GoToAnchorIDRef() { return FGoToAnchorID; }
    void SetPendingCaret(int Position) { m_pendingCaret = Position; }
    // Runs every update function and enables the actions by them.
    void UpdateActions();
    // Refills the style combo's style lines (set by the style gallery).
    std::function<void()> FillStyleCombo;
    // Rebuilds the style submenu with the styles' shortcuts (set by the style gallery); the main
    // window calls it after it rebuilt its tag shortcuts.
    std::function<void()> FillStyleTemplates;

    // Set by the notes module: show only the pages whose text holds one of the search words.
    bool FFilterTabs = false;
    void SetSearchWords(const QString &Text);
    QString GetSearchWords() const { return FLoadedSearchTextNow; }

    // The "@" and "#" completion lists of the page editor.
    TLinkPopList &LinkPopList() { return *m_linkPopList; }
    // A tag the user typed after "#" or chose from its list.
    std::function<void(const QString &Tag)> OnHashTag;

    // Components (names as the other editor parts address them).
    TRichEditTabs *TabsTC = nullptr;
    QToolBar *TBXToolbar1 = nullptr;
    QWidget *TBXToolbar2 = nullptr;
    QWidget *TBXToolbar3 = nullptr;
    QComboBox *FontsCB = nullptr;
    QComboBox *FontSizeCB = nullptr;
    QComboBox *StyleCB = nullptr;
    QWidget *AttachmFilesFrame1 = nullptr;
    QWidget *RVPanel = nullptr;
    QWidget *RVLinesPB = nullptr;
    QLabel *NotFoundLbl = nullptr;
    QWidget *SRichViewEdit = nullptr;
    QWidget *HRPan = nullptr;
    QWidget *RulerH = nullptr;
    QWidget *RulerV = nullptr;
    QWidget *ScalePnl = nullptr;
    QLabel *ScalePercentLbl = nullptr;
    QPushButton *ScaleMinusBtn = nullptr;
    QPushButton *ScalePlusBtn = nullptr;
    QSlider *ScaleTB = nullptr;
    QMenu *EditPM = nullptr;
    QMenu *TabPM = nullptr;
    QAction *TabRenameMI = nullptr;
    QAction *TabAddMI = nullptr;
    QAction *TabDeleteMI = nullptr;
    QMenu *TabColorMI = nullptr;
    QMenu *TabStatusMI = nullptr;
    QAction *ReadOnlyMI = nullptr;
    QAction *TabPasteMI = nullptr;
    QAction *TabSendMailMI = nullptr;

    // Program-wide list of the frames that show a note, and its engine-event handler.
    static const QList<TRichEditFrame *> *OpenEditorFrames();
    static void HandleNoteTabsDBEvent();
    static void ClearOpenEditorFrames();

private:
    void createComponents();
    void createActions();
    void createTabMenu();
    void registerOpenFrame();
    void syncTabs();
    void updateTab(int Index);
    void loadPageContent(TNoteTab &Page);
    void applyPageColor(TNoteTab *Page);
    void storeWithTransaction();
    bool followPageChanges(TQRVLItemInfoList &Records);
    void applyUserShortcuts();
    // The font and size combos show the text style at the caret.
    void showCaretFont();
    void addTabForPage(TNoteTab *Page, bool Select);
    int pageCountForMenu();
    TNoteTab *appendPageCopy(TNoteTab &Source);
    void setDragIndicator(int Pos);

    std::unique_ptr<TNoteList> FNoteList;
    TNote *FNote = nullptr;
    bool FNoteDeleted = false;
    bool FReloadingTabs = false;
    bool FUpdatingState = false;
    QStringList FSearchWords;
    QString FLoadedSearchText;
    QString FLoadedSearchTextNow;
    int FSavedSelStart = -1;
    int FSavedSelLength = 0;
    int FGoToAnchorID = 0;
    int m_pendingCaret = -1;
    bool FInsertMode = true;
    bool m_pageUnreadable = false;
    // The page in the editor (0: none); its tab may have moved meanwhile.
    qint64 m_pageID = 0;
    // Pictures the user resized, written back as loaded until picture resizing lands.
    QString m_resizedImages;
    TRVEditor *m_editor = nullptr;
    std::unique_ptr<TEditorAttachmentStrip> m_strip;
    std::unique_ptr<TLinkPopList> m_linkPopList;

    struct TActionEntry
    {
        QAction *Action = nullptr;
        std::function<void()> Execute;
        std::function<bool()> Update;
    };
    QHash<QString, TActionEntry> m_actions;
    std::vector<TPageStep> m_loadSteps;
    std::vector<TPageStep> m_saveSteps;
};
