#pragma once

// The table dialogs of the rich-text editors: the size of a new table (AskRichTableParams for the
// note editor, with a width mode and a box that keeps the answer as the new default;
// AskTableParams for the message composer, with a cell width and its unit) and how to split the
// current cell (AskCellSplit). Each returns true on OK and writes its in-out values back only
// then. User-interface thread.

#include "app/widgets/base_forms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Width modes of a new note-editor table.
enum TTableWidthMode { twmAutosize = 0, twmFitWindow = 1, twmCustom = 2 };

class TTableParamDialog : public TParentModalForm
{
public:
    explicit TTableParamDialog(QWidget *Owner = nullptr);
    // Enables the custom width fields exactly while the custom radio button is checked.
    void UpdateCustomWidth();

    QGroupBox *GroupBox1, *GroupBox2;
    QLabel *Label3;
    QSpinBox *ColCountUD, *RowCountUD, *WidthUD, *TLWidthUD;
    QComboBox *WidthCB, *TLWidthCB;
    QRadioButton *TLAutosizeRB, *TLFitWindowRB, *TLCustomSizeRB;
    QCheckBox *RememberCB;
    QPushButton *OKBtn, *CancelBtn;
};

// Width: negative = percent of the available width, positive = pixels. With the remember box
// checked an OK also stores the four values as the defaults of new tables.
bool AskRichTableParams(QWidget *Owner, const QString &Caption, const QString &GroupCaption, int &Rows,
                        int &Cols, int &Mode, int &Width);
bool AskTableParams(QWidget *Owner, const QString &Caption, const QString &GroupCaption, int &Rows, int &Cols,
                    int &CellWidth, bool &Percent);

class TTableSplitDialog : public TParentModalForm
{
public:
    explicit TTableSplitDialog(QWidget *Owner = nullptr);
    // Shows the group of the checked radio button.
    void UpdateGroups();

    QRadioButton *SpecRB, *OrigRB;
    QGroupBox *SplitToGB, *SpecGB, *OrigGB;
    QSpinBox *ColCountUD, *RowCountUD;
    QCheckBox *ColsCB, *RowsCB;
    QPushButton *OKBtn, *CancelBtn;
};

// CellRowSpan/CellColSpan: the spans of the cell to split; splitting back into the merged cells is
// offered only when one of them is above 1. Cols and Rows come back as the pieces to make.
bool AskCellSplit(QWidget *Owner, int CellRowSpan, int CellColSpan, int &Cols, int &Rows);
