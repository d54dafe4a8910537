/*
 * Prints the calendar: a dialog picks a style and a date range, then the events are loaded,
 * filtered and built into a report. The constructor creates the controls and fills them from the
 * settings and the opening dates; Prepare has to follow before the dialog is shown, as it captions
 * the style buttons and fits the dates to the style. Each picker follows the style until its date
 * is edited, which FFromEdited and FToEdited record. RunPrintEventsDialog takes these steps in
 * order and reads the choices back after OK.
 */
#include "reports/dialogs/print_dialogs.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "items/core/item.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/engine/report.h"
#include "reports/reports_dm.h"
#include "ui/common/category_picker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The whole part of a TDateTime counts days and the fraction is the time of day, so 45000.75 gives
// the date of day 45000.
QDate pickerDate(TDateTime Date)
{
    return qrvl::DateOf(std::floor(Date));
}

} // namespace

TPrintTasksDialog::TPrintTasksDialog(QWidget *Owner, int ViewMode, TDateTime FromDate, TDateTime ToDate)
    : TPrintDialogBase(Owner, Settings::Tasks.PrintDate, Settings::Tasks.PrintPageNum),
      FOpenFrom(std::floor(FromDate)), FOpenTo(std::floor(ToDate))
{
    setObjectName(QStringLiteral("PrintTasksDialog"));
    GroupBox5 = NewTextControl<QGroupBox>(this, "GroupBox5", 3808);
    auto *styles = new QGridLayout(GroupBox5);
    // The order has to match the values of TEventsStyle, as in styleButton. It fills two rows of
    // three: button 3, MonthlyRB, lands in row 1, column 0.
    QRadioButton **buttons[] = {&DailyRB, &WeeklyRB, &WeeklyAgRB, &MonthlyRB, &YearlyRB, &TableRB};
    const char *names[] = {"DailyRB", "WeeklyRB", "WeeklyAgRB", "MonthlyRB", "YearlyRB", "TableRB"};
    for (int i = 0; i < 6; ++i) {
        *buttons[i] = new QRadioButton(GroupBox5);
        (*buttons[i])->setObjectName(QLatin1String(names[i]));
        styles->addWidget(*buttons[i], i / 3, i % 3);
        // The clicked signal does not come from setChecked, so checking a button below leaves the
        // dates alone until Prepare calls StyleRBClick itself.
        connect(*buttons[i], &QRadioButton::clicked, this, &TPrintTasksDialog::StyleRBClick);
    }
    TableRB->setChecked(true);
    AddStyleGroup(GroupBox5);

    auto *dates = new QGridLayout;
    Label4 = NewTextControl<QLabel>(GroupBox3, "Label4", 3820);
    FromDateDTP = new QDateEdit(GroupBox3);
    FromDateDTP->setObjectName(QStringLiteral("FromDateDTP"));
    FromDateDTP->setCalendarPopup(true);
    Label4->setBuddy(FromDateDTP);
    Label5 = NewTextControl<QLabel>(GroupBox3, "Label5", 3821);
    ToDateDTP = new QDateEdit(GroupBox3);
    ToDateDTP->setObjectName(QStringLiteral("ToDateDTP"));
    ToDateDTP->setCalendarPopup(true);
    Label5->setBuddy(ToDateDTP);
    dates->addWidget(Label4, 0, 0);
    dates->addWidget(FromDateDTP, 0, 1);
    dates->addWidget(Label5, 1, 0);
    dates->addWidget(ToDateDTP, 1, 1);
    RangeLayout->addLayout(dates);

    Panel1 = new QWidget(GroupBox3);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *hours = new QGridLayout(Panel1);
    hours->setContentsMargins(0, 0, 0, 0);
    Label6 = NewTextControl<QLabel>(Panel1, "Label6", 3822);
    TimeFromDTP = new QTimeEdit(Panel1);
    TimeFromDTP->setObjectName(QStringLiteral("TimeFromDTP"));
    Label7 = NewTextControl<QLabel>(Panel1, "Label7", 3823);
    TimeToDTP = new QTimeEdit(Panel1);
    TimeToDTP->setObjectName(QStringLiteral("TimeToDTP"));
    hours->addWidget(Label6, 0, 0);
    hours->addWidget(TimeFromDTP, 0, 1);
    hours->addWidget(Label7, 1, 0);
    hours->addWidget(TimeToDTP, 1, 1);
    RangeLayout->addWidget(Panel1);

    RangeLayout->addStretch();
    AllCalendarsRB = NewTextControl<QRadioButton>(GroupBox3, "AllCalendarsRB", 1786);
    AllCalendarsRB->setChecked(true);
    SelectedRB = NewTextControl<QRadioButton>(GroupBox3, "SelectedRB", 1787);
    RangeLayout->addWidget(AllCalendarsRB);
    RangeLayout->addWidget(SelectedRB);

    BGColorsCB = NewTextControl<QCheckBox>(GroupBox4, "BGColorsCB", 1785);
    CategoriesBtn = NewTextControl<QPushButton>(GroupBox4, "CategoriesBtn", 1794);
    OptionsLayout->addWidget(BGColorsCB);
    OptionsLayout->addWidget(CategoriesBtn);
    connect(CategoriesBtn, &QPushButton::clicked, this, &TPrintTasksDialog::CategoriesBtnClick);
    connect(FromDateDTP, &QDateEdit::dateChanged, this, &TPrintTasksDialog::FromDateDTPChange);
    connect(ToDateDTP, &QDateEdit::dateChanged, this, &TPrintTasksDialog::ToDateDTPChange);

    // The pickers are already connected, so without the flag these calls would count as edits by
    // the user and the style could no longer move the dates.
    FSettingDates = true;
    FromDateDTP->setDate(pickerDate(FOpenFrom));
    ToDateDTP->setDate(pickerDate(FOpenTo));
    FSettingDates = false;
    styleButton(EventsStyleForViewMode(ViewMode))->setChecked(true);
    TimeFromDTP->setTime(FirstHourTime(Settings::Tasks.PrnFirstHour));
    TimeToDTP->setTime(LastHourTime(Settings::Tasks.PrnLastHour));
    SelectedRB->setChecked(Settings::Tasks.PrintSelected);
    BGColorsCB->setChecked(Settings::Tasks.PrintBgColor);
}

