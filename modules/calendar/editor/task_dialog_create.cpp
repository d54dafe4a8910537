/*
 * Builds the controls of the event editor once, while the window is constructed, and connects
 * their signals to the window's handlers; no event data is read here. FormCreate makes the top
 * bar, the pages, the notes side and the bottom buttons, and takes the scrolling left column from
 * buildLeftColumn. The pointers it fills are the ones the loading, period, reminder and storing
 * code works on, so they have to be set before any of that runs. Order matters near the end: the
 * location, participants, options and pages steps build on the finished controls, and the texts
 * come last.
 */
#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/editor_parts.h"
#include "modules/calendar/editor/location_box.h"

#include "items/core/categories.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/select_combos.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Building the controls. Texts come from LanguageChanged; here only structure, names and signals.

namespace {

// The bracket beside the start and end rows that the keep-duration button sits on.
class TKeepDurationBracket : public QWidget
{
public:
    // The fixed width leaves just the height to the layout, which stretches the widget over the
    // start and end rows.
    explicit TKeepDurationBracket(QWidget *Parent) : QWidget(Parent) { setFixedWidth(8); }

protected:
    // Draws three sides and leaves the left one open, towards the date rows. Pixels run from 0 to
    // width - 1, so at 8 pixels wide w is 7 and the line goes (0,0), (7,0), (7,h), (0,h); without
    // the - 1 the right and bottom strokes would fall outside the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QColor(0x68, 0x68, 0x68));
        const int w = width() - 1;
        const int h = height() - 1;
        const QPoint points[] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        painter.drawPolyline(points, 4);
    }
};

} // namespace

TTaskDialog::TTaskDialog(QWidget *Owner) : TAppWindowForm(Owner)
{
    // Closing deletes the object, so the window has to be created with new, and a caller must not
    // read members such as FModalResult through an old pointer after the close. FModalResultTarget
    // exists to carry the result out.
    setAttribute(Qt::WA_DeleteOnClose);
    // Run from the constructor, so that an entry function finds every pointer set here ready while
    // it fills in the inputs before the first show.
    FormCreate();
}

