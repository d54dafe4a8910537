#include "modules/mail/core/message_search.h"

#include "app/utils/search_query.h"
#include "modules/mail/core/message_fields.h"

#include <QLocale>

#include <map>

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

bool FindFieldMarksText(int FindField)
{
    const TFindFieldEntry &entry = FindFieldEntry(FindField);
    return entry.FindField == -1 || entry.Fields == std::vector<qint32>{mfBody};
}

namespace {

// Field texts of one message, fetched and upper-cased on first use: a query of several words
// tests the same fields again.
class FindFieldTexts
{
public:
    explicit FindFieldTexts(const TFindFieldText &Text) : m_text(Text) {}
    const QString &upper(qint32 FieldId)
    {
        auto it = m_cache.find(FieldId);
        if (it == m_cache.end())
            it = m_cache.emplace(FieldId, QLocale().toUpper(m_text(FieldId))).first;
        return it->second;
    }

private:
    const TFindFieldText &m_text;
    std::map<qint32, QString> m_cache;
};

bool matchWordIn(const TFindFieldEntry &Entry, const QString &Word, FindFieldTexts &Texts)
{
    for (qint32 field : Entry.Fields)
        if (Texts.upper(field).contains(Word))
            return true;
    return false;
}

} // namespace

bool MatchFindWord(int FindField, const QString &Word, const TFindFieldText &Text)
{
    FindFieldTexts texts(Text);
    return matchWordIn(FindFieldEntry(FindField), QLocale().toUpper(Word), texts);
}

TMessageQuery::TMessageQuery(const QString &FindText, int FindField) : m_entry(&FindFieldEntry(FindField))
{
    if (FindText.trimmed().isEmpty())
        return;
    m_expression = qrvl::NormalizeSearchQuery(FindText);
    m_literal = QLocale().toUpper(FindText);
}

bool TMessageQuery::Matches(const TFindFieldText &Text) const
{
    if (IsEmpty())
        return true;
    FindFieldTexts texts(Text);
    const qrvl::TSearchMatchFunc word = [&](const QString &term) {
        return matchWordIn(*m_entry, term, texts);
    };
    // The expression is normalized once per keystroke, not once per message; what the query
    // evaluation does at its top level after a failed expression is repeated here.
    return qrvl::MatchSearchQuery(m_expression, word, 1) || word(m_literal);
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
