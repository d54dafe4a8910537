#pragma once

// The contacts module window: the groups tree (accounts with their contact groups, the collected
// addresses) on the left, the contact list beside it, and the preview of the focused contact or
// group below or beside the lists as the split mode says. The window owns the contacts, the
// groups, the collected addresses and their views; they are loaded in the background and merged
// by id. The list is rebuilt from the contacts core's decisions (which contacts show, the groups
// tree's rows), in slices on long lists so that typing in the find box goes on. UI thread only.

#include "app/widgets/base_forms.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QScrollArea;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TAccount;
class TAccountList;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TContact;
class TContactGroup;
class TContactList;
class TContactView;
class TContactField;
class TFieldGrid;
class TDateFieldFrame;
class TNewCardRow;
class TTagEditFrame;
class TDB;
class TFilterForm;
class TLettersBar;
class TGroupView;
class TListTreeView;
class TMySearchEdit;
class TQRVLItem;
class TSearchTextCache;
class TTemplateList;
class TTreeModel;
struct TTreeNode;
enum class TDropMode;
class TUndoStack;

namespace Contacts {
class TColumnFilterIndex;
class TSlicedScan;
} // namespace Contacts
template <class TItem> class TItemTreeRow;
class TContactAccountRow;
class IVTEditLink;
class QModelIndex;

// Shared by every contacts window: set when the window is made and by the database's alerts,
// cleared by the merges and rebuilds that take the change in.
extern bool FieldsChanged;
extern bool ContactsChanged;
extern bool GroupsChanged;
// The one undo stack of the contacts module, with the contact and group lists registered; made
// with the first window on an open database, freed when the database closes.
extern TUndoStack *ContactsUndoStack;
// The lists' scroll offsets and the fold of the first account and of the collected addresses,
// kept across refreshes and new windows.
extern int ContactsListOffset;
extern int GroupsTreeOffset;
extern bool FirstAccountExpanded;
extern bool CollectedNodeExpanded;

// Posted by other parts of the program to have the contact list refreshed.
inline constexpr int WM_REFRESHCONTACTS = 1000 + 202; // QEvent::User + 202; an int, the header stays light

class TContactsForm : public TSyncForm
{
    Q_OBJECT
public:
    explicit TContactsForm(TDB *DB, QWidget *Parent = nullptr);
    ~TContactsForm() override;
    // The groups tree selects this group when it is next filled (a group editor closing).
    void SelectGroupWhenFilled(qint64 idGroup) { FSelectedGroups = QStringList{QString::number(idGroup)}; }

    // The find box row.
    QWidget *TopPan = nullptr;
    QToolBar *TopTB = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QLabel *FindLbl = nullptr;
    // The customized-view bar.
    QWidget *CustomizedPnl = nullptr;
    QToolButton *CustomizedPinBtn = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QComboBox *ViewTemplatesCB = nullptr;
    QToolButton *CustHideBtn = nullptr;
    QMenu *CustomizedPM = nullptr;
    QAction *CustomizedShowMI = nullptr;
    QAction *CustomizedClearFilterMI = nullptr;
    // The lists: the groups tree and, beside it, the quick-filter bar over the contact list.
    QSplitter *Splitter1 = nullptr;
    QWidget *ListsPan = nullptr;
    QSplitter *Splitter2 = nullptr;
    TListTreeView *GroupsVT = nullptr;
    TTreeModel *GroupsModel = nullptr;
    QWidget *ContactsPan = nullptr;
    QWidget *QuickFilterPan = nullptr;
    QToolBar *QuickFilterTB = nullptr;
    QToolBar *GroupByTB = nullptr;
    QToolButton *QFPinBtn = nullptr;
    QToolButton *QFTagsBtn = nullptr;
    QToolButton *QFAttachmentBtn = nullptr;
    QToolButton *QFPhonesBtn = nullptr;
    QToolButton *QFEMailsBtn = nullptr;
    QToolButton *QFAddressesBtn = nullptr;
    QToolButton *QSortBtn = nullptr;
    QMenu *QSortPM = nullptr;
    // The letters bar left of the contact list, behind its splitter, and the command that shows it.
    QSplitter *Splitter3 = nullptr;
    TLettersBar *BtnPan = nullptr;
    QAction *ViewLetters = nullptr;
    TListTreeView *ContactsVT = nullptr;
    TTreeModel *ContactsModel = nullptr;
    QMenu *AddNewGroupPM = nullptr;
    QAction *AC1 = nullptr;
    QAction *AC2 = nullptr;
    // The preview: the header with the avatar and the name, the page buttons and the pages.
    QWidget *PreviewPnl = nullptr;
    QLabel *PreviewEmptyLbl = nullptr;
    QWidget *ContNewPnl = nullptr;
    QWidget *ContAvaPB = nullptr;
    QLabel *ContNewNameLbl = nullptr;
    QWidget *TagsPnl = nullptr;
    QWidget *ContTabBtnsPnl = nullptr;
    QToolButton *MainTabBtn = nullptr;
    QToolButton *AttachmTabBtn = nullptr;
    QToolButton *ReferencesTabBtn = nullptr;
    QStackedWidget *ContactEditPC = nullptr;
    QWidget *AllTS = nullptr;
    TAttachmFrame2 *AttachmFrame2 = nullptr;
    QWidget *AttachmTS = nullptr;
    TAttachmFilesFrame *AttachmFrame1 = nullptr;
    QWidget *ReferencesTS = nullptr;
    QWidget *LinksFrame1 = nullptr;
    QTimer *ShowContactTimer = nullptr;
    QTimer *ShowContactsTimer = nullptr;

