// The letters bar as the passwords and contacts windows show it.

#include "ui/common/letters_bar.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace {

// The bar's setting text writes these ids in decimal, so they show up below as 1033 and 1032.
constexpr int englishID = 0x0409;
constexpr int greekID = 0x0408;

// A bar that takes the width it asks for, as the host's splitter gives it.
struct HostedBar
{
    explicit HostedBar(int Height)
    {
        // The slot runs within the signal, so a test can check the new width straight after the
        // click that caused it.
        QObject::connect(&bar, &TLettersBar::wantedWidthChanged, &bar,
                         [this](int width) { bar.resize(width, bar.height()); });
        // The bar was built before the connection existed, so its first width has to be asked for.
        bar.resize(bar.WantedWidth(), Height);
    }
    TLettersBar bar;
};

// The letter buttons of one language, top down ("123" has tag 0).
std::vector<QToolButton *> columnButtons(const TLettersBar &Bar, int LanguageID)
{
    // Relies on each letter button carrying its language id as its tag; the language button is
    // left out by its pointer.
    std::vector<QToolButton *> buttons;
    for (QToolButton *b : Bar.findChildren<QToolButton *>())
        if (b != Bar.LettersLangBtn && Tag(b) == LanguageID)
            buttons.push_back(b);
    // findChildren returns buttons in child order, which need not be their order on screen.
    std::sort(buttons.begin(), buttons.end(), [](QToolButton *a, QToolButton *b) { return a->y() < b->y(); });
    return buttons;
}

QStringList accessibleNames(const std::vector<QToolButton *> &Buttons)
{
    QStringList names;
    for (const QToolButton *b : Buttons)
        names << b->accessibleName();
    return names;
}

// Returns null when no button has the name. Greek and Latin capitals that look alike are different
// characters, so a Latin "A" does not find the Greek one.
QToolButton *buttonNamed(const TLettersBar &Bar, const QString &Name)
{
    for (QToolButton *b : Bar.findChildren<QToolButton *>())
        if (b->accessibleName() == Name)
            return b;
    return nullptr;
}

// Picks the language's entry of the language menu as a user does: the button, then the entry.
void clickLanguageEntry(TLettersBar &Bar, const QString &Name)
{
    QTest::mouseClick(Bar.LettersLangBtn, Qt::LeftButton);
    // The entry's position can only be asked for once the menu is open. A failed assertion leaves
    // just this helper, and the calling test goes on.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return Bar.LettersLangPM->isVisible(); }));
    QAction *entry = nullptr;
    for (QAction *a : Bar.LettersLangPM->actions())
        if (a->text() == Name)
            entry = a;
    ASSERT_NE(entry, nullptr) << Name.toStdString();
    // actionGeometry is in the menu's own coordinates, so the click goes to the menu and not to
    // the bar.
    QTest::mouseClick(Bar.LettersLangPM, Qt::LeftButton, {},
                      Bar.LettersLangPM->actionGeometry(entry).center());
    // Waits for the popup to go, so that the next click reaches the bar and not the menu.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !Bar.LettersLangPM->isVisible(); }));
}

// The language table with the Greek fixture beside the shipped English, put back after each test.
class LettersBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the registration, or the restored table would keep the Greek entry.
        m_languages = Languages;
        ASSERT_GE(RegisterLanguageFile(qrvltest::fixturePath("languages/Greek.lng")), 0);
    }
    void TearDown() override { Languages = m_languages; }

    const QString greekName = QString::fromUtf8("Ελληνικά");

private:
    std::vector<TLanguage> m_languages;
};

} // namespace