QRadioButton *TPrintTasksDialog::styleButton(TEventsStyle Style) const
{
    QRadioButton *const buttons[] = {DailyRB, WeeklyRB, WeeklyAgRB, MonthlyRB, YearlyRB, TableRB};
    return buttons[int(Style)];
}

TEventsStyle TPrintTasksDialog::Style() const
{
    for (int i = 0; i < 6; ++i)
        if (styleButton(TEventsStyle(i))->isChecked())
            return TEventsStyle(i);
    return TEventsStyle::Table;
}

TDateTime TPrintTasksDialog::FromDate() const
{
    return qrvl::DateToDateTime(FromDateDTP->date());
}

TDateTime TPrintTasksDialog::ToDate() const
{
    return qrvl::DateToDateTime(ToDateDTP->date());
}

void TPrintTasksDialog::Prepare()
{
    FormShow();
    ApplyDatePickerFormats(this);
    // Part i of text 3809 is the caption of style i, so the parts have to keep the order of the
    // enum.
    for (int i = 0; i < 6; ++i)
        styleButton(TEventsStyle(i))->setText(LangTextPart(3809, i));
    StyleRBClick();
    // The compact form: the hours come from the settings, the background colours and categories
    // stay as stored.
    Panel1->hide();
    BGColorsCB->hide();
    CategoriesBtn->hide();
}

