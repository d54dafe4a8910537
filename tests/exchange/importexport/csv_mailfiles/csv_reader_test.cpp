/*
 * Covers the path from a file's bytes to a table: ReadCSVLines decodes and splits into lines,
 * DetectDelimiter guesses the separator, FirstLineNamesField tells a header from data, and
 * ParseCSVLines builds rows from the lines. SplitCSVText does the line splitting for text already
 * in memory. Lines are physical lines, so a quoted value with a break in it arrives in parts and
 * both the guess and the parser must join them. Most tests are tables of named cases; two compare
 * the line splitting with a regular expression on generated text.
 */
#include "exchange/importexport/csv_mailfiles/csv_reader.h"

#include "app/core/ansi.h"
#include "exchange/importexport/contacts/contact_exchange.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iterator>

struct DelimiterCase
{
    const char *name;
    QStringList lines;
    QChar expected;
};

TEST(CSVReader, DelimiterGuess)
{
    // A candidate must occur equally often in each line. In the first case semicolons count 2, 2,
    // 2 and commas 1, 2, 0, so the semicolon wins. In the last case U+012C has the low byte 2C,
    // the code of a comma; cutting characters to one byte would find a steady comma and, by the
    // tie rule, prefer it.
    const DelimiterCase cases[] = {
        {"semicolons steady, commas vary", {"a,b;c;d", "e;f;g,h,i", "j;k;l"}, u';'},
        {"blank line counts zero", {"a;b", "", "c;d"}, u'!'},
        {"tie keeps the earlier candidate", {"a,b;c", "d,e;f"}, u','},
        {"quoted commas do not count", {"\"a,b\";c", "d;e"}, u';'},
        {"tab", {"a\tb\tc", "d\te\tf"}, u'\t'},
        {"empty file", {}, u'!'},
        {"the higher of two steady counts wins", {"a,b-c-d", "e,f-g-h"}, u'-'},
        {"a count that changes late drops out", {"a,b;c", "d,e;f", "g,h,i;j"}, u';'},
        {"letters beyond ASCII are no candidates", {"\u00e9;\u2014;x", "y;\u00e9;z"}, u';'},
        {"a letter whose low byte is a comma's is none", {"a\u012Cb;c", "d\u012Ce;f"}, u';'},
    };
    // The fallback '!' occurs in none of the texts, so getting it back means that no delimiter was
    // found.
    for (const DelimiterCase &c : cases)
        EXPECT_EQ(DetectDelimiter(c.lines, u'!'), c.expected) << c.name;
}

struct TextDelimiterCase
{
    const char *name;
    const char *text;
    QChar expected;
};

// A quoted line break does not end a record, so it must not break the count either.
TEST(CSVReader, DelimiterGuessCountsWholeRecords)
{
    // Counted by line, the first case has 1, 1 and 2 commas and would fall back. Counted by record
    // it has 2 and 2, so the comma is found. In the last case the records themselves have 1 and 2
    // commas, and the fallback is right.
    const TextDelimiterCase cases[] = {
        {"value over two lines in the middle", "a,\"x\r\ny\",c\r\nd,e,f\r\n", u','},
        {"value over two lines at the end", "a;\"x\r\ny\"\r\nb;c\r\n", u';'},
        {"commas inside the spanning value do not count", "a;\"1,2\r\n3,4,5\"\r\nb;c\r\n", u';'},
        {"blank line inside a value", "a,\"x\r\n\r\ny\"\r\nb,c\r\n", u','},
        {"doubled quotes before the break", "a,\"say \"\"hi\"\"\r\nthere\"\r\nb,c\r\n", u','},
        {"records that really differ still fall back", "a,b\r\n\"x\r\ny\",c,d\r\n", u'!'},
    };
    for (const TextDelimiterCase &c : cases)
        EXPECT_EQ(DetectDelimiter(SplitCSVText(QString::fromUtf8(c.text)), u'!'), c.expected) << c.name;
}

