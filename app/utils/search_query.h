#pragma once

// The query language of every find box: words, "quoted phrases" and the upper-case operators
// NOT, AND and OR; two words side by side must both match. Callers decide what a term matches.

#include <QString>

#include <functional>
#include <vector>

namespace qrvl {

// Answers whether the searched object matches one term; terms arrive upper-cased. The caller binds
// the object into the function, which is called on the caller's thread only.
using TSearchMatchFunc = std::function<bool(const QString &term)>;

// The query as an expression of upper-cased terms joined by "&&" (and) and "||" (or), with "^^"
// before a negated term. Also tells the highlight painting which terms to mark.
QString NormalizeSearchQuery(const QString &query);

// Evaluates the query (level 0) or a sub-expression (level above 0). Operators have equal
// precedence and group from the left. When the expression fails at level 0, the whole query as
// typed (upper-cased) is tried as one term, so a typed phrase still finds its exact text.
// An empty query matches without calling match.
bool MatchSearchQuery(const QString &query, const TSearchMatchFunc &match, int level = 0);

// A query split into its terms once, for a find box that tests every row of a list against it;
// answers as MatchSearchQuery does. A lone term equal to the typed text is not asked twice.
class TSearchQuery
{
public:
    explicit TSearchQuery(const QString &query, int level = 0);
    // Nothing to search: every object matches.
    bool IsEmpty() const { return m_expression.isEmpty(); }
    bool Matches(const TSearchMatchFunc &match) const;

private:
    // Splitting at the last operator, again and again on the left part, makes operators group
    // from the left: the terms are then evaluated in order with the same short cuts.
    struct Step
    {
        bool Or = false; // how the term joins the result so far (the first joins nothing)
        bool Negated = false;
        QString Term; // empty and not negated: holds
    };
    std::vector<Step> m_steps;
    QString m_expression;
    // The query as typed, upper-cased, tried when the expression fails at the top level.
    QString m_literal;
    bool m_literalAsked = false;
};

} // namespace qrvl
