// Pictures of the Today window for a person to look at, in the light and the dark look: the four
// panes with an event, a to-do, a mail folder with unread mail and a birthday, under the
// customised-view bar. Each picture's subject is checked first: the panes' places, their rows and
// that the look's colours reached the picture.

#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/today_form_fixture.h"

#include "app/widgets/window_look.h"

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QTreeView>

namespace {

class TodayScreensTest : public TodayFormTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TodayFormTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        TodayFormTest::TearDown();
        ApplyProgramLook(false);
    }
    QRect placeOf(const QWidget *Widget) const
    {
        return QRect(Widget->mapTo(form.get(), QPoint(0, 0)), Widget->size());
    }

    bool dark = false;
};

TEST_P(TodayScreensTest, FourPanesUnderTheCustomizedBar)
{
    fillDatabase();
    TMailAccount &home = storeAccount(QStringLiteral("Home"));
    putOnToday(home, mftInbox);
    putOnToday(home, mftSentItems);
    storeMessage(home, mftInbox, true);
    Settings::Today.HideCompl = true;
    Settings::Today.TasksHideCompl = true;
    open(1100, 600);
    ASSERT_TRUE(form->findChild<QWidget *>(QStringLiteral("CustomizedPnl"))->isVisible());
    ASSERT_EQ(form->MessagesSubForm()->Rows().size(), 5u) << "two accounts, three folders";
    ASSERT_EQ(form->ContSubForm()->Dates().size(), 1u);
    const QImage image = form->grab().toImage();
    ASSERT_FALSE(image.isNull());
    qrvltest::saveScreenshot(form.get(),
                             QStringLiteral("today_screen_four_panes") + (dark ? "_dark" : "_light"));
    EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
    for (const char *name : {"TasksPan", "ToDosPan", "MessagesPan", "ContPan", "CustomizedLbl"}) {
        const QWidget *w = form->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_GT(qrvltest::inkedPixels(image, placeOf(w)), 20) << name << " drew something";
    }
    // The right column sits right of the to-dos, the to-dos right of the events.
    EXPECT_LT(placeOf(form->findChild<QWidget *>(QStringLiteral("TasksPan"))).right(),
              placeOf(form->findChild<QWidget *>(QStringLiteral("ToDosPan"))).left());
    EXPECT_LT(placeOf(form->findChild<QWidget *>(QStringLiteral("ToDosPan"))).right(),
              placeOf(form->findChild<QWidget *>(QStringLiteral("EdgePan"))).left());
}

INSTANTIATE_TEST_SUITE_P(Looks, TodayScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
