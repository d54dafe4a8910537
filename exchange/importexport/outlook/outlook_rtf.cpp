/*
 * Unpacks the compressed RTF of a mail body and then draws plain text or embedded HTML out of it.
 * DecompressRtf yields the RTF bytes, and RtfBodyText runs RtfTextReader over such bytes in a
 * single forward pass. The reader keeps a stack of group states to know what is visible, and
 * collects raw bytes until flush() decodes them with the current character set. Text that arrives
 * already as Unicode goes through emitText, which flushes first so that the output stays in
 * document order.
 */
#include "exchange/importexport/outlook/outlook_rtf.h"

#include "exchange/importexport/outlook/outlook_store.h"
#include "mail/mime/charsets.h"

#include <QtEndian>

#include <vector>

namespace {

// The dictionary every compressed body starts from (published with the format).
const char DictionaryStart[] =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern \\fscript "
    "\\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0\\blue0\r\n\\par "
    "\\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";
constexpr int DictionarySize = 4096;
constexpr quint32 Compressed = 0x75465A4C;   // "LZFu"
constexpr quint32 Uncompressed = 0x414C454D; // "MELA"

} // namespace

// The header takes 16 bytes, with the unpacked size at offset 4 and the type at offset 8. Reading
// needs all of them, so shorter input gives an empty result.
QByteArray DecompressRtf(const QByteArray &Input)
{
    if (Input.size() < 16)
        return {};
    const auto *In = reinterpret_cast<const uchar *>(Input.constData());
    const quint32 RawSize = qFromLittleEndian<quint32>(In + 4);
    const quint32 Type = qFromLittleEndian<quint32>(In + 8);
    // Tested before the size is used to reserve memory, because the number comes from the file.
    if (RawSize > quint32(OutlookMaxPropertySize))
        return {};
    if (Type == Uncompressed)
        return Input.mid(16, qsizetype(RawSize));
    if (Type != Compressed)
        return {};
    std::vector<char> Dictionary(DictionarySize, '\0');
    // Leaves out the literal's terminating null. References address the dictionary by position, so
    // one byte more would shift where unpacked data is written and spoil later copies.
    const int StartSize = int(sizeof DictionaryStart) - 1;
    std::copy(DictionaryStart, DictionaryStart + StartSize, Dictionary.begin());
    int Write = StartSize;
    QByteArray Out;
    Out.reserve(qsizetype(RawSize));
    // Every output byte, literal or copied, must pass through here, because later references read
    // it back from the dictionary. The write position wraps from 4095 to 0.
    const auto Put = [&](char C) {
        Out.append(C);
        Dictionary[size_t(Write)] = C;
        Write = (Write + 1) % DictionarySize;
    };
    qsizetype Pos = 16;
    while (Pos < Input.size() && Out.size() < qsizetype(RawSize)) {
        const uchar Control = In[Pos++];
        // The control byte describes up to eight items, lowest bit first: a clear bit means one
        // literal byte, a set bit a two-byte reference.
        for (int Bit = 0; Bit < 8 && Out.size() < qsizetype(RawSize); ++Bit) {
            if (!(Control & (1 << Bit))) {
                if (Pos >= Input.size())
                    return Out;
                Put(char(In[Pos++]));
                continue;
            }
            if (Pos + 1 >= Input.size())
                return Out;
            // The reference is big-endian, with the position in the upper 12 bits and the length
            // less 2 in the lower 4. Bytes 0x12 0x34 mean position 0x123 and length 4 + 2 = 6.
            const int Word = (In[Pos] << 8) | In[Pos + 1];
            Pos += 2;
            const int Offset = Word >> 4;
            const int Length = (Word & 0x0F) + 2;
            if (Offset == Write) // the end mark
                return Out;
            // Copied byte by byte because source and target may overlap: a reference to the
            // position just before Write repeats the last byte, reading what Put has just stored.
            for (int i = 0; i < Length && Out.size() < qsizetype(RawSize); ++i)
                Put(Dictionary[size_t((Offset + i) % DictionarySize)]);
        }
    }
    return Out;
}

