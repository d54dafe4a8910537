#pragma once

// The query language of every find box: words, "quoted phrases" and the upper-case operators
// NOT, AND and OR; two words side by side must both match. Callers decide what a term matches.

#include <QString>

#include <functional>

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

} // namespace qrvl
