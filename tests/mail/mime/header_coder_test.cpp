#include "mail/mime/header_coder.h"

#include "mail/mime/charsets.h"
#include "mail/mime/email_address.h"
#include "mail/mime/header_list.h"

#include "app/core/ansi.h"

#include "decode_reference.h"
#include "python_oracle.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

using mimetest::RunPython;

namespace {

QString pythonDecode(const QStringList &headers)
{
    QJsonArray input;
    for (const QString &h : headers)
        input.append(h);
    return QString::fromUtf8(RunPython(QStringLiteral("import json,sys\n"
                                                      "from email.header import decode_header, make_header\n"
                                                      "out=[]\n"
                                                      "for h in json.load(sys.stdin):\n"
                                                      "  out.append(str(make_header(decode_header(h))))\n"
                                                      "print(json.dumps(out))"),
                                       QJsonDocument(input).toJson()));
}

QStringList pythonDecodeList(const QStringList &headers)
{
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(pythonDecode(headers).toUtf8()).array())
        out += v.toString();
    return out;
}

struct DecodeCase
{
    const char16_t *header;
    const char16_t *expected;
    const char16_t *defaultCharSet;
    bool python; // the standard library reads it the same way
};

const DecodeCase decodeCases[] = {
    {u"=?UTF-8?Q?caf=C3=A9?=", u"caf\u00e9", u"", true},
    {u"=?utf-8?b?Y2Fmw6k=?=", u"caf\u00e9", u"", true},
    {u"=?Utf-8?B?Y2Fmw6k=?=", u"caf\u00e9", u"", true},
    {u"=?utf-8?q?a?=  =?utf-8?q?b?=", u"ab", u"", true},
    {u"=?UTF-8?B?Y2Fmw6k=?= =?iso-8859-1?q?=E9?=", u"caf\u00e9\u00e9", u"", true},
    {u"Re: =?utf-8?q?caf=C3=A9?= x", u"Re: caf\u00e9 x", u"", true},
    {u"a =?utf-8?q?b?= c", u"a b c", u"", true},
    // A character split between two words of one charset is joined before decoding.
    {u"=?utf-8?q?caf=C3?= =?utf-8?q?=A9?=", u"caf\u00e9", u"", true},
    {u"=?utf-8?b?w6nD?= =?utf-8?b?qQ==?=", u"\u00e9\u00e9", u"", false},
    // A charset nobody knows: its ASCII reads, its 8-bit bytes are no guess.
    {u"=?x-unknown?q?=E9?=", u"=?x-unknown?q?=E9?=", u"", false},
    {u"=?x-unknown?q?plain?=", u"plain", u"", false},
    {u"=?us-ascii?q?caf=E9?=", u"caf\u00e9", u"", false},
    {u"=?utf-8?x?abc?=", u"=?utf-8?x?abc?=", u"", false},
    {u"plain text", u"plain text", u"", true},
    // "=" and "?" apart, or in the other order, open no word.
    {u"a = ? b ?= c=", u"a = ? b ?= c=", u"", false},
    {u"x?=y =\t?", u"x?=y =\t?", u"", false},
    {u"", u"", u"", false},
    {u"\u00cf\u00f0\u00e8\u00e2\u00e5\u00f2", u"\u041f\u0440\u0438\u0432\u0435\u0442", u"windows-1251",
     false},
    {u"\u00cf\u00f0\u00e8\u00e2\u00e5\u00f2", u"\u00cf\u00f0\u00e8\u00e2\u00e5\u00f2", u"", false},
    {u"glued=?utf-8?q?x?=", u"gluedx", u"", false},
    {u"=?utf-8?q?a_b=3F?=", u"a b?", u"", true},
    {u"=?utf-8?q?bad=ZZ?=", u"bad ", u"", false},
    {u"=?utf-8?q?unterminated", u"=?utf-8?q?unterminated", u"", true},
    {u"\"=?utf-8?q?Doe=2C_J?=\" <j@d>", u"\"Doe, J\" <j@d>", u"", false},
    // Joined only when the next word follows directly: the look-alike after "\t?" stays text.
    {u"=?utf-8?q?a?=\t?= =?utf-8?q?b?=", u"a\t?= b", u"", false},
    // A run whose joined data no longer makes a word stays as written, its joint too.
    {u"=??Fy??= =??Fy?=?=", u"=??Fy??= =??Fy?=?=", u"", false},
    // A padded word is not joined to the next, nor is any earlier word of its charset.
    {u"=?utf-8?q?x?= =?utf-8?q?y?= =?utf-8?q?z=?= =?utf-8?q?w?=", u"xyz=w", u"", false},
    // Blanks between words of different encodings or charsets go; the text around them stays.
    {u"=?utf-8?q?a?=\t =?iso-8859-1?q?=E9?= x", u"a\u00e9 x", u"", true},
    {u"=?iso-8859-1?q?=E9?= =?windows-1251?q?=CF?= =?utf-8?q?=C3=A9?=", u"\u00e9\u041f\u00e9", u"", true},
    {u"=?utf-8?q?=C3=A9?= =?iso-8859-1?q?=E9?= =?UTF-8?q?=C3=A9?= =?utf-8?b?w6k=?=",
     u"\u00e9\u00e9\u00e9\u00e9", u"", true},
    {u"=?iso-8859-1?q?abc?= =?us-ascii?q?d?= =?utf-8?q?=C3=A9?=", u"abcd\u00e9", u"", false},
    // A malformed word stays as written, the blank before it too.
    {u"=?utf-8?q?x?= =?utf-8?y?z?= w", u"x =?utf-8?y?z?= w", u"", false},
    {u"=?utf-8?qq?x?= =?utf-8??y?=", u"=?utf-8?qq?x?= =?utf-8??y?=", u"", false},
    // Underscores are spaces; an encoded underscore is one.
    {u"=?utf-8?q?__a_?=", u"  a ", u"", true},
    {u"=?utf-8?q?a=5Fb_c?=", u"a_b c", u"", true},
    // Base64 without padding reads; with text after the padding, with a character outside the
    // alphabet or of a length no characters make it is no base64 and stays as written.
    {u"=?utf-8?b?w6k?=", u"\u00e9", u"", true},
    {u"=?utf-8?b?w6k=x?=", u"=?utf-8?b?w6k=x?=", u"", false},
    {u"=?utf-8?b?Y=Fm?=", u"=?utf-8?b?Y=Fm?=", u"", false},
    {u"=?utf-8?b?Y2Fm!!?=", u"=?utf-8?b?Y2Fm!!?=", u"", false},
    {u"=?utf-8?b?Y2Fmw?=", u"=?utf-8?b?Y2Fmw?=", u"", false},
    // Bytes that are no text in the charset (a character cut off, a byte UTF-8 never has) stay
    // as written, the text around them decoded.
    {u"=?utf-8?b?8J+Y?= <a@b>", u"=?utf-8?b?8J+Y?= <a@b>", u"", false},
    {u"=?utf-8?q?caf=C3?= x", u"=?utf-8?q?caf=C3?= x", u"", false},
    {u"=?utf-8?q?a=FFb?= =?utf-8?q?ok?=", u"=?utf-8?q?a=FFb?= =?utf-8?q?ok?=", u"", false},
    {u"=?utf-8?q?a=FFb?= =?iso-8859-1?q?ok?=", u"=?utf-8?q?a=FFb?=ok", u"", false},
    {u"=?utf-8?x?a?= =?utf-8?x?b?=", u"=?utf-8?x?a?= =?utf-8?x?b?=", u"", false},
    {u"=?shift_jis?b?gg==?=", u"=?shift_jis?b?gg==?=", u"", false},
    {u"=?shift_jis?b?gqA=?=", u"\u3042", u"", true},
};

