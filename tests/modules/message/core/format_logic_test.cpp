#include "modules/message/core/format_logic.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ComposerFormat;

TEST(ComposerFormatTest, FontSizeSteps)
{
    const QStringList odd = {QStringLiteral("8"), QStringLiteral("big"), QStringLiteral("12"),
                             QStringLiteral("huge")};
    const struct
    {
        int current;
        bool up;
        int defaultPoints;
        QStringList sizes;
        int expected;
    } cases[] = {
        // No size at the selection: measured against the default font.
        {0, true, 10, FontSizeItems(), 3},  // "12"
        {0, false, 10, FontSizeItems(), 1}, // "8"
        {0, true, 11, FontSizeItems(), 3},
        {0, false, 11, FontSizeItems(), 2},
        {0, true, 36, FontSizeItems(), 0}, // nothing larger: nothing set
        {0, false, 8, FontSizeItems(), 0},
        {0, true, 7, FontSizeItems(), 1},
        // Entries that are no number never win.
        {0, true, 8, odd, 3},
        {0, false, 20, odd, 3},
        {0, false, 9, odd, 1},
        // A known size steps by one within 1..7.
        {3, true, 10, FontSizeItems(), 4},
        {3, false, 10, FontSizeItems(), 2},
        {7, true, 10, FontSizeItems(), 7},
        {1, false, 10, FontSizeItems(), 1},
        {6, true, 10, FontSizeItems(), 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SteppedFontHTMLSize(c.current, c.up, c.defaultPoints, c.sizes), c.expected)
            << c.current << (c.up ? " up from " : " down from ") << c.defaultPoints << " pt over "
            << c.sizes.join(QLatin1Char(',')).toStdString();
}

TEST(ComposerFormatTest, FontSizeListAndUsageValue)
{
    EXPECT_EQ(FontSizeItems().join(QLatin1Char(' ')), QStringLiteral("8 10 12 14 18 24 36"));
    EXPECT_EQ(FontEditUsageValue(QStringLiteral("Times New Roman"), QStringLiteral("12")),
              QStringLiteral("Times New Roman 12"));
}

// The bar's tables name each other: a name that is no item, or a step into a menu that cannot
// hold the item, would lose a button when the bar folds.
TEST(ComposerFormatTest, BarTablesAgree)
{
    QSet<QString> names, ids;
    for (const TBarItem &item : FormatBarItems()) {
        EXPECT_FALSE(names.contains(item.Name)) << item.Name.toStdString();
        names.insert(item.Name);
        if (item.Id) {
            EXPECT_FALSE(ids.contains(QString::number(item.Id))) << item.Id;
        }
        ids.insert(QString::number(item.Id));
        EXPECT_EQ(FormatBarItem(item.Name), &item);
    }
    EXPECT_EQ(FormatBarItem(QStringLiteral("EmojiSMI")), nullptr);
    QSet<QString> menus;
    for (const TBarGroup &menu : FormatBarMenus()) {
        const TBarItem *holder = FormatBarItem(menu.Name);
        ASSERT_NE(holder, nullptr) << menu.Name.toStdString();
        EXPECT_TRUE(holder->Class == bcFoldOut || holder->Class == bcLastMore) << menu.Name.toStdString();
        menus.insert(menu.Name);
        for (const QString &child : menu.Items)
            EXPECT_TRUE(names.contains(child)) << child.toStdString();
    }
    EXPECT_EQ(menus.size(), 4);
    // The date/time and symbol items live in the last menu only.
    for (const TBarItem &item : FormatBarItems())
        if (item.Class == bcLastMoreOnly) {
            EXPECT_TRUE(FormatBarMenus().last().Items.contains(item.Name)) << item.Name.toStdString();
        }
    ASSERT_EQ(FormatBarFoldSteps().size(), 11);
    for (const TBarGroup &step : FormatBarFoldSteps()) {
        ASSERT_TRUE(menus.contains(step.Name)) << step.Name.toStdString();
        const TBarGroup *into = nullptr;
        for (const TBarGroup &menu : FormatBarMenus())
            if (menu.Name == step.Name)
                into = &menu;
        for (const QString &name : step.Items) {
            const TBarItem *item = FormatBarItem(name);
            ASSERT_NE(item, nullptr) << name.toStdString();
            // A fold-out menu folds away whole; every button needs its copy in the menu.
            if (item->Class != bcFoldOut) {
                EXPECT_TRUE(into->Items.contains(name))
                    << name.toStdString() << " into " << step.Name.toStdString();
            }
        }
    }
}