    TDB *DB() const { return FDB; }
    TContactView &ContactView() const { return *FContactView; }
    TGroupView &GroupView() const { return *FGroupView; }
    TContactList &ContactList() const;
    TContactList &GroupList() const;
    TContactList &CollectedContacts() const { return *FCollectedContacts; }
    TContactList &CollectedGroups() const { return *FCollectedGroups; }
    TAccountList &Accounts() const { return *FAccounts; }
    // The column filter's lines; none while filtering is off.
    const std::optional<QStringList> &Filter() const { return FFilter; }

    // The undo stack all contacts windows share, freed when its database closes (and by tests
    // that drop their database without closing it).
    static void FreeContactsUndoStack();

    // TSyncForm
    TUndoStack *UndoStack() override { return ContactsUndoStack; }
    void UpdateData() override;
    void SaveData() override;
    void SelectRecord(qint64 ID, const QString &Params) override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void LanguageChanged() override;
    bool ViewIsCustomized() override;
    void UpdateCustomizedPnl() override;
    void UpdateColors() override;

    // The selected contacts, the focused one first; read-only ones left out ForEdit. Without a
    // selection and not ForEdit, the contact the view remembers.
    QString GetSelectionOrCurrent(bool ForEdit);
    // The selected rows of the groups tree (accounts give their account id), else the group the
    // view remembers.
    QString GetGroupSelection();
    TContact *FocusedContact() const;
    // The focused group; null for a top-level row.
    TContactGroup *FocusedGroup() const;
    qint64 FocusedGroupID() const;
    // The focused group while the groups tree was entered last (outside the collected
    // addresses), else the focused contact.
    TQRVLItem *CurrentItem() const;
    // The account of the focused branch of the groups tree; 1 for none and for the collected
    // addresses.
    qint32 AccountForNewItem() const;
    bool ShowsCollectedAddresses() const;
    // Contact rows of the list.
    int ContactCount() const;

    // Rebuilds the groups tree from the accounts and groups.
    void FillGroupsTree();
    void StoreAccountOrder();
    // Rebuilds the contact list: the visibility test over every contact, in slices on long lists.
    // A refresh asked while one runs starts that one over with the later ids to select; with
    // ShowSelected the contacts of SelectIDs show even when they fail the test.
    void RefreshContacts(const QString &SelectIDs, bool ShowSelected = false);
    bool ContactPasses(TContact &Contact, TContactGroup *Group, qint32 idAccount, const QString &SearchText,
                       qint32 ExcludedField);
    // The find box's text test on one contact (SearchText upper-cased).
    bool MatchSearchText(TContact &Contact, const QString &SearchText);
    void ShowColumnFilter(qint32 idField);
    void FilterPopupClose(TFilterForm *Popup);
    void UpdateFindLabel();
    void UpdateStatusText();
    // The main status bar's text of the list, as UpdateStatusText last gave it.
    QString StatusText() const { return FStatusText; }

    void ApplySplitMode();
    void UpdateQuickFilterButtons();
    void UpdateSortCaption();
    // A contact's value of a list column as the column filter lists and compares it.
    QString GetContactFieldText(TContact &Item, qint32 idField);
    // The field of the list column; 0 for none.
    qint32 ColumnField(int Column) const;
    int ColumnOfField(qint32 idField) const;

    // Draws the contact's picture cut to a circle, or its initials on a circle of its colour.
    void DrawAvatar(TContact *Contact, QPainter &Canvas, const QRect &Rect, bool NoCache, bool LastNameFirst);
    // Shows the focused contact or group in the preview.
    void UpdatePreview(bool Force);
    // Empties the card and the references list before a reload frees the item they show or its
    // field definitions; the next preview fills them again.
    void releasePreviewItem();

    // The customized-view bar's handlers.
    void CustomizedPinBtnClick();
    void CustomizedLblLinkClick(const QString &Link);
    void ViewTemplatesCBChange(int Index);
    void CustHideBtnClick();
    // The quick-filter bar's buttons and the quick-sort menu.
    void QuickFilterClick(QToolButton *Button);
    void QSortBtnPopup();

    void HandleContactsDBEvent(const QString &EventName);
    void WMDataChanged();
    void WMRefreshView();
    void FormShow();
    void FormHide();
    void WMAttachmentsChanged();

    // The contact list's painting, hover hints and cell clicks (contacts_form_cells.cpp).
    // The contact's display name as tag text, its names in the order the view sorts them.
    QString GetContactName(TContact *Contact) const;
    // A two-line entry's name and info line for the row's contact, and their rectangles in the
    // list's viewport (Absolute) or within the row.
    QString GetNodeName(const TTreeNode *Node) const;
    QString GetNodeInfo(const TTreeNode *Node) const;
    QRect GetNodeNameRect(const TTreeNode *Node, bool Absolute) const;
    QRect GetNodeInfoRect(const TTreeNode *Node, bool Absolute) const;
    // The type of the contact field a list column shows; 255 for a column of no contact field.
    int ColumnFieldType(int Column) const;
    // The list shows two-line entries (the new-style card) instead of a table.
    bool TwoLineList() const;
    // The photo column is among the table's columns on screen.
    bool PhotoColumnShown() const;
    // The plain text of a table cell as the list paints it at that width: the readers in the
    // access cell and the users after the created and changed dates in a shared database, the
    // notes on one line, the view's text of other fields.
    QString ListCellText(TContact &Contact, qint32 Field, int CellWidth);
    // The column of the field highlights the find box's words.
    bool HighlightsField(qint32 Field) const;
    // A left click and the mouse moving at a point of the list's viewport.
    void ContactsVTClick(QPoint Pos);
    void ContactsVTMouseMove(QPoint Pos);
    // Paints over the list's rows: the photos of the photo column, and the text that says the
    // search found nothing.
    void ContactsVTAfterPaint(QWidget *Layer);
    // Receives the list's hover hints when set (tests); else they show in the shared hint window.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;

