/*
 * Cuts text into the words that a spell checker judges. NextWord reads characters one at a time
 * from a TControlParser, skips to one that may start a word, gathers those that may continue it
 * and trims those that may not end it. Word characters come from a table for codes up to 254 and
 * from a string for the rest. TStringParser reads a caller's string with positions counted from 1.
 * The engine's Initialize places the parser before the first NextWord; after a returned word the
 * parser stands just past it, from which callers work out offsets.
 */
#include "ui/richtext/spelling/parsing_engine.h"

namespace {

// Beyond letters and digits: the typographic apostrophe, digits, "&", "@", the apostrophe, the
// Latin letters, Latin-1's letters, and the 8-bit letters of the central European and Cyrillic
// code pages as they read when taken as Latin-1 (repetitions kept as they always were).
const char16_t extraWordChars[] = {
    0x00B8, 0x00A8, 0x00E1, 0x00E8, 0x00EF, 0x00E9, 0x00EC, 0x00ED, 0x00F2, 0x00F3, 0x00F8, 0x0161,
    0x009D, 0x00FA, 0x00F9, 0x00FD, 0x017E, 0x00C1, 0x00C8, 0x00CF, 0x00C9, 0x00CC, 0x00CD, 0x00D2,
    0x00D3, 0x00D8, 0x0160, 0x008D, 0x00DA, 0x00D9, 0x00DD, 0x017D, 0x0153, 0x00B9, 0x00E6, 0x00EA,
    0x00B3, 0x00B3, 0x00F1, 0x00F3, 0x0153, 0x00BF, 0x0178, 0x00A5, 0x00C6, 0x00CA, 0x00D1, 0x00D3,
    0x0152, 0x00AF, 0x008F, 0x00B7, 0x00B2, 0x00A2, 0x00B1, 0x00A1, 0x00BC, 0x00AC, 0x00B6, 0x00A6};

} // namespace

QString TMainParsingEngine::DefaultWordChars()
{
    QString s;
    s += QChar(0x2019);
    s += QStringLiteral("1234567890&@'");
    for (char16_t c = u'a'; c <= u'z'; ++c)
        s += QChar(c);
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        s += QChar(c);
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        s += QChar(c);
    for (char16_t c : extraWordChars)
        s += QChar(c);
    return s;
}

TMainParsingEngine::TMainParsingEngine()
    : NoStartChars(QStringLiteral("'\"") + QChar(0x2019)), NoEndChars(QStringLiteral("'\".") + QChar(0x2019)),
      NoInnerChars(QStringLiteral("&"))
{
    SetWordChars(DefaultWordChars());
}

void TMainParsingEngine::SetWordChars(const QString &AWordChars)
{
    WordChars = AWordChars;
    BuildCharTable();
}

void TMainParsingEngine::BuildCharTable()
{
    // The table takes in ExcludedChars as they are now, so a later change to them needs a new
    // build. Codes above 254 are tested against ExcludedChars at each call.
    for (int c = 0; c < 256; ++c)
        m_table[size_t(c)] = QChar(c).isLetterOrNumber() && !ExcludedChars.contains(QChar(c));
    m_wideWordChars.clear();
    for (QChar c : WordChars) {
        if (ExcludedChars.contains(c))
            continue;
        // The limit has to match the one in IsWordChar: code 255 goes into the string here and is
        // looked up there.
        if (c.unicode() <= 254)
            m_table[c.unicode()] = true;
        else
            m_wideWordChars += c;
    }
}

bool TMainParsingEngine::IsWordChar(QChar c) const
{
    if (c.unicode() <= 254)
        return m_table[c.unicode()];
    return (c.isLetterOrNumber() || m_wideWordChars.contains(c)) && !ExcludedChars.contains(c);
}

bool TMainParsingEngine::CanStartWord(QChar c) const
{
    return IsWordChar(c) && !NoStartChars.contains(c);
}

bool TMainParsingEngine::CanContinueWord(QChar c) const
{
    // By default "&" may open a word but not go on one, so "R&D" gives "R" and then "&D".
    return IsWordChar(c) && !NoInnerChars.contains(c);
}

bool TMainParsingEngine::CanEndWord(QChar c) const
{
    return IsWordChar(c) && !NoEndChars.contains(c);
}

void TMainParsingEngine::Initialize(TControlParser *AParser, int AMode)
{
    if (!AParser)
        return;
    int c1 = 0, l1 = 0, c2 = 0, l2 = 0;
    AParser->GetSelectionPosition(c1, l1, c2, l2);
    // 0 covers the selection, widened back to the start of its first word; 1 runs from that word
    // to the end of the text; 2 takes the whole text.
    switch (AMode) {
    case 0:
        FindWordStart(AParser, c1, l1);
        AParser->SetPosition(c2, l2, 1);
        break;
    case 1:
        FindWordStart(AParser, c1, l1);
        break;
    case 2:
        AParser->SetPosition(0, 0, 0);
        break;
    default:
        break;
    }
}

