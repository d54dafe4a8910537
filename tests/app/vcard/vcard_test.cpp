/*
 * Checks with GoogleTest how vCard text is read into contacts and written back out. Small helpers
 * wrap body lines into a card and pick lines by name from the written text, so that a test can
 * compare exact strings. The tests go from single lines and dates up to whole cards: SetVCardText
 * fills a TCDContact, its members are checked or changed, and GetVCardText gives text that is
 * compared or read into a second contact. Expected strings often differ from the input, because
 * writing settles letter case, parameter order and default types. The tests share no data of their
 * own, so they can run in any order.
 */
#include "app/vcard/vcard.h"

#include "app/core/datetime.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup in the namespace of QString, the
// global one, so it has to stay outside the unnamed namespace below. It makes a failed comparison
// print readable text.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The header is fixed at version 3.0; tests that need 2.1 or 4.0 spell out the whole card
// themselves. Body lines are passed without a line end.
QString card(const QStringList &body)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n") + body.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nEND:VCARD\r\n");
}

// Splitting at CR LF leaves one empty piece after the last line end. It is checked and dropped, so
// that last() is the END line. Folded lines are not joined here: a long property shows up as
// several entries.
QStringList writtenLines(TCDContact &c)
{
    QStringList lines = c.GetVCardText().split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.last().isEmpty()) << "every line ends in CR LF";
    lines.removeLast();
    return lines;
}

// Lines of the written card that start with the given name (and its parameters).
QStringList linesOf(TCDContact &c, const QString &name)
{
    QStringList found;
    // The colon or semicolon after the name keeps "N" from matching "NOTE" or "NICKNAME". The
    // match is case-sensitive and starts at the beginning of the line, so a grouped property must
    // be asked for with its group, as in "item2.X-ABLABEL". A folded property yields only its
    // first piece.
    for (const QString &l : writtenLines(c))
        if (l.startsWith(name + u':') || l.startsWith(name + u';'))
            found << l;
    return found;
}

// Builds the expected Types masks from bit numbers 0 to 15; a higher number would be lost in the
// cast. For example bit(2) | bit(4) is 4 + 16 = 20.
constexpr quint16 bit(int n)
{
    return quint16(1u << n);
}

TEST(VCardLine, EscapeAndUnescape)
{
    // Each pair is used in both directions: plain to escaped, then escaped back to plain.
    const struct
    {
        QString plain, escaped;
    } cases[] = {
        {"a\r\nb", "a\\nb"},        {"a\nb", "a\\nb"},
        {"one, two", "one\\, two"}, {"back\\slash", "back\\\\slash"},
        {"c:\\new", "c:\\\\new"}, // a backslash before "n" must not turn into a line break
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VCardLineEscape(c.plain), c.escaped) << c.plain.toStdString();
        // Unescaping gives CR LF for a line break whatever the plain text had. The expected text
        // is therefore first reduced to LF and then widened; widening "a\r\nb" directly would
        // double the CR.
        EXPECT_EQ(VCardLineUnescape(c.escaped), QString(c.plain).replace("\r\n", "\n").replace("\n", "\r\n"))
            << c.escaped.toStdString();
    }
    // The capital form of the escaped line break is accepted when reading, though writing uses the
    // small one.
    EXPECT_EQ(VCardLineUnescape("a\\Nb"), "a\r\nb");
    // An escaped semicolon passes through with its backslash, since it matters to the splitting
    // into values, which is not this function's work.
    EXPECT_EQ(VCardLineUnescape("a\\;b"), "a\\;b");
}

TEST(VCardLine, ParseParametersGroupAndValues)
{
    TVCardField f;
    // One line with many cases: the group is cut off at the dot, the name goes to upper case, the
    // three TYPE parameters merge into one entry without the second WORK, "bare" has no "=" and is
    // dropped, and the blanks around the values are trimmed.
    f.SetText("item1.tel;type=WORK;TYPE=voice;Type=WORK;bare:  123;456  ");
    EXPECT_EQ(f.Group, "item1");
    EXPECT_EQ(f.Name, "TEL");
    EXPECT_EQ(f.Params, QStringList({"TYPE=WORK,voice"}));
    EXPECT_EQ(f.Values, QStringList({"123", "456"}));
    // The merged entry "TYPE=WORK,voice" is written as one parameter per value.
    EXPECT_EQ(f.GetText(), "item1.TEL;TYPE=WORK;TYPE=voice:123;456");

    // The same field object is filled again, so SetText has to replace what the previous line
    // left. Without a name there is nothing to write.
    f.SetText(":value");
    EXPECT_TRUE(f.Name.isEmpty());
    EXPECT_TRUE(f.GetText().isEmpty());

    // An empty value is still one value, so the list holds one empty string and is not itself
    // empty.
    f.SetText("X-EMPTY:");
    EXPECT_EQ(f.Values, QStringList({""}));
    EXPECT_TRUE(f.GetText().isEmpty()) << "a blank line is never written";

    // A semicolon between quotes does not end the parameter. The quotes stay in the value that
    // Param returns, and Param finds the name in any letter case.
    f.SetText("X-QUOTED;LABEL=\"a;b\":v");
    EXPECT_EQ(f.Param("label"), "\"a;b\"");
    EXPECT_EQ(f.Values, QStringList({"v"}));
}

