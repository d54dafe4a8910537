#pragma once

// The small strip beside the text of a date field: a calendar drop-down for the date and, for a
// contact, the yearly reminder of that date (a box, the days before, the advanced settings). The
// to-do editor and window use it with the date only. The frame edits the reminder; its owner
// writes the date text into its own cell or edit, calls SetDateText whenever that text changes and
// StoreReminder when it stores the item. Nothing reaches the database before StoreReminder.
// Hidden until its owner shows it. User-interface thread only.

#include "app/core/datetime.h"

#include <QDate>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class QCalendarWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class TContFieldReminder;
class TDB;

// A drop-down button that opens a month calendar; the picked day is its date.
class TDatePickButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TDatePickButton(QWidget *Parent = nullptr);
    QDate date() const { return FDate; }
    void setDate(const QDate &Date);
    QCalendarWidget *Calendar() const { return FCalendar; }
    // Takes Date as if the user had clicked it in the calendar.
    void Pick(const QDate &Date);

signals:
    void DatePicked(const QDate &Date);

private:
    QDate FDate;
    QMenu *FMenu;
    QCalendarWidget *FCalendar;
};

// Two arrow buttons that step a number in an edit box between Min and Max.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    TUpDown(QLineEdit *Associate, int Min, int Max, QWidget *Parent = nullptr);
    int Position() const { return FPosition; }
    // Sets the position (kept in range) and writes it into the edit box.
    void SetPosition(int Value);
    // An arrow click: Changing first, then the new position reaches the edit box.
    void Step(int Delta);
    int Min() const { return FMin; }
    int Max() const { return FMax; }

signals:
    void Changing();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    QLineEdit *FAssociate;
    int FMin, FMax, FPosition;
    QToolButton *FUp, *FDown;
};

class TDateFieldFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TDateFieldFrame(QWidget *Parent = nullptr);
    ~TDateFieldFrame() override;

    // Date only (to-do fields): the frame shrinks to the date picker.
    void Init(int idField, TDateTime Date);
    // A contact's date field with its yearly reminder, loaded from DB; for any other item (a
    // contact group) only the date picker shows.
    void InitReminder(TDB &DB, qint64 idItem, int idField, TDateTime Date);
    // Shows Date; without a date only the picker can be used.
    void SetDate(TDateTime Date);
    // The owner's text read as a contact date (day and month alone are year 1900); no date gives 0.
    void SetDateText(const QString &Text);
    // Stores the reminder for the date now in the owner's field; nothing in date-only use.
    // InTransaction: inside the caller's write transaction 1.
    void StoreReminder(TDateTime Date, bool InTransaction = false);

    // The day last picked or shown in the calendar.
    TDateTime PickedDate() const;
    int idField() const { return FidField; }
    TContFieldReminder *Reminder() const { return FReminder.get(); }
    int Days() const { return FDays; }

    TDatePickButton *CalendarDTP;
    QCheckBox *ReminderCB;
    QLabel *Label2;
    QLineEdit *DaysEd;
    TUpDown *DaysUD;
    QLabel *Label1;
    QToolButton *RemAdvBtn;

    // The user picked a date (the owner takes it into its text).
    std::function<void()> OnDateChange;
    // The reminder settings changed.
    std::function<void()> OnReminderChange;

    void CalendarDTPChange();
    void DaysEdChange();
    void DaysUDChanging();
    void RemAdvBtnClick();
    void ReminderChange();

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void placeChildren();
    void setChildrenEnabled(bool Enabled);

    bool FUpdating = false;
    int FidField = 0;
    TDateTime FDate = 0;
    int FDays = 0;
    std::unique_ptr<TContFieldReminder> FReminder;
};
