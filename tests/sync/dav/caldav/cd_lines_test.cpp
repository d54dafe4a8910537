// The content-line functions of the CalDAV items: values behind quotes, quoted-printable only when
// the parameters say so, escaping both ways, triggers both ways, unfolding and folding.

#include "sync/dav/caldav/cd_item.h"
#include "sync/dav/caldav/cd_lines.h"

#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

namespace {

// The two functions stop at different colons. The value starts after the first colon outside
// quotes, single or double, while the parameters end at the first colon even inside quotes. So the
// ATTENDEE row gives the whole mailto address as its value but only CN="Doe as its parameters.
TEST(CdLines, ValueAndParameters)
{
    struct Case
    {
        // A line without a colon is all value and has no parameters. A semicolon after the colon
        // belongs to the value, as in A:b;c.
        QString line, value, params;
    } cases[] = {
        {QStringLiteral("SUMMARY:Lunch"), QStringLiteral("Lunch"), QString()},
        {QStringLiteral("ATTENDEE;CN=\"Doe: Jane\":mailto:j@example.org"),
         QStringLiteral("mailto:j@example.org"), QStringLiteral("CN=\"Doe")},
        {QStringLiteral("X-A;P='a:b':v"), QStringLiteral("v"), QStringLiteral("P='a")},
        {QStringLiteral("NOCOLON"), QStringLiteral("NOCOLON"), QString()},
        {QStringLiteral("A:b;c"), QStringLiteral("b;c"), QString()},
        {QStringLiteral("DESCRIPTION:one\\ntwo\\\\three\\,four\\;five"),
         QStringLiteral("one\r\ntwo\\three,four;five"), QString()},
        // Decoded only where the parameters ask for it; the word in a value is just text.
        {QStringLiteral("DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Gr=C3=BC=C3=9Fe"), QStringLiteral("Grüße"),
         QStringLiteral("ENCODING=QUOTED-PRINTABLE")},
        {QStringLiteral("DESCRIPTION:QUOTED-PRINTABLE a=3D1"), QStringLiteral("QUOTED-PRINTABLE a=3D1"),
         QString()},
        {QStringLiteral("X-NOTE;X-P=QUOTED-PRINTABLE:a=3D1"), QStringLiteral("a=3D1"),
         QStringLiteral("X-P=QUOTED-PRINTABLE")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ICalLineValue(c.line), c.value) << c.line.toStdString();
        EXPECT_EQ(ICalLineParams(c.line), c.params) << c.line.toStdString();
    }
}

// CRLF, a lone LF and a lone CR each become one \n escape, and that escape always reads back as
// CRLF. Text with other line breaks therefore comes back normalised, not identical.
TEST(CdLines, EscapingRoundTrips)
{
    struct Case
    {
        // readBack is a column of its own because of the second row: a, LF, b, CR, c returns with
        // CRLF in both places. In the other rows it equals text.
        QString text, escaped, readBack;
    } cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a\\nb"), QStringLiteral("a\r\nb")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("a\\nb\\nc"), QStringLiteral("a\r\nb\r\nc")},
        {QStringLiteral("C:\\temp\\new"), QStringLiteral("C:\\\\temp\\\\new"),
         QStringLiteral("C:\\temp\\new")},
        {QStringLiteral("x;y,z"), QStringLiteral("x;y,z"), QStringLiteral("x;y,z")},
        // The text the old two-pass escaping used as its placeholder survives.
        {QStringLiteral("<$backslash$>\\"), QStringLiteral("<$backslash$>\\\\"),
         QStringLiteral("<$backslash$>\\")},
        {QStringLiteral("end\\"), QStringLiteral("end\\\\"), QStringLiteral("end\\")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VCardEscape(c.text), c.escaped) << c.text.toStdString();
        EXPECT_EQ(VCardUnescape(VCardEscape(c.text)), c.readBack) << c.text.toStdString();
    }
    // A capital N is a line break too, a backslash before an ordinary letter is dropped and the
    // letter kept, and a lone backslash at the end vanishes.
    EXPECT_EQ(VCardUnescape(QStringLiteral("a\\Nb\\x\\")), QStringLiteral("a\r\nbx"));
    // Text values also escape the separators, and read back the same.
    const QString text = QStringLiteral("Review; C:\\drafts, v2\n");
    // VCardEscape leaves semicolons and commas alone, as the x;y,z row shows, but one
    // VCardUnescape reads the output of both.
    EXPECT_EQ(ICalTextEscape(text), QStringLiteral("Review\\; C:\\\\drafts\\, v2\\n"));
    EXPECT_EQ(VCardUnescape(ICalTextEscape(text)), QStringLiteral("Review; C:\\drafts, v2\r\n"));
}

