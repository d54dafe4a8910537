/*
 * Asks which events an operation should cover: a period and a calendar, with categories and a
 * restriction to the selected ones where the caller offers them. One dialog starts from a view
 * mode and a date, the other from everything, a current period or two dates; in both, the date
 * pickers carry the result out to the Choose functions. Showing a dialog fills its controls, and
 * hiding it releases the calendar source held by TEventCalendarChoice. Periods are whole days with
 * both ends included. The Choose functions write their reference parameters after Cancel too, so
 * callers must look at the returned bool.
 */
#include "exchange/importexport/dialogs/event_period_dialogs.h"

#include "exchange/importexport/dialogs/container_source.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/tagged_widget.h"
#include "ui/common/category_picker.h"
#include "ui/common/dialog_buttons.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int txtCaption = 1780;
constexpr int txtViewMode = 1781;
// One text with the captions of the three view modes, separated by carriage returns; FormShow
// splits it.
constexpr int txtViewModes = 1783;
constexpr int txtWhich = 1778;
constexpr int txtFrom = 1754;
constexpr int txtTo = 1755;
constexpr int txtAll = 1791;
constexpr int txtSelected = 1752;
constexpr int txtCurrent = 1792;
// Also a single text with several lines. Their order must match the line numbers that
// CurrentEventPeriod takes.
constexpr int txtCurrentLines = 1793;
constexpr int txtCategories = 1794;
constexpr int txtCalendar = 121;

// The whole range "all" stands for: 31 December 1899 to 27 February 2995.
constexpr TDateTime AllFrom = 1;
constexpr TDateTime AllTo = 400000;

QDateEdit *datePicker(QWidget *Parent, const char *Name)
{
    auto *picker = MakeTaggedWidget<QDateEdit>(Parent, Name, 0);
    picker->setCalendarPopup(true);
    return picker;
}

TDateTime dayOf(const QDateEdit *Picker)
{
    return qrvl::DateToDateTime(Picker->date());
}

void setDay(QDateEdit *Picker, TDateTime Day)
{
    Picker->setDate(qrvl::DateOf(Day));
}

QHBoxLayout *buttonRow(QPushButton *Left, QPushButton *OK, QPushButton *Cancel)
{
    auto *row = new QHBoxLayout;
    row->addWidget(Left);
    row->addStretch();
    row->addWidget(OK);
    row->addWidget(Cancel);
    return row;
}

} // namespace

// Works out the first and last day of the day, week or month around Date, both included. Mode 1 is
// the week, mode 2 the month, and any other value the single day.
void EventViewPeriod(int ViewMode, TDateTime Date, TDateTime &From, TDateTime &To)
{
    // Cuts off the time of day, so 45000.75 becomes 45000 and the period starts at midnight.
    const TDateTime day = std::floor(Date);
    if (ViewMode == 1) {
        From = WeekStartDate(day);
        // Six days after the first, since the last day counts: a week starting on day 100 ends on
        // day 106.
        To = From + 6;
    } else if (ViewMode == 2) {
        const QDate d = qrvl::DateOf(day);
        From = qrvl::EncodeDate(d.year(), d.month(), 1);
        // The length comes from the date itself, so a day in February 2024 gives the 1st to the
        // 29th.
        To = qrvl::EncodeDate(d.year(), d.month(), d.daysInMonth());
    } else {
        From = To = day;
    }
}

void CurrentEventPeriod(int Line, TDateTime Today, TDateTime &From, TDateTime &To)
{
    if (Line == 3) {
        const int year = qrvl::DateOf(Today).year();
        From = qrvl::EncodeDate(year, 1, 1);
        To = qrvl::EncodeDate(year, 12, 31);
    } else {
        EventViewPeriod(Line, Today, From, To);
    }
}

TEventCalendarChoice::TEventCalendarChoice(TDB *Database, QComboBox *Combo) : m_db(Database), m_combo(Combo)
{
    m_combo->setItemDelegate(new TColoredEntryDelegate(m_combo, false, UseDarkTheme()));
}

