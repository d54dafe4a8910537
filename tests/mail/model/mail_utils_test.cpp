// The free mail functions: reply subjects, raw header look-up, header parameters, line wrapping,
// addresses as HTML, and Internet dates checked against Python's email.utils.

#include "mail/model/mail_utils.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "mail/mime/raw_byte_strings.h"
#include "mail/mime/email_address.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/mail/mime/python_oracle.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One subject with its expected results for the four combinations of the two flags of
// MakeReplySubject.
struct ReplyCase
{
    const char *Subject;
    const char *Numbered; // numbering option on
    const char *Plain;    // numbering option off
    // Expected when the second argument is true; the numbering flag then makes no difference.
    const char *Bare;
};

// A plain reply prefix counts as 1 and "[n]" as n, and the new reply adds 1: "aw[2]: res[3]: Hi"
// gives 2 + 3 + 1 = 6. Forward prefixes aren't counted but are kept as "Fw: ". If a reply prefix
// already stands behind the forward one, it is raised there and nothing is put in front. Brackets
// without a plain number, as in "Re[x]" or "Re[-2]", make the prefix ordinary subject text.
const ReplyCase replyCases[] = {
    {"Hello", "Re: Hello", "Re: Hello", "Hello"},
    {"Re: Hello", "Re[2]: Hello", "Re: Hello", "Hello"},
    {"RE: Re: Hello", "Re[3]: Hello", "Re: Hello", "Hello"},
    {"Re[3]: Hello", "Re[4]: Hello", "Re: Hello", "Hello"},
    {"Fw: Hello", "Re: Fw: Hello", "Re: Fw: Hello", "Hello"},
    {"Fw: Re: Hello", "Fw: Re[2]: Hello", "Fw: Re: Hello", "Hello"},
    {"Re: Fwd: Hello", "Re[2]: Fw: Hello", "Re: Fw: Hello", "Hello"},
    {"Meeting: notes", "Re: Meeting: notes", "Re: Meeting: notes", "Meeting: notes"},
    {"", "Re: ", "Re: ", ""},
    {"Re[x]: Hello", "Re: Re[x]: Hello", "Re: Re[x]: Hello", "Re[x]: Hello"},
    {"Re[-2]: Hello", "Re: Re[-2]: Hello", "Re: Re[-2]: Hello", "Re[-2]: Hello"},
    {"AW: Res: Hello", "Re[3]: Hello", "Re: Hello", "Hello"},
    {"aw[2]: res[3]: Hi", "Re[6]: Hi", "Re: Hi", "Hi"},
    {"Re:Hello", "Re[2]: Hello", "Re: Hello", "Hello"},
    {"Re:   Spaced  out", "Re[2]: Spaced  out", "Re: Spaced  out", "Spaced  out"},
    {"FWD: FW: Hello", "Re: Fw: Hello", "Re: Fw: Hello", "Hello"},
};

TEST(MakeReplySubjectTest, PrefixesAreCountedAndNormalised)
{
    for (const ReplyCase &c : replyCases) {
        const QString subject = QString::fromUtf8(c.Subject);
        EXPECT_EQ(MakeReplySubject(subject, false, true), QString::fromUtf8(c.Numbered)) << c.Subject;
        EXPECT_EQ(MakeReplySubject(subject, false, false), QString::fromUtf8(c.Plain)) << c.Subject;
        EXPECT_EQ(MakeReplySubject(subject, true, true), QString::fromUtf8(c.Bare)) << c.Subject;
        EXPECT_EQ(MakeReplySubject(subject, true, false), QString::fromUtf8(c.Bare)) << c.Subject;
    }
}

TEST(MakeReplySubjectTest, FollowsTheNumberingSetting)
{
    // Without a third argument the function reads this global setting. The old value is put back
    // at the end, and the checks are EXPECT, not ASSERT, so that a failure still reaches that
    // line.
    const bool saved = Settings::Mail.ReplyNumbers;
    Settings::Mail.ReplyNumbers = false;
    EXPECT_EQ(MakeReplySubject(QStringLiteral("Re: Hi"), false), QStringLiteral("Re: Hi"));
    Settings::Mail.ReplyNumbers = true;
    EXPECT_EQ(MakeReplySubject(QStringLiteral("Re: Hi"), false), QStringLiteral("Re[2]: Hi"));
    Settings::Mail.ReplyNumbers = saved;
}

