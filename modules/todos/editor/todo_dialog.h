#pragma once

// The to-do editor: a free-standing window editing one to-do (title, notes, start and due, reminders,
// recurrence, priority, category, completion, location, participants, assignees, list and parent,
// privacy, attachments). Every module opens it only through the entry functions at the end of this
// header. At most one window per stored to-do: the non-modal entries raise an open one. The window
// loads its to-do on the first show on a connection of its own, made from the main window's, and
// keeps every change until OK (Enter, Ctrl+Enter, Save and New); closing with changes asks first.
// It can show an event editor in its place for a new item (the kind box), and an event editor can
// show one in its. User-interface thread only. The window frees itself when it closes.
//
// The class is split by concern, one file each; every section below names its file.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/calendar/editor/participant_box.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class TACEdit;
class QDateEdit;
class TAssigneeFrame2;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TAttachmentList;
class TBaseFieldList;
class TCategoryList;
class TCustomFieldGrid;
class TCustomFieldPage;
class TCheckDateEdit;
class TLocationBox;
class TPageButtons;
class TTagsStrip;
class TContainerSource;
class TDB;
class TMyTimeCombo;
class TParticipantList;
class TQRVLItem;
class TReminder;
class TTagEditFrame;
class TTagToolBarFrame;
class TTaskDialog;
class TTaskFieldList;
class TTemplatePanelFrame;
class TToDo;
class TToDoList;
class TPickerReopenGuard;
class TTreeForm;
class TUndoStack;

namespace ToDoEditor {
enum class TTabPlace;
}

