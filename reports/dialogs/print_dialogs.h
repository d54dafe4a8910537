#pragma once

// The six print dialogs and their run functions. A run function shows its dialog modal to Owner,
// and on OK stores the choices in the settings, loads what to print, has the report built and
// previews or prints it; it returns when that is over or the dialog was cancelled.
//
// The events dialog builds its report itself; the others hand a TPrintJob to the builder they are
// given, which fills the report (built, not prepared) from the job and the stored settings of its
// section. User-interface thread only.

#include "app/core/datetime.h"
#include "reports/dialogs/print_dialog_base.h"
#include "reports/dialogs/print_dialog_logic.h"

#include <QStringList>

#include <functional>
#include <memory>

class QDateEdit;
class QTimeEdit;
class TDB;
class TFieldList;
class TItemListView;

// What the active module window offers: its selection and what it displays (comma-separated ids).
struct TPrintSource
{
    TDB *DB = nullptr;
    QString Selection;
    QString Displayed;
    QWidget *Owner = nullptr;
};

// What a confirmed dialog asks the report builder for.
struct TPrintJob
{
    TDB *DB = nullptr;
    // The items to print: the selection, or everything displayed.
    QString Ids;
    quint8 Organiser = 0;
    // The to-do, contact or password-entry view with the columns chosen, and the group view of the
    // contacts and passwords; null where the dialog has none.
    TItemListView *View = nullptr;
    TItemListView *GroupView = nullptr;
    // The categories chosen; empty for all.
    QStringList Categories;
    // Contacts: cards instead of the table, with field names.
    bool Cards = false;
    bool FieldNames = true;
};
using TPrintBuilder = std::function<void(TReport &Report, const TPrintJob &Job)>;

class TPrintTasksDialog : public TPrintDialogBase
{
    Q_OBJECT
public:
    TPrintTasksDialog(QWidget *Owner, int ViewMode, TDateTime FromDate, TDateTime ToDate);

    QGroupBox *GroupBox5 = nullptr;
    QRadioButton *DailyRB = nullptr, *WeeklyRB = nullptr, *WeeklyAgRB = nullptr, *MonthlyRB = nullptr,
                 *YearlyRB = nullptr, *TableRB = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QDateEdit *FromDateDTP = nullptr, *ToDateDTP = nullptr;
    QWidget *Panel1 = nullptr;
    QTimeEdit *TimeFromDTP = nullptr, *TimeToDTP = nullptr;
    QRadioButton *AllCalendarsRB = nullptr, *SelectedRB = nullptr;
    QCheckBox *BGColorsCB = nullptr;
    QPushButton *CategoriesBtn = nullptr;

    TEventsStyle Style() const;
    TDateTime FromDate() const;
    TDateTime ToDate() const;
    // The category ids chosen with CategoriesBtn; empty for all.
    QStringList Categories;
    TDB *DB = nullptr;

    // Shows the dialog's settings and runs the show handlers.
    void Prepare();
    // Stores the choices into section Tasks.
    void StoreSettings();

public slots:
    void StyleRBClick();
    void CategoriesBtnClick();
    void FromDateDTPChange();
    void ToDateDTPChange();

private:
    QRadioButton *styleButton(TEventsStyle Style) const;
    TDateTime FOpenFrom, FOpenTo;
    bool FFromEdited = false, FToEdited = false;
    bool FSettingDates = false;
};

class TPrintToDosDialog : public TPrintDialogBase
{
    Q_OBJECT
public:
    TPrintToDosDialog(QWidget *Owner, TDB *DB, TFieldList *Fields);

    QRadioButton *AllRB = nullptr, *SelectedRB = nullptr;
    QPushButton *FieldsBtn = nullptr, *CategoriesBtn = nullptr;
    QCheckBox *HideEmptyFieldCB = nullptr, *BGColorsCB = nullptr;
    QStringList Categories;

