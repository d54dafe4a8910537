#include "mail/mime/charsets.h"

#include "app/core/ansi.h"

#include "python_oracle.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using mimetest::Hex;
using mimetest::RunPython;

namespace {

TEST(CharSetsTest, IndexMatchesNormalizedNames)
{
    const struct
    {
        const char *name;
        int index;
    } cases[] = {
        {"iso8859-1", 24},
        {"ISO-8859-1", 24},
        {"Iso_8859_1", 24},
        {"windows-1258", -1},
        {"ks_c_5601-1987", 19},
        {"KS_C_5601-1987", 19},
        {"utf8", 23},
        {"Utf_8", 23},
        {"gb2312", 6},
        {"GBK", 8},
        {"big5", 9},
        {"tis620", 20},
        {"", -1},
        {"x-unknown", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CharSetIndex(QString::fromLatin1(c.name)), c.index) << c.name;
    // Asked again, each twice in a row and in the other order: a name asked last answers alike.
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(CharSetIndex(QString::fromLatin1(c->name)), c->index) << c->name << " again";
    EXPECT_EQ(NormalizeCharSetName(QStringLiteral("utf-8")), QStringLiteral("UTF8"));
    EXPECT_EQ(NormalizeCharSetName(QStringLiteral("Utf_8")), QStringLiteral("UTF8"));
}

TEST(CharSetsTest, ListHasEveryRowInOrder)
{
    QStringList list{QStringLiteral("stale")};
    ListCharSets(list);
    ASSERT_EQ(list.size(), 27);
    EXPECT_EQ(list.front(), QStringLiteral("Arabic (ISO-8859-6)|ISO-8859-6"));
    EXPECT_EQ(list[19], QStringLiteral("Korean (UHC)|ks_c_5601-1987"));
    EXPECT_EQ(list.back(), QStringLiteral("Western (Windows-1252)|Windows-1252"));
}

// Every row against Python's codec of the same charset: a sample text in the row's script is
// encoded by Python, decoded by us, and our encoding of the text must give Python's bytes (or, for
// the charsets with more than one valid spelling of a text, decode back in Python).
TEST(CharSetsTest, EveryRowMatchesPythonCodecs)
{
    const struct
    {
        const char *mime;
        const char *python;
        const char *sample; // UTF-8
        bool sameBytes;
    } rows[] = {
        {"ISO-8859-6", "iso8859_6", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 abc", true},
        {"Windows-1256", "cp1256", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xda\xaf", true},
        {"ISO-8859-4", "iso8859_4", "\xc4\x80\xc4\x8c\xc4\x92 \xc5\xab", true},
        {"Windows-1257", "cp1257", "\xc4\x80\xc4\x8c \xe2\x82\xac", true},
        {"ISO-8859-2", "iso8859_2",
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba \xc5\xbe",
         true},
        {"Windows-1250", "cp1250",
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba \xe2\x82\xac",
         true},
        {"GB2312", "gbk", "\xe4\xb8\xad\xe6\x96\x87 \xe9\x82\xae\xe4\xbb\xb6", true},
        {"GB18030", "gb18030", "\xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80", true},
        {"GBK", "gbk", "\xe4\xb8\xad\xe6\x96\x87 abc", true},
        {"Big5", "cp950", "\xe4\xb8\xad\xe6\x96\x87 \xe9\x83\xb5\xe4\xbb\xb6", true},
        {"ISO-8859-5", "iso8859_5", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", true},
        {"KOI8-R", "koi8_r", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", true},
        {"Windows-1251", "cp1251", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", true},
        {"KOI8-U", "koi8_u", "\xd0\x87\xd0\xb6\xd0\xb0\xd0\xba \xd1\x96", true},
        {"ISO-8859-7", "iso8859_7", "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1", true},
        {"Windows-1253", "cp1253", "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1", true},
        {"Windows-1255", "cp1255", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", true},
        {"ISO-2022-JP", "iso2022_jp", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e abc \xe3\x81\x8b\xe3\x81\xaa",
         true},
        {"EUC-KR", "euc_kr", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4", true},
        {"ks_c_5601-1987", "cp949", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xea\xb7\x8d", true},
        {"TIS-620", "tis_620",
         "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2", true},
        {"ISO-8859-9", "iso8859_9", "\xc4\x9e\xc3\xbc\xc5\x9f\xc4\xb1", true},
        // UTF-7 lets each encoder choose which characters to write directly.
        {"UTF-7", "utf_7", "Hi \xe2\x82\xac and \xc3\xa9 + 1", false},
        {"UTF-8", "utf_8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
        {"ISO-8859-1", "latin_1", "caf\xc3\xa9", true},
        {"ISO-8859-15", "iso8859_15", "\xe2\x82\xac \xc5\x93", true},
        {"Windows-1252", "cp1252", "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d", true},
    };
    static_assert(sizeof(rows) / sizeof(rows[0]) == CharSetCount);
    QByteArray input;
    for (const auto &row : rows)
        input += QByteArray(row.python) + ' ' + Hex(QByteArray(row.sample)) + '\n';
    const QList<QByteArray> python =
        RunPython(
            QStringLiteral("import sys\n"
                           "for l in sys.stdin.read().split('\\n')[:-1]:\n"
                           "  c,h=l.split(' '); print(bytes.fromhex(h).decode('utf-8').encode(c).hex())"),
            input)
            .split('\n');
    ASSERT_GE(python.size(), CharSetCount);
    for (int i = 0; i < CharSetCount; ++i) {
        const auto &row = rows[i];
        EXPECT_EQ(CharSetIndex(QString::fromLatin1(row.mime)), i);
        const QString text = QString::fromUtf8(row.sample);
        const QByteArray pythonBytes = QByteArray::fromHex(python[i]);
        EXPECT_EQ(DecodeFromCharSet(QString::fromLatin1(row.mime), pythonBytes), text) << row.mime;
        bool lossy = true;
        const QByteArray ours = EncodeToCharSet(QString::fromLatin1(row.mime), text, '?', &lossy);
        EXPECT_FALSE(lossy) << row.mime;
        EXPECT_TRUE(CharSetCanEncode(QString::fromLatin1(row.mime), text)) << row.mime;
        if (row.sameBytes)
            EXPECT_EQ(Hex(ours), python[i]) << row.mime;
        else
            EXPECT_EQ(DecodeFromCharSet(QString::fromLatin1(row.mime), ours), text) << row.mime;
    }
    // UTF-7 spellings differ between encoders; Python must read ours.
    const QList<QByteArray> back = mimetest::RunPythonOnEach(
        QStringLiteral("b.decode('utf_7').encode('utf-8')"),
        {EncodeToCharSet(QStringLiteral("UTF-7"), QString::fromUtf8(rows[22].sample), '?')});
    EXPECT_EQ(QString::fromUtf8(back.value(0)), QString::fromUtf8(rows[22].sample));
}

TEST(CharSetsTest, DecodingEdgeCases)
{
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("UTF-8"), "\xc3\xa9"), QStringLiteral("\u00e9"));
    // Known neither to the table nor to the system: the ANSI code page (Windows-1252).
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("x-unknown"), "\xc3\xa9"), QStringLiteral("\u00c3\u00a9"));
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("x-unknown"), "\x80"), QStringLiteral("\u20ac"));
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("UTF-8"), QByteArray()), QString());
    // TIS-620: an invalid byte gives "?" and decoding goes on.
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("TIS-620"), "\xa1\xff\xa2"), QStringLiteral("\u0e01?\u0e02"));
    // GBK cut inside a two-byte character ends with "?".
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("GBK"), "\xd6\xd0\xce"), QStringLiteral("\u4e2d?"));
    // A zero byte in the character-by-character rows is dropped, an invalid low byte kept.
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("GBK"), QByteArray("a\0b", 3)), QStringLiteral("ab"));
}

