/*
 * Turns text, colours, dates and numbers into the forms they have on the wire, and back. The
 * functions keep no state; the colour and date readers take their numbers through AnSTextToInt,
 * whose default stands in for a part that cannot be read. Unreadable text therefore mostly yields
 * a fallback value, and the one error raised here is for a date or time that cannot exist.
 */
#include "sync/android/android_encoding.h"

#include <QDate>
#include <QTime>

QString CleanXmlText(const QString &Text)
{
    QString result;
    result.reserve(Text.size() + Text.size() / 16);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        const ushort code = c.unicode();
        // The LF of a CR LF pair is skipped here, or the next branch would write a second break
        // for it: CR CR LF gives two breaks, not three.
        if (code == '\r') {
            result += QStringLiteral("\r\n");
            if (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (code == '\n') {
            result += QStringLiteral("\r\n");
        } else if ((code < 32 && code != '\t') || code == 127) {
            result += QLatin1Char(' ');
        } else {
            result += c;
        }
    }
    return result;
}

QByteArray TrimRaw(const QByteArray &Bytes)
{
    qsizetype first = 0, last = Bytes.size();
    // The cast matters: where char is signed, bytes of 128 and up are negative, and the ends of
    // UTF-8 text would be cut off as blanks.
    while (first < last && quint8(Bytes.at(first)) <= 32)
        ++first;
    while (last > first && quint8(Bytes.at(last - 1)) <= 32)
        --last;
    return Bytes.mid(first, last - first);
}

QByteArray ToUtf8(const QString &Text)
{
    return Text.toUtf8();
}

QString FromUtf8(const QByteArray &Bytes)
{
    return QString::fromUtf8(Bytes);
}

QString ColorToText(TAnSColor Color)
{
    return QStringLiteral("%1:%2:%3").arg(Color & 0xFF).arg((Color >> 8) & 0xFF).arg((Color >> 16) & 0xFF);
}

TAnSColor TextToColor(const QString &Text)
{
    const qsizetype first = Text.indexOf(QLatin1Char(':'));
    if (first < 0)
        return 0;
    const qsizetype second = Text.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0 || second + 1 >= Text.size())
        return 0;
    // Only the low byte counts, so 256 reads as 0 and -1 as 255.
    const auto part = [](const QString &Part) { return TAnSColor(AnSTextToInt(Part)) & 0xFF; };
    return part(Text.left(first)) | part(Text.mid(first + 1, second - first - 1)) << 8 |
           part(Text.mid(second + 1)) << 16;
}

qint64 AnSTextToInt(const QString &Text, qint64 Default)
{
    bool ok = false;
    const qint64 value = Text.trimmed().toLongLong(&ok);
    return ok ? value : Default;
}

TDateTime TextToDateTime(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.size() < 10)
        return qrvl::EncodeDate(1900, 1, 1);
    const auto number = [&](int From, int Length, int Default) {
        return int(AnSTextToInt(text.mid(From, Length), Default));
    };
    const QDate date(number(0, 4, 1900), number(5, 2, 1), number(8, 2, 1));
    QTime time(0, 0);
    if (text.size() > 10) {
        // The digits start at offset 20: ".5" is 5 * 100 = 500 ms, ".25" is 25 * 10 = 250 ms, and
        // ".1239" is cut to 123 ms.
        int msec = 0;
        // A fraction after the seconds is kept to the millisecond, however many digits it has.
        if (text.size() >= 20)
            msec = number(20, 3, 0) * (text.size() == 21 ? 100 : text.size() == 22 ? 10 : 1);
        time = QTime(number(11, 2, 0), number(14, 2, 0), number(17, 2, 0), msec);
    }
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return qrvl::DateTimeFromParts(date, time);
}

QString DateTimeToText(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString AnSCommandTemplate(int Type, int Id)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<command>\r\n  <type>%1</type>\r\n  "
                          "<id>%2</id>\r\n</command>")
        .arg(Type)
        .arg(Id);
}

QString CrLfLines(const QString &Text)
{
    QString text = Text;
    // Pairs shrink to LF first; if lone CRs were replaced before them, each CR LF would end as two
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}