TEST_F(LettersBarTest, ALetterClickReportsItsLetter)
{
    // At 700 pixels there is room for (700 - 27) / 22 - 1 = 29 rows, so each of the 26 letters
    // gets its own button.
    HostedBar host(700);
    host.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.bar));
    EXPECT_EQ(host.bar.LettersLangs(), QString::number(englishID));
    ASSERT_EQ(host.bar.width(), 30);
    const std::vector<QToolButton *> letters = columnButtons(host.bar, englishID);
    ASSERT_EQ(letters.size(), 26u);
    // Letters start at 25, right below the "123" button, which stands at 3 and is 22 high.
    EXPECT_EQ(letters.front()->geometry(), QRect(1, 25, 27, 22));

    QSignalSpy clicked(&host.bar, &TLettersBar::letterClicked);
    for (const auto &[name, letter] : {std::pair{"A", 'a'}, {"M", 'm'}, {"Z", 'z'}, {"123", '1'}}) {
        QToolButton *button = buttonNamed(host.bar, QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        // Without focus of its own, a button leaves the keyboard where it was when it is clicked.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(clicked.size(), 1) << name;
        // Buttons are named in capitals but report the small letter. takeFirst empties the spy, so
        // the size check holds on the next round.
        EXPECT_EQ(clicked.takeFirst().at(0).value<QChar>(), QChar(letter)) << name;
    }
    EXPECT_EQ(buttonNamed(host.bar, "123")->geometry(), QRect(1, 3, 27, 22));
}

TEST_F(LettersBarTest, ChoosingASecondLanguageAddsAColumnAndUncheckingDropsIt)
{
    HostedBar host(700);
    host.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.bar));
    QSignalSpy changed(&host.bar, &TLettersBar::lettersLangsChanged);

    clickLanguageEntry(host.bar, greekName);
    // A newly ticked language goes to the end of the list, which is the order of choice.
    EXPECT_EQ(host.bar.LettersLangs(), "1033,1032");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toString(), "1033,1032");
    EXPECT_EQ(host.bar.WantedWidth(), 60);
    ASSERT_EQ(host.bar.width(), 60);
    const std::vector<QToolButton *> greek = columnButtons(host.bar, greekID);
    ASSERT_EQ(greek.size(), 24u);
    EXPECT_EQ(greek.front()->accessibleName(), QString::fromUtf8("Α"));
    EXPECT_EQ(greek.back()->accessibleName(), QString::fromUtf8("Ω"));
    EXPECT_EQ(greek.front()->x(), 1) << "the second language stands left of the first";
    // Columns are 30 wide, so the first language moves from x 1 to 1 + 30 = 31 to make room on its
    // left.
    EXPECT_EQ(columnButtons(host.bar, englishID).front()->x(), 31);
    EXPECT_EQ(columnButtons(host.bar, 0).size(), 1u) << "one \"123\" button for all columns";
    // The shared "123" button stays above the column of the first language.
    EXPECT_EQ(columnButtons(host.bar, 0).front()->x(), 31);

    QSignalSpy clicked(&host.bar, &TLettersBar::letterClicked);
    QTest::mouseClick(greek[2], Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().at(0).value<QChar>(), QChar(u'γ'));

    clickLanguageEntry(host.bar, "English");
    EXPECT_EQ(host.bar.LettersLangs(), "1032");
    EXPECT_TRUE(columnButtons(host.bar, englishID).empty());
    ASSERT_EQ(host.bar.width(), 30);
    EXPECT_EQ(columnButtons(host.bar, greekID).front()->x(), 1);

    // The last language unchecked closes the bar; a drag back to one column brings English, by its
    // full id.
    clickLanguageEntry(host.bar, greekName);
    EXPECT_EQ(host.bar.LettersLangs(), "");
    EXPECT_EQ(host.bar.WantedWidth(), 0);
    // A host asks AllowedWidth first and passes the result on. Here 33 is 1.1 columns and becomes
    // 30, which is the one-column move that refills an empty choice.
    host.bar.MovedToWidth(host.bar.AllowedWidth(33));
    EXPECT_EQ(host.bar.LettersLangs(), QString::number(englishID));
    EXPECT_EQ(host.bar.WantedWidth(), 30);
}

TEST_F(LettersBarTest, TheMenuOffersEveryAlphabetTickingTheChosenOnes)
{
    HostedBar host(700);
    // Replaces the default choice of English, so the menu must show Greek ticked and English not.
    host.bar.SetLettersLangs("1032");
    host.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.bar));
    QTest::mouseClick(host.bar.LettersLangBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return host.bar.LettersLangPM->isVisible(); }));
    QStringList entries;
    for (QAction *a : host.bar.LettersLangPM->actions())
        entries << a->text() + (a->isChecked() ? "+" : "-");
    EXPECT_EQ(entries, (QStringList{"English-", greekName + "+"}));
    EXPECT_EQ(host.bar.LettersLangBtn->accessibleName(), "Alphabets");
    // Nothing was picked, so the popup is closed by hand before the bar goes away.
    host.bar.LettersLangPM->close();
}