// Plain ASCII skips the converter only where the converter itself gives the same text: each row
// so marked decodes all 128 ASCII bytes alike with and without a byte that forces conversion.
// The exact reading gives text only for whole characters of a known charset; where the lenient one
// guesses or puts in "?" and U+FFFD it says no.
TEST(CharSetsTest, ExactDecodingRefusesWhatIsNoText)
{
    const struct
    {
        const char *charset;
        QByteArray bytes;
        bool ok;
        const char16_t *text;
    } cases[] = {
        {"UTF-8", "caf\xC3\xA9", true, u"caf\u00e9"},
        {"UTF-8", "caf\xC3", false, u""},
        {"UTF-8", "a\xFF", false, u""},
        {"utf-8", "\xEF\xBB\xBFx", true, u"\ufeffx"},
        {"GBK", "\xD6\xD0", true, u"\u4e2d"},
        {"GBK", "\xD6", false, u""},
        {"ISO-8859-1", "\xE9", true, u"\u00e9"},
        {"ISO-2022-JP", "\x1B$B$\"\x1B(B", true, u"\u3042"},
        {"Shift_JIS", "\x82\xA0", true, u"\u3042"},
        {"Shift_JIS", "\x82", false, u""},
        {"x-nowhere", "plain", true, u"plain"},
        {"x-nowhere", "\xE9", false, u""},
        {"us-ascii", "caf\xE9", true, u"caf\u00e9"},
    };
    for (const auto &c : cases) {
        QString text = QStringLiteral("untouched");
        const bool ok = DecodeFromCharSetExact(QString::fromLatin1(c.charset), c.bytes, text);
        EXPECT_EQ(ok, c.ok) << c.charset << " " << Hex(c.bytes).toStdString();
        if (c.ok)
            EXPECT_EQ(text, QStringView(c.text).toString()) << c.charset << " " << Hex(c.bytes).toStdString();
    }
}

