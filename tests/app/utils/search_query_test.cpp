#include "app/utils/search_query.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace qrvl;

TEST(NormalizeSearchQuery, OperatorsQuotesAndCase)
{
    struct Case
    {
        const char *query;
        const char *expected;
    } cases[] = {
        {"a b", "A&&B"},
        {"a OR b", "A||B"},
        {"a AND NOT b", "A&&^^B"},
        {"NOT a", "^^A"},
        {"a NOT b", "A &&^^B"},
        {"CANNOT x", "CAN&&^^X"},
        {"\"red car\"", "RED CAR"},
        {"\"a AND NOT b\" c", "A AND NOT B&&C"},
        {"a  b", "A&&&&B"},
        {"a  OR b", "A ||B"},
        {"a and b", "A&&AND&&B"},
        {"a or not b", "A&&OR&&NOT&&B"},
        {"a OR b AND c", "A||B&&C"},
        {"say \"\"hi\"\"", "SAY&&\"HI\""},
        {" \ta b\r\n", "A&&B"},
        {"   ", ""},
        {"", ""},
        {"straße", "STRASSE"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormalizeSearchQuery(QString::fromUtf8(c.query)), QString::fromUtf8(c.expected)) << c.query;
}

namespace {

// An object whose text holds the term; records every term it was asked about.
struct Probe
{
    QString text;
    QStringList asked;

    TSearchMatchFunc matcher()
    {
        return [this](const QString &term) {
            asked << term;
            return text.contains(term);
        };
    }
};

} // namespace

TEST(MatchSearchQuery, EvaluatesFromTheLeftWithTheWholeQueryAsFallback)
{
    struct Case
    {
        const char *query;
        const char *text;
        bool expected;
    } cases[] = {
        {"red car", "A RED AND BLUE CAR", true},
        {"red car", "A RED BIKE", false},
        {"red OR car", "A BLUE CAR", true},
        {"red AND NOT car", "A RED BIKE", true},
        {"red AND NOT car", "A RED CAR", false},
        {"NOT red", "BLUE", true},
        {"\"red car\"", "A RED CAR", true},
        {"\"red car\"", "A CAR, RED", false},
        {"red", "red", false}, // terms are upper case; the object decides how to compare
        // (A or B) and C, not A or (B and C)
        {"a OR b c", "A", false},
        {"a OR b c", "BC", true},
        // Fails as an expression, found as the phrase typed.
        {"in NOT out", "IN NOT OUT", true},
        {"a  b", "A B", true},
    };
    for (const Case &c : cases) {
        Probe probe{QString::fromLatin1(c.text), {}};
        EXPECT_EQ(MatchSearchQuery(QString::fromLatin1(c.query), probe.matcher()), c.expected)
            << c.query << " in " << c.text << " asked " << probe.asked.join(u'|').toStdString();
    }
}

TEST(MatchSearchQuery, AsksOnlyWhatDecidesTheAnswer)
{
    struct Case
    {
        const char *query;
        const char *text;
        const char *asked;
    } cases[] = {
        {"", "X", ""},         {"   ", "X", ""},           {"a OR b", "A", "A"},
        {"a b", "B", "A|A B"}, // the left side fails, then the phrase as typed
        {"a b", "A B", "A|B"}, {"a OR b c", "A C", "A|C"}, {"NOT a", "B", "A"},
        {"a", "B", "A"}, // a lone term is the typed text: asked once, not again as the phrase
    };
    for (const Case &c : cases) {
        Probe probe{QString::fromLatin1(c.text), {}};
        MatchSearchQuery(QString::fromLatin1(c.query), probe.matcher());
        EXPECT_EQ(probe.asked.join(u'|'), QString::fromLatin1(c.asked)) << c.query;
    }
}

TEST(MatchSearchQuery, SubExpressionsAreNotNormalisedAgain)
{
    Probe probe{QStringLiteral("X"), {}};
    // At a deeper level "NOT" is a plain term, and no whole-query fallback is tried.
    EXPECT_FALSE(MatchSearchQuery(QStringLiteral("A NOT B"), probe.matcher(), 1));
    EXPECT_EQ(probe.asked, QStringList{QStringLiteral("A NOT B")});
}