    // The list's in-place edits and the quick-add row over it (contacts_form_edit.cpp,
    // contacts_form_quick_add.cpp).
    // The quick-add row: a one-row list laid over the room the contact list keeps above its rows,
    // shown while the QuickAdd setting is on; its row holds QuickAddContact.
    TListTreeView *ContactsAddNewVT = nullptr;
    TTreeModel *ContactsAddNewModel = nullptr;
    // Opens the quick-add row's editor a moment after a double click.
    QTimer *EditAddNewTimer = nullptr;
    // Whether a cell may be edited in place, the editor it opens and the edited value's storing
    // (Tree: the list or the quick-add row).
    bool ContactsVTEditing(TListTreeView *Tree, const QModelIndex &Cell) const;
    IVTEditLink *ContactsVTCreateEditor(TListTreeView *Tree, const QModelIndex &Node, int Column);
    void ContactsVTNewData(TListTreeView *Tree, int Column, const QVariant &Value);
    // Places the quick-add row over the list's top, aligned with its columns.
    void ContactsVTResize();
    // The quick-add contact (one new contact, not stored yet) and the column being edited, -1 none.
    TContact *QuickAddContact() const;
    int QuickAddColumn() const { return FQuickAddColumn; }
    // Opens the quick-add row's editor in Column (-1: the column it opens first).
    void OpenQuickAdd(int Column);
    // Ends the quick-add row: a typed contact is stored (unless Discard), in the focused group,
    // and selected at the refresh that makes the next quick-add contact.
    void FinishQuickAdd(bool Discard);
    // Escape in the quick-add row's editor: the typed contact is discarded.
    void QuickAddEditCancelled();
    void EditAddNewTimerTimer();
    // The grey prompt's place on the quick-add row; empty while the row is not idle.
    QRect QuickAddPromptRect() const;

    // The groups tree's painting, counts, fold memory and renames (contacts_form_groups_view.cpp),
    // and the drags of both trees (contacts_form_drag.cpp).
    // The groups tree's menu (its tags submenu, contacts_form_group_tags.cpp).
    QMenu *GroupPM = nullptr;
    QMenu *GrTagsMI = nullptr;
    QAction *GrTagsAddMI = nullptr;
    QAction *GrTagsEditMI = nullptr;
    QAction *GrTagsRemoveAllMI = nullptr;
    // Scrolls a tree one row every 25 ms while a drag rests near its edge; its tag names the tree
    // and the direction (1 groups up, 2 groups down, 3 list up, 4 list down).
    QTimer *ScrollTimer = nullptr;
    int ScrollTag() const { return FScrollTag; }
    // The groups tree's hints go here when set (tests), else to the shared hint window.
    std::function<void(QPoint Global, const QString &Text)> GroupsHintHook;
    // The steady clock of the groups tree's fold and double-click rule, in milliseconds, and the
    // tick of the last fold change or double click there (shared by every window).
    static qint64 GroupsTick();
    static qint64 ExpandTick;

    // A row's count as the tree shows it after the name: empty for 0 and while counts are off.
    // Read from the database once until the tree is refilled or a merge comes.
    QString GroupsVTStaticText(const TTreeNode &Node);
    // The name of a row as tag text (accounts and fixed rows quoted as plain text).
    QString GroupsVTNameHTML(const TTreeNode &Node) const;
    int GroupsVTCompareNodes(const TTreeNode &A, const TTreeNode &B) const;
    // Where a row's name and its count are painted, in viewport coordinates; empty when not shown.
    QRect GroupsTextRect(const TTreeNode *Node) const;
    QRect GroupsStaticTextRect(const TTreeNode *Node);
    // The link in a group's name under a point of the viewport; empty for none.
    QString GroupsLinkAt(const TTreeNode *Node, QPoint Pos) const;
    // A fold the user changed: stored as the row's kind remembers it.
    void GroupsVTCollExpanded(TTreeNode *Node, bool Expanded);
    // A click with Ctrl on the focused group's link opens it; true when the click was taken.
    bool GroupsVTClick(QPoint Pos, Qt::KeyboardModifiers Modifiers);
    // False when the double click is ignored (right after a fold, or over the collected addresses).
    bool GroupsVTDblClick(QPoint Pos);
    // Opens the editors of the selected groups (the groups tree entered last) or contacts.
    void EditMIClick();
    // The editor of a new contact or group in the focused group and its account.
    void AddMIClick();
    void AddGroupMIClick();
    void GroupsVTMouseMove(QPoint Pos);
    // Whether the row's name may be edited in place, and the stores of a new name.
    bool GroupsVTEditing(const TTreeNode &Node) const;
    void GroupsVTNewText(TAccount *Account, const QString &Text);
    void GroupNameEdited(TContactGroup *Group, const QString &TagText);

    // Drags over the groups tree and the contact list at Pos (viewport coordinates) with the row
    // and place they would land on; true when the drop would be taken. A drop returns true when it
    // changed something; a failing write raises and stores nothing of the drop.
    bool GroupsVTDragOver(QObject *Source, QPoint Pos, TTreeNode *Target, TDropMode Mode);
    bool GroupsVTDragDrop(QObject *Source, TTreeNode *Target, TDropMode Mode, bool Ctrl);
    bool ContactsVTDragOver(QObject *Source, QPoint Pos, TTreeNode *Target, TDropMode Mode);
    bool ContactsVTDragDrop(QObject *Source, TTreeNode *Target, TDropMode Mode);
    // A drag of the tree's own rows that holds the first account or nothing to move, or starts on
    // the collected addresses, ends at once.
    bool GroupsDragCancelled();
    // The drag left the tree or ended.
    void DragEnded();
    void ScrollTimerTimer();

    void GrTagsMIPopup();
    void GrTagsAddMIClick();
    void GrTagsEditMIClick();
    void GrTagsRemoveAllMIClick();
    void GroupTagItemClick(QAction *Item);

