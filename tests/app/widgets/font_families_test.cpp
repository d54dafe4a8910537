/*
 * Checks that a foundry in brackets is cut from the end of a font name, and that the editor's list
 * matches the installed families after the same cut.
 */
#include "app/widgets/font_families.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QSet>

TEST(FontFamilies, PlainNameDropsOnlyTheFoundry)
{
    // Brackets are dropped only when they close the name and something stands before them.
    const struct
    {
        const char *listed;
        const char *plain;
    } cases[] = {
        {"C059 [UKWN]", "C059"},
        {"Nimbus Sans [URW]", "Nimbus Sans"},
        {"Noto Color Emoji", "Noto Color Emoji"},
        {"Odd [Name] Sans", "Odd [Name] Sans"},
        {"[Bracketed]", "[Bracketed]"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlainFontFamily(QString::fromUtf8(c.listed)), QString::fromUtf8(c.plain)) << c.listed;
}

TEST(FontFamilies, EditorListHoldsEachInstalledFamilyOnceByItsBareName)
{
    const QStringList families = EditorFontFamilies();
    ASSERT_FALSE(families.isEmpty());
    QSet<QString> expected;
    for (const QString &listed : QFontDatabase::families())
        expected.insert(PlainFontFamily(listed));
    EXPECT_EQ(QSet<QString>(families.begin(), families.end()), expected);
    // The set comparison above hides duplicates; the sizes reveal them.
    EXPECT_EQ(families.size(), expected.size()) << "a family is listed twice";
    for (const QString &family : families)
        EXPECT_FALSE(family.endsWith(QLatin1Char(']'))) << family.toStdString();
}
