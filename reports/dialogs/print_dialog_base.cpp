/*
 * Builds the controls the print dialogs have in common and carries the user's answers over to the
 * program's current printer. The constructor only lays out and connects; FormShow has to run
 * before the dialog is seen, because it fills the printer list and reads the two settings held by
 * reference. Accepting and rejecting both pass through done(), which settles the output file or
 * puts the opening printer back. After an accepted close the owner calls Finish, which reads the
 * preview flag and the copies from the still living dialog. The printer behind CurrentPrinter() is
 * the state these steps share.
 */
#include "reports/dialogs/print_dialog_base.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/widgets/language_form.h"
#include "reports/dialogs/print_dialog_logic.h"
#include "reports/dialogs/print_target.h"
#include "reports/engine/report_engine.h"
#include "reports/preview/preview_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The collate pictures: two sets of three pages in order, or the pages of each number together.
QPixmap collatePicture(bool Collate)
{
    QPixmap picture(64, 32);
    // A new pixmap has undefined pixels, so it is cleared before anything is painted on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const int order[2][6] = {{1, 2, 3, 1, 2, 3}, {1, 1, 2, 2, 3, 3}};
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    // The pages form two stairs of three, each drawn over the right edge of the one before. Page 2
    // lies at x 22, y 10; page 3 starts the second stair at x 33, y 4.
    for (int i = 0; i < 6; ++i) {
        const QRect page(2 + i * 10 + (i / 3) * 1, 4 + (i % 3) * 3, 14, 18);
        painter.setPen(Qt::darkGray);
        painter.setBrush(Qt::white);
        painter.drawRect(page);
        painter.setPen(Qt::black);
        painter.drawText(page, Qt::AlignCenter, QString::number(order[Collate ? 0 : 1][i]));
    }
    return picture;
}

} // namespace

