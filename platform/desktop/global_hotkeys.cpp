#include "platform/desktop/global_hotkeys.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <vector>

namespace {

enum : int { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

struct TKeyRow
{
    int VirtualKey;
    unsigned long KeySym;
};
// Keys besides letters, digits and function keys that a hot key may use.
const TKeyRow KeyRows[] = {
    {0x08, XK_BackSpace},    {0x09, XK_Tab},        {0x0D, XK_Return},      {0x1B, XK_Escape},
    {0x20, XK_space},        {0x21, XK_Prior},      {0x22, XK_Next},        {0x23, XK_End},
    {0x24, XK_Home},         {0x25, XK_Left},       {0x26, XK_Up},          {0x27, XK_Right},
    {0x28, XK_Down},         {0x2D, XK_Insert},     {0x2E, XK_Delete},      {0xBA, XK_semicolon},
    {0xBB, XK_equal},        {0xBC, XK_comma},      {0xBD, XK_minus},       {0xBE, XK_period},
    {0xBF, XK_slash},        {0xC0, XK_grave},      {0xDB, XK_bracketleft}, {0xDC, XK_backslash},
    {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

// The grab also holds with these lock modifiers on, or the key would stop working with NumLock.
const unsigned LockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

class TNoHotKeys : public TGlobalHotKeys
{
public:
    bool Register(int, int) override { return false; }
    void Unregister(int) override {}
};

// Xlib reports a refused grab through the process-wide error handler after a round trip; the
// handler is set only around our own requests.
int grabError = 0;
int recordError(Display *, XErrorEvent *event)
{
    grabError = event->error_code;
    return 0;
}

class TX11HotKeys : public TGlobalHotKeys
{
public:
    explicit TX11HotKeys(Display *display) : m_display(display), m_root(DefaultRootWindow(display))
    {
        XSelectInput(m_display, m_root, KeyPressMask);
        m_notifier = new QSocketNotifier(ConnectionNumber(m_display), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TX11HotKeys::readEvents);
    }
    ~TX11HotKeys() override
    {
        for (const auto &[id, key] : m_keys)
            ungrab(key);
        XCloseDisplay(m_display);
    }

    bool Register(int id, int shortCut) override
    {
        Unregister(id);
        const unsigned long sym = VirtualKeyToKeySym(shortCut & 0xFF);
        const KeyCode code = sym ? XKeysymToKeycode(m_display, sym) : 0;
        if (!code)
            return false;
        TKey key{code, 0};
        if (shortCut & scShift)
            key.Modifiers |= ShiftMask;
        if (shortCut & scCtrl)
            key.Modifiers |= ControlMask;
        if (shortCut & scAlt)
            key.Modifiers |= Mod1Mask;
        XSync(m_display, False);
        grabError = 0;
        XErrorHandler previous = XSetErrorHandler(recordError);
        for (unsigned lock : LockVariants)
            XGrabKey(m_display, key.Code, key.Modifiers | lock, m_root, True, GrabModeAsync, GrabModeAsync);
        XSync(m_display, False);
        const bool refused = grabError != 0;
        if (refused) {
            // A partial grab would take the key from its owner in some lock states only.
            ungrab(key);
            XSync(m_display, False);
        }
        XSetErrorHandler(previous);
        if (refused)
            return false;
        m_keys[id] = key;
        return true;
    }

    void Unregister(int id) override
    {
        const auto it = m_keys.find(id);
        if (it == m_keys.end())
            return;
        ungrab(it->second);
        // A round trip: once this returns the key is free for other programs.
        XSync(m_display, False);
        m_keys.erase(it);
    }

private:
    struct TKey
    {
        KeyCode Code;
        unsigned Modifiers;
    };

    void ungrab(const TKey &key)
    {
        for (unsigned lock : LockVariants)
            XUngrabKey(m_display, key.Code, key.Modifiers | lock, m_root);
    }

    void readEvents()
    {
        std::vector<int> pressed;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != KeyPress)
                continue;
            const unsigned state = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask);
            for (const auto &[id, key] : m_keys)
                if (key.Code == event.xkey.keycode && key.Modifiers == state)
                    pressed.push_back(id);
        }
        // Signalled after the queue is drained: a receiver may register keys again.
        for (int id : pressed)
            emit activated(id);
    }

    Display *m_display;
    Window m_root;
    QSocketNotifier *m_notifier = nullptr;
    std::map<int, TKey> m_keys;
};

} // namespace

unsigned long VirtualKeyToKeySym(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x87) // F1 .. F24
        return XK_F1 + (vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69) // the number pad's digits
        return XK_KP_0 + (vk - 0x60);
    for (const TKeyRow &row : KeyRows)
        if (row.VirtualKey == vk)
            return row.KeySym;
    return 0;
}

std::unique_ptr<TGlobalHotKeys> CreateGlobalHotKeys(const QString &display)
{
    // A Wayland session lets an X client see keys only while one of its own windows has the focus:
    // no key there is global, so all count as refused.
    if (display.isEmpty() && qgetenv("XDG_SESSION_TYPE") == "wayland")
        return std::make_unique<TNoHotKeys>();
    const QByteArray name = display.toLocal8Bit();
    Display *x = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!x)
        return std::make_unique<TNoHotKeys>();
    return std::make_unique<TX11HotKeys>(x);
}
