/*
 * Edits a recurrence rule on a working copy: SetRule takes the copy, the change handlers write the
 * user's input into it, and EditRecurrence copies it back after OK. ShowRule loads the pattern
 * pages from the copy, then calls ShowRange for the dates, the ending and the OK button, which
 * calls UpdateControls for the enabled state. FUpdating is set while code fills the widgets, and
 * the handlers return when it is set, so loading a rule doesn't count as editing it. SetRule must
 * come before any user input, because the handlers use the copy without testing for it.
 */
#include "ui/common/repeat_task_dialog.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/select_combos.h"
#include "items/modules/recurrence.h"
#include "ui/common/date_edit.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/repeat_task_logic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 1800;
constexpr int txtToDoCaption = 1828;
constexpr int txtPattern = 1801;
constexpr int txtDaily = 1802, txtWeekly = 1803, txtMonthly = 1804, txtYearly = 1805;
constexpr int txtEvery = 1806, txtDays = 1807, txtRecurEvery = 1808, txtWeeksOn = 1809;
constexpr int txtDayOf = 1810, txtOfEvery = 1811, txtMonths = 1812, txtThe = 1813;
constexpr int txtWeekNumbers = 1814, txtOf = 1815, txtRange = 1816, txtStart = 1817;
constexpr int txtEndAfter = 1818, txtOccurrences = 1819, txtEndBy = 1820, txtMonthDayNotice = 1821;
constexpr int txtNoEnd = 1822, txtRegenerate = 1823, txtRegDays = 1824, txtRegWeeks = 1825;
constexpr int txtRegMonths = 1826, txtRegYears = 1827, txtWorkDays = 1829;
constexpr int txtInformation = 83;

constexpr int MaxOccurrences = 4000;
// Stays in the box for a rule without an end, since ShowRange loads a count for the two other
// endings alone. Choosing End1RB then writes this 10 into the rule.
constexpr int DefaultOccurrences = 10;
constexpr int NumberWidth = 36;
constexpr int RegenerateWidth = 44;
constexpr int ButtonWidth = 75;

// Returns the widget in its own type, so one expression can create it, name it, tag it and assign
// it to a member. The tag is the negated text number; with textId 0 the widget gets none, as for
// inputs that have no wording.
template <class T> T *named(T *w, const char *name, int textId = 0)
{
    w->setObjectName(QLatin1String(name));
    if (textId)
        SetTag(w, -textId);
    return w;
}

// The length limit also bounds the value. Two characters reach 99 at most, which fits the quint8
// the handlers cast to; the regenerate fields take three characters, up to 999, and their value is
// passed on as an int. Nothing here restricts the text to digits: RuleNumberFromText turns it into
// a number.
QLineEdit *numberEdit(QWidget *parent, const char *name, int maxLength, int width = NumberWidth)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setMaxLength(maxLength);
    edit->setFixedWidth(width);
    return edit;
}

QComboBox *listCombo(QWidget *parent, const char *name)
{
    return named(new QComboBox(parent), name);
}

// QLocale counts days from 1 for Monday to 7 for Sunday whatever the locale, so the list index is
// the day number less one. ShowRule and the handlers rely on this when they subtract or add 1.
void fillWeekDays(QComboBox *combo)
{
    const QLocale locale;
    for (int day = 1; day <= 7; ++day)
        combo->addItem(locale.dayName(day, QLocale::LongFormat));
}

// The index is the month number less one, so January is 0.
void fillMonths(QComboBox *combo)
{
    const QLocale locale;
    for (int month = 1; month <= 12; ++month)
        combo->addItem(locale.monthName(month, QLocale::LongFormat));
}

void setNumber(QLineEdit *edit, int value)
{
    edit->setText(QString::number(value));
}

// Adds a row of widgets (null = stretch) to a grid, each in the next column.
void addRow(QGridLayout *grid, int row, std::initializer_list<QWidget *> widgets)
{
    // A null entry adds nothing and just advances the column. The week page uses this to leave
    // column 0 to the two widgets it has already placed there.
    int column = 0;
    for (QWidget *w : widgets) {
        if (w)
            grid->addWidget(w, row, column);
        ++column;
    }
    // Gives the spare width to a column past the widgets, which keeps the row packed to the left.
    grid->setColumnStretch(grid->columnCount(), 1);
}

} // namespace