    // The card's field grid, its row controls, notes and References addresses
    // (contacts_form_card.cpp).
    TFieldGrid *AllSG = nullptr;
    QToolButton *MembershBtn = nullptr;
    TTagEditFrame *NotesMem = nullptr;
    // Fills the card's grid and notes from the shown item, one row per field with a value.
    void PageShow();
    // Writes a row of the card (Row -1: the current row) into the shown item and stores it; a
    // contact left without any value goes to the trash as Delete sends it.
    void StoreFieldRow(int Row);
    // The shown item's e-mail addresses for the References page, lower-cased, each once.
    QString LoadReferences(TContact *Contact);
    void CardRowControlChange(int Row);
    void CheckListButtonClick(qint32 idField);
    void DialFieldClick(qint32 idField);
    void ShowAddressOnMapClick(qint32 idField);
    void MembershBtnClick();
    void CardTagInserted(const QString &TagName);
    void NotesMemExit();
    // Stores what is typed into the card and not yet left (a row, a value editor, the notes), so
    // that a command or the window's SaveData works on the contact as the user sees it.
    void StoreOpenEdits();
    // The keyboard focus lies in the card's grid, its row controls or its notes.
    bool CardHasFocus() const;

    // The name line over the card, the splitter between the lists and the preview
    // (contacts_form_pane.cpp).
    // The splitter's drag: the rules of the pane it keeps, then which preview pages show.
    void Splitter1Moved();
    void Splitter1Paint(QPainter &Painter, QWidget *Handle);
    // The card pages show while the preview has room and an item is shown.
    void updatePreviewPages();

    // The letters bar (contacts_form_letters.cpp): a letter jumps the list to the first contact
    // at or after it in the list's order; the command shows or hides the bar, or opens a bar
    // dragged shut with one column.
    void LetterButtonClick(QChar Letter);
    void ViewLettersExecute();
    void ViewLettersUpdate();
    // The header's name line: the shown item's name as tag text, with its links.
    void ContNewNameLblPaint(QPainter &Painter, const QRect &Client);
    void ContNewNameLblClick(QPoint Pos);
    void ContNewNameLblMouseMove(QPoint Pos);
    // Asks the check-list choice when set (tests); else the shared dialog.
    std::function<bool(const QString &Caption, const QString &Values, QString &Value)> CheckListChooser;

    // The new-style card of split mode 3 (contacts_form_new_card.cpp): sections of rows in one or
    // two columns, each value written back and stored as its editor is left or its control clicked
    // (contacts_form_new_card_edit.cpp), laid out again as the box changes size
    // (contacts_form_new_card_layout.cpp).
    QWidget *AllNewTS = nullptr;
    QScrollArea *ContNewSB = nullptr;
    QWidget *ContNewSBPan = nullptr;
    QWidget *ContNewCol1Pan = nullptr;
    QWidget *ContNewCol2Pan = nullptr;
    QWidget *ContNewNamesPan = nullptr;
    QWidget *ContNewPhonesPan = nullptr;
    QWidget *ContNewInternetPan = nullptr;
    QWidget *ContNewAddressesPan = nullptr;
    QWidget *ContNewAdditPan = nullptr;
    QWidget *ContNewMembPan = nullptr;
    QWidget *ContNewNotesPan = nullptr;
    TTagEditFrame *ContNewNotesTEF = nullptr;
    // Lays the card out again a moment after the box stopped changing size.
    QTimer *RedrawTimer = nullptr;
    // Builds the card for the focused contact; a second build for the same contact within two
    // seconds is skipped unless the find box has the focus (typing re-marks the words).
    void BuildNewCard();
    // Shows the current item again after a command changed it, the new-style card without its
    // quick repeat.
    void RebuildChangedCard();
    void ArrangeNewCardColumns();
    // The second column is in use.
    bool NewCardTwoColumnsShown() const;
    void UpdateCardHeader(TContact *Contact);
    void FitNewCardPhoneRow(QLineEdit *Edit);
    void FitNewCardAddressRow(QLineEdit *Edit);
    // The text of the address whose head field is idField, from its rows' edit boxes.
    QString GetNewCardAddressText(qint32 idField) const;
    void NewCardEditExit(QComboBox *Box);
    void NewCardEditChange(QLineEdit *Edit);
    void NewCardCheckBoxClick(QCheckBox *Box);
    void NewCardYesNoClick(QLabel *Value);
    void NewCardCheckListClick(TNewCardRow *Row);
    void NewCardDateChange(QLineEdit *Edit);
    void NewCardDatePicked(TDateFieldFrame *Frame);
    void NewCardRichEditExit(TTagEditFrame *Frame);
    void NewCardNotesExit();
    // The value editor's or the notes' text into the contact and stored, as leaving them does.
    void storeNewCardEditor(QWidget *Editor);
    void storeNewCardNotes();
    // Sized again to the notes' text; Changed: called for a change of the text, which does nothing
    // while its height stays.
    void NewCardNotesResize(bool Changed);
    void StoreNewCardDates();
    void UpdateNewCardLayout();
    void RedrawTimerTimer();
    // Copies a row's plain value to the clipboard (a double click on its name).
    void ContNewNameLblDblClick(TNewCardRow *Row);
    // The card's clock in milliseconds for the repeat rule; empty: the wall clock. Tests set their own.
    static std::function<qint64()> CardClock;
    // The rows a section shows now, in order.
    std::vector<TNewCardRow *> NewCardRows(QWidget *Section) const;

