// The texts of a module list's find box, with the English texts: the label beside the box, the
// status bar's count, the grey prompt, and the field a stored find setting searches.

#include "app/utils/list_find_texts.h"

#include "app/core/language.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

namespace {

// The texts compared are the English ones, so the language file is loaded and activated before the
// first test that uses this fixture. GoogleTest calls SetUpTestSuite once for the suite, not once
// per test. The field test below compares numbers only and therefore does without the fixture.
class ListFindTextsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }
};

TEST_F(ListFindTextsTest, TheFindLabelTheStatusTextAndThePrompt)
{
    EXPECT_EQ(FindLabel(QString(), false, 3), TFindLabel{});
    EXPECT_EQ(FindLabel(QStringLiteral("an"), true, 0), TFindLabel{})
        << "a refresh under way shows nothing yet";
    // Zero hits outside a refresh set both flags. Two hits set just the first, even while a
    // refresh is under way.
    EXPECT_EQ(FindLabel(QStringLiteral("an"), false, 0),
              (TFindLabel{true, true, QStringLiteral("Not found")}));
    EXPECT_EQ(FindLabel(QStringLiteral("an"), true, 2), (TFindLabel{true, false, QStringLiteral("2 found")}));
    EXPECT_EQ(ListStatusText(12, 3, true, true), QStringLiteral("12 items      Selected: 3"));
    // A selection of one row is left out of the text, a selection of three is shown.
    EXPECT_EQ(ListStatusText(12, 1, true, true), QStringLiteral("12 items"));
    EXPECT_EQ(ListStatusText(12, 3, false, true), QStringLiteral("Selected: 3"));
    EXPECT_EQ(FindPrompt(QStringLiteral("All fields"), QString()), QStringLiteral("Search All fields"));
    EXPECT_EQ(FindPrompt(QStringLiteral("E-mail"), QStringLiteral("Ctrl+F")),
              QStringLiteral("Search E-mail  <Ctrl+F>"));
}

TEST(ListFindField, NegativeSettingsNameTheFieldMenusColumns)
{
    const QList<qint32> menu{1, 2, 5};
    EXPECT_EQ(SearchedField(0, menu), 0);
    EXPECT_EQ(SearchedField(21, menu), 21);
    // Setting -n picks entry n - 1 of the menu: -1 gives menu[0] = 1 and -3 gives menu[2] = 5. For
    // -4 the index would be 3, past the three entries, so the result is 0.
    EXPECT_EQ(SearchedField(-1, menu), 1);
    EXPECT_EQ(SearchedField(-3, menu), 5);
    EXPECT_EQ(SearchedField(-4, menu), 0) << "past the menu: all fields";
}

} // namespace
