/*
 * Checks the opening of Outlook data files and the small conversions used on their contents. The
 * file tests write damaged files to a temporary folder and expect EOutlookFileError with a message
 * from the language file, so the fixture must load the English texts first. The class and value
 * tests need neither files nor texts and run without the fixture.
 */
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/language.h"
#include "tests/common/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The framework builds a new fixture for each test, so each one gets its own empty folder, which
// is removed with the fixture.
class OutlookDataFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        ASSERT_TRUE(m_dir.isValid());
    }
    // The file is closed when File goes out of scope on return, so the bytes are on disk before
    // the caller opens the path. EXPECT is used because ASSERT cannot return from a function that
    // has a result.
    QString Write(const QString &Name, const QByteArray &Bytes)
    {
        const QString Path = m_dir.filePath(Name);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Bytes);
        return Path;
    }
    QTemporaryDir m_dir;
};

// A file header as a data file starts ("!BDN", a CRC, "SM", then version and type) cut short or
// followed by nothing that makes sense: the reader must refuse it with a message naming the file.
QByteArray HeaderOnly()
{
    QByteArray Header("!BDN", 4);
    Header.append(QByteArray(4, '\x11'));
    Header.append("SM", 2);
    // The length is given because the text holds zero bytes; without it the array would end after
    // the first byte. The whole header comes to 4 + 4 + 2 + 6 = 16 bytes.
    Header.append(QByteArray("\x17\x00\x13\x00\x01\x01", 6));
    return Header;
}

TEST_F(OutlookDataFile, MissingFileNamesTheFileWithItsOwnText)
{
    const QString Path = m_dir.filePath("none.pst");
    try {
        OpenOutlookDataFile(Path);
        FAIL() << "no error";
    } catch (const EOutlookFileError &E) {
        EXPECT_EQ(E.message(), LangText(1737).replace("%s", Path));
        // Guards the comparison above, which could also hold if both the text and the message were
        // empty.
        EXPECT_FALSE(LangText(1737).isEmpty());
    }
}

TEST_F(OutlookDataFile, DamagedFilesRaiseAClearErrorNamingTheFile)
{
    QByteArray Garbage;
    // Noise that is the same on every run. The largest product, 69999 * 7919, is about 554 million
    // and fits an int; the first byte is 0, so the "!BDN" mark is absent.
    for (int i = 0; i < 70000; ++i)
        Garbage.append(char((i * 7919) >> 3));
    QByteArray Padded = HeaderOnly();
    Padded.append(QByteArray(600, '\0'));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } Cases[] = {
        {"empty.pst", QByteArray()},  {"text.pst", QByteArray("not a data file at all\n")},
        {"header.pst", HeaderOnly()}, {"zeros-after-header.ost", Padded},
        {"noise.pst", Garbage},
    };
    for (const auto &C : Cases) {
        const QString Path = Write(C.name, C.bytes);
        try {
            auto Store = OpenOutlookDataFile(Path);
            // Some damage only shows on the way down the tree; it must still be an error, not a crash.
            auto Root = Store->RootFolder();
            for (int i = 0; i < Root->FolderCount(); ++i)
                Root->SubFolder(i)->MessageCount();
            // Records the failure without leaving the function, so the remaining files are still
            // tried.
            ADD_FAILURE() << C.name << " was read as a valid file";
        } catch (const EOutlookFileError &E) {
            EXPECT_TRUE(E.message().contains(Path)) << C.name << ": " << E.what();
            // Compares only the part of the text before its first "%s", since what follows depends
            // on the file.
            EXPECT_TRUE(E.message().startsWith(LangText(1736).section("%s", 0, 0))) << E.what();
        }
    }
}

TEST_F(OutlookDataFile, AFolderIsNotAFile)
{
    EXPECT_THROW(OpenOutlookDataFile(m_dir.path()), EOutlookFileError);
}