TRepeatTaskDialog::TRepeatTaskDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TRepeatTaskDialog"));
    SetTag(this, -txtCaption);
    buildPattern();
    buildRange();
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setFixedWidth(ButtonWidth);
    CancelBtn->setFixedWidth(ButtonWidth);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    main->addWidget(GroupBox2);
    main->addLayout(buttons);
    // Ties the window to the layout's size hint, so it shrinks or grows by itself when FormShow
    // hides or shows the regenerate rows. The user can't resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    TranslateComponent(this);
    ApplyDatePickerFormats(this);
}

TRepeatTaskDialog::~TRepeatTaskDialog() = default;

void TRepeatTaskDialog::buildPattern()
{
    GroupBox1 = named(new QGroupBox(this), "GroupBox1", txtPattern);
    // Radio buttons exclude the others that have the same parent. The four period buttons belong
    // to GroupBox1 and each page's buttons to that page, so choosing a period doesn't uncheck the
    // choice made inside a page. A button moved to another parent would leave its group.
    DayRB = named(new QRadioButton(GroupBox1), "DayRB", txtDaily);
    WeekRB = named(new QRadioButton(GroupBox1), "WeekRB", txtWeekly);
    MonthRB = named(new QRadioButton(GroupBox1), "MonthRB", txtMonthly);
    YearRB = named(new QRadioButton(GroupBox1), "YearRB", txtYearly);
    PageControl1 = named(new QStackedWidget(GroupBox1), "PageControl1");

    DayTS = named(new QWidget(PageControl1), "DayTS");
    DayEveryRB = named(new QRadioButton(DayTS), "DayEveryRB", txtEvery);
    DayNumbEd = numberEdit(DayTS, "DayNumbEd", 2);
    Label1 = named(new QLabel(DayTS), "Label1", txtDays);
    DayWorkRB = named(new QRadioButton(DayTS), "DayWorkRB", txtWorkDays);
    DayRegRB = named(new QRadioButton(DayTS), "DayRegRB", txtRegenerate);
    DayRegEd = numberEdit(DayTS, "DayRegEd", 3, RegenerateWidth);
    Label2 = named(new QLabel(DayTS), "Label2", txtRegDays);
    auto *day = new QGridLayout(DayTS);
    addRow(day, 0, {DayEveryRB, DayNumbEd, Label1});
    day->addWidget(DayWorkRB, 1, 0, 1, 3);
    addRow(day, 2, {DayRegRB, DayRegEd, Label2});
    day->setRowStretch(3, 1);

    WeekTS = named(new QWidget(PageControl1), "WeekTS");
    Label3 = named(new QLabel(WeekTS), "Label3", txtRecurEvery);
    WeekEveryRB = named(new QRadioButton(WeekTS), "WeekEveryRB", txtRecurEvery);
    WeekNumbEd = numberEdit(WeekTS, "WeekNumbEd", 2);
    Label4 = named(new QLabel(WeekTS), "Label4", txtWeeksOn);
    auto *weekDays = new QGridLayout;
    // The shared name is replaced at once by CheckBox1 to CheckBox7. The boxes fill the grid four
    // to a row: index 5 lands in row 1, column 1. The index is also the day's bit in the week
    // mask.
    for (int i = 0; i < 7; ++i) {
        WeekDayCB[i] = named(new QCheckBox(WeekTS), "CheckBox");
        WeekDayCB[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        weekDays->addWidget(WeekDayCB[i], i / 4, i % 4);
    }
    WeekRegRB = named(new QRadioButton(WeekTS), "WeekRegRB", txtRegenerate);
    WeekRegEd = numberEdit(WeekTS, "WeekRegEd", 3, RegenerateWidth);
    Label13 = named(new QLabel(WeekTS), "Label13", txtRegWeeks);
    auto *week = new QGridLayout(WeekTS);
    // The label and the radio button carry the same wording and share one cell. FormShow leaves
    // one visible: the button for a to-do rule, where there is a regenerate choice beside it, and
    // the label otherwise. The hidden button can still be checked, and UpdateControls enables the
    // week inputs by it.
    week->addWidget(Label3, 0, 0);
    week->addWidget(WeekEveryRB, 0, 0);
    addRow(week, 0, {nullptr, WeekNumbEd, Label4});
    week->addLayout(weekDays, 1, 0, 1, 4);
    addRow(week, 2, {WeekRegRB, WeekRegEd, Label13});
    week->setRowStretch(3, 1);

    MonthTS = named(new QWidget(PageControl1), "MonthTS");
    Month1RB = named(new QRadioButton(MonthTS), "Month1RB", txtDayOf);
    MonthDayEd = numberEdit(MonthTS, "MonthDayEd", 2);
    Label5 = named(new QLabel(MonthTS), "Label5", txtOfEvery);
    Month1NumbEd = numberEdit(MonthTS, "Month1NumbEd", 2);
    Label6 = named(new QLabel(MonthTS), "Label6", txtMonths);
    Month2RB = named(new QRadioButton(MonthTS), "Month2RB", txtThe);
    MonthWeekNumbCB = listCombo(MonthTS, "MonthWeekNumbCB");
    SetTag(MonthWeekNumbCB, -txtWeekNumbers);
    MonthWeekDayCB = listCombo(MonthTS, "MonthWeekDayCB");
    Label7 = named(new QLabel(MonthTS), "Label7", txtOfEvery);
    Month2NumbEd = numberEdit(MonthTS, "Month2NumbEd", 2);
    Label8 = named(new QLabel(MonthTS), "Label8", txtMonths);
    MonthRegRB = named(new QRadioButton(MonthTS), "MonthRegRB", txtRegenerate);
    MonthRegEd = numberEdit(MonthTS, "MonthRegEd", 3, RegenerateWidth);
    Label14 = named(new QLabel(MonthTS), "Label14", txtRegMonths);
    auto *month = new QGridLayout(MonthTS);
    addRow(month, 0, {Month1RB, MonthDayEd, Label5, Month1NumbEd, Label6});
    // The second row has a layout of its own, so its wide lists don't stretch the columns of the
    // number fields in the first row.
    auto *month2 = new QHBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{MonthWeekNumbCB, MonthWeekDayCB, Label7, Month2NumbEd, Label8})
        month2->addWidget(w);
    month2->addStretch(1);
    month->addWidget(Month2RB, 1, 0);
    month->addLayout(month2, 1, 1, 1, 5);
    addRow(month, 2, {MonthRegRB, MonthRegEd});
    month->addWidget(Label14, 2, 2, 1, 4);
    month->setRowStretch(3, 1);

    YearTS = named(new QWidget(PageControl1), "YearTS");
    Year1RB = named(new QRadioButton(YearTS), "Year1RB", txtEvery);
    Year1MonthCB = listCombo(YearTS, "Year1MonthCB");
    YearDayEd = numberEdit(YearTS, "YearDayEd", 2);
    Year2RB = named(new QRadioButton(YearTS), "Year2RB", txtThe);
    YearWeekNumbCB = listCombo(YearTS, "YearWeekNumbCB");
    SetTag(YearWeekNumbCB, -txtWeekNumbers);
    YearWeekDayCB = listCombo(YearTS, "YearWeekDayCB");
    Label9 = named(new QLabel(YearTS), "Label9", txtOf);
    Year2MonthCB = listCombo(YearTS, "Year2MonthCB");
    YearRegRB = named(new QRadioButton(YearTS), "YearRegRB", txtRegenerate);
    YearRegEd = numberEdit(YearTS, "YearRegEd", 3, RegenerateWidth);
    Label15 = named(new QLabel(YearTS), "Label15", txtRegYears);
    auto *year = new QGridLayout(YearTS);
    auto *year1 = new QHBoxLayout;
    year1->addWidget(Year1MonthCB);
    year1->addWidget(YearDayEd);
    year1->addStretch(1);
    auto *year2 = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{YearWeekNumbCB, YearWeekDayCB, Label9, Year2MonthCB})
        year2->addWidget(w);
    year2->addStretch(1);
    year->addWidget(Year1RB, 0, 0);
    year->addLayout(year1, 0, 1, 1, 2);
    year->addWidget(Year2RB, 1, 0);
    year->addLayout(year2, 1, 1, 1, 2);
    addRow(year, 2, {YearRegRB, YearRegEd, Label15});
    year->setRowStretch(3, 1);

    // This order fixes the page indexes 0 to 3 that ShowRule passes to setCurrentIndex. A page
    // inserted here shifts them.
    for (QWidget *page : {DayTS, WeekTS, MonthTS, YearTS})
        PageControl1->addWidget(page);
    auto *periods = new QVBoxLayout;
    for (QRadioButton *rb : {DayRB, WeekRB, MonthRB, YearRB})
        periods->addWidget(rb);
    periods->addStretch(1);
    auto *line = new QFrame(GroupBox1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *pattern = new QHBoxLayout(GroupBox1);
    pattern->addLayout(periods);
    pattern->addWidget(line);
    pattern->addWidget(PageControl1, 1);

    // A change of choice emits toggled twice, for the button that goes off and for the one that
    // goes on. Testing the flag runs the handler once, for the new choice.
    for (QRadioButton *rb : {DayRB, WeekRB, MonthRB, YearRB})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                SetRepeatType();
        });
    const auto onChecked = [this](QRadioButton *rb, void (TRepeatTaskDialog::*handler)()) {
        connect(rb, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    // textChanged is also emitted when setText changes the text from code, so ShowRule must hold
    // FUpdating while it fills these fields. The same goes for the list indexes below.
    const auto onText = [this](QLineEdit *edit, void (TRepeatTaskDialog::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, handler);
    };
    const auto onIndex = [this](QComboBox *combo, void (TRepeatTaskDialog::*handler)()) {
        connect(combo, &QComboBox::currentIndexChanged, this, handler);
    };
    onChecked(DayEveryRB, &TRepeatTaskDialog::DayChange);
    onText(DayNumbEd, &TRepeatTaskDialog::DayChange);
    onChecked(DayWorkRB, &TRepeatTaskDialog::DayWorkRBClick);
    onChecked(WeekEveryRB, &TRepeatTaskDialog::WeekChange);
    onText(WeekNumbEd, &TRepeatTaskDialog::WeekChange);
    for (QCheckBox *box : WeekDayCB)
        connect(box, &QCheckBox::toggled, this, &TRepeatTaskDialog::WeekChange);
    onChecked(Month1RB, &TRepeatTaskDialog::Month1Change);
    onText(MonthDayEd, &TRepeatTaskDialog::Month1Change);
    onText(Month1NumbEd, &TRepeatTaskDialog::Month1Change);
    onChecked(Month2RB, &TRepeatTaskDialog::Month2Change);
    onIndex(MonthWeekNumbCB, &TRepeatTaskDialog::Month2Change);
    onIndex(MonthWeekDayCB, &TRepeatTaskDialog::Month2Change);
    onText(Month2NumbEd, &TRepeatTaskDialog::Month2Change);
    onChecked(Year1RB, &TRepeatTaskDialog::Year1Change);
    onIndex(Year1MonthCB, &TRepeatTaskDialog::Year1Change);
    onText(YearDayEd, &TRepeatTaskDialog::Year1Change);
    onChecked(Year2RB, &TRepeatTaskDialog::Year2Change);
    onIndex(YearWeekNumbCB, &TRepeatTaskDialog::Year2Change);
    onIndex(YearWeekDayCB, &TRepeatTaskDialog::Year2Change);
    onIndex(Year2MonthCB, &TRepeatTaskDialog::Year2Change);
    onChecked(DayRegRB, &TRepeatTaskDialog::DayRegChange);
    onText(DayRegEd, &TRepeatTaskDialog::DayRegChange);
    onChecked(WeekRegRB, &TRepeatTaskDialog::WeekRegChange);
    onText(WeekRegEd, &TRepeatTaskDialog::WeekRegChange);
    onChecked(MonthRegRB, &TRepeatTaskDialog::MonthRegChange);
    onText(MonthRegEd, &TRepeatTaskDialog::MonthRegChange);
    onChecked(YearRegRB, &TRepeatTaskDialog::YearRegChange);
    onText(YearRegEd, &TRepeatTaskDialog::YearRegChange);
}

void TRepeatTaskDialog::buildRange()
{
    GroupBox2 = named(new QGroupBox(this), "GroupBox2", txtRange);
    Label11 = named(new QLabel(GroupBox2), "Label11", txtStart);
    StartDateDTP = named(new TDateEdit(GroupBox2), "StartDateDTP");
    StartDateDTP->setCalendarPopup(true);
    Label11->setBuddy(StartDateDTP);
    End0RB = named(new QRadioButton(GroupBox2), "End0RB", txtNoEnd);
    // Checked before the connections below are made, so End0Change doesn't run while there is no
    // working copy yet. The same holds for the start value of EndUD.
    End0RB->setChecked(true);
    End1RB = named(new QRadioButton(GroupBox2), "End1RB", txtEndAfter);
    EndUD = named(new QSpinBox(GroupBox2), "EndEd");
    EndUD->setRange(1, MaxOccurrences);
    EndUD->setValue(DefaultOccurrences);
    EndUD->setFixedWidth(70);
    Label10 = named(new QLabel(GroupBox2), "Label10", txtOccurrences);
    End2RB = named(new QRadioButton(GroupBox2), "End2RB", txtEndBy);
    EndDateDTP = named(new TDateEdit(GroupBox2), "EndDateDTP");
    EndDateDTP->setCalendarPopup(true);
    auto *range = new QGridLayout(GroupBox2);
    range->addWidget(Label11, 0, 0);
    range->addWidget(StartDateDTP, 0, 1);
    range->setColumnMinimumWidth(2, 24);
    range->addWidget(End0RB, 0, 3);
    range->addWidget(End1RB, 1, 3);
    range->addWidget(EndUD, 1, 4);
    range->addWidget(Label10, 1, 5);
    range->addWidget(End2RB, 2, 3);
    range->addWidget(EndDateDTP, 2, 4, 1, 2);
    range->setColumnStretch(6, 1);

    connect(StartDateDTP, &QDateEdit::dateChanged, this, &TRepeatTaskDialog::StartDateChange);
    connect(End0RB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            End0Change();
    });
    connect(End1RB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            End1Change();
    });
    // A changed number is enough to choose this ending: End1Change stores it and ShowRange then
    // checks End1RB. That is why the box is not disabled while another ending is chosen. The end
    // date picker works the same way through End2Change.
    connect(EndUD, &QSpinBox::valueChanged, this, &TRepeatTaskDialog::End1Change);
    connect(End2RB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            End2Change();
    });
    connect(EndDateDTP, &QDateEdit::dateChanged, this, &TRepeatTaskDialog::End2Change);
}