class TToDoDialog : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TToDoDialog(QWidget *Owner = nullptr);
    ~TToDoDialog() override;

    // ---- inputs set by the entry functions before the first show (todo_dialog_entry.cpp)
    qint64 FEditID = 0;   // the to-do to open; 0 for a new one
    qint64 FidParent = 0; // parent of a new to-do; after the fill the edited to-do's parent
    qint32 FidList = 0;   // list of a new to-do; 0: the default list
    bool FDeleted = false;
    bool FHistory = false;
    bool FSendReply = false;
    TUndoStack *FUndoStack = nullptr;
    qint32 FNewPosition = -1;
    QString FInitTitleHTML;
    QString FInitTextHTML;
    TAttachmentList *FInitAttachments = nullptr; // not owned
    TQRVLItem *FSourceItem = nullptr;            // not owned
    TDateTime FLastStart = 0;
    TDateTime FLastDue = 0;
    // Where the modal entry keeps the result when the window goes (todo_dialog_entry.cpp).
    int *FModalResultTarget = nullptr;

    enum TModalResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrNo = 3 };
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    // ---- state readable by tests and the program
    TToDo *ToDo() const { return FToDo; }
    TToDoList *ToDos() const { return FToDos.get(); }
    TDB *Database() const { return FDB.get(); }
    bool Modified() const { return FModified; }

    // =====================================================================================
    // Window: creation, fill, store, delete, close, language, keys, property controls, list and
    // parent, read-only and status, more options, kind switch.
    // Files: todo_dialog.cpp (lifecycle, close question, language), todo_dialog_create.cpp,
    // todo_dialog_load.cpp, todo_dialog_store.cpp, todo_dialog_options.cpp, todo_dialog_keys.cpp,
    // todo_dialog_entry.cpp.
    // =====================================================================================

    // ---- TAppWindowForm
    void AddTag(const QString &TagName) override;
    void UpdateColors() override;
    void LanguageChanged() override;

    void FormShow();
    // Sender: OKBtn, the window itself (close question, Save and New) or null (silent creation).
    void OKBtnClick(QObject *Sender);
    void SaveAndNewBtnClick();
    void DeleteBtnClick(Qt::KeyboardModifiers Shift);
    void CancelBtnClick();
    bool FormCloseQuery();
    void NewItemCBChange();
    void QuickPrintTBIClick();
    bool HandleTabKey(int Key, Qt::KeyboardModifiers Shift);
    void LoadAttachments(bool ReadOnly);
    void ToDoChange();
    bool IsModified() const;
    void TagAdded(const QString &TagName);
    void ItemTagsChanged(TQRVLItem *Item);
    int CompletionValue() const;
    void UpdateParentCaption();
    void ParentBtnClick();
    // The open parent picker, null while none is open; the clock its reopen guard reads (tests).
    TTreeForm *ParentPicker() const { return FParentPicker; }
    void SetPickerClock(std::function<qint64()> NowMs);
    void ReadOnlyCBClick();
    void MoreOptBtnClick();
    void CategoryCBChange();
    void CategoryCBClick();
    void CompletionCBChange();
    void CompletionCBExit();
    void StatusCBChange();
    void ListCBSelect();

    // Controls, named as the tests and the accessibility names find them.
    QWidget *MainPan = nullptr;
    QWidget *SecondPan = nullptr;
    QWidget *TopPan = nullptr;
    QToolBar *TopTB = nullptr;
    QComboBox *NewItemCB = nullptr;
    QAction *QuickPrintTBI = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *ToDoTS = nullptr;
    QWidget *UserFieldsTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    QScrollArea *Panel1 = nullptr;
    QVBoxLayout *Panel1Layout = nullptr; // the left column, top to bottom
    QLabel *PriorityLbl = nullptr;
    QComboBox *PriorityCB = nullptr;
    QLabel *CategoryLbl = nullptr;
    QComboBox *CategoryCB = nullptr;
    QLabel *Label6 = nullptr; // completion label; its accelerator toggles "100%"
    QComboBox *CompletionCB = nullptr;
    QWidget *MoreOptPan = nullptr;
    QPushButton *MoreOptBtn = nullptr;
    QFrame *Shape3 = nullptr;
    TTemplatePanelFrame *TemplatePanelFrame1 = nullptr;
    QWidget *MoreFieldsPan = nullptr;
    QLabel *ListLbl = nullptr;
    QComboBox *ListCB = nullptr;
    QLabel *ParentLbl = nullptr;
    QPushButton *ParentBtn = nullptr;
    QLabel *StatusLbl = nullptr;
    QComboBox *StatusCB = nullptr;
    QCheckBox *ReadOnlyCB = nullptr;
    QWidget *ToDoNotesPan = nullptr;
    TTagEditFrame *TitleEd = nullptr;
    TTagEditFrame *TextMem = nullptr;
    TTagToolBarFrame *TagToolBarFrame1 = nullptr;
    QAction *SelectTagsAC = nullptr;
    QAction *AssigneeBtn = nullptr;
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    TAssigneeFrame2 *AssigneeFrame2 = nullptr;
    QWidget *Panel2 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *SaveAndNewBtn = nullptr;

    // =====================================================================================
    // Dates, reminders and recurrence. Files: todo_dialog_dates.cpp, todo_dialog_reminders.cpp,
    // todo_dialog_repeat.cpp.
    // =====================================================================================

    void TimeDTPChange();
    void EndDateDTPChange();
    void EndTimeDTPChange();
    void DateClearBtnClick();
    void EndDateClearBtnClick();
    void TimeClearBtnClick();
    void EndTimeClearBtnClick();
    void StartTimeCBClick();
    void EndTimeCBClick();
    void ReminderCBClick();
    void ReminderAddClick();
    void RepeatCBClick();
    void RepeatInfoChange();
    void NeverOnAfterCBChange(bool ByUser);
    void RepeatAdvBtnClick();
    void AlignReminders();
    void RebuildReminderRows(bool KeepValues);
    void UpdateRepeatControls();
    // A date picker was ticked by the user (its calendar opened or a digit typed): its time combo
    // and clear button come.
    void DateDTPDropDown(TCheckDateEdit *Picker);
    void ReminderDelClick(int Row);
    void ReminderAdvBtnClick(int Row);
    void ReminderRowChange(int Row);
    void RepeatEdExit();
    void ExpiresDTPChange();
    void OccurEdChange();
    void OccurEdExit();

    // The reminder rows, top to bottom, one per reminder of the edited to-do.
    int ReminderRowCount() const;
    QDateEdit *ReminderDate(int Row) const;
    TMyTimeCombo *ReminderTime(int Row) const;
    QToolButton *ReminderAdvButton(int Row) const;
    QToolButton *ReminderDeleteButton(int Row) const; // null when the row has none

    QWidget *StartDateTimePan = nullptr;
    QLabel *StartTimeLB = nullptr;
    TCheckDateEdit *DateDTP = nullptr;
    TMyTimeCombo *TimeDTP = nullptr;
    QToolButton *DateClearBtn = nullptr;
    QToolButton *TimeClearBtn = nullptr;
    QWidget *EndDateTimePan = nullptr;
    QLabel *EndTimeLB = nullptr;
    TCheckDateEdit *EndDateDTP = nullptr;
    TMyTimeCombo *EndTimeDTP = nullptr;
    QToolButton *EndDateClearBtn = nullptr;
    QToolButton *EndTimeClearBtn = nullptr;
    QCheckBox *ShowInSchCB = nullptr;
    QCheckBox *FloatingCB = nullptr;
    QWidget *ReminderPan = nullptr;
    QCheckBox *ReminderCB = nullptr;
    QPushButton *ReminderAddBtn = nullptr;
    QWidget *RepeatPan = nullptr;
    QCheckBox *RepeatCB = nullptr;
    QSpinBox *RepeatEd = nullptr; // with its arrows, the interval (RepeadUD)
    QComboBox *RepeatTypeCB = nullptr;
    QToolButton *RepeatAdvBtn = nullptr;
    QComboBox *NeverOnAfterCB = nullptr;
    QDateEdit *ExpiresDTP = nullptr;
    QSpinBox *OccurEd = nullptr; // with its arrows, the count (OccurUD)
    QLabel *OccurLbl = nullptr;
    QFrame *CustomizedPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;

    // =====================================================================================
    // Participants, location, tag bar and page buttons. Files: todo_dialog_participants.cpp,
    // todo_dialog_location.cpp, todo_dialog_pages.cpp.
    // =====================================================================================

    void RebuildParticipantRows();
    // Sender null: added by the picker (no warning about a missing mail account). Index: the
    // completion entry chosen, -1 when typed.
    void AddParticipant(QObject *Sender, int Index, const QString &Text);
    void ParticLabClick();
    void ParticRemoveBtnClick(int Index);
    void ParticStatusItemClick(int Index, int Status);
    void ParticReqMIClick(int Index, bool Optional);
    QStringList ParticEdGetStrings(const QString &Typed);
    void LocationCBChange();
    void LocationSuggestionsReceived(const QString &Query, const QString &Result);
    void UpdateTagBar();
    void UpdateTabButtons();
    void HomeBtnClick();
    void AttachmentsBtnClick();
    void RelatedBtnClick();
    void CustomBtnClick();

    QWidget *ParticPan = nullptr;
    TACEdit *ParticEd = nullptr;
    QToolButton *ParticBtn = nullptr;
    QScrollArea *ParticSB = nullptr;
    QLabel *LocationLbl = nullptr;
    QComboBox *LocationCB = nullptr; // editable
    QToolButton *LocationBtn = nullptr;
    QTimer *LocationTimer = nullptr;
    QTimer *LocBugTimer = nullptr;
    QWidget *TagsPnl = nullptr;
    QToolButton *HomeBtn = nullptr;
    QToolButton *CustomBtn = nullptr;
    QToolButton *AttachmentsBtn = nullptr;
    QToolButton *RelatedBtn = nullptr;
    QWidget *LinksFrame1 = nullptr; // the references list; null while the program offers none

    // =====================================================================================
    // The custom-field page: the grid of the to-do's field values, the field commands and the row
    // buttons. File: todo_dialog_fields.cpp.
    // =====================================================================================

    void AddFieldMIClick();
    void EditFieldsBtnClick();
    void DelFieldBtnClick();
    // Up: MoveUpBtn, else MoveDownBtn.
    void MoveUpBtnClick(bool Up);
    void FieldBtnUpdate();
    void UpdateFieldMoveButtons();
    void FitFieldColumns();
    // No to-do of the database holds a value for the field.
    bool FieldUnused(qint32 idField) const;
    // The editor's own field definitions (null before the first fill).
    TTaskFieldList *Fields() const;
    bool FieldsChanged() const;
    bool FieldsMoved() const;

    // The page on UserFieldsTS (its tool bar, row buttons and field dialogs) and its grid.
    TCustomFieldPage *FieldPage() const { return FFieldPage; }
    TCustomFieldGrid *UserFieldsSG = nullptr;

    // What the tests and the program read of this section.
    bool LocationSuggesting() const; // the box lists place suggestions instead of the history
    int ParticipantRowCount() const;
    const TParticipantBox::TRow &ParticipantRow(int Index) const;
    // Participants removed after their invitation; the store notifies them.
    const TParticipantList &NewParticipants() const { return *FNewParticipants; }
    int TagButtonCount() const;
    QAbstractButton *TagButton(int Index) const;
    QToolButton *TagDeleteButton(int Index) const;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool focusNextPrevChild(bool Next) override;

