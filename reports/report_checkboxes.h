#pragma once

// The check boxes of a note page made ready for printing: a rich-text document that a report
// loaded (a copy of the page) has no drawer for them, so they would take no room and print
// nothing. Each box gets the drawer, its middle on the middle of the line and its outer spacing.

#include <QTextFormat>

class QTextDocument;
class QTextTable;

// Outer horizontal and vertical spacing of a check box, in pixels, on its character format.
enum TCheckBoxPrintProperty {
    rvepOuterHSpacing = QTextFormat::UserProperty + 40,
    rvepOuterVSpacing,
};

// Every check box of the document, those in table cells too, from the last to the first.
void PrepareCheckBoxes(QTextDocument &Document);
// Every cell of every row of Table.
void PrepareCheckBoxesInTable(QTextTable &Table);