void TRepeatTaskDialog::SetRule(const TRepeatInfo &Rule)
{
    FWork = std::make_unique<TRuleWorkingCopy>(Rule);
    // Asked of the caller's object by its run-time type. The result decides the window title and
    // whether the regenerate choices are shown.
    FToDo = dynamic_cast<const TToDoRepeatInfo *>(&Rule) != nullptr;
    FormShow();
}

// Valid after SetRule; before it there is no copy to refer to.
TRepeatInfo &TRepeatTaskDialog::EditedRule()
{
    return FWork->Rule();
}

void TRepeatTaskDialog::CommitTo(TRepeatInfo &Rule) const
{
    FWork->CopyInto(Rule);
}

void TRepeatTaskDialog::FormShow()
{
    // Clearing a list and adding its first entry both change the current index. Without the flag,
    // Month2Change, Year1Change and Year2Change would run on half-filled lists and overwrite the
    // type, weekday and month in the rule about to be shown.
    FUpdating = true;
    if (FToDo)
        setWindowTitle(LangText(txtToDoCaption));
    const QLocale locale;
    for (int i = 0; i < 7; ++i)
        WeekDayCB[i]->setText(locale.dayName(i + 1, QLocale::LongFormat));
    for (QComboBox *combo : {MonthWeekDayCB, YearWeekDayCB}) {
        combo->clear();
        fillWeekDays(combo);
    }
    for (QComboBox *combo : {Year1MonthCB, Year2MonthCB}) {
        combo->clear();
        fillMonths(combo);
    }
    EndDateDTP->setDate(QDate::currentDate());
    for (QWidget *w : std::initializer_list<QWidget *>{DayRegRB, DayRegEd, Label2, WeekEveryRB, WeekRegRB,
                                                       WeekRegEd, Label13, MonthRegRB, MonthRegEd, Label14,
                                                       YearRegRB, YearRegEd, Label15})
        w->setVisible(FToDo);
    Label3->setVisible(!FToDo);
    // Must be cleared first, since ShowRule returns without doing anything while the flag is set.
    FUpdating = false;
    ShowRule();
}

