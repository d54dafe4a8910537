#pragma once

// The recurrence box of events and to-dos: the period and its day pattern, the start, the end of
// the series and, for to-dos, the regenerate interval. EditRecurrence opens it.
//
// The box edits a working copy of the rule that recomputes its dates after every change, so the
// range shows the real start, end and count while the user types; the caller's rule takes the
// copy only on OK.
//
// User-interface thread only.

#include "app/widgets/base_forms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TRepeatInfo;
class TRuleWorkingCopy;

class TRepeatTaskDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TRepeatTaskDialog(QWidget *owner = nullptr);
    ~TRepeatTaskDialog() override;

    // Starts editing a copy of Rule; Rule itself changes only through CommitTo.
    void SetRule(const TRepeatInfo &Rule);
    TRepeatInfo &EditedRule();
    bool IsToDoRule() const { return FToDo; }
    void CommitTo(TRepeatInfo &Rule) const;

    QGroupBox *GroupBox1;
    QRadioButton *DayRB, *WeekRB, *MonthRB, *YearRB;
    QStackedWidget *PageControl1;
    QWidget *DayTS, *WeekTS, *MonthTS, *YearTS;
    QRadioButton *DayEveryRB, *DayWorkRB, *DayRegRB;
    QLineEdit *DayNumbEd, *DayRegEd;
    QLabel *Label1, *Label2;
    QLabel *Label3, *Label4, *Label13;
    QRadioButton *WeekEveryRB, *WeekRegRB;
    QLineEdit *WeekNumbEd, *WeekRegEd;
    QCheckBox *WeekDayCB[7];
    QRadioButton *Month1RB, *Month2RB, *MonthRegRB;
    QLineEdit *MonthDayEd, *Month1NumbEd, *Month2NumbEd, *MonthRegEd;
    QComboBox *MonthWeekNumbCB, *MonthWeekDayCB;
    QLabel *Label5, *Label6, *Label7, *Label8, *Label14;
    QRadioButton *Year1RB, *Year2RB, *YearRegRB;
    QComboBox *Year1MonthCB, *YearWeekNumbCB, *YearWeekDayCB, *Year2MonthCB;
    QLineEdit *YearDayEd, *YearRegEd;
    QLabel *Label9, *Label15;
    QGroupBox *GroupBox2;
    QLabel *Label10, *Label11;
    QDateEdit *StartDateDTP, *EndDateDTP;
    QRadioButton *End0RB, *End1RB, *End2RB;
    // The occurrence count with its up-down arrows (1 ... 4000).
    QSpinBox *EndUD;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void SetRepeatType();
    void DayChange();
    void DayWorkRBClick();
    void WeekChange();
    void Month1Change();
    void Month2Change();
    void Year1Change();
    void Year2Change();
    void DayRegChange();
    void WeekRegChange();
    void MonthRegChange();
    void YearRegChange();
    void StartDateChange();
    void End0Change();
    void End1Change();
    void End2Change();
    void accept() override;

private:
    void FormShow();
    void ShowRule();
    void ShowRange();
    void UpdateControls();
    // Regenerate := the edit's number; the period stays.
    void regenerateFrom(QLineEdit *Edit);
    void buildPattern();
    void buildRange();

    std::unique_ptr<TRuleWorkingCopy> FWork;
    bool FToDo = false;
    // Set while controls are loaded from the rule, so that loading writes nothing back.
    bool FUpdating = true;
};

// True on OK: Rule then holds the edited rule and its owner is stamped as changed when the rule
// changed. On Cancel Rule and its owner are untouched.
bool EditRecurrence(QWidget *Owner, TRepeatInfo &Rule);