namespace {

// Destinations whose text is no part of the body.
bool IsSkippedDestination(const QByteArray &Word)
{
    static const char *const Skipped[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "footer",
        "headerl",
        "headerr",
        "footerl",
        "footerr",
        "footnote",
        "fldinst",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "themedata",
        "xmlnstbl",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "filetbl",
        "revtbl",
        "pgdsctbl",
    };
    for (const char *Name : Skipped)
        if (Word == Name)
            return true;
    return false;
}

// What a brace group can change. Read pushes a copy at '{' and restores it at '}', so a setting
// made inside a group ends with it, and nested groups inherit it.
struct GroupState
{
    bool Skip = false;
    bool HtmlTag = false; // inside an HTML tag group of an HTML-made body
    bool HtmlRtf = false; // RTF-only text of an HTML-made body
    int UnicodeSkip = 1;
};

// Holds a reference to the input and gathers its output in members, so an instance serves one Read
// while the input is alive.
class RtfTextReader
{
public:
    explicit RtfTextReader(const QByteArray &Rtf) : m_in(Rtf) {}

    TRtfBody Read()
    {
        TRtfBody Body;
        // Settled before the loop, since visible() and the handling of \* depend on it from the
        // first group on.
        Body.Html = m_in.contains("\\fromhtml");
        m_html = Body.Html;
        std::vector<GroupState> Stack;
        GroupState State;
        // True from '{' until the group's first word or text, because a destination name counts
        // only there. The \* branch leaves it set, so in {\*\generator the word is still seen as
        // the first.
        bool GroupStart = false;
        qsizetype Pos = 0;
        int PendingSkip = 0;
        while (Pos < m_in.size() && m_out.size() < OutlookMaxPropertySize) {
            const char C = m_in[Pos++];
            if (C == '{') {
                flush();
                if (Stack.size() > 1000) // hostile nesting: read no deeper
                    return finish(Body);
                Stack.push_back(State);
                GroupStart = true;
                continue;
            }
            if (C == '}') {
                flush();
                // A closing brace without an open group ends the reading, as there is no state
                // left to restore.
                if (Stack.empty())
                    break;
                State = Stack.back();
                Stack.pop_back();
                GroupStart = false;
                continue;
            }
            // Bare line breaks only wrap the RTF source; a break in the text comes from \par,
            // \line or a backslash before the line end.
            if (C == '\r' || C == '\n')
                continue;
            if (C != '\\') {
                GroupStart = false;
                if (PendingSkip > 0) {
                    --PendingSkip;
                    continue;
                }
                if (visible(State))
                    m_bytes.append(C);
                continue;
            }
            if (Pos >= m_in.size())
                break;
            const char Next = m_in[Pos];
            // The cast matters: isalpha is undefined for negative values, which bytes above 0x7F
            // are where char is signed.
            if (!isalpha(uchar(Next))) {
                ++Pos;
                if (Next == '*') {
                    // An ignorable destination: skipped unless it is an HTML tag we read.
                    if (!(m_html && m_in.mid(Pos, 8) == "\\htmltag"))
                        State.Skip = true;
                    continue;
                }
                if (Next == '\'') {
                    const bool Ok = Pos + 2 <= m_in.size();
                    const int Byte = Ok ? m_in.mid(Pos, 2).toInt(nullptr, 16) : 0;
                    // May step past the end when the digits are cut off; the loop condition then
                    // stops the reading.
                    Pos += 2;
                    if (PendingSkip > 0) {
                        --PendingSkip;
                        continue;
                    }
                    // Added as a raw byte rather than a character, so that the two halves of a
                    // double-byte character are decoded together in flush().
                    if (Ok && visible(State))
                        m_bytes.append(char(Byte));
                    continue;
                }
                if (Next == '\r' || Next == '\n')
                    emitText(State, QStringLiteral("\r\n"));
                else if (Next == '~')
                    emitText(State, QString(QChar(0xA0)));
                else if (Next == '{' || Next == '}' || Next == '\\') {
                    if (visible(State))
                        m_bytes.append(Next);
                }
                GroupStart = false;
                continue;
            }
            qsizetype End = Pos;
            while (End < m_in.size() && isalpha(uchar(m_in[End])))
                ++End;
            const QByteArray Word = m_in.mid(Pos, End - Pos);
            qsizetype NumEnd = End;
            if (NumEnd < m_in.size() && m_in[NumEnd] == '-')
                ++NumEnd;
            // At most ten characters, sign included, are taken as the number. Ten digits can
            // exceed an int, in which case toInt gives 0; \bin therefore parses its length again
            // in 64 bits.
            while (NumEnd < m_in.size() && isdigit(uchar(m_in[NumEnd])) && NumEnd - End < 10)
                ++NumEnd;
            const bool HasNumber = NumEnd > End && m_in[NumEnd - 1] != '-';
            const int Number = HasNumber ? m_in.mid(End, NumEnd - End).toInt() : -1;
            Pos = NumEnd;
            // One space after a control word belongs to the word; a second one is text.
            if (Pos < m_in.size() && m_in[Pos] == ' ')
                ++Pos;
            if (Word == "bin" && HasNumber) {
                // Raw bytes of a picture or object follow: passed over whole, so that a brace or
                // backslash among them is not read as RTF.
                const qint64 Length = m_in.mid(End, NumEnd - End).toLongLong();
                Pos += qsizetype(qBound<qint64>(0, Length, m_in.size() - Pos));
                GroupStart = false;
                continue;
            }
            control(Word, HasNumber, Number, GroupStart, State, PendingSkip);
            GroupStart = false;
        }
        return finish(Body);
    }

private:
    // In an HTML-made body, text under \htmlrtf is the RTF double of the markup and is hidden,
    // except inside an HTML tag group. Skip outweighs both.
    bool visible(const GroupState &State) const
    {
        if (State.Skip)
            return false;
        return !m_html || State.HtmlTag || !State.HtmlRtf;
    }