void TRepeatTaskDialog::ShowRule()
{
    if (FUpdating || !FWork)
        return;
    FUpdating = true;
    const TRepeatInfo &rule = EditedRule();
    const int regenerate = rule.Regenerate();
    // Chooses between the regenerate button and the page's normal one. A positive number selects
    // the first and is shown; otherwise the field is set to 1, which is the value the handler
    // reads if the user then turns to the regenerate choice.
    const auto regenerateOr = [regenerate](QRadioButton *regRB, QLineEdit *regEd, QRadioButton *plainRB) {
        if (regenerate > 0) {
            regRB->setChecked(true);
            setNumber(regEd, regenerate);
        } else {
            plainRB->setChecked(true);
            regEd->setText(QStringLiteral("1"));
        }
    };
    switch (rule.RepeatType()) {
    case rtDaily:
        DayRB->setChecked(true);
        PageControl1->setCurrentIndex(0);
        setNumber(DayNumbEd, rule.Number());
        regenerateOr(DayRegRB, DayRegEd, DayEveryRB);
        break;
    case rtWeekly:
        WeekRB->setChecked(true);
        PageControl1->setCurrentIndex(1);
        setNumber(WeekNumbEd, rule.Number());
        // Bit 0 is Monday and bit 6 Sunday: a mask of 5 checks the first and the third box, Monday
        // and Wednesday.
        for (int i = 0; i < 7; ++i)
            WeekDayCB[i]->setChecked(rule.WeekMask() & (1 << i));
        regenerateOr(WeekRegRB, WeekRegEd, WeekEveryRB);
        break;
    case rtMonthly1:
    case rtMonthly2:
        MonthRB->setChecked(true);
        PageControl1->setCurrentIndex(2);
        regenerateOr(MonthRegRB, MonthRegEd, rule.RepeatType() == rtMonthly1 ? Month1RB : Month2RB);
        // Both variants are filled, whichever is chosen, and both interval fields show the same
        // Number. A user who switches to the other variant thus starts from the rule's values. The
        // rule counts week numbers and weekdays from 1 and the lists from 0; a stored 0 becomes
        // -1, which leaves the list without a selection.
        setNumber(MonthDayEd, rule.Day());
        setNumber(Month1NumbEd, rule.Number());
        MonthWeekNumbCB->setCurrentIndex(rule.WeekNumber() - 1);
        MonthWeekDayCB->setCurrentIndex(rule.WeekDay() - 1);
        setNumber(Month2NumbEd, rule.Number());
        break;
    case rtYearly1:
    case rtYearly2:
        YearRB->setChecked(true);
        PageControl1->setCurrentIndex(3);
        regenerateOr(YearRegRB, YearRegEd, rule.RepeatType() == rtYearly1 ? Year1RB : Year2RB);
        Year1MonthCB->setCurrentIndex(rule.Month() - 1);
        setNumber(YearDayEd, rule.Day());
        YearWeekNumbCB->setCurrentIndex(rule.WeekNumber() - 1);
        YearWeekDayCB->setCurrentIndex(rule.WeekDay() - 1);
        Year2MonthCB->setCurrentIndex(rule.Month() - 1);
        break;
    case rtWorkDays:
        DayRB->setChecked(true);
        PageControl1->setCurrentIndex(0);
        // Work days are a rule type of their own but a choice on the day page. There is no
        // interval to load, so DayNumbEd keeps its text.
        DayWorkRB->setChecked(true);
        break;
    }
    // Cleared before the call for the same reason as in FormShow: ShowRange tests the flag too.
    FUpdating = false;
    ShowRange();
}

