/*
 * Turns a typed query into a flat expression, splits that into an ordered run of terms and
 * evaluates them through the caller's function. The constructor does the normalizing and
 * splitting; Matches then only reads the result, so one query can test many objects. There is at
 * least one step even for an empty query, and Matches counts on that when it takes the first.
 * Quoting matters only while normalizing, where it keeps blanks and operator words as plain text.
 */
#include "app/utils/search_query.h"

#include <QLocale>

namespace qrvl {

namespace {

// Trims characters up to the space code, as typed queries may carry tabs and line ends.
QStringView trimControl(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] <= u' ')
        ++start;
    while (end > start && text[end - 1] <= u' ')
        --end;
    return text.mid(start, end - start);
}

QStringView trimControlLeft(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] <= u' ')
        ++start;
    return text.mid(start);
}

} // namespace

QString NormalizeSearchQuery(const QString &query)
{
    const QStringView t = trimControl(query);
    QString out;
    out.reserve(t.size() + 8);
    bool inQuotes = false;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c == u'"') {
            // A doubled quote stands for one quote character; either way the quoting flips.
            if (i + 1 < t.size() && t[i + 1] == u'"') {
                out += u'"';
                ++i;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if (!inQuotes) {
            if (c == u' ') {
                // A blank before an operator word must not become a join of its own, or "a OR b"
                // would search for the word OR. It falls through to the operator tests below,
                // while "a b" gives "A&&B".
                const QStringView rest = trimControlLeft(t.mid(i));
                if (!rest.startsWith(u"NOT ") && !rest.startsWith(u"AND ") && !rest.startsWith(u"OR ")) {
                    out += u"&&";
                    ++i;
                    continue;
                }
            }
            if (t.mid(i, 4) == u"NOT ") {
                // "AND NOT" and a leading NOT negate only; elsewhere NOT also joins with AND.
                const bool afterAnd = i >= 4 && t.mid(i - 4, 4) == u"AND ";
                out += (i == 0 || afterAnd) ? u"^^" : u"&&^^";
                i += 4;
                continue;
            }
            if (t.mid(i, 4) == u" OR ") {
                out += u"||";
                i += 4;
                continue;
            }
            if (t.mid(i, 5) == u" AND ") {
                out += u"&&";
                i += 5;
                continue;
            }
        }
        out += c;
        ++i;
    }
    // The operator signs and quotes have no case, so the whole expression can be upper-cased
    // at once, which also keeps surrogate pairs together.
    return QLocale().toUpper(out);
}

bool MatchSearchQuery(const QString &query, const TSearchMatchFunc &match, int level)
{
    return TSearchQuery(query, level).Matches(match);
}

TSearchQuery::TSearchQuery(const QString &query, int level)
    : m_expression(level > 0 ? query : NormalizeSearchQuery(query))
{
    // Above level 0 the text is taken as already normalized, and there is no literal to fall back
    // on.
    if (level == 0 && !m_expression.isEmpty())
        m_literal = QLocale().toUpper(query);
    const auto leaf = [](QStringView text, bool isOr) {
        const QStringView term = trimControl(text);
        Step step;
        step.Or = isOr;
        step.Negated = term.startsWith(u"^^");
        step.Term = (step.Negated ? term.mid(2) : term).toString();
        return step;
    };
    std::vector<Step> reversed;
    QStringView rest = m_expression;
    // With "A||B&&C" the first pass takes off C with and, the second B with or, and A is left: the
    // steps read (A or B) and C. The rest gets shorter on each pass, so the loop ends.
    for (;;) {
        const qsizetype lastOr = rest.lastIndexOf(u"||");
        const qsizetype lastAnd = rest.lastIndexOf(u"&&");
        if (lastOr < 0 && lastAnd < 0) {
            reversed.push_back(leaf(rest, false));
            break;
        }
        const bool isOr = lastOr > lastAnd;
        const qsizetype at = isOr ? lastOr : lastAnd;
        reversed.push_back(leaf(rest.mid(at + 2), isOr));
        rest = trimControl(rest.left(at));
    }
    m_steps.assign(reversed.rbegin(), reversed.rend());
    m_literalAsked = m_steps.size() == 1 && !m_steps.front().Negated && m_steps.front().Term == m_literal;
}

bool TSearchQuery::Matches(const TSearchMatchFunc &match) const
{
    const auto holds = [&](const Step &step) {
        if (step.Term.isEmpty() && !step.Negated)
            return true;
        return match(step.Term) != step.Negated;
    };
    bool result = holds(m_steps.front());
    // A term is asked only when it can change the result: an or-term while that is false, an
    // and-term while it is true. If A holds in "A||B&&C", B is skipped and C decides.
    for (size_t i = 1; i < m_steps.size(); ++i)
        if (m_steps[i].Or ? !result : result)
            result = holds(m_steps[i]);
    if (!result && !m_literal.isEmpty() && !m_literalAsked)
        result = match(m_literal);
    return result;
}

} // namespace qrvl
