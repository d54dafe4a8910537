#pragma once

// The page settings of the printed reports (section PageSetup of the settings: margins and custom
// paper in hundredths of a millimetre, the paper number of the Windows paper list, the
// orientation), how they reach a report page, and the page setup dialog that changes them.

class QWidget;
class TReportEngine;
class TReportPage;

// Page layouts of the print dialogs: 0 a plain page with the stored margins, 1 and 2 the two
// organiser pages with fixed margins.
void ApplyPageSettings(TReportPage &Page, int OrganiserLayout);

// Hundredths of a millimetre to what the dialog shows and back: the same in a metric locale,
// thousandths of an inch otherwise. Without Metric the user's locale decides.
int ToDialogUnits(int HundredthsMm);
int ToDialogUnits(int HundredthsMm, bool Metric);
int FromDialogUnits(int DialogUnits);
int FromDialogUnits(int DialogUnits, bool Metric);

// The first paper number of the Windows list (1 to 255) whose height and width in hundredths of a
// millimetre are A and B; 256 (custom) when none is.
int PaperSizeByDimensions(int A, int B);

// The page setup dialog, started from Page (or from the stored settings without one). On OK the
// settings are stored and, with an engine, applied to every page of its report, which is prepared
// again. True when the user confirmed.
bool RunPageSetup(const TReportPage *Page, TReportEngine *Engine, QWidget *Parent = nullptr);

// The margins, paper and orientation the dialog ended with, stored as the settings; split from
// RunPageSetup so the conversion can be checked without a dialog.
struct TPageSetupResult
{
    double PaperWidthMm = 0, PaperHeightMm = 0; // as oriented
    double LeftMm = 0, TopMm = 0, RightMm = 0, BottomMm = 0;
    bool Landscape = false;
};
void StorePageSetupResult(const TPageSetupResult &Result, bool Metric);