void TRepeatTaskDialog::ShowRange()
{
    if (FUpdating || !FWork)
        return;
    FUpdating = true;
    const TRepeatInfo &rule = EditedRule();
    const TDateTime first = rule.Dates(0);
    // With no first date, the picker keeps what it shows.
    if (first != 0)
        StartDateDTP->setDate(qrvl::DateOf(first));
    switch (rule.RepeatEndType()) {
    case retOccurrence:
        End1RB->setChecked(true);
        EndUD->setValue(rule.OccurCount());
        break;
    case retDate:
        End2RB->setChecked(true);
        // A rule that ends by date also has its OccurCount shown, so the number box follows the
        // picked end date as far as the rule reports it.
        EndUD->setValue(rule.OccurCount());
        break;
    case retNoEnd:
        End0RB->setChecked(true);
        break;
    }
    // Loaded for every kind of ending, so End2Change has the rule's own date to start from when
    // the user chooses End2RB.
    EndDateDTP->setDate(qrvl::DateOf(rule.EndDate()));
    // Decided anew on each pass, so an edit that ends in ShowRange can both block OK and allow it
    // again.
    OKBtn->setEnabled(RecurrenceOKEnabled(rule));
    FUpdating = false;
    UpdateControls();
}

// Enables the inputs of each checked choice and disables those of its neighbours. It covers all
// four pages, not just the visible one. The range inputs are left out, because changing one of
// them is itself a way to choose its ending.
void TRepeatTaskDialog::UpdateControls()
{
    const auto enableWith = [](QRadioButton *rb, std::initializer_list<QWidget *> inputs) {
        for (QWidget *w : inputs)
            w->setEnabled(rb->isChecked());
    };
    enableWith(DayEveryRB, {DayNumbEd});
    enableWith(DayRegRB, {DayRegEd});
    enableWith(WeekEveryRB, {WeekNumbEd, WeekDayCB[0], WeekDayCB[1], WeekDayCB[2], WeekDayCB[3], WeekDayCB[4],
                             WeekDayCB[5], WeekDayCB[6]});
    enableWith(WeekRegRB, {WeekRegEd});
    enableWith(Month1RB, {MonthDayEd, Month1NumbEd});
    enableWith(Month2RB, {MonthWeekNumbCB, MonthWeekDayCB, Month2NumbEd});
    enableWith(MonthRegRB, {MonthRegEd});
    enableWith(Year1RB, {Year1MonthCB, YearDayEd});
    enableWith(Year2RB, {YearWeekNumbCB, YearWeekDayCB, Year2MonthCB});
    enableWith(YearRegRB, {YearRegEd});
}