TEST(CharSetsTest, AsciiShortcutMatchesTheConverter)
{
    QByteArray ascii;
    for (int b = 0; b < 128; ++b)
        ascii += char(b);
    int marked = 0;
    for (const TCharSet &row : CharSetTable) {
        const QString name = QString::fromLatin1(row.MimeName);
        if (!AsciiIsItself(row))
            continue;
        ++marked;
        EXPECT_EQ(DecodeFromCharSet(name, ascii), QString::fromLatin1(ascii)) << row.MimeName;
        // Converted as a whole: the ASCII bytes in front of a high byte come out the same.
        const QString converted = DecodeFromCharSet(name, ascii + "\xe9");
        EXPECT_EQ(converted.left(128), QString::fromLatin1(ascii)) << row.MimeName;
        EXPECT_EQ(converted.size(), 129) << row.MimeName;
    }
    EXPECT_EQ(marked, 18);
    // Rows whose ASCII bytes mean something else still go through the converter.
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("UTF-7"), "a+AOk-b"), QStringLiteral("a\u00e9b"));
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("ISO-2022-JP"), "\x1b$B%F%9%H\x1b(B"),
              QStringLiteral("\u30c6\u30b9\u30c8"));
}

// Well-formed UTF-8 is decoded without the converter; the converter's answer is had by a leading
// byte order mark (which it keeps as U+FEFF). Both must give the same text for every case, the
// faulty ones included.
TEST(CharSetsTest, Utf8ShortcutMatchesTheConverter)
{
    const QByteArray cases[] = {
        "plain",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
        QByteArray("nul\0inside", 11),
        "\xef\xbf\xbe\xef\xbf\xbf",
        "\xef\xb7\x90",
        "\xc2\xa0\xc2\xa0",
        "\xf4\x8f\xbf\xbf",
        // Faults: overlong, a surrogate, beyond U+10FFFF, cut at the end, a lone continuation byte,
        // a five-byte lead, a lead followed by ASCII (a letter that is no hex digit, so the escape
        // before it ends).
        "a\xc0\xafz",
        "a\xed\xa0\x80z",
        "a\xf4\x90\x80\x80z",
        "ab\xe2\x82",
        "a\x80z",
        "a\xf8\x88\x80\x80\x80z",
        "a\xc3z",
        "\xef\xbb\xbfinner \xef\xbb\xbf mark",
    };
    QRandomGenerator random(11);
    QList<QByteArray> all(std::begin(cases), std::end(cases));
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int k = 0; k < 12; ++k) {
            char32_t code = char32_t(random.bounded(0x110000));
            if (code >= 0xD800 && code <= 0xDFFF)
                code = u'x';
            text += QString::fromUcs4(&code, 1);
        }
        all += text.toUtf8();
    }
    for (const QByteArray &bytes : all) {
        const QString converted = DecodeFromCharSet(QStringLiteral("UTF-8"), "\xef\xbb\xbf" + bytes);
        ASSERT_TRUE(converted.startsWith(QChar(0xFEFF))) << bytes.toHex().constData();
        EXPECT_EQ(DecodeFromCharSet(QStringLiteral("UTF-8"), bytes), converted.mid(1))
            << bytes.toHex().constData();
    }
}

// Mended: bytes after a zero byte used to be dropped; the whole buffer is converted now.
TEST(CharSetsTest, ZeroBytesDoNotCutTheText)
{
    const QByteArray bytes("ab\0\xc3\xa9z", 6);
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("UTF-8"), bytes), QString::fromUtf8(bytes));
    EXPECT_EQ(DecodeFromCharSet(QStringLiteral("Windows-1251"), QByteArray("a\0\xcf", 3)),
              QString(QStringLiteral("a")) + QChar(0) + QChar(0x041F));
    const QString text = QStringLiteral("x") + QChar(0) + QStringLiteral("\u00e9");
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("ISO-8859-1"), text, '?'), QByteArray("x\0\xe9", 3));
}

