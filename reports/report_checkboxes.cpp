/*
 * Walks a document's frames, tables and blocks from the end to the start and merges a print format
 * into the fragments tagged as check boxes. PrepareCheckBoxes makes sure of the drawer first.
 * checkBoxesInRange and PrepareCheckBoxesInTable call each other, so boxes in nested tables are
 * reached too.
 */
#include "reports/report_checkboxes.h"

#include "ui/richtext/document/rv_document.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <vector>

namespace {

bool checkBoxesIsBox(const QTextCharFormat &format)
{
    const QString tag = format.stringProperty(rvpTag);
    return tag == QLatin1String(CheckBoxChecked) || tag == QLatin1String(CheckBoxUnchecked);
}

void checkBoxesInBlock(const QTextBlock &block)
{
    // The fragments are collected before a format is changed, because a merge can alter the
    // fragments the iterator is walking over.
    std::vector<QTextFragment> boxes;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid() && checkBoxesIsBox(it.fragment().charFormat()))
            boxes.push_back(it.fragment());
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        QTextCursor cursor(const_cast<QTextDocument *>(block.document()));
        cursor.setPosition(it->position());
        cursor.setPosition(it->position() + it->length(), QTextCursor::KeepAnchor);
        // Holds just the properties to add; the merge leaves the others alone, so the box keeps
        // its tag and its object type.
        QTextCharFormat format;
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        format.setProperty(rvepOuterHSpacing, CheckBoxHSpacing);
        format.setProperty(rvepOuterVSpacing, CheckBoxVSpacing);
        cursor.mergeCharFormat(format);
    }
}

void checkBoxesInRange(QTextFrame::iterator begin, QTextFrame::iterator end)
{
    std::vector<QTextFrame::iterator> items;
    for (QTextFrame::iterator it = begin; it != end; ++it)
        items.push_back(it);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (QTextFrame *frame = it->currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                PrepareCheckBoxesInTable(*table);
            else
                checkBoxesInRange(frame->begin(), frame->end());
        } else {
            checkBoxesInBlock(it->currentBlock());
        }
    }
}

} // namespace

void PrepareCheckBoxes(QTextDocument &Document)
{
    // A copied document has a layout of its own, without the drawer of the editor's boxes.
    if (!Document.documentLayout()->handlerForObject(CheckBoxObjectType))
        RegisterCheckBoxHandler(&Document);
    checkBoxesInRange(Document.rootFrame()->begin(), Document.rootFrame()->end());
}

void PrepareCheckBoxesInTable(QTextTable &Table)
{
    for (int row = Table.rows() - 1; row >= 0; --row)
        for (int column = Table.columns() - 1; column >= 0; --column) {
            const QTextTableCell cell = Table.cellAt(row, column);
            // A merged cell is returned for each position it covers. Just its top-left position
            // passes, so a cell spanning 2 by 2 is handled once and not four times.
            if (cell.row() == row && cell.column() == column)
                checkBoxesInRange(cell.begin(), cell.end());
        }
}
