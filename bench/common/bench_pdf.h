#pragma once

// The page count poppler's pdfinfo reads from a PDF: what the report benchmarks count on both
// their own file and the outside tool's.

#include <QString>

// -1 when pdfinfo cannot read the file.
int PdfPageCount(const QString &Pdf);
