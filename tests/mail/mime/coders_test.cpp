#include "mail/mime/coders.h"
#include "mail/mime/message_coders.h"

#include "python_oracle.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using mimetest::Hex;
using mimetest::RunPython;

namespace {

QByteArray decodeWith(TIdDecoder &decoder, const QByteArray &input)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    decoder.DecodeBegin(&out);
    decoder.DecodeData(input);
    decoder.DecodeEnd();
    return out.data();
}

QByteArray allBytes()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    return all;
}

// Sample blocks of every length up to a few groups and lines, with every byte value.
QList<QByteArray> sampleBlocks()
{
    QList<QByteArray> blocks;
    QRandomGenerator random(20261213);
    for (int length = 0; length <= 70; ++length) {
        QByteArray block(length, Qt::Uninitialized);
        for (char &c : block)
            c = static_cast<char>(random.bounded(256));
        blocks += block;
    }
    blocks += allBytes();
    blocks += QByteArray("\x90\x90\x90\x00\x90", 5);
    return blocks;
}

TEST(CodersTest, Base64Samples)
{
    EXPECT_EQ(TIdEncoderMIME::EncodeString(QStringLiteral("a")), QStringLiteral("YQ=="));
    EXPECT_EQ(TIdEncoderMIME::EncodeString(QStringLiteral("ab")), QStringLiteral("YWI="));
    EXPECT_EQ(TIdEncoderMIME::EncodeString(QStringLiteral("abc")), QStringLiteral("YWJj"));
    EXPECT_EQ(TIdEncoderMIME::EncodeString(QString()), QString());
    EXPECT_EQ(TIdEncoderMIME::EncodeBytes(QByteArray()), QString());
    EXPECT_EQ(TIdEncoderMIME::EncodeString(QStringLiteral("\u00e9"), TIdTextEncoding::UTF8),
              QStringLiteral("w6k="));
    EXPECT_EQ(TIdDecoderMIME::DecodeBytes(QStringLiteral("YWI=")), QByteArray("ab"));
    EXPECT_EQ(TIdDecoderMIME::DecodeBytes(QStringLiteral("YQ==")), QByteArray("a"));
    EXPECT_EQ(TIdDecoderMIME::DecodeBytes(QStringLiteral("YWJjYQ")), QByteArray("abc"));
    EXPECT_EQ(TIdDecoderMIME::DecodeString(QStringLiteral("w6k="), TIdTextEncoding::UTF8),
              QStringLiteral("\u00e9"));
}

// The chosen rule for characters outside the alphabet: they are skipped, line ends and blanks as
// much as stray bytes of 128 and above, so a body with odd bytes decodes as other readers do.
TEST(CodersTest, Base64SkipsCharactersOutsideTheAlphabet)
{
    const QList<QByteArray> inputs = {"YW Jj\r\n", "Y\xe9W\x80Jj", "YW*Jj-", "\tYQ=\r\n=", "YWJj\nYQ==\n"};
    const QList<QByteArray> python = mimetest::RunPythonOnEach(QStringLiteral("base64.b64decode(b)"), inputs,
                                                               QStringLiteral("import base64"));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        TIdDecoderMIME decoder;
        EXPECT_EQ(decodeWith(decoder, inputs[i]), python[i]) << inputs[i].constData();
    }
}

TEST(CodersTest, Base64MatchesPython)
{
    const QList<QByteArray> blocks = sampleBlocks();
    const QList<QByteArray> python = mimetest::RunPythonOnEach(QStringLiteral("base64.b64encode(b)"), blocks,
                                                               QStringLiteral("import base64"));
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        TIdEncoderMIME encoder;
        const QByteArray ours = blocks[i].isEmpty() ? QByteArray() : encoder.EncodeData(blocks[i]);
        EXPECT_EQ(ours, python[i]) << i;
        TIdDecoderMIME decoder;
        EXPECT_EQ(decodeWith(decoder, python[i]), blocks[i]) << i;
    }
}