    // The photo menu and the avatar boxes (contacts_form_photo.cpp): the header's ContAvaPB and
    // the classic card's ContAva2PB share their handlers.
    QWidget *ContPhotoPan = nullptr;
    QWidget *ContAva2PB = nullptr;
    QMenu *PhotoPM = nullptr;
    QAction *PhotoLoadMI = nullptr;
    QAction *PhotoSaveMI = nullptr;
    QAction *PhotoClearMI = nullptr;
    void PhotoPMPopup();
    void PhotoLoadMIClick();
    void PhotoSaveMIClick();
    void PhotoClearMIClick();
    void ContAvaPBMouseUp(QWidget *Box, Qt::MouseButton Button, QPoint Global);
    void ContAvaPBPaint(QWidget *Box, QPainter &Painter, bool Hovered);
    // Shows the photo menu at a point when set (tests); else the menu pops up there.
    std::function<void(QMenu *Menu, QPoint Global)> PopupMenuHook;

    // The page buttons over the preview and the tag chips (contacts_form_chips.cpp).
    void UpdateTabButtons();
    void UpdateTagsPanel();
    void ContactEditPCChange();

    // The window's Edit, View and Contact menus sit on this bar, never shown: the main window
    // merges them into its own bar. Made on first use, so each part of the window adds its menus.
    QMenuBar *ModuleMenuBar();

    // The window's commands (contacts_form_commands.cpp; what they do in
    // contacts_form_commands_run.cpp): the actions by name ("Delete", "Copy", "ReadOnly", ...),
    // the tool bar's add button with its menu, the Edit and Contact menus on the module bar and
    // the pop-up menus of the list and the groups tree. Their states follow the focus, the
    // selections and the refreshes once the events of a change have run.
    QAction *CommandAction(const char *Name) const;
    QMenu *AddPM = nullptr;
    QMenu *EditTBXMI = nullptr;
    QMenu *TBXSubmenuItem4 = nullptr;
    QMenu *ContactPM = nullptr;
    // The submenus, each filled as it opens: status, tags, dialling, the e-mail fields, convert.
    QMenu *StatusMI = nullptr;
    QMenu *StatusTBXMI = nullptr;
    QMenu *GrStatusMI = nullptr;
    QMenu *TagsMI = nullptr;
    QMenu *TagsTBXMI = nullptr;
    QMenu *DialSMI = nullptr;
    QMenu *GrDialSMI = nullptr;
    QMenu *DialActionsSMI = nullptr;
    QMenu *SendMailSMI = nullptr;
    QMenu *SendMailASMI = nullptr;
    QMenu *ConvertToSMI = nullptr;
    QMenu *ConvertToASMI = nullptr;
    QAction *PropMI = nullptr;
    QAction *PropTBXMI = nullptr;
    QAction *GrPropMI = nullptr;
    QAction *GrEditMI = nullptr;
    // Shows the item's properties when set (tests); else the properties box.
    std::function<void(TQRVLItem *Item)> ItemPropertiesHook;
    // Applies the command rules to every action and entry now.
    void UpdateCommands();
    void CopyLinkExecute();
    void SelectAllExecute();
    void PrintExecute();
    void UndoExecute();
    void RedoExecute();
    // Locks or unlocks the selection (the current item's state decides which), for undo.
    void ReadOnlyMIClick();
    // Status 0 public, 1 private, 2 custom access of the selection, for undo.
    void StatusMIClick(int Status);
    void StatusTBXMIPopup(QMenu *Menu);
    void AccessToggleExecute();
    void PropMIClick();
    void ContactPMPopup();
    void GroupPMPopup();
    void TBXSubmenuItem4Popup();
    // The selected groups with their sub-groups, sorted, each once: mode 0 all of them, mode 2 only
    // those that are writable and have no read-only group below them.
    QString GetGroupSelectionWithChildren(int Mode);

private:
    void setupCommands();
    void fillCommandMenus();
    void fillContactPM();
    void fillGroupPM();
    void fillTopToolbar();
    void commandsLanguageChanged();
    QMenu *newCommandSubmenu(QWidget *Parent, const char *Name, const std::function<void(QMenu *)> &Popup);
    // The tree the commands act on has the keyboard focus: the contact list, or the groups tree
    // while it was entered last.
    bool commandListFocused() const;
    bool contactListFocused() const;
    bool groupsTreeFocused() const;
    int selectedContactCount() const;
    int selectedGroupCount() const;
    // The selection a status or read-only change writes: the groups' ids while the groups tree
    // was entered last, else the contacts' (the window selection holds both kinds).
    QString commandSelection(bool ForEdit, bool Groups);
    void recordCommandUndo(const QString &IDs, bool Groups);
    // The single e-mail entry, and the submenu of e-mail fields that stands in for it.
    void updateEMailEntries(QMenu *Submenu);
    QTimer *FCommandUpdateTimer = nullptr;

public:
    // Deleting, cutting, copying and pasting contacts and groups (contacts_form_delete.cpp,
    // contacts_form_clipboard.cpp). DeleteSBClick deletes groups while the groups tree was
    // entered last, else contacts; Shift held at its start deletes for good. CopyMIClick is true
    // when the stream reached the clipboard.
    void DeleteSBClick();
    void DeleteMIClick();
    void GrDeleteMIClick();
    bool CopyMIClick();
    void CutMIClick();
    void PasteMIClick();
    // The main window's drop on the trash: the delete command.
    void DropToTrash() override;
    // A cut sends the items to the trash, from where a paste brings them back; with the trash off
    // it would destroy them, so it is offered only while deletions go there.
    static bool CutAllowed();
    // The keys held at the start of a delete (Shift: for good); the keyboard's state when empty.
    std::function<Qt::KeyboardModifiers()> CommandModifiers;
    // Answers the delete questions and hears the paste's warning when set (tests): the button
    // pressed; else the program's message box asks.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> ContactsMessageHook;

private:
    int askContacts(const QString &Text, int CaptionID, unsigned Flags);
    bool shiftHeld() const;
    // The read-only rule of a delete: nothing writable gives the warning, a partly writable
    // selection asks (Yes sets Confirmed); false when the delete stops.
    bool readOnlyRuleAllows(const QString &Writable, const QString &All, bool &Confirmed);
    // The last steps of a delete (and of a cut), without questions: the rows, the items, the
    // refresh.
    void deleteContacts(const QString &IDs, bool ToTrash);
    void deleteGroups(const QString &IDs, bool ToTrash);
    bool copyItems();

public:
    // Mail, e-mail, conversion, tags and dialling of the selected contacts
    // (contacts_form_send.cpp, contacts_form_tags.cpp). The Popup functions fill a submenu as it
    // opens.
    void SendMailMIClick();
    void SendMailSMIPopup(QMenu *Menu);
    void SendEmailMIClick();
    // The internet fields holding an e-mail address in a selected contact, as a comma list of ids.
    QString GetEMailFieldIDs();
    // The selected contacts' addresses of the field, as one recipients text.
    QString GetEMailRecipients(qint32 idField);
    void ConvertToAppointmentExecute();
    void ConvertToTaskExecute();
    void ConvertToNoteExecute();
    void TagsMIPopup(QMenu *Menu);
    void TagsMIClick();
    void TagsAddMIClick();
    void TagsEditMIClick();
    void TagsRemoveAllMIClick();
    void AddTag(const QString &TagName) override;
    bool HasPhoneNumber() const;
    void DialSMIPopup(QMenu *Menu);
    // A tag entry of the contact tag submenu: its tick has flipped already, so a ticked entry adds
    // the tag to the selected contacts and an unticked one removes it.
    void TagItemClick(QAction *Item);
    // A click on a tag chip of the preview: the tag explorer on the shown item's tags.
    void TagChipClick(const QString &Tag);

private:
    // The selected contacts, the focused one first, as the list that shows them holds them.
    std::vector<TContact *> selectedContactItems();
    // The list the contact list shows: the collected addresses or the contact view's contacts.
    TContactList &shownContactList() const;
    // Target: the item kind made (Contacts::ConvertedEventKind, ...ToDoKind, ...NoteKind).
    void convertContacts(int Target);
    // The contact tag submenu's first entries (new tag, the picker, remove all), made when the
    // menu has none yet.
    void ensureTagEntries(QMenu *Menu);
    void contactTagsChanged();

public:
    // The contacts the list shows, in order (tests and screen readers).
    std::vector<TContact *> ShownContacts() const;
    // The passes over the contacts so far: a refresh that a newer one started over counts twice.
    int FillPasses() const { return FFillPasses; }
    // The sliced fill's clock in milliseconds; empty: a steady clock. Tests set their own.
    static std::function<qint64()> FillClock;

