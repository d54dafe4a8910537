#pragma once

// The passwords module window: the password groups on the left, the entries of the chosen group
// beside them as a table or as two-line cards, a line over the list into which a new entry is
// typed, the letters bar that jumps the list by initial, and the focused entry's pane beside or
// below the lists. The entries and groups are loaded in the background and merged by id; the
// list is rebuilt from the passwords core's decisions. Masked values show as bullets unless the
// user asks to see them. UI thread only.

#include "modules/passwords/core/pass_command_rules.h"
#include "modules/passwords/core/pass_detail_rules.h"

#include "app/utils/web_download.h"
#include "app/widgets/base_forms.h"

#include <QPoint>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QModelIndex;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TDB;
class TFetchIconThread;
class TNoteIconList;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TLettersBar;
class TListTreeView;
class TMySearchEdit;
class TPassEntry;
class TPassEntryList;
class TPassEntryView;
class TPassGroup;
class TPassGroupView;
class TQRVLItem;
class TTagEditFrame;
class TSearchTextCache;
class QKeyEvent;
class TTreeModel;
struct TTreeNode;
class TTabTextButton;
class TUndoStack;
class IVTEditLink;
template <class TItem> class TItemTreeRow;

// Shared by every passwords window: set by the database's alerts and when a window is made,
// cleared once the change is merged.
extern bool PassFieldsChanged;
extern bool PassEntriesChanged;
extern bool PassGroupsChanged;
// The one undo stack of the passwords module, with the entry and group lists registered.
extern TUndoStack *PasswordsUndoStack;
// The lists' scroll offsets, kept across rebuilds and new windows.
extern int PassEntriesOffset;

class TPasswordsForm : public TSyncForm
{
    Q_OBJECT
public:
    explicit TPasswordsForm(TDB *DB, QWidget *Parent = nullptr);
    ~TPasswordsForm() override;

    QMenuBar *TBXToolbar1 = nullptr;
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
    QAction *ViewLetters = nullptr;
    QWidget *TopPan = nullptr;
    QToolBar *TopTB = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QLabel *FindLbl = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *ListsPan = nullptr;
    QSplitter *Splitter2 = nullptr;
    TListTreeView *GroupsVT = nullptr;
    TTreeModel *GroupsModel = nullptr;
    QWidget *PassEntriesPan = nullptr;
    QSplitter *Splitter3 = nullptr;
    TLettersBar *BtnPan = nullptr;
    QWidget *EntriesArea = nullptr;
    TListTreeView *PassEntriesVT = nullptr;
    TTreeModel *EntriesModel = nullptr;
    TListTreeView *PassEntriesAddNewVT = nullptr;
    TTreeModel *AddNewModel = nullptr;
    QToolButton *ListSortBtn = nullptr;
    QMenu *ListSortPM = nullptr;
    QWidget *PreviewPnl = nullptr;
    QLabel *PreviewLbl = nullptr;
    // The focused entry's details: a header with its icon, title and tags, three page buttons, then
    // its fields, groups and notes in one column, or two when the pane is wide; its attachments and
    // its references on pages of their own.
    QWidget *PassNewPnl = nullptr;
    QWidget *PassAvaPB = nullptr;
    QLabel *PassNewLbl = nullptr;
    QWidget *TagsPnl = nullptr;
    QWidget *PassTabBtnsPnl = nullptr;
    TTabTextButton *MainTabBtn = nullptr;
    TTabTextButton *AttachmTabBtn = nullptr;
    TTabTextButton *ReferencesTabBtn = nullptr;
    QStackedWidget *PassEntryEditPC = nullptr;
    QWidget *AllNewTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    // The strip under the fields, or the list on the attachments page: the module's setting picks.
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    // Made for each entry shown, by the window above (PasswordsServices); null without one.
    QWidget *LinksFrame1 = nullptr;
    QScrollArea *PassNewSB = nullptr;
    QWidget *PassNewCol1Pan = nullptr;
    QWidget *PassNewCol2Pan = nullptr;
    QWidget *PassNewAdditPan = nullptr;
    QWidget *PassNewMembPan = nullptr;
    QLabel *PassNewMembLbl = nullptr;
    QToolButton *PassMembBtn = nullptr;
    QWidget *PassNewNotesPan = nullptr;
    TTagEditFrame *PassNewNotesTEF = nullptr;
    QTimer *ShowPassEntryTimer = nullptr;
    QTimer *EditAddNewTimer = nullptr;
    QTimer *CopiedTimer = nullptr;
    // Over the empty list: nothing matches the search.
    QLabel *EmptyLbl = nullptr;

