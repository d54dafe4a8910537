/*
 * Checks the preview's text and number helpers with plain values, without opening a window. The
 * first test covers reading, writing and stepping the zoom; the second covers page box input, the
 * size limit for remembering a window and the filling of page numbers.
 */
#include "reports/preview/preview_logic.h"

#include <gtest/gtest.h>

TEST(PreviewLogic, ZoomTexts)
{
    const struct
    {
        const char *text;
        char separator;
        double zoom; // -1: the zoom stays
    } cases[] = {
        {"150%", '.', 1.5}, {"75,5", '.', 0.755}, {"75.5 %", ',', 0.755}, {"x2y5%", '.', 0.25}, {"", '.', -1},
        {"abc%", '.', -1},  {"1.2.3", '.', -1},   {"1,2,3", ',', -1},     {"200", '.', 2.0},
    };
    // Letters are skipped, so "x2y5%" reads as 25, while a second separator rejects the text. The
    // comma in "75,5" counts even when the separator is a point.
    for (const auto &c : cases) {
        const std::optional<double> zoom =
            ZoomFromText(QString::fromLatin1(c.text), QLatin1Char(c.separator));
        if (c.zoom < 0) {
            EXPECT_FALSE(zoom.has_value()) << c.text;
        } else {
            // Stops here on an empty result, as the next line dereferences it.
            ASSERT_TRUE(zoom.has_value()) << c.text;
            EXPECT_NEAR(*zoom, c.zoom, 1e-9) << c.text;
        }
    }
    EXPECT_EQ(ZoomText(1.25), QStringLiteral("125%"));
    EXPECT_EQ(ZoomText(0.755), QStringLiteral("76%"));
    EXPECT_DOUBLE_EQ(ZoomStep(1.0, true), 1.25);
    EXPECT_DOUBLE_EQ(ZoomStep(0.25, false), 0.25);
    // 0.4 lies between steps and drops to 0.25, the step that does not go lower above.
    EXPECT_DOUBLE_EQ(ZoomStep(0.4, false), 0.25);
}

TEST(PreviewLogic, PageBoxAndRememberedSizes)
{
    for (const char c : {'0', '5', '9'})
        EXPECT_TRUE(PageBoxAccepts(QLatin1Char(c))) << c;
    // The last one is an Arabic-Indic digit: only ASCII digits may pass.
    for (const QChar c : {QChar(u'a'), QChar(u'\b'), QChar(u'\r'), QChar(u'-'), QChar(u'٣')})
        EXPECT_FALSE(PageBoxAccepts(c)) << int(c.unicode());
    EXPECT_EQ(PageFromText(QStringLiteral("12")), 12);
    EXPECT_EQ(PageFromText(QStringLiteral("0")), 0);
    EXPECT_FALSE(PageFromText(QString()).has_value());

    const QSize screen(1920, 1080);
    // Up to 6 pixels over the screen is kept on either axis: 1926 is 1920 + 6, and 1927 fails.
    const struct
    {
        QSize size;
        bool kept;
    } sizes[] = {{{800, 600}, true}, {{1926, 1086}, true}, {{1927, 600}, false}, {{800, 1087}, false}};
    for (const auto &s : sizes)
        EXPECT_EQ(PreviewSizeRemembered(s.size, screen), s.kept) << s.size.width() << "x" << s.size.height();
    EXPECT_EQ(FormatNumbers(QStringLiteral("Page %d of %d"), 3, 7), QStringLiteral("Page 3 of 7"));
}
