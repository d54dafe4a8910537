#pragma once

// The CSV import dialog: reads the file, guesses the delimiter, shows the rows in a grid and lets
// the user give each column a target field (and, for events, a date format). The entry functions
// open it modally and store what it mapped through the CSV import engine. UI thread only.

#include "app/widgets/base_forms.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"

#include <QHash>

#include <memory>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TDB;
class TCSVTableModel;
class TContainerSource;

class TImportCSVDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TImportCSVDialog(TDB &DB, QWidget *owner = nullptr);
    ~TImportCSVDialog() override;

    QString FFileName;
    qint64 FidGroup = 0;
    bool FForPasswords = false;
    bool FForEvents = false;
    bool FForToDos = false;
    qint32 FidTarget = 0;

    QTableView *FieldsVT;
    QLineEdit *DelimiterEd;
    QRadioButton *NoImportRB;
    QRadioButton *ImportToRB;
    QComboBox *FieldNameCB;
    QGroupBox *DateTimeFormatGB;
    QComboBox *DateTimeFormatCB;
    QLabel *Label73;
    // The calendar (events) or to-do list (to-dos) the items go to.
    QLabel *Label2;
    QComboBox *CalendarsCB;
    QCheckBox *CaptionsCB;
    QLabel *DateFormatLab;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Reads the file and fills the controls by kind (call after setting the fields above).
    void FormShow();
    void DelimiterEdChange();
    void FieldsVTFocusChanged();
    void ImportRBClick();
    void FieldNameCBChange();
    void DateTimeFormatCBChange();
    void OKBtnClick();

    void CalendarsCBSelect(int Index);
    // The calendar or to-do list chosen in CalendarsCB.
    qint32 ChosenTarget() const;

    const TCSVTable &Table() const { return FTable; }
    const QHash<QString, QString> &DateFormats() const { return FDateFormats; }
    int FocusedColumn() const;
    void FocusColumn(int Column);

private:
    void loadFile();
    void guessDateFormats();
    int captionText(const QString &Caption) const;
    bool forSchedule() const { return FForEvents || FForToDos; }

    TDB &FDB;
    QStringList FLines;
    TCSVTable FTable;
    QHash<QString, QString> FDateFormats;
    TCSVTableModel *FModel;
    bool FUpdating = false;
    std::unique_ptr<TContainerSource> FContainers;
};

// The number stored is shown in an information box. True when the user confirmed the dialog.
bool ImportContactsOrPasswordsFromCSV(TDB &DB, const QString &FileName, qint64 idGroup, bool ForPasswords,
                                      qint32 idAccount);
// Owner: the window the dialog is modal to and centred on; none makes it modal to the program.
bool ImportEventsFromCSV(TDB &DB, const QString &FileName, qint32 idCalendar, QWidget *Owner = nullptr);
// idList: the to-do list to preselect.
bool ImportToDosFromCSV(TDB &DB, const QString &FileName, qint32 idList, QWidget *Owner = nullptr);
