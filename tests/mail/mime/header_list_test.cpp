/*
 * Checks how a list of header lines finds, reads, folds, replaces and converts fields, and how two
 * free functions split a header value into its item and its parameters. The tests on the list fill
 * a fresh one, by streaming raw lines in or through its own methods, then compare either the
 * stored lines or the value that GetValue joins back from them. The raw lines show where folds and
 * quotes fall; the joined value shows that folding loses nothing. The last test needs no list: it
 * holds the two functions against a small reference splitter built from lambdas, over fixed and
 * seeded random values.
 */
#include "mail/mime/header_list.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>

namespace {

// The tab that opens the continuation line reads back as one blank, while the two blanks inside
// that line stay. With UnfoldLines off, the same stored lines give just the first line's text. The
// check for a missing field accepts a null or an empty string, since QString compares them as
// equal.
TEST(HeaderListTest, ValuesUnfoldContinuationLines)
{
    TIdHeaderList headers(QuoteRFC822);
    headers << QStringLiteral("Subject: a") << QStringLiteral("\tb  c") << QStringLiteral("From: x@y");
    EXPECT_EQ(headers.GetValue(QStringLiteral("subject")), QStringLiteral("a b  c"));
    headers.UnfoldLines = false;
    EXPECT_EQ(headers.GetValue(QStringLiteral("Subject")), QStringLiteral("a"));
    EXPECT_EQ(headers.GetValue(QStringLiteral("Missing")), QString());
}

TEST(HeaderListTest, NamesAreFoundWithoutRegardToCaseButNotTrimmed)
{
    TIdHeaderList headers(QuoteRFC822);
    headers << QStringLiteral("Content-Type: text/plain") << QStringLiteral("X-Spaced : 1")
            << QStringLiteral("no separator");
    EXPECT_EQ(headers.IndexOfName(QStringLiteral("content-type")), 0);
    // The name is the text before the colon as it stands, its trailing blank included, so a lookup
    // has to carry the same blank to find the line.
    EXPECT_EQ(headers.GetName(1), QStringLiteral("X-Spaced "));
    EXPECT_EQ(headers.IndexOfName(QStringLiteral("X-Spaced")), -1);
    EXPECT_EQ(headers.IndexOfName(QStringLiteral("X-Spaced ")), 1);
    // A line without a colon has an empty name.
    EXPECT_EQ(headers.GetName(2), QString());
}

// Which line names a field: the first whose text before its first separator is the name, without
// regard to case; a line with a longer name, a blank before its separator or no separator does not.
TEST(HeaderListTest, TheFirstLineNamingTheFieldIsFound)
{
    TIdHeaderList headers(QuoteRFC822);
    // The Index values below are places in this list counted from 0, not the numbers in the texts:
    // "TO:3" stands at 4. A line put in anywhere but at the end shifts the expected indexes after
    // it.
    headers << QStringLiteral("Toolong: 1") << QStringLiteral(" To: folded") << QStringLiteral("X-To: 2")
            << QStringLiteral("To") << QStringLiteral("TO:3") << QStringLiteral("to: 4")
            << QStringLiteral("Subject : 5") << QStringLiteral("Subject: 6") << QStringLiteral("\tCc: 7")
            << QStringLiteral("Cc:") << QStringLiteral(": empty name") << QStringLiteral("A:b: 9")
            << QStringLiteral("\u00c9t\u00e9: 10");
    const struct
    {
        // Label printed when a row fails; the name looked up is Field.
        const char *Name;
        QString Field;
        // The first match counts, and -1 means none. The empty name gives 3 rather than 10,
        // because the bare line "To" has an empty name too and comes before ": empty name".
        qsizetype Index;
    } cases[] = {
        {"upper case line", QStringLiteral("to"), 4},
        {"longer name", QStringLiteral("Toolong"), 0},
        {"prefix of a name", QStringLiteral("Tool"), -1},
        {"name with a blank before the separator", QStringLiteral("Subject"), 7},
        {"the blank is part of that name", QStringLiteral("Subject "), 6},
        {"continuation and separator-less lines name nothing", QStringLiteral("To"), 4},
        {"empty value", QStringLiteral("cc"), 9},
        {"empty name", QString(), 3},
        {"name before the first separator", QStringLiteral("A"), 11},
        {"a name holding the separator", QStringLiteral("A:b"), -1},
        {"letters beyond ASCII", QStringLiteral("\u00c9T\u00c9"), 12},
        {"missing", QStringLiteral("Bcc"), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(headers.IndexOfName(c.Field), c.Index) << c.Name;
}

TEST(HeaderListTest, SetValueFoldsLongLinesAndReadsThemBack)
{
    TIdHeaderList headers(QuoteRFC822);
    const QString value = QStringLiteral(
        "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho");
    headers.SetValue(QStringLiteral("Subject"), value);
    // The value has 87 characters and "Subject: " adds 9, so a single line of 96 would pass the
    // bound of 78. The assertion ends the test here if nothing was folded, before the lines are
    // read by index.
    ASSERT_GT(headers.size(), 1);
    EXPECT_TRUE(headers[0].startsWith(QStringLiteral("Subject: alpha")));
    for (qsizetype i = 0; i < headers.size(); ++i) {
        EXPECT_LE(headers[i].size(), 78) << headers[i].toStdString();
        if (i > 0) {
            EXPECT_TRUE(headers[i].startsWith(u' ') && !headers[i].startsWith(QStringLiteral("  ")));
        }
    }
    // The words are one blank apart, so equality shows that each fold gives back exactly one
    // blank, neither lost nor doubled.
    EXPECT_EQ(headers.GetValue(QStringLiteral("Subject")), value);
}

TEST(HeaderListTest, FoldingNeverBreaksInsideQuotesAndKeepsCommas)
{
    TIdHeaderList headers(QuoteRFC822);
    QString value;
    for (int i = 0; i < 12; ++i)
        value += QStringLiteral("\"Last, First %1\" <user%1@example.org>,").arg(i);
    value.chop(1);
    headers.SetValue(QStringLiteral("To"), value);
    // A fold inside a name such as "Last, First 3" would leave a single quote on each of two
    // lines, so an even count on each line shows that the quoted names stay whole. The comma and
    // blank inside each name are there to tempt a fold.
    for (const QString &line : headers)
        EXPECT_EQ(line.count(u'"') % 2, 0) << line.toStdString();
    QString unfolded = headers.GetValue(QStringLiteral("To"));
    EXPECT_EQ(unfolded.count(u','), value.count(u','));
    // The addresses follow their commas without a blank, so a fold there may add one on reading;
    // blanks are therefore left out of the comparison. The const value is copied first, because
    // remove changes the string it is called on.
    EXPECT_EQ(unfolded.remove(u' '), QString(value).remove(u' '));
}

// A word longer than the usual bound of 78 is neither cut nor dropped: the 120 letters go whole to
// a continuation line of 121 characters, its leading blank included.
TEST(HeaderListTest, LineWithoutBreakPointStaysLong)
{
    TIdHeaderList headers(QuoteRFC822);
    const QString token(120, u'x');
    headers.SetValue(QStringLiteral("X-Token"), token);
    // The only break point is the blank after the name.
    EXPECT_EQ(headers, QStringList({QStringLiteral("X-Token:"), u' ' + token}));
    EXPECT_EQ(headers.GetValue(QStringLiteral("X-Token")), token);
}

TEST(HeaderListTest, FoldingNeverWritesEmptyLines)
{
    TIdHeaderList headers(QuoteRFC822);
    // The line has 208 characters, with white space at both ends. A fold in the blanks at the
    // front or after the two commas could leave a piece of nothing but white space, which the loop
    // below rules out.
    const QString line =
        QStringLiteral("  ") + QStringLiteral("word ").repeated(40) + QStringLiteral(",,  \t ");
    const QStringList pieces = headers.FoldLine(line);
    ASSERT_GT(pieces.size(), 1);
    for (const QString &piece : pieces) {
        EXPECT_FALSE(piece.trimmed().isEmpty());
        EXPECT_LE(piece.size(), 78);
    }
    // The white space at the end is dropped, while both commas stay on the last piece.
    EXPECT_TRUE(pieces.back().endsWith(QStringLiteral(",,")));
}

TEST(HeaderListTest, SetValueReplacesInPlaceAndEmptyRemoves)
{
    TIdHeaderList headers(QuoteRFC822);
    headers << QStringLiteral("A: 1") << QStringLiteral("Subject: old") << QStringLiteral(" folded")
            << QStringLiteral("B: 2");
    // The field is found without regard to case, but the new line takes the caller's spelling:
    // "Subject: old" and its continuation become the one line "subject: new", still between A and
    // B.
    headers.SetValue(QStringLiteral("subject"), QStringLiteral("new"));
    EXPECT_EQ(headers, QStringList({"A: 1", "subject: new", "B: 2"}));
    headers.SetValue(QStringLiteral("Subject"), QString());
    EXPECT_EQ(headers, QStringList({"A: 1", "B: 2"}));
    headers.SetValue(QStringLiteral("C"), QStringLiteral("3"));
    EXPECT_EQ(headers.back(), QStringLiteral("C: 3"));

    // Without folding a replaced header's continuation lines stay.
    TIdHeaderList plain(QuoteRFC822);
    plain.FoldLines = false;
    plain << QStringLiteral("Subject: old") << QStringLiteral(" folded");
    plain.SetValue(QStringLiteral("Subject"), QStringLiteral("new"));
    EXPECT_EQ(plain, QStringList({"Subject: new", " folded"}));
}

TEST(HeaderListTest, AddValueAppendsOnlyWithNameAndValue)
{
    TIdHeaderList headers(QuoteRFC822);
    // Unlike SetValue, AddValue leaves an earlier line of the same name alone, so a repeated field
    // keeps one line for each call, in order.
    headers.AddValue(QStringLiteral("Received"), QStringLiteral("one"));
    headers.AddValue(QStringLiteral("Received"), QStringLiteral("two"));
    headers.AddValue(QStringLiteral("Received"), QString());
    headers.AddValue(QString(), QStringLiteral("x"));
    EXPECT_EQ(headers, QStringList({"Received: one", "Received: two"}));
    QStringList values;
    headers.Extract(QStringLiteral("received"), values);
    EXPECT_EQ(values, QStringList({"one", "two"}));
}

TEST(HeaderListTest, StdValuesConvertBothWays)
{
    TIdHeaderList headers(QuoteRFC822);
    // The first "=" is the separator and later ones belong to the value, so "X-Eq=1=2" becomes
    // "X-Eq: 1=2". An entry without one adds no line.
    headers.AddStdValues({QStringLiteral("To=a@b"), QStringLiteral("X-Eq=1=2"), QStringLiteral("bad")});
    EXPECT_EQ(headers, QStringList({"To: a@b", "X-Eq: 1=2"}));
    headers << QStringLiteral("\tmore");
    QStringList std;
    // The continuation line is joined to its field on the way out, so three stored lines give two
    // entries.
    headers.AssignTo(std);
    EXPECT_EQ(std, QStringList({"To=a@b", "X-Eq=1=2 more"}));

    TIdHeaderList copy(QuoteRFC822);
    // Lines from another header list are taken as they are, the continuation included, whereas the
    // plain list below is read as name=value pairs.
    copy.AddStrings(headers);
    EXPECT_EQ(copy, headers);
    TIdHeaderList fromPlain(QuoteRFC822);
    fromPlain.AddStrings(QStringList{QStringLiteral("A=1")});
    EXPECT_EQ(fromPlain, QStringList({"A: 1"}));
}

struct ParamCase
{
    // The list's kind does not decide alone, as the header's name counts too: under QuoteRFC822
    // the value "a.b" is quoted in X-Other but left bare in Content-Type.
    TIdHeaderQuotingType quoting;
    const char *header;
    const char *before;
    // Matched without regard to case, and a parameter already there keeps its spelling: setting
    // "CHARSET" changes "charset=us-ascii" to "charset=utf-8".
    const char *param;
    // A blank value removes the parameter together with its semicolon.
    const char *value;
    const char *after;
};

TEST(HeaderListTest, SetParamQuotesByKind)
{
    const ParamCase cases[] = {
        {QuoteRFC822, "Content-Type", "text/plain", "charset", "utf-8", "text/plain; charset=utf-8"},
        // Content-Type uses the MIME specials even in an RFC 822 list: "=" needs quotes there.
        {QuoteRFC822, "Content-Type", "multipart/mixed", "boundary", "=_abc",
         "multipart/mixed; boundary=\"=_abc\""},
        {QuoteRFC822, "Content-Type", "text/plain; charset=us-ascii", "CHARSET", "utf-8",
         "text/plain; charset=utf-8"},
        {QuoteRFC822, "Content-Type", "text/plain; charset=us-ascii; format=flowed", "charset", " ",
         "text/plain; format=flowed"},
        {QuoteRFC822, "Content-Disposition", "attachment", "filename", "a b.txt",
         "attachment; filename=\"a b.txt\""},
        {QuoteRFC822, "Content-Disposition", "attachment", "filename", "a\"b\\c",
         "attachment; filename=\"a\\\"b\\\\c\""},
        // A full stop is special for RFC 822 headers but not for MIME ones.
        {QuoteRFC822, "X-Other", "v", "p", "a.b", "v; p=\"a.b\""},
        {QuoteRFC822, "Content-Type", "application/x", "name", "a.b", "application/x; name=a.b"},
        {QuoteMIME, "X-Other", "v", "p", "a.b", "v; p=\"a.b\""},
        {QuoteMIME, "Content-Type", "v", "p", "a?b", "v; p=\"a?b\""},
        {QuoteHTTP, "Cache", "v", "p", "{x}", "v; p=\"{x}\""},
        {QuotePlain, "Content-Type", "v", "p", "a=b", "v; p=a=b"},
        {QuotePlain, "Content-Type", "v", "p", "a\tb", "v; p=\"a\tb\""},
        {QuoteRFC822, "Content-Type", "text/plain; name=\"a;b\"; x=1", "x", "2",
         "text/plain; name=\"a;b\"; x=2"},
    };
    for (const ParamCase &c : cases) {
        TIdHeaderList headers(c.quoting);
        headers.SetValue(QString::fromLatin1(c.header), QString::fromLatin1(c.before));
        headers.SetParam(QString::fromLatin1(c.header), QString::fromLatin1(c.param),
                         QString::fromLatin1(c.value));
        EXPECT_EQ(headers.GetValue(QString::fromLatin1(c.header)), QString::fromLatin1(c.after))
            << c.header << ": " << c.before << " + " << c.param;
    }
}

// The header's item and parameters, read piece by piece at the semicolons outside quotes, against
// that rule written out one character at a time: a table of quoting cases and random values.
TEST(HeaderListTest, ItemsAndParamsSplitOnlyAtUnquotedSemicolons)
{
    // Gives at least one part, even for an empty value: part 0 is the item and the rest are
    // parameters. Quotes and backslashes stay in the parts, and a quote left open runs to the end,
    // so later semicolons no longer split.
    const auto pieces = [](const QString &value) {
        QStringList parts;
        QString current;
        bool quoted = false;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            // A backslash takes the next character with it inside quotes, so \" does not close
            // them. Outside quotes it is plain text: "a\;b; b=1" splits into "a\", "b" and " b=1".
            if (quoted && c == u'\\' && i + 1 < value.size()) {
                current += c;
                current += value[++i];
                continue;
            }
            if (c == u'"')
                quoted = !quoted;
            if (c == u';' && !quoted) {
                parts += current;
                current.clear();
                continue;
            }
            current += c;
        }
        parts += current;
        return parts;
    };
    const auto unquoted = [](const QString &value) {
        if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
            return value;
        QString out;
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            // The bound keeps the skip from landing on the closing quote: in the four characters
            // "a\" the backslash has just that quote after it, so it is kept and the result is a\.
            if (value[i] == u'\\' && i + 2 < value.size())
                ++i;
            out += value[i];
        }
        return out;
    };
    const auto param = [&](const QString &value, const QString &name) {
        const QStringList parts = pieces(value);
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString part = parts[i].trimmed();
            const qsizetype eq = part.indexOf(u'=');
            // compare returns 0 for equal names, so any other result skips the part. A part
            // without "=" is a name as a whole.
            if (part.isEmpty() ||
                (eq < 0 ? part : part.left(eq).trimmed()).compare(name, Qt::CaseInsensitive))
                continue;
            // The first part with the name ends the search, even without a value: for "a\;b; b=1"
            // the bare "b" gives an empty string and "b=1" is not reached.
            return eq < 0 ? QString() : unquoted(part.mid(eq + 1).trimmed());
        }
        return QString();
    };
    QStringList values = {QString(),
                          "text/plain",
                          " text/html ; charset=utf-8",
                          "multipart/mixed; boundary=\"a;b\"; b=2",
                          "x\"y;z\"; b=\"q\\\";r\"",
                          "a\\;b; b=1",
                          ";b=",
                          "t; B = \"v\" ;"};
    // So few characters make quotes, escapes, semicolons and the name b in both cases meet often
    // in short values.
    const QString alphabet = QStringLiteral("ab ;\"\\=B");
    // The fixed seed gives the same 600 values on each run, so a failure can be repeated. Lengths
    // run from 0 to 23, as the bound is exclusive.
    QRandomGenerator random(7);
    const auto next = [&random](quint32 bound) { return random.bounded(bound); };
    for (int round = 0; round < 600; ++round) {
        QString value;
        const quint32 length = next(24);
        for (quint32 k = 0; k < length; ++k)
            value += alphabet[qsizetype(next(quint32(alphabet.size())))];
        values << value;
    }
    // Literal answers, so the unquoting the reference shares with the code is checked too.
    const struct
    {
        // Here b is the expected value of parameter b, empty both when it is missing, as in
        // "text/plain", and when it has no text, as in ";b=".
        const char *value, *item, *b;
    } known[] = {{"text/plain", "text/plain", ""},
                 {"multipart/mixed; boundary=\"a;b\"; b=2", "multipart/mixed", "2"},
                 {"t; B = \"v\" ;", "t", "v"},
                 {"a; b=\"x\\\"y\"", "a", "x\"y"},
                 {";b=", "", ""}};
    for (const auto &row : known) {
        EXPECT_EQ(ExtractHeaderItem(QString::fromLatin1(row.value)), QString::fromLatin1(row.item))
            << row.value;
        EXPECT_EQ(ExtractHeaderSubItem(QString::fromLatin1(row.value), QStringLiteral("b")),
                  QString::fromLatin1(row.b))
            << row.value;
    }
    for (const QString &value : values) {
        EXPECT_EQ(ExtractHeaderItem(value), pieces(value).value(0).trimmed()) << value.toStdString();
        EXPECT_EQ(ExtractHeaderSubItem(value, QStringLiteral("b")), param(value, QStringLiteral("b")))
            << value.toStdString();
    }
}

} // namespace
