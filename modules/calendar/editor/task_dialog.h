#pragma once

// The event editor: a free-standing window editing one calendar event (title, description, period,
// reminders, recurrence, calendar, category, location, priority, busy, privacy, completion,
// attachments). Every module opens it only through the entry functions at the end of this header.
// At most one window per stored event: the non-modal entry raises an open one. The window loads its
// event on the first show, on the main window's database (MainWindowServices().Database), and
// stores it with OK (Enter, Ctrl+Enter) after the busy-time check; closing with changes asks first.
// User-interface thread only. The window frees itself when it closes.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/calendar/core/event_dates.h"
#include "modules/calendar/core/participant_rules.h"
#include "modules/calendar/editor/participant_box.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEventLoop;
class QFrame;
class QLineEdit;
class QStackedWidget;
class QTimer;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class TACEdit;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TAttachmentList;
class TCalendarList;
class TCategoryList;
class TCustomFieldGrid;
class TCustomFieldPage;
class TDB;
class TLocationBox;
class TPageButtons;
class TTagsStrip;
class TMyTimeCombo;
class TParticipantList;
class TQRVLItem;
class TReminder;
class TRepeatInfo;
class TTagEditFrame;
class TTask;
class TTemplatePanelFrame;
class TTaskList;
class TUndoStack;

