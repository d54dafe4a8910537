#pragma once

// What the calendar and to-do pages share: the template filler, the cells of the table layout
// and the file writer. Inner header of this folder.

#include <QString>
#include <QStringList>

class TBaseTask;
class TView;

namespace schedule_html {

// Fills a template: "%s" and "%d" take the next argument, "%.2x" too (pass Hex2), "%%" writes
// one "%", and the two characters "\r\n" written in the template stand for CR LF. Arguments are
// copied as they are.
QString Fmt(QStringView Template, const QStringList &Args = {});
QString Hex2(int Byte);

// Column ids of both kinds are told apart by the hundreds; these are the ids modulo 100.
enum TColumn {
    colKind = 1,
    colPriority = 2,
    colCategory = 3,
    colTitle = 6,
    colCompletion = 7,
    colAttachments = 9,
    colStatus = 10,
    colReminder = 16,
    colRepeating = 17,
    colNotes = 99,
};

// The inner cell of one column of a table row; "<td></td>" when the item has nothing to show.
// ShowNotes: the title cell adds the description.
QString ItemCellHTML(TView &View, TBaseTask &Task, int idField, bool ShowNotes, const QString &FileName);
// Whether the title cell adds the description: the view has no description column or shows it.
bool TitleCellShowsNotes(TView &View, int NotesColumn);
QString ColumnSeparator();
QString RowSeparator();

// BOM, the lines joined by CR LF with one after the last; replaced only when complete.
void WriteLines(const QString &FileName, const QStringList &Lines);

} // namespace schedule_html
