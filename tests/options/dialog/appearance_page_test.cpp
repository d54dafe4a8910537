// The colour combos and the font preview of the appearance page on the stand-in dialog: what each
// entry shows, the custom colour slot, the default buttons, and a preview that follows a new line
// colour before OK. Screenshots of the page in both looks.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "options/dialog/options_color_combos.h"
#include "options/dialog/options_font_preview.h"
#include "options/dialog/options_general_pages.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/options/dialog/pages_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QTest>

using namespace pagestest;

TEST(AppearancePage, ColorEntriesShowSwatchesAndNames)
{
    EnglishTexts texts;
    using L = TColorEntryLook;
    struct Case
    {
        const char *combo;
        int index, count;
        TColor color;
        bool dark;
        L::TSwatch swatch;
        bool emptySquare;
        QString text;
        bool atLeft;
        TColor swatchColor;
    } cases[] = {
        {"ToDosOverdueColorCB", 1, 20, clNone, false, L::swNone, false, LangText(899), true, clNone},
        {"ToDosOverdueColorCB", 0, 20, clDefault, false, L::swNone, false, LangText(6429), true, clDefault},
        {"ToDosOverdueColorCB", 5, 20, 0x00FF00, false, L::swFull, false, {}, false, 0x00FF00},
        {"NotesBackColorCB", 0, 4, clNone, true, L::swSquare, false, LangText(6429), false, 0x262626},
        {"NotesBackColorCB", 0, 4, clNone, false, L::swSquare, false, LangText(6429), false, clWhite},
        {"NotesTreeBackColorCB", 1, 4, 0x262626, false, L::swSquare, false, LangTextPart(1620, 0), false,
         0x262626},
        {"NotesBackColorCB", 2, 4, 0x000000, false, L::swSquare, false, LangTextPart(1620, 1), false, 0},
        {"NotesBackColorCB", 2, 4, 0xFFFFFF, true, L::swSquare, false, LangTextPart(1620, 2), false,
         0xFFFFFF},
        {"NotesBackColorCB", 3, 4, 0x123456, false, L::swSquare, false, LangText(1437), false, 0x123456},
        {"NotesAnchorLineColorCB", 0, 26, clNone, false, L::swNone, false, LangText(6429), true, clWhite},
        {"NotesAnchorLineColorCB", 3, 26, 0x008000, false, L::swFull, false, {}, false, 0x008000},
        {"StDefColorCB", 16, 18, 0xFFFFFFFF, false, L::swSquare, true, LangText(1436), false, 0xFFFFFFFF},
        {"GridLinesColorCB", 24, 25, 0xABCDEF, false, L::swSquare, false, LangText(1437), false, 0xABCDEF},
        {"GridLinesColorCB", 3, 25, 0x008080, false, L::swFull, false, {}, false, 0x008080},
    };
    for (const Case &c : cases) {
        const L look = ColorEntryLook(QLatin1String(c.combo), c.index, c.count, c.color, c.dark);
        const std::string what = std::string(c.combo) + " #" + std::to_string(c.index);
        EXPECT_EQ(look.Swatch, c.swatch) << what;
        EXPECT_EQ(look.EmptySquare, c.emptySquare) << what;
        EXPECT_EQ(look.Text, c.text) << what;
        EXPECT_EQ(look.TextAtLeft, c.atLeft) << what;
        if (c.swatch != L::swNone) {
            EXPECT_EQ(look.SwatchColor, c.swatchColor) << what;
        }
    }
}

namespace {

QColor pixelIn(QWidget *widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
}

// The appearance page alone, attached and on screen.
bool showAppearance(TPagesFixture &pages)
{
    pages.others->hide();
    pages.attach();
    pages.dialog.resize(520, 420);
    pages.dialog.show();
    return QTest::qWaitForWindowExposed(&pages.dialog);
}

// The middle of a cell of the preview, clear of its text and lines.
QPoint cellPoint(QAbstractItemView *view, int row, int column)
{
    const QRect cell = view->visualRect(view->model()->index(row, column));
    return QPoint(cell.right() - 3, cell.center().y());
}

} // namespace

