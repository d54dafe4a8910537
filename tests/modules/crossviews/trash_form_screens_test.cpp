// Pictures of the trash window for a person to look at, in the light and the dark look: grouped by
// Deleted with one section collapsed, and grouped by Type. Each picture's subject is checked first:
// its rows, the collapsed section's count, and that the look's colours reached the picture.

#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/trash_form_fixture.h"

#include "app/widgets/window_look.h"

#include <QHeaderView>
#include <QImage>

namespace {

// Drives the trash window through seven trashed rows and stores a picture of it, once per value of
// the bool parameter. SetUp turns that parameter into the program's look before a test builds its
// window, and TearDown takes the window down before the light look returns. A test calls fill,
// sets or changes the grouping, compares the model's rows or sections and ends with shoot, so a
// wrong list shows up as a failed check beside its picture.
class TrashScreensTest : public TrashFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TrashFormTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        TrashFormTest::TearDown();
        ApplyProgramLook(false);
    }
    void fill()
    {
        // Offsets are in days from Thursday noon, 15 October 2026: t - 0.1 is 09:36 the same day,
        // t - 3 is Monday the 12th, and t - 16 and t - 17 are 29 and 28 September, both in the
        // week two before this one.
        const TDateTime t = thursday();
        trashAt(bookkeeping::contact(*db, QStringLiteral("Clara Holm")), t - 0.1, QStringLiteral("Contacts"));
        trashAt(bookkeeping::passEntry(*db, QStringLiteral("Bank login")), t - 0.2,
                QStringLiteral("Passwords"));
        trashAt(bookkeeping::note(*db, QStringLiteral("Recipes")), t - 1, QStringLiteral("Kitchen"));
        const qint64 calendar = bookkeeping::calendar(*db);
        trashAt(bookkeeping::event(*db, calendar, QStringLiteral("Dentist")), t - 3,
                QStringLiteral("Calendar"));
        trashAt(bookkeeping::contact(*db, QStringLiteral("Old neighbour")), t - 16,
                QStringLiteral("Contacts"));
        trashAt(bookkeeping::note(*db, QStringLiteral("Packing list")), t - 17, QStringLiteral("Travel"));
        trashAt(bookkeeping::contact(*db, QStringLiteral("School friend")), t - 180,
                QStringLiteral("Contacts"));
    }
    void shoot(const QString &Name)
    {
        const QImage image = form->grab().toImage();
        ASSERT_FALSE(image.isNull());
        qrvltest::saveScreenshot(form.get(), Name + (dark ? "_dark" : "_light"));
        // Compared with dark rather than just expected true, so a light run that comes out dark
        // fails as well.
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
        const QRect list(form->ItemsVT->mapTo(form.get(), QPoint(0, 0)), form->ItemsVT->size());
        EXPECT_GT(qrvltest::inkedPixels(image, list), 200) << "the rows were drawn";
    }

    bool dark = false;
};

TEST_P(TrashScreensTest, GroupedByDeletedWithACollapsedSection)
{
    fill();
    // Bit 8 (value 256) is the section two weeks ago. It is set before open, so the first filling
    // already finds it collapsed; rows still lists its two entries because it walks the model and
    // not the visible tree.
    Settings::Trash.CollapsedSections = 1 << 8;
    open(900, 420);
    EXPECT_EQ(rows(), (QStringList{"TODAY", "  Clara Holm", "  Bank login", "YESTERDAY", "  Recipes",
                                   "MONDAY", "  Dentist", "TWO WEEKS AGO (2)", "  Old neighbour",
                                   "  Packing list", "OLDER", "  School friend"}));
    shoot(QStringLiteral("trash_screen_by_deleted"));
}

TEST_P(TrashScreensTest, GroupedByType)
{
    fill();
    open(900, 420);
    form->View().SetSortField(401);
    refill();
    // The seven rows fall into four kinds: three contacts, two notes, one event and one password
    // entry.
    EXPECT_EQ(form->SectionCount(), 4);
    for (const char *kind : {"CONTACTS", "NOTES", "CALENDAR", "PASSWORDS"})
        EXPECT_NE(section(QLatin1String(kind)), nullptr) << kind;
    shoot(QStringLiteral("trash_screen_by_type"));
}

INSTANTIATE_TEST_SUITE_P(Looks, TrashScreensTest, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Dark" : "Light"; });

} // namespace