// The first argument picks the unit: 0 minutes, 1 hours, 2 days, 3 weeks. A negative count means
// before the start here, the opposite of the sign ParseTrigger returns: -PT3H is written from -3
// and parsed as 3.
TEST(CdLines, FormatTrigger)
{
    EXPECT_EQ(FormatTrigger(0, -15), QStringLiteral("-PT15M"));
    EXPECT_EQ(FormatTrigger(3, -1), QStringLiteral("-P1W"));
    EXPECT_EQ(FormatTrigger(2, 2), QStringLiteral("P2D"));
    EXPECT_EQ(FormatTrigger(1, -3), QStringLiteral("-PT3H"));
}

// The count is units before the start: after the start it is negative, so a caller that subtracts
// it from the start lands after the start. The unit is the largest that holds the whole length.
TEST(CdLines, ParseTriggerKeepsLengthAndDirection)
{
    struct Case
    {
        const char *line;
        // Mixed lengths fall back to the unit that divides them: 1H30M is 90 minutes, P1DT12H is
        // 36 hours, P7D is one week. Seconds are rounded to whole minutes, so 45 seconds give 1
        // and 29 give 0.
        int kind, count;
    } cases[] = {
        {"TRIGGER:-PT15M", 0, 15},   {"TRIGGER:-PT90M", 0, 90},     {"TRIGGER:-PT60M", 1, 1},
        {"TRIGGER:-PT1H30M", 0, 90}, {"TRIGGER:-PT2H", 1, 2},       {"TRIGGER;RELATED=START:-P1D", 2, 1},
        {"TRIGGER:-P1DT12H", 1, 36}, {"TRIGGER:-P1DT0H0M0S", 2, 1}, {"TRIGGER:-PT24H", 2, 1},
        {"TRIGGER:-P7D", 3, 1},      {"TRIGGER:-P2W", 3, 2},        {"TRIGGER:-PT3600S", 1, 1},
        {"TRIGGER:-PT5400S", 0, 90}, {"TRIGGER:-PT45S", 0, 1},      {"TRIGGER:-PT29S", 0, 0},
        {"TRIGGER:+PT10M", 0, -10},  {"TRIGGER:PT30M", 0, -30},     {"TRIGGER:PT2H", 1, -2},
        {"TRIGGER:PT1H15M", 0, -75}, {"TRIGGER:P3D", 2, -3},        {"TRIGGER:P14D", 3, -2},
        {"TRIGGER:PT0S", 0, 0},
    };
    for (const Case &c : cases) {
        TCDReminder reminder;
        // No row expects these two values, so a field that ParseTrigger leaves untouched fails the
        // comparison.
        reminder.Kind = 4;
        reminder.Count = 12345;
        ParseTrigger(QString::fromLatin1(c.line), reminder);
        EXPECT_EQ(reminder.Kind, c.kind) << c.line;
        EXPECT_EQ(reminder.Count, c.count) << c.line;
    }
}

// What FormatTrigger writes reads back as the same length on the other side of the start.
TEST(CdLines, TriggerRoundTrip)
{
    for (const int kind : {0, 1, 2, 3})
        for (const int count : {-90, -36, -7, -1, 1, 2, 45}) {
            TCDReminder reminder;
            ParseTrigger(QStringLiteral("TRIGGER:") + FormatTrigger(kind, count), reminder);
            // Minutes in one unit of each kind, so Kind has to be 0 to 3 to index it.
            static constexpr int minutes[] = {1, 60, 1440, 10080};
            // Lengths are compared in minutes because the unit may change on the way: -7 days
            // reads back as 1 week, and both are 10080 minutes. The minus sign allows for the
            // opposite signs of the two functions.
            EXPECT_EQ(qint64(reminder.Count) * minutes[reminder.Kind], -qint64(count) * minutes[kind])
                << kind << ' ' << count;
        }
}