    // The find box's field menu and recent searches and the column filter's switch
    // (contacts_form_search.cpp); the View menu's switches, the list header's column menu, the
    // split modes and the groups' sort (contacts_form_views.cpp); the top toolbar's customizing
    // and the quick-filter bar's captions (contacts_form_toolbar.cpp).
    QMenu *FindFieldsPM = nullptr;
    QMenu *RecentSMI = nullptr;
    QAction *MenuItem1 = nullptr;
    // Disabled: no advanced search reaches the module windows yet.
    QAction *AdvSearchMI = nullptr;
    // The column filter's command (Filter() is its lines).
    QAction *FilterAction = nullptr;
    QAction *QFBar = nullptr;
    QAction *QuickAddBar = nullptr;
    QAction *HideGroup = nullptr;
    QAction *ShowNumber = nullptr;
    // The View menu of ModuleMenuBar, merged into the main window's View menu.
    QMenu *ViewMI = nullptr;
    QMenu *SplitModeMI = nullptr;
    QMenu *SortTBXMI = nullptr;
    QMenu *GrSortMI = nullptr;
    QAction *ContCustMI = nullptr;
    QAction *CustToolbarMI = nullptr;
    // The list header's menu: the columns, then these entries.
    QMenu *FieldsPM = nullptr;
    QAction *FieldsPreventMI = nullptr;
    QAction *FieldsResetMI = nullptr;
    QAction *FieldsCustMI = nullptr;
    QMenu *ApplyColumnsToSMI = nullptr;
    QAction *AllGroupsMI = nullptr;
    // The top toolbar's menu.
    QMenu *CustToolbarPM = nullptr;
    QAction *RemoveTBItemMI = nullptr;