TEST(CodersTest, Base64LineByLineCarriesPartialGroups)
{
    TIdDecoderMIMELineByLine decoder;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    decoder.DecodeBegin(&out);
    decoder.DecodeData("YW");
    decoder.DecodeData("Jj");
    decoder.DecodeEnd();
    EXPECT_EQ(out.data(), QByteArray("abc"));

    QBuffer second;
    second.open(QIODevice::WriteOnly);
    decoder.DecodeBegin(&second);
    decoder.DecodeData("YQ");
    decoder.DecodeEnd();
    EXPECT_EQ(second.data(), QByteArray("a"));

    // A long body split at arbitrary places decodes as the whole.
    const QByteArray body = allBytes().repeated(3);
    const QByteArray encoded = TIdEncoderMIME::EncodeBytes(body).toLatin1();
    QBuffer third;
    third.open(QIODevice::WriteOnly);
    decoder.DecodeBegin(&third);
    for (qsizetype pos = 0; pos < encoded.size(); pos += 7)
        decoder.DecodeData(encoded.mid(pos, 7) + "\r\n");
    decoder.DecodeEnd();
    EXPECT_EQ(third.data(), body);
}

// Lines carrying leftover characters, padding and stray bytes across their ends decode as the
// same text given whole (the leftover of one line joins the next).
TEST(CodersTest, Base64LineByLineMatchesWholeDecoding)
{
    const QList<QList<QByteArray>> cases = {
        {"Y", "W", "J", "j"}, {"YWJ", "jY", "Q=="}, {"YQ=", "="}, {"Y*W\xe9", "Jj", "", "YW", "I="},
        {"YWJjZGVm", "Z2g="}, {"=", "YWJj"},
    };
    for (const QList<QByteArray> &lines : cases) {
        TIdDecoderMIMELineByLine byLine;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        byLine.DecodeBegin(&out);
        QByteArray whole;
        for (const QByteArray &line : lines) {
            byLine.DecodeData(line);
            whole += line;
        }
        byLine.DecodeEnd();
        TIdDecoderMIMELineByLine once;
        EXPECT_EQ(out.data(), decodeWith(once, whole)) << whole.constData();
    }
}

// Each piece ends its groups: padding at the end of a piece shortens that piece's bytes even when
// more pieces follow, also once the decoded bytes run to many times the size written at once.
TEST(CodersTest, Base64LineByLinePaddingEndsEachPiece)
{
    const QByteArray large = allBytes().repeated(400); // 102,400 bytes: the last group is padded
    const QByteArray encoded = TIdEncoderMIME::EncodeBytes(large).toLatin1();
    QList<QByteArray> lines;
    for (qsizetype pos = 0; pos < encoded.size(); pos += 76)
        lines += encoded.mid(pos, 76);
    const struct
    {
        const char *Name;
        QList<QByteArray> Lines;
        QByteArray Expected;
    } cases[] = {
        {"padded piece, then more", {"YQ==", "YWJj"}, "aabc"},
        {"large, padded piece, more", lines + QList<QByteArray>{"YQ==", "eHl6"}, large + "a" + "xyz"},
        {"large split in odd pieces, then a partial group", lines + QList<QByteArray>{"eH", "l6Y", "Q"},
         large + "xyza"},
    };
    for (const auto &c : cases) {
        TIdDecoderMIMELineByLine decoder;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        decoder.DecodeBegin(&out);
        for (const QByteArray &line : c.Lines)
            decoder.DecodeLine(line);
        decoder.DecodeEnd();
        EXPECT_EQ(out.data().size(), c.Expected.size()) << c.Name;
        EXPECT_TRUE(out.data() == c.Expected) << c.Name;
    }
}

// The rule the line decoder keeps, written out plainly: every piece's significant characters join
// those carried over, its whole groups are decoded with the fill as zero bits, and a fill at the end
// of its last whole group shortens that group; what is left at the end is filled up to a group.
QByteArray lineRuleDecode(const QList<QByteArray> &pieces)
{
    static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    QByteArray carried;
    const auto decodeGroups = [&](qsizetype count) {
        for (qsizetype g = 0; g < count; g += 4) {
            quint32 group = 0;
            for (qsizetype k = g; k < g + 4; ++k)
                group = (group << 6) | quint32(std::max<qsizetype>(0, alphabet.indexOf(carried[k])));
            out += char(group >> 16);
            out += char(group >> 8);
            out += char(group);
        }
        if (count > 0 && carried[count - 1] == '=')
            out.chop(carried[count - 2] == '=' ? 2 : 1);
        carried.remove(0, count);
    };
    for (const QByteArray &piece : pieces) {
        for (const char c : piece)
            if (c == '=' || alphabet.contains(c))
                carried += c;
        decodeGroups(carried.size() / 4 * 4);
    }
    if (!carried.isEmpty()) {
        carried = carried.leftJustified(4, '=');
        decodeGroups(4);
    }
    return out;
}

