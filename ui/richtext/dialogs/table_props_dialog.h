#pragma once

// The table properties of the note editor: width, border and its colour, cell padding and
// spacing, where the table stands on the line, and the colour of the chosen cells. TableProps reads them from a table's format, ApplyTableProps writes
// them back leaving everything else of the format as it was, and AskTableProps lets the user
// change them (true on OK, the values written back only then). User-interface thread.

#include "app/widgets/base_forms.h"

#include <QColor>

class QComboBox;
class QPushButton;
class QSpinBox;
class QToolButton;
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
    QColor BorderColor; // invalid: the table's border colour is left as it is
    QColor CellColor;   // of the chosen cells (read and written by the caller); invalid: none
    bool operator==(const TTableProps &) const = default;
};

TTableProps TableProps(const QTextTableFormat &Format);
// A table whose width is given (percent or pixels) cannot keep columns fixed in pixels: those
// become shares of the width in their old proportions, so the table takes the width asked for.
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
    // Colour choosers: a swatch with a menu (none, where allowed, and a colour dialog).
    QToolButton *BorderColorBtn, *CellColorBtn;
    void SetColor(QToolButton *Button, const QColor &Color);
    QColor Color(const QToolButton *Button) const;
    QPushButton *OKBtn, *CancelBtn;
};

bool AskTableProps(QWidget *Owner, TTableProps &Props);