class TTaskDialog : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TTaskDialog(QWidget *Owner = nullptr);
    ~TTaskDialog() override;

    // ---- inputs set by the entry functions before the first show (task_dialog_entry.cpp)
    qint64 FidItem = 0;
    qint32 FidCalendar = 0;
    TDateTime FStartTime = 0;
    TDateTime FEndTime = 0;
    bool FAllDay = false;
    bool FDeleted = false;
    bool FHistory = false;
    bool FReplySilently = false;
    bool FEditSeries = false;
    TUndoStack *FUndoStack = nullptr;
    QString FTitleHTML;
    QString FTextHTML;
    TQRVLItem *FSourceItem = nullptr;              // not owned
    TAttachmentList *FSourceAttachments = nullptr; // not owned
    // task_dialog_entry.cpp: where the modal entry keeps the result when the window goes.
    int *FModalResultTarget = nullptr;

    // ---- state readable by tests and the program
    TTask *Task() const { return FTask; }
    TTaskList *TaskList() const { return FTaskList.get(); }
    bool Modified() const { return FModified; }
    bool RemindersModified() const { return FRemindersModified; }
    bool RepeatModified() const { return FRepeatModified; }
    enum TModalResult { mrNone = 0, mrOK = 1, mrCancel = 2 };
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    // ---- TAppWindowForm (task_dialog.cpp)
    void AddTag(const QString &TagName) override;
    void UpdateColors() override;
    void LanguageChanged() override;

    // ---- loading (task_dialog_load.cpp)
    void FormShow();

    // ---- storing (task_dialog_store.cpp)
    // Sender: OKBtn, the window itself (close question) or null (silent creation).
    void OKBtnClick(QObject *Sender);
    int CheckTimeSlot();
    // Where the editor reports the use of a feature (event name, value); the program fills it.
    // Unset: nothing is reported. (task_dialog_store.cpp)
    static std::function<void(const QString &Name, const QString &Value)> &UsageEvent();

    // ---- dates and duration (task_dialog_period.cpp)
    TDateTime StartDateTime() const;
    void FillDurationList();
    void DateDTPChange(QObject *Sender);
    void TimeDTPChange(QObject *Sender);
    void EndDateDTPChange();
    void EndTimeDTPChange();
    void DurationCBChange();
    void AllDayCBClick();
    void KeepDurationBtnClick();

    // ---- reminder rows (task_dialog_reminders.cpp)
    void RebuildReminderRows(bool WriteBack, bool Focus);
    void ReminderAddClick();
    int ReminderRowCount() const { return int(FReminderRows.size()); }
    QComboBox *ReminderCombo(int Row) const;
    // Null when the row has none (the delete button shows only with more than one reminder).
    QToolButton *ReminderAdvancedButton(int Row) const;
    QToolButton *ReminderDeleteButton(int Row) const;

    // ---- recurrence panel (task_dialog_repeat.cpp)
    void UpdateRepeatPanel();
    void RepeatCBClick();
    void RepeatInfoChange(QObject *Sender);
    void NeverOnAfterCBChange(QObject *Sender);
    void RepeatAdvBtnClick();

    // ---- keys (task_dialog_keys.cpp)
    bool HandleTabKey(int Key, Qt::KeyboardModifiers Shift);

    // Controls, named as the tests and the accessibility names find them.
    TTagEditFrame *TitleEd = nullptr;
    TTagEditFrame *TextMem = nullptr;
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    QScrollArea *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QDateEdit *DateDTP = nullptr;
    TMyTimeCombo *TimeDTP = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *EndDateDTP = nullptr;
    TMyTimeCombo *EndTimeDTP = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *DurationCB = nullptr;
    QCheckBox *AllDayCB = nullptr;
    QToolButton *KeepDurationBtn = nullptr;
    QWidget *KeepDurationPB = nullptr;
    QLabel *CalendarsLbl = nullptr;
    QComboBox *CalendarsCB = nullptr;
    QLabel *CategoryLbl = nullptr;
    QComboBox *CategoryCB = nullptr;
    QLabel *LocationLbl = nullptr;
    QComboBox *LocationCB = nullptr; // editable
    QLabel *Label6 = nullptr;
    QSlider *CompletionTB = nullptr;
    QLabel *Label10 = nullptr;
    QWidget *ReminderPan = nullptr;
    QVBoxLayout *ReminderRowsLay = nullptr; // the rows go here, top to bottom
    QLabel *Label12 = nullptr;
    QPushButton *ReminderAddBtn = nullptr;
    QWidget *RepeatPan = nullptr;
    QCheckBox *RepeatCB = nullptr;
    QSpinBox *RepeatEd = nullptr; // with its arrows, the interval (RepeadUD)
    QComboBox *RepeatTypeCB = nullptr;
    QComboBox *NeverOnAfterCB = nullptr;
    QDateEdit *ExpiresDTP = nullptr;
    QSpinBox *OccurEd = nullptr; // with its arrows, the count (OccurUD)
    QLabel *OccurLbl = nullptr;
    QToolButton *RepeatAdvBtn = nullptr;
    QWidget *MoreOptPan = nullptr;
    QPushButton *MoreOptBtn = nullptr;
    QWidget *MoreFieldsPan = nullptr;
    QLabel *PriorityLbl = nullptr;
    QComboBox *PriorityCB = nullptr;
    QCheckBox *ExclusiveCB = nullptr;
    QLabel *StatusLbl = nullptr;
    QComboBox *StatusCB = nullptr;
    QCheckBox *ReadOnlyCB = nullptr;
    QFrame *CustomizedPnl = nullptr;
    QLabel *CustomizedLbl = nullptr;
    QWidget *Panel2 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *SaveAndNewBtn = nullptr;
    // Top bar and pages: MainPan holds the event, SecondPan (hidden) the embedded to-do editor.
    QWidget *TopPan = nullptr;
    QComboBox *NewItemCB = nullptr; // event (0) or to-do (1)
    QToolButton *HomeBtn = nullptr;
    QToolButton *CustomBtn = nullptr;
    QToolButton *AttachmentsBtn = nullptr;
    QToolButton *RelatedBtn = nullptr;
    QWidget *MainPan = nullptr;
    QWidget *SecondPan = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *TaskTS = nullptr;
    QWidget *UserFieldsTS = nullptr; // the custom-field page
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    QWidget *TaskNotesPan = nullptr; // title, strip and description
    QWidget *TagsPnl = nullptr;      // the tags strip beside the title, hidden at start
    // Location: the map button and the timers of the suggestions.
    QToolButton *LocationBtn = nullptr;
    QTimer *LocationTimer = nullptr;
    QTimer *LocBugTimer = nullptr;
    // Participants: the panel between the recurrence and the more options; its rows, the address
    // field and the picker button are made by the participants code.
    QWidget *ParticPan = nullptr;
    // Online meeting and templates, inside the more options.
    QCheckBox *GoogleMeetCB = nullptr;
    QLineEdit *GoogleMeetEd = nullptr;
    QPushButton *GoogleMeetCopyBtn = nullptr;
    QPushButton *GoogleMeetJoinBtn = nullptr;
    TTemplatePanelFrame *TemplatePanelFrame1 = nullptr;

    // ---- location (task_dialog_location.cpp)
    // True while the field lists place suggestions instead of the history.
    bool LocationSuggesting() const;

    // ---- participants and invitations (task_dialog_participants.cpp)
    // The address field (Enter or a completion adds), the contact picker, and one row per
    // participant: name and address, answer status menu, attendance menu, delete.
    TACEdit *ParticEd = nullptr;
    QToolButton *ParticBtn = nullptr;
    QScrollArea *ParticSB = nullptr;
    using TParticipantRowWidgets = TParticipantBox::TRow;
    int ParticipantRowCount() const;
    const TParticipantRowWidgets &ParticipantRow(int Index) const;
    void RebuildParticipantRows();
    // Sender null: added by the picker (no warning about a missing mail account). Index: the
    // completion entry chosen, -1 when typed.
    void AddParticipant(QObject *Sender, int Index, const QString &Text);
    void ParticLabClick();
    void ParticDelBtnClick(int Index);
    void ParticStatusItemClick(int Index, int Status);
    void ParticReqMIClick(int Index, bool Optional);
    QStringList ParticEdGetStrings(const QString &Typed);
    const TParticipantList &RemovedParticipants() const { return *FRemovedParticipants; }

    // ---- options and commands (task_dialog_options.cpp)
    // The read-only state the controls show: locked for an event this user may not write, or with
    // the read-only box ticked outside multi-user mode.
    bool EffectiveReadOnly() const;
    void StatusCBChange();
    void GoogleMeetCBClick();
    void GoogleMeetCopyBtnClick();
    void GoogleMeetJoinBtnClick();
    // Entry 1 turns the new event into a to-do (to-do mode).
    void NewItemCBChange();
    // Shift held: for good instead of to the trash; a trashed event is restored.
    void DeleteBtnClick(Qt::KeyboardModifiers Shift);
    void SaveAndNewBtnClick();
    void CancelBtnClick();
    bool IsModified() const;
    void CalendarsCBSelect();
    // The embedded to-do editor of to-do mode; null until the first switch.
    QWidget *ToDoDialog() const { return FToDoDialog; }
    // Set by a to-do editor that shows this editor in its place: the switch back to the to-do hands
    // it this editor's title, description, times, attachments and tags.
    std::function<void(TTaskDialog &Event)> FOnToDoChosen;
    bool SaveAndNewSet() const { return FSaveAndNew; }
    QFrame *Shape6 = nullptr; // the line above the templates panel

    // ---- custom fields (task_dialog_pages.cpp): the event's values on UserFieldsTS, kept
    // until OK, with the commands that add, manage, delete and reorder the event fields.
    TCustomFieldPage *FieldPage() const { return FFieldPage; }
    TCustomFieldGrid *UserFieldsSG = nullptr;

    // ---- page buttons and tags strip (task_dialog_pages.cpp)
    // The references list on ReferencesTS; null while the program offers none (RelatedBtn hidden).
    QWidget *LinksFrame1 = nullptr;
    void UpdateTabButtons();
    void HomeBtnClick();
    void CustomBtnClick();
    void AttachmentsBtnClick();
    void RelatedBtnClick();
    void UpdateTagsStrip();
    // The strip's tag buttons, left to right, and the delete button of each (null when read-only).
    int TagButtonCount() const;
    QAbstractButton *TagButton(int Index) const;
    QToolButton *TagDeleteButton(int Index) const;

    // One reminder row: the reminder (owned by the event's list) and its controls.
    struct TReminderRowWidgets
    {
        TReminder *Reminder = nullptr;
        QWidget *Row = nullptr;
        QComboBox *Combo = nullptr;
        QToolButton *AdvBtn = nullptr;
        QToolButton *DelBtn = nullptr; // null with a single reminder
    };

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    bool focusNextPrevChild(bool Next) override;