// Bodies of alphabet characters with fills and stray bytes here and there, cut into pieces at
// random places: the decoder takes whole groups straight from a piece and falls back to carrying
// characters one by one wherever a group is broken, and both must keep the rule.
TEST(CodersTest, Base64LineByLineKeepsTheRuleOnBrokenBodies)
{
    QRandomGenerator random(20261214);
    const QByteArray clean = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const QByteArray stray = QByteArray("= \t\r*\xe9-.\0", 9);
    for (int round = 0; round < 2000; ++round) {
        QByteArray body;
        const int length = random.bounded(200);
        const int strayEvery = 1 + random.bounded(40);
        for (int i = 0; i < length; ++i)
            body += random.bounded(strayEvery) == 0 ? stray[random.bounded(stray.size())]
                                                    : clean[random.bounded(64)];
        QList<QByteArray> pieces;
        for (qsizetype pos = 0; pos < body.size();) {
            const qsizetype size = std::min<qsizetype>(body.size() - pos, random.bounded(1, 90));
            pieces += body.mid(pos, size);
            pos += size;
        }
        TIdDecoderMIMELineByLine decoder;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        decoder.DecodeBegin(&out);
        for (const QByteArray &piece : pieces)
            decoder.DecodeLine(piece);
        decoder.DecodeEnd();
        ASSERT_EQ(Hex(out.data()), Hex(lineRuleDecode(pieces)))
            << round << ": " << pieces.join('|').toHex().constData();
    }
}

// The decoders write to any stream: an empty memory buffer takes the bytes over whole, a buffer
// already holding bytes is written at its position, a file gets them as written; each stream
// stands after the decoded bytes, so what is written next follows them.
TEST(CodersTest, DecodersWriteToEveryKindOfStream)
{
    // More than one piece of the line decoder; every byte but the line ends, which
    // quoted-printable carries as line breaks of its own.
    QByteArray content = allBytes().repeated(600);
    content.replace('\r', ' ').replace('\n', '.');
    const QByteArray base64 = TIdEncoderMIME::EncodeBytes(content).toLatin1();
    const QByteArray qp = TIdEncoderQuotedPrintable::EncodeBytes(content).toLatin1();
    struct Decoder
    {
        const char *Name;
        std::function<std::unique_ptr<TIdDecoder>()> Make;
        std::function<void(TIdDecoder &)> Feed;
    };
    const Decoder decoders[] = {
        {"base64 by line", [] { return std::make_unique<TIdDecoderMIMELineByLine>(); },
         [&](TIdDecoder &d) {
             for (qsizetype pos = 0; pos < base64.size(); pos += 76)
                 static_cast<TIdDecoderMIMELineByLine &>(d).DecodeLine(
                     QByteArrayView(base64).sliced(pos, std::min<qsizetype>(76, base64.size() - pos)));
         }},
        {"base64 whole", [] { return std::make_unique<TIdDecoderMIME>(); },
         [&](TIdDecoder &d) { d.DecodeData(base64); }},
        {"quoted-printable", [] { return std::make_unique<TIdDecoderQuotedPrintable>(); },
         [&](TIdDecoder &d) { d.DecodeData(qp); }},
    };
    const auto decodeInto = [](const Decoder &d, QIODevice &stream) {
        std::unique_ptr<TIdDecoder> decoder = d.Make();
        decoder->DecodeBegin(&stream);
        d.Feed(*decoder);
        decoder->DecodeEnd();
        stream.write("!");
    };
    struct Stream
    {
        const char *Name;
        QByteArray Before; // what the buffer holds
        qint64 Position;   // where writing starts
        QByteArray Kept;   // what is left of it before the decoded bytes
    };
    const Stream streams[] = {
        {"empty buffer", {}, 0, {}},
        {"buffer holding bytes, at their end", "before", 6, "before"},
        {"buffer holding bytes, at its start", "0123456789", 0, {}},
        {"buffer holding bytes, in the middle", "0123456789", 4, "0123"},
    };
    for (const Decoder &d : decoders) {
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        decodeInto(d, file);
        file.seek(0);
        QByteArray decoded = file.readAll();
        ASSERT_TRUE(decoded.endsWith('!')) << d.Name;
        decoded.chop(1);
        if (d.Name != std::string_view("quoted-printable")) {
            EXPECT_TRUE(decoded == content) << d.Name << ": " << decoded.size();
        }
        for (const Stream &s : streams) {
            QByteArray bytes = s.Before;
            QBuffer out(&bytes);
            out.open(QIODevice::ReadWrite);
            out.seek(s.Position);
            decodeInto(d, out);
            EXPECT_TRUE(bytes == s.Kept + decoded + "!") << d.Name << ", " << s.Name << ": " << bytes.size();
        }
    }
}