TEventCalendarChoice::~TEventCalendarChoice() = default;

// Refills the combo and preselects idCalendar. Without a database the combo stays empty, and
// Chosen then gives 0.
void TEventCalendarChoice::Fill(qint32 idCalendar)
{
    m_combo->clear();
    if (!m_db)
        return;
    // A new source is made for each filling, so the calendars are read again whenever the dialog
    // is shown.
    m_calendars = MakeDatabaseContainers(*m_db, false);
    FillCalendarsCombo(*m_calendars, m_combo, idCalendar, true);
}

void TEventCalendarChoice::Clear()
{
    // Releases the source but leaves the combo entries alone.
    m_calendars.reset();
}

// Moves from an account heading, which carries no data, to the entry below it: with a heading at
// index 3 a click on it selects 4. A heading in last place has nothing below it and stays
// selected.
void TEventCalendarChoice::Select(int Index)
{
    if (Index >= 0 && !m_combo->itemData(Index).isValid() && Index + 1 < m_combo->count())
        m_combo->setCurrentIndex(Index + 1);
}

qint32 TEventCalendarChoice::Chosen() const
{
    // An entry without data, or no entry, converts to 0.
    return qint32(m_combo->currentData().toLongLong());
}

// --- the view period ---

TSelTasksDialog2::TSelTasksDialog2(TDB *Database, TDateTime Date, QStringList *Categories, qint32 idCalendar,
                                   QWidget *owner)
    : TParentModalForm(owner), FDatabase(Database), FDate(Date), FCategories(Categories),
      FidCalendar(idCalendar), FCalendars(Database, CalendarsCB = new QComboBox(this))
{
    setObjectName(QStringLiteral("TSelTasksDialog2"));
    SetTag(this, -txtCaption);
    // The combo was created in the initialiser list, because FCalendars needs it at construction.
    CalendarsCB->setObjectName(QStringLiteral("CalendarsCB"));
    auto *layout = new QVBoxLayout(this);
    // Ties the dialog to the size its contents ask for, so it follows the length of the translated
    // texts and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TasksViewModeRG = MakeTaggedWidget<QGroupBox>(this, "TasksViewModeRG", txtViewMode);
    TasksViewModeButtons = new QButtonGroup(this);
    auto *modes = new QVBoxLayout(TasksViewModeRG);
    for (int i = 0; i < 3; ++i) {
        auto *button = new QRadioButton(TasksViewModeRG);
        button->setObjectName(QStringLiteral("TasksViewModeRB%1").arg(i));
        // The button ids are the view mode numbers, so checkedId can be handed to EventViewPeriod
        // as it is.
        TasksViewModeButtons->addButton(button, i);
        modes->addWidget(button);
    }
    TasksViewModeButtons->button(0)->setChecked(true);
    layout->addWidget(TasksViewModeRG);

    GroupBox1 = MakeTaggedWidget<QGroupBox>(this, "GroupBox1", txtWhich);
    auto *grid = new QGridLayout(GroupBox1);
    AllRB = MakeTaggedWidget<QRadioButton>(GroupBox1, "AllRB", txtAll);
    AllRB->setChecked(true);
    Label1 = MakeTaggedWidget<QLabel>(GroupBox1, "Label1", txtFrom);
    FromDateDTP = datePicker(GroupBox1, "FromDateDTP");
    Label2 = MakeTaggedWidget<QLabel>(GroupBox1, "Label2", txtTo);
    ToDateDTP = datePicker(GroupBox1, "ToDateDTP");
    SelectedRB = MakeTaggedWidget<QRadioButton>(GroupBox1, "SelectedRB", txtSelected);
    grid->addWidget(AllRB, 0, 0, 1, 4);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(FromDateDTP, 1, 1);
    grid->addWidget(Label2, 1, 2);
    grid->addWidget(ToDateDTP, 1, 3);
    grid->addWidget(SelectedRB, 2, 0, 1, 4);
    layout->addWidget(GroupBox1);

    auto *calendarRow = new QHBoxLayout;
    Label3 = MakeTaggedWidget<QLabel>(this, "Label3", txtCalendar);
    calendarRow->addWidget(Label3);
    calendarRow->addWidget(CalendarsCB, 1);
    layout->addLayout(calendarRow);
    LabelField(Label1, FromDateDTP);
    LabelField(Label2, ToDateDTP);
    LabelField(Label3, CalendarsCB);

    CategoriesBtn = MakeTaggedWidget<QPushButton>(this, "CategoriesBtn", txtCategories);
    CreateOKCancel(this, OKBtn, CancelBtn);
    layout->addLayout(buttonRow(CategoriesBtn, OKBtn, CancelBtn));

    // idClicked is sent for clicks by the user and not when SetViewMode ticks a button. The dates
    // for a preset mode are therefore worked out in FormShow.
    connect(TasksViewModeButtons, &QButtonGroup::idClicked, this, &TSelTasksDialog2::TasksViewModeRGClick);
    connect(CategoriesBtn, &QPushButton::clicked, this, &TSelTasksDialog2::CategoriesBtnClick);
    connect(CalendarsCB, qOverload<int>(&QComboBox::activated), this, &TSelTasksDialog2::CalendarsCBSelect);
}

