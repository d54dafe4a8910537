/*
 * Exchanges text, HTML and the program's own formats with the clipboard as MIME data.
 * RegisterClipboardFormats has to run before the format variables are used, since they start out
 * empty. Each put builds a new QMimeData, seeded by startPut with the current content unless that
 * is to be emptied, and gives it to the clipboard. HTML is read by cutting out the marked fragment
 * and then evening out its white space.
 */
#include "app/widgets/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

#include <memory>

QString ToDoClipboardFormat;
QString TaskClipboardFormat;
QString NoteClipboardFormat;
QString ContactClipboardFormat;
QString MessageClipboardFormat;
QString PassEntryClipboardFormat;
QString LinkClipboardFormat;
QString HTMLClipboardFormat;
QString RTFClipboardFormat;
QString RTFClipboardQRVLFormat;

namespace {

struct FormatRow
{
    const char *name;
    QString *variable;
};

const FormatRow formatRows[] = {
    {"QRVL ToDo", &ToDoClipboardFormat},       {"QRVL Task", &TaskClipboardFormat},
    {"QRVL Note", &NoteClipboardFormat},       {"QRVL Contact", &ContactClipboardFormat},
    {"QRVL Message", &MessageClipboardFormat}, {"QRVL PassEntry", &PassEntryClipboardFormat},
    {"QRVL Link", &LinkClipboardFormat},
};

// A new mime data object holding what the clipboard has now (unless emptied) for a further put.
std::unique_ptr<QMimeData> startPut(bool emptyFirst)
{
    auto data = std::make_unique<QMimeData>();
    if (emptyFirst)
        return data;
    // setMimeData replaces the whole content, so the present formats are copied over first. This
    // lets a caller offer one item in several formats: the first put empties, the later ones add.
    if (const QMimeData *current = QGuiApplication::clipboard()->mimeData())
        for (const QString &format : current->formats())
            data->setData(format, current->data(format));
    return data;
}

// Returns 0 for a missing name or a value that is not a number, which the caller takes as no
// offset. "StartFragment:00000097" gives 97; trimming also removes the carriage return at the
// line's end.
qsizetype headerOffset(const QByteArray &data, const QByteArray &name)
{
    // Header lines come before the first tag; a value is a decimal byte offset.
    const qsizetype headerEnd = data.indexOf('<');
    const QByteArray header = headerEnd < 0 ? data : data.left(headerEnd);
    for (const QByteArray &line : header.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed() == name) {
            bool ok = false;
            const qlonglong v = line.mid(colon + 1).trimmed().toLongLong(&ok);
            return ok ? v : 0;
        }
    }
    return 0;
}

} // namespace

void RegisterClipboardFormats()
{
    for (const FormatRow &row : formatRows)
        *row.variable = ClipboardFormatMimeType(QString::fromLatin1(row.name));
    HTMLClipboardFormat = QStringLiteral("text/html");
    RTFClipboardFormat = QStringLiteral("text/rtf");
    RTFClipboardQRVLFormat = ClipboardFormatMimeType(QStringLiteral("Rich Text Format"));
}

QStringList RTFClipboardFormats()
{
    return {RTFClipboardQRVLFormat, RTFClipboardFormat};
}

QString ClipboardFormatMimeType(const QString &formatName)
{
    // "QRVL PassEntry" becomes "application/x-qrvl-passentry", and "Rich Text Format" becomes
    // "application/x-qrvl-richtextformat".
    QString suffix = formatName;
    if (suffix.startsWith(QLatin1String("QRVL ")))
        suffix = suffix.mid(5);
    return QStringLiteral("application/x-qrvl-") + suffix.toLower().remove(QLatin1Char(' '));
}

bool ClearClipboardContent()
{
    QGuiApplication::clipboard()->clear();
    return true;
}

bool PutStreamOnClipboard(const QByteArray &stream, const QString &format, bool emptyFirst)
{
    auto data = startPut(emptyFirst);
    data->setData(format, stream);
    // The clipboard takes ownership of the data, hence release() instead of get().
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

bool PutTextOnClipboard(const QString &text, bool emptyFirst)
{
    auto data = startPut(emptyFirst);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data.release());
    return true;
}

QString GetClipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return QString();
    QString text = data->text();
    // Text ends at the first null character, as it would in a C string; anything behind it is
    // dropped.
    const qsizetype zero = text.indexOf(QChar(0));
    return zero >= 0 ? text.left(zero) : text;
}

bool GetClipboardStream(QByteArray &stream, const QString &format)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(format))
        return false;
    // The data is appended to what the stream already holds, and a failed call leaves the stream
    // untouched.
    stream += data->data(format);
    return true;
}

QString GetClipboardHTMLFragment()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data ||
        !data->hasFormat(HTMLClipboardFormat.isEmpty() ? QStringLiteral("text/html") : HTMLClipboardFormat))
        return QString();
    return HTMLFragmentFromClipboardData(data->data(QStringLiteral("text/html")));
}

QString HTMLFragmentFromClipboardData(const QByteArray &data)
{
    // Tested on the whole data, because the generator tag belongs to the document's head and would
    // be lost once the fragment is cut out.
    const bool fromWord = data.contains("<meta name=Generator content=\"Microsoft Word");
    const qsizetype start = headerOffset(data, "StartFragment");
    const qsizetype end = headerOffset(data, "EndFragment");
    QString text;
    // Offsets that are missing, reversed or past the end make the text start at the first tag
    // instead; without a tag the result is empty.
    if (start <= 0 || end <= 0 || start > end || end > data.size()) {
        const qsizetype firstTag = data.indexOf('<');
        if (firstTag < 0)
            return QString();
        text = QString::fromUtf8(data.mid(firstTag));
    } else {
        // The offsets count bytes, so the cut comes before the UTF-8 decoding.
        QByteArray fragment = data.mid(start, end - start);
        const QByteArray lower = fragment.toLower();
        // Table rows copied without their table get one here, since HTML parsers drop rows that
        // stand outside a table.
        if (lower.contains("<tr") && !lower.contains("<table"))
            fragment = "<table>" + fragment + "</table>";
        text = QString::fromUtf8(fragment);
    }
    if (fromWord) {
        text.remove(QStringLiteral("\r\n"));
    } else {
        // A line break counts as a space in HTML, so words on two lines stay apart; the space this
        // leaves before a paragraph tag is then removed.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QStringLiteral(" <p "), QStringLiteral("<p "), Qt::CaseInsensitive);
    }
    text.replace(QStringLiteral("&09;"), QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"));
    // One pass only about halves a run, so it repeats: five spaces become three, then two, then
    // one. The non-breaking spaces above are entities and are not collapsed.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text;
}