// The message reader's lines: LF ends a line and a CR right before it goes; a CR elsewhere stays,
// but ends the last line; lines of dots are lines like any other, and the data ends the message.
TEST(CodersTest, MessageLineSourceSplitsLines)
{
    struct Case
    {
        QByteArray data;
        QList<QByteArray> lines;
    };
    const QList<Case> cases = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\rb\r\nc\r", {"a\rb", "c"}},
        {".\r\n..\r\n.x\r\n", {".", "..", ".x"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        TIdMessageLineSource source(c.data);
        QList<QByteArray> lines;
        while (source.Readable())
            lines += source.ReadLn();
        EXPECT_EQ(lines, c.lines) << c.data.toPercentEncoding().constData();
    }
}

TEST(CodersTest, StreamFormsHonourPositionAndCount)
{
    QBuffer source;
    source.setData("xxabcdef");
    source.open(QIODevice::ReadOnly);
    source.seek(2);
    EXPECT_EQ(TIdEncoderMIME::EncodeStream(&source, 3), QStringLiteral("YWJj"));
    EXPECT_EQ(TIdEncoderMIME::EncodeStream(nullptr), QString());
    QBuffer dest;
    dest.open(QIODevice::WriteOnly);
    TIdEncoderMIME::EncodeStream(&source, dest);
    EXPECT_EQ(dest.data(), QByteArray("ZGVm"));

    QBuffer decoded;
    decoded.open(QIODevice::WriteOnly);
    TIdDecoderMIME::DecodeStream(QStringLiteral("ZGVm"), decoded);
    EXPECT_EQ(decoded.data(), QByteArray("def"));
}

TEST(CodersTest, UUEncodeMatchesPython)
{
    QList<QByteArray> blocks;
    for (const QByteArray &block : sampleBlocks())
        if (!block.isEmpty() && block.size() <= 45)
            blocks += block;
    // binascii writes one line of at most 45 bytes, with the backquote for zero bits.
    const QList<QByteArray> python =
        mimetest::RunPythonOnEach(QStringLiteral("binascii.b2a_uu(b, backtick=True).rstrip(b'\\n')"), blocks,
                                  QStringLiteral("import binascii"));
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        TIdEncoderUUE encoder;
        EXPECT_EQ(encoder.EncodeData(blocks[i]), python[i]) << i;
        TIdDecoderUUE decoder;
        EXPECT_EQ(decodeWith(decoder, python[i]), blocks[i]) << i;
    }
    QByteArray fortyFive(45, 'z');
    TIdEncoderUUE encoder;
    EXPECT_TRUE(encoder.EncodeData(fortyFive).startsWith('M'));
    EXPECT_EQ(TIdEncoderUUE::EncodeBytes(QByteArray()), QString());
}

TEST(CodersTest, UULinesHoldSixtyThreeBytesAndDecodeInPython)
{
    const QByteArray data = allBytes(); // four full lines and one of 4 bytes
    TIdEncoderUUE encoder;
    const QByteArray encoded = encoder.EncodeData(data);
    const QList<QByteArray> lines = encoded.split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith('_'));
    EXPECT_FALSE(encoded.endsWith('\n'));
    const QByteArray python = RunPython(QStringLiteral("import binascii,sys\n"
                                                       "sys.stdout.write(b''.join(binascii.a2b_uu(l) for l "
                                                       "in sys.stdin.buffer.read().split(b'\\r\\n')).hex())"),
                                        encoded);
    EXPECT_EQ(python, Hex(data));
    TIdDecoderUUE decoder;
    EXPECT_EQ(decodeWith(decoder, encoded), data);
    // Old encoders wrote a space for zero bits.
    TIdDecoderUUE spaces;
    EXPECT_EQ(decodeWith(spaces, "#86)C"), QByteArray("abc"));
    EXPECT_EQ(decodeWith(spaces, QByteArray("!0   ")), QByteArray("@"));
}