// Choosing a line colour repaints the preview at once and offers the default again; the default
// button brings back the look's own colour.
TEST(AppearancePage, PreviewFollowsANewLineColourBeforeOk)
{
    EnglishTexts texts;
    TPagesFixture pages;
    ASSERT_TRUE(showAppearance(pages));
    auto *view = pages.get<QAbstractItemView>("FontPreviewVT");
    auto *alternate = pages.get<QComboBox>("AlternateLinesColorCB");
    ASSERT_EQ(view->model()->rowCount(), 4);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), LangText(834));
    EXPECT_EQ(view->currentIndex().row(), 2) << "the third row shows the selection";

    EXPECT_EQ(pixelIn(view->viewport(), cellPoint(view, 1, 1)),
              ToQColor(UseDarkTheme() ? 0x383838 : 0xFFEEEE));
    const int green = alternate->findData(qint64(0x00FF00), ComboColorRole);
    ASSERT_GE(green, 0);
    alternate->setCurrentIndex(green);
    emit alternate->activated(green);
    EXPECT_EQ(pixelIn(view->viewport(), cellPoint(view, 1, 1)), ToQColor(0x00FF00));
    EXPECT_NE(pixelIn(view->viewport(), cellPoint(view, 0, 1)), ToQColor(0x00FF00)) << "only alternate rows";
    EXPECT_TRUE(pages.get<QPushButton>("AlternateLinesColorDefBtn")->isEnabled());
    EXPECT_EQ(pages.changes, 1);

    pages.get<QPushButton>("AlternateLinesColorDefBtn")->click();
    EXPECT_EQ(ComboEntryColor(alternate, alternate->currentIndex()), UseDarkTheme() ? 0x383838u : 0xFFEEEEu);
    EXPECT_EQ(alternate->count(), int(std::size(LineColors)) + 1);
    EXPECT_FALSE(pages.get<QPushButton>("AlternateLinesColorDefBtn")->isEnabled());
    EXPECT_EQ(pixelIn(view->viewport(), cellPoint(view, 1, 1)),
              ToQColor(ComboEntryColor(alternate, alternate->currentIndex())));

    // The grid colour draws the lines between the cells.
    auto *grid = pages.get<QComboBox>("GridLinesColorCB");
    const int red = grid->findData(qint64(0x0000FF), ComboColorRole);
    ASSERT_GE(red, 0);
    grid->setCurrentIndex(red);
    emit grid->activated(red);
    const QRect cell = view->visualRect(view->model()->index(0, 0));
    EXPECT_EQ(pixelIn(view->viewport(), QPoint(cell.center().x(), cell.bottom())), ToQColor(0x0000FF));
}

// The last entry asks for a colour of the user's own; cancelling keeps the one it had.
TEST(AppearancePage, CustomSlotTakesTheChosenColour)
{
    TPagesFixture pages;
    TColor offered = 0;
    bool answer = true;
    OptionsPageHooks().ChooseColor = [&](QWidget *, TColor &color) {
        offered = color;
        if (answer)
            color = 0x336699;
        return answer;
    };
    pages.attach();
    auto *sticky = pages.get<QComboBox>("StDefColorCB");
    const int slot = sticky->count() - 1;
    ASSERT_EQ(ComboEntryColor(sticky, slot), 0x123456u) << "the stored colour is in the slot";
    emit sticky->activated(slot);
    EXPECT_EQ(offered, 0x123456u);
    EXPECT_EQ(ComboEntryColor(sticky, slot), 0x336699u);
    answer = false;
    emit sticky->activated(slot);
    EXPECT_EQ(ComboEntryColor(sticky, slot), 0x336699u);
    offered = 0;
    emit sticky->activated(0);
    EXPECT_EQ(offered, 0u) << "a listed colour asks nothing";
}

