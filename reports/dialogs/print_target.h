#pragma once

// The program-wide current printer: the one the last confirmed print dialog chose, with its output
// file (a PDF; empty prints to the printer itself). User-interface thread only.

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

QPrinter &CurrentPrinter();
// The printers the system offers, the default one first when it has one.
QStringList AvailablePrinterNames();
// Makes Name the current printer (nothing for an unknown name) and where it sits ("the port").
void SelectCurrentPrinter(const QString &Name);
QString PrinterLocation(const QString &Name);

// The save dialog that asks for the PDF of print to file; empty when cancelled. Tests put their
// own answer in.
QString AskPrintFileName(QWidget *Owner, const QString &Title);

class TReport;
// Puts every page of Report (not the subreport pages) on the paper and orientation of Printer,
// with margins of 10 mm.
void ResetPagesToPrinter(TReport &Report, const QPrinter &Printer);
