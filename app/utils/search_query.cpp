#include "app/utils/search_query.h"

#include <QLocale>

namespace qrvl {

namespace {

// Trims characters up to the space code, as typed queries may carry tabs and line ends.
QStringView trimControl(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] <= u' ')
        ++start;
    while (end > start && text[end - 1] <= u' ')
        --end;
    return text.mid(start, end - start);
}

QStringView trimControlLeft(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] <= u' ')
        ++start;
    return text.mid(start);
}

} // namespace

QString NormalizeSearchQuery(const QString &query)
{
    const QStringView t = trimControl(query);
    QString out;
    out.reserve(t.size() + 8);
    bool inQuotes = false;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c == u'"') {
            // A doubled quote stands for one quote character; either way the quoting flips.
            if (i + 1 < t.size() && t[i + 1] == u'"') {
                out += u'"';
                ++i;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if (!inQuotes) {
            if (c == u' ') {
                const QStringView rest = trimControlLeft(t.mid(i));
                if (!rest.startsWith(u"NOT ") && !rest.startsWith(u"AND ") && !rest.startsWith(u"OR ")) {
                    out += u"&&";
                    ++i;
                    continue;
                }
            }
            if (t.mid(i, 4) == u"NOT ") {
                // "AND NOT" and a leading NOT negate only; elsewhere NOT also joins with AND.
                const bool afterAnd = i >= 4 && t.mid(i - 4, 4) == u"AND ";
                out += (i == 0 || afterAnd) ? u"^^" : u"&&^^";
                i += 4;
                continue;
            }
            if (t.mid(i, 4) == u" OR ") {
                out += u"||";
                i += 4;
                continue;
            }
            if (t.mid(i, 5) == u" AND ") {
                out += u"&&";
                i += 5;
                continue;
            }
        }
        out += c;
        ++i;
    }
    // The operator signs and quotes have no case, so the whole expression can be upper-cased
    // at once, which also keeps surrogate pairs together.
    return QLocale().toUpper(out);
}

bool MatchSearchQuery(const QString &query, const TSearchMatchFunc &match, int level)
{
    const QString expression = level > 0 ? query : NormalizeSearchQuery(query);
    const qsizetype lastOr = expression.lastIndexOf(u"||");
    const qsizetype lastAnd = expression.lastIndexOf(u"&&");
    bool result;
    if (lastOr >= 0 || lastAnd >= 0) {
        // Splitting at the last operator makes operators group from the left.
        const bool isOr = lastOr > lastAnd;
        const qsizetype at = isOr ? lastOr : lastAnd;
        const QString left = trimControl(QStringView(expression).left(at)).toString();
        const QString right = trimControl(QStringView(expression).mid(at + 2)).toString();
        const bool leftResult = MatchSearchQuery(left, match, level + 1);
        if (isOr)
            result = leftResult || MatchSearchQuery(right, match, level + 1);
        else
            result = leftResult && MatchSearchQuery(right, match, level + 1);
    } else {
        const QStringView term = trimControl(expression);
        if (term.isEmpty())
            result = true;
        else if (term.startsWith(u"^^"))
            result = !match(term.mid(2).toString());
        else
            result = match(term.toString());
    }
    if (!result && level == 0)
        result = match(QLocale().toUpper(query));
    return result;
}

} // namespace qrvl