struct LineCase
{
    const char *name;
    const char *text;
    QStringList lines;
};

TEST(CSVReader, LineBreaks)
{
    // A break ends a line and does not open another, so one empty piece after the last break is
    // dropped: "a\n\n" splits into a, empty, empty and keeps the first two. CR LF counts as one
    // break, LF CR as two.
    const LineCase cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF", "a\nb", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"CR before CR LF is a line of its own", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"blank lines stay", "a\n\n\nb\n", {"a", "", "", "b"}},
        {"only the last empty line goes", "a\n\n", {"a", ""}},
        {"empty text", "", {}},
        {"one break", "\r\n", {""}},
        {"no break", "a,b", {"a,b"}},
        {"break first", "\na", {"", "a"}},
    };
    for (const LineCase &c : cases)
        EXPECT_EQ(SplitCSVText(QString::fromUtf8(c.text)), c.lines) << c.name;
}

// The line splitter against a pattern split of the same texts, made of the characters that matter.
TEST(CSVReader, LineBreaksAgreeWithAPatternSplit)
{
    // CR LF stands first in the pattern; otherwise the pair would match as two single breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const char16_t alphabet[] = {u'a', u'\r', u'\n', u'"', u',', u' ', u'\u00E9'};
    // A fixed seed gives the same texts in each run, so a failure can be repeated. Lengths run
    // from 0 to 11, which includes the empty text.
    QRandomGenerator random(83);
    for (int n = 0; n < 5000; ++n) {
        QString text;
        for (int i = int(random.bounded(12)); i > 0; --i)
            text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        QStringList expected = text.split(breaks);
        // The split yields at least one piece even for an empty text, so last() has something to
        // look at.
        if (expected.last().isEmpty())
            expected.removeLast();
        ASSERT_EQ(SplitCSVText(text), expected) << text.toStdString();
    }
}

struct ParseCase
{
    const char *name;
    QStringList lines;
    std::vector<QStringList> rows;
};

TEST(CSVReader, ParsingCases)
{
    // Quotes matter at the start of a cell: the outer pair goes and each doubled quote inside
    // becomes one, so four quotes in a row give a single quote. A quote later in a cell is plain
    // text, as in b"c. A blank line is dropped between records but is part of the value while a
    // quote is open, where lines are joined with CR LF.
    const ParseCase cases[] = {
        {"quoted delimiter", {"\"a;b\";c"}, {{"a;b", "c"}}},
        {"doubled quotes", {"\"say \"\"hi\"\"\";x"}, {{"say \"hi\"", "x"}}},
        {"doubled quotes at both ends and side by side",
         {"\"\"\"a\"\"\";\"\"\"\";\"a\"\"\"\"b\""},
         {{"\"a\"", "\"", "a\"\"b"}}},
        {"blank line inside a value kept", {"\"one", "", "two\";z"}, {{"one\r\n\r\ntwo", "z"}}},
        {"line of blanks inside a value kept", {"\"one", " \t", "two\";z"}, {{"one\r\n \t\r\ntwo", "z"}}},
        {"value ending in blank lines", {"\"one", "", "\";z", "", "a;b"}, {{"one\r\n\r\n", "z"}, {"a", "b"}}},
        {"text after closing quote dropped", {"\"ab\"x;cd"}, {{"ab", "cd"}}},
        {"empty middle cell", {"a;;b", "c;d;e"}, {{"a", "", "b"}, {"c", "d", "e"}}},
        {"trailing delimiter adds no column", {"a;b;", "c;d"}, {{"a", "b"}, {"c", "d"}}},
        {"unclosed quote at the end stays", {"x;\"abc"}, {{"x", "\"abc"}}},
        {"blanks and inner quotes kept", {" a ;b\"c"}, {{" a ", "b\"c"}}},
        {"quotes only", {"\"\"\"\";\"\";x", "a;b;c"}, {{"\"", "", "x"}, {"a", "b", "c"}}},
        {"doubled quotes one after the other", {"\"a\"\"\"\"b\";\"\"\"c\"\"\""}, {{"a\"\"b", "\"c\""}}},
        {"line of blanks and tabs dropped", {"a;b", " \t ", "c;d"}, {{"a", "b"}, {"c", "d"}}},
    };
    for (const ParseCase &c : cases) {
        const TCSVTable table = ParseCSVLines(c.lines, u';', false);
        ASSERT_EQ(table.Rows.size(), c.rows.size()) << c.name;
        // Goes over the expected cells, so a further cell in a parsed row would not show here. The
        // column count below catches extra columns.
        for (size_t r = 0; r < c.rows.size(); ++r)
            for (int col = 0; col < c.rows[r].size(); ++col)
                EXPECT_EQ(table.GetCell(int(r), col), c.rows[r][col]) << c.name << " " << r << "," << col;
        int widest = 0;
        for (const QStringList &row : c.rows)
            widest = std::max(widest, int(row.size()));
        EXPECT_EQ(table.ColumnCount(), widest) << c.name;
    }
}