// A quote without its pair goes (a parameter left without a name goes with it): written as it was,
// it would take the parameters after it into its value when the line is read again.
TEST(VCardLine, AStrayQuoteInAParameterTakesNoOtherParameter)
{
    struct Case
    {
        const char *line;
        QStringList params;
        const char *written;
    };
    // In the first case, removing the quote leaves "=I", which has no name and is dropped. In the
    // second, a"b becomes ab and ENCODING stays a parameter of its own. The last case has a proper
    // pair, which is kept with the semicolon it protects.
    const Case cases[] = {
        {"PHOTO;\"=I;ENCODING=b:AQ==", {"ENCODING=b"}, "PHOTO;ENCODING=b:AQ=="},
        {"PHOTO;X-A=a\"b;ENCODING=b:AQ==", {"X-A=ab", "ENCODING=b"}, "PHOTO;X-A=ab;ENCODING=b:AQ=="},
        {"TEL;TYPE=\"WORK:1", {"TYPE=WORK"}, "TEL;TYPE=WORK:1"},
        {"X-L;LABEL=\"a;b\";TYPE=x:v", {"LABEL=\"a;b\"", "TYPE=x"}, "X-L;LABEL=\"a;b\";TYPE=x:v"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TVCardField f;
        f.SetText(QString::fromLatin1(c.line));
        EXPECT_EQ(f.Params, c.params);
        EXPECT_EQ(f.GetText(), QString::fromLatin1(c.written));
        // Reading the written line again must give the same parameters, which shows that the
        // cleaned form is stable.
        TVCardField again;
        again.SetText(f.GetText());
        EXPECT_EQ(again.Params, c.params);
    }
}

TEST(VCardLine, QuotedPrintable)
{
    TVCardField f;
    // C3 A9 are the two UTF-8 bytes of one character, so the charset has to be applied to the
    // decoded bytes as a whole. On writing, CHARSET goes before ENCODING whatever the order was in
    // the line read.
    f.SetText("NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9");
    EXPECT_TRUE(f.QuotedPrintable);
    EXPECT_EQ(f.Values.Get(0), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(f.GetText(), "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caf=C3=A9");

    // Here the single byte E9 is the character, and it is written back as that one byte with no
    // CHARSET added.
    f.SetText("NOTE;ENCODING=QUOTED-PRINTABLE:Caf=E9"); // no charset: the ANSI code page
    EXPECT_EQ(f.Values.Get(0), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(f.GetText(), "NOTE;ENCODING=QUOTED-PRINTABLE:Caf=E9");

    // A text outside the code page gets the charset that keeps it.
    f.Values = QStringList{QString::fromUtf8("\u20ac \u4e2d")};
    // Only the value read back is compared, so the test does not fix which charset the writer
    // picks.
    TVCardField back;
    back.SetText(f.GetText());
    EXPECT_EQ(back.Values.Get(0), QString::fromUtf8("\u20ac \u4e2d"));
}

TEST(VCardDates, FormatAndParse)
{
    // A TDateTime counts days, with the time as the fraction of a day, so date and time can be
    // added. 09:30:15 is 34215 of 86400 seconds, about 0.396.
    const TDateTime day = qrvl::EncodeDate(2024, 1, 31);
    const TDateTime withTime = day + qrvl::EncodeTime(9, 30, 15);
    // The flag selects the compact form without separators. The time part appears only when the
    // value has a fraction, so a moment at exactly midnight is written as a plain date.
    EXPECT_EQ(FormatVCardDate(day, false), "2024-01-31");
    EXPECT_EQ(FormatVCardDate(day, true), "20240131");
    EXPECT_EQ(FormatVCardDate(withTime, false), "2024-01-31T09:30:15Z");
    EXPECT_EQ(FormatVCardDate(withTime, true), "20240131T093015Z");

    // Zero is the result for text that gives no full date: a day that does not exist, a date
    // without a year, other text or nothing. The clock time is taken as it stands, so the line
    // with +02:00 gives the same value as the one with Z.
    const struct
    {
        QString text;
        TDateTime expected;
    } cases[] = {
        {"2024-01-31", day},
        {"20240131", day},
        {"20240131T093015Z", withTime},
        {"2024-01-31T09:30:15Z", withTime},
        {"2024-01-31T09:30:15+02:00", withTime},
        {"2024-02-30", 0},
        {"--0131", 0},
        {"garbage", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ParseVCardDateTime(c.text), c.expected) << c.text.toStdString();
}

TEST(VCardCard, TypedEntriesReadAndWritten)
{
    // A missing TYPE and an unknown one are different cases. "TEL:123" gets the default, home (bit
    // 0), and is written with it, while "x-unknown" sets no bit and the line is written without
    // any TYPE. Two types in one parameter and in two give the same mask, 4 + 16 = 20.
    const struct
    {
        QString line;
        quint16 types;
        bool preferred;
        QString written;
    } phones[] = {
        {"TEL;TYPE=WORK,VOICE:123", quint16(bit(2) | bit(4)), false, "TEL;TYPE=work;TYPE=voice:123"},
        {"TEL;TYPE=work;TYPE=voice:123", quint16(bit(2) | bit(4)), false, "TEL;TYPE=work;TYPE=voice:123"},
        {"TEL:123", bit(0), false, "TEL;TYPE=home:123"},
        {"TEL;TYPE=x-unknown:123", 0, false, "TEL:123"},
    };
    for (const auto &p : phones) {
        TCDContact c;
        c.SetVCardText(card({p.line}));
        ASSERT_EQ(c.GetPhoneNumberCount(), 1) << p.line.toStdString();
        EXPECT_EQ(c.GetPhoneNumber(0)->Types, p.types) << p.line.toStdString();
        EXPECT_EQ(c.GetPhoneNumber(0)->Number, "123");
        EXPECT_EQ(linesOf(c, "TEL"), QStringList{p.written});
    }

    // The bit numbers are not those of phone numbers: internet is bit 5 (32) and home is bit 12
    // (4096). "pref" goes into Preferred and not into the mask. The internet default applies only
    // when the line names no type, so the HOME line has bit 12 alone.
    const struct
    {
        QString line;
        quint16 types;
        bool preferred;
        QString written;
    } mails[] = {
        {"EMAIL;TYPE=INTERNET;TYPE=pref:a@b.example", bit(5), true,
         "EMAIL;TYPE=internet;TYPE=pref:a@b.example"},
        {"EMAIL:a@b.example", 32, false, "EMAIL;TYPE=internet:a@b.example"},
        {"EMAIL;TYPE=HOME:a@b.example", bit(12), false, "EMAIL;TYPE=home:a@b.example"},
    };
    for (const auto &m : mails) {
        TCDContact c;
        c.SetVCardText(card({m.line}));
        ASSERT_EQ(c.GetEMailAddressCount(), 1);
        EXPECT_EQ(c.GetEMailAddress(0)->Types, m.types) << m.line.toStdString();
        EXPECT_EQ(c.GetEMailAddress(0)->Preferred, m.preferred) << m.line.toStdString();
        EXPECT_EQ(linesOf(c, "EMAIL"), QStringList{m.written});
    }
}

TEST(VCardCard, AddressesUrlsAndIms)
{
    TCDContact c;
    c.SetVCardText(
        card({"ADR;TYPE=WORK,PREF:PO 1;Suite 2;1 Main St;Springfield;IL;62701;USA",
              "ADR;X-SERVICE-TYPE=Other:;;Elm", "LABEL:1 Main St", "URL;TYPE=HOME,PREF:https://home.example/",
              "URL:https://other.example/", "IMPP;X-SERVICE-TYPE=Jabber;TYPE=WORK:xmpp:me@chat.example",
              "IMPP:sip:me@voice.example", "IMPP:handle:"}));
    ASSERT_EQ(c.GetAddressCount(), 2);
    const TVCardAddress *a = c.GetAddress(0);
    // For addresses PREF is a bit of the mask, unlike for e-mail addresses, so WORK,PREF gives 32
    // + 64 = 96.
    EXPECT_EQ(a->Types, bit(5) | bit(6));
    EXPECT_EQ(QStringList({a->POBox, a->ExtendedAddress, a->Street, a->Locality, a->Region, a->PostalCode,
                           a->Country}),
              QStringList({"PO 1", "Suite 2", "1 Main St", "Springfield", "IL", "62701", "USA"}));
    EXPECT_EQ(c.GetAddress(1)->Types, bit(0) | bit(7))
        << "no TYPE is HOME; the service type other adds OTHER";
    EXPECT_EQ(c.GetAddress(1)->Street, "Elm");
    EXPECT_EQ(c.GetAddressLabel(0)->Types, bit(0));
    ASSERT_EQ(c.GetURLCount(), 2);
    // Kind is a single number and not a mask: 1 is written as home and 3 as other, which is also
    // what a URL without a TYPE gets.
    EXPECT_EQ(c.GetURL(0)->Kind, 1);
    EXPECT_TRUE(c.GetURL(0)->Preferred);
    EXPECT_EQ(c.GetURL(1)->Kind, 3);
    ASSERT_EQ(c.GetIMCount(), 3);
    EXPECT_EQ(c.GetIM(0)->Kind, 4);
    EXPECT_EQ(c.GetIM(0)->Service, 1);
    EXPECT_EQ(c.GetIM(0)->Scheme, "xmpp");
    EXPECT_EQ(c.GetIM(0)->Handle, "me@chat.example");
    // Service 0 means that no service was named; the scheme "sip" alone does not set one.
    EXPECT_EQ(c.GetIM(1)->Service, 0);
    EXPECT_EQ(c.GetIM(1)->Scheme, "sip");
    EXPECT_EQ(c.GetIM(2)->Handle, "handle:") << "a colon at the end is no scheme separator";

    // The comparison includes letter case: address types are written small, while the type of a
    // LABEL and the PREF of a URL are written in capitals. The second address had three components
    // and is padded to the full seven.
    EXPECT_EQ(linesOf(c, "ADR"),
              QStringList({"ADR;TYPE=work;TYPE=pref:PO 1;Suite 2;1 Main St;Springfield;IL;62701;USA",
                           "ADR;TYPE=home;TYPE=other;X-SERVICE-TYPE=other:;;Elm;;;;"}));
    EXPECT_EQ(linesOf(c, "LABEL"), QStringList({"LABEL;TYPE=HOME:1 Main St"}));
    EXPECT_EQ(linesOf(c, "URL"), QStringList({"URL;TYPE=home;TYPE=PREF:https://home.example/",
                                              "URL;TYPE=other:https://other.example/"}));
    // Service 0 writes no X-SERVICE-TYPE. An empty scheme still gets its colon, which makes the
    // double colon of the last line.
    EXPECT_EQ(linesOf(c, "IMPP"), QStringList({"IMPP;TYPE=work;X-SERVICE-TYPE=jabber:xmpp:me@chat.example",
                                               "IMPP:sip:me@voice.example", "IMPP::handle:"}));
}

TEST(VCardCard, ServiceSchemesWritten)
{
    // The scheme is left unset on these entries, so the writer derives it from the service number.
    // Service 6 shares "xmpp" with Jabber, so the scheme cannot identify the service; the
    // X-SERVICE-TYPE parameter has to survive for the number to come back.
    const struct
    {
        quint8 service;
        QString line;
    } cases[] = {
        {6, "IMPP;X-SERVICE-TYPE=googletalk:xmpp:h"},
        {10, "IMPP;X-SERVICE-TYPE=yahoo:ymsgr:h"},
        {12, "IMPP;X-SERVICE-TYPE=qq:x-apple:h"},
        {14, "IMPP;X-SERVICE-TYPE=owncloud-handle:x-owncloud-handle:h"},
    };
    for (const auto &k : cases) {
        TCDContact c;
        TVCardIM *m = c.AddIM();
        m->Service = k.service;
        m->Handle = "h";
        EXPECT_EQ(linesOf(c, "IMPP"), QStringList{k.line});
        TCDContact back;
        back.SetVCardText(c.GetVCardText());
        ASSERT_EQ(back.GetIMCount(), 1);
        EXPECT_EQ(back.GetIM(0)->Service, k.service);
    }
}

TEST(VCardCard, SimplePropertiesRoundTrip)
{
    // Both spellings of the birthday end in the dashed form with VALUE=DATE, and a list in one
    // parameter comes out as repeated parameters. Lines the model has no member for, such as
    // X-FOO, must come through too.
    const struct
    {
        QString line;
        QString written;
    } cases[] = {
        {"NOTE:line1\\nline2\\, more", "NOTE:line1\\nline2\\, more"},
        {"N:Public;John;Quinlan Q.;Mr.;Esq.", "N:Public;John;Quinlan Q.;Mr.;Esq."},
        {"ORG:Acme;Sales;East", "ORG:Acme;Sales;East"},
        {"BDAY:1980-05-17", "BDAY;VALUE=DATE:1980-05-17"},
        {"BDAY:19800517", "BDAY;VALUE=DATE:1980-05-17"},
        {"X-FOO;PARAM=a,b:v", "X-FOO;PARAM=a;PARAM=b:v"},
        {"GEO:37.3;-122.0", "GEO:37.3;-122.0"},
        {"X-SEMI:a\\;b", "X-SEMI:a;b"},
    };
    for (const auto &k : cases) {
        TCDContact c;
        c.SetVCardText(card({k.line}));
        // The property name is what stands before the first semicolon or colon, so
        // "BDAY;VALUE=DATE:1980-05-17" gives "BDAY".
        const QString name = k.written.section(QRegularExpression("[;:]"), 0, 0);
        EXPECT_EQ(linesOf(c, name), QStringList{k.written}) << k.line.toStdString();
    }

    TCDContact c;
    c.SetVCardText(card({"N:Public;John;Quinlan Q.;Mr.;Esq.", "ORG:Acme;Sales;East",
                         "NOTE:line1\\nline2\\, more", "X-SEMI:a\\;b"}));
    // The members hold lists joined with commas, whatever separated the parts in the card: a space
    // between additional names, a semicolon between organization units. The table above shows that
    // writing turns them back.
    EXPECT_EQ(c.AdditionalNames, "Quinlan,Q.");
    EXPECT_EQ(c.Organization, "Acme");
    EXPECT_EQ(c.OrgUnits, "Sales,East");
    EXPECT_EQ(c.Note, "line1\r\nline2, more");
    EXPECT_EQ(c.GetOtherField(0)->Values, QStringList({"a;b"})) << "an escaped ; stays in its value";
}

TEST(VCardCard, RepeatedSingleLinesKeepTheLaterValue)
{
    // The value read is the last line's; written back, each line keeps its own text, and a change
    // goes to the line the value came from.
    const struct
    {
        const char *name;
        // A pointer to member lets one loop read and change a different contact member per case.
        QString TCDContact::*value;
    } cases[] = {
        {"NOTE", &TCDContact::Note}, {"FN", &TCDContact::FormattedName}, {"TITLE", &TCDContact::Title}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const QString name = QString::fromLatin1(k.name);
        TCDContact c;
        // The TEL line keeps the two lines apart, so the check does not depend on them being
        // neighbours.
        c.SetVCardText(card({name + ":first", "TEL:1", name + ":second"}));
        EXPECT_EQ(c.*k.value, "second");
        EXPECT_EQ(linesOf(c, name), QStringList({name + ":first", name + ":second"}));
        c.*k.value = QStringLiteral("changed");
        EXPECT_EQ(linesOf(c, name), QStringList({name + ":first", name + ":changed"}));
    }
}

TEST(VCardCard, EmbeddedObjects)
{
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end.
    const QByteArray bytes("\x89PNG\r\n\x1a\n\x00\x01\x02\xff", 12);
    const QString b64 = QString::fromLatin1(bytes.toBase64());
    // Four spellings of the encoding are read, and "b" is the one written for all of them.
    for (const QString encoding : {"b", "B", "BASE64", "base64"}) {
        TCDContact c;
        c.SetVCardText(card({"PHOTO;ENCODING=" + encoding + ";TYPE=JPEG:" + b64}));
        ASSERT_TRUE(c.Photo) << encoding.toStdString();
        EXPECT_EQ(c.Photo->Data, bytes);
        EXPECT_EQ(c.Photo->ContentType, "JPEG");
        EXPECT_EQ(linesOf(c, "PHOTO"), QStringList{"PHOTO;ENCODING=b;TYPE=JPEG:" + b64});
    }

    TCDContact uri;
    uri.SetVCardText(card({"PHOTO;VALUE=uri:https://pics.example/me.jpg"}));
    ASSERT_TRUE(uri.Photo);
    EXPECT_EQ(uri.Photo->URL, "https://pics.example/me.jpg");
    EXPECT_TRUE(uri.Photo->Data.isEmpty()) << "the model never fetches a location";
    EXPECT_EQ(linesOf(uri, "PHOTO"), QStringList{"PHOTO;VALUE=uri:https://pics.example/me.jpg"});

    // Data that cannot be decoded leaves the object unset and its line out of the written card,
    // but reading goes on with the next line.
    TCDContact broken;
    broken.SetVCardText(card({"LOGO;ENCODING=b:not*base64!", "FN:Still read"}));
    EXPECT_FALSE(broken.Logo);
    EXPECT_EQ(broken.FormattedName, "Still read");
    EXPECT_TRUE(linesOf(broken, "LOGO").isEmpty());
}

// A photo arrives in the form of either version (and the data URI in 3.0 cards as well), and a
// card is written back in the form of its own version.
TEST(VCardCard, PhotosOfBothVersions)
{
    // The bytes include a zero and the characters comma, semicolon, colon and backslash, which
    // have a meaning in a card line. Base64 and percent encoding both have to carry them through
    // unchanged.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00,;:\\\xFF\xD9", 18);
    const QString b64 = QString::fromLatin1(jpeg.toBase64());
    const QString percent = QString::fromLatin1(jpeg.toPercentEncoding());
    // ContentType is the part after "image/" in capitals, wherever it was found: the TYPE
    // parameter, the data URI, or MEDIATYPE when the URI names no type. VALUE, the "data" scheme
    // and the base64 mark are recognised in any letter case.
    const struct
    {
        const char *Version;
        QString Line;
        QString Type;
    } reads[] = {
        {"3.0", "PHOTO;ENCODING=b;TYPE=JPEG:" + b64, "JPEG"},
        // The form of the 4.0 standard's own example, the comma as it is.
        {"4.0", "PHOTO:data:image/jpeg;base64," + b64, "JPEG"},
        // The comma escaped as in a text value, as we write it.
        {"4.0", "PHOTO:data:image/jpeg;base64\\," + b64, "JPEG"},
        {"3.0", "PHOTO;VALUE=uri:data:image/png;base64," + b64, "PNG"},
        {"4.0", "PHOTO;VALUE=URI:DATA:image/jpeg;charset=x;BASE64," + b64, "JPEG"},
        {"4.0", "PHOTO;MEDIATYPE=image/gif:data:;base64," + b64, "GIF"},
        {"3.0", "PHOTO:data:image/jpeg," + percent, "JPEG"},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.Line.toStdString());
        TCDContact c;
        c.SetVCardText(QStringLiteral("BEGIN:VCARD\r\nVERSION:%1\r\nFN:A\r\n%2\r\nEND:VCARD\r\n")
                           .arg(QLatin1String(r.Version), r.Line));
        ASSERT_TRUE(c.Photo);
        EXPECT_EQ(c.Photo->Data, jpeg);
        EXPECT_EQ(c.Photo->ContentType, r.Type);
        EXPECT_TRUE(c.Photo->URL.isEmpty());
        // The form written follows the card's version, not the form read: a 3.0 card that came
        // with a data URI is written with ENCODING=b and TYPE.
        const QString written = QLatin1String(r.Version) == u"4.0"
                                    ? "PHOTO:data:image/" + r.Type.toLower() + ";base64\\," + b64
                                    : "PHOTO;ENCODING=b;TYPE=" + r.Type + u':' + b64;
        EXPECT_EQ(linesOf(c, "PHOTO"), QStringList{written});
    }

    // The first has a payload that is not base64, the second has no comma and so no payload at
    // all. Both leave Photo unset without disturbing the rest of the card.
    for (const QString broken : {"PHOTO:data:image/jpeg;base64,***", "PHOTO:data:image/jpeg"}) {
        TCDContact c;
        c.SetVCardText(
            QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\n%1\r\nEND:VCARD\r\n").arg(broken));
        EXPECT_FALSE(c.Photo) << broken.toStdString();
        EXPECT_EQ(c.FormattedName, "A");
    }

    // In 4.0 a location needs no VALUE parameter; it is kept whole.
    TCDContact located;
    // The semicolon in the address must not split it into two values, as it would in an ordinary
    // property.
    located.SetVCardText(QStringLiteral(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nPHOTO:https://pics.example/a;b.jpg\r\nEND:VCARD\r\n"));
    ASSERT_TRUE(located.Photo);
    EXPECT_EQ(located.Photo->URL, "https://pics.example/a;b.jpg");
    EXPECT_TRUE(located.Photo->Data.isEmpty());
    // VALUE=uri is added on writing even though the line read had none.
    EXPECT_EQ(linesOf(located, "PHOTO"), QStringList{"PHOTO;VALUE=uri:https://pics.example/a;b.jpg"});

    // A new card of either version; without a content type the bytes tell it.
    const QByteArray png("\x89PNG\r\n\x1a\n\x00\x01", 10);
    // A data URI names its media type, so for 4.0 "image/png" is worked out from the first bytes.
    // The 3.0 line simply has no TYPE.
    for (const char *version : {"3.0", "4.0"}) {
        TCDContact c;
        c.Version = QLatin1String(version);
        // The contact takes over the object, so from here on it is reached through c.Photo.
        c.SetPhoto(std::make_unique<TVCardEmbeddedObject>(&c));
        c.Photo->Data = png;
        const QString base64 = QString::fromLatin1(png.toBase64());
        EXPECT_EQ(linesOf(c, "PHOTO"),
                  QStringList{c.Version == u"4.0" ? "PHOTO:data:image/png;base64\\," + base64
                                                  : "PHOTO;ENCODING=b:" + base64})
            << version;
    }
}

TEST(VCardCard, LongLinesFoldAndReadBack)
{
    QByteArray bytes;
    // Since 7 and 256 have no common factor, every byte value occurs. 7500 bytes make 10000 base64
    // characters, which at 74 per continuation line need about 135 lines, well over the 100
    // checked below.
    for (int i = 0; i < 7500; ++i)
        bytes += char(i * 7 % 256);
    TCDContact c;
    c.SetPhoto(std::make_unique<TVCardEmbeddedObject>(&c));
    c.Photo->Data = bytes;
    const QString text = c.GetVCardText();
    const QStringList lines = text.split("\r\n");
    // This indexOf matches the whole list entry, hence the ".*". It returns -1 when nothing is
    // found, so the assertion has to come before the index is used.
    const qsizetype start = lines.indexOf(QRegularExpression("^PHOTO.*"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(lines.at(start).size(), 75);
    int continuations = 0;
    for (qsizetype i = start + 1; lines.at(i).startsWith(u' '); ++i, ++continuations) {
        // Only the last continuation line may be shorter, so the length is checked when another
        // one follows. The END line stops the loop and guarantees that entry i + 1 exists.
        if (lines.at(i + 1).startsWith(u' ')) {
            EXPECT_EQ(lines.at(i).size(), 75) << "a space and 74 characters";
        }
    }
    EXPECT_GT(continuations, 100);
    EXPECT_TRUE(text.endsWith("END:VCARD\r\n"));

    TCDContact back;
    back.SetVCardText(text);
    ASSERT_TRUE(back.Photo);
    EXPECT_EQ(back.Photo->Data, bytes);

    // A character beyond the basic plane is never cut in half by a fold.
    TCDContact wide;
    wide.Note = QString(73, u'x') + QString::fromUtf8("\U0001F600\U0001F600 end");
    for (const QString &line : wide.GetVCardText().split("\r\n")) {
        if (!line.isEmpty()) {
            // Such a character takes two UTF-16 units, and a line ending in the first of them
            // would mean the pair was cut. Empty lines are skipped because back() needs at least
            // one character.
            EXPECT_FALSE(line.back().isHighSurrogate()) << line.toStdString();
        }
    }
    TCDContact wideBack;
    wideBack.SetVCardText(wide.GetVCardText());
    EXPECT_EQ(wideBack.Note, wide.Note);
}

TEST(VCardCard, FoldedQuotedPrintableLinesReadBack)
{
    // Every shift of the text puts a fold at another place of the "=XX" triples.
    for (int shift = 0; shift < 3; ++shift) {
        TCDContact c;
        // The note is first read from a quoted-printable line so that the contact remembers this
        // encoding for the new text set next.
        c.SetVCardText(card({"NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:x"}));
        // The three letters are six UTF-8 bytes, or 18 characters as "=XX". Twenty repeats make
        // 360 characters, enough for several folds, and shifts 0 to 2 cover the three positions
        // within a triple.
        c.Note = QString(shift, u'a') + QString::fromUtf8("\u00e9\u00e8\u00ea").repeated(20);
        TCDContact back;
        back.SetVCardText(c.GetVCardText());
        EXPECT_EQ(back.Note, c.Note) << shift;
    }
}

TEST(VCardCard, SoftLineBreaksJoinOnlyQuotedPrintableLines)
{
    const QByteArray bytes("ab", 2); // base64 "YWI=" ends in "="
    TCDContact c;
    // In the note, "=" at the line end is a soft break. The blank that starts the next line
    // belongs to the text, and the bytes C3 and A9 stand on two lines, so the lines must be joined
    // before decoding. KEY also ends in "=", but it is base64 and must not swallow TITLE.
    c.SetVCardText("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                   "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:first=\r\n"
                   " half=C3=\r\n"
                   "=A9 second\r\n"
                   "KEY;ENCODING=b:YWI=\r\n"
                   "TITLE:Boss\r\n"
                   "\r\n"
                   "END:VCARD\r\n");
    EXPECT_EQ(c.Note, QString::fromUtf8("first half\u00e9 second"));
    ASSERT_TRUE(c.Key);
    EXPECT_EQ(c.Key->Data, bytes);
    EXPECT_EQ(c.Title, "Boss");
    EXPECT_EQ(c.GetOtherFieldCount(), 0) << "no continuation came back as a line of its own";

    // A parameter that only quotes the encoding does not make the line quoted-printable.
    TCDContact quoted;
    // The value ends in "=", so if the quoted text were taken for a real ENCODING parameter, the
    // TITLE line would be joined to this one and lost.
    quoted.SetVCardText(card({"X-A;LABEL=\"x;ENCODING=QUOTED-PRINTABLE;y\":v=", "TITLE:t"}));
    EXPECT_EQ(quoted.Title, "t");
    EXPECT_EQ(quoted.GetOtherValue("X-A"), "v=");
}

TEST(VCardCard, GroupLabelsGoWithTheirEntry)
{
    TCDContact c;
    c.SetVCardText(card({"item1.TEL:123", "item1.X-ABLABEL:Boat", "item2.EMAIL:a@b.example",
                         "item2.X-ABLABEL:Old", "item3.URL:https://x.example", "item3.X-ABLABEL:Site"}));
    ASSERT_EQ(c.GetOtherFieldCount(), 3);
    EXPECT_EQ(c.GetPhoneNumber(0)->Group, "item1");
    // Removing a phone number or a URL also removes the other fields of its group, while removing
    // an e-mail address leaves them. The count of other fields therefore goes 3, 2, 2, 1, and the
    // item2 label is the one that remains.
    c.RemovePhoneNumber(c.GetPhoneNumber(0));
    c.RemoveEMailAddress(c.GetEMailAddress(0));
    ASSERT_EQ(c.GetOtherFieldCount(), 2);
    EXPECT_EQ(c.GetOtherField(0)->Group, "item2");
    c.RemoveURL(c.GetURL(0));
    ASSERT_EQ(c.GetOtherFieldCount(), 1);
    EXPECT_EQ(c.GetOtherField(0)->Group, "item2");
    EXPECT_EQ(linesOf(c, "item2.X-ABLABEL"), QStringList{"item2.X-ABLABEL:Old"});
    EXPECT_TRUE(linesOf(c, "TEL").isEmpty());
}

TEST(VCardCard, OtherValues)
{
    TCDContact c;
    // Setting a value replaces the field of that name, so the count stays 1. An empty text removes
    // the field, and for a name that is not there it adds nothing. Names are found in any letter
    // case.
    c.SetOtherValue("X-QRVL-CUSTOM", "a;b");
    EXPECT_EQ(c.GetOtherValue("x-qrvl-custom"), "a;b");
    c.SetOtherValue("X-QRVL-CUSTOM", "c");
    EXPECT_EQ(c.GetOtherFieldCount(), 1);
    EXPECT_EQ(linesOf(c, "X-QRVL-CUSTOM"), QStringList{"X-QRVL-CUSTOM:c"});
    c.SetOtherValue("X-QRVL-CUSTOM", "");
    EXPECT_EQ(c.GetOtherFieldCount(), 0);
    c.SetOtherValue("X-QRVL-NONE", "");
    EXPECT_EQ(c.GetOtherFieldCount(), 0);
    // A line without a colon is kept as a field with a name and no value, and such a field is not
    // written.
    c.AddOtherField("NOCOLON");
    EXPECT_EQ(c.GetOtherField(0)->Name, "NOCOLON");
    EXPECT_TRUE(linesOf(c, "NOCOLON").isEmpty());
}

TEST(VCardCard, NewContactAndGroupCards)
{
    TCDAddressbook book;
    // The new contact's Href is built from the book's URL, so the URL has to be set before
    // NewContact is called, with its closing slash.
    book.URL = "https://dav.example/book/";
    TCDContact *c = book.NewContact();
    EXPECT_FALSE(c->ExistsOnServer);
    // The UID begins with a time stamp and differs from run to run, so only its shape is checked,
    // for example 20240131T093015Z followed by more digits.
    EXPECT_TRUE(QRegularExpression("^\\d{8}T\\d{6}Z\\d+$").match(c->UID).hasMatch()) << c->UID.toStdString();
    EXPECT_EQ(c->Href, book.URL + c->UID + ".vcf");
    c->FormattedName = "Ann Lee";
    c->GivenName = "Ann";
    c->FamilyName = "Lee";
    // Half a day is noon; the time must not reach the written birthday.
    c->Birthday = qrvl::EncodeDate(1990, 2, 3) + 0.5;
    const QStringList lines = writtenLines(*c);
    EXPECT_EQ(lines.mid(0, 5),
              QStringList({"BEGIN:VCARD", "VERSION:3.0", "UID:" + c->UID, "FN:Ann Lee", "N:Lee;Ann;;;"}));
    EXPECT_TRUE(lines.contains("BDAY;VALUE=DATE:1990-02-03")) << "the date part only";
    EXPECT_EQ(lines.last(), "END:VCARD");
    EXPECT_EQ(c->GetVCardText(), c->GetVCardText()) << "writing twice gives the same text";

    TCDContact group;
    group.SetVCardText(card({"X-ADDRESSBOOKSERVER-KIND:group", "FN:Friends"}));
    // This card has no N line, so one is made from the formatted name.
    EXPECT_EQ(linesOf(group, "N"), QStringList{"N:Friends"});

    TCDContact moved;
    // With no UID set, the last segment of the path becomes the UID, extension included.
    moved.SetHref("/card/abc.vcf");
    EXPECT_EQ(moved.UID, "abc.vcf");
    EXPECT_EQ(moved.GetFileName(), "abc.vcf");
    EXPECT_TRUE(moved.GetVCardText().contains("UID:abc.vcf\r\n"));
}

TEST(VCardCard, RevisionAndIndexedRemoval)
{
    TCDContact c;
    c.SetVCardText(
        card({"REV:2024-03-01T10:00:00Z", "TEL:1", "TEL:2", "EMAIL:a@x.example", "EMAIL:b@x.example"}));
    const TDateTime rev = qrvl::EncodeDate(2024, 3, 1) + qrvl::EncodeTime(10, 0);
    EXPECT_DOUBLE_EQ(c.Revision, rev);
    EXPECT_DOUBLE_EQ(c.GetRevisionUTC(), rev) << "no server date: the card's own";
    c.LastModified = rev + 1;
    EXPECT_DOUBLE_EQ(c.GetRevisionUTC(), rev + 1) << "the server's date wins";
    TCDContact none;
    none.SetVCardText(card({"FN:x"}));
    // Zero stands for "no date". Shifting it by a time zone would turn a missing revision into one
    // that looks real.
    EXPECT_DOUBLE_EQ(none.GetRevision(), 0) << "no revision stays 0, not a zone offset";

    // Indexes start at 0: the first number goes and "2" stays, then the second address goes and
    // "a" stays. The lines left get their default types on writing.
    c.DeletePhoneNumber(0);
    c.DeleteEMailAddress(1);
    EXPECT_EQ(linesOf(c, "TEL"), QStringList{"TEL;TYPE=home:2"});
    EXPECT_EQ(linesOf(c, "EMAIL"), QStringList{"EMAIL;TYPE=internet:a@x.example"});
}

TEST(VCardCard, ServerCardKeepsItsLineOrder)
{
    TCDContact c;
    // The order kept is that within two groups. Single properties come first in the order they
    // were read, here PRODID, N, FN, NOTE, UID; then the phone number, then the unknown lines in
    // their own order. So X-FIRST moves behind UID, and the changed note stays in its place.
    c.SetVCardText(card({"PRODID:-//Other//EN", "X-FIRST:1", "N:Doe;Jo;;;", "FN:Jo Doe", "TEL:1", "NOTE:n",
                         "X-LAST:2", "UID:u-1"}));
    c.Note = "changed";
    EXPECT_EQ(writtenLines(c), QStringList({"BEGIN:VCARD", "VERSION:3.0", "PRODID:-//Other//EN",
                                            "N:Doe;Jo;;;", "FN:Jo Doe", "NOTE:changed", "UID:u-1",
                                            "TEL;TYPE=home:1", "X-FIRST:1", "X-LAST:2", "END:VCARD"}));
}

} // namespace
