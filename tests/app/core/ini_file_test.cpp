/*
 * Checks how IniFile reads and writes its text: values kept exactly, line breaks made harmless,
 * byte order marks, duplicates and large input. Texts are parsed, looked up and written again, in
 * the plain form or in the Signed form with a byte order mark and CRLF. Section and key names
 * match without regard to case, and the first value given for a key wins.
 */
#include "app/core/ini_file.h"

#include "tests/common/time_bound.h"

#include <gtest/gtest.h>

TEST(IniFileForms, ValuesSurviveExactlyAndCannotBreakTheLineStructure)
{
    IniFile ini;
    ini.setValue("Mail", "Subject", "  padded  ");
    // Each line break character becomes one space, so CRLF leaves two, and the text after it
    // cannot start a section of its own.
    ini.setValue("Mail", "Injected", "a\r\n[Proxy]\nHost=elsewhere");
    ini.setValue("Files", "1", "x");
    // Clearing drops the keys but keeps the section's place: Files is filled again after Options
    // was added and is still written before it.
    ini.clearSection("Files");
    ini.setValue("Options", "Theme", "1");
    ini.setValue("Files", "OpenFile", "db.qrvl");

    const QByteArray signedForm = ini.toUtf8(IniFile::Form::Signed);
    EXPECT_EQ(signedForm,
              "\xEF\xBB\xBF[Mail]\r\nSubject=  padded  \r\nInjected=a  [Proxy] Host=elsewhere\r\n\r\n"
              "[Files]\r\nOpenFile=db.qrvl\r\n\r\n[Options]\r\nTheme=1\r\n\r\n");
    IniFile back;
    back.parse(signedForm);
    EXPECT_EQ(back.sections(), (QStringList{"Mail", "Files", "Options"}));
    EXPECT_EQ(back.value("Mail", "Subject"), "  padded  ");
    EXPECT_FALSE(back.hasSection("Proxy"));

    ini.clearSection("Options");
    // The plain form has no mark, LF ends and no blank line at the end; Options, now empty, is
    // left out.
    EXPECT_EQ(ini.toUtf8(), "[Mail]\nSubject=  padded  \nInjected=a  [Proxy] Host=elsewhere\n\n"
                            "[Files]\nOpenFile=db.qrvl\n");
}

TEST(IniFileHostileInput, ManyKeysAndManySectionsReadInLinearTime)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        int sections;
        int keysInFirst;
    };
    QByteArray keys = "[Big]\n";
    for (int i = 0; i < 200000; ++i)
        keys += "key" + QByteArray::number(i) + "=v\n";
    keys += "KEY7=second value\n"; // a later duplicate in another spelling: the first wins
    QByteArray sections;
    for (int i = 0; i < 200000; ++i)
        sections += "[Section" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    sections += "[section5]\nk=again\nother=1\n";
    const Case cases[] = {{"many keys", keys, 1, 200000}, {"many sections", sections, 200000, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini;
        // Comparing each new name with all earlier ones would take about 20 billion comparisons
        // for 200000 names and break the bound.
        EXPECT_LT(qrvltest::timed([&] { ini.parse(c.text); }), qrvltest::LinearInputBound);
        EXPECT_EQ(ini.sections().size(), c.sections);
        EXPECT_EQ(ini.keys(ini.sections().first()).size(), c.keysInFirst);
    }
    IniFile ini;
    ini.parse(keys);
    EXPECT_EQ(ini.value("big", "key7"), "v");
    ini.parse(sections);
    EXPECT_EQ(ini.value("Section5", "k"), "5") << "a section given again adds only new keys";
    EXPECT_EQ(ini.value("Section5", "other"), "1");
}

TEST(IniFileForms, OnlyTheFilesFirstSignatureIsDropped)
{
    IniFile ini;
    // The mark at the very start is the file's signature. The ones before the key and the value
    // are ordinary characters, U+FEFF, and must stay.
    ini.parse("\xEF\xBB\xBF[A]\n\xEF\xBB\xBFkey=\xEF\xBB\xBFvalue\n");
    const QString mark(QChar(0xFEFF));
    EXPECT_EQ(ini.keys("A"), QStringList({mark + "key"}));
    EXPECT_EQ(ini.value("A", mark + "key"), mark + "value");
    IniFile again;
    again.parse(ini.toUtf8(IniFile::Form::Signed));
    // Writing adds one signature and reading drops one, so marks neither pile up nor vanish over
    // repeated saves.
    EXPECT_EQ(again.toUtf8(IniFile::Form::Signed), ini.toUtf8(IniFile::Form::Signed));
    EXPECT_EQ(again.value("A", mark + "key"), mark + "value");
}