private:
    // ---- window (todo_dialog*.cpp of the first section)
    void FormCreate();
    void FormDestroy();
    void FormCanResize(int NewWidth, int NewHeight);
    // The switch back from the embedded event editor: its values become the to-do's.
    void takeEventValues(TTaskDialog &Event);
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    bool keyWanted(int Key, Qt::KeyboardModifiers Shift) const; // FormKeyDown would take it
    bool focusIn(const QWidget *Control) const;                 // the focus is on it or inside it
    ToDoEditor::TTabPlace tabPlaceOfFocus() const;
    void loadNewToDo(); // fill step of a new to-do: list, parent, position, the item it is made from
    static std::unique_ptr<TContainerSource> makeListsSource(TDB &DB);
    void FillCategories();
    void fillStatusItems();
    void applyDeleteCaption();
    void updateMoreOptions();
    void updateTagActions();
    bool effectiveReadOnly() const;
    void createAssignees(QVBoxLayout *Column);
    void SelectTagsACExecute();
    void TemplateChosen(QObject *Sender);
    void TemplateSave();  // the edited to-do as a new template, named by the user
    void fitLeftColumn(); // the left column as wide as its contents: it scrolls up and down only

    // ---- dates, reminders and recurrence: made, filled, read back and checked by the window
    void createDates(QVBoxLayout *Column);     // the start and due rows, show-in-schedule, floating
    void createRepeat(QVBoxLayout *Column);    // the recurrence panel
    void createReminders(QVBoxLayout *Column); // the reminder panel
    void datesLanguageChanged();
    void loadDates();  // fill steps: dates, show-in-schedule, floating, reminder rows
    void loadRepeat(); // fill steps: the recurrence controls
    // Store steps 4 and 5: false stops the store (the moved-series question was cancelled); may
    // make FToDo a new to-do of the list.
    bool checkRepeatBeforeStore();
    void storeDates();     // start, due, show-in-schedule, floating into FToDo
    void storeReminders(); // reminders from the rows, or none
    void storeRepeat();    // an unticked rule is deleted
    void setDatesReadOnly(bool ReadOnly);

    // ---- custom fields (todo_dialog_fields.cpp)
    TCustomFieldPage *FFieldPage = nullptr;
    void createFields();
    void fieldsLanguageChanged();
    void loadFields(); // one row per definition: the first fill, and again after managing them
    void setFieldsReadOnly(bool ReadOnly);
    // Store step 6: the definitions deleted, renamed, added and moved, in one transaction.
    void storeFieldDefinitions();
    // Store step 10: every row's value into the to-do.
    void storeFieldValues();

    // ---- participants, location, tag bar, pages: made, filled, read back by the window
    void createLocation(QVBoxLayout *Column);
    void createParticipants(QVBoxLayout *Column);
    void createTagBar();             // TagsPnl on ToDoNotesPan beside TitleEd
    void createPages(QToolBar *Bar); // the page buttons, right-aligned in the top bar
    void peopleLanguageChanged();
    void loadParticipants();
    void loadLocation();
    // Store steps 7 to 9: false stops the store (a question cancelled, or the to-do was deleted
    // because every own address declined).
    bool invitationStep();
    // Store step 21: the invitations and notices the invitation step decided.
    void sendingStep();
    // Store step 22: a new location goes into the history.
    void storeLocationHistory();
    bool participantsOwnKey() const; // the participant box or its completion list takes the key

    // ---- state
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<TCategoryList> FCategories;
    std::unique_ptr<TToDoList> FToDos;
    TToDo *FToDo = nullptr; // item 0 of FToDos, or the new to-do of a moved series
    std::unique_ptr<TContainerSource> FToDoLists;
    QString FMyAddresses;
    QStringList FMyStatuses; // "address=status" of the own participants as loaded
    std::unique_ptr<TParticipantList> FNewParticipants;
    int FModalResult = mrNone;
    bool FModified = false;
    bool FRemindersChanged = false;
    bool FLoading = false;
    bool FFirstShow = false;
    bool FRepeatChanged = false;
    bool FDatesChanged = false;
    bool FLocationChanged = false;
    bool FKeyHandled = false;
    bool FSaveAndNew = false;
    bool FMovingReminders = false;
    TDateTime FDuration = -1;
    QString FPlacesSessionID;
    QString FLocationItems;
    QString FChosenLocation;
    TTreeForm *FParentPicker = nullptr;
    std::unique_ptr<TPickerReopenGuard> FPickerGuard; // a click that closed the picker does not reopen it
    QWidget *FEventEditor = nullptr;                  // the embedded event editor, made on the first switch

    // ---- dates, reminders and recurrence: private members of that section go here
    struct TReminderRowWidgets
    {
        QWidget *Row = nullptr;
        TReminder *Reminder = nullptr;
        QDateEdit *Date = nullptr;
        TMyTimeCombo *Time = nullptr;
        QToolButton *AdvBtn = nullptr;
        QToolButton *DelBtn = nullptr;
    };
    std::vector<TReminderRowWidgets> FReminderRows;
    QVBoxLayout *FReminderRowsLay = nullptr;
    bool FDatesLocked = false; // read-only: the date, reminder and recurrence controls stay as they are
    // The texts of a time combo of the dates or of a reminder row.
    static void timeComboTexts(TMyTimeCombo *Combo);
    // The picker's date plus its time combo's time of day (0: no time).
    TDateTime startValue() const;
    TDateTime dueValue() const;
    TDateTime rowValue(const TReminderRowWidgets &Row) const;
    // Shows a date-time in a time combo; a time of day of 0 shows as no time.
    static void showTime(TMyTimeCombo *Combo, TDateTime Value);
    void showRowValue(const TReminderRowWidgets &Row, TDateTime Value);
    void takeRowsIntoReminders();
    // The stored series after its dates went into a new to-do instead: kept, unchanged, while
    // the window's frames may still point at it.
    std::unique_ptr<TQRVLItem> FLeftSeries;
    int reminderRowOf(const QObject *Control) const;
    TDateTime defaultPickerValue() const;
    bool repeatLoaded() const; // the end-date picker no longer holds its marker date
    void showRepeatRule();
    void setRepeatChildrenEnabled(bool Enabled);
    void showRepeatText();

    // ---- participants, location, tag bar, pages: private members of that section go here
    void locationLanguageChanged();
    TParticipantBox *FParticipantBox = nullptr; // field, picker and rows; a child of the window
    TInvitationRound FInvitations;              // decided by the invitation step, sent after the store
    TLocationBox *FLocationBox = nullptr;       // wires the location box; a child of the window
    TTagsStrip *FTagsStrip = nullptr;           // the tag bar; a child of ToDoNotesPan
    TPageButtons *FPageButtons = nullptr;       // the page buttons; a child of PageControl1

    friend bool ShowToDoEditorModal(qint64 idItem, bool Deleted, bool History, bool SendReply);
};

