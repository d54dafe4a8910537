#include "modules/mail/core/message_search.h"

#include "app/utils/search_query.h"
#include "modules/mail/core/message_fields.h"

#include <QLocale>

namespace MailView {

const std::array<TFindFieldEntry, 8> &FindFieldEntries()
{
    static const std::array<TFindFieldEntry, 8> entries = {{
        {2, 0, {mfAnyHeader}, 6085},
        {3, -1, {mfSubject, mfTags, mfFromHeader, mfAllRecipients, mfBody}, 208},
        {4, -2, {mfSubject}, 1902},
        {5, -3, {mfFromHeader}, 6001},
        {6, -4, {mfToHeader}, 6002},
        {7, -5, {mfAllRecipients}, 6056},
        {8, -6, {mfBody}, 6010},
        {9, -7, {mfTags}, 225},
    }};
    return entries;
}

const TFindFieldEntry &FindFieldEntry(int FindField)
{
    for (const TFindFieldEntry &entry : FindFieldEntries())
        if (entry.FindField == FindField)
            return entry;
    return FindFieldEntries().front();
}

namespace {

// Whether a character upper-cases to one character by itself: Latin, Greek and Cyrillic, less
// the few that become two or more (sharp s, and the ones with a combining part).
bool upperCasesAlone(char16_t C)
{
    if (C == 0xDF || C == 0x149 || C == 0x1F0 || C == 0x390 || C == 0x3B0)
        return false;
    return C < 0x530;
}

} // namespace

QString UpperFindText(QString Text)
{
    // The plain Unicode mapping: the locale's costs several times more, and the first keystroke
    // upper-cases the searched fields of every loaded row. Those texts are mostly Latin, Greek
    // and Cyrillic, mapped here character by character in place; the general mapping, taken for
    // anything else, costs several times as much per character. What is mapped already maps to
    // itself there.
    char16_t *text = reinterpret_cast<char16_t *>(Text.data());
    for (qsizetype i = 0, n = Text.size(); i < n; ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                text[i] = char16_t(c - (u'a' - u'A'));
        } else if (upperCasesAlone(c)) {
            text[i] = QChar::toUpper(c);
        } else {
            return std::move(Text).toUpper();
        }
    }
    return Text;
}

bool FindFieldNeedsHeaderLines(int FindField)
{
    for (qint32 field : FindFieldEntry(FindField).Fields)
        if (field == mfFromHeader || field == mfToHeader || field == mfAllRecipients || field == mfAnyHeader)
            return true;
    return false;
}

bool FindFieldMarksText(int FindField)
{
    const TFindFieldEntry &entry = FindFieldEntry(FindField);
    return entry.FindField == -1 || entry.Fields == std::vector<qint32>{mfBody};
}

namespace {

// Upper-cased field texts of one message, fetched on first use: a query of several words tests
// the same fields again. At most the five fields of "all" are kept.
class FindFieldTexts
{
public:
    explicit FindFieldTexts(const TFindFieldText &Text) : m_text(Text) {}
    const QString &text(qint32 FieldId)
    {
        for (size_t i = 0; i < m_count; ++i)
            if (m_fields[i] == FieldId)
                return m_texts[i];
        if (m_count == m_fields.size())
            m_count = 0;
        m_fields[m_count] = FieldId;
        m_texts[m_count] = m_text(FieldId);
        return m_texts[m_count++];
    }

private:
    const TFindFieldText &m_text;
    std::array<qint32, 5> m_fields{};
    std::array<QString, 5> m_texts;
    size_t m_count = 0;
};

bool matchWordIn(const TFindFieldEntry &Entry, const QString &Word, FindFieldTexts &Texts)
{
    for (qint32 field : Entry.Fields)
        if (Texts.text(field).contains(Word))
            return true;
    return false;
}

} // namespace

bool MatchFindWord(int FindField, const QString &Word, const TFindFieldText &Text)
{
    FindFieldTexts texts(Text);
    return matchWordIn(FindFieldEntry(FindField), QLocale().toUpper(Word), texts);
}

TMessageQuery::TMessageQuery(const QString &FindText, int FindField)
    : m_query(FindText), m_entry(&FindFieldEntry(FindField))
{
}

bool TMessageQuery::Matches(const TFindFieldText &Text) const
{
    if (IsEmpty())
        return true;
    FindFieldTexts texts(Text);
    return m_query.Matches([&](const QString &Word) { return matchWordIn(*m_entry, Word, texts); });
}

QStringList FindWords(const QString &FindText)
{
    if (FindText.trimmed().isEmpty())
        return {};
    QString expression = qrvl::NormalizeSearchQuery(FindText);
    for (const char *op : {"||", "&&", "^^"})
        expression.replace(QLatin1String(op), QStringLiteral("|"));
    QStringList words;
    for (const QString &word : expression.split(u'|'))
        if (!word.trimmed().isEmpty())
            words << word.trimmed();
    return words;
}

} // namespace MailView