TEST_F(LettersBarTest, AShortBarGroupsTheLettersAndKeepsItsButtonsWhileTheRowsStay)
{
    // A height of 269 leaves 11 - 1 = 10 rows, too few for 26 letters, so they are grouped.
    HostedBar host(27 + 22 * 11);
    host.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.bar));
    const std::vector<QToolButton *> grouped = columnButtons(host.bar, englishID);
    EXPECT_EQ(accessibleNames(grouped),
              (QStringList{"A-C", "DE", "F-H", "IJ", "K-M", "N-P", "QR", "S-U", "VW", "X-Z"}));
    QSignalSpy clicked(&host.bar, &TLettersBar::letterClicked);
    QTest::mouseClick(buttonNamed(host.bar, "K-M"), Qt::LeftButton);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().at(0).value<QChar>(), QChar('k'));

    // 290 pixels is one short of an eleventh row.
    host.bar.resize(30, 27 + 22 * 12 - 1);
    // Compares pointers: with the row count unchanged, the bar must keep the very same buttons and
    // not build new ones.
    EXPECT_EQ(columnButtons(host.bar, englishID), grouped);
    // The language button still follows the bottom edge, here to 290 - 20 = 270.
    EXPECT_EQ(host.bar.LettersLangBtn->geometry(), QRect(1, host.bar.height() - 20, 27, 18));

    host.bar.resize(30, 700);
    EXPECT_EQ(columnButtons(host.bar, englishID).size(), 26u);
}

TEST_F(LettersBarTest, SplitterDragsNeverWidenAndDropTheLastLanguage)
{
    HostedBar host(700);
    // Watches from before SetLettersLangs, so setting the languages and moving the splitter
    // together may give just one report.
    QSignalSpy changed(&host.bar, &TLettersBar::lettersLangsChanged);
    host.bar.SetLettersLangs("1032,1033");
    EXPECT_EQ(host.bar.WantedWidth(), 60);
    EXPECT_EQ(host.bar.AllowedWidth(100), 60);
    EXPECT_EQ(host.bar.AllowedWidth(40), 30);
    // 40 is 1.33 columns and becomes 30, one column too few for two languages. The last in the
    // list goes, here English, because the setting named Greek first.
    host.bar.MovedToWidth(host.bar.AllowedWidth(40));
    EXPECT_EQ(host.bar.LettersLangs(), "1032");
    EXPECT_EQ(host.bar.WantedWidth(), 30);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_TRUE(columnButtons(host.bar, englishID).empty());
    // The limit has shrunk with the bar: 60 was allowed before the move and is now cut to 30.
    EXPECT_EQ(host.bar.AllowedWidth(60), 30);
}

// The bar in a splitter, dragged by its handle as a user does.
TEST_F(LettersBarTest, ASplitterFollowsTheBarAndEndsDragsAtWholeColumns)
{
    QSplitter splitter(Qt::Horizontal);
    auto *bar = new TLettersBar(&splitter);
    splitter.addWidget(bar);
    splitter.addWidget(new QWidget(&splitter));
    // Lets the second pane take the spare room, so the bar is not stretched.
    splitter.setStretchFactor(1, 1);
    // From here on the splitter follows the bar's wanted width and the bar hears of drags; no test
    // code resizes the bar by hand.
    ConnectLettersBarSplitter(&splitter, bar);
    splitter.resize(300, 700);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    EXPECT_EQ(splitter.sizes().at(0), 30);

    bar->SetLettersLangs("1033,1032");
    EXPECT_EQ(splitter.sizes().at(0), 60);
    EXPECT_EQ(columnButtons(*bar, greekID).size(), 24u);

    const auto drag = [&](int x) {
        // Handle 1 lies between the two panes; Qt keeps handle 0 hidden.
        QSplitterHandle *handle = splitter.handle(1);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(x - handle->x(), 0));
        // Mouse positions are relative to the handle, which may have moved by now, so its x is
        // read again to let go at the same place.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(x - handle->x(), 0));
    };
    drag(110);
    EXPECT_EQ(splitter.sizes().at(0), 60) << "a drag never widens the bar";
    EXPECT_EQ(bar->LettersLangs(), "1033,1032");
    // 38 is 1.27 columns, so the drag ends at 30 and drops Greek, the last language.
    drag(38);
    EXPECT_EQ(splitter.sizes().at(0), 30);
    EXPECT_EQ(bar->LettersLangs(), "1033");
    EXPECT_TRUE(columnButtons(*bar, greekID).empty());
}