TSelTasksDialog2::~TSelTasksDialog2() = default;

int TSelTasksDialog2::ViewMode() const
{
    // checkedId is -1 when no button is ticked; that counts as mode 0.
    return std::max(0, TasksViewModeButtons->checkedId());
}

void TSelTasksDialog2::SetViewMode(int Value)
{
    // Out of range values are pulled to the nearest mode: 7 becomes 2 and -1 becomes 0.
    if (QAbstractButton *button = TasksViewModeButtons->button(std::clamp(Value, 0, 2)))
        button->setChecked(true);
}

void TSelTasksDialog2::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    FormShow();
}

void TSelTasksDialog2::hideEvent(QHideEvent *event)
{
    FormHide();
    TParentModalForm::hideEvent(event);
}

void TSelTasksDialog2::FormShow()
{
    TranslateComponent(this);
    ApplyDatePickerFormats(this);
    const QStringList lines = LangText(txtViewModes).split(u'\r');
    for (int i = 0; i < 3; ++i)
        TasksViewModeButtons->button(i)->setText(lines.value(i));
    // Sets both pickers from the view mode preset by the caller, so the dialog opens with a
    // matching period.
    TasksViewModeRGClick();
    CategoriesBtn->setVisible(FCategories != nullptr);
    FCalendars.Fill(FidCalendar);
}

// Runs for OK and Cancel alike, so the calendar is remembered whichever way the dialog closes.
void TSelTasksDialog2::FormHide()
{
    FidCalendar = FCalendars.Chosen();
    FCalendars.Clear();
}

// Recalculates from FDate, the date the dialog was opened with, and not from the pickers. Going
// from month to day and back thus gives the same month again, but dates entered by hand are
// overwritten.
void TSelTasksDialog2::TasksViewModeRGClick()
{
    TDateTime from = 0, to = 0;
    EventViewPeriod(ViewMode(), FDate, from, to);
    setDay(FromDateDTP, from);
    setDay(ToDateDTP, to);
}

void TSelTasksDialog2::CategoriesBtnClick()
{
    if (FCategories)
        PickCategories(FDatabase, *FCategories);
}

void TSelTasksDialog2::CalendarsCBSelect(int Index)
{
    FCalendars.Select(Index);
}