    TDB *DB() const { return FDB; }
    // Where the pane's hints go (tests watch them); null shows them.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;
    TPassEntryView &EntryView() const { return *FEntryView; }
    TPassEntryList &Entries() const;
    TPassEntryList &NewEntryList() const { return *FNewEntryList; }

    // The undo stack all passwords windows share, freed when its database closes (and by tests).
    static void FreePasswordsUndoStack();

    // TSyncForm
    TUndoStack *UndoStack() override { return PasswordsUndoStack; }
    void UpdateData() override;
    void SaveData() override;
    void SelectRecord(qint64 ID, const QString &Params) override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void LanguageChanged() override;

    // The selected entries, the focused one first (writable ones only ForEdit); without a selection
    // the focused one, else (not ForEdit) the one the view remembers.
    QString SelectedEntryIDs(bool ForEdit);
    QString SelectedGroupIDs();
    TPassEntry *FocusedEntry() const;
    // The focused group; null for the all-entries row.
    TPassGroup *FocusedGroup() const;

    // Table or two-line cards, as the settings say.
    bool CardMode() const;
    // Rebuilds the list; KeepListed keeps the entries of the pending selection although the search
    // rejects them. A rebuild asked while one runs does nothing (rebuilds do not nest).
    void ReloadEntries(const QString &SelIDs, bool KeepListed);
    // Entry rows, the new-entry line's placeholder not counted.
    int EntryCount() const;
    void UpdateStatusText();
    void UpdateFindLabel();
    QString StatusText() const { return FStatusText; }
    // How the pane shows the focused entry: only when it is another one (IfOther); again, though the
    // rows of an entry built less than two seconds ago stay as they are (Again, when the focus comes
    // back to it); or rebuilt at once because what the pane shows has changed (Changed).
    enum class TPaneShow { IfOther, Again, Changed };
    void ShowFocusedEntry(TPaneShow How);
    // Force: Changed, else IfOther.
    void ShowFocusedEntry(bool Force) { ShowFocusedEntry(Force ? TPaneShow::Changed : TPaneShow::IfOther); }
    // The field rows (one per filled field), the groups and the notes of the focused entry. Unless
    // Forced, a build of the entry built last less than two seconds ago is left out while the
    // search box does not have the focus.
    void BuildEntryDetails(bool Forced = true);
    // The pane's clock in milliseconds (tests set their own); null: a steady clock.
    std::function<qint64()> PaneTick;
    // How many times the pane's rows were built (tests watch it).
    int DetailBuilds() const { return FDetailBuilds; }
    void UpdateEntryTitle(TPassEntry *Entry);
    void BuildTagStrip();
    // Sizes the page buttons to their captions, checks the shown page's, and hides the attachments
    // button while the strip on the fields page stands in for that page.
    void UpdateTabButtons();
    void ShowDetailPage(QWidget *Page);
    void ArrangeDetailColumns();
    // The notes editor as tall as its text, so that the fields page scrolls the whole note;
    // FromChange: after a change of the text, which does nothing while its height is the same.
    void FitDetailNotes(bool FromChange);
    bool DetailTwoColumnsShown() const;
    // Shows or hides every secret of the shown entry in clear. The choice is this pane's for this
    // entry only: another entry, the same one focused again or the window hidden start masked
    // (in clear only with "ShowPassField"), and nothing of it is stored.
    void MaskBtnClick();
    // The tag picker for the shown entry near At (global); the list and the strip follow its tags.
    void ChooseEntryTags(QPoint At);
    // The groups of the shown entry: the window reads the groups again and the pane shows the new
    // ones.
    void MembershBtnClick();
    void ApplySplitLayout();

