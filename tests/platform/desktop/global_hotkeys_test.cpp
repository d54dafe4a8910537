/*
 * Tries the global hot keys on a private X server, where real key presses from xdotool have to
 * come back as the ids the keys were registered with. A second Xlib client competes for the same
 * keys, which shows from outside what is grabbed and what has been released. The mapping from key
 * codes to keysyms is checked on its own, without a display.
 */
#include "platform/desktop/global_hotkeys.h"

#include "desktop_peers.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Modifier bits that are combined with a key code in the low byte: Ctrl | Shift | 'S' is 0x4000 |
// 0x2000 | 0x53 = 0x6053.
enum : int { Shift = 0x2000, Ctrl = 0x4000, Alt = 0x8000 };

class GlobalHotKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use keys without
        // a check.
        if (x.display().isEmpty())
            GTEST_FAIL() << "Xvfb did not start";
        keys = CreateGlobalHotKeys(x.display());
    }
    // Presses the key and waits for the id; true when exactly it came.
    bool pressReports(const QString &key, int id)
    {
        // The spy has to be listening before the key is pressed, or a quick signal would be
        // missed.
        QSignalSpy spy(keys.get(), &TGlobalHotKeys::activated);
        if (!x.xdotool({QStringLiteral("key"), key}))
            return false;
        if (!spy.wait(10000))
            return false;
        return spy.size() == 1 && spy.at(0).at(0).toInt() == id;
    }

    // Declared before keys and so destroyed after it: the hot keys let go of the display while the
    // server still runs.
    desktoptest::TXvfb x;
    std::unique_ptr<TGlobalHotKeys> keys;
};

// Another X client on the same display.
struct OtherClient
{
    explicit OtherClient(const QString &display) : d(XOpenDisplay(display.toLocal8Bit().constData())) {}
    ~OtherClient()
    {
        if (d)
            XCloseDisplay(d);
    }
    // True when the grab succeeded.
    bool grab(unsigned long sym, unsigned modifiers)
    {
        // Static because Xlib takes a plain function pointer, so the handler cannot capture a
        // local variable. It is cleared on each call, as it would otherwise keep an earlier error.
        static int error;
        error = 0;
        XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *e) {
            error = e->error_code;
            return 0;
        });
        XGrabKey(d, XKeysymToKeycode(d, sym), modifiers, DefaultRootWindow(d), True, GrabModeAsync,
                 GrabModeAsync);
        // A refused grab is reported asynchronously. The round trip brings the error in while this
        // handler is installed; later it would reach the previous one, and Xlib's default handler
        // ends the program.
        XSync(d, False);
        XSetErrorHandler(previous);
        return error == 0;
    }
    Display *d;
};

} // namespace

TEST_F(GlobalHotKeysTest, RegisteredKeysReportTheirIds)
{
    struct Case
    {
        int id;
        int shortCut;
        const char *press;
    } cases[] = {
        {100, Ctrl | Shift | 'S', "ctrl+shift+s"},
        {103, Ctrl | Shift | 'N', "ctrl+shift+n"},
        {107, Alt | 0x78, "alt+F9"},
        {199, Ctrl | 0x20, "ctrl+space"},
    };
    // All keys are registered before the first press, so each press has to pick its own id out of
    // four.
    for (const Case &c : cases)
        ASSERT_TRUE(keys->Register(c.id, c.shortCut)) << c.press;
    for (const Case &c : cases)
        EXPECT_TRUE(pressReports(QLatin1String(c.press), c.id)) << c.press;
    // Other modifiers make another key.
    QSignalSpy spy(keys.get(), &TGlobalHotKeys::activated);
    // The press that must not report goes first, and the registered one after it gives the wait
    // something to end on.
    ASSERT_TRUE(x.xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(x.xdotool({"key", "ctrl+shift+s"}));
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 100);
}

// X matches a grab against the exact modifier state, and an active lock is part of that state. The
// locks stay on, so the second press comes with both.
TEST_F(GlobalHotKeysTest, KeysWorkWithNumLockAndCapsLockOn)
{
    ASSERT_TRUE(keys->Register(100, Ctrl | Shift | 'S'));
    ASSERT_TRUE(x.xdotool({"key", "Num_Lock"}));
    EXPECT_TRUE(pressReports(QStringLiteral("ctrl+shift+s"), 100));
    ASSERT_TRUE(x.xdotool({"key", "Caps_Lock"}));
    EXPECT_TRUE(pressReports(QStringLiteral("ctrl+shift+s"), 100));
}

TEST_F(GlobalHotKeysTest, AKeyHeldByAnotherClientIsRefusedAndTheOthersStillWork)
{
    OtherClient other(x.display());
    ASSERT_NE(other.d, nullptr);
    ASSERT_TRUE(other.grab(XK_t, ControlMask | ShiftMask));
    // The other client holds the key only without locks, so grabs for the lock states could
    // succeed on their own; a refusal has to give those back too.
    EXPECT_FALSE(keys->Register(101, Ctrl | Shift | 'T'));
    EXPECT_TRUE(keys->Register(102, Ctrl | Shift | 'O'));
    EXPECT_TRUE(pressReports(QStringLiteral("ctrl+shift+o"), 102));
    // The refused key stays the other client's in every lock state: none of our grabs is left.
    ASSERT_TRUE(x.xdotool({"key", "Num_Lock"}));
    XUngrabKey(other.d, XKeysymToKeycode(other.d, XK_t), ControlMask | ShiftMask, DefaultRootWindow(other.d));
    XSync(other.d, False);
    // This grab, for the state with Num Lock on, would fail if the refused registration had left
    // one behind.
    EXPECT_TRUE(other.grab(XK_t, ControlMask | ShiftMask | Mod2Mask));
}

TEST_F(GlobalHotKeysTest, UnregisteredKeysGoBackToTheDesktop)
{
    ASSERT_TRUE(keys->Register(106, Ctrl | Shift | 'P'));
    OtherClient other(x.display());
    EXPECT_FALSE(other.grab(XK_p, ControlMask | ShiftMask));
    // The other client has its own connection, so the release must have reached the server by the
    // time its next grab is tried.
    keys->Unregister(106);
    EXPECT_TRUE(other.grab(XK_p, ControlMask | ShiftMask));
    // A key without a code, and no display at all, count as refused.
    EXPECT_FALSE(keys->Register(105, Ctrl | 0xFF));
    // A display that cannot be opened still gives an object to call, not null; its Register just
    // returns false.
    EXPECT_FALSE(CreateGlobalHotKeys(QStringLiteral(":none"))->Register(100, Ctrl | Shift | 'S'));
}

// Letters map to the lower-case keysym, as Shift is a modifier of its own, and codes without a key
// give 0.
TEST(GlobalHotKeysKeys, VirtualKeysMapToKeySyms)
{
    struct Case
    {
        int vk;
        unsigned long sym;
    } cases[] = {{'A', XK_a},     {'Z', XK_z},      {'0', XK_0},      {'9', XK_9},
                 {0x70, XK_F1},   {0x7B, XK_F12},   {0x20, XK_space}, {0x2E, XK_Delete},
                 {0x60, XK_KP_0}, {0xBB, XK_equal}, {0xFF, 0},        {0x07, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(VirtualKeyToKeySym(c.vk), c.sym) << c.vk;
}
