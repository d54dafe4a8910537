#include "platform/desktop/auto_type.h"

#include "platform/desktop/global_hotkeys.h"

#include <QPointer>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The pause after each send, so that the other program takes the strokes in order with its own
// handling of each (a login page moves the focus on Tab).
constexpr int atSendPauseMs = 50;
// The pause after a key was given a character before its stroke is sent.
constexpr int atBorrowPauseMs = 30;
// The pause before borrowed keys are emptied again: a program reads the changed keymap only when
// it handles the change notice, which lies before the stroke in its queue; emptied too soon, the
// stroke would reach it as a key without a character.
constexpr int atRestorePauseMs = 300;

// A bad window id (the window has just closed) must not end the program through Xlib's default
// handler, so our requests run with a handler that only records.
int atLastError = 0;
int atRecordError(Display *, XErrorEvent *Event)
{
    atLastError = Event->error_code;
    return 0;
}

class TAtErrorTrap
{
public:
    explicit TAtErrorTrap(Display *D) : m_display(D)
    {
        atLastError = 0;
        m_previous = XSetErrorHandler(atRecordError);
    }
    ~TAtErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }

private:
    Display *m_display;
    XErrorHandler m_previous;
};

// The key symbol of a character: Latin-1 characters have their own, every other one the
// Unicode form; Tab and line ends are the keys of that name.
KeySym atCharacterKeySym(uint Ch)
{
    if (Ch == '\t')
        return XK_Tab;
    if (Ch == '\r' || Ch == '\n')
        return XK_Return;
    if ((Ch >= 0x20 && Ch <= 0x7E) || (Ch >= 0xA0 && Ch <= 0xFF))
        return KeySym(Ch);
    return KeySym(0x01000000 + Ch);
}

class TX11AutoTyper : public TAutoTyper
{
public:
    explicit TX11AutoTyper(Display *D) : m_display(D), m_root(DefaultRootWindow(D)) {}
    ~TX11AutoTyper() override
    {
        restoreNow();
        XCloseDisplay(m_display);
    }

    quint64 ActiveWindow() override
    {
        TAtErrorTrap trap(m_display);
        const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        const quint64 managed = windowProperty(m_root, active, XA_WINDOW);
        if (managed)
            return managed;
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == m_root)
            return 0;
        return focus;
    }

    qint64 WindowProcess(quint64 Window) override
    {
        TAtErrorTrap trap(m_display);
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        ::Window window = ::Window(Window);
        // The input focus may lie on a child of the top-level window that carries the id.
        for (int depth = 0; window && window != m_root && depth < 32; ++depth) {
            if (const quint64 pid = windowProperty(window, pidAtom, XA_CARDINAL))
                return qint64(pid);
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display, window, &rootReturn, &parent, &children, &count))
                return 0;
            if (children)
                XFree(children);
            window = parent;
        }
        return 0;
    }

    void TypeText(const QString &Text, TDone Done) override
    {
        m_pending = Text.toUcs4();
        m_next = 0;
        m_done = std::move(Done);
        readKeymap();
        sendPending();
    }

    void PressKey(int VirtualKey, TDone Done) override
    {
        m_pending.clear();
        m_next = 0;
        m_done = std::move(Done);
        readKeymap();
        if (const KeySym sym = VirtualKeyToKeySym(VirtualKey)) {
            const auto found = m_onKeymap.find(sym);
            if (found != m_onKeymap.end())
                strike(found->second.Code, false);
            XSync(m_display, False);
        }
        finishSend();
    }

    void RestoreKeymap(TDone Done) override
    {
        QPointer<TX11AutoTyper> self(this);
        QTimer::singleShot(m_borrowed.empty() ? 0 : atRestorePauseMs, this, [self, Done = std::move(Done)] {
            if (!self)
                return;
            self->restoreNow();
            if (Done)
                Done();
        });
    }