TEST(CodersTest, XXEncodeRoundTripsWithItsOwnAlphabet)
{
    TIdEncoderXXE encoder;
    // "abc" is 011000 010110 001001 100011: alphabet positions 24, 22, 9, 35.
    EXPECT_EQ(encoder.EncodeData("abc"), QByteArray("1MK7X"));
    EXPECT_EQ(encoder.EncodeData("a"), QByteArray("-ME++"));
    for (const QByteArray &block : sampleBlocks()) {
        TIdDecoderXXE decoder;
        EXPECT_EQ(decodeWith(decoder, TIdEncoderXXE::EncodeBytes(block).toLatin1()), block);
    }
}

TEST(CodersTest, QuotedPrintableEncodeSamples)
{
    struct Case
    {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {".start", "=2Estart\r\n"},
        {"end ", "end=20\r\n"},
        {"tab\t", "tab=09\r\n"},
        {"a=b", "a=3Db\r\n"},
        {"mid space", "mid space\r\n"},
        {"\xe9t\xe9", "=E9t=E9\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"", ""},
        {QByteArray(100, 'x'), QByteArray(70, 'x') + "=\r\n" + QByteArray(30, 'x') + "\r\n"},
        // A dot right after a soft break starts an output line too.
        {QByteArray(70, 'x') + ".y", QByteArray(70, 'x') + "=\r\n=2Ey\r\n"},
        // Escaped bytes only: three times the input and more than any first guess of the size.
        {QByteArray(100, '\xff'),
         (QByteArray("=FF").repeated(24) + "=\r\n").repeated(4) + QByteArray("=FF").repeated(4) + "\r\n"},
        {"a b\r\n\r\n\xff ", "a b\r\n\r\n=FF=20\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIdEncoderQuotedPrintable::EncodeBytes(c.in).toLatin1(), c.out) << c.in.constData();
}

TEST(CodersTest, QuotedPrintableEncodingDecodesInPython)
{
    QList<QByteArray> blocks = sampleBlocks();
    blocks += QByteArray("line one \r\n.line two\t\r\n") + QByteArray(200, 'y') + "=\xff";
    blocks += QByteArray("a\rb\n\nc\r\n");
    QList<QByteArray> encoded;
    for (const QByteArray &block : blocks)
        encoded += TIdEncoderQuotedPrintable::EncodeBytes(block).toLatin1();
    const QList<QByteArray> python = mimetest::RunPythonOnEach(QStringLiteral("quopri.decodestring(b)"),
                                                               encoded, QStringLiteral("import quopri"));
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        for (const QByteArray &line : encoded[i].split('\n'))
            EXPECT_LE(line.size(), 74);
        // Line ends come back as CR LF, one after every line.
        QByteArray expected;
        const QByteArray &block = blocks[i];
        for (const QByteArray &line : QByteArray(block).replace("\r\n", "\n").replace('\r', '\n').split('\n'))
            expected += line + "\r\n";
        if (block.endsWith('\n') || block.endsWith('\r'))
            expected.chop(2);
        if (block.isEmpty())
            expected.clear();
        EXPECT_EQ(python[i], expected) << Hex(block).constData();
        TIdDecoderQuotedPrintable decoder;
        EXPECT_EQ(decodeWith(decoder, encoded[i]), expected);
    }
}

TEST(CodersTest, QuotedPrintableDecodeAgreesWithPython)
{
    const QList<QByteArray> inputs = {
        "soft=\r\nbreak",    "lower=e9case", "upper=C3=A9", "a=3Db",       "x=20\r\ny",
        "keep\r\nlines\r\n", "=\r\n",        "plain text",  "tab\tinside",
    };
    const QList<QByteArray> python = mimetest::RunPythonOnEach(QStringLiteral("quopri.decodestring(b)"),
                                                               inputs, QStringLiteral("import quopri"));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        TIdDecoderQuotedPrintable decoder;
        EXPECT_EQ(decodeWith(decoder, inputs[i]), python[i]) << inputs[i].constData();
    }
}

// Where the decoder deliberately reads more leniently than the standard library.
TEST(CodersTest, QuotedPrintableDecodeOwnRules)
{
    struct Case
    {
        QByteArray in;
        QByteArray out;
        const char *why;
    } cases[] = {
        {"=4G", QByteArray("\x04G", 2), "one hex digit still gives its byte; Python keeps =4G"},
        {"a=", "a", "an = at the very end is dropped; Python keeps it"},
        {"a=xz", "axz", "an = before a non-hex character is dropped; Python keeps =xz"},
        {"a=\n\nb", "ab", "a soft break swallows up to two line-end bytes; Python keeps one line end"},
        {"trail  \t", "trail", "blanks at the very end are transport padding; Python keeps them"},
        {"=41=42plain=43", "ABplainC", "escapes back to back, plain text between them, one at the end"},
        {"==41", "A", "an = before another = is dropped, the second one still escapes"},
        {"=", "", "a lone = is dropped"},
        {"", "", "nothing in, nothing out"},
    };
    for (const Case &c : cases) {
        TIdDecoderQuotedPrintable decoder;
        EXPECT_EQ(decodeWith(decoder, c.in), c.out) << c.why;
    }
}

TEST(CodersTest, BinHexRoundTripsAndMatchesTheFormat)
{
    TIdEncoderBinHex4 encoder;
    encoder.FileName = QStringLiteral("report.txt");
    const QByteArray data = QByteArray("Hello \x90 world") + QByteArray(5, '\x90');
    const QByteArray encoded = encoder.EncodeData(data);
    ASSERT_TRUE(encoded.startsWith("(This file must be converted with BinHex 4.0)\r\n:"));
    const QList<QByteArray> lines = encoded.split('\n');
    for (const QByteArray &line : lines)
        EXPECT_LE(line.size(), 65);
    TIdDecoderBinHex4 decoder;
    EXPECT_EQ(decodeWith(decoder, encoded), data);

    // The CRCs are those of the format (binascii.crc_hqx): check the header CRC in the stream.
    const qsizetype first = encoded.indexOf(':');
    const QByteArray body = encoded.mid(first + 1, encoded.indexOf(':', first + 1) - first - 1);
    const QByteArray python = RunPython(
        QStringLiteral(
            "import binascii,sys\n"
            "alpha=b'!\"#$%&\\'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr'\n"
            "s=bytes(c for c in sys.stdin.buffer.read() if c in alpha)\n"
            "v=0;out=bytearray();n=0\n"
            "for c in s:\n"
            "  v=(v<<6)|alpha.index(c);n+=6\n"
            "  if n>=8: n-=8;out.append((v>>n)&255)\n"
            "l=out[0];h=bytes(out[:1+l+1+4+4+2+4+4])\n"
            "print(binascii.crc_hqx(h,0)==int.from_bytes(out[len(h):len(h)+2],'big'), out[1:1+l].decode())"),
        body);
    EXPECT_EQ(python, QByteArray("True report.txt\n"));
}

TEST(CodersTest, BinHexFailures)
{
    TIdEncoderBinHex4 encoder;
    try {
        encoder.EncodeData("data");
        ADD_FAILURE() << "no exception";
    } catch (const EIdMissingFileName &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Data passed to TIdEncoderBinHex4.Encode is missing a filename"));
    }
    const struct
    {
        QByteArray in;
        const char *message;
    } cases[] = {
        {"no colons here", "Block passed to TIdDecoderBinHex4.Decode is missing a starting colon :"},
        {"only :one", "Block passed to TIdDecoderBinHex4.Decode is missing a terminating colon :"},
    };
    for (const auto &c : cases) {
        TIdDecoderBinHex4 decoder;
        try {
            decodeWith(decoder, c.in);
            ADD_FAILURE() << "no exception for " << c.in.constData();
        } catch (const EIdMissingColon &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    // DecodeEnd runs when Decode fails: the decoder writes nothing afterwards.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(TIdDecoderBinHex4::DecodeStream(QStringLiteral("none"), out), EIdMissingColon);
}

TEST(CodersTest, BinHexResourceForkWhenDataForkIsEmpty)
{
    // Name "r", data fork empty, resource fork "RES": built by hand as the format lays it out.
    QByteArray stream;
    stream += '\x01';
    stream += 'r';
    stream += '\0';
    stream += QByteArray(8, ' ');
    stream += QByteArray(2, '\0');
    stream += QByteArray("\0\0\0\0", 4);
    stream += QByteArray("\0\0\0\x03", 4);
    stream += QByteArray(2, '\0'); // header CRC, not checked
    stream += QByteArray(2, '\0'); // data CRC
    stream += "RES";
    stream += QByteArray(2, '\0');
    while (stream.size() % 3)
        stream += '\0';
    TIdEncoderBinHex4 raw; // its 3-to-4 step alone, through the base class
    const QByteArray body = raw.TIdEncoder3to4::EncodeData(stream);
    TIdDecoderBinHex4 decoder;
    EXPECT_EQ(decodeWith(decoder, ":" + body + ":"), QByteArray("RES"));
}

} // namespace