// Container classes must match exactly: "IPF.Note.Custom" is unknown, whereas "IPM.Note.SMIME"
// still counts as mail. Both lookups respect case, and "IPMX" shows that merely beginning with
// "IPM" is not enough.
TEST(OutlookClasses, ContainerAndMessageClasses)
{
    using T = TOutlookItemType;
    const struct
    {
        const char *cls;
        T type;
    } Containers[] = {{"IPF.Note", T::itMail},
                      {"IPF.Appointment", T::itAppointment},
                      {"IPF.Contact", T::itContact},
                      {"IPF.Task", T::itTask},
                      {"IPF.Journal", T::itJournal},
                      {"IPF.StickyNote", T::itNote},
                      {"IPF.Note.Custom", T::itUnknown},
                      {"ipf.note", T::itUnknown},
                      {"", T::itUnknown}},
      Messages[] = {{"IPM", T::itMail},
                    {"IPM.Note", T::itMail},
                    {"IPM.Note.SMIME", T::itMail},
                    {"REPORT.IPM.Note.NDR", T::itMail},
                    {"IPM.TaskRequest", T::itTask},
                    {"IPM.Appointment", T::itAppointment},
                    {"IPM.Contact", T::itContact},
                    {"IPM.Activity", T::itJournal},
                    {"IPM.StickyNote", T::itNote},
                    {"IPM.Post", T::itPost},
                    {"IPM.DistList", T::itDistList},
                    {"IPM.Schedule.Meeting.Request", T::itUnknown},
                    {"ipm.note", T::itUnknown},
                    {"IPMX", T::itUnknown}};
    for (const auto &C : Containers)
        EXPECT_EQ(ItemTypeOfContainerClass(QLatin1String(C.cls)), C.type) << C.cls;
    for (const auto &C : Messages)
        EXPECT_EQ(ItemTypeOfMessageClass(QLatin1String(C.cls)), C.type) << C.cls;
}

TEST(OutlookValuesRead, ValuesReadBackAndWrongTypesReadEmpty)
{
    const QDateTime Utc(QDate(2026, 5, 17), QTime(8, 30), Qt::UTC);
    EXPECT_EQ(PropAsText(TOutlookValue::Text("Line\r\n")), QStringLiteral("Line"));
    // Byte 0xE9 must become the character U+00E9, and the closing zero, counted in the 5 bytes,
    // must not appear in the text.
    EXPECT_EQ(PropAsText(TOutlookValue{PT_STRING8, QByteArray("caf\xE9\0", 5), {}}),
              QStringLiteral("caf") + QChar(0xE9));
    EXPECT_EQ(PropAsLong(TOutlookValue::Long(-5)), -5);
    EXPECT_TRUE(PropAsFlag(TOutlookValue::Flag(true)));
    EXPECT_EQ(PropAsDouble(TOutlookValue::Double(0.25)), 0.25);
    // The expected value goes through the local time zone too, so the test holds wherever it runs.
    EXPECT_EQ(PropAsLocalTime(TOutlookValue::Time(Utc)), qrvl::QDateTimeToDateTime(Utc.toLocalTime()));
    EXPECT_EQ(PropAsTextList(TOutlookValue::TextList({"a", "b"})), QStringList({"a", "b"}));
    // A value of another type than asked reads as empty, never as reinterpreted bytes.
    EXPECT_EQ(PropAsText(TOutlookValue::Long(0x41)), QString());
    // Text is not parsed into a number: "12" reads as 0, just as a long of 1 does not pass for a
    // true flag.
    EXPECT_EQ(PropAsLong(TOutlookValue::Text("12")), 0);
    EXPECT_FALSE(PropAsFlag(TOutlookValue::Long(1)));
    // A system time takes eight bytes, so three give the empty value 0.0. A complete time in the
    // year 3100 must read as empty too.
    EXPECT_EQ(PropAsLocalTime(TOutlookValue{PT_SYSTIME, QByteArray(3, '\1'), {}}), 0.0);
    EXPECT_EQ(PropAsLocalTime(TOutlookValue::Time(QDateTime(QDate(3100, 1, 1), QTime(0, 0), Qt::UTC))), 0.0);
}

} // namespace
