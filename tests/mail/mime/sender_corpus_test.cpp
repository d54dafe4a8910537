// A few hundred generated messages of mixed shapes (nested multiparts, message/rfc822, base64 and
// quoted-printable, 8-bit text in several charsets, RFC 2231 names, CR LF and LF-only files, dot
// lines, final line breaks or none): every leaf reads back as the bytes the generator put in, and
// again after save and load.

#include "mail/mime/message.h"
#include "message_leaves.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One record per leafPart call, appended in the order the parts are written, so an index in the
// list is the reading order and also the number that appears in the generated file names.
struct Leaf
{
    QByteArray content; // decoded, text with CR LF line breaks
    // Stays empty for parts written without a name, which leafNames must then report as empty too.
    QString fileName;
};

// Text samples per charset, as the charset's bytes.
const struct
{
    const char *charset;
    // The literals below are broken before the letter e because a hex escape takes as many hex
    // digits as follow: \x9f directly followed by e would be read as one longer escape.
    QByteArray bytes;
} samples[] = {
    {"utf-8", "Gr\xc3\xbc\xc3\x9f"
              "e \xe6\x97\xa5\xe6\x9c\xac"},
    {"iso-8859-1", "Gr\xfc\xdf"
                   "e caf\xe9"},
    {"koi8-r", "\xf0\xd2\xc9\xd7\xc5\xd4"},
    {"Shift_JIS", QByteArray::fromHex("93fa967b8cea82cc8381815b838b")},
    {"EUC-JP", QByteArray::fromHex("c6fccbdcb8eca4cea5e1a1bca5eb")},
};

// The equals sign must be escaped in quoted-printable, and the tab sits inside a word so that
// trimming a line cannot remove it.
const char *const words[] = {"alpha", "beta", "gamma", "delta", "report", "meeting", "=equals", "tab\there"};
// These lines go in untrimmed, so "-- " keeps its final space, which quotedPrintable has to write
// as "=20".
const char *const dotLines[] = {".", "..", "...and so on", ".hidden", "-- ", "From the start"};

class Generator
{
public:
    // The standard fixes the numbers mt19937 gives for a seed, so a failing message number names
    // the same message on another run. An added or removed pick call changes everything generated
    // after it.
    explicit Generator(std::uint32_t ASeed) : m_random(ASeed) {}