TEST(HeaderCoderTest, DecodeTable)
{
    for (const DecodeCase &c : decodeCases) {
        const QString header = QString::fromUtf16(c.header);
        const QString def = QString::fromUtf16(c.defaultCharSet);
        EXPECT_EQ(DecodeEncodedWords(header, def), QString::fromUtf16(c.expected)) << header.toStdString();
        EXPECT_EQ(ReferenceDecodeEncodedWords(header, def), QString::fromUtf16(c.expected))
            << header.toStdString();
    }
}

TEST(HeaderCoderTest, DecodeAgreesWithPython)
{
    QStringList headers, expected;
    for (const DecodeCase &c : decodeCases)
        if (c.python) {
            headers += QString::fromUtf16(c.header);
            expected += QString::fromUtf16(c.expected);
        }
    EXPECT_EQ(pythonDecodeList(headers), expected);
}

// Headers put together from the pieces real mail is made of, in random order and spacing: the
// linear decoder and the step-by-step reference agree on every one.
TEST(HeaderCoderTest, LinearDecodeEqualsStepByStepDecode)
{
    const QStringList pieces = {
        QStringLiteral("=?utf-8?q?caf=C3?="),
        QStringLiteral("=?utf-8?q?=A9?="),
        QStringLiteral("=?utf-8?b?w6k=?="),
        QStringLiteral("=?utf-8?b?w6nD?="),
        QStringLiteral("=?UTF-8?Q?x_y?="),
        QStringLiteral("=?iso-8859-1?q?=E9?="),
        QStringLiteral("=?utf-8?x?raw?="),
        QStringLiteral("=?gbk?b?1tA=?="),
        QStringLiteral("plain"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'"),
        QStringLiteral("<a@b>,"),
        QStringLiteral("=?broken"),
        QStringLiteral("x=?utf-8?q?g?="),
        QStringLiteral("?="),
        QStringLiteral("=?utf-8?q?\?="),
        QStringLiteral("=?utf-8?q?=EF=BB=BFbom?="),
        QStringLiteral("=?utf-8?q?a=FFb?="),
        QStringLiteral("=?iso-8859-1?q?ascii?="),
        QStringLiteral("=?windows-1251?b?z/Do4uXy?="),
        QStringLiteral("=?utf-7?q?+AOk-?="),
        QStringLiteral("=?utf-8?b?w6k?="),
        QStringLiteral("=?utf-8?b?w6k=x?="),
    };
    const QStringList gaps = {QStringLiteral(" "),  QStringLiteral(" "),  QStringLiteral(""),
                              QStringLiteral("  "), QStringLiteral("\t"), QStringLiteral(", ")};
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        QString header;
        const int count = 1 + int(random.bounded(8));
        for (int k = 0; k < count; ++k) {
            if (k > 0)
                header += gaps[random.bounded(qsizetype(gaps.size()))];
            header += pieces[random.bounded(qsizetype(pieces.size()))];
        }
        ASSERT_EQ(DecodeEncodedWords(header), ReferenceDecodeEncodedWords(header, QString()))
            << header.toStdString();
    }
}