void TRepeatTaskDialog::SetRepeatType()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    // Choosing a period starts with its first variant: daily rather than work days, and the
    // numbered day rather than the weekday for months and years. The full ShowRule follows, as the
    // page changes and its fields must be read from the rule.
    if (DayRB->isChecked())
        rule.SetRepeatType(rtDaily);
    else if (WeekRB->isChecked())
        rule.SetRepeatType(rtWeekly);
    else if (MonthRB->isChecked())
        rule.SetRepeatType(rtMonthly1);
    else
        rule.SetRepeatType(rtYearly1);
    ShowRule();
}

void TRepeatTaskDialog::DayChange()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    // RuleNumberFromText gets the rule's present number along with the text, for the case where
    // the text alone doesn't settle the value.
    rule.SetNumber(quint8(RuleNumberFromText(DayNumbEd->text(), rule.Number())));
    rule.SetRepeatType(rtDaily);
    rule.SetRegenerate(0);
    // Calls ShowRange and not ShowRule, since this runs at each keystroke: ShowRule would put the
    // stored number back into DayNumbEd and replace what the user is typing. The other pattern
    // handlers stop short of ShowRule for the same reason.
    ShowRange();
}

void TRepeatTaskDialog::DayWorkRBClick()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    // The page offers no interval for work days, so one left over from the daily choice, say 3, is
    // set back to 1.
    rule.SetNumber(1);
    rule.SetRepeatType(rtWorkDays);
    rule.SetRegenerate(0);
    ShowRange();
}

