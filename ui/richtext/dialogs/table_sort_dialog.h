#pragma once

// The sort-options dialog of the table sort command: the column, the order, the data type, case
// sensitivity and whether the range's first row is a heading. User-interface thread.

#include "app/widgets/base_forms.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

struct TTableSortChoice
{
    int Column = 0;
    bool Ascending = true;
    int DataType = 0; // 0 text, 1 numbers
    bool CaseSensitive = false;
    bool Heading = false;
};

class TTableSortDialog : public TParentModalForm
{
public:
    explicit TTableSortDialog(QWidget *Owner = nullptr);
    // The rows shown are counted from 1 as the user sees them.
    void SetRows(int FirstRow, int LastRow);

    QComboBox *ColumnCB, *OrderCB, *DataTypeCB;
    QCheckBox *CaseCB, *HeadingCB;
    QLabel *RowsLbl;
    QPushButton *OKBtn, *CancelBtn;
};

// Columns: the lines of the column list. HeadingLocked: the heading box is checked and disabled
// (the table's heading rows reach into the range). Choice comes in with the preselected column and
// goes back on OK.
bool AskTableSort(QWidget *Owner, const QStringList &Columns, int FirstRow, int LastRow, bool HeadingLocked,
                  TTableSortChoice &Choice);
