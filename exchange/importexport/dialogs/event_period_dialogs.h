#pragma once

// What the event exports ask: a day, week or month of the calendar view (TSelTasksDialog2) or a
// date range (TSelTasksDialog), each with a calendar, an optional category choice and the option
// of exporting only the selected events. Nothing is remembered: every choice comes in through the
// parameters and goes back through them. UI thread only.

#include "app/widgets/base_forms.h"

#include "app/core/datetime.h"

#include <QStringList>

#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TContainerSource;
class TDB;

// The calendars of the database, read-only ones too, under their accounts.
class TEventCalendarChoice
{
public:
    TEventCalendarChoice(TDB *Database, QComboBox *Combo);
    ~TEventCalendarChoice();
    void Fill(qint32 idCalendar);
    void Clear();
    // Choosing an account heading moves the choice to the calendar below it.
    void Select(int Index);
    qint32 Chosen() const;

private:
    TDB *m_db;
    QComboBox *m_combo;
    std::unique_ptr<TContainerSource> m_calendars;
};

class TSelTasksDialog2 : public TParentModalForm
{
    Q_OBJECT
public:
    TSelTasksDialog2(TDB *Database, TDateTime Date, QStringList *Categories, qint32 idCalendar,
                     QWidget *owner = nullptr);
    ~TSelTasksDialog2() override;

    QGroupBox *TasksViewModeRG;
    QButtonGroup *TasksViewModeButtons;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLabel *Label2;
    QDateEdit *FromDateDTP;
    QDateEdit *ToDateDTP;
    QRadioButton *AllRB;
    QRadioButton *SelectedRB;
    QLabel *Label3;
    QComboBox *CalendarsCB;
    QPushButton *CategoriesBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    int ViewMode() const;
    void SetViewMode(int Value);
    qint32 idCalendar() const { return FidCalendar; }

public slots:
    void FormShow();
    void FormHide();
    void TasksViewModeRGClick();
    void CategoriesBtnClick();
    void CalendarsCBSelect(int Index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TDB *FDatabase;
    TDateTime FDate;
    QStringList *FCategories;
    qint32 FidCalendar;
    TEventCalendarChoice FCalendars;
};

class TSelTasksDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelTasksDialog(TDB *Database, QStringList *Categories, qint32 idCalendar, QWidget *owner = nullptr);
    ~TSelTasksDialog() override;

    QGroupBox *GroupBox1;
    QRadioButton *AllRB;
    QRadioButton *CurrentRB;
    QComboBox *CurrentCB;
    QRadioButton *DateRB;
    QDateEdit *FromDateDTP;
    QLabel *Label2;
    QDateEdit *ToDateDTP;
    QLabel *Label3;
    QComboBox *CalendarsCB;
    QRadioButton *SelectedRB;
    QPushButton *CategoriesBtn;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    qint32 idCalendar() const { return FidCalendar; }

public slots:
    void FormShow();
    void FormHide();
    void CurrentCBChange();
    void DateDTPChange();
    void OKBtnClick();
    void CategoriesBtnClick();
    void CalendarsCBSelect(int Index);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TDB *FDatabase;
    QStringList *FCategories;
    qint32 FidCalendar;
    TEventCalendarChoice FCalendars;
};

// ViewMode in and out: 0 day, 1 week, 2 month. Date in: the reference day; out: the first day of
// the period, EndDate its last. Categories: the category ids to show, edited in place (none: no
// category choice). SelectedOnly in: whether "only the selected" may be chosen; out: whether it
// was. The outputs are written also after Cancel. True on OK.
bool ChooseEventViewPeriod(TDB *Database, int &ViewMode, TDateTime &Date, TDateTime &EndDate,
                           QStringList *Categories, qint32 &idCalendar, bool &SelectedOnly,
                           QWidget *Owner = nullptr);
// FromDate, ToDate out (all: 31 December 1899 to 27 February 2995); idCalendar changes only on OK;
// the rest as above. True on OK.
bool ChooseEventRange(TDB *Database, TDateTime &FromDate, TDateTime &ToDate, QStringList *Categories,
                      qint32 &idCalendar, bool &SelectedOnly, QWidget *Owner = nullptr);

// The period a view mode gives around Date: the day, the week from its configured first day, or
// the month.
void EventViewPeriod(int ViewMode, TDateTime Date, TDateTime &From, TDateTime &To);
// The period of a "current" line around Today: 0 the day, 1 the week, 2 the month, 3 the year.
void CurrentEventPeriod(int Line, TDateTime Today, TDateTime &From, TDateTime &To);