    // The group tree (passwords_form_groups.cpp): the all-entries row, the groups nested under it
    // with their counts, and the new-group line, which the keys skip and a click edits.
    void LoadGroups();
    // Set when the group tree was entered last of the two trees: the shared commands act on groups.
    bool GroupsActive = false;
    QMenu *GroupPM = nullptr;
    QAction *GrEditMI = nullptr;
    QAction *GrAddPassMI = nullptr;
    QAction *AddGroup = nullptr;
    QMenu *GrSortMI = nullptr;
    QAction *ShowNumber = nullptr;
    QAction *HideGroup = nullptr;
    // The group sort menus (the tree's, the menu bar's, the layout button's) tick by the group view.
    QMenu *SortSMI = nullptr;
    void AddGroupMIClick();
    void GrEditMIClick();
    void GrDeleteMIClick();
    // Sorts the groups by the view's field Field (0 custom, 2 modified, 3 name, 4 created); the same
    // field again reverses.
    void SortGroupsBy(int Field);
    int GroupSortField() const;
    void ShowNumberExecute();
    // FromUser toggles the setting first; without it the stored state is applied.
    void HideGrSBClick(bool FromUser);
    void GroupPMPopup();
    // Starts the new-group line's editor, as its click does.
    void EditNewGroupLine();
    void NewGroupLineEdited(const QString &Text);
    void GroupRenamed(const QString &Text);
    // Entries of the list dropped on the group row Target: moved from the focused group, or added
    // with Copy (Ctrl) or from the all-entries row.
    void DropEntriesOnGroup(TTreeNode *Target, bool Copy);
    // The tree's own rows dropped above, on or below Target (0, 1, 2).
    void DropGroupRows(TTreeNode *Target, int At);
    // The selected groups with all their sub-groups; ForEdit leaves out read-only ones and those
    // above a read-only one.
    QString SelectedGroupIDsWithChildren(bool ForEdit);
    // The count beside a row, "" for none.
    QString GroupRowCount(const TTreeNode *Node);
    TTreeNode *NewGroupLineNode() const;
    TTreeNode *AllEntriesNode() const;
    TTreeNode *GroupNode(qint64 ID) const;
    TPassGroupView &GroupView() const { return *FGroupView; }
    // The entry and group commands (passwords_form_commands.cpp), shared by the menus, the tool bar
    // and the keys.
    QAction *Add = nullptr;
    QAction *Edit = nullptr;
    QAction *Delete = nullptr;
    QAction *Cut = nullptr;
    QAction *Copy = nullptr;
    QAction *Paste = nullptr;
    QAction *CopyLink = nullptr;
    QAction *SelectAll = nullptr;
    QAction *CopyUsername = nullptr;
    QAction *CopyPassword = nullptr;
    QAction *ReadOnly = nullptr;
    // Keys only: makes the selection private, or public when the focused item is.
    QAction *AccessToggle = nullptr;
    QMenu *PassEntryPM = nullptr;
    Passwords::TCommandStates CommandStatesNow();
    void UpdateCommands();
    void PassEntryPMPopup();
    void EditMIClick();
    void DeleteSBClick();
    // Shift deletes for good; otherwise to the trash when it is on.
    void DeleteMIClick(bool Shift);
    // True when the stream reached the clipboard.
    bool CopySelectionToClipboard();
    void CopyMIClick();
    // Copies, then moves the writable part to the trash: a paste brings it back with its ids.
    void CutMIClick();
    void PasteMIClick();
    void CopyLinkExecute();
    void SelectAllExecute();
    void CopyUserMIClick();
    void CopyPassMIClick();
    // The focused item's own read-only switch turned over for the selected entries, or groups
    // while GroupsActive.
    void ReadOnlyMIClick();
    void AccessToggleExecute();
    // Gives the commands that take them the keys the user chose (off while the user's keys are
    // switched off): the window's creation and every update after the options read them again.
    void ApplyUserShortcuts();
    // Questions and warnings go here when set (tests answer them); else to a message box.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> MessageHook;
    // The group dialog for a group (tests answer it); else the real one.
    std::function<bool(TPassGroup &Group)> GroupEditorHook;
    // The tree's clock in milliseconds for spacing double clicks from folds; null: the system's.
    std::function<qint64()> GroupsClock;
    qint32 ColumnField(int Column) const;
    int ColumnOfField(qint32 Field) const;
    // Whether the search box's text is highlighted in the column of Field.
    bool HighlightsField(qint32 Field) const;
    // Some listed entry has an icon: titles make room for one.
    bool HasEntryIcons() const { return FHasEntryIcons; }
    // Stores or drops what was typed into the new-entry line, then rebuilds the list.
    void CommitNewEntry(bool Discard);
    void NewEntryEditCancelled();
    // The letters bar's jump to the first entry whose sort value starts with Letter.
    void LetterButtonClick(QChar Letter);

