// Where auto-type refuses: every Wayland session, also one whose programs reach an X display
// through XWayland, and a session without any display.

#include "platform/desktop/auto_type.h"

#include "desktop_peers.h"

#include <gtest/gtest.h>

namespace {

// Either WAYLAND_DISPLAY or a session type of "wayland", in upper or lower case, is enough to
// refuse, and both outweigh DISPLAY. Without them DISPLAY alone decides: a session type of "x11"
// does not help when it is missing, and an empty type does no harm when it is there.
TEST(AutoTypeRefusalTest, WaylandAndMissingDisplaysRefuse)
{
    struct TCase
    {
        QString Display;
        QString WaylandDisplay;
        QString SessionType;
        TAutoTypeRefusal Expected;
    };
    const TCase cases[] = {
        {":5", "", "x11", TAutoTypeRefusal::Allowed},
        {":5", "", "", TAutoTypeRefusal::Allowed},
        {":5", "wayland-0", "", TAutoTypeRefusal::Wayland}, // XWayland gives the program a display too
        {":5", "", "wayland", TAutoTypeRefusal::Wayland},
        {":5", "", "Wayland", TAutoTypeRefusal::Wayland},
        {"", "wayland-0", "wayland", TAutoTypeRefusal::Wayland},
        {"", "", "x11", TAutoTypeRefusal::NoDisplay},
        {"", "", "tty", TAutoTypeRefusal::NoDisplay},
    };
    for (const TCase &c : cases) {
        QProcessEnvironment env;
        // An empty string in the table leaves the variable out of the environment instead of
        // setting it to an empty value.
        if (!c.Display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), c.Display);
        if (!c.WaylandDisplay.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), c.WaylandDisplay);
        if (!c.SessionType.isEmpty())
            env.insert(QStringLiteral("XDG_SESSION_TYPE"), c.SessionType);
        EXPECT_EQ(AutoTypeRefusalFor(env), c.Expected)
            << c.Display.toStdString() << " " << c.WaylandDisplay.toStdString() << " "
            << c.SessionType.toStdString();
    }
}

// Before each call the refusal holds another value than the one expected, so every call has to
// write it, success included: Allowed becomes Wayland, then NoDisplay, then Allowed again.
TEST(AutoTypeRefusalTest, ATyperOnlyForAnXSessionWithItsDisplay)
{
    desktoptest::TXvfb x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-1"));
    TAutoTypeRefusal refusal = TAutoTypeRefusal::Allowed;
    EXPECT_EQ(CreateAutoTyper(refusal, x.display(), wayland), nullptr)
        << "a reachable display changes nothing";
    EXPECT_EQ(refusal, TAutoTypeRefusal::Wayland);
    // A display named that nobody serves.
    EXPECT_EQ(CreateAutoTyper(refusal, QStringLiteral(":4999"), QProcessEnvironment()), nullptr);
    EXPECT_EQ(refusal, TAutoTypeRefusal::NoDisplay);
    // Declared after the Xvfb object, so the typer is destroyed while its display is still being
    // served.
    const std::unique_ptr<TAutoTyper> typer = CreateAutoTyper(refusal, x.display(), QProcessEnvironment());
    ASSERT_NE(typer, nullptr);
    EXPECT_EQ(refusal, TAutoTypeRefusal::Allowed);
    EXPECT_EQ(typer->ActiveWindow(), 0u) << "no window on the empty screen";
    EXPECT_EQ(typer->WindowProcess(0x7fffff), 0) << "a window that does not exist tells nothing";
}

} // namespace