    void FindCBChange();
    // The box took the focus: the card's grid stops editing in place.
    void FindCBEnter();
    void FindFieldsPMPopup();
    void FindPopupClick(QAction *Entry);
    void RecentSMIPopup();
    void RecentSearchClick(int Index);
    void FilterExecute();
    void FilterUpdate();
    void QFBarExecute();
    void QuickAddBarExecute();
    // From a control the switch turns; without one (the window's start) only the setting applies.
    void HideGrSBClick(bool FromControl);
    void ShowNumberExecute();
    // The states and checks of the view commands.
    void UpdateViewCommands();
    void SortTBXMIPopup(QMenu *Menu);
    // Entry 0 by name, 1 by change time, 2 by creation time, 3 the manual order.
    void GroupSortClick(int Entry);
    void FieldsPMPopup();
    void ContactFieldsPMClick(int Column);
    void FieldsResetMIClick();
    void ContCustMIClick();
    void FieldsPreventMIClick();
    void ApplyColumnsClick(QAction *Entry);
    void SplitModeClick(int Entry);
    void SplitModeMIPopup();
    // Pos: where the menu was asked for, in the toolbar's coordinates.
    void CustToolbarPMPopup(QPoint Pos);
    void RemoveToolbarItemClick();
    void CustToolbarMIClick();
    void QuickFilterTBResize();
    // Replace the shared dialogs when set (tests): the toolbar customizer, the column chooser and
    // the view templates' manager.
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> CustomizeToolbarHook;
    std::function<bool()> ChooseFieldsHook;
    std::function<void()> ManageViewTemplatesHook;

private:
    void setupViews();
    void setupSearch();
    void setupViewMenu();
    void setupFieldsMenu();
    void setupToolbar();
    void searchLanguageChanged();
    void viewsLanguageChanged();
    QList<qint32> findMenuFieldIDs() const;
    void fitContactColumns();
    QTimer *FViewCommandsTimer = nullptr;

signals:
    // The list stands after a refresh (also when it found nothing).
    void contactsRefreshed();
    // A background reload was merged (also when it found nothing new).
    void dataMerged();
    // The preview shows the focused item.
    void previewShown();

protected:
    bool event(QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void createControls();
    void createLists();
    void createPreview();
    void createBars();
    void barsLanguageChanged();
    // Makes the letters bar in Splitter3 and its command; the list goes in after it.
    void createLettersBar(QWidget *Parent);
    void Splitter3Paint(QPainter &Painter, QWidget *Handle);
    void registerAlerts();
    void storeFilterTemplate();
    void groupsFocusChanged();
    // FSelectedGroups from the groups tree: the focused row first, then the selected ones.
    void rememberGroupSelection();
    void groupsCurrentChanging();
    void contactsFocusChanged();
    void treeEntered(TListTreeView *Tree);
    void findTextChanged();
    void updateFindPrompt();
    QVariant contactCell(const TTreeNode &Node, int Column, int Role) const;
    QVariant groupCell(const TTreeNode &Node, int Role) const;
    void rebuildListColumns();
    void startFill();
    void runFill(quint64 Generation);
    void publishRows(std::vector<TContact *> Rows, bool Final);
    void finishFill();
    // Takes a reload result of the list in by id; false when there was none.
    bool mergeContacts(TContactList &List, bool &Changed);
    void selectAfterFill();
    void previewTabClick(QToolButton *Button);
    // Groups: also the groups tree's width (not while a drag of the outer splitter squeezes it).
    void savePaneSizes(bool Groups = true);
    void applyPaneSizes();
    QString contactRowText(TContact &Contact, qint32 Field) const;
    // The list columns' captions and hints as the view's fields and the language give them now.
    void columnCaptions(QStringList &Texts, QStringList &Hints) const;

    TDB *FDB;
    QMenuBar *TBXToolbar1 = nullptr;
    std::unique_ptr<TAccountList> FAccounts;
    std::unique_ptr<TContactView> FContactView;
    std::unique_ptr<TGroupView> FGroupView;
    std::unique_ptr<TContactList> FCollectedContacts;
    std::unique_ptr<TContactList> FCollectedGroups;
    std::unique_ptr<TContactList> FQuickAddList;
    std::optional<QStringList> FFilter;
    std::unique_ptr<TTemplateList> FFilterTemplates;
    std::unique_ptr<TTemplateList> FViewTemplates;
    QPointer<TFilterForm> FFilterPopup;
    qint64 FFilterClosedTick = 0;
    qint32 FFilterClosedField = 0;
    qint64 FViewTemplateID = 0;
    bool FFillingTemplates = false;
    bool FKeepCustomBar = false;
    QStringList FSelectIDs;
    QStringList FSelectedGroups;
    bool FGroupsActive = false;
    qint64 FSelectAfterRefresh = 0;
    bool FReloadRequested = false;
    bool FFillingGroups = false;
    QString FStatusText;
    qint64 FPreviewID = -1;
    // The row adapters of both trees; rebuilt with their rows.
    std::vector<std::unique_ptr<TItemTreeRow<TContact>>> FContactRows;
    std::vector<std::unique_ptr<TItemTreeRow<TContact>>> FGroupRows;
    std::vector<std::unique_ptr<TContactAccountRow>> FAccountRows;
    // The columns' fields, in the list's column order.
    std::vector<qint32> FColumnFields;
    // The captions and hints the columns were built with.
    QStringList FColumnCaptions;

    // The sliced fill: its pass, the generation that names the fill under way (a slice of an
    // older one does nothing), what the pass found so far and what it tests against.
    struct TPassContext;
    std::unique_ptr<TPassContext> makePassContext(TContactGroup *Group, qint32 idAccount,
                                                  const QString &SearchText);
    bool passes(TPassContext &Context, TContact &Contact, qint32 ExcludedField);
    struct TFill;
    std::unique_ptr<TFill> FFill;
    quint64 FFillGeneration = 0;
    int FFillPasses = 0;
    // A refresh asked while one ran: the later ids to select and its ShowSelected.
    QString FPendingSelectIDs;
    bool FPendingShowSelected = false;
    // A reload's result that came while the list was being filled, merged once the fill ends.
    bool FMergePending = false;
    // Stores of the window's lists under way, and whether a refresh was asked meanwhile.
    int FStoringLists = 0;
    bool FRefreshAfterStore = false;
    // The stored pane sizes wait for the window to be shown (before, the panes have no size).
    bool FPaneSizesDue = false;
    // A reload of the contacts was started for ContactsChanged and has not been merged yet.
    bool FContactsReloadStarted = false;
    std::unique_ptr<TSearchTextCache> FSearchTexts;

    // State of the list's painting and cell clicks.
    void setupListCells();
    void applyListLook();
    bool listViewportEvent(QEvent *Event);
    // The link at a point of a cell (table) or of the name line (two-line list); empty for none.
    QString cellLinkAt(const TTreeNode *Node, int Column, QPoint Pos);
    QString nameLinkAt(const TTreeNode *Node, QPoint Pos);
    // Opens a clicked link; a dead file link the user lets go is taken out of Field's value, or of
    // every value for Field 0.
    void openContactLink(TContact &Contact, qint32 Field, const QString &Link);
    void listHint(QPoint Global, const QString &Text);
    // The layer over the rows that ContactsVTAfterPaint paints.
    QWidget *FAfterPaintLayer = nullptr;
    // Expires with the window's members: the list's event filters outlive them while the window's
    // widgets go.
    std::shared_ptr<int> FCellsAlive = std::make_shared<int>(0);
    // The readers and user names the cells show, read once per refresh ("field:id").
    QHash<QString, QString> FCellUserTexts;
    // The press that the next release completes as a click; none after a double click.
    int FPressRow = -1;
    int FPressColumn = -1;

    // State of the in-place edits and the quick-add row.
    void setupEdit();
    void setupQuickAdd();
    // Makes the next quick-add contact, unless the row is being edited (a refresh that comes
    // meanwhile keeps what is typed).
    void renewQuickAdd();
    // After a refresh: the row shown or not, its columns, the list's room for it and its editing.
    void quickAddRefreshed();
    void copyColumnsToQuickAdd();
    bool twoLineList() const;
    // A list, quick-add or card editor is open, or a list of the window is being stored: merges
    // of reloads wait for it.
    bool editsUnderWay() const;
    // Stores a list of the window's changed items. Storing shows its progress and lets the events
    // run; a refresh or merge that one of them asks for would reload the list and drop the changes
    // not yet written, or free the items being written. Those wait until the list is stored.
    void storeWindowList(TContactList &List);
    // Takes in a merge that waited for an edit, once none is under way.
    void takeWaitingMerge();
    TTreeNode *quickAddNode() const;
    void setQuickAddKind(quint8 Kind);
    bool ContactsVTKeyDown(QKeyEvent *Key);
    bool ContactsAddNewVTKeyDown(QKeyEvent *Key);
    void quickAddClicked(QPoint Pos);
    void quickAddDown();
    void quickAddTab(bool Backward);
    void ContactsVTFocusChanging(const QModelIndex &Now, const QModelIndex &Before);
    void storeEditedContact(TContact &Contact);
    int columnFieldType(int Column) const;
    // The column the quick-add row's prompt stands in and its editor opens first; -1 for none.
    int quickAddPromptColumn() const;
    void ContactsAddNewVTAfterPaint(QWidget *Layer);

    // Set false when the window's members go: handlers still called while its children are being
    // destroyed do nothing.
    struct TEditAlive
    {
        std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
        ~TEditAlive() { *Alive = false; }
    };
    TEditAlive FEditAlive;
    std::unique_ptr<TItemTreeRow<TContact>> FQuickAddRow;
    int FQuickAddColumn = -1;
    qint64 FQuickAddGroupID = 0;
    bool FQuickAddTabbing = false;
    bool FFinishingQuickAdd = false;

    // State of the groups tree's view and of the drags.
    void setupGroupsView();
    void setupDrag();
    void setupGroupTags();
    void dragAutoScroll(TListTreeView *Tree, QPoint Pos);
    void dropGroupRows(TTreeNode *Target, TDropMode Mode);
    void dropContacts(TTreeNode *Target, bool Ctrl);
    void dropListRows(TTreeNode *Target, TDropMode Mode);
    void openGroupLink(TContactGroup *Group, const QString &Link);
    // The selected group rows' ids, the focused one first (accounts and fixed rows left out).
    QString selectedGroupIDs() const;
    void groupTagsChanged();
    // Counts by Contacts::GroupCountKey.
    QHash<qint64, int> FGroupCounts;
    int FScrollTag = 0;
    // Where the drag over the tree of the scroll tag was last seen (viewport coordinates).
    QPoint FScrollPos;
    bool FGroupsAutoScroll = true;
    bool FContactsAutoScroll = true;

    // State of the card's field grid.
    void createCard();
    void addCardRow(TContact &Contact, TContactField *Field, const QString &Value);
    void deleteEmptiedContact(TContact *Contact);
    void cardLinkRemoved(int Row, const QString &Link);
    void repaintShownNode();
    void NotesMemKeyDown(int &Key, Qt::KeyboardModifiers Modifiers);
    bool cardEventFilter(QObject *Watched, QEvent *Event);
    // The card is being filled: no row is written back meanwhile.
    bool FUpdatingPreview = false;

    void setupPane();
    void createNewCard();
    void createPhoto();
    QWidget *newAvatarBox(QWidget *Parent, const char *Name);
    // The focused contact when it is no group: the one whose photo the boxes show.
    TContact *photoContact() const;
    QWidget *newCardSection(const char *Name, int Heading, int HeadingNumber);
    void buildNewCardSections(TContact &Contact);
    TNewCardRow *reusedRow(QWidget *Section, int Index);
    TNewCardRow *newCardRow(QWidget *Section);
    void fillRichRow(TNewCardRow *Row, TContact &Contact, const TContactField &Field, bool Tags, bool Links);
    void fillEditRow(TNewCardRow *Row, TContact &Contact, const QString &Value, bool Phone);
    void addAdditionalRow(TContact &Contact, const TContactField &Field, const QString &Value);
    void addMembershipRow(TContact &Contact);
    void fillNewCardNotes(TContact &Contact);
    void storeNewCardContact(bool Repaint);
    bool newCardEventFilter(QObject *Watched, QEvent *Event);
    void ContNewSBCanResize(QSize Old, QSize New);
    TNewCardRow *rowOf(QWidget *Control) const;
    // The focus should go to the notes editor at the next layout.
    bool FFocusNewNotes = false;
    int FNotesTextHeight = -1;
    qint64 FLastCardBuild = 0;
    // The notes fill the rest of their column (the card is no taller than its box).
    bool FNotesFill = true;
    // The attachments page is in use (the files list rather than the card's icon strip).
    bool FAttachmentsPage = true;
    QString nameLineLinkAt(QPoint Pos);
    // The name shown in the header's name line, as tag text.
    QString FCardName;
};