    // After rows were dragged within the list: the view turns to the custom order and every
    // entry's position is stored.
    void StoreDroppedOrder();

    void HandlePasswordsDBEvent(const QString &EventName);
    void WMDataChanged();
    void WMRefreshView();
    void FormShow();
    void FormHide();

    // The entries the list shows, in order (tests and screen readers).
    std::vector<TPassEntry *> ShownEntries() const;
    // The list row of an entry, null when it is not listed.
    TTreeNode *EntryNode(qint64 ID) const;

signals:
    // The list stands after a rebuild.
    void entriesReloaded();
    // A background reload was merged (also when it found nothing new).
    void dataMerged();
    // The command states were asked again (the selection, the focus or the clipboard changed).
    void commandsChanged();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    friend class TPassGroupsHost;
    void createControls();
    void createDetailsPane();
    void createDetailPages();
    // The tag buttons' widths for the header's room.
    void fitTagStrip();
    void loadDetailPages(TPassEntry *Entry);
    // CaptionWidth: the room of the caption's text (without its margins), the same for all rows.
    void addDetailRow(TPassEntry &Entry, qint32 Field, bool Masked, int CaptionWidth);
    // The secret lines and the mask button as FPaneSecretsShown says.
    void applyDetailMask();
    // Back to the mask the user's options give: the shown entry is left or the window hidden.
    void maskDetailSecrets();
    void detailEditExit(qint32 Field, const QString &Text);
    void detailTagTextExit(TTagEditFrame *Editor, qint32 Field);
    void detailNotesExit();
    // Stores what the pane's editor Editor holds, as leaving it does; other widgets are left alone.
    void storeDetailEdit(QWidget *Editor);
    // A tag typed into one of the pane's editors joins the shown entry's tags.
    void notesTagAdded(const QString &Tag);
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void createLists();
    void setupGroups();
    void createCommands();
    // Delete through the editing control, else on the groups or the entries; ForGood: not to the
    // trash.
    void runDelete(bool ForGood);
    // The item the switches look at and the ids they change: groups while GroupsActive, else
    // entries.
    TQRVLItem *switchItem() const;
    QString switchSelection(bool ForEdit);
    void recordSwitchUndo(const QString &IDs);
    void forgetEntries(const QString &IDs);
    void deleteEntries(const QString &IDs, bool ToTrash);
    void startClearCountdown();
    void groupsMenuTexts();
    void fillGroupSortMenu(QMenu *Menu);
    int ask(const QString &Text, int Caption, unsigned Flags);
    bool runGroupEditor(TPassGroup &Group);
    void groupsFocusChanging();
    void storeGroupFolded(const TTreeNode *Node, bool Expanded);
    void createMenus();
    void setupInput();
    void registerAlerts();
    void rebuildEntryColumns();
    std::vector<TPassEntry *> fillEntryRows(bool KeepListed, bool &Sorted);
    QString searchedText(TPassEntry &Entry, const QList<qint32> &Fields) const;
    void selectAfterReload();
    void prepareNewEntry();
    TPassEntry *templateEntry() const;
    TTreeNode *newEntryRow() const;
    void placeNewEntryLine();
    void copyColumnsToNewEntryLine();
    void updateSortButton();
    void fillSortMenu();
    void sortMenuClicked(qint32 Field);
    void updateEmptyText();
    void updateFindPrompt();
    void entriesFocusChanged(const QModelIndex &Now);
    void entriesClicked(TListTreeView *Tree, QPoint Pos);
    void entryCellClicked(QPoint Pos);
    void entriesDoubleClicked(TListTreeView *Tree, QPoint Pos);
    void entriesMouseMove(QPoint Pos);
    bool entriesKeyDown(QKeyEvent *Key);
    bool newEntryKeyDown(QKeyEvent *Key);
    QString linkAt(const QModelIndex &Cell, QPoint Pos) const;
    void openLink(TPassEntry &Entry, qint32 Field, const QString &Link);
    void copyToClipboard(const QString &Value);
    void runEdit(const QModelIndex &Cell);
    void runAdd();
    void startNewEntry(int Column, bool ByFocus);
    bool newEntryTab(bool Backward);
    void newEntryLineDown();
    bool cellEditable(TListTreeView *Tree, const QModelIndex &Cell) const;
    IVTEditLink *createEditor(TListTreeView *Tree, const QModelIndex &Index, int Column);
    void storeEdited(TListTreeView *Tree, const QString &Value);
    void setEntryValue(TPassEntry &Entry, qint32 Field, const QString &Value);
    void storeEntry(TPassEntry &Entry);
    void headerClicked(int Column, Qt::KeyboardModifiers Modifiers);
    bool editing() const;
    // Whether a running edit holds something of the user's: the quick-add line opened by the focus
    // and never typed in holds nothing.
    bool editHoldsTyping() const;
    void mergeGroups(bool &Changed, bool &Merged);
    bool mergeEntries(bool &Changed);
    QVariant entryCell(const TTreeNode &Node, int Column, int Role) const;
    void savePaneSizes();
    void applyPaneSizes();

