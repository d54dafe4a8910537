#pragma once

// The frame every print dialog shares: the printer (or print to a PDF file), the copies, the page
// extras and the organiser layout, Preview, OK and Cancel. The dialogs add their range, style and
// option controls into the groups it leaves open (GroupBox3 for the range, GroupBox4 for options,
// Body for a style group).
//
// The printer chosen is the program's current printer at once; a dialog that closes without OK
// puts the one it opened with back. OK for printing (not preview) with print to file asks for the
// PDF first, and cancelling that question cancels the whole print.

#include "app/widgets/base_forms.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TReport;

class TPrintDialogBase : public TParentModalForm
{
    Q_OBJECT
public:
    // PrintDate and PrintPageNum: the dialog's settings of its section, shown and stored.
    TPrintDialogBase(QWidget *Owner, bool &PrintDate, bool &PrintPageNum);

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *WhereLab = nullptr,
           *CollateImg = nullptr;
    QComboBox *PrintersCB = nullptr;
    QPushButton *PropertiesBtn = nullptr, *OKBtn = nullptr, *CancelBtn = nullptr, *PreviewBtn = nullptr;
    QCheckBox *FileCB = nullptr, *CollateCB = nullptr, *DatePrintedCB = nullptr, *PageNumPrintedCB = nullptr,
              *PrintOrgCB = nullptr;
    QSpinBox *CopiesEd = nullptr;
    QGroupBox *PrintOrgRB = nullptr;
    QRadioButton *PrintOrgItems[2] = {nullptr, nullptr};

    bool Preview() const { return FPreview; }
    int Copies() const;
    // 0 plain page, 1 and 2 the organiser styles, as the organiser boxes say.
    quint8 Organiser() const;
    // Stores the date and page-number boxes into the section's settings.
    void StoreCommon();

    // Prints or previews Report (built, not prepared) as the dialog was closed: the preview, or the
    // current printer with the copies and the job name "<program> <ReportText>".
    void Finish(TReport &Report, int ReportText);

public slots:
    void FormShow();
    void PrintersCBChange();
    void PropertiesBtnClick();
    void CollateCBClick();
    void PreviewBtnClick();
    void PrintOrgCBClick();

protected:
    void done(int Result) override;
    // Where the dialogs put their own groups: a row below the printer holds the range (left) and
    // the copies (right); Body takes a style group; the options come last.
    QGridLayout *Grid = nullptr;
    QVBoxLayout *RangeLayout = nullptr;
    QVBoxLayout *OptionsLayout = nullptr;
    void AddStyleGroup(QGroupBox *Group);

private:
    bool &FPrintDate;
    bool &FPrintPageNum;
    bool FPreview = false;
    QString FOpenPrinter;
    bool FShown = false;
};
