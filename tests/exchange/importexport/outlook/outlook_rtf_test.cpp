// The compressed RTF bodies of mail: the published example stream, references into the starting
// dictionary, stored-as-is bodies and damaged streams; and the body text taken from the RTF.
#include "exchange/importexport/outlook/outlook_rtf.h"
#include "mail/mime/charsets.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray Header(quint32 RawSize, const char *Type, qsizetype CompressedSize)
{
    QByteArray H(16, '\0');
    qToLittleEndian<quint32>(quint32(CompressedSize + 12), H.data());
    qToLittleEndian<quint32>(RawSize, H.data() + 4);
    memcpy(H.data() + 8, Type, 4);
    return H;
}

TEST(OutlookRtf, DecompressesThePublishedExample)
{
    const QByteArray Stream = QByteArray::fromHex("2d0000002b0000004c5a4675f1c5c7a703000a0072637067313235423"
                                                  "20af32068656c09002062770"
                                                  "5b06c647d0a800fa0");
    EXPECT_EQ(DecompressRtf(Stream), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n"));
}

TEST(OutlookRtf, ReferencesTheStartingDictionaryAndStopsAtTheEndMark)
{
    // A reference to the dictionary's first 11 bytes, four literals, then the end mark (a reference
    // to the write position: 207 + 15), and bytes after the mark that must not be read.
    QByteArray Body;
    Body += char(0x21);
    Body += QByteArray::fromHex("0009");
    Body += " hi}";
    const int End = (207 + 15) << 4;
    Body += char(End >> 8);
    Body += char(End & 0xFF);
    Body += "junk";
    EXPECT_EQ(DecompressRtf(Header(100, "LZFu", Body.size()) + Body), QByteArray("{\\rtf1\\ansi hi}"));
}

TEST(OutlookRtf, StoredBodiesAndDamagedStreams)
{
    const QByteArray Rtf = "{\\rtf1 plain}";
    EXPECT_EQ(DecompressRtf(Header(quint32(Rtf.size()), "MELA", Rtf.size()) + Rtf), Rtf);
    const struct
    {
        const char *name;
        QByteArray stream;
    } Damaged[] = {
        {"empty", {}},
        {"short header", QByteArray(15, 'x')},
        {"unknown kind", Header(4, "ABCD", 4) + "abcd"},
        {"huge size", Header(0xFFFFFFFF, "LZFu", 2) + QByteArray("\0a", 2)},
    };
    for (const auto &C : Damaged)
        EXPECT_TRUE(DecompressRtf(C.stream).isEmpty()) << C.name;
    // Cut in the middle of a reference: what was read so far, no more.
    const QByteArray Cut =
        Header(100, "LZFu", 4) + QByteArray::fromHex("02") + "a" + QByteArray::fromHex("00");
    EXPECT_EQ(DecompressRtf(Cut), QByteArray("a"));
    // Noise never reads past the input and never makes more than it claims.
    QRandomGenerator Random(88);
    for (int i = 0; i < 200; ++i) {
        QByteArray Noise(int(Random.bounded(64)), '\0');
        for (char &C : Noise)
            C = char(Random.bounded(256));
        EXPECT_LE(DecompressRtf(Header(50, "LZFu", Noise.size()) + Noise).size(), 50);
    }
}

TEST(OutlookRtf, BodyTextOfPlainAndHtmlMadeRtf)
{
    const struct
    {
        const char *rtf;
        const char *text;
        bool html;
    } Cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\*\\generator Writer;}\\pard Caf\\'e9\\par "
         "two\\tab end}",
         "Caf\xc3\xa9\r\ntwo\tend", false},
        {"{\\rtf1\\uc1 Price \\u8364? 5 \\{x\\}}", "Price \xe2\x82\xac 5 {x}", false},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}", "\xd0\x9f\xd1\x80", false},
        {"{\\rtf1\\ansi\\fromhtml1 {\\*\\htmltag19 <html>}{\\*\\htmltag50 <p>}\\htmlrtf {\\b\\htmlrtf0 Hi "
         "\\'e9{\\*\\htmltag84 &amp;}\\htmlrtf \\'26\\htmlrtf0 }{\\*\\htmltag58 </p>}{\\*\\htmltag27 "
         "</html>}}",
         "<html><p>Hi \xc3\xa9&amp;</p></html>", true},
        {"{\\rtf1{{{{", "", false},
        // The bytes of a binary run are data, whatever they hold: braces in them end no group.
        {"{\\rtf1 before {\\pict\\bin3 }x{} after}", "before  after", false},
        {"{\\rtf1 a{\\*\\objdata\\bin2 \\'} b}", "a b", false},
    };
    for (const auto &C : Cases) {
        const TRtfBody Body = RtfBodyText(C.rtf);
        EXPECT_EQ(Body.Text, QString::fromUtf8(C.text)) << C.rtf;
        EXPECT_EQ(Body.Html, C.html) << C.rtf;
    }
    EXPECT_EQ(CharSetOfCodePage(65001), QStringLiteral("utf-8"));
    EXPECT_EQ(CharSetOfCodePage(1252).toLower(), QStringLiteral("windows-1252"));
    EXPECT_TRUE(CharSetOfCodePage(0).isEmpty());
}

} // namespace
