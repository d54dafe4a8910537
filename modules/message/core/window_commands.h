#pragma once

// What the composer's window commands decide without a display: the printed form of a message
// being written, the plain editor's zoom steps and the widths of the tag buttons. Plain functions
// over values, any thread.

#include <QString>
#include <QStringList>

#include <vector>

namespace WindowCommands {

// ---- printing
// A plain-text body (lines broken by CR LF, CR or LF) as HTML: every line escaped, the lines
// joined by "<br>"; runs of blanks and tabs keep their width.
QString PlainBodyToPrintHTML(const QString &Text);

// The header printed above the body. The labels, the date and the subject are plain text (they
// are escaped); the address parts are HTML already. The Cc line is left out when CcHTML is empty.
struct TPrintHeader
{
    QString FromLabel, FromHTML;
    QString ToLabel, ToHTML;
    QString CcLabel, CcHTML;
    QString DateLabel, DateText;
    QString SubjectLabel, Subject;
};
QString PrintHeaderHTML(const TPrintHeader &Header);

// The printed document: Header first, then the body. BodyHTML is a whole document (the HTML
// editor's source: the header goes right after the body's opening tag) or, with BodyIsFragment,
// a fragment made by PlainBodyToPrintHTML.
QString PrintDocument(const QString &Header, const QString &BodyHTML, bool BodyIsFragment);

// ---- zoom of the plain-text body
// A text style's size one zoom step up (Step 1) or down (-1); never below one point.
int ZoomedStyleSize(int Size, int Step);

// ---- tags of the message
// The tags of a comma list, blanks around them and empty ones dropped, sorted (letter case
// ignored) when asked.
QStringList TagList(const QString &CommaList, bool Sort);

// The row of tag buttons: each button holds its caption (of TextWidths[i] pixels), Padding and a
// close button of CloseWidth; buttons stand Gap apart, the first Gap from the row's left edge.
struct TTagRowInput
{
    std::vector<int> TextWidths;
    int Padding = 12;
    int CloseWidth = 15;
    int Gap = 4;
    int RowWidth = 0;
};
// The buttons' widths. A row that would end beyond RowWidth is narrowed: the captions share what
// is left after the gaps, paddings and close buttons, in proportion to their widths (rounded
// down, never below nothing).
std::vector<int> TagButtonWidths(const TTagRowInput &In);

} // namespace WindowCommands