struct TextCase
{
    const char *name;
    const char *text;
    std::vector<QStringList> rows;
};

// Whole files split and parsed with commas; the expected rows are what a strict reader of quoted
// fields makes of the same text.
TEST(CSVReader, MultiLineValuesKeepTheirColumns)
{
    // In the note with paragraphs, the two blank lines inside the quotes belong to the value and
    // the one after the closing quote is dropped. In the last case the continuation ends in three
    // quotes: the first two are an escaped quote and the third closes the value.
    const TextCase cases[] = {
        {"last column over two lines", "a,\"x\r\ny\"\r\nb,c\r\n", {{"a", "x\r\ny"}, {"b", "c"}}},
        {"last column over three lines", "a,\"1\r\n2\r\n3\"\r\nb,c\r\n", {{"a", "1\r\n2\r\n3"}, {"b", "c"}}},
        {"doubled quotes on the continuation",
         "a,\"say\r\n\"\"hi\"\"\"\r\nb,c\r\n",
         {{"a", "say\r\n\"hi\""}, {"b", "c"}}},
        {"last row ends inside the file's last value", "a,b\r\nc,\"x\r\ny\"", {{"a", "b"}, {"c", "x\r\ny"}}},
        {"single column", "\"x\r\ny\"\r\nz\r\n", {{"x\r\ny"}, {"z"}}},
        {"first column followed by a delimiter", "\"x\r\ny\",b\r\nc,d\r\n", {{"x\r\ny", "b"}, {"c", "d"}}},
        {"several multi-line values one after another",
         "\"a\r\nb\",\"c\r\nd\"\r\n\"e\r\nf\",g\r\nh,\"i\r\nj\r\nk\"\r\nl,m\r\n",
         {{"a\r\nb", "c\r\nd"}, {"e\r\nf", "g"}, {"h", "i\r\nj\r\nk"}, {"l", "m"}}},
        {"paragraphs of a note",
         "a,\"first\r\n\r\n\r\nsecond\r\n\"\r\n\r\nb,c\r\n",
         {{"a", "first\r\n\r\n\r\nsecond\r\n"}, {"b", "c"}}},
        {"continuation ending in an escaped quote",
         "a,\"p\r\nq\"\"\"\r\nb,c\r\n",
         {{"a", "p\r\nq\""}, {"b", "c"}}},
    };
    for (const TextCase &c : cases) {
        const TCSVTable table = ParseCSVLines(SplitCSVText(QString::fromUtf8(c.text)), u',', false);
        ASSERT_EQ(table.Rows.size(), c.rows.size()) << c.name;
        // Whole rows are compared, so a missing or additional cell fails too. The rows of a case
        // have equal lengths, which is why the first one gives the column count.
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(table.Rows[r], c.rows[r]) << c.name << " row " << r;
        EXPECT_EQ(table.ColumnCount(), int(c.rows[0].size())) << c.name;
    }
}

