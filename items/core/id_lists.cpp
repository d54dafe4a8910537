#include "items/core/id_lists.h"

#include <QStringList>
#include <QStringTokenizer>
#include <QStringView>

namespace {

// The blanks a lenient list may use between its entries, beside commas.
bool idlSeparator(QChar C)
{
    switch (C.unicode()) {
    case u',':
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
        return true;
    default:
        return false;
    }
}

} // namespace

// Both readings scan the text in place: the References tab passes lists of many thousands of ids,
// and a string per entry cost more than the rest of the reading.
QList<qint64> ParseIDList(const QString &IDs)
{
    QList<qint64> result;
    const QStringView text(IDs);
    const qsizetype size = text.size();
    for (qsizetype from = 0; from < size;) {
        while (from < size && idlSeparator(text[from]))
            ++from;
        qsizetype end = from;
        while (end < size && !idlSeparator(text[end]))
            ++end;
        if (end > from) {
            bool ok = false;
            const qint64 id = text.sliced(from, end - from).toLongLong(&ok);
            if (ok)
                result.append(id);
        }
        from = end;
    }
    return result;
}

QList<qint64> ParseIDListStrict(const QString &IDs)
{
    QList<qint64> ids;
    for (const QStringView part : QStringView(IDs).tokenize(u',')) {
        const QStringView text = part.trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        if (!ok)
            throw EInvalidIDList(QStringLiteral("Not an item id: \"%1\"").arg(text.left(40)));
        ids << id;
    }
    return ids;
}

QString IDListToText(const QList<qint64> &IDs)
{
    QString text;
    text.reserve(IDs.size() * 20);
    for (qint64 id : IDs) {
        if (!text.isEmpty())
            text += u',';
        text += QString::number(id);
    }
    return text;
}

QString ValidatedIDList(const QString &IDs)
{
    return IDListToText(ParseIDListStrict(IDs));
}