private:
    // ---- creation (task_dialog_create.cpp): builds every control and connects its signals
    void FormCreate();
    QWidget *buildLeftColumn();

    // ---- lifecycle (task_dialog.cpp)
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void FormCanResize(int NewWidth, int NewHeight);
    void CategoryCBClick();
    void CategoryCBChange();
    void FillCategories(bool WithEditEntry);
    void AddTypedTag(const QString &TagName);
    void TaskListTagsChange();
    void TaskChange();
    void fitLeftColumn(); // the left column as wide as its contents: it scrolls up and down only

    // ---- loading (task_dialog_load.cpp)
    void loadEvent();

    // ---- keys (task_dialog_keys.cpp)
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    bool FormKeyPress();
    bool keyWanted(int Key, Qt::KeyboardModifiers Shift) const; // FormKeyDown would take it
    bool focusIn(const QWidget *Control) const;                 // the focus is on it or inside it

    // ---- dates (task_dialog_period.cpp)
    void KeepDurationPBPaint();
    void moveExactReminders();
    CalendarView::TEventPeriod periodFromControls() const;
    void syncPeriodFromControls();
    void showPeriod();
    void applyPeriodChange(const CalendarView::TEventPeriodChange &Change, bool ByUser);
    CalendarView::TEventPeriod FPeriod; // the period the controls show

    // ---- reminder rows (task_dialog_reminders.cpp)
    void FillReminderCombo(TReminderRowWidgets &Row);
    void ReminderCBChange(TReminderRowWidgets *Row);
    // True when the "another time" box was confirmed.
    bool ReminderCBClick(TReminderRowWidgets *Row);
    void ReminderCBDropDown(TReminderRowWidgets *Row);
    void ReminderAdvBtnClick(TReminderRowWidgets *Row);
    void ReminderDelClick(TReminderRowWidgets *Row);
    TReminderRowWidgets *reminderRowOf(const QObject *Control) const;
    void nameReminderRows();

    // ---- recurrence panel (task_dialog_repeat.cpp)
    void ExpiresDTPChange();
    void OccurEdChange();
    void setRepeatChildrenEnabled(bool Enabled);

    // ---- storing (task_dialog_store.cpp)
    void storeEvent(bool TimesChanged, int RepeatingBefore);
    qint32 selectedCalendar() const;

    // ---- location (task_dialog_location.cpp)
    void createLocation();          // wires the location controls (end of FormCreate)
    void locationLanguageChanged(); // their texts
    void loadLocation();            // the history and the text (end of the load)
    void LocationCBChange();
    void LocationTimerTimer();
    void LocationSuggestionsReceived(const QString &Query, const QString &Result);
    void LocationCBDropDown();
    void LocationCBCloseUp();
    void LocBugTimerTimer();
    void LocationBtnClick();
    TLocationBox *FLocationBox = nullptr; // wires the field; a child of the window

    // ---- participants and invitations (task_dialog_participants.cpp)
    void createParticipants();
    void participantsLanguageChanged();
    void loadParticipants();
    // Before anything is stored and after the busy check: false ends OKBtnClick (cancelled, or
    // the event was deleted because every own participant declined).
    bool invitationStep();
    // After the store: the cancellations and invitations the invitation step decided.
    void sendingStep();
    bool participantsOwnKey() const; // ParticEd takes its own keys (task_dialog_keys.cpp asks)
    bool participantsKeyFilter(QObject *Watched, QEvent *Event);
    bool participantsCanSend() const;
    bool participantsOnline();
    void participantsSendReplies();
    void participantsLinkContacts();
    void participantsDeleteDeclined();
    TParticipantBox *FParticipantBox = nullptr; // the field, picker and rows; a child of the window
    TInvitationRound FInvitations;

    // ---- options and commands (task_dialog_options.cpp)
    void createOptions();
    void optionsLanguageChanged();
    void loadOptions();
    void UpdateMoreOptionsButton();
    void MoreOptBtnClick();
    void ReadOnlyCBClick();
    void applyDeleteCaption();
    QWidget *FToDoDialog = nullptr; // owned by SecondPan

    // The event's custom-field page on UserFieldsTS; its definitions are read on FDatabase.
    TCustomFieldPage *FFieldPage = nullptr;
    void loadFields();
    void storeFields();

    // ---- page buttons and tags strip (task_dialog_pages.cpp)
    void createPages();
    void pagesLanguageChanged();
    void loadPages();
    void tagBtnClick(const QString &Tag);
    void tagDelBtnClick(const QString &Tag);
    TTagsStrip *FTagsStrip = nullptr;     // a child of the notes panel
    TPageButtons *FPageButtons = nullptr; // a child of the pages

    // ---- state
    TDB *FDatabase = nullptr;
    qint32 FidCategory = 0;
    TDateTime FDuration = 0;
    std::unique_ptr<TCategoryList> FCategories;
    std::unique_ptr<TCalendarList> FCalendars;
    std::unique_ptr<TTaskList> FTaskList;
    TTask *FTask = nullptr;             // item 0 of FTaskList
    TRepeatInfo *FRepeatInfo = nullptr; // the event's rule or its series head's, not owned
    bool FModified = false;
    bool FRemindersModified = false;
    bool FRepeatModified = false;
    bool FUpdating = false;
    bool FKeyHandled = false;
    bool FSaveAndNew = false;
    bool FLocationModified = false;
    QString FPlacesSession;
    std::unique_ptr<TParticipantList> FRemovedParticipants;
    QStringList FOwnReplies;
    QString FOwnAddresses;
    int FModalResult = mrNone;
    bool FLoaded = false;
    std::vector<std::unique_ptr<TReminderRowWidgets>> FReminderRows; // top to bottom

    friend bool ShowTaskEditorModal(qint64 idItem, bool Deleted, bool EditSeries, bool History,
                                    bool ReplySilently);
};