// Cells are made in the memory of the lines they come from. Lines the caller keeps (the dialog
// splits them again when the delimiter changes) must come out as they went in; every cell ends in
// a null like any string; a cell changed later leaves the others as they were.
TEST(CSVReader, CellsLeaveTheLinesTheyCameFromAlone)
{
    // The second row's line grows by the next while its first cell already lives in it.
    const char *const text[] = {"a;\"b\"\"c\";d", "x;\"e", "f\";g", "h;i;\"j\"x;k"};
    QStringList lines;
    for (const char *line : text)
        lines << QString::fromUtf8(line);
    const TCSVTable table = ParseCSVLines(lines, u';', false);
    const std::vector<QStringList> rows = {{"a", "b\"c", "d"}, {"x", "e\r\nf", "g"}, {"h", "i", "j", "k"}};
    EXPECT_EQ(table.Rows, rows);
    // The expected text is built again from the literal. A copy of the QString taken before
    // parsing would share its memory with the line and could change along with it.
    for (size_t i = 0; i < std::size(text); ++i)
        EXPECT_EQ(lines[qsizetype(i)], QString::fromUtf8(text[i])) << i;
    for (const QStringList &row : table.Rows)
        for (const QString &cell : row)
            EXPECT_EQ(cell.utf16()[cell.size()], 0) << cell.toStdString();

    // The copy starts out sharing memory with the cell in the table, so appending to it has to
    // move it elsewhere and leave the table's rows unchanged.
    QString first = table.Rows[0][0];
    first += QStringLiteral("-longer than the row");
    EXPECT_EQ(table.Rows, rows);
    {
        // Only two cells of the row live on: changing one may not reach the other.
        TCSVTable alone = ParseCSVLines({QStringLiteral("x;yz")}, u';', false);
        QString x = alone.Rows[0][0];
        const QString yz = alone.Rows[0][1];
        // Drops the table's own references, leaving x and yz as the last users of the row. In
        // "x;yz" the cells start at 0 and 2; appending ABC in place would fill 1 to 3 and turn yz
        // into BC.
        alone = TCSVTable();
        x += QStringLiteral("ABC");
        EXPECT_EQ(x, "xABC");
        EXPECT_EQ(yz, "yz");
    }
}

TEST(CSVReader, EmptyColumnsGoAlsoWhenNamed)
{
    // No row has a value under Unused, so the column goes together with its caption and the later
    // ones move up: Roe is in the third cell of the line but in column 1 of the table.
    const TCSVTable table = ParseCSVLines({"First;Unused;Last", "Ann;;Lee", "Bob;;Roe"}, u';', true);
    EXPECT_EQ(table.Captions, (QStringList{"First", "Last"}));
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_EQ(table.GetCell(1, 1), "Roe");
}

TEST(CSVReader, HeaderGuess)
{
    // The names are compared with whole cells after unquoting, ignoring case. A quoted delimiter
    // does not split, so "Location;x" is one cell and no match, while Location after the quoted
    // title is. Locations is a different word and does not count.
    EXPECT_TRUE(FirstLineNamesField({"\"Title;x\";Location", "a;b"}, u';', {"Location"}));
    EXPECT_FALSE(FirstLineNamesField({"\"Location;x\";y"}, u';', {"Location"}));
    EXPECT_TRUE(FirstLineNamesField({"title;LOCATION", "a;b"}, u';', {"Title", "Location"}));
    EXPECT_TRUE(FirstLineNamesField({"\"sTaRt DaTe\";x"}, u';', {"Start date"}));
    EXPECT_FALSE(FirstLineNamesField({"Locations;x"}, u';', {"Location"}));
}