// Asks EventsStyleRange for the dates that go with the checked style and puts them into the
// pickers not yet edited. An edited date is left as it is here, but is passed along with its flag.
void TPrintTasksDialog::StyleRBClick()
{
    const TEventsStyle style = Style();
    SetControlsEnabled(Panel1, style == TEventsStyle::Daily || style == TEventsStyle::Weekly, 1);
    const TEventsRange range =
        EventsStyleRange(style, FOpenFrom, FOpenTo, {FromDate(), ToDate()}, FFromEdited, FToEdited,
                         Settings::Tasks.MonthViewWeeks, Settings::Tasks.YearViewMonths);
    if (!FFromEdited) {
        FSettingDates = true;
        // The To picker's earliest date may hold the From date back; widen first.
        ToDateDTP->setMinimumDate(QDate(100, 1, 1));
        FromDateDTP->setDate(pickerDate(range.From));
        FSettingDates = false;
        FromDateDTPChange();
        // The handler has just set the flag, though this date came from the style and not from the
        // user. Clearing it lets the next click on a style move the date again.
        FFromEdited = false;
    }
    if (!FToEdited) {
        FSettingDates = true;
        FromDateDTP->setMaximumDate(QDate(9999, 12, 31));
        ToDateDTP->setDate(pickerDate(range.To));
        FSettingDates = false;
        ToDateDTPChange();
        FToEdited = false;
    }
}

void TPrintTasksDialog::FromDateDTPChange()
{
    if (FSettingDates)
        return;
    FFromEdited = true;
    // Keeps the two dates in order: with the 10th picked here, the To picker takes nothing before
    // the 10th. ToDateDTPChange limits this picker from above in the same way.
    ToDateDTP->setMinimumDate(FromDateDTP->date());
}

void TPrintTasksDialog::ToDateDTPChange()
{
    if (FSettingDates)
        return;
    FToEdited = true;
    FromDateDTP->setMaximumDate(ToDateDTP->date());
}

void TPrintTasksDialog::CategoriesBtnClick()
{
    PickCategories(DB, Categories);
}

// The hours and the background colour are written although Prepare hides their controls, which
// still hold what the constructor took from the settings.
void TPrintTasksDialog::StoreSettings()
{
    Settings::Tasks.PrintSelected = SelectedRB->isChecked();
    Settings::Tasks.PrintBgColor = BGColorsCB->isChecked();
    Settings::Tasks.PrnFirstHour = PrnFirstHourOf(TimeFromDTP->time());
    Settings::Tasks.PrnLastHour = PrnLastHourOf(TimeToDTP->time());
    StoreCommon();
}

void RunPrintEventsDialog(const TPrintSource &Source, int ViewMode, TDateTime FromDate, TDateTime ToDate)
{
    TTaskView view(Source.DB);
    view.Load(0);
    TPrintTasksDialog dialog(Source.Owner, ViewMode, FromDate, ToDate);
    dialog.DB = Source.DB;
    dialog.Categories = view.ShowCategories();
    dialog.Prepare();
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return;
    // Has to come before the report is built, since the hours are read back from Settings::Tasks
    // there.
    dialog.StoreSettings();
    const TEventsStyle style = dialog.Style();
    const int mode = EventsViewModeForStyle(style);
    const TDateTime from = dialog.FromDate(), to = dialog.ToDate();

    TTaskList &tasks = view.Tasks();
    tasks.SetLoadPrivate(Settings::Options.ExportPrivate);
    // ToDate is the midnight that begins the last day, so a day is added to take that day in: the
    // 10th to the 12th loads up to the start of the 13th.
    tasks.LoadTimeInterval(from, to + 1, ScheduleItems);
    if (dialog.SelectedRB->isChecked()) {
        // A selection of "3,7" keeps items 3 and 7 of those just loaded, so a selected event
        // outside the date range is not printed. An empty selection gives an empty set, and no
        // item is kept.
        const QStringList ids = Source.Selection.split(u',', Qt::SkipEmptyParts);
        const QSet<QString> selected(ids.begin(), ids.end());
        tasks.DeleteWhere(
            [&](TQRVLItem *Item) { return !selected.contains(QString::number(Item->idItem())); });
    } else {
        view.DeleteCalendars();
    }
    // The category filter runs for a selection too, while the calendar filter above is left out
    // for it.
    view.SetShowCategories(dialog.Categories);
    view.DeleteCategories();

    const quint8 organiser = style == TEventsStyle::Table ? 0 : dialog.Organiser();
    TReport report;
    ReportsDM->BuildCalendarReport(report, &view, from, to, mode, Settings::Tasks.PrnFirstHour,
                                   Settings::Tasks.PrnLastHour, organiser);
    dialog.Finish(report, 121);
}