// Sets no rule type, unlike the other page handlers: the week page has a single type, and that is
// already in the rule when the page is visible. Any of the seven boxes, the number or the button
// leads here, and the whole page is read again each time.
void TRepeatTaskDialog::WeekChange()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetNumber(quint8(RuleNumberFromText(WeekNumbEd->text(), rule.Number())));
    // Built from nothing at each call, so an unchecked day drops out. Monday and Friday give 1 +
    // 16 = 17; no day at all gives 0.
    quint8 mask = 0;
    for (int i = 0; i < 7; ++i)
        if (WeekDayCB[i]->isChecked())
            mask |= quint8(1 << i);
    rule.SetWeekMask(mask);
    rule.SetRegenerate(0);
    ShowRange();
}

void TRepeatTaskDialog::Month1Change()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRepeatType(rtMonthly1);
    rule.SetDay(quint8(RuleNumberFromText(MonthDayEd->text(), rule.Day())));
    rule.SetNumber(quint8(RuleNumberFromText(Month1NumbEd->text(), rule.Number())));
    rule.SetRegenerate(0);
    ShowRange();
}

void TRepeatTaskDialog::Month2Change()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRepeatType(rtMonthly2);
    // Turns the list index back into a number counted from 1. No selection, index -1, is stored as
    // 0, which ShowRule shows as no selection again.
    rule.SetWeekNumber(quint8(MonthWeekNumbCB->currentIndex() + 1));
    rule.SetWeekDay(quint8(MonthWeekDayCB->currentIndex() + 1));
    rule.SetNumber(quint8(RuleNumberFromText(Month2NumbEd->text(), rule.Number())));
    rule.SetRegenerate(0);
    ShowRange();
}