bool ChooseEventViewPeriod(TDB *Database, int &ViewMode, TDateTime &Date, TDateTime &EndDate,
                           QStringList *Categories, qint32 &idCalendar, bool &SelectedOnly, QWidget *Owner)
{
    TSelTasksDialog2 dialog(Database, Date, Categories, idCalendar, Owner);
    dialog.SetViewMode(ViewMode);
    // On the way in, SelectedOnly says whether there is a selection to offer; on the way out,
    // whether the user chose it.
    dialog.SelectedRB->setEnabled(SelectedOnly);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    ViewMode = dialog.ViewMode();
    Date = dayOf(dialog.FromDateDTP);
    EndDate = dayOf(dialog.ToDateDTP);
    idCalendar = dialog.idCalendar();
    SelectedOnly = dialog.SelectedRB->isChecked();
    return ok;
}

// --- the date range ---

TSelTasksDialog::TSelTasksDialog(TDB *Database, QStringList *Categories, qint32 idCalendar, QWidget *owner)
    : TParentModalForm(owner), FDatabase(Database), FCategories(Categories), FidCalendar(idCalendar),
      FCalendars(Database, CalendarsCB = new QComboBox(this))
{
    setObjectName(QStringLiteral("TSelTasksDialog"));
    SetTag(this, -txtCaption);
    CalendarsCB->setObjectName(QStringLiteral("CalendarsCB"));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    GroupBox1 = MakeTaggedWidget<QGroupBox>(this, "GroupBox1", txtWhich);
    auto *grid = new QGridLayout(GroupBox1);
    AllRB = MakeTaggedWidget<QRadioButton>(GroupBox1, "AllRB", txtAll);
    AllRB->setChecked(true);
    CurrentRB = MakeTaggedWidget<QRadioButton>(GroupBox1, "CurrentRB", txtCurrent);
    CurrentCB = MakeTaggedWidget<QComboBox>(GroupBox1, "CurrentCB", 0);
    DateRB = MakeTaggedWidget<QRadioButton>(GroupBox1, "DateRB", txtFrom);
    FromDateDTP = datePicker(GroupBox1, "FromDateDTP");
    Label2 = MakeTaggedWidget<QLabel>(GroupBox1, "Label2", txtTo);
    ToDateDTP = datePicker(GroupBox1, "ToDateDTP");
    Label3 = MakeTaggedWidget<QLabel>(GroupBox1, "Label3", txtCalendar);
    SelectedRB = MakeTaggedWidget<QRadioButton>(GroupBox1, "SelectedRB", txtSelected);
    grid->addWidget(AllRB, 0, 0, 1, 4);
    grid->addWidget(CurrentRB, 1, 0);
    grid->addWidget(CurrentCB, 1, 1, 1, 3);
    grid->addWidget(DateRB, 2, 0);
    grid->addWidget(FromDateDTP, 2, 1);
    grid->addWidget(Label2, 2, 2);
    grid->addWidget(ToDateDTP, 2, 3);
    grid->addWidget(SelectedRB, 3, 0, 1, 4);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(CalendarsCB, 4, 1, 1, 3);
    layout->addWidget(GroupBox1);
    LabelField(Label2, ToDateDTP);
    LabelField(Label3, CalendarsCB);

    CategoriesBtn = MakeTaggedWidget<QPushButton>(this, "CategoriesBtn", txtCategories);
    CreateOKCancel(this, OKBtn, CancelBtn);
    // OK first works out the range, then closes.
    disconnect(OKBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TSelTasksDialog::OKBtnClick);
    layout->addLayout(buttonRow(CategoriesBtn, OKBtn, CancelBtn));

    connect(CurrentCB, qOverload<int>(&QComboBox::activated), this, &TSelTasksDialog::CurrentCBChange);
    // dateChanged is also sent when code sets a date, so the methods that do so block it first.
    connect(FromDateDTP, &QDateEdit::dateChanged, this, &TSelTasksDialog::DateDTPChange);
    connect(ToDateDTP, &QDateEdit::dateChanged, this, &TSelTasksDialog::DateDTPChange);
    connect(CategoriesBtn, &QPushButton::clicked, this, &TSelTasksDialog::CategoriesBtnClick);
    connect(CalendarsCB, qOverload<int>(&QComboBox::activated), this, &TSelTasksDialog::CalendarsCBSelect);
}