    void Prepare(bool ToDoGiven);
    void StoreSettings();

public slots:
    void FieldsBtnClick();
    void CategoriesBtnClick();

private:
    TDB *FDB;
    TFieldList *FFields;
};

class TPrintNotesDialog : public TPrintDialogBase
{
    Q_OBJECT
public:
    explicit TPrintNotesDialog(QWidget *Owner);

    QRadioButton *AllRB = nullptr, *SelectedRB = nullptr, *SelTextRB = nullptr;
    QCheckBox *AllLeafsCB = nullptr, *HeadersCB = nullptr, *LeafsOnPagesCB = nullptr;

    void Prepare(bool NoteGiven);
    void StoreSettings();

public slots:
    void AllRBClick();
};

class TPrintContactsDialog : public TPrintDialogBase
{
    Q_OBJECT
public:
    TPrintContactsDialog(QWidget *Owner, TFieldList *ContactFields, TFieldList *GroupFields);

    QRadioButton *AllRB = nullptr, *SelectedRB = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QRadioButton *TableRB = nullptr, *CardRB = nullptr;
    QCheckBox *FieldNamesCB = nullptr, *ContactsCB = nullptr, *GroupsCB = nullptr,
              *HideEmptyFieldCB = nullptr;
    QPushButton *ContFieldsBtn = nullptr, *GrFieldsBtn = nullptr;

    void Prepare();
    void StoreSettings();
    // How many contacts and groups the selection prints: SelectedRB tells the number of those the
    // ticked boxes print. Unset, it tells none.
    void SetSelectionCounts(int Contacts, int Groups);

public slots:
    void ContFieldsBtnClick();
    void GrFieldsBtnClick();
    void CBClick();
    void FieldNamesCBClick();

private:
    TFieldList *FContactFields;
    TFieldList *FGroupFields;
    int FSelectedContacts = -1, FSelectedGroups = -1;
};

class TPrintTodayDialog : public TPrintDialogBase
{
    Q_OBJECT
public:
    explicit TPrintTodayDialog(QWidget *Owner);
    void Prepare();
    void StoreSettings();
};

class TPrintPasswordsDialog : public TPrintDialogBase
{
    Q_OBJECT
public:
    TPrintPasswordsDialog(QWidget *Owner, TFieldList *Fields);

    QRadioButton *AllRB = nullptr, *SelectedRB = nullptr;
    QCheckBox *GroupsCB = nullptr, *HideEmptyFieldCB = nullptr;
    QPushButton *FieldsBtn = nullptr;

    void Prepare();
    void StoreSettings();

public slots:
    void FieldsBtnClick();

private:
    TFieldList *FFields;
};

// The calendar: events and scheduled to-dos of the range picked, built as the calendar report.
void RunPrintEventsDialog(const TPrintSource &Source, int ViewMode, TDateTime FromDate, TDateTime ToDate);
// ToDoId and NoteId: one item to print alone, or 0.
void RunPrintToDosDialog(const TPrintSource &Source, qint64 ToDoId, const TPrintBuilder &Build);
void RunPrintNotesDialog(const TPrintSource &Source, qint64 NoteId, const TPrintBuilder &Build);
void RunPrintContactsDialog(const TPrintSource &Source, const TPrintBuilder &Build);
void RunPrintTodayDialog(const TPrintSource &Source, const TPrintBuilder &Build);
void RunPrintPasswordsDialog(const TPrintSource &Source, const TPrintBuilder &Build);

// The contact fields printed: the ids stored in the database ("" for none stored), and storing
// them in one write transaction.
QString LoadContactPrintFields(TDB &DB);
void StoreContactPrintFields(TDB &DB, const QString &Ids);
// Shows exactly the columns whose ids the comma text holds; an empty text leaves them.
void ApplyContactPrintFields(TFieldList &Fields, const QString &Ids);
// The ids of the visible columns in column order, joined by ",".
QString VisibleFieldIds(const TFieldList &Fields);
