#pragma once

// The page count poppler's pdfinfo reads from a PDF: what the report benchmarks count on both
// their own file and the outside tool's.

#include <QString>
#include <QStringList>

// -1 when pdfinfo cannot read the file.
int PdfPageCount(const QString &Pdf);

// The DejaVu regular and bold font files both sides of a report benchmark embed; empty when
// fonts-dejavu-core is missing.
QStringList DejaVuFontFiles();

// Runs a reportlab script as "python3 Script Dump Pdf Regular Bold" Rounds times and gives the best
// of the times it prints (its own drawing, without Python's start). Negative, with Error set, when a
// run fails or takes longer than TimeoutMs.
double BestReportlabSeconds(const QString &Script, const QString &Dump, const QString &Pdf, int Rounds,
                            int TimeoutMs, QString &Error);