// ---- entry functions (task_dialog_entry.cpp)

// Opens the editor of the event idItem (0: a new event in calendar idCalendar, 0 the default one),
// or raises the open one.
void ShowTaskEditor(qint64 idItem, TUndoStack *UndoStack, bool EditSeries, bool Deleted, qint32 idCalendar);
// The same for a loaded event; a repeating one asks first whether the occurrence or the series is
// edited (cancel opens nothing).
void ShowTaskEditorForItem(TTask &Task, TUndoStack *UndoStack, bool Deleted);
// Modal forms; true when the event was stored with OK.
bool ShowTaskEditorForItemModal(TTask &Task, bool Deleted);
bool ShowTaskEditorModal(qint64 idItem, bool Deleted, bool EditSeries, bool History, bool ReplySilently);
// A new event with the given period; always a window of its own.
void ShowNewTaskEditor(TDateTime Start, TDateTime End, bool AllDay, qint32 idCalendar, TUndoStack *UndoStack);
// A new event made from another item (message, note, contact, to-do): title and description given
// as tag text, attachments without a content id copied. Silent: stored at once, never shown.
void CreateTaskFromItem(const QString &TitleHTML, const QString &TextHTML, TAttachmentList *Attachments,
                        TQRVLItem *SourceItem, bool Silent);
// Occurrence (false) or whole series (true) of a repeating event; false when cancelled.
bool AskRecurrenceEditScope(bool &WholeSeries);