TEST(MakeReplySubjectTest, KeepsTheSubjectsOwnLetterCase)
{
    // Lower-casing "İ" can yield more than one character, so a result cut from a case-changed
    // copy, or by positions found in one, would differ here.
    EXPECT_EQ(MakeReplySubject(QStringLiteral("RE: ÄRGER über İstanbul"), true, true),
              QStringLiteral("ÄRGER über İstanbul"));
}

QList<QByteArray> lines(std::initializer_list<const char *> items)
{
    QList<QByteArray> out;
    for (const char *item : items)
        out += QByteArray(item);
    return out;
}

TEST(FindRawHeaderValueTest, Cases)
{
    // The empty string at index 7 ends the header, so the two lines after it must never be found.
    // "Hello  " followed by "\t world" becomes "Hello world": the blanks on both sides of a fold
    // shrink to one.
    const QList<QByteArray> header =
        lines({"SUBJECT: Hello  ", "\t world", "Subject-X: other", "From: a@b.c", "Empty:", "  folded",
               "Date:\tMon", "", "X-Late: body", "Late: x"});
    struct Case
    {
        const char *Name;
        // Index of the first line to search. With 2, the search begins at "Subject-X", past the
        // real subject and its folded line.
        qsizetype Start;
        const char *Expected;
    } cases[] = {
        {"Subject", 0, "Hello world"}, // capitals, a folded value
        {"subject-x", 0, "other"},
        {"From", 0, "a@b.c"},
        {"Empty", 0, "folded"}, // no leading blank when the first line had no value
        {"Date", 0, "Mon"},
        {"Late", 0, ""}, // only after the empty line: body text
        {"X-Late", 0, ""},
        {"Subject", 2, ""}, // searching starts at StartLine
        {"Subj", 0, ""},    // a name is matched up to the ":" only
        {"Missing", 0, ""},
    };
    // The same lines kept as one text, as a message keeps its header lines: read in place.
    TRawByteStringList kept;
    // join() puts line ends only between the items, so the last line gets its own.
    kept.SetText(header.join("\r\n") + "\r\n");
    // Both forms must split into the same lines, the empty one included, or Start would mean
    // different places in them.
    ASSERT_EQ(kept.Count(), header.size());
    for (const Case &c : cases) {
        EXPECT_EQ(FindRawHeaderValue(c.Name, header, c.Start), QByteArray(c.Expected)) << c.Name;
        EXPECT_EQ(FindRawHeaderValue(c.Name, kept, c.Start), QByteArray(c.Expected)) << c.Name;
    }

    // The lower-case name finds "To", the fold after CRLF becomes one blank, and a lone "\n" is
    // enough to end the value. The second "To" is neither taken nor appended.
    EXPECT_EQ(FindRawHeaderValueInText("to", "From: x\r\nTo: a@b.c,\r\n b@c.d\nCc: z\r\rTo: late"),
              QByteArray("a@b.c, b@c.d"));
    // Bytes are not characters: 8-bit values come back untouched.
    EXPECT_EQ(FindRawHeaderValueInText("Subject", "Subject: \xC3\xA4\xFF\r\n"), QByteArray("\xC3\xA4\xFF"));
}