TSelTasksDialog::~TSelTasksDialog() = default;

void TSelTasksDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    FormShow();
}

void TSelTasksDialog::hideEvent(QHideEvent *event)
{
    FormHide();
    TParentModalForm::hideEvent(event);
}

void TSelTasksDialog::FormShow()
{
    TranslateComponent(this);
    // The radio buttons that pick these fields are their labels.
    NameAfter(CurrentCB, CurrentRB);
    NameAfter(FromDateDTP, DateRB);
    ApplyDatePickerFormats(this);
    CurrentCB->clear();
    CurrentCB->addItems(LangText(txtCurrentLines).split(u'\r'));
    CurrentCB->setCurrentIndex(0);
    // Without the blockers, setting today's date would run DateDTPChange and tick DateRB, and the
    // dialog would open with a date range in place of "all".
    const QSignalBlocker from(FromDateDTP), to(ToDateDTP);
    FromDateDTP->setDate(QDate::currentDate());
    ToDateDTP->setDate(QDate::currentDate());
    FCalendars.Fill(FidCalendar);
}

// Unlike the other dialog this does not take over the chosen calendar; OKBtnClick does, so after
// Cancel FidCalendar keeps the value it was given.
void TSelTasksDialog::FormHide()
{
    FCalendars.Clear();
}

void TSelTasksDialog::CurrentCBChange()
{
    CurrentRB->setChecked(true);
}

// Changing a date implies choosing the date range, so its button is ticked. The end may not lie
// before the start: with 10 May and 3 May the end becomes 10 May, whichever picker was changed.
void TSelTasksDialog::DateDTPChange()
{
    DateRB->setChecked(true);
    if (ToDateDTP->date() < FromDateDTP->date()) {
        const QSignalBlocker block(ToDateDTP);
        ToDateDTP->setDate(FromDateDTP->date());
    }
}

void TSelTasksDialog::OKBtnClick()
{
    // The picker dates are the starting point and stand for both the date range and the selected
    // events; the other two choices replace them.
    TDateTime from = dayOf(FromDateDTP), to = dayOf(ToDateDTP);
    if (AllRB->isChecked()) {
        from = AllFrom;
        to = AllTo;
    } else if (CurrentRB->isChecked()) {
        CurrentEventPeriod(CurrentCB->currentIndex(), qrvl::DateToDateTime(QDate::currentDate()), from, to);
    }
    // The pickers carry the range out.
    const QSignalBlocker blockFrom(FromDateDTP), blockTo(ToDateDTP);
    // The blockers matter here too: a change signal would tick DateRB, and the caller would lose
    // the choice that was really made.
    setDay(FromDateDTP, from);
    setDay(ToDateDTP, to);
    FidCalendar = FCalendars.Chosen();
    accept();
}

void TSelTasksDialog::CategoriesBtnClick()
{
    if (FCategories)
        PickCategories(FDatabase, *FCategories);
}

void TSelTasksDialog::CalendarsCBSelect(int Index)
{
    FCalendars.Select(Index);
}

bool ChooseEventRange(TDB *Database, TDateTime &FromDate, TDateTime &ToDate, QStringList *Categories,
                      qint32 &idCalendar, bool &SelectedOnly, QWidget *Owner)
{
    TSelTasksDialog dialog(Database, Categories, idCalendar, Owner);
    dialog.CategoriesBtn->setVisible(Categories != nullptr);
    dialog.SelectedRB->setEnabled(SelectedOnly);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    // After OK the pickers hold the range worked out by OKBtnClick; after Cancel they hold
    // whatever they last showed.
    FromDate = dayOf(dialog.FromDateDTP);
    ToDate = dayOf(dialog.ToDateDTP);
    idCalendar = dialog.idCalendar();
    SelectedOnly = dialog.SelectedRB->isChecked();
    return ok;
}