    TDB *FDB;
    // The entry whose details the pane shows (0 for none), so that the same one is not rebuilt.
    qint64 FShownEntryID = 0;
    // The mask button showed the shown entry's secrets (or masked them under "ShowPassField").
    bool FPaneSecretsShown = false;
    // The entry and the tick of the last build of the rows; reloads and language changes clear it,
    // as the rows they would keep show what has changed.
    Passwords::TDetailBuild FLastDetailBuild;
    int FDetailBuilds = 0;
    bool FNotesFilling = false;
    // The files list has a page of its own (else the strip shows on the fields page).
    bool FAttachmentsPage = false;
    // The notes' content height at the last fit.
    int FNotesContentHeight = -1;
    std::unique_ptr<TPassEntryView> FEntryView;
    std::unique_ptr<TPassGroupView> FGroupView;
    std::unique_ptr<TPassEntryList> FNewEntryList;
    std::unique_ptr<TSearchTextCache> FSearchTexts;
    int FNewEntryColumn = -1;
    bool FNewEntryTabbing = false;
    bool FLeavingNewEntry = false;
    bool FFillingGroups = false;
    bool FMergePending = false;
    bool FHasEntryIcons = false;
    // Counts every change that may let an entry the last listing left out match, or reorder or
    // free the entries it holds: merges, stores, a new order. The last listing is reused only
    // while the count is the same.
    quint64 FEntriesGeneration = 0;
    struct TLastListing
    {
        bool Valid = false;
        quint64 Generation = 0;
        QString Key;
        QString Text;
        std::vector<TPassEntry *> Shown; // in the list's order
        // The searched texts of Shown, upper-cased, when the listing had a search.
        std::vector<QString> Texts;
    } FLastListing;
    QStringList FTagFilter;
    double FModifiedFrom = 0;
    double FModifiedTo = 0;
    bool FAttachmentsOnly = false;
    QStringList FPendingSelection;
    QStringList FGroupSelection;
    qint64 FScrollToID = 0;
    QString FStatusText;
    bool FPaneSizesDue = false;
    // The columns' fields, in the list's column order; empty in card mode.
    std::vector<qint32> FColumnFields;
    // The row adapter of every entry listed so far; an entry's goes when the entry does.
    std::unordered_map<const TPassEntry *, std::unique_ptr<TItemTreeRow<TPassEntry>>> FEntryRowItems;
    std::vector<std::unique_ptr<TItemTreeRow<TPassEntry>>> FNewEntryRows;
    std::vector<std::unique_ptr<TItemTreeRow<TPassGroup>>> FGroupRows;
    // The entry counts beside the rows by group id (0 for all entries), read once per rebuild.
    QHash<qint64, int> FGroupCounts;
    // The group focused before the last focus change of the tree: the new-group line's parent.
    qint64 FPreviousGroupID = 0;
    class TContainersPaneCommands *FGroupCommands = nullptr;
    // False once the window's own members are gone: the lists' event filters outlive them while
    // the base class deletes the child widgets, and must then leave the events alone.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    // Auto-type and site icons. The Update functions say whether their command is enabled.
public:
    // Opens the focused entry's web address and types its user name, Tab, its password and Enter
    // into the window that comes to the front, never into one of ours. Runs on timers: the window
    // stays usable, and every step first checks that the same window is still in front.
    void AutoTypeExecute();
    bool AutoTypeUpdate();
    // Downloads the site icons of the selected entries, 25 at a time, in the progress window.
    void FetchFaviconExecute();
    bool FetchFaviconUpdate();
    // The icon picker for the selected entries; its favicon button downloads the site icons.
    void PickIconExecute();
    bool PickIconUpdate();
    void RemoveIconExecute();
    bool RemoveIconUpdate();
    bool AutoTypeRunning() const { return FAutoType != nullptr; }
    // Tests: runs before the check that precedes each step (0 user name, 1 Tab, 2 password,
    // 3 Enter), with the step's number.
    std::function<void(int Step)> AutoTypeBeforeStep;
    // The X display auto-type works on; empty: the session's.
    QString AutoTypeDisplay;
    // The state of a running auto-type.
    struct TAutoTypeRun;
    // One line per download of the running batch; null between batches.
    struct TIconFetch
    {
        qint64 EntryID = 0;
        QPointer<TFetchIconThread> Thread;
        bool Started = false;
    };
    struct TOwnDeleter
    {
        // A batch freed with lines left (the window closes) detaches them and closes its progress.
        void operator()(std::vector<TIconFetch> *Fetches) const;
        void operator()(TNoteIconList *Icons) const;
        void operator()(TAutoTypeRun *Run) const;
    };
    std::unique_ptr<std::vector<TIconFetch>, TOwnDeleter> IconFetches;
    // Watches the progress window for a cancel while a batch runs.
    QTimer *FetchIconTimer = nullptr;
    // How far the downloads may reach (tests let them reach the local peers).
    TSiteIconReach FetchReach;
    void FetchIconTimerTimer();
    void IconFetched(TFetchIconThread &Thread);
    void StartNextIconFetch();
    // The module's icon collection, read on first use.
    TNoteIconList &IconList();