// The parameter name is found in any letter case and blanks around "=" are skipped. A missing
// parameter and one with no value both give an empty string, so a caller can't tell them apart.
TEST(HeaderSubValueTest, Cases)
{
    struct Case
    {
        const char *Value;
        const char *Param;
        const char *Expected;
    } cases[] = {
        {"text/plain; charset=\"utf-8\"", "charset", "utf-8"},
        {"text/plain; charset = utf-8; format=flowed", "charset", "utf-8"},
        {"text/plain; CHARSET=ISO-8859-1", "charset", "ISO-8859-1"},
        {"multipart/mixed; boundary=\"a;b\"", "boundary", "a"}, // a quote or ";" ends the value
        {"text/plain; format=flowed", "charset", ""},
        {"text/plain; xcharset=koi8-r", "charset", "koi8-r"}, // plain-text search
        {"text/plain; charset=", "charset", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeaderSubValue(QString::fromUtf8(c.Value), QString::fromUtf8(c.Param)),
                  QString::fromUtf8(c.Expected))
            << c.Value;
}

// Each side is treated by itself: "<a@b" loses its only bracket though none closes it, and
// "<<a@b>>" keeps the inner pair.
TEST(StripAngleBracketsTest, OneBracketEachSide)
{
    EXPECT_EQ(StripAngleBrackets(QStringLiteral("<a@b>")), QStringLiteral("a@b"));
    EXPECT_EQ(StripAngleBrackets(QStringLiteral("<<a@b>>")), QStringLiteral("<a@b>"));
    EXPECT_EQ(StripAngleBrackets(QStringLiteral("<a@b")), QStringLiteral("a@b"));
    EXPECT_EQ(StripAngleBrackets(QStringLiteral("a@b")), QStringLiteral("a@b"));
    EXPECT_EQ(StripAngleBrackets(QString()), QString());
}

TEST(FirstEmailAddressTest, FirstNonEmptyAddress)
{
    // The comma within the quotes belongs to the name and doesn't split the entry.
    EXPECT_EQ(FirstEmailAddress(QStringLiteral("\"Ann, Smith\" <ann@x.org>, b@c.d")),
              QStringLiteral("ann@x.org"));
    // A group without members holds no address, so the result is empty.
    EXPECT_EQ(FirstEmailAddress(QStringLiteral("undisclosed-recipients:;")), QString());
    EXPECT_EQ(FirstEmailAddress(QString()), QString());
}

TEST(AddressHTMLTest, NamesAndAddressesAreEscaped)
{
    // A name equal to the address is left out, as if it were empty. The address is written in two
    // ways: percent-encoded inside the link, where a quote becomes %22, and as HTML entities in
    // the visible text, where it becomes &quot;. The quote therefore can't end the href attribute.
    struct Case
    {
        const char *Name;
        const char *Address;
        const char *Expected;
    } cases[] = {
        {"Ann", "ann@x.org", "Ann &lt;<a href=\"mailto:ann@x.org\">ann@x.org</a>&gt;"},
        {"", "ann@x.org", "&lt;<a href=\"mailto:ann@x.org\">ann@x.org</a>&gt;"},
        {"ann@x.org", "ann@x.org", "&lt;<a href=\"mailto:ann@x.org\">ann@x.org</a>&gt;"},
        {"<script>alert(1)</script> & co", "a@b.c",
         "&lt;script&gt;alert(1)&lt;/script&gt; &amp; co &lt;<a href=\"mailto:a@b.c\">a@b.c</a>&gt;"},
        {"", "a\"onmouseover=\"x@b.c",
         "&lt;<a href=\"mailto:a%22onmouseover%3D%22x@b.c\">a&quot;onmouseover=&quot;x@b.c</a>&gt;"},
    };
    // Filled along with the single checks, so the list result is compared with the same expected
    // strings, joined by ", ".
    TIdEMailAddressList list;
    QStringList expected;
    for (const Case &c : cases) {
        TIdEMailAddressItem item;
        item.Name = QString::fromUtf8(c.Name);
        item.Address = QString::fromUtf8(c.Address);
        EXPECT_EQ(AddressItemToHTML(item), QString::fromUtf8(c.Expected)) << c.Name;
        list.Add()->Assign(item);
        expected += QString::fromUtf8(c.Expected);
    }
    EXPECT_EQ(AddressListToHTML(list), expected.join(QStringLiteral(", ")));
}

TEST(WrapTextLinesTest, LongWordStaysWhole)
{
    // Longer than the 78 characters that the next test allows for a line, but with no blank to
    // break at. Neighbouring words move to lines of their own instead.
    const QString word(80, u'x');
    EXPECT_EQ(WrapTextLines(word, false), word);
    EXPECT_EQ(WrapTextLines(QStringLiteral("a ") + word + QStringLiteral(" b"), false),
              QStringLiteral("a\r\n") + word + QStringLiteral("\r\nb"));
}

TEST(WrapTextLinesTest, ParagraphBecomesShortLines)
{
    QStringList words;
    // The words run from "word0" to "word413", 5 to 7 characters long, so the breaks fall at
    // differing columns. With blanks the paragraph has 462 characters, which needs at least six
    // lines of 78.
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1").arg(i * 7);
    const QString paragraph = words.join(u' ');
    for (const bool keepBlank : {false, true}) {
        // The single "\n" must come out as "\r\n", and the short line after it must not be pulled
        // into the paragraph.
        const QString wrapped = WrapTextLines(paragraph + QStringLiteral("\nshort line"), keepBlank);
        const QStringList out = wrapped.split(QStringLiteral("\r\n"));
        // Stops the test here on failure, because out[1] is read below.
        ASSERT_GT(out.size(), 3);
        EXPECT_EQ(out.last(), QStringLiteral("short line"));
        for (const QString &line : out)
            EXPECT_LE(line.size(), 78) << line.toStdString();
        // Everything but the short line; putting these pieces together again must give back the
        // paragraph with nothing lost or doubled.
        QStringList body = out.mid(0, out.size() - 1);
        // Plain text drops the blank at each break; HTML starts the next line with it.
        EXPECT_EQ(keepBlank ? body.join(QString()) : body.join(u' '), paragraph);
        if (keepBlank) {
            EXPECT_TRUE(out[1].startsWith(u' '));
        }
    }
}

TEST(WrapTextLinesTest, FontFaceValuesAreNeverBroken)
{
    const QString tag = QStringLiteral("<font face=\"Very Long Font Name With Many Words\">");
    // The 60 letters and the blank put the start of the face value at column 73, so the blank
    // after "Very" is at column 77, just where a plain wrap to 78 would like to break.
    const QString line = QString(60, u'a') + u' ' + tag + QStringLiteral(" tail words here");
    for (const bool keepBlank : {false, true}) {
        const QString wrapped = WrapTextLines(line, keepBlank);
        EXPECT_TRUE(wrapped.contains(QStringLiteral("face=\"Very Long Font Name With Many Words\">")))
            << wrapped.toStdString();
        EXPECT_NE(wrapped, line); // it was wrapped somewhere
    }
    // Line breaks that a mailer put inside a value are taken out.
    EXPECT_EQ(WrapTextLines(QStringLiteral("<font FACE='Times\r\nNew Roman'>x"), true),
              QStringLiteral("<font FACE='TimesNew Roman'>x"));
    // Nothing replaces a removed break, so "Ari" and "al" become "Arial". The breaks after "<p>"
    // and after "a" lie outside the value and stay.
    EXPECT_EQ(JoinFontFaceValues(QStringLiteral("<p>\r\n<font face=\"Ari\r\nal\">a\r\nb")),
              QStringLiteral("<p>\r\n<font face=\"Arial\">a\r\nb"));
    // Only a quote right after "face=" (any letter case) opens a value; look-alikes keep their breaks.
    struct Case
    {
        const char *text;
        const char *joined;
    } cases[] = {
        {"<font FaCe=\"A\r\nB\">", "<font FaCe=\"AB\">"},
        {"<font face =\"A\r\nB\">", "<font face =\"A\r\nB\">"},
        {"<font fac=\"A\r\nB\">", "<font fac=\"A\r\nB\">"},
        {"say \"a\r\nb\" and 'c\r\nd'", "say \"a\r\nb\" and 'c\r\nd'"},
        {"face=\r\n\"x\"", "face=\r\n\"x\""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JoinFontFaceValues(QString::fromLatin1(c.text)), QString::fromLatin1(c.joined)) << c.text;
}

TEST(InternetDateToLocalTest, MatchesPythonAcrossSummerAndWinter)
{
    // Python's fromtimestamp also gives local time, so the zone must be set before the script runs
    // and stay set until the last conversion.
    qrvltest::ScopedZone zone("Europe/Berlin");
    // Berlin changes its offset at 01:00 UTC. On 31 March 00:30 UTC is 01:30 local, but 01:30 UTC
    // is 03:30. On 27 October 00:30 and 01:30 UTC are both 02:30 local, first in summer time and
    // then in winter time. Other entries have two-digit years, zone names, no weekday or no
    // seconds.
    const QStringList dates = {
        QStringLiteral("Tue, 15 Jul 2025 10:00:00 +0000"),
        QStringLiteral("Mon, 15 Jan 2024 10:00:00 +0000"),
        QStringLiteral("15 Jan 2024 10:00:00 -0500 (EST)"),
        QStringLiteral("Sun, 31 Mar 2024 00:30:00 +0000"),
        QStringLiteral("Sun, 31 Mar 2024 01:30:00 +0000"),
        QStringLiteral("Sun, 27 Oct 2024 00:30:00 GMT"),
        QStringLiteral("Sun, 27 Oct 2024 01:30:00 UT"),
        QStringLiteral("Fri, 1 Nov 19 08:15:03 PDT"),
        QStringLiteral("Thu, 01 Jan 98 00:00:00 EST"),
        QStringLiteral("Wed, 5 Jun 2024 14:03 +0200"),
        QStringLiteral("5 Dec 2026 14:03:09 +0130"),
        QStringLiteral("Tue, 1 Jul 2003 10:52:37 +0200"),
        QStringLiteral("Mon, 2 Sep 2002 08:23:02 -0700 (PDT)"),
        QStringLiteral("Fri, 20 Apr 2001 19:35:02 -0400"),
        QStringLiteral("Sat, 29 Feb 2020 23:59:59 -1200"),
    };
    QByteArray input;
    for (const QString &date : dates)
        input += date.toUtf8() + '\n';
    // Reads one date per line and prints one result per line in the same order; the [:-1] drops
    // the empty piece after the final newline.
    const QByteArray output =
        mimetest::RunPython(QStringLiteral("import sys, email.utils, datetime\n"
                                           "for l in sys.stdin.read().split('\\n')[:-1]:\n"
                                           "  t = email.utils.parsedate_tz(l)\n"
                                           "  print(datetime.datetime.fromtimestamp(email.utils.mktime_tz(t))"
                                           ".strftime('%Y-%m-%d %H:%M:%S'))\n"),
                            input);
    const QList<QByteArray> expected = output.split('\n');
    // Not an equality check, as a newline after the last result leaves an extra empty entry. It
    // also keeps expected[i] within range if the script stopped early.
    ASSERT_GE(expected.size(), dates.size());
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const TDateTime local = InternetDateToLocal(dates[i]);
        EXPECT_EQ(
            qrvl::DateTimeToQDateTime(local).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(),
            expected[i].toStdString())
            << dates[i].toStdString();
    }
}

TEST(InternetDateToLocalTest, CommentsTabsAndCommasSeparateLikeBlanks)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    const TDateTime plain = InternetDateToLocal(QStringLiteral("Fri, 5 Dec 2025 14:03:09 +0100"));
    // Zero means that no date was read. Were the reference itself 0, variants that also fail would
    // match it and the test would prove nothing.
    ASSERT_NE(plain, 0);
    // A comment ends at the first ")", so "(x(y)" is one whole comment and nesting isn't counted.
    // It leaves no gap behind either: "D(ecember)ec" reads as "Dec".
    for (const char *text :
         {"Fri,5 Dec 2025 14:03:09 +0100", "Fri, 5\tDec,,2025  14:03:09\r\n +0100",
          "(Friday) 5 Dec 2025 14:03:09 +0100 (CET)", "Fri, 5 Dec 2025 (x(y) 14:03:09 +0100",
          "\u00A0Fri, 5 Dec 2025 14:03:09 +0100\u00A0", "Fri, 5 D(ecember)ec 2025 14:03:09 +0100"})
        EXPECT_EQ(InternetDateToLocal(QString::fromUtf8(text)), plain) << text;
    // A "(" without a closing one is no comment: it stays in its word.
    EXPECT_EQ(InternetDateToLocal(QStringLiteral("Fri, 5 Dec 2025 14:03:09 +0100 (CET")), plain);
    // Here the stray bracket makes the year "(2025", which is no number, so the whole date fails.
    // In the line before, it only touches a word after the zone, which isn't needed.
    EXPECT_EQ(InternetDateToLocal(QStringLiteral("Fri, 5 Dec (2025 14:03:09 +0100")), 0);
}

TEST(InternetDateToLocalTest, TextThatIsNoDateGivesZero)
{
    // One field out of range spoils the whole date: hour 25 gives 0 and isn't carried over into
    // the next day.
    for (const char *text :
         {"", "no date", "Mon, ", "32 Foo 2024 10:00:00 +0000", "Mon, 5 Dec 2026 25:00:00 +0000"})
        EXPECT_EQ(InternetDateToLocal(QString::fromUtf8(text)), 0) << text;
}

} // namespace
