#pragma once

// The table properties of the note editor: width, border, cell padding and spacing, and where the
// table stands on the line. TableProps reads them from a table's format, ApplyTableProps writes
// them back leaving everything else of the format as it was, and AskTableProps lets the user
// change them (true on OK, the values written back only then). User-interface thread.

#include "app/widgets/base_forms.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class QTextTableFormat;

// Width kinds: automatic, percent of the available width, pixels.
enum TTableWidthKind { twkAuto = 0, twkPercent = 1, twkPixels = 2 };
// Alignment on the line: left, centre, right.
enum TTableAlign { taLeft = 0, taCenter = 1, taRight = 2 };

struct TTableProps
{
    int WidthKind = twkAuto;
    int Width = 100; // percent or pixels by WidthKind; unused for automatic
    int Border = 1;
    int Padding = 2;
    int Spacing = 0;
    int Align = taLeft;
    bool operator==(const TTableProps &) const = default;
};

TTableProps TableProps(const QTextTableFormat &Format);
void ApplyTableProps(QTextTableFormat &Format, const TTableProps &Props);

class TTablePropsDialog : public TParentModalForm
{
public:
    explicit TTablePropsDialog(QWidget *Owner = nullptr);
    void SetProps(const TTableProps &Props);
    TTableProps Props() const;
    // The width value is offered only for a percent or pixel width, in that kind's range.
    void UpdateWidth();

    QComboBox *WidthKindCB, *AlignCB;
    QSpinBox *WidthUD, *BorderUD, *PaddingUD, *SpacingUD;
    QPushButton *OKBtn, *CancelBtn;
};

bool AskTableProps(QWidget *Owner, TTableProps &Props);