TEST(HeaderCoderTest, EncodeTable)
{
    const struct
    {
        const char16_t *text;
        char encoding;
        const char *charset;
        const char16_t *expected;
    } cases[] = {
        {u"plain ascii", 'Q', "UTF-8", u"plain ascii"},
        {u"\u00e9t\u00e9 \u00e0", 'Q', "UTF-8", u"=?UTF-8?Q?=C3=A9t=C3=A9_=C3=A0?="},
        {u"\u00e9 and \u00e0", 'Q', "UTF-8", u"=?UTF-8?Q?=C3=A9?= and =?UTF-8?Q?=C3=A0?="},
        {u"Re: caf\u00e9", 'B', "UTF-8", u"Re: =?UTF-8?B?Y2Fmw6k=?="},
        {u"caf\u00e9", '8', "ISO-8859-1", u"caf\u00e9"},
        {u"caf\u00e9", '8', "UTF-8", u"caf\u00c3\u00a9"},
        // Plain text that reads as an encoded word is itself encoded.
        {u"see =?utf-8?q?x?= here", 'Q', "UTF-8", u"see =?UTF-8?Q?=3D=3Futf-8=3Fq=3Fx=3F=3D?= here"},
        {u"", 'Q', "UTF-8", u""},
        {u"a\u00e9 ", 'Q', "ISO-8859-1", u"=?ISO-8859-1?Q?a=E9_?="},
    };
    QStringList encoded, texts;
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(EncodeHeaderWords(text, QString(), c.encoding, QString::fromLatin1(c.charset)),
                  QString::fromUtf16(c.expected))
            << text.toStdString();
        if (c.encoding != '8' && !text.isEmpty()) {
            encoded += QString::fromUtf16(c.expected);
            texts += text;
        }
    }
    // The standard library reads every encoded form back to its text.
    EXPECT_EQ(pythonDecodeList(encoded), texts);
}