void TTaskDialog::FormCreate()
{
    setObjectName(QStringLiteral("TaskDialog"));
    resize(920, 640);
    // The returned font is kept because the title field further down is sized from its point size.
    const QFont windowFont = EditorParts::SetWindowFont(this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    // Top bar: event or to-do on the left, the page buttons on the right.
    TopPan = new QWidget(this);
    TopPan->setObjectName(QStringLiteral("TopPan"));
    auto *topLay = new QHBoxLayout(TopPan);
    topLay->setContentsMargins(0, 0, 0, 0);
    NewItemCB = EditorParts::ListCombo(TopPan, "NewItemCB");
    topLay->addWidget(NewItemCB);
    topLay->addStretch(1);
    // Iterates over the addresses of the members, so each new button lands in its own pointer. The
    // order of the list is the order on screen, with HomeBtn at the far right. Without a focus
    // policy a click on a page button leaves the keyboard focus in the field being edited.
    for (QToolButton **button : {&RelatedBtn, &AttachmentsBtn, &CustomBtn, &HomeBtn}) {
        *button = new QToolButton(TopPan);
        (*button)->setCheckable(true);
        (*button)->setAutoRaise(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        topLay->addWidget(*button);
    }
    RelatedBtn->setObjectName(QStringLiteral("RelatedBtn"));
    AttachmentsBtn->setObjectName(QStringLiteral("AttachmentsBtn"));
    CustomBtn->setObjectName(QStringLiteral("CustomBtn"));
    HomeBtn->setObjectName(QStringLiteral("HomeBtn"));
    root->addWidget(TopPan);

    const EditorParts::TPans pans = EditorParts::CreatePans(this, root);
    MainPan = pans.Main;
    SecondPan = pans.Second;
    QVBoxLayout *mainLay = pans.MainLay;

    CustomizedPnl = new QFrame(MainPan);
    CustomizedPnl->setObjectName(QStringLiteral("CustomizedPnl"));
    CustomizedPnl->setFrameShape(QFrame::StyledPanel);
    auto *summaryLay = new QHBoxLayout(CustomizedPnl);
    summaryLay->setContentsMargins(6, 2, 6, 2);
    CustomizedLbl = new QLabel(CustomizedPnl);
    CustomizedLbl->setObjectName(QStringLiteral("CustomizedLbl"));
    CustomizedLbl->setWordWrap(true);
    summaryLay->addWidget(CustomizedLbl);
    // A hidden widget takes no room in its layout, so the pages move up until the summary is
    // shown.
    CustomizedPnl->hide();
    mainLay->addWidget(CustomizedPnl);

    // The pages, chosen by the top bar's buttons (no tabs).
    PageControl1 = new QStackedWidget(MainPan);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    mainLay->addWidget(PageControl1, 1);
    TaskTS = new QWidget(PageControl1);
    TaskTS->setObjectName(QStringLiteral("TaskTS"));
    UserFieldsTS = new QWidget(PageControl1);
    UserFieldsTS->setObjectName(QStringLiteral("UserFieldsTS"));
    AttachmTS = new QWidget(PageControl1);
    AttachmTS->setObjectName(QStringLiteral("AttachmTS"));
    ReferencesTS = new QWidget(PageControl1);
    ReferencesTS->setObjectName(QStringLiteral("ReferencesTS"));
    // The order of these calls sets the page indexes: 0 event, 1 custom fields, 2 attachments, 3
    // references. A stacked widget makes the first page added the current one, so the editor
    // starts on TaskTS.
    PageControl1->addWidget(TaskTS);
    PageControl1->addWidget(UserFieldsTS);
    PageControl1->addWidget(AttachmTS);
    PageControl1->addWidget(ReferencesTS);
    AttachmFilesFrame2 = EditorParts::CreateAttachmentsPage(AttachmTS);
    // This page and the custom-field page get just an empty layout without margins; their contents
    // are put in separately, and the references list may be absent altogether.
    auto *referencesLay = new QVBoxLayout(ReferencesTS);
    referencesLay->setContentsMargins(0, 0, 0, 0);
    auto *fieldsLay = new QVBoxLayout(UserFieldsTS);
    fieldsLay->setContentsMargins(0, 0, 0, 0);

    QHBoxLayout *body = EditorParts::CreatePageBody(TaskTS);

    Panel1 = EditorParts::CreateColumnArea(TaskTS);
    // The column is created without a parent; setWidget hands its ownership to the scroll area. It
    // has to come before the next line, which measures it through Panel1->widget().
    Panel1->setWidget(buildLeftColumn());
    // A first width, measured while the labels still lack the texts that LanguageChanged sets at
    // the end. fitLeftColumn is the method that matches the column to its real contents.
    Panel1->setMinimumWidth(Panel1->widget()->sizeHint().width() + 20);
    body->addWidget(Panel1);

    TaskNotesPan = new QWidget(TaskTS);
    TaskNotesPan->setObjectName(QStringLiteral("TaskNotesPan"));
    auto *right = new QVBoxLayout(TaskNotesPan);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(6);
    TitleEd = EditorParts::CreateTitleEdit(TaskNotesPan, windowFont.pointSize());
    right->addWidget(TitleEd);
    // The strip lies over the title's right end; the pages code places it.
    TagsPnl = new QWidget(TaskNotesPan);
    // Left out of the layout on purpose: a layout would give it a row of its own. Being created
    // after TitleEd, it is stacked above that sibling and can cover part of it.
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    TagsPnl->hide();
    TextMem = EditorParts::CreateNotesEdit(TaskNotesPan);
    right->addWidget(TextMem, 1);
    AttachmFilesFrame1 = new TAttachmFrame2(TaskNotesPan);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    right->addWidget(AttachmFilesFrame1);
    // The stretch of 1 gives extra window width to the notes side, while the left column has no
    // stretch of its own. In the same way TextMem takes the spare height above.
    body->addWidget(TaskNotesPan, 1);

    // Fills the button members passed to it, which are null until here, so the connections to
    // OKBtn and CancelBtn have to follow this call.
    EditorParts::CreateBottomButtons(MainPan, mainLay, Panel2, DeleteBtn, SaveAndNewBtn, OKBtn, CancelBtn);

    // Creates the two timers into the members; they must exist before createLocation does its
    // wiring.
    TLocationBox::CreateTimers(this, LocationTimer, LocBugTimer);

    // The result is set before the call, so it is already in place if storing ends in closing the
    // window. Passing OKBtn tells OKBtnClick that the button was pressed, as opposed to the close
    // question or a silent creation.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        FModalResult = mrOK;
        OKBtnClick(OKBtn);
    });
    // Goes through close(), so the normal closing path with its question about changes applies
    // here as well.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        FModalResult = mrCancel;
        close();
    });

    EditorParts::WireTextEdits(
        TitleEd, TextMem, [this](const QString &Tag) { AddTypedTag(Tag); }, 8);

    // These four steps need the controls made above, for instance ParticPan for the participant
    // rows and the timers for the location field. They run before LanguageChanged because they add
    // controls that need texts too.
    createLocation();
    createParticipants();
    createOptions();
    createPages();

    ApplyDatePickerFormats(this);
    // One day below DateDTP's lower limit of 1 January 1900, so an end date just before the
    // earliest start can be held while the period is being corrected. Qt would otherwise move it
    // up to the limit.
    EndDateDTP->setMinimumDate(QDate(1899, 12, 31));
    // Last, because it sets the texts of controls made in all the steps above. Called from the
    // constructor, the virtual call resolves to this class's own version.
    LanguageChanged();
}