TEST(CSVReader, FilesInUtf8AndAnsi)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("Name;City\r\nJos\u00e9;K\u00f6ln\r\n");
    // One text in four encodings must give the same two lines, without a byte order mark left in
    // front of Name. The UTF-16 bytes are taken from memory as they lie, which agrees with the FF
    // FE mark on a little-endian machine.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"utf8.csv", text.toUtf8()},
        {"bom.csv", "\xEF\xBB\xBF" + text.toUtf8()},
        {"ansi.csv", ToAnsi(text)},
        {"utf16.csv",
         QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)}};
    for (const auto &f : files) {
        QFile file(dir.filePath(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        const QStringList lines = ReadCSVLines(file.fileName());
        EXPECT_EQ(lines, (QStringList{"Name;City", QStringLiteral("Jos\u00e9;K\u00f6ln")})) << f.name;
    }
    // Its last byte starts a UTF-8 sequence that the end cuts off: ANSI all the same.
    QFile file(dir.filePath(QStringLiteral("ansi-ending-in-e-acute.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ToAnsi(QStringLiteral("Name;City\r\nJose;Caf\u00e9")));
    file.close();
    EXPECT_EQ(ReadCSVLines(file.fileName()), (QStringList{"Name;City", QStringLiteral("Jose;Caf\u00e9")}));
}

TEST(CSVReader, AFileAboveTheImportLimitIsRefusedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile big(dir.filePath(QStringLiteral("big.csv")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing any content; one byte above the limit is
    // the smallest size that must be refused.
    ASSERT_TRUE(big.resize(MaxImportFileSize + 1));
    big.close();
    try {
        ReadCSVLines(big.fileName());
        // Reached when nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "an oversized file is refused";
    } catch (const EImportFileTooLarge &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("big.csv"))) << e.message().toStdString();
    }
}

// Files are read and decoded in pieces: a line end or a character cut by the end of a piece must
// read as in the whole text. Each file puts one kind of cut at every power of two from 4 KB to
// 1 MB (where pieces may end), and one is dense with line ends and long characters throughout.
TEST(CSVReader, FilesReadInPiecesGiveTheLinesOfTheWholeText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QByteArray cut; // placed across each boundary
        int before;     // of its bytes before the boundary
    } cuts[] = {
        {"CR LF", "\r\n", 1},
        {"CR then a line", "\rx", 1},
        {"LF LF", "\n\n", 1},
        {"two-byte e-acute", "\xC3\xA9", 1},
        {"three-byte euro, one byte before", "\xE2\x82\xAC", 1},
        {"three-byte euro, two bytes before", "\xE2\x82\xAC", 2},
        {"four-byte emoji", "\xF0\x9F\x98\x80", 2},
        {"CR then a long character", "\r\xE2\x82\xAC", 1},
    };
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const auto &c : cuts) {
        QByteArray bytes;
        for (qsizetype boundary = 4096; boundary <= 1024 * 1024; boundary *= 2) {
            // Every 61st byte of the filler is a line end, so the files have many lines of
            // moderate length and a shifted or lost line shows in the comparison.
            while (bytes.size() < boundary - c.before)
                bytes += bytes.size() % 61 == 60 ? '\n' : 'a';
            bytes += c.cut;
        }
        // The file ends without a line break, so the rest after the last break must be returned
        // too.
        files.emplace_back(c.name, bytes + "\nlast");
    }
    // The pieces are whole characters, so the text stays valid UTF-8 however they are strung
    // together. A CR followed by an LF piece also forms a pair by chance.
    QRandomGenerator random(262144);
    const char *pieces[] = {
        "\r", "\n", "\r\n", "abc", ";", "\"", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    QByteArray dense;
    while (dense.size() < 700 * 1024)
        dense += pieces[random.bounded(int(std::size(pieces)))];
    files.emplace_back("dense", dense);
    for (const auto &[name, bytes] : files) {
        QFile file(dir.filePath(QStringLiteral("cut.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Split apart from the reader: a pattern over the whole decoded text.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
        QStringList expected = QString::fromUtf8(bytes).split(breaks);
        if (expected.last().isEmpty())
            expected.removeLast();
        // Makes sure the generated text really has many lines, since a comparison of a few would
        // prove little.
        EXPECT_GT(expected.size(), 100) << name;
        EXPECT_EQ(ReadCSVLines(file.fileName()), expected) << name;
    }
}
