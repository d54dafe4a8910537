#include "modules/passwords/core/pass_detail_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;

TEST(PassDetailRows, WhichFieldsGetARow)
{
    const struct
    {
        const char *name;
        QList<TDetailFieldValue> fields;
        QList<qint32> rows;
        bool panelShown;
    } cases[] = {
        {"a title-only entry",
         {{801, true, false, "Bank"}, {802, true, false, ""}, {803, true, true, ""}},
         {801},
         false},
        {"title and user name", {{801, true, false, "Bank"}, {802, true, false, "anna"}}, {801, 802}, true},
        {"second password and notes never",
         {{801, true, false, "Bank"}, {804, true, true, "s3cond"}, {899, true, false, "a note"}},
         {801},
         false},
        {"blank values count as empty",
         {{801, true, false, "Bank"}, {805, true, false, "  \t "}},
         {801},
         false},
        {"a disabled definition has no row",
         {{801, true, false, "Bank"}, {806, false, false, "hidden"}, {803, true, true, "pw"}},
         {801, 803},
         true},
        {"the definitions' order is kept",
         {{805, true, false, "example.org"}, {801, true, false, "Bank"}, {1001, true, true, "1234"}},
         {805, 801, 1001},
         true},
        {"nothing at all", {}, {}, false},
    };
    for (const auto &c : cases) {
        const QList<qint32> rows = DetailRowFields(c.fields);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(DetailRowsShown(int(rows.size())), c.panelShown) << c.name;
    }
}

TEST(PassDetailRows, EditorsAndButtons)
{
    const struct
    {
        qint32 field;
        bool masked;
        bool readOnly;
        bool secret;
        unsigned buttons;
    } cases[] = {
        {801, false, false, false, dbNone},
        {802, false, false, false, dbCopy},
        {802, false, true, false, dbCopy},
        {803, true, false, true, dbCopy | dbMask | dbGenerate},
        {803, true, true, true, dbCopy | dbMask},
        // The password stays a secret line even when the user took its mask off.
        {803, false, false, true, dbCopy | dbMask | dbGenerate},
        {1001, true, false, true, dbNone},
        {805, false, false, false, dbNone},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DetailRowIsSecret(c.field, c.masked), c.secret) << c.field << " masked " << c.masked;
        EXPECT_EQ(DetailRowButtons(c.field, c.readOnly), c.buttons) << c.field << " read-only " << c.readOnly;
    }
}

TEST(PassDetailLayout, ColumnsAndRowHeight)
{
    EXPECT_FALSE(DetailTwoColumns(800, 800));
    EXPECT_TRUE(DetailTwoColumns(801, 800));
    EXPECT_FALSE(DetailTwoColumns(1200, 1600));
    const struct
    {
        int base;
        int fontSize;
        int height;
    } cases[] = {{25, 9, 25}, {25, 10, 25}, {25, 11, 28}, {25, 13, 32}, {25, 15, 38}, {50, 15, 50}};
    for (const auto &c : cases)
        EXPECT_EQ(DetailRowHeight(c.base, c.fontSize), c.height) << c.base << " " << c.fontSize;
}

} // namespace