// Only one blank is taken off a continued line, so the second of two stays as text. A blank that
// opens the very first line has nothing to continue and is kept, and empty lines yield no entry.
TEST(CdLines, Unfolding)
{
    struct Case
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("DESCRIPTION:one\r\n  two\r\n three\r\nEND:X\r\n"),
         {QStringLiteral("DESCRIPTION:one twothree"), QStringLiteral("END:X")}},
        // A tab continues a line as a space does.
        {QStringLiteral("SUMMARY:a\r\n\tb\nX:1\rY:2"),
         {QStringLiteral("SUMMARY:ab"), QStringLiteral("X:1"), QStringLiteral("Y:2")}},
        {QStringLiteral(" lone\r\nA:1\r\n\r\n\r\n"), {QStringLiteral(" lone"), QStringLiteral("A:1")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnfoldICalLines(c.text), c.lines) << c.text.toStdString();
}

TEST(CdLines, FoldingKeepsCharactersWhole)
{
    const QString lines[] = {
        QStringLiteral("SUMMARY:") + QString(200, u'a'),
        QStringLiteral("SUMMARY:") + QString(100, QChar(0x00FC)),              // two octets each
        QStringLiteral("DESCRIPTION:") + QString(70, QChar(0x20AC)),           // three octets each
        QStringLiteral("DESCRIPTION:x") + QString::fromUtf8("😀").repeated(40), // four, a surrogate pair
        QStringLiteral("SHORT:1"),
    };
    for (const QString &line : lines) {
        const QString folded = FoldICalLine(line);
        const QStringList pieces = folded.split(QStringLiteral("\r\n"));
        for (int i = 0; i < pieces.size(); ++i) {
            // The limit counts UTF-8 octets and includes the leading space of a continuation. A
            // hundred ü after SUMMARY: are 108 characters but 208 octets.
            EXPECT_LE(pieces[i].toUtf8().size(), 75) << line.toStdString();
            // Half a surrogate pair does not survive the trip through UTF-8, so a cut emoji makes
            // the two strings differ.
            EXPECT_EQ(QString::fromUtf8(pieces[i].toUtf8()), pieces[i]) << "a character was cut";
            EXPECT_FALSE(pieces[i].isEmpty() || pieces[i].back().isHighSurrogate());
            if (i > 0) {
                EXPECT_TRUE(pieces[i].startsWith(u' '));
            }
        }
        // A line is folded exactly when it is longer than 75 octets; SHORT:1 stays in one piece.
        EXPECT_EQ(pieces.size() > 1, line.toUtf8().size() > 75);
        EXPECT_EQ(UnfoldICalLines(folded), QStringList{line});
    }
}

TEST(CdLines, DateTimeTexts)
{
    // One millisecond before ten, so the formatter has to round to the second and carry into
    // minute and hour. The date-only format drops the time instead: 0.75 is 18:00 and the day
    // stays the first.
    const TDateTime value = qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(9, 59, 59, 999);
    EXPECT_EQ(FormatICalDateTime(value), QStringLiteral("20260301T100000"));
    EXPECT_EQ(FormatICalDate(qrvl::EncodeDate(2026, 3, 1) + 0.75), QStringLiteral("20260301"));
    // The Z is not applied: the raw reading is 08:00 as written, with no shift to a local zone.
    // Text that is no date gives 0.
    EXPECT_EQ(ICalLineRawDateTime(QStringLiteral("DTSTART:20260301T080000Z")),
              qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(8, 0));
    EXPECT_EQ(ICalLineRawDateTime(QStringLiteral("DTSTART:garbage")), 0);
}

} // namespace