// The preview's rows follow the chosen size; anything but a number counts as 10 points.
TEST(AppearancePage, PreviewRowsFollowTheFontSize)
{
    TPagesFixture pages;
    pages.attach();
    auto *behaviour = dynamic_cast<TGeneralPagesBehaviour *>(pages.behaviours[1].get());
    ASSERT_TRUE(behaviour && behaviour->FontPreview());
    auto *sizes = pages.get<QComboBox>("FontSizeCB");
    auto *view = pages.get<QAbstractItemView>("FontPreviewVT");
    struct Case
    {
        const char *text;
        int points, extra;
    } cases[] = {{"8", 8, 5}, {"9", 9, 5}, {"10", 10, 7}, {"24", 24, 7}, {"big", 10, 7}};
    for (const Case &c : cases) {
        sizes->setEditable(true);
        sizes->setEditText(QLatin1String(c.text));
        EXPECT_EQ(view->font().pointSize(), c.points) << c.text;
        QFont font = view->font();
        EXPECT_EQ(behaviour->FontPreview()->RowHeight(), QFontMetrics(font).height() + c.extra) << c.text;
        EXPECT_EQ(view->currentIndex().row(), 2) << c.text;
    }
}

// Screenshots of the colour combos and the preview, in the light and the dark look.
TEST(AppearancePage, Screenshots)
{
    EnglishTexts texts;
    for (const bool dark : {false, true}) {
        ApplyProgramLook(dark);
        const int savedTheme = Settings::Options.Theme;
        Settings::Options.Theme = dark ? 1 : 0;
        {
            TPagesFixture pages;
            ASSERT_TRUE(showAppearance(pages));
            const QString path = qrvltest::saveScreenshot(pages.appearance, dark ? "options_appearance_dark"
                                                                                 : "options_appearance");
            const QImage shot(path);
            ASSERT_FALSE(shot.isNull());
            EXPECT_EQ(qrvltest::mostlyDark(shot), dark);
            // The closed colour boxes paint their swatch: the grid box holds its light grey.
            auto *grid = pages.get<QComboBox>("GridLinesColorCB");
            const QImage box = grid->grab().toImage();
            EXPECT_GT(qrvltest::inkedPixels(box, box.rect()), 20);
            auto *overdue = pages.get<QComboBox>("ToDosOverdueColorCB");
            const QImage text = overdue->grab().toImage();
            EXPECT_GT(qrvltest::inkedPixels(text, QRect(0, 0, text.width() / 2, text.height())), 10)
                << "the overdue box names its choice";
        }
        Settings::Options.Theme = savedTheme;
    }
    ApplyProgramLook(false);
}

// The open list of a colour combo: swatches over the whole entry, the default named at the left,
// the custom slot last with its square and name.
TEST(AppearancePage, OpenColourListScreenshot)
{
    EnglishTexts texts;
    TPagesFixture pages;
    ASSERT_TRUE(showAppearance(pages));
    auto *anchor = pages.get<QComboBox>("NotesAnchorLineColorCB");
    anchor->showPopup();
    QWidget *popup = anchor->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const QString path = qrvltest::saveScreenshot(popup, "options_color_list");
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The first entry names the default, the second is a black swatch across the whole entry.
    const QRect first = anchor->view()->visualRect(anchor->model()->index(0, 0));
    const QRect second = anchor->view()->visualRect(anchor->model()->index(1, 0));
    const QImage list = anchor->view()->viewport()->grab().toImage();
    EXPECT_GT(qrvltest::inkedPixels(list, first.adjusted(0, 0, -first.width() / 2, 0)), 5);
    EXPECT_EQ(list.pixelColor(second.center() * list.devicePixelRatioF()), QColor(Qt::black));
    anchor->hidePopup();
}