// Both settings are kept as references that StoreCommon writes through, so the bools passed in
// must outlive the dialog.
TPrintDialogBase::TPrintDialogBase(QWidget *Owner, bool &PrintDate, bool &PrintPageNum)
    : TParentModalForm(Owner), FPrintDate(PrintDate), FPrintPageNum(PrintPageNum)
{
    SetTag(this, -3501);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *outer = new QVBoxLayout(this);
    Grid = new QGridLayout;
    outer->addLayout(Grid);

    GroupBox1 = NewTextControl<QGroupBox>(this, "GroupBox1", 3800);
    auto *printer = new QGridLayout(GroupBox1);
    Label1 = NewTextControl<QLabel>(GroupBox1, "Label1", 652);
    PrintersCB = new QComboBox(GroupBox1);
    PrintersCB->setObjectName(QStringLiteral("PrintersCB"));
    PrintersCB->setMinimumWidth(240);
    Label1->setBuddy(PrintersCB);
    PropertiesBtn = NewTextControl<QPushButton>(GroupBox1, "PropertiesBtn", 36);
    Label2 = NewTextControl<QLabel>(GroupBox1, "Label2", 3802);
    WhereLab = new QLabel(GroupBox1);
    WhereLab->setObjectName(QStringLiteral("WhereLab"));
    FileCB = NewTextControl<QCheckBox>(GroupBox1, "FileCB", 3803);
    printer->addWidget(Label1, 0, 0);
    printer->addWidget(PrintersCB, 0, 1);
    printer->addWidget(PropertiesBtn, 0, 2);
    printer->addWidget(Label2, 1, 0);
    printer->addWidget(WhereLab, 1, 1);
    printer->addWidget(FileCB, 1, 2);
    printer->setColumnStretch(1, 1);
    Grid->addWidget(GroupBox1, 0, 0, 1, 2);

    GroupBox3 = NewTextControl<QGroupBox>(this, "GroupBox3", 3810);
    RangeLayout = new QVBoxLayout(GroupBox3);
    Grid->addWidget(GroupBox3, 1, 0);

    GroupBox2 = NewTextControl<QGroupBox>(this, "GroupBox2", 3805);
    auto *copies = new QGridLayout(GroupBox2);
    Label3 = NewTextControl<QLabel>(GroupBox2, "Label3", 3806);
    CopiesEd = new QSpinBox(GroupBox2);
    CopiesEd->setObjectName(QStringLiteral("CopiesEd"));
    CopiesEd->setRange(1, 999);
    CopiesEd->setValue(1);
    Label3->setBuddy(CopiesEd);
    CollateCB = NewTextControl<QCheckBox>(GroupBox2, "CollateCB", 3807);
    CollateCB->setChecked(true);
    CollateImg = new QLabel(GroupBox2);
    CollateImg->setObjectName(QStringLiteral("CollateImg"));
    copies->addWidget(Label3, 0, 0);
    copies->addWidget(CopiesEd, 0, 1);
    copies->addWidget(CollateImg, 1, 0);
    copies->addWidget(CollateCB, 1, 1);
    copies->setRowStretch(2, 1);
    Grid->addWidget(GroupBox2, 1, 1);

    GroupBox4 = NewTextControl<QGroupBox>(this, "GroupBox4", 3813);
    OptionsLayout = new QVBoxLayout(GroupBox4);
    DatePrintedCB = NewTextControl<QCheckBox>(GroupBox4, "DatePrintedCB", 3825);
    PageNumPrintedCB = NewTextControl<QCheckBox>(GroupBox4, "PageNumPrintedCB", 3826);
    OptionsLayout->addWidget(DatePrintedCB);
    OptionsLayout->addWidget(PageNumPrintedCB);
    Grid->addWidget(GroupBox4, 3, 0);

    auto *organiser = new QVBoxLayout;
    PrintOrgCB = NewTextControl<QCheckBox>(this, "PrintOrgCB", 3818);
    PrintOrgRB = new QGroupBox(this);
    PrintOrgRB->setObjectName(QStringLiteral("PrintOrgRB"));
    // Matches the unticked PrintOrgCB; from here on PrintOrgCBClick keeps the two in step.
    PrintOrgRB->setEnabled(false);
    auto *styles = new QVBoxLayout(PrintOrgRB);
    for (int i = 0; i < 2; ++i) {
        PrintOrgItems[i] = new QRadioButton(LangTextPart(3819, i), PrintOrgRB);
        PrintOrgItems[i]->setObjectName(QStringLiteral("PrintOrgRB%1").arg(i));
        styles->addWidget(PrintOrgItems[i]);
    }
    PrintOrgItems[0]->setChecked(true);
    organiser->addWidget(PrintOrgCB);
    organiser->addWidget(PrintOrgRB);
    organiser->addStretch();
    Grid->addLayout(organiser, 3, 1);

    auto *buttons = new QHBoxLayout;
    PreviewBtn = NewTextControl<QPushButton>(this, "PreviewBtn", 2906);
    OKBtn = NewTextControl<QPushButton>(this, "OKBtn", 10);
    OKBtn->setDefault(true);
    CancelBtn = NewTextControl<QPushButton>(this, "CancelBtn", 11);
    buttons->addWidget(PreviewBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    outer->addLayout(buttons);

    // Connected last, so the starting values set above run no slot. The first collate picture is
    // therefore drawn by FormShow.
    connect(PrintersCB, &QComboBox::currentIndexChanged, this, &TPrintDialogBase::PrintersCBChange);
    connect(PropertiesBtn, &QPushButton::clicked, this, &TPrintDialogBase::PropertiesBtnClick);
    connect(CollateCB, &QCheckBox::toggled, this, &TPrintDialogBase::CollateCBClick);
    connect(PrintOrgCB, &QCheckBox::toggled, this, &TPrintDialogBase::PrintOrgCBClick);
    connect(PreviewBtn, &QPushButton::clicked, this, &TPrintDialogBase::PreviewBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPrintDialogBase::AddStyleGroup(QGroupBox *Group)
{
    // Row 2 is left free between range and copies (row 1) and options (row 3); without a style
    // group it stays empty.
    Grid->addWidget(Group, 2, 0, 1, 2);
}

void TPrintDialogBase::FormShow()
{
    TranslateComponent(this);
    setWindowTitle(LangText(3501));
    // Read before PrintersCBChange below selects a printer, as done() needs the name the dialog
    // opened with.
    FOpenPrinter = CurrentPrinter().printerName();
    const QStringList names = AvailablePrinterNames();
    {
        // Clearing and filling the box changes its index, which would run PrintersCBChange and
        // make the first printer current before the right one is found.
        const QSignalBlocker block(PrintersCB);
        PrintersCB->clear();
        PrintersCB->addItems(names);
        // A name missing from the list gives -1 and becomes entry 0. With an empty list the box
        // has no current entry and its text is empty.
        PrintersCB->setCurrentIndex(std::max(0, int(names.indexOf(FOpenPrinter))));
    }
    // Called by hand because the signal was blocked: it selects the printer shown and fills in its
    // location.
    PrintersCBChange();
    // Without a printer only a file can take the pages.
    FileCB->setChecked(names.isEmpty() || !CurrentPrinter().outputFileName().isEmpty());
    FileCB->setEnabled(!names.isEmpty());
    PropertiesBtn->setEnabled(!names.isEmpty());
    CollateCBClick();
    DatePrintedCB->setChecked(FPrintDate);
    PageNumPrintedCB->setChecked(FPrintPageNum);
    FShown = true;
}

void TPrintDialogBase::PrintersCBChange()
{
    const QString name = PrintersCB->currentText();
    SelectCurrentPrinter(name);
    WhereLab->setText(name.isEmpty() ? QString() : PrinterLocation(name));
}

void TPrintDialogBase::PropertiesBtnClick()
{
    QPrintDialog dialog(&CurrentPrinter(), this);
    // Printing to a file is decided by FileCB and done(), so the system dialog does not offer it a
    // second time.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.exec();
}

void TPrintDialogBase::CollateCBClick()
{
    CollateImg->setPixmap(collatePicture(CollateCB->isChecked()));
}

void TPrintDialogBase::PreviewBtnClick()
{
    // The flag comes first: accept() leads straight into done(), which asks for no file when
    // previewing.
    FPreview = true;
    accept();
}

void TPrintDialogBase::PrintOrgCBClick()
{
    PrintOrgRB->setEnabled(PrintOrgCB->isChecked());
}

int TPrintDialogBase::Copies() const
{
    return CopiesEd->value();
}

quint8 TPrintDialogBase::Organiser() const
{
    return OrganiserLayout(PrintOrgCB->isChecked(), PrintOrgItems[1]->isChecked() ? 1 : 0);
}

void TPrintDialogBase::StoreCommon()
{
    FPrintDate = DatePrintedCB->isChecked();
    FPrintPageNum = PageNumPrintedCB->isChecked();
}

void TPrintDialogBase::done(int Result)
{
    // A preview leaves the output file name alone. For printing it is emptied first, so a name
    // kept from an earlier job cannot send this one to a file when FileCB is off.
    if (Result == QDialog::Accepted && !FPreview) {
        CurrentPrinter().setOutputFileName(QString());
        if (FileCB->isChecked()) {
            const QString file = AskPrintFileName(this, LangText(3804));
            // No file name means the question was cancelled. Turning Result into Rejected also
            // makes the block below put the printer back.
            if (file.isEmpty())
                Result = QDialog::Rejected;
            else
                CurrentPrinter().setOutputFileName(file);
        }
    }
    // Tests the Result as changed above, not the one passed in. The preview flag is dropped too,
    // so Preview() does not report true after a rejected close.
    if (Result != QDialog::Accepted) {
        FPreview = false;
        if (!FOpenPrinter.isEmpty())
            CurrentPrinter().setPrinterName(FOpenPrinter);
    }
    TParentModalForm::done(Result);
}

void TPrintDialogBase::Finish(TReport &Report, int ReportText)
{
    // The preview gets the report unprepared and the printer's copies, job name and page mode stay
    // untouched.
    if (FPreview) {
        PreviewReportModal(Report, parentWidget());
        return;
    }
    TReportEngine engine(Report);
    // Prepare makes the pages that engine.Pages() hands to the printer below, so it has to come
    // first.
    engine.Prepare();
    QPrinter &printer = CurrentPrinter();
    // The spin box limits this to 1 to 999. It is read after the dialog has closed, so the dialog
    // object must still exist.
    printer.setCopyCount(Copies());
    printer.setDocName(ProgramTitle + QLatin1Char(' ') + LangText(ReportText));
    // Puts the origin at the corner of the paper instead of the printable area.
    printer.setFullPage(true);
    // A printer that would not start (or a file that cannot be written) must not pass for printed.
    if (!RenderPreparedPages(printer, engine.Pages()))
        throw Exception(LangText(3827).arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                              : printer.outputFileName()));
}