    QAction *AutoType = nullptr;
    QAction *FetchFavicon = nullptr;
    QAction *PickIcon = nullptr;
    QAction *RemoveIcon = nullptr;
    QMenu *IconSMI = nullptr;

    // The find box's menu, the filters and the entries' tags (passwords_form_filters.cpp).
    QMenu *FindFieldsPM = nullptr;
    QMenu *RecentSMI = nullptr;
    QAction *MenuItem1 = nullptr;
    QAction *AdvSearchMI = nullptr;
    // The same filter items in the menu bar's View menu and behind the toolbar's filter button.
    QMenu *FilterSMI = nullptr;
    QMenu *FilterTBSMI = nullptr;
    QMenu *TagsMI = nullptr;
    void FindCBChange();
    void FindFieldsPMPopup();
    void FindPopupClick(QAction *Item);
    void RecentSMIPopup();
    void RecentSearchClick(int Index);
    // Whether a searched field of the entry holds the upper-cased Term.
    bool MatchFindField(TPassEntry &Entry, const QString &Term);
    void FilterSMIPopup(QMenu *Menu);
    void ClearFilterTBMIClick();
    void HasAttachmentsTBMIClick();
    void ModiFilterSMIPopup(QMenu *Menu);
    // Item: 1 today … 5 last year, 0 the custom range; Ticked its state before the click.
    void ModiFilterTodayTBMIClick(int Item, bool Ticked);
    void TagsTBSMIPopup(QMenu *Menu);
    void TagFilterClick(QMenu *Menu, QAction *Item);
    void UnselectTagsTBMIClick();
    void ShowTagSelTBMIClick();
    void TagsMIPopup();
    void TagMenuClick(QAction *Item);
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    void AddTag(const QString &TagName) override;
    const QStringList &TagFilter() const { return FTagFilter; }
    double ModifiedFrom() const { return FModifiedFrom; }
    double ModifiedTo() const { return FModifiedTo; }
    bool AttachmentsOnly() const { return FAttachmentsOnly; }
    // The filters' clock (tests set their own); null: now.
    std::function<double()> FilterClock;
    // The tag filter dialog (tests answer it); else the real one.
    std::function<bool(QStringList &Tags)> PickTagsHook;