    // One message and its leaves in reading order.
    QByteArray Message(int AIndex, bool ALfOnly, QList<Leaf> &ALeaves)
    {
        // These three must be set before nextBoundary and line are called. The counter restarts
        // per message, while the message index keeps boundaries of different messages apart.
        m_eol = ALfOnly ? "\n" : "\r\n";
        m_index = AIndex;
        m_boundaries = 0;
        const QByteArray boundary = nextBoundary();
        QByteArray out = line("From: gen@example.org") +
                         line("Subject: message " + QByteArray::number(AIndex)) + line("MIME-Version: 1.0") +
                         line("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"") + m_eol;
        if (pick(2))
            out += line("preamble line");
        out += multipartBody(boundary, 0, ALeaves);
        if (pick(2))
            out += line("epilogue");
        return out;
    }

private:
    // Gives 0 to n - 1; n must be above 0, as it is the divisor.
    int pick(int n) { return int(m_random() % std::uint32_t(n)); }

    QByteArray line(const QByteArray &text) { return text + m_eol; }

    QByteArray nextBoundary()
    {
        // The outermost boundary of message 7 is "=_gen_7_1". The largest tree has 1 + 3 + 9 = 13
        // multiparts, so "=_gen_7_1" can also be the start of an inner "=_gen_7_10", which a
        // reader must not take for the outer one.
        return "=_gen_" + QByteArray::number(m_index) + "_" + QByteArray::number(++m_boundaries);
    }

    // Text content as lines joined by CR LF; a final line break (and blank lines) or none.
    QByteArray textContent(const QByteArray &ASample)
    {
        QList<QByteArray> lines;
        const int count = 1 + pick(6);
        for (int i = 0; i < count; ++i) {
            // Values 3 and 4 both reach the default, so ordinary text makes up about two fifths of
            // the lines. Up to 12 words can exceed the 72 columns at which quotedPrintable breaks.
            switch (pick(5)) {
            case 0:
                lines += dotLines[pick(int(std::size(dotLines)))];
                break;
            case 1:
                lines += ASample;
                break;
            case 2:
                lines += QByteArray();
                break;
            default: {
                QByteArray text;
                for (int w = 1 + pick(12); w > 0; --w)
                    text += QByteArray(words[pick(int(std::size(words)))]) + ' ';
                lines += text.trimmed();
            }
            }
        }
        QByteArray content = lines.join("\r\n");
        // Adds none to three breaks that belong to the content. A single blank line with no break
        // added gives an empty leaf.
        for (int breaks = pick(4); breaks > 0; --breaks)
            content += "\r\n";
        return content;
    }

    // Content with CR LF line breaks written with the file's line ends.
    QByteArray asLines(const QByteArray &AContent) { return QByteArray(AContent).replace("\r\n", m_eol); }

    QByteArray base64Lines(const QByteArray &AContent)
    {
        const QByteArray encoded = AContent.toBase64();
        QByteArray out;
        // The last line gets no break, since the caller adds the one before the delimiter. 100
        // bytes become 136 characters, written as lines of 76 and 60.
        for (qsizetype i = 0; i < encoded.size(); i += 76)
            out += encoded.mid(i, 76) + (i + 76 < encoded.size() ? m_eol : QByteArray());
        return out;
    }

    QByteArray quotedPrintable(const QByteArray &AContent)
    {
        QList<QByteArray> encodedLines;
        // Content ending in CR LF yields a final empty piece, and the join below turns that back
        // into the closing line break.
        for (const QByteArray &source : AContent.split('\n')) {
            const QByteArray text = source.endsWith('\r') ? source.chopped(1) : source;
            QByteArray encoded;
            qsizetype width = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                // Refers to the end of the source line, not of the encoded one: a space before a
                // soft break is followed by "=" and may stay literal.
                const bool last = i + 1 == text.size();
                QByteArray piece;
                if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                    piece = QByteArray(1, char(c));
                else
                    piece = "=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
                // A piece is moved to the next line whole, so an escape is not split. With the "="
                // a line has at most 73 characters, within the 76 that quoted-printable allows.
                if (width + piece.size() > 72) {
                    encoded += "=" + m_eol;
                    width = 0;
                }
                encoded += piece;
                width += piece.size();
            }
            encodedLines += encoded;
        }
        return encodedLines.join(m_eol);
    }

    // Part headers and body (without the line end before the next boundary).
    QByteArray leafPart(QList<Leaf> &ALeaves)
    {
        const int sampleIndex = pick(int(std::size(samples)));
        const QByteArray charset = samples[sampleIndex].charset;
        const QByteArray text = textContent(samples[sampleIndex].bytes);
        // Taken before the leaf is appended, so it equals the size() used for the expected name
        // and both carry the same number.
        const QByteArray number = QByteArray::number(ALeaves.size());
        switch (pick(7)) {
        case 0:
            ALeaves += Leaf{text, QString()};
            return line("Content-Type: text/plain; charset=\"" + charset + "\"") +
                   line("Content-Transfer-Encoding: 8bit") + m_eol + asLines(text);
        case 1:
            ALeaves += Leaf{text, QString()};
            return line("Content-Type: text/plain; charset=" + charset) +
                   line("Content-Transfer-Encoding: quoted-printable") + m_eol + quotedPrintable(text);
        case 2:
            ALeaves += Leaf{text, QString()};
            return line("Content-Type: text/html; charset=" + charset) +
                   line("Content-Transfer-Encoding: base64") + m_eol + base64Lines(text);
        case 3: {
            // Zero to 299 bytes of any value, NUL included, so an empty attachment occurs as well.
            QByteArray bytes;
            for (int n = pick(300); n > 0; --n)
                bytes += char(pick(256));
            ALeaves += Leaf{bytes, QStringLiteral("data %1.bin").arg(ALeaves.size())};
            return line("Content-Type: application/octet-stream; name=\"data " + number + ".bin\"") +
                   line("Content-Transfer-Encoding: base64") + line("Content-Disposition: attachment") +
                   m_eol + base64Lines(bytes);
        }
        case 4: {
            // The name comes in two RFC 2231 pieces, one percent-encoded with a charset and one
            // plain and quoted. For leaf 3 they join to "café 3's.txt"; the apostrophe in the
            // second piece is text, not a charset separator.
            ALeaves += Leaf{text, QStringLiteral("caf\u00e9 %1's.txt").arg(ALeaves.size())};
            return line("Content-Type: text/plain; charset=" + charset) +
                   line("Content-Transfer-Encoding: 8bit") + line("Content-Disposition: attachment;") +
                   line(" filename*0*=iso-8859-1''caf%E9%20" + number + ";") +
                   line(" filename*1=\"'s.txt\"") + m_eol + asLines(text);
        }
        case 5: {
            // No transfer encoding is declared here, yet the text may hold 8-bit bytes, which must
            // come back unchanged.
            ALeaves += Leaf{text, QStringLiteral("notes %1 \u65e5\u672c.txt").arg(ALeaves.size())};
            return line("Content-Type: text/plain; charset=" + charset) +
                   line("Content-Disposition: attachment; filename*=UTF-8''notes%20" + number +
                        "%20%E6%97%A5%E6%9C%AC.txt") +
                   m_eol + asLines(text);
        }
        default: {
            // The enclosed message counts as one leaf, its headers included, and is not opened
            // into parts of its own.
            const QByteArray inner = "Subject: inner " + number + "\r\nFrom: x@example.org\r\n\r\n" + text;
            ALeaves += Leaf{inner, QString()};
            return line("Content-Type: message/rfc822") + m_eol + asLines(inner);
        }
        }
    }