// Mended: a run used to become one encoded word of any length. Now no word passes 75 characters,
// each holds whole characters, and the standard library reads the words back to the text.
TEST(HeaderCoderTest, LongRunsSplitIntoShortWords)
{
    const struct
    {
        const char *charset;
        char encoding;
        const char16_t *unit;
    } cases[] = {
        {"UTF-8", 'Q', u"\u00e9t\u00e9 "},
        {"UTF-8", 'B', u"\u4e2d\u6587\U0001F600 "},
        {"GBK", 'B', u"\u4e2d\u6587"},
        {"ISO-2022-JP", 'B', u"\u65e5\u672c\u8a9e "},
        {"UTF-8", 'Q',
         u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"},
        {"Windows-1251", 'Q', u"\u041f\u0440\u0438\u0432\u0435\u0442 "},
    };
    const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[QB]\\?[^?]*\\?="));
    QStringList encodedAll, texts;
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.unit).repeated(30).trimmed();
        const QString charset = QString::fromLatin1(c.charset);
        const QString encoded = EncodeHeaderWords(text, QString(), c.encoding, charset);
        int words = 0;
        for (auto it = word.globalMatch(encoded); it.hasNext(); ++words) {
            const QString one = it.next().captured();
            EXPECT_LE(one.size(), 75) << one.toStdString();
            // Each word decodes on its own to whole characters.
            const QString alone = DecodeEncodedWords(one);
            EXPECT_FALSE(alone.contains(QChar(0xFFFD)) || alone.contains(u'?')) << one.toStdString();
        }
        EXPECT_GT(words, 1) << c.charset;
        EXPECT_EQ(DecodeEncodedWords(encoded), text) << c.charset;
        encodedAll += encoded;
        texts += text;
        // Folded into a header list, the value reads back and decodes to the text.
        TIdHeaderList headers(QuoteRFC822);
        headers.SetValue(QStringLiteral("Subject"), encoded);
        for (const QString &line : headers)
            EXPECT_LE(line.size(), 78);
        EXPECT_EQ(DecodeEncodedWords(headers.GetValue(QStringLiteral("Subject"))), text);
    }
    QStringList pythonCharsetNames = encodedAll;
    for (QString &h : pythonCharsetNames)
        h.replace(QStringLiteral("=?GBK?"), QStringLiteral("=?gbk?"));
    EXPECT_EQ(pythonDecodeList(pythonCharsetNames), texts);
}

TEST(HeaderCoderTest, AddressItemEncoding)
{
    const struct
    {
        const char16_t *name;
        const char16_t *address;
        bool useAddressAsName;
        const char16_t *expected;
        const char *why;
    } cases[] = {
        {u"Plain Name", u"p@n", false, u"\"Plain Name\" <p@n>",
         "a plain name is quoted too, unlike the formatter"},
        {u"Say \"hi\"", u"p@n", false, u"\"Say \\\"hi\\\"\" <p@n>", "quotes and backslashes escaped"},
        {u"", u"p@n", false, u"p@n", "no name: the bare address"},
        {u"", u"p@n", true, u"\"p@n\" <p@n>", "the address stands in for the name"},
        {u"J\u00f6rg", u"j@x", false, u"=?UTF-8?Q?J=C3=B6rg?= <j@x>", "non-ASCII name encoded"},
        {u"M\u00fcller, J.", u"j@x", false, u"=?UTF-8?Q?M=C3=BCller=2C_J=2E?= <j@x>",
         "specials inside the run encoded"},
    };
    for (const auto &c : cases) {
        TIdEMailAddressItem item;
        item.Name = QString::fromUtf16(c.name);
        item.Address = QString::fromUtf16(c.address);
        EXPECT_EQ(EncodeAddressItemText(item, 'Q', QStringLiteral("UTF-8"), c.useAddressAsName),
                  QString::fromUtf16(c.expected))
            << c.why;
    }
    TIdEMailAddressItem item;
    item.Address = QStringLiteral("p@n");
    EncodeAddressItemText(item, 'Q', QStringLiteral("UTF-8"), true);
    EXPECT_EQ(item.Name, QStringLiteral("p@n"));

    TIdEMailAddressList empty;
    EXPECT_EQ(EncodeAddressListText(empty, 'Q', QStringLiteral("UTF-8"), false), QString());
}