void TMainParsingEngine::FindWordStart(TControlParser *AParser, int AColumn, int ALine)
{
    AParser->SetPosition(AColumn, ALine, 0);
    // Stops on the character before the word, or at the start of the text. From the "t" of "a cat"
    // it goes back to the space, which NextWord then skips.
    while (IsWordChar(AParser->GetChar()))
        if (!AParser->MovePrevious())
            break;
}

QString TMainParsingEngine::NextWord(TControlParser *AParser)
{
    const QChar dot(u'.');
    for (;;) {
        QString word;
        while (!CanStartWord(AParser->GetChar()))
            if (!AParser->MoveNext())
                return QString();
        word = AParser->GetChar();

        for (;;) {
            if (!AParser->MoveNext()) {
                // A word that runs into the end of the source or of the range is not returned.
                word.clear();
                break;
            }
            const QChar c = AParser->GetChar();
            if (CanContinueWord(c)) {
                word += c;
                continue;
            }
            if (DotsInWords && c == dot) {
                // Looks one character ahead and steps back. The result of MoveNext can be ignored,
                // since TStringParser advances even when it reports the end.
                AParser->MoveNext();
                const QChar after = AParser->GetChar();
                AParser->MovePrevious();
                // In "e.g." the first stop is kept because "g" follows, the second because the
                // word already holds a stop. In "end. " neither applies and the word closes.
                if (CanContinueWord(after) || word.contains(dot)) {
                    word += c;
                    continue;
                }
            }
            break;
        }

        // An abbreviation ("e.g.") keeps its closing full stop; a sentence's full stop goes.
        const bool abbreviation = word.size() > 1 && word.left(word.size() - 1).contains(dot);
        while (!word.isEmpty() && !CanEndWord(word.back()) && !(abbreviation && word.back() == dot)) {
            word.chop(1);
            // Steps back with each trimmed character so the position stays just past the word:
            // "dogs'" becomes "dogs" with the parser on the apostrophe.
            AParser->MovePrevious();
        }

        const QString lower = word.toLower();
        if (lower.startsWith(QStringLiteral("www.")) || lower.startsWith(QStringLiteral("http"))) {
            // Web addresses are not judged: everything up to the next space or the end of the text
            // is skipped, and the search goes on behind it.
            for (QChar c = AParser->GetChar(); c != u' ' && c != QChar(0); c = AParser->GetChar())
                if (!AParser->MoveNext())
                    break;
            continue;
        }
        if (word.isEmpty())
            return QString();
        LastWord = word;
        return word;
    }
}

// --- strings ---

void TStringParser::Initialize(QString &AText)
{
    // Keeps a pointer, not a copy: the string must outlive the parser's use of it, and ReplaceWord
    // edits it in place.
    m_text = &AText;
    m_pos = 1;
    m_hasEnd = false;
    m_end = 0;
    m_selLength = 0;
}

QChar TStringParser::GetChar()
{
    if (!m_text || m_pos < 1 || m_pos > m_text->size())
        return QChar(0);
    return m_text->at(m_pos - 1);
}

bool TStringParser::MoveNext()
{
    // The step from the last character to just past it still succeeds and GetChar then gives 0, so
    // a word at the very end of the text is returned when no range end is set.
    const bool within = m_text && m_pos <= m_text->size();
    ++m_pos;
    return within && (!m_hasEnd || m_pos <= m_end);
}

bool TStringParser::MovePrevious()
{
    if (m_pos <= 1)
        return false;
    --m_pos;
    return true;
}

void TStringParser::SetPosition(int AColumn, int, int AKind)
{
    if (AKind == 0) {
        m_pos = std::max(1, AColumn);
    } else if (AKind == 1) {
        m_hasEnd = true;
        m_end = AColumn;
    }
}

void TStringParser::GetPosition(int &AColumn, int &ALine)
{
    AColumn = m_pos;
    ALine = 0;
}

void TStringParser::SelectWord(int ALength)
{
    m_selLength = ALength;
    // Expects the position just past the word, as NextWord leaves it, and moves it to the word's
    // first character for ReplaceWord or SkipWord.
    m_pos -= ALength;
}

void TStringParser::ReplaceWord(const QString &AText)
{
    if (!m_text)
        return;
    if (m_hasEnd)
        m_end += int(AText.size()) - m_selLength;
    m_text->replace(m_pos - 1, m_selLength, AText);
    m_pos += int(AText.size());
}

void TStringParser::SkipWord()
{
    m_pos += m_selLength;
}

void TStringParser::GetCursorPosition(int &AColumn, int &ALine)
{
    GetPosition(AColumn, ALine);
}

void TStringParser::GetSelectionPosition(int &AColumn1, int &ALine1, int &AColumn2, int &ALine2)
{
    // A string has no selection, so both ends are the current position.
    GetPosition(AColumn1, ALine1);
    GetPosition(AColumn2, ALine2);
}

QRect TStringParser::GetControlScreenRect()
{
    // A string has no place on the screen; the answer is a one-pixel rectangle at (-1, -1), which
    // QRect does not count as empty.
    return QRect(QPoint(-1, -1), QPoint(-1, -1));
}

QRect TStringParser::GetSelectionScreenRect()
{
    return QRect(QPoint(-1, -1), QPoint(-1, -1));
}
