// Pictures of the tag property box with its colour list open, and of the tag picker over three
// contacts with coloured chips and mixed boxes, in the light and the dark look. Each picture's
// subject is checked first: the list's entries, the boxes' states, ink in the chips and that the
// look's colours reached the picture.

#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/tag_dialogs_fixture.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/window_look.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QKeySequenceEdit>
#include <QLineEdit>

namespace {

// Draws the two tag dialogs in both looks and measures the pictures, so that a widget which holds
// the right state but paints nothing, or paints in the wrong colours, fails. The parameter is
// false for light and true for dark; SetUp applies that look on top of the fixture's database,
// then a test body stores its contacts and opens a dialog with show(), without a modal loop.
// Widget state is asserted before the picture is judged, and look() gives the screenshot names a
// suffix that keeps the two runs apart.
class TagDialogsScreensTest : public TagDialogsTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The fixture resets the settings, so the theme is written after it; if the database copy
    // fails, the assertion returns before the look changes.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TagDialogsTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    // The light look goes back on for tests that follow in the same process, since the look
    // outlives the dialog.
    void TearDown() override
    {
        TagDialogsTest::TearDown();
        ApplyProgramLook(false);
    }
    QString look() const { return dark ? QStringLiteral("_dark") : QStringLiteral("_light"); }

    bool dark = false;
};

TEST_P(TagDialogsScreensTest, PropertyBoxWithItsColourList)
{
    storeContact(QStringLiteral("Anna"), QStringLiteral("project"));
    // The low byte is red, so 0x0000FF must come up as entry 10, counted after entry 0 for no
    // colour.
    AssignTagColor(*db, QStringLiteral("project"), 0x0000FF);
    AssignTagShortcut(QStringLiteral("project"), KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_F7)));
    TTagPropDialog dialog(nullptr, QStringLiteral("project"));
    dialog.show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog.isVisible(); }));
    ASSERT_EQ(dialog.ColorCB->currentIndex(), 10) << "red is the tenth standard colour";
    ASSERT_FALSE(dialog.ShortCutHK->keySequence().isEmpty());
    const QImage box = dialog.grab().toImage();
    qrvltest::saveScreenshot(&dialog, QStringLiteral("tag_prop_dialog") + look());
    EXPECT_EQ(qrvltest::mostlyDark(box), dark);

    dialog.ColorCB->showPopup();
    // The open list is a window of its own, so it is grabbed apart from the dialog.
    QWidget *list = dialog.ColorCB->view()->window();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return list->isVisible(); }));
    EXPECT_EQ(dialog.ColorCB->view()->model()->rowCount(), 24);
    const QImage image = list->grab().toImage();
    qrvltest::saveScreenshot(list, QStringLiteral("tag_prop_colour_list") + look());
    // Row 1 is the first real colour. Its rectangle is moved into the popup window's coordinates,
    // because the image shows that whole window.
    const QRect firstBox = dialog.ColorCB->view()->visualRect(dialog.ColorCB->view()->model()->index(1, 0));
    EXPECT_GT(
        qrvltest::inkedPixels(image, firstBox.translated(dialog.ColorCB->view()->mapTo(list, QPoint()))), 0)
        << "the black entry is painted";
    dialog.ColorCB->hidePopup();
}

TEST_P(TagDialogsScreensTest, PickerWithChipsAndMixedBoxes)
{
    const TContact &a = storeContact(QStringLiteral("A"), QStringLiteral("family, travel"));
    const TContact &b = storeContact(QStringLiteral("B"), QStringLiteral("family"));
    const TContact &c = storeContact(QStringLiteral("C"), QStringLiteral("family, work"));
    AddKnownTags({QStringLiteral("family"), QStringLiteral("holidays"), QStringLiteral("travel"),
                  QStringLiteral("work")});
    AssignTagColor(*db, QStringLiteral("family"), 0x00A000);
    AssignTagColor(*db, QStringLiteral("work"), 0xF0CAA6);
    TSelectTagsDialog dialog(nullptr, *db, QStringList{idOf(a), idOf(b), idOf(c)}.join(u','));
    dialog.resize(260, 320);
    dialog.show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return dialog.TagsVT->viewport()->isVisible(); }));
    QList<Qt::CheckState> states;
    for (TTreeNode *node : dialog.model()->allNodes())
        states << node->checkState();
    // family is on all three contacts, holidays on none, travel and work on one each: checked,
    // unchecked and twice partial, in row order.
    ASSERT_EQ(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked,
                                             Qt::PartiallyChecked}));
    dialog.TagsVT->setCurrentIndex(dialog.model()->index(3, 0));
    const QImage image = dialog.grab().toImage();
    qrvltest::saveScreenshot(&dialog, QStringLiteral("tag_picker") + look());
    EXPECT_EQ(qrvltest::mostlyDark(image), dark);
    for (int row = 0; row < 4; ++row) {
        const QRect cell = dialog.TagsVT->visualRect(dialog.model()->index(row, 0));
        EXPECT_GT(qrvltest::inkedPixels(image,
                                        cell.translated(dialog.TagsVT->viewport()->mapTo(&dialog, QPoint()))),
                  20)
            << "row " << row << " shows its chip";
    }
}

// Bool() gives false, then true; the test names end in Light or Dark instead of an index.
INSTANTIATE_TEST_SUITE_P(Looks, TagDialogsScreensTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