namespace {

// The parameter is true for the dark look and false for the light one.
class LettersBarScreens : public LettersBarTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // GoogleTest calls just the most derived SetUp, so the language table has to be prepared
        // by hand here, and put back in the same way in TearDown.
        LettersBarTest::SetUp();
        m_theme = Settings::Options.Theme;
        Settings::Options.Theme = GetParam() ? 1 : 0;
        ApplyProgramLook(GetParam());
    }
    void TearDown() override
    {
        Settings::Options.Theme = m_theme;
        ApplyProgramLook(false);
        LettersBarTest::TearDown();
    }

private:
    int m_theme = 0;
};

// The lightness of the letter's strokes: the darkest pixel on the light look, the lightest on the
// dark one.
int inkLightness(const QImage &Image, const QRect &Rect, bool Dark)
{
    // Starts at the far end of the scale so that the first pixel read replaces it. A grey's
    // lightness is its channel value: #666666 gives 102 and #F0F0F0 gives 240.
    int ink = Dark ? 0 : 255;
    // QRect's bottom() and right() are the last pixels inside it, hence <=. Rect is read as image
    // pixels, which fits a grab at a device pixel ratio of 1.
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x) {
            const int l = Image.pixelColor(x, y).lightness();
            ink = Dark ? std::max(ink, l) : std::min(ink, l);
        }
    return ink;
}

} // namespace

TEST_P(LettersBarScreens, TwoAlphabetsSideBySide)
{
    const bool dark = GetParam();
    HostedBar host(700);
    host.bar.SetLettersLangs("1033,1032");
    host.bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.bar));
    ASSERT_EQ(host.bar.size(), QSize(60, 700));

    // Taken before the mouse is moved onto a letter, so the plain colours are what gets measured.
    const QImage picture = host.bar.grab().toImage();
    EXPECT_EQ(qrvltest::mostlyDark(picture), dark);
    for (const char *name : {"E", "Z", "Η", "Ω", "123"}) {
        const QToolButton *button = buttonNamed(host.bar, QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        // Checks that a glyph was really painted; an empty button would still be found by its
        // name.
        EXPECT_GT(qrvltest::inkedPixels(picture, button->geometry()), 5) << name;
    }
    // #F0F0F0 on the dark look, #666666 on the light one, seen where upright strokes fill whole pixels.
    for (const char *name : {"E", "Z"})
        EXPECT_NEAR(inkLightness(picture, buttonNamed(host.bar, name)->geometry(), dark), dark ? 240 : 102,
                    12)
            << name;
    EXPECT_GT(qrvltest::inkedPixels(picture, host.bar.LettersLangBtn->geometry()), 5)
        << "the language button's globe";
    qrvltest::saveScreenshot(&host.bar,
                             dark ? QStringLiteral("letters_bar_dark") : QStringLiteral("letters_bar_light"));

    // Under the mouse the letter turns white on either look.
    QToolButton *hot = buttonNamed(host.bar, "E");
    QTest::mouseMove(hot);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return hot->underMouse(); }));
    // Passes true on both looks because the lightest pixel is wanted here. The limit of 245 lies
    // above the 240 of an ordinary letter on the dark look, so that one would not pass. The grab
    // holds the button alone, hence rect() and not geometry().
    EXPECT_GT(inkLightness(hot->grab().toImage(), hot->rect(), true), 245);
}

INSTANTIATE_TEST_SUITE_P(Looks, LettersBarScreens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Turns the parameter into the last part of the test name, so a
                             // failure shows which look it belongs to.
                             return info.param ? "Dark" : "Light";
                         });