    // Layouts, columns, the customized-view notice and the toolbar (passwords_form_layout.cpp).
    QMenu *TableViewSMI = nullptr;
    QMenu *TableViewTBSMI = nullptr;
    QAction *QuickAddBar = nullptr;
    QMenu *FieldsPM = nullptr;
    QAction *FieldsResetMI = nullptr;
    QAction *PassCustMI = nullptr;
    QMenu *ApplyColumnsToSMI = nullptr;
    QAction *AllGroupsMI = nullptr;
    QAction *FieldsPreventMI = nullptr;
    QWidget *CustomizedPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QToolButton *CustHideBtn = nullptr;
    QMenu *CustomizedPM = nullptr;
    QToolButton *AddBtn = nullptr;
    QMenu *AddPM = nullptr;
    QMenu *CustToolbarPM = nullptr;
    QAction *RemoveTBItemMI = nullptr;
    QAction *CustToolbarMI = nullptr;
    // Item: 0 details below, 1 details right, 2 cards.
    void SplitModeClick(int Item);
    void TableViewSMIPopup(QMenu *Menu);
    // The details pane dragged: too small a pane collapses to one pixel.
    void Splitter1Moved();
    void QuickAddBarExecute();
    void FieldsPMPopup();
    void PassEntryFieldsPMClick(int Column);
    void FieldsResetMIClick();
    void PassCustMIClick();
    void FieldsPreventMIClick();
    // Target: -1 every other group and the all-entries row, 0 the all-entries row, else a group.
    void ApplyColumnsClick(qint64 Target);
    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;
    void UpdateColors() override;
    void CustomizedShowMIClick();
    void CustHideBtnClick();
    void CustToolbarPMPopup(QPoint Pos);
    void RemoveToolbarButtonClick();
    void CustToolbarMIClick();
    // The column chooser and the toolbar customizer (tests answer them); else the real ones.
    std::function<bool()> ChooseFieldsHook;
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> CustomizeToolbarHook;

private:
    void setupSearch();
    void searchLanguageChanged();
    void fillFilterMenu(QMenu *Menu, const char *Suffix);
    void setFiltersAndReload();
    void entryTagsChanged(bool RepaintList);
    void setupLayout();
    void setupToolbar();
    void layoutLanguageChanged();
    void fitEntryColumns();
    QPointer<QAction> FRemoveToolbarItem;
    void autoTypeWaitForWindow();
    void autoTypeStep();
    void autoTypeStop(int TextID);
    void fetchIconsFor(const std::vector<TPassEntry *> &Entries);
    std::vector<TPassEntry *> selectedEntries();
    void createAutoTypeAndIconCommands();
    void addAutoTypeAndIconCommands(QMenu *Menu);
    std::unique_ptr<TAutoTypeRun, TOwnDeleter> FAutoType;
    std::unique_ptr<TNoteIconList, TOwnDeleter> FIcons;
};
