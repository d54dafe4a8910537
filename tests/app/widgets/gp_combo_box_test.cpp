/*
 * Checks row heights both as the combo box reports them and as its list lays them out. The object
 * name decides whether rows are measured one by one, so the tests set it before adding items.
 * Tests that need real geometry open the list and wait until it is visible. The picture test runs
 * once per look and restores the light one afterwards.
 */
#include "app/widgets/gp_combo_box.h"

#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>

// The location box's rows: their own heights for "LocationCB" boxes, one height for the others,
// measured again by Remeasure; pictures of the open suggestion list in both looks.

namespace gp_combo_box_test {
namespace {

TEST(GPComboBox, LocationBoxesMeasureEachRow)
{
    const struct
    {
        const char *Name;
        bool Variable;
    } cases[] = {{"WeatherLocationCB", true}, {"LocationCB", true}, {"CategoryCB", false}, {"", false}};
    for (const auto &c : cases) {
        TGPComboBox box;
        box.setObjectName(QLatin1String(c.Name));
        box.addItems(
            {QStringLiteral("Oslo"), QStringLiteral("Tromsdalen\nTromsø, Norway"), QStringLiteral("Bergen")});
        // Zero leaves the height to the box's own measuring; any other answer here is the height
        // itself.
        box.OnMeasureItem = [](int Index) { return Index == 2 ? 50 : 0; };
        EXPECT_EQ(box.VariableRows(), c.Variable) << c.Name;
        const int one = box.ItemHeightOf(0);
        EXPECT_GT(one, 0);
        EXPECT_EQ(box.ItemHeightOf(1) > one, c.Variable) << c.Name; // two lines
        // A box with equal rows ignores the 50 and keeps the common height.
        EXPECT_EQ(box.ItemHeightOf(2), c.Variable ? 50 : one) << c.Name;
        // The list's rows follow.
        const QModelIndex two = box.model()->index(2, 0);
        EXPECT_EQ(box.view()->itemDelegate()->sizeHint(QStyleOptionViewItem(), two).height(),
                  c.Variable ? 50 : one)
            << c.Name;
    }
}

TEST(GPComboBox, RemeasureAsksAgain)
{
    TGPComboBox box;
    box.setObjectName(QStringLiteral("LocationCB"));
    box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    int height = 30;
    // Captured by reference, so changing the variable changes the next answer.
    box.OnMeasureItem = [&](int) { return height; };
    box.showPopup();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return box.view()->isVisible(); }));
    EXPECT_EQ(box.view()->visualRect(box.model()->index(1, 0)).height(), 30);
    height = 44;
    // The open list must take up the new height without being closed first.
    box.Remeasure();
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return box.view()->visualRect(box.model()->index(1, 0)).height() == 44; }));
    box.hidePopup();
}

class GPComboBoxLook : public ::testing::TestWithParam<bool>
{
protected:
    // The look applies to the whole application. TearDown also runs when an assertion ends the
    // test early.
    void TearDown() override { ApplyProgramLook(false); }
};

TEST_P(GPComboBoxLook, SuggestionsScreenshot)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    QWidget window;
    window.resize(360, 60);
    auto *layout = new QVBoxLayout(&window);
    auto *box = new TGPComboBox(&window);
    box->setObjectName(QStringLiteral("WeatherLocationCB"));
    box->setEditable(true);
    box->addItems({QString::fromUtf8("Tromsø, Norway"), QString::fromUtf8("Tromsdalen\nTromsø, Norway"),
                   QStringLiteral("Troms, Norway")});
    layout->addWidget(box);
    layout->addStretch();
    window.show();
    box->showPopup();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return box->view()->isVisible(); }));
    // The list sits inside a separate popup window, so that window is grabbed rather than the
    // box's.
    QWidget *popup = box->view()->window();
    const QImage image = popup->grab().toImage();
    EXPECT_EQ(qrvltest::mostlyDark(image), dark);
    // The two-line suggestion's row holds both lines.
    const QRect twoLines = box->view()->visualRect(box->model()->index(1, 0));
    // More than one and a half times the single-line row, which leaves room for differences in
    // fonts and spacing.
    EXPECT_GT(twoLines.height(), box->view()->visualRect(box->model()->index(0, 0)).height() * 3 / 2);
    // Looks at the lower half of the row: a tall row with its second line unpainted would fail
    // here.
    EXPECT_GT(qrvltest::inkedPixels(image, twoLines.adjusted(0, twoLines.height() / 2, 0, 0)), 10);
    EXPECT_FALSE(qrvltest::saveScreenshot(popup, QStringLiteral("gp_combo_box_") + (dark ? "dark" : "light"))
                     .isEmpty());
    box->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Looks, GPComboBoxLook, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the runs Dark and Light in test output instead of by index.
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
} // namespace gp_combo_box_test