// Ten thousand recipients with encoded names: encoding, folding, unfolding, decoding and reading
// the list back give every name and address, in well under a second per step.
TEST(HeaderCoderTest, TenThousandRecipients)
{
    TIdEMailAddressList list;
    for (int i = 0; i < 10000; ++i) {
        TIdEMailAddressItem *item = list.Add();
        item->Name =
            i % 7 == 0 ? QStringLiteral("\u00c9milie \u4e2d\u6587 Longname-%1 ").repeated(3).arg(i).trimmed()
                       : QStringLiteral("J\u00f6rg M\u00fcller %1").arg(i);
        item->Address = QStringLiteral("user%1@example.org").arg(i);
    }
    QElapsedTimer timer;
    timer.start();
    const QString encoded = EncodeAddressListText(list, 'Q', QStringLiteral("UTF-8"), false);
    TIdHeaderList headers(QuoteRFC822);
    headers.SetValue(QStringLiteral("To"), encoded);
    const QRegularExpression word(QStringLiteral("=\\?[^?]+\\?[QB]\\?[^?]*\\?="));
    for (auto it = word.globalMatch(encoded); it.hasNext();)
        ASSERT_LE(it.next().capturedLength(), 75);
    for (const QString &line : headers)
        ASSERT_LE(line.size(), 78) << line.toStdString();

    const QString decoded = DecodeEncodedWords(headers.GetValue(QStringLiteral("To")));
    TIdEMailAddressList back;
    back.SetEMailAddresses(decoded);
    ASSERT_EQ(back.Count(), list.Count());
    for (qsizetype i = 0; i < list.Count(); ++i) {
        ASSERT_EQ(back[i]->Name, list[i]->Name) << i;
        ASSERT_EQ(back[i]->Address, list[i]->Address) << i;
    }
    EXPECT_LT(timer.elapsed(), 20000);
}

// A header of 100,000 encoded recipients (4.5 MB) decodes in a few hundred milliseconds in one
// pass; the old delete-and-rescan steps took minutes on it, far beyond this generous bound.
TEST(HeaderCoderTest, HugeHeaderDecodesInOnePass)
{
    QString header;
    for (int i = 0; i < 100000; ++i)
        header += QStringLiteral("=?utf-8?q?J=C3=B6rg_%1?= <u%1@x.org>, ").arg(i);
    QElapsedTimer timer;
    timer.start();
    const QString decoded = DecodeEncodedWords(header);
    EXPECT_LT(timer.elapsed(), 60000);
    EXPECT_TRUE(decoded.startsWith(QStringLiteral("J\u00f6rg 0 <u0@x.org>, J\u00f6rg 1 <u1@x.org>")));
    EXPECT_TRUE(decoded.endsWith(QStringLiteral("J\u00f6rg 99999 <u99999@x.org>, ")));
}

TEST(HeaderCoderTest, RegistryFindsTheLastCoderThatHandlesACharset)
{
    static const TIdHeaderCoder upper = {
        [](const QString &, const QByteArray &data) { return QString::fromLatin1(data).toUpper(); },
        [](const QString &, const QString &text) { return text.toLower().toLatin1(); },
        [](const QString &charset) {
            return charset.compare(u"x-upper", Qt::CaseInsensitive) == 0 ||
                   charset.compare(u"utf-8", Qt::CaseInsensitive) == 0;
        },
    };
    EXPECT_EQ(FindHeaderCoder(QStringLiteral("UTF-8")), &CharSetsHeaderCoder);
    EXPECT_EQ(FindHeaderCoder(QStringLiteral("x-upper")), nullptr);
    QString text;
    EXPECT_TRUE(CharSetBytesToText(QStringLiteral("x-upper"), "\xe9", text));
    EXPECT_EQ(text, QStringLiteral("\u00e9"));
    EXPECT_EQ(TextToCharSetBytes(QStringLiteral("x-upper"), QStringLiteral("\u00e9\u20ac")),
              QByteArray("\xe9?"));

    AddHeaderCoder(&upper);
    AddHeaderCoder(&upper);
    AddHeaderCoder(nullptr);
    EXPECT_EQ(FindHeaderCoder(QStringLiteral("UTF-8")), &upper);
    EXPECT_EQ(DecodeEncodedWords(QStringLiteral("=?x-upper?q?abc?=")), QStringLiteral("ABC"));
    // A registered coder decodes its charsets even where the program's own one has a shortcut.
    EXPECT_EQ(DecodeEncodedWords(QStringLiteral("=?utf-8?q?ab?= =?iso-8859-1?q?c?= =?utf-8?q?=C3=A9?=")),
              QStringLiteral("ABc\u00c3\u00a9"));
    RemoveHeaderCoder(&upper);
    EXPECT_EQ(FindHeaderCoder(QStringLiteral("UTF-8")), &CharSetsHeaderCoder);
    EXPECT_EQ(DecodeEncodedWords(QStringLiteral("=?x-upper?q?abc?=")), QStringLiteral("abc"));
}

} // namespace
