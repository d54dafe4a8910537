#include "ui/richtext/dialogs/drop_form.h"

#include "tests/common/screenshot.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Host
{
    Host()
    {
        widget.resize(420, 240);
        widget.setAutoFillBackground(true);
        QPalette p = widget.palette();
        p.setColor(QPalette::Window, Qt::white);
        widget.setPalette(p);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    QWidget widget;
};

QPoint globalAt(const QWidget &Parent, QPoint P)
{
    return Parent.mapToGlobal(P);
}

} // namespace

// Shown only while the left button is down; once shown it keeps its place; with the button up
// the next report hides it, even when the cursor did not move.
TEST(DropForm, ShowsWithTheButtonDownAndHidesWhenItIsUp)
{
    Host host;
    TDropForm form(&host.widget);
    const QRect bounds(20, 20, 200, 80);

    ShowDropFormAt(form, bounds, Qt::NoButton);
    EXPECT_FALSE(form.isVisible());
    ShowDropFormAt(form, bounds, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.geometry(), bounds);
    ShowDropFormAt(form, QRect(0, 0, 10, 10), Qt::LeftButton);
    EXPECT_EQ(form.geometry(), bounds);

    const QPoint inside = globalAt(host.widget, bounds.center());
    const QPoint outside = globalAt(host.widget, QPoint(300, 200));
    const struct
    {
        QPoint At;
        Qt::MouseButtons Buttons;
        bool Visible;
        bool Hover;
    } steps[] = {
        {outside, Qt::LeftButton, true, false}, {inside, Qt::LeftButton, true, true},
        {inside, Qt::LeftButton, true, true},   {outside, Qt::LeftButton, true, false},
        {inside, Qt::LeftButton, true, true},   {inside, Qt::RightButton, false, false},
        {inside, Qt::LeftButton, false, false}, // hidden stays hidden: only ShowDropFormAt shows
    };
    for (const auto &s : steps) {
        form.TrackMouse(s.Buttons, s.At);
        EXPECT_EQ(form.isVisible(), s.Visible);
        EXPECT_EQ(form.Hover(), s.Hover);
    }
    // A hidden form shows again at the new bounds.
    ShowDropFormAt(form, QRect(10, 120, 300, 60), Qt::LeftButton);
    EXPECT_EQ(form.geometry(), QRect(10, 120, 300, 60));
}

// The drag goes on to the widget below the zone, and the zone paints light blue under the cursor,
// white otherwise, both translucent over what lies beneath.
TEST(DropForm, LetsTheDragThroughAndLightsUpUnderTheCursor)
{
    Host host;
    QPalette dark = host.widget.palette();
    dark.setColor(QPalette::Window, Qt::black);
    host.widget.setPalette(dark);
    TDropForm plain(&host.widget);
    plain.SetCaption(QStringLiteral("Attach to the note"));
    plain.SetPicture(host.widget.style()->standardIcon(QStyle::SP_FileIcon));
    TDropForm lit(&host.widget);
    lit.SetCaption(QStringLiteral("Insert into the text, a caption long enough to wrap onto a second line"));
    ShowDropFormAt(plain, QRect(20, 20, 380, 90), Qt::LeftButton);
    ShowDropFormAt(lit, QRect(20, 130, 380, 90), Qt::LeftButton);
    lit.TrackMouse(Qt::LeftButton, globalAt(host.widget, QPoint(200, 175)));
    plain.TrackMouse(Qt::LeftButton, globalAt(host.widget, QPoint(200, 175)));
    ASSERT_TRUE(lit.Hover());
    ASSERT_FALSE(plain.Hover());
    EXPECT_TRUE(plain.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(host.widget.childAt(60, 60), nullptr);

    qrvltest::saveScreenshot(&host.widget, QStringLiteral("drop_form"));
    const QImage shot = host.widget.grab().toImage();
    const QColor white = shot.pixelColor(25, 25);
    const QColor blue = shot.pixelColor(25, 135);
    // 220 of 255 over black.
    EXPECT_NEAR(white.red(), 220, 3);
    EXPECT_EQ(white.red(), white.blue());
    EXPECT_NEAR(blue.blue(), 250 * 220 / 255, 3);
    EXPECT_NEAR(blue.red(), 230 * 220 / 255, 3);
    // The silver frame.
    EXPECT_NEAR(shot.pixelColor(20, 60).red(), 192, 3);
    // Something (the caption, the picture) is drawn in the middle of each zone.
    const auto inked = [&](QRect R) {
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                if (shot.pixelColor(x, y).lightness() < 120)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(QRect(60, 40, 300, 50)));
    EXPECT_TRUE(inked(QRect(60, 150, 300, 50)));
    EXPECT_FALSE(inked(QRect(22, 22, 20, 10)));
}
