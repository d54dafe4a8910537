/*
 * Keeps the one printer that printing shares, with helpers that choose it, ask for a PDF file name
 * and fit a report to a printer. CurrentPrinter creates the object on its first call and
 * SelectCurrentPrinter changes it in place, so references handed out earlier follow the new
 * choice. ResetPagesToPrinter copies the layout as it stands, so later changes to the printer do
 * not reach the report.
 */
#include "reports/dialogs/print_target.h"

#include "reports/engine/report.h"

#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

QPrinter &CurrentPrinter()
{
    static std::unique_ptr<QPrinter> printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

QStringList AvailablePrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString standard = QPrinterInfo::defaultPrinterName();
    // Moves the default to the front, so it is listed once; a default that is not among the names
    // is not added.
    if (names.removeAll(standard) > 0)
        names.prepend(standard);
    return names;
}

void SelectCurrentPrinter(const QString &Name)
{
    if (Name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(Name))
        return;
    CurrentPrinter().setPrinterName(Name);
}

QString PrinterLocation(const QString &Name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(Name);
    // The description stands in for a printer without a location; an unknown name gives an empty
    // text.
    return info.location().isEmpty() ? info.description() : info.location();
}

QString AskPrintFileName(QWidget *Owner, const QString &Title)
{
    QFileDialog dialog(Owner, Title);
    dialog.setObjectName(QStringLiteral("FileDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.pdf (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void ResetPagesToPrinter(TReport &Report, const QPrinter &Printer)
{
    const QPageLayout layout = Printer.pageLayout();
    for (const auto &page : Report.Pages()) {
        if (page->IsSubreport)
            continue;
        page->PaperSize = layout.pageSize();
        page->Orientation = layout.orientation();
        page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 10;
    }
}