// Returns the column without a parent; the caller must hand it to an owner. Qt's default focus
// chain follows the order of creation, so moving a block here can also change its place in the Tab
// order. Most connections are made at the end, after ranges and start values are set, so that
// those settings do not run handlers against controls that do not exist yet.
QWidget *TTaskDialog::buildLeftColumn()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("LeftColumn"));
    auto *lay = new QVBoxLayout(column);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);

    // Period: start and end rows joined by the keep-duration bracket, then duration and all-day.
    auto *period = new QGridLayout;
    period->setHorizontalSpacing(6);
    period->setVerticalSpacing(4);
    DateDTP = EditorParts::DatePicker(column, "DateDTP");
    // Qt moves a date outside the range to the nearer limit: setting 5 May 2100 would leave 31
    // December 2099 in the field.
    DateDTP->setDateRange(QDate(1900, 1, 1), QDate(2099, 12, 31));
    TimeDTP = new TMyTimeCombo(column);
    TimeDTP->setObjectName(QStringLiteral("TimeDTP"));
    TimeDTP->SetNewLook(true);
    EndDateDTP = EditorParts::DatePicker(column, "EndDateDTP");
    EndTimeDTP = new TMyTimeCombo(column);
    EndTimeDTP->setObjectName(QStringLiteral("EndTimeDTP"));
    EndTimeDTP->SetNewLook(true);
    Label1 = EditorParts::BuddyLabel(column, "Label1", DateDTP);
    Label2 = EditorParts::BuddyLabel(column, "Label2", EndDateDTP);
    KeepDurationPB = new TKeepDurationBracket(column);
    KeepDurationPB->setObjectName(QStringLiteral("KeepDurationPB"));
    KeepDurationBtn = new QToolButton(column);
    KeepDurationBtn->setObjectName(QStringLiteral("KeepDurationBtn"));
    KeepDurationBtn->setCheckable(true);
    KeepDurationBtn->setAutoRaise(true);
    KeepDurationBtn->setText(QStringLiteral("\u21C5"));
    KeepDurationBtn->setFixedSize(20, 20);
    period->addWidget(Label1, 0, 0);
    period->addWidget(DateDTP, 0, 1);
    period->addWidget(TimeDTP, 0, 2);
    // Bracket and button both span grid rows 0 and 1, which makes the bracket as high as the two
    // date rows and centres the button between them.
    period->addWidget(KeepDurationPB, 0, 3, 2, 1);
    period->addWidget(KeepDurationBtn, 0, 4, 2, 1, Qt::AlignVCenter);
    period->addWidget(Label2, 1, 0);
    period->addWidget(EndDateDTP, 1, 1);
    period->addWidget(EndTimeDTP, 1, 2);
    DurationCB = EditorParts::ListCombo(column, "DurationCB");
    DurationCB->setMaxVisibleItems(10);
    Label3 = EditorParts::BuddyLabel(column, "Label3", DurationCB);
    AllDayCB = new QCheckBox(column);
    AllDayCB->setObjectName(QStringLiteral("AllDayCB"));
    period->addWidget(Label3, 2, 0);
    period->addWidget(DurationCB, 2, 1);
    period->addWidget(AllDayCB, 2, 2);

    // Where it belongs: calendar, category, location.
    CalendarsCB = EditorParts::ListCombo(column, "CalendarsCB");
    CalendarsLbl = EditorParts::BuddyLabel(column, "CalendarsLbl", CalendarsCB);
    CategoryCB = EditorParts::ListCombo(column, "CategoryCB");
    CategoryLbl = EditorParts::BuddyLabel(column, "CategoryLbl", CategoryCB);
    LocationCB = EditorParts::LocationCombo(column);
    LocationLbl = EditorParts::BuddyLabel(column, "LocationLbl", LocationCB);
    period->addWidget(CalendarsLbl, 3, 0);
    // Spans columns 1 and 2, the width of date and time together; the bracket's columns 3 and 4
    // stay free.
    period->addWidget(CalendarsCB, 3, 1, 1, 2);
    period->addWidget(CategoryLbl, 4, 0);
    period->addWidget(CategoryCB, 4, 1, 1, 2);
    LocationBtn = EditorParts::MapButton(column);
    auto *locationRow = new QHBoxLayout;
    locationRow->setSpacing(2);
    locationRow->addWidget(LocationCB, 1);
    locationRow->addWidget(LocationBtn);
    period->addWidget(LocationLbl, 5, 0);
    period->addLayout(locationRow, 5, 1, 1, 2);

    // Completion: none, then 0 to 100 % in quarters.
    CompletionTB = new QSlider(Qt::Horizontal, column);
    CompletionTB->setObjectName(QStringLiteral("CompletionTB"));
    // Six positions: 0 is "none" and a value v from 1 to 5 stands for (v - 1) * 25 %, so 1 is 0 %,
    // 3 is 50 % and 5 is 100 %. Code that reads the slider has to keep 0 and 1 apart.
    CompletionTB->setRange(0, 5);
    // Qt's default page step of 10 exceeds the whole range, so a single Page Up or a click in the
    // groove would jump to the end.
    CompletionTB->setPageStep(1);
    CompletionTB->setTickPosition(QSlider::TicksBelow);
    CompletionTB->setTickInterval(1);
    Label6 = EditorParts::BuddyLabel(column, "Label6", CompletionTB);
    Label10 = new QLabel(column);
    Label10->setObjectName(QStringLiteral("Label10"));
    period->addWidget(Label6, 6, 0);
    period->addWidget(CompletionTB, 6, 1, 1, 2);
    period->addWidget(Label10, 7, 1, 1, 2);
    period->setColumnStretch(1, 1);
    period->setColumnStretch(2, 1);
    lay->addLayout(period);

    // Reminders: the rows are built at run time into ReminderRowsLay.
    ReminderPan = new QWidget(column);
    ReminderPan->setObjectName(QStringLiteral("ReminderPan"));
    auto *reminderLay = new QGridLayout(ReminderPan);
    reminderLay->setContentsMargins(0, 0, 0, 0);
    reminderLay->setHorizontalSpacing(6);
    Label12 = new QLabel(ReminderPan);
    Label12->setObjectName(QStringLiteral("Label12"));
    // Created without a parent; addLayout below attaches it to the panel. As it fills one grid
    // cell, the add button in the next row stays under the reminders however many there are, and
    // the top alignment keeps the label beside the first.
    ReminderRowsLay = new QVBoxLayout;
    ReminderRowsLay->setSpacing(2);
    ReminderAddBtn = new QPushButton(ReminderPan);
    ReminderAddBtn->setObjectName(QStringLiteral("ReminderAddBtn"));
    ReminderAddBtn->setFlat(true);
    reminderLay->addWidget(Label12, 0, 0, Qt::AlignTop);
    reminderLay->addLayout(ReminderRowsLay, 0, 1);
    reminderLay->addWidget(ReminderAddBtn, 1, 1, Qt::AlignLeft);
    reminderLay->setColumnStretch(1, 1);
    lay->addWidget(ReminderPan);
    connect(ReminderAddBtn, &QPushButton::clicked, this, [this] { ReminderAddClick(); });

    // Recurrence: every <n> <kind>, its end, the full rule dialog.
    RepeatPan = new QWidget(column);
    RepeatPan->setObjectName(QStringLiteral("RepeatPan"));
    auto *repeatLay = new QGridLayout(RepeatPan);
    repeatLay->setContentsMargins(0, 0, 0, 0);
    repeatLay->setHorizontalSpacing(6);
    RepeatCB = new QCheckBox(RepeatPan);
    RepeatCB->setObjectName(QStringLiteral("RepeatCB"));
    RepeatEd = new QSpinBox(RepeatPan);
    RepeatEd->setObjectName(QStringLiteral("RepeatEd"));
    // An interval of 0 cannot be entered. Qt clamps values set from code as well, so 300 would
    // show as 250.
    RepeatEd->setRange(1, 250);
    RepeatTypeCB = EditorParts::ListCombo(RepeatPan, "RepeatTypeCB");
    RepeatAdvBtn = new QToolButton(RepeatPan);
    RepeatAdvBtn->setObjectName(QStringLiteral("RepeatAdvBtn"));
    RepeatAdvBtn->setText(QStringLiteral("..."));
    NeverOnAfterCB = EditorParts::ListCombo(RepeatPan, "NeverOnAfterCB");
    ExpiresDTP = EditorParts::DatePicker(RepeatPan, "ExpiresDTP");
    // The minimum must not lie above the marker date set next, or Qt would clamp the marker and it
    // could no longer be recognised. The date signal is connected further down, so setting the
    // marker does not run ExpiresDTPChange.
    ExpiresDTP->setMinimumDate(QDate(1899, 12, 30));
    ExpiresDTP->setDate(QDate(1899, 12, 31)); // the "not loaded yet" value
    OccurEd = new QSpinBox(RepeatPan);
    OccurEd->setObjectName(QStringLiteral("OccurEd"));
    OccurEd->setRange(1, 250);
    OccurLbl = new QLabel(RepeatPan);
    OccurLbl->setObjectName(QStringLiteral("OccurLbl"));
    OccurLbl->setBuddy(OccurEd);
    repeatLay->addWidget(RepeatCB, 0, 0);
    repeatLay->addWidget(RepeatEd, 0, 1);
    repeatLay->addWidget(RepeatTypeCB, 0, 2);
    repeatLay->addWidget(RepeatAdvBtn, 0, 3);
    auto *endLay = new QHBoxLayout;
    endLay->addWidget(NeverOnAfterCB);
    endLay->addWidget(ExpiresDTP);
    endLay->addWidget(OccurEd);
    endLay->addWidget(OccurLbl);
    endLay->addStretch(1);
    repeatLay->addLayout(endLay, 1, 1, 1, 3);
    repeatLay->setColumnStretch(2, 1);
    lay->addWidget(RepeatPan);

    // Participants: rows, the address field and the picker are made by the participants code.
    ParticPan = new QWidget(column);
    ParticPan->setObjectName(QStringLiteral("ParticPan"));
    lay->addWidget(ParticPan);

    // More options: priority, busy, visibility, read-only, the online meeting, the templates.
    MoreOptPan = new QWidget(column);
    MoreOptPan->setObjectName(QStringLiteral("MoreOptPan"));
    auto *moreLay = new QVBoxLayout(MoreOptPan);
    moreLay->setContentsMargins(0, 0, 0, 0);
    MoreOptBtn = new QPushButton(MoreOptPan);
    MoreOptBtn->setObjectName(QStringLiteral("MoreOptBtn"));
    MoreOptBtn->setFlat(true);
    moreLay->addWidget(MoreOptBtn, 0, Qt::AlignLeft);
    MoreFieldsPan = new QWidget(MoreOptPan);
    MoreFieldsPan->setObjectName(QStringLiteral("MoreFieldsPan"));
    auto *fieldsLay = new QGridLayout(MoreFieldsPan);
    fieldsLay->setContentsMargins(0, 0, 0, 0);
    fieldsLay->setHorizontalSpacing(6);
    PriorityCB = EditorParts::ListCombo(MoreFieldsPan, "PriorityCB");
    PriorityLbl = EditorParts::BuddyLabel(MoreFieldsPan, "PriorityLbl", PriorityCB);
    StatusCB = EditorParts::ListCombo(MoreFieldsPan, "StatusCB");
    StatusLbl = EditorParts::BuddyLabel(MoreFieldsPan, "StatusLbl", StatusCB);
    ExclusiveCB = new QCheckBox(MoreFieldsPan);
    ExclusiveCB->setObjectName(QStringLiteral("ExclusiveCB"));
    ReadOnlyCB = new QCheckBox(MoreFieldsPan);
    ReadOnlyCB->setObjectName(QStringLiteral("ReadOnlyCB"));
    fieldsLay->addWidget(PriorityLbl, 0, 0);
    fieldsLay->addWidget(PriorityCB, 0, 1);
    fieldsLay->addWidget(StatusLbl, 1, 0);
    fieldsLay->addWidget(StatusCB, 1, 1);
    fieldsLay->addWidget(ExclusiveCB, 2, 0, 1, 2);
    fieldsLay->addWidget(ReadOnlyCB, 3, 0, 1, 2);
    GoogleMeetCB = new QCheckBox(MoreFieldsPan);
    GoogleMeetCB->setObjectName(QStringLiteral("GoogleMeetCB"));
    GoogleMeetEd = new QLineEdit(MoreFieldsPan);
    GoogleMeetEd->setObjectName(QStringLiteral("GoogleMeetEd"));
    GoogleMeetEd->setReadOnly(true);
    GoogleMeetEd->hide();
    GoogleMeetCopyBtn = new QPushButton(MoreFieldsPan);
    GoogleMeetCopyBtn->setObjectName(QStringLiteral("GoogleMeetCopyBtn"));
    // In a Qt dialog, Enter presses an auto-default button that has the focus; switching this off
    // here and on the join button keeps Enter for OK.
    GoogleMeetCopyBtn->setAutoDefault(false);
    GoogleMeetCopyBtn->hide();
    GoogleMeetJoinBtn = new QPushButton(MoreFieldsPan);
    GoogleMeetJoinBtn->setObjectName(QStringLiteral("GoogleMeetJoinBtn"));
    GoogleMeetJoinBtn->setAutoDefault(false);
    auto *meetLay = new QHBoxLayout;
    meetLay->addWidget(GoogleMeetCB);
    meetLay->addWidget(GoogleMeetEd, 1);
    meetLay->addWidget(GoogleMeetCopyBtn);
    meetLay->addWidget(GoogleMeetJoinBtn);
    meetLay->addStretch(1);
    fieldsLay->addLayout(meetLay, 4, 0, 1, 2);
    TemplatePanelFrame1 = new TTemplatePanelFrame(MoreFieldsPan);
    TemplatePanelFrame1->setObjectName(QStringLiteral("TemplatePanelFrame1"));
    TemplatePanelFrame1->hide();
    fieldsLay->addWidget(TemplatePanelFrame1, 5, 0, 1, 2);
    fieldsLay->setColumnStretch(1, 1);
    // Hidden fields still exist and are connected, so their values can be filled and read without
    // the user ever opening this part.
    MoreFieldsPan->hide();
    moreLay->addWidget(MoreFieldsPan);
    lay->addWidget(MoreOptPan);
    // Takes up the spare height, so the blocks stay together at the top when the column is shorter
    // than the window.
    lay->addStretch(1);
    connect(MoreOptBtn, &QPushButton::clicked, this, [this] { MoreOptBtnClick(); });

    // The handlers; the ones that read the period run on every change, from the user or from code.
    connect(DateDTP, &QDateEdit::dateChanged, this, [this] { DateDTPChange(DateDTP); });
    connect(TimeDTP, &TMyTimeCombo::OnChange, this, [this] { TimeDTPChange(TimeDTP); });
    // dateChanged also fires when code sets the date, so a handler that adjusts the other end of
    // the period can set off that end's handler in turn.
    connect(EndDateDTP, &QDateEdit::dateChanged, this, [this] { EndDateDTPChange(); });
    connect(EndTimeDTP, &TMyTimeCombo::OnChange, this, [this] { EndTimeDTPChange(); });
    // activated reports the user's choice alone; refilling the list or setting its index from code
    // does not count as a new duration.
    connect(DurationCB, &QComboBox::activated, this, [this] { DurationCBChange(); });
    connect(AllDayCB, &QCheckBox::toggled, this, [this] { AllDayCBClick(); });
    // The button is checkable, and Qt flips its state before sending clicked, so the handler
    // already sees the new state.
    connect(KeepDurationBtn, &QToolButton::clicked, this, [this] { KeepDurationBtnClick(); });
    // The click step comes before the change step. activated is also sent when the user picks the
    // entry that was already selected.
    connect(CategoryCB, &QComboBox::activated, this, [this] {
        CategoryCBClick();
        CategoryCBChange();
    });
    connect(CalendarsCB, &QComboBox::activated, this, [this] { TaskChange(); });
    connect(LocationCB, &QComboBox::editTextChanged, this, [this] {
        // The signal also comes when code fills the field, so FUpdating has to be set during such
        // a fill, or the location would count as changed by the user.
        if (!FUpdating)
            FLocationModified = true;
        // Any change counts for the map button, also a text set without typing (as assistive tools
        // set it); a locked field keeps it off.
        LocationBtn->setEnabled(LocationCB->isEnabled() && !LocationCB->currentText().trimmed().isEmpty());
        TaskChange();
    });
    // valueChanged, and toggled on the busy box, also fire for values set from code, so filling in
    // an event can reach TaskChange from here; the combo boxes around them report user choices
    // alone.
    connect(CompletionTB, &QSlider::valueChanged, this, [this] { TaskChange(); });
    connect(PriorityCB, &QComboBox::activated, this, [this] { TaskChange(); });
    connect(StatusCB, &QComboBox::activated, this, [this] { TaskChange(); });
    connect(ExclusiveCB, &QCheckBox::toggled, this, [this] { TaskChange(); });
    // clicked instead of toggled: ticking the box from code runs neither step. The read-only state
    // is handled before the change is reported.
    connect(ReadOnlyCB, &QCheckBox::clicked, this, [this] {
        ReadOnlyCBClick();
        TaskChange();
    });
    // Also clicked, so the panel can be brought in line with the rule, box included, without this
    // being taken for the user switching the recurrence on or off.
    connect(RepeatCB, &QCheckBox::clicked, this, [this] { RepeatCBClick(); });
    // The argument tells the shared handler which control changed. Unlike the combo box in the
    // next line, the spin box also reports values set from code.
    connect(RepeatEd, &QSpinBox::valueChanged, this, [this] { RepeatInfoChange(RepeatEd); });
    connect(RepeatTypeCB, &QComboBox::activated, this, [this] { RepeatInfoChange(RepeatTypeCB); });
    connect(NeverOnAfterCB, &QComboBox::activated, this, [this] { NeverOnAfterCBChange(NeverOnAfterCB); });
    connect(ExpiresDTP, &QDateEdit::dateChanged, this, [this] { ExpiresDTPChange(); });
    connect(OccurEd, &QSpinBox::valueChanged, this, [this] { OccurEdChange(); });
    connect(RepeatAdvBtn, &QToolButton::clicked, this, [this] { RepeatAdvBtnClick(); });
    return column;
}