    QByteArray multipartBody(const QByteArray &ABoundary, int ADepth, QList<Leaf> &ALeaves)
    {
        QByteArray out;
        for (int parts = 1 + pick(3); parts > 0; --parts) {
            out += line("--" + ABoundary);
            // Depth 2 is the deepest level and holds leaves only; there the test stops early and
            // draws no random number.
            if (ADepth < 2 && pick(4) == 0) {
                const QByteArray inner = nextBoundary();
                const char *kind = pick(2) ? "alternative" : "related";
                out += line("Content-Type: multipart/" + QByteArray(kind) + "; boundary=\"" + inner + "\"") +
                       m_eol;
                out += multipartBody(inner, ADepth + 1, ALeaves);
            } else {
                // This break belongs to the delimiter that follows, so content ending in CR LF
                // keeps its own. A nested multipart needs none, as its closing delimiter is
                // already a full line.
                out += leafPart(ALeaves) + m_eol;
            }
        }
        return out + line("--" + ABoundary + "--");
    }

    std::mt19937 m_random;
    QByteArray m_eol;
    int m_index = 0;
    int m_boundaries = 0;
};

QStringList leafNames(const TIdMessage &AMsg)
{
    // A message without parts (one text saved as one-part MIME) is its own nameless leaf.
    if (AMsg.MessageParts().Count() == 0)
        return {QString()};
    QStringList names;
    // Multiparts stand in the same list as their parts and are skipped, so the names line up with
    // the generator's leaves.
    for (int i = 0; i < AMsg.MessageParts().Count(); ++i)
        if (!ExtractHeaderItem(AMsg.MessageParts()[i]->ContentType())
                 .startsWith(u"multipart/", Qt::CaseInsensitive))
            names += AMsg.MessageParts()[i]->FileName;
    return names;
}

TEST(SenderCorpusTest, EveryLeafReadsAsGenerated)
{
    constexpr int kMessages = 300;
    Generator generator(105);
    int leaves = 0;
    int lfOnly = 0;
    for (int i = 0; i < kMessages; ++i) {
        QList<Leaf> expected;
        const bool lf = i % 3 == 0;
        const QByteArray source = generator.Message(i, lf, expected);
        QList<QByteArray> contents;
        QStringList names;
        for (const Leaf &leaf : expected) {
            contents += leaf.content;
            names += leaf.fileName;
        }
        TIdMessage msg;
        msg.LoadFromBytes(source);
        // Stops at the first message that reads wrongly and prints its source; the name checks let
        // the loop go on.
        ASSERT_EQ(LeafDigests(LeafContents(msg)), LeafDigests(contents)) << "message " << i << "\n"
                                                                         << source.constData();
        EXPECT_EQ(leafNames(msg), names) << "message " << i;

        msg.ConvertPreamble = false;
        TIdMessage back;
        back.LoadFromBytes(msg.SaveToBytes());
        EXPECT_EQ(LeafDigests(LeafContents(back)), LeafDigests(contents))
            << "after save and load, message " << i;
        EXPECT_EQ(leafNames(back), names) << "after save and load, message " << i;
        leaves += int(expected.size());
        lfOnly += lf;
    }
    // The shapes are all there in numbers.
    EXPECT_GT(leaves, 2 * kMessages);
    // Every third message is LF-only, 100 of 300, against a limit of 75.
    EXPECT_GT(lfOnly, kMessages / 4);
}

} // namespace