TEST(CharSetsTest, EncodingReportsLoss)
{
    bool lossy = false;
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("ISO-8859-5"), QStringLiteral("\u00e9"), '#', &lossy),
              QByteArray("#"));
    EXPECT_TRUE(lossy);
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("UTF-8"), QStringLiteral("\u00e9"), '#', &lossy),
              QByteArray("\xc3\xa9"));
    EXPECT_FALSE(lossy);
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("TIS-620"), QStringLiteral("AB"), '?', &lossy),
              QByteArray("AB"));
    EXPECT_FALSE(lossy);
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("TIS-620"), QStringLiteral("A\u00e9B"), '?', &lossy),
              QByteArray("A?B"));
    EXPECT_TRUE(lossy);
    // A surrogate pair is converted unit by unit in the character-by-character rows.
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("GBK"), QStringLiteral("\U0001F600"), '?', &lossy),
              QByteArray("??"));
    EXPECT_EQ(EncodeToCharSetStr(QStringLiteral("ISO-8859-1"), QStringLiteral("\u00e9\u20ac")),
              QStringLiteral("\u00e9?"));
    // Not in the table: the ANSI code page.
    EXPECT_EQ(EncodeToCharSet(QStringLiteral("x-unknown"), QStringLiteral("\u20ac"), '?', &lossy),
              QByteArray("\x80"));
}

TEST(CharSetsTest, CanEncode)
{
    const struct
    {
        const char *charset;
        const char16_t *text;
        bool can;
    } cases[] = {
        {"UTF-8", u"\u00e9\u4e2d", true},
        {"GB18030", u"\u00e9\u0e01", true},
        {"ISO-8859-1", u"\u20ac", false},
        {"ISO-8859-1", u"caf\u00e9", true},
        {"TIS-620", u"", true},
        {"TIS-620", u"\u0e01A", true},
        {"TIS-620", u"\u00e9", false},
        {"x-unknown", u"a", false},
        {"Windows-1252", u"\u20ac", true},
        {"KOI8-R", u"\u0456", false},
        {"ISO-2022-JP", u"\u65e5\u672c\u8a9e abc", true},
        {"ISO-2022-JP", u"caf\u00e9", false},
        {"ISO-2022-JP", u"\u65e5\u0e01", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CharSetCanEncode(QString::fromLatin1(c.charset), QString::fromUtf16(c.text)), c.can)
            << c.charset;
}

TEST(CharSetsTest, RawByteWidening)
{
    EXPECT_EQ(NarrowToRawBytes(QStringLiteral("a\u00ff\u0100")), QByteArray("a\xff?"));
    EXPECT_EQ(WidenRawBytes("a\xff"), QStringLiteral("a\u00ff"));
    EXPECT_EQ(DecodeFromCharSetStr(QStringLiteral("UTF-8"), QStringLiteral("\u00c3\u00a9")),
              QStringLiteral("\u00e9"));
}

TEST(CharSetsTest, TheEncodingsMenuChecksTheCharsetWhateverItsCase)
{
    QStringList lines;
    ListCharSets(lines);
    ASSERT_EQ(lines.size(), 27);
    const struct
    {
        const char *Current;
        const char *Checked; // caption of the one checked entry, null: none
    } cases[] = {
        {"utf-8", "UTF-8"}, {"UTF-8", "UTF-8"}, {"", nullptr}, {"x-unknown", nullptr}, {"UTF", nullptr}};
    for (const auto &c : cases) {
        const std::vector<TEncodingEntry> entries = EncodingEntries(lines, QString::fromLatin1(c.Current));
        ASSERT_EQ(entries.size(), size_t(lines.size()));
        QStringList checked;
        for (const TEncodingEntry &entry : entries)
            if (entry.Checked)
                checked << entry.Charset;
        if (c.Checked)
            EXPECT_EQ(checked, QStringList{QString::fromLatin1(c.Checked)}) << c.Current;
        else
            EXPECT_TRUE(checked.isEmpty()) << c.Current << ": " << checked.join(',').toStdString();
    }
    const std::vector<TEncodingEntry> entries =
        EncodingEntries({QStringLiteral("Western (ISO)|iso-8859-1")}, {});
    EXPECT_EQ(entries.at(0).Caption, QStringLiteral("Western (ISO)"));
    EXPECT_EQ(entries.at(0).Charset, QStringLiteral("iso-8859-1"));
}

} // namespace
