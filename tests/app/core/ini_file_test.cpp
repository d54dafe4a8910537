#include "app/core/ini_file.h"

#include <gtest/gtest.h>

TEST(IniFileForms, ValuesSurviveExactlyAndCannotBreakTheLineStructure)
{
    IniFile ini;
    ini.setValue("Mail", "Subject", "  padded  ");
    ini.setValue("Mail", "Injected", "a\r\n[Proxy]\nHost=elsewhere");
    ini.setValue("Files", "1", "x");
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
    EXPECT_EQ(ini.toUtf8(), "[Mail]\nSubject=  padded  \nInjected=a  [Proxy] Host=elsewhere\n\n"
                            "[Files]\nOpenFile=db.qrvl\n");
}
