/*
 * Exercises a table held as delimited text. Reading a stream picks the delimiter from the header
 * line, makes a field of each header name and a record of what follows, where a quoted value may
 * run over several lines. SetRecNo then loads one record into the fields, and setting a field
 * writes that record's line again, whereas FindRecord compares the raw lines and needs no loaded
 * record. The tests feed in small texts, tables from resources, tables installed on the system and
 * one long text with a time bound.
 */
#include "app/core/text_db.h"

#include "tests/common/test_support.h"

#include "tests/common/time_bound.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QResource>

#include <ostream>

// GoogleTest finds PrintTo through the namespace of the argument's type, for QString the global
// one, so this function has to stay outside the unnamed namespace.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

void readText(TTextDB &db, const QByteArray &text)
{
    // QBuffer works on a byte array it may change, hence a copy that lives until the read is done.
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    db.ReadFromStream(buffer);
}

// The fields hold the record loaded last, so a SetRecNo has to come first.
QStringList values(const TTextDB &db)
{
    QStringList out;
    for (int i = 0; i < db.FieldCount(); ++i)
        out << db.GetField(i)->Value();
    return out;
}

TEST(TextDb, HeaderChoosesTheDelimiter)
{
    // The header overrules the delimiter set before. In "a;b,c" the comma wins over the semicolon,
    // which leaves two fields, "a;b" and "c"; "single" contains no delimiter and makes one field.
    const struct
    {
        QChar initial;
        const char *header;
        QChar expected;
        int fields;
    } cases[] = {
        {u',', "1;2;3;4", u';', 4},  {u';', "1;2;3;4", u';', 4}, {u';', "a,b", u',', 2},
        {u',', "a\tb\tc", u'\t', 3}, {u',', "single", u',', 1},  {u'\t', "a;b,c", u',', 2},
    };
    for (const auto &c : cases) {
        TTextDB db;
        db.Delimiter = c.initial;
        readText(db, QByteArray(c.header) + "\r\n");
        EXPECT_EQ(db.Delimiter, c.expected) << c.header;
        EXPECT_EQ(db.FieldCount(), c.fields) << c.header;
        // The header line does not count as a record.
        EXPECT_EQ(db.GetRecordCount(), 0);
    }
}