// ---- entry functions (todo_dialog_entry.cpp)

// Opens the editor of the to-do idItem or raises its open window. Non-zero defaults replace the
// to-do's dates and tick show-in-schedule (the calendar passes the clicked slot).
void ShowToDoEditor(qint64 idItem, TUndoStack *UndoStack, bool Deleted, TDateTime DefaultStart = 0,
                    TDateTime DefaultDue = 0);
// A new to-do under idParent (0: none) in idList (0: the default list) at a position code.
void ShowNewToDoEditor(qint64 idParent, qint32 idList, TUndoStack *UndoStack, qint32 Position);
// Modal; true when the to-do was stored with OK.
bool ShowToDoEditorModal(qint64 idItem, bool Deleted, bool History, bool SendReply);
// A new to-do made from another item: title and notes as tag text, attachments that are not links
// copied, an event source's times and place taken. Silent: stored at once, never shown.
void CreateToDoFromItem(const QString &TitleHTML, const QString &TextHTML, TAttachmentList *Attachments,
                        TQRVLItem *SourceItem, bool Silent);
// A to-do editor made inside Parent for an event editor's to-do mode, starting from its title,
// notes and times.
QWidget *CreateEmbeddedToDoEditor(QWidget *Parent, const QString &TitleHTML, const QString &TextHTML,
                                  TDateTime Start, TDateTime End);