private:
    struct TPlace
    {
        KeyCode Code;
        bool Shift;
    };

    quint64 windowProperty(::Window Window, Atom Property, Atom Type)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        quint64 value = 0;
        if (XGetWindowProperty(m_display, Window, Property, 0, 1, False, Type, &actual, &format, &count,
                               &after, &data) == Success &&
            data && actual == Type && format == 32 && count == 1)
            value = quint64(*reinterpret_cast<unsigned long *>(data));
        if (data)
            XFree(data);
        return value;
    }

    // Where each key symbol of the current keyboard group lies, and the keys that carry nothing.
    void readKeymap()
    {
        m_onKeymap.clear();
        m_spare.clear();
        XkbStateRec state{};
        XkbGetState(m_display, XkbUseCoreKbd, &state);
        m_group = state.group;
        m_capsLock = (state.mods & LockMask) != 0;
        int minCode = 0, maxCode = 0;
        XDisplayKeycodes(m_display, &minCode, &maxCode);
        int perCode = 0;
        KeySym *map = XGetKeyboardMapping(m_display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
        for (int code = minCode; code <= maxCode; ++code) {
            bool empty = true;
            for (int i = 0; map && i < perCode; ++i)
                empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
            const bool borrowed = m_borrowed.count(KeyCode(code)) != 0;
            if (empty && !borrowed)
                m_spare.push_back(KeyCode(code));
            for (int level = 0; level < 2 && !borrowed; ++level) {
                const KeySym sym = XkbKeycodeToKeysym(m_display, KeyCode(code), m_group, level);
                if (sym != NoSymbol)
                    m_onKeymap.emplace(sym, TPlace{KeyCode(code), level == 1});
            }
        }
        m_perCode = perCode;
        if (map)
            XFree(map);
        m_shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    }

    // Sends what it can at once; a character that needs a key of its own first gets one, and the
    // rest follows after a pause.
    void sendPending()
    {
        while (m_next < m_pending.size()) {
            const KeySym sym = atCharacterKeySym(m_pending[m_next]);
            if (const auto found = m_onKeymap.find(sym); found != m_onKeymap.end()) {
                bool shift = found->second.Shift;
                KeySym lower = 0, upper = 0;
                XConvertCase(sym, &lower, &upper);
                if (m_capsLock && lower != upper)
                    shift = !shift;
                strike(found->second.Code, shift);
                ++m_next;
                continue;
            }
            if (const auto lent = m_lentFor.find(sym); lent != m_lentFor.end()) {
                strike(lent->second, false);
                ++m_next;
                continue;
            }
            XSync(m_display, False);
            if (m_spare.empty() && m_borrowed.empty()) {
                // A keymap without a free key: the character cannot be typed.
                ++m_next;
                continue;
            }
            if (m_spare.empty()) {
                RestoreKeymap([this] {
                    readKeymap();
                    sendPending();
                });
                return;
            }
            borrow(sym);
            QPointer<TX11AutoTyper> self(this);
            QTimer::singleShot(atBorrowPauseMs, this, [self] {
                if (self)
                    self->sendPending();
            });
            return;
        }
        XSync(m_display, False);
        finishSend();
    }

    void finishSend()
    {
        std::fill(m_pending.begin(), m_pending.end(), 0u);
        m_pending.clear();
        TDone done = std::move(m_done);
        m_done = nullptr;
        QTimer::singleShot(atSendPauseMs, this, [done] {
            if (done)
                done();
        });
    }

    void borrow(KeySym Sym)
    {
        const KeyCode code = m_spare.back();
        m_spare.pop_back();
        // On both levels, so that a held Shift or Caps Lock gives the same character.
        std::vector<KeySym> syms(std::max(m_perCode, 2), NoSymbol);
        syms[0] = syms[1] = Sym;
        {
            TAtErrorTrap trap(m_display);
            XChangeKeyboardMapping(m_display, code, int(syms.size()), syms.data(), 1);
        }
        m_borrowed[code] = int(syms.size());
        m_lentFor[Sym] = code;
    }

    void restoreNow()
    {
        if (m_borrowed.empty())
            return;
        TAtErrorTrap trap(m_display);
        for (const auto &[code, count] : m_borrowed) {
            std::vector<KeySym> empty(std::size_t(count), NoSymbol);
            XChangeKeyboardMapping(m_display, code, count, empty.data(), 1);
        }
        m_borrowed.clear();
        m_lentFor.clear();
    }

    void strike(KeyCode Code, bool Shift)
    {
        if (Shift && m_shiftCode)
            XTestFakeKeyEvent(m_display, m_shiftCode, True, CurrentTime);
        XTestFakeKeyEvent(m_display, Code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, Code, False, CurrentTime);
        if (Shift && m_shiftCode)
            XTestFakeKeyEvent(m_display, m_shiftCode, False, CurrentTime);
    }

    Display *m_display;
    ::Window m_root;
    std::map<KeySym, TPlace> m_onKeymap;
    std::vector<KeyCode> m_spare;
    // Borrowed keys with the number of symbols written to each, and the key each symbol got.
    std::map<KeyCode, int> m_borrowed;
    std::map<KeySym, KeyCode> m_lentFor;
    int m_perCode = 2;
    int m_group = 0;
    bool m_capsLock = false;
    KeyCode m_shiftCode = 0;
    QList<uint> m_pending;
    qsizetype m_next = 0;
    TDone m_done;
};

} // namespace

TAutoTypeRefusal AutoTypeRefusalFor(const QProcessEnvironment &Env)
{
    if (!Env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        Env.value(QStringLiteral("XDG_SESSION_TYPE"))
                .compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0)
        return TAutoTypeRefusal::Wayland;
    if (Env.value(QStringLiteral("DISPLAY")).isEmpty())
        return TAutoTypeRefusal::NoDisplay;
    return TAutoTypeRefusal::Allowed;
}

std::unique_ptr<TAutoTyper> CreateAutoTyper(TAutoTypeRefusal &Refusal, const QString &DisplayName,
                                            const QProcessEnvironment &Env)
{
    QProcessEnvironment env = Env;
    if (!DisplayName.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), DisplayName);
    Refusal = AutoTypeRefusalFor(env);
    if (Refusal != TAutoTypeRefusal::Allowed)
        return nullptr;
    Display *display = XOpenDisplay(env.value(QStringLiteral("DISPLAY")).toLocal8Bit().constData());
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        if (display)
            XCloseDisplay(display);
        Refusal = TAutoTypeRefusal::NoDisplay;
        return nullptr;
    }
    return std::make_unique<TX11AutoTyper>(display);
}