TEST(TextDb, SplittingRecords)
{
    // Four fields in each case, so missing values at the end become empty and a closing delimiter
    // adds none. Text between a closing quote and the next delimiter is dropped ("ab"junk gives
    // ab), while a quote in the middle of an unquoted value is an ordinary character.
    const struct
    {
        const char *line;
        QStringList expected;
    } cases[] = {
        {"a;;c", {"a", "", "c", ""}},
        {"a;b;", {"a", "b", "", ""}},
        {"x;y", {"x", "y", "", ""}},
        {R"("q;1";"say ""hi""";z)", {"q;1", "say \"hi\"", "z", ""}},
        {R"("ab"junk;next)", {"ab", "next", "", ""}},
        {R"(a;b"c;d)", {"a", "b\"c", "d", ""}},
        // An open quote keeps its quote; rebuilding the line put a delimiter after it.
        {R"(a;"open;x)", {"a", "\"open;x;", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const auto &c : cases) {
        TTextDB db;
        readText(db, QByteArray("f1;f2;f3;f4\n") + c.line + "\n");
        db.SetRecNo(0);
        EXPECT_EQ(values(db), c.expected) << c.line;
    }
}

TEST(TextDb, QuotedValueOverSeveralLinesBecomesOneRecord)
{
    TTextDB db;
    // The comma, the doubled quotes and the line break within the quotes all belong to Note, so
    // three lines after the header make two records.
    readText(db, "Name,Note,Id\r\nA,\"line one, \"\"quoted\"\"\r\nline two\",1\r\nB,plain,2\r\n");
    ASSERT_EQ(db.GetRecordCount(), 2);
    db.SetRecNo(0);
    EXPECT_EQ(db.FieldByName("Note")->Value(), "line one, \"quoted\"\r\nline two");
    EXPECT_EQ(db.FieldByName("Id")->GetAsInteger(), 1);
    db.SetRecNo(1);
    EXPECT_EQ(values(db), QStringList({"B", "plain", "2"}));
}

TEST(TextDb, SettingAValueRewritesTheRecord)
{
    TTextDB db;
    // The English line has no State value at all, the German one an empty one; both are accepted.
    readText(db, "Name;Language;URL;State\nEnglish;en_US;u1\nGerman;de_DE;u2;\n");
    db.Modified = false;
    db.SetRecNo(1);
    db.FieldByName("State")->SetAsInteger(1);
    EXPECT_EQ(db.Lines().at(2), "German;de_DE;u2;1;");
    EXPECT_TRUE(db.Modified);
    db.FieldByName("Name")->SetValue("Deutsch; \"neu\"");
    // A value with a delimiter or quotes in it is put in quotes and its own quotes are doubled, so
    // that it reads back unchanged.
    EXPECT_EQ(db.Lines().at(2), "\"Deutsch; \"\"neu\"\"\";de_DE;u2;1;");
    // Only the loaded record is rewritten: this line keeps its three values and gets no closing
    // delimiter.
    EXPECT_EQ(db.Lines().at(1), "English;en_US;u1");

    // Loading the current record again does nothing, even when its line changed by other means.
    db.Lines()[2] = "X;Y;Z;W;";
    db.SetRecNo(1);
    EXPECT_EQ(db.FieldByName("Name")->Value(), "Deutsch; \"neu\"");
    db.SetRecNo(0);
    db.SetRecNo(1);
    EXPECT_EQ(db.FieldByName("Name")->Value(), "X");

    // Before any record is loaded a change has nowhere to go and must leave the header alone.
    TTextDB fresh;
    readText(fresh, "a;b\n1;2\n");
    fresh.GetField(0)->SetValue("changed");
    EXPECT_EQ(fresh.Lines().at(0), "a;b");
    EXPECT_EQ(fresh.Lines().at(1), "1;2");
}

TEST(TextDb, FindRecordOnTheRawText)
{
    TTextDB db;
    // A match has to be a whole value with a delimiter after it: "xx" in record 1 is passed over,
    // and record 2 is the first hit for "x" in field 0.
    readText(db, "k;v;w\n\"x\";1;\nxx;2;\nx;3;\ny;x;\nz;4;x\n");
    EXPECT_EQ(db.FindRecord(0, "x"), 2); // the quoted x of record 0 is not found
    EXPECT_EQ(db.FindRecord(1, "x"), 3);
    EXPECT_EQ(db.FindRecord(2, "x"), -1); // a last value without a delimiter after it
    EXPECT_EQ(db.FindRecord(1, "2"), 1);
    EXPECT_EQ(db.FindRecord(0, "nothing"), -1);
}

TEST(TextDb, Errors)
{
    TTextDB db;
    readText(db, "a,b\n1,2\n3,4,5\n");
    db.SetRecNo(0);
    // Two records, so 2 is the first number past the end. A refused number leaves the loaded
    // record and its values as they were.
    for (int bad : {-1, 2, 100}) {
        try {
            db.SetRecNo(bad);
            FAIL() << bad;
        } catch (const ETextDBError &e) {
            EXPECT_EQ(e.message(), "Invalid record number");
        }
        EXPECT_EQ(db.RecNo(), 0);
        EXPECT_EQ(values(db), QStringList({"1", "2"}));
    }
    // The line has three values for two fields. The error comes after the first two were stored,
    // so the fields show 3 and 4 while RecNo still answers 0.
    EXPECT_THROW(db.SetRecNo(1), ETextDBError);
    EXPECT_EQ(db.RecNo(), 0);
    EXPECT_EQ(values(db), QStringList({"3", "4"}));

    // A second text read into the same table starts without a loaded record.
    readText(db, "x,y\n7,8\n");
    // -1 stands for no loaded record, so the next SetRecNo(0) reads its line even though record 0
    // was the last one loaded before.
    EXPECT_EQ(db.RecNo(), -1);
    db.SetRecNo(0);
    EXPECT_EQ(values(db), QStringList({"7", "8"}));

    TTextDB empty;
    readText(empty, "");
    // An empty text lacks even a header and answers -1, unlike a table that has never been read,
    // which answers 0.
    EXPECT_EQ(empty.GetRecordCount(), -1);
    EXPECT_EQ(empty.FieldCount(), 0);
    TTextDB fresh;
    EXPECT_EQ(fresh.GetRecordCount(), 0);
    EXPECT_THROW(fresh.LoadFromResource(999999, false), ETextDBError);
}

TEST(TextDb, FieldNamesAndNumbers)
{
    TTextDB db;
    readText(db, "id;name;id\n");
    // Of two fields with the same name the last one is found. Names are compared with case, and an
    // unknown one gives -1 here or a null pointer from FieldByName.
    EXPECT_EQ(db.IndexOfField("id"), 2);
    EXPECT_EQ(db.IndexOfField("ID"), -1);
    EXPECT_EQ(db.FieldByName("missing"), nullptr);

    // Both $ and 0x introduce hexadecimal digits. Text that is not a number as a whole gives 0, as
    // in "12abc", and so does 3000000000 as a 32-bit integer, though it fits the 64-bit one.
    const struct
    {
        const char *text;
        int asInt;
        qint64 asInt64;
    } cases[] = {
        {"42", 42, 42}, {"-7", -7, -7}, {"$FF", 255, 255}, {"0x10", 16, 16},
        {"abc", 0, 0},  {"", 0, 0},     {"12abc", 0, 0},   {"3000000000", 0, 3000000000LL},
        {" 5", 5, 5},
    };
    // A field on its own, without a table whose line would have to be rewritten.
    TextDB::TField field("n");
    for (const auto &c : cases) {
        field.SetValue(c.text);
        EXPECT_EQ(field.GetAsInteger(), c.asInt) << c.text;
        EXPECT_EQ(field.GetAsInt64(), c.asInt64) << c.text;
    }
}

TEST(TextDb, BuiltInTablesFromResources)
{
    // LoadFromResource finds the numbered tables only once this resource file is registered.
    ASSERT_TRUE(QResource::registerResource(qrvltest::fixturePath("text_db/tables.rcc")));
    TTextDB dictionaries;
    dictionaries.Delimiter = u',';
    dictionaries.LoadFromResource(4001, false);
    EXPECT_EQ(dictionaries.Delimiter, u';');
    ASSERT_EQ(dictionaries.GetRecordCount(), 2);
    dictionaries.SetRecNo(1);
    EXPECT_EQ(dictionaries.FieldByName("Name")->Value(), "Deutsch; neu");
    EXPECT_EQ(dictionaries.FieldByName("State")->GetAsInteger(), 1);

    TTextDB zones;
    zones.LoadFromResource(4002, true);
    EXPECT_EQ(zones.Delimiter, u'\t');
    const int berlin = zones.FindRecord(0, "Europe/Berlin");
    ASSERT_EQ(berlin, 0);
    zones.SetRecNo(berlin);
    EXPECT_EQ(zones.FieldByName("Offset")->Value(), "+0100");
    // Number 4001 loads with false and fails with true, so the number alone does not select a
    // table.
    EXPECT_THROW(zones.LoadFromResource(4001, true), ETextDBError);
}

// Tables written by other programs: Debian's release table (comma) and the zone table (tab).
TEST(TextDb, OutsideTables)
{
    QFile csv("/usr/share/distro-info/debian.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << "distro-info-data is not installed";
    TTextDB releases;
    releases.Delimiter = u';';
    releases.ReadFromStream(csv);
    EXPECT_EQ(releases.Delimiter, u',');
    EXPECT_EQ(releases.GetField(0)->Name, "version");
    const int bookworm = releases.FindRecord(releases.IndexOfField("series"), "bookworm");
    // FindRecord answers -1 when nothing matches, and SetRecNo would throw on that.
    ASSERT_GE(bookworm, 0);
    releases.SetRecNo(bookworm);
    EXPECT_EQ(releases.FieldByName("version")->GetAsInteger(), 12);
    EXPECT_EQ(releases.FieldByName("release")->Value(), "2023-06-10");

    QFile tab("/usr/share/zoneinfo/zone1970.tab");
    ASSERT_TRUE(tab.open(QIODevice::ReadOnly)) << "tzdata is not installed";
    // The zone table names its columns only in a comment, so the test puts a header of its own in
    // front.
    QByteArray table = "codes\tcoordinates\tTZ\tcomments\n";
    int rows = 0;
    for (const QByteArray &line : tab.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) {
            table += line + '\n';
            ++rows;
        }
    TTextDB zones;
    readText(zones, table);
    EXPECT_EQ(zones.Delimiter, u'\t');
    EXPECT_EQ(zones.GetRecordCount(), rows);
    const int berlin = zones.FindRecord(2, "Europe/Berlin");
    ASSERT_GE(berlin, 0);
    zones.SetRecNo(berlin);
    // This column may list several countries separated by commas, which stay part of the value
    // because the delimiter is a tab.
    EXPECT_TRUE(zones.FieldByName("codes")->Value().split(u',').contains("DE"));
    EXPECT_EQ(zones.FieldByName("coordinates")->Value(), "+5230+01322");
    // Paris is the last value of its line: only a walk over the records finds it.
    EXPECT_EQ(zones.FindRecord(2, "Europe/Paris"), -1);
    bool paris = false;
    for (int r = 0; r < zones.GetRecordCount() && !paris; ++r) {
        zones.SetRecNo(r);
        paris = zones.FieldByName("TZ")->Value() == "Europe/Paris";
    }
    EXPECT_TRUE(paris);
}

} // namespace

namespace {

TEST(TextDb, AQuoteLeftOpenSwallowsTheRestInLinearTime)
{
    QByteArray text = "Name,Note\r\nA,\"never closed\r\n";
    // Each of these lines falls inside the open quote and so joins the first record instead of
    // making one of its own.
    for (int i = 0; i < 100000; ++i)
        text += "B" + QByteArray::number(i) + ",x\r\n";
    TTextDB db;
    // Joining the lines by scanning the growing value again for each one would take quadratic time
    // and pass the bound.
    EXPECT_LT(qrvltest::timed([&] { readText(db, text); }), qrvltest::LinearInputBound);
    ASSERT_EQ(db.GetRecordCount(), 1);
    db.SetRecNo(0);
    const QString note = db.FieldByName("Note")->Value();
    EXPECT_TRUE(note.startsWith("\"never closed\r\nB0,x\r\n")) << "kept as written";
    EXPECT_TRUE(note.contains("\r\nB99999,x")) << "the last line ends the record";

    // Quotes that close on a later line end the record there, with the rules of one line.
    TTextDB mixed;
    // The doubled quote at the end of the first line does not close the value. The quote after y
    // does, "tail" is dropped, and the second value then opens and closes one line later: three
    // lines, one record.
    readText(mixed, "Name,Note\r\n\"x\"\"\r\ny\"tail,\"a\r\nb\"\r\nC,d\r\n");
    ASSERT_EQ(mixed.GetRecordCount(), 2);
    mixed.SetRecNo(0);
    EXPECT_EQ(values(mixed), QStringList({"x\"\r\ny", "a\r\nb"}));
    mixed.SetRecNo(1);
    EXPECT_EQ(values(mixed), QStringList({"C", "d"}));
}

} // namespace
