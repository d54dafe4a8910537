#include "modules/message/tags_text.h"

#include "app/utils/text_utils.h"

namespace {

const QString CommaMark = QStringLiteral("%%comma%%");

} // namespace

QString EscapeQuotedCommas(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    bool quoted = false;
    for (const QChar ch : Text) {
        if (ch == u'"')
            quoted = !quoted;
        if (quoted && ch == u',')
            result += CommaMark;
        else
            result += ch;
    }
    return result;
}

QStringList TagsTextToEntries(const QString &Text, bool EMailMode)
{
    QStringList entries;
    if (!EMailMode) {
        SplitCommaList(entries, Text);
        return entries;
    }
    // An empty text holds no entry at all, not one empty entry.
    if (Text.isEmpty())
        return entries;
    QString escaped = EscapeQuotedCommas(Text);
    escaped.replace(QStringLiteral(", "), QStringLiteral(","));
    entries = escaped.split(u',');
    for (QString &entry : entries)
        entry.replace(CommaMark, QStringLiteral(","));
    return entries;
}

QString TagsCommaText(const QStringList &Entries)
{
    QStringList parts;
    parts.reserve(Entries.size());
    for (const QString &entry : Entries) {
        if (entry.contains(u',') || entry.contains(u'"'))
            parts.append(u'"' + QString(entry).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"');
        else
            parts.append(entry);
    }
    return parts.join(u',');
}

QString TagsEntriesToText(const QStringList &Entries, bool EMailMode)
{
    return EMailMode ? Entries.join(u',') : TagsCommaText(Entries);
}

bool TagsTextMatchesEntries(const QString &Text, const QStringList &Entries)
{
    return QString(Text).replace(QStringLiteral(", "), QStringLiteral(",")) == TagsCommaText(Entries);
}

QStringList SplitPastedAddresses(const QString &Text)
{
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i <= n) {
        if (i < n && Text.at(i) == u'"') {
            QString quoted;
            ++i;
            while (i < n) {
                if (Text.at(i) == u'"') {
                    if (i + 1 < n && Text.at(i + 1) == u'"') {
                        quoted += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += Text.at(i++);
            }
            parts.append(quoted);
            // What follows the closing quote up to the next comma stands on its own.
            const qsizetype comma = Text.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            if (end > i)
                parts.append(Text.mid(i, end - i));
            i = end + 1;
            continue;
        }
        const qsizetype comma = Text.indexOf(u',', i);
        const qsizetype end = comma < 0 ? n : comma;
        parts.append(Text.mid(i, end - i));
        i = end + 1;
    }
    return parts;
}

QString CleanTypedTagsText(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (const QChar ch : Text) {
        if (ch == u'"')
            continue;
        const QChar c = (ch == u',' || ch == u';') ? QChar(u' ') : ch;
        if (c == u' ' && result.endsWith(u' '))
            continue;
        result += c;
    }
    return result;
}

QString ProtectAddressText(const QString &Text)
{
    QString s = Text;
    while (s.contains(QStringLiteral("  <")))
        s.replace(QStringLiteral("  <"), QStringLiteral(" <"));
    s.replace(QStringLiteral(" <"), QStringLiteral("_sp_<"));
    static const struct
    {
        QChar Char;
        const char *Mask;
    } masks[] = {{u' ', "_sp_"}, {u',', "_cm_"}, {u';', "_sc_"}};
    const auto maskOf = [](QChar ch) -> const char * {
        for (const auto &m : masks)
            if (m.Char == ch)
                return m.Mask;
        return nullptr;
    };
    QString result;
    result.reserve(s.size() + 16);
    bool quoted = false;
    bool addressSeen = false;
    for (const QChar ch : s) {
        if (ch == u'"') {
            result += QStringLiteral("_qt_");
            quoted = !quoted;
            continue;
        }
        const char *mask = maskOf(ch);
        if (!mask) {
            result += ch;
            if (!quoted && ch == u'@')
                addressSeen = true;
        } else if (quoted || !addressSeen) {
            // A blank, comma or semicolon of a display name.
            result += QLatin1String(mask);
        } else {
            result += ch;
            addressSeen = false;
        }
    }
    return result;
}

QString UnprotectAddressText(const QString &Text)
{
    QString s = Text;
    s.replace(QStringLiteral("_qt_"), QStringLiteral("\""));
    s.replace(QStringLiteral("_cm_"), QStringLiteral(","));
    s.replace(QStringLiteral("_sc_"), QStringLiteral(";"));
    s.replace(QStringLiteral("_sp_"), QStringLiteral(" "));
    return s;
}