    void control(const QByteArray &Word, bool HasNumber, int Number, bool GroupStart, GroupState &State,
                 int &PendingSkip)
    {
        if (GroupStart && IsSkippedDestination(Word)) {
            State.Skip = true;
            return;
        }
        if (Word == "htmltag") {
            State.HtmlTag = true;
            // Needed for a tag group nested in a skipped one, whose inherited Skip would hide the
            // markup.
            State.Skip = false;
        } else if (Word == "htmlrtf") {
            // \htmlrtf and \htmlrtf1 switch it on, \htmlrtf0 off.
            State.HtmlRtf = !HasNumber || Number != 0;
        } else if (Word == "ansicpg" && HasNumber) {
            // Bytes gathered so far belong to the old character set and must be decoded before it
            // changes.
            flush();
            m_charset = CharSetOfCodePage(Number);
        } else if (Word == "uc" && HasNumber) {
            State.UnicodeSkip = qBound(0, Number, 10);
        } else if (Word == "u" && HasNumber) {
            emitText(State, QString(QChar(char16_t(Number < 0 ? Number + 65536 : Number))));
            // Set even when the character is hidden, since its fallback follows in the input
            // either way.
            PendingSkip = State.UnicodeSkip;
        } else if (Word == "par" || Word == "line") {
            emitText(State, QStringLiteral("\r\n"));
        } else if (Word == "tab") {
            emitText(State, QStringLiteral("\t"));
        } else if (Word == "lquote" || Word == "rquote") {
            emitText(State, QString(QChar(Word == "lquote" ? 0x2018 : 0x2019)));
        } else if (Word == "ldblquote" || Word == "rdblquote") {
            emitText(State, QString(QChar(Word == "ldblquote" ? 0x201C : 0x201D)));
        } else if (Word == "emdash" || Word == "endash") {
            emitText(State, QString(QChar(Word == "emdash" ? 0x2014 : 0x2013)));
        } else if (Word == "bullet") {
            emitText(State, QString(QChar(0x2022)));
        }
    }

    void emitText(const GroupState &State, const QString &Text)
    {
        if (!visible(State))
            return;
        flush();
        m_out += Text;
    }

    void flush()
    {
        if (m_bytes.isEmpty())
            return;
        m_out += m_charset.isEmpty() ? QString::fromLatin1(m_bytes) : DecodeFromCharSet(m_charset, m_bytes);
        m_bytes.clear();
    }

    // Decodes the bytes still pending; each way out of Read ends here, or the last run of text
    // would be lost.
    TRtfBody finish(TRtfBody &Body)
    {
        flush();
        Body.Text = m_out;
        return Body;
    }

    const QByteArray &m_in;
    bool m_html = false;
    QString m_charset = QStringLiteral("windows-1252");
    QByteArray m_bytes;
    QString m_out;
};

} // namespace

TRtfBody RtfBodyText(const QByteArray &Rtf)
{
    return RtfTextReader(Rtf).Read();
}