void TRepeatTaskDialog::Year1Change()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRepeatType(rtYearly1);
    rule.SetMonth(quint8(Year1MonthCB->currentIndex() + 1));
    rule.SetDay(quint8(RuleNumberFromText(YearDayEd->text(), rule.Day())));
    // Number is left alone here and in Year2Change, as the year page has no field for an interval.
    rule.SetRegenerate(0);
    ShowRange();
}

void TRepeatTaskDialog::Year2Change()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRepeatType(rtYearly2);
    rule.SetWeekNumber(quint8(YearWeekNumbCB->currentIndex() + 1));
    rule.SetWeekDay(quint8(YearWeekDayCB->currentIndex() + 1));
    rule.SetMonth(quint8(Year2MonthCB->currentIndex() + 1));
    rule.SetRegenerate(0);
    ShowRange();
}

void TRepeatTaskDialog::DayRegChange()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRegenerate(RuleNumberFromText(DayRegEd->text(), rule.Regenerate()));
    // The day page also holds the work days choice, so the type may be rtWorkDays at this point
    // and has to return to daily. The week, month and year pages need no such step and share
    // regenerateFrom.
    rule.SetRepeatType(rtDaily);
    UpdateControls();
}

void TRepeatTaskDialog::WeekRegChange()
{
    regenerateFrom(WeekRegEd);
}

void TRepeatTaskDialog::MonthRegChange()
{
    regenerateFrom(MonthRegEd);
}

void TRepeatTaskDialog::YearRegChange()
{
    regenerateFrom(YearRegEd);
}

// Changes the regenerate number and keeps the type, so a monthly or yearly rule stays with the
// variant it had. The plain handlers undo this by setting the number to 0.
void TRepeatTaskDialog::regenerateFrom(QLineEdit *Edit)
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRegenerate(RuleNumberFromText(Edit->text(), rule.Regenerate()));
    UpdateControls();
}

void TRepeatTaskDialog::StartDateChange()
{
    if (FUpdating)
        return;
    EditedRule().SetStartDate(qrvl::DateToDateTime(StartDateDTP->date()));
    {
        // Moving the lower bound must not count as a picked end date.
        const QSignalBlocker block(EndDateDTP);
        EndDateDTP->setMinimumDate(StartDateDTP->date());
    }
    // Raising the minimum can move the picker's date: with an end on the 10th and a start on the
    // 20th it jumps to the 20th. ShowRange then loads the picker from the rule's own end date, so
    // the rule and not the jump decides what is shown.
    ShowRange();
}

void TRepeatTaskDialog::End0Change()
{
    if (FUpdating)
        return;
    EditedRule().SetRepeatEndType(retNoEnd);
    ShowRange();
}

// Reached both by checking End1RB and by changing the number, so it sets the ending as well as the
// count. ShowRange then shows the end date the rule reports for that count.
void TRepeatTaskDialog::End1Change()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRepeatEndType(retOccurrence);
    rule.SetOccurCount(EndUD->value());
    ShowRange();
}

// Picking a date chooses this ending even if End2RB was not checked; ShowRange checks it
// afterwards.
void TRepeatTaskDialog::End2Change()
{
    if (FUpdating)
        return;
    TRepeatInfo &rule = EditedRule();
    rule.SetRepeatEndType(retDate);
    rule.SetEndDate(qrvl::DateToDateTime(EndDateDTP->date()));
    ShowRange();
}

void TRepeatTaskDialog::accept()
{
    // A nonzero day brings up a notice with that day in place of %d; 0 means there is nothing to
    // tell. The notice offers no way back: the dialog is accepted after it either way.
    if (const int day = MonthDayNoticeDay(EditedRule()))
        ShowWindowMessageBox(this,
                             LangText(txtMonthDayNotice).replace(QLatin1String("%d"), QString::number(day)),
                             LangText(txtInformation), MB_ICONINFORMATION);
    TParentModalForm::accept();
}

// Returns true after OK. On any other result the working copy is dropped with the dialog and Rule
// keeps its content.
bool EditRecurrence(QWidget *Owner, TRepeatInfo &Rule)
{
    TRepeatTaskDialog dialog(Owner);
    dialog.SetRule(Rule);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    dialog.CommitTo(Rule);
    return true;
}
