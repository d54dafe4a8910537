#pragma once

// Typing into another program's window as the user would, for filling in a web site's login.
// X11 only: key strokes go through the XTest extension to whatever window has the keyboard focus.
// A character is typed by its key symbol on the key that carries it in the current keyboard group
// (with Shift where it sits on the second level); characters the keymap lacks are put for a moment
// on keys that carry nothing, which get their empty mapping back before the typing reports done.
// The keyboard layout itself is never switched.
//
// Wayland gives no program a way to type into another one's window, also not to a program that
// runs through XWayland: there auto-type is refused and nothing is sent.
//
// User-interface thread only: the waits that let the other program see a changed keymap run on
// timers of the calling thread.

#include <QObject>
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <memory>

enum class TAutoTypeRefusal {
    Allowed,   // an X11 session: auto-type can run
    Wayland,   // a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland)
    NoDisplay, // no X display to type on, or one without the XTest extension
};

// Why auto-type cannot run in a session with this environment; Allowed when it may try.
TAutoTypeRefusal AutoTypeRefusalFor(const QProcessEnvironment &Env);

class TAutoTyper : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    using TDone = std::function<void()>;

    // The window the user works in: _NET_ACTIVE_WINDOW of the window manager, else the input
    // focus; 0 when there is none.
    virtual quint64 ActiveWindow() = 0;
    // The process that shows the window (its _NET_WM_PID, or that of the window it lies in); 0 when
    // the window does not tell.
    virtual qint64 WindowProcess(quint64 Window) = 0;
    // Types the text into the focused window; Done runs a moment after the last stroke was sent.
    // The text is not kept after that. A key borrowed for a character off the keymap keeps it
    // until RestoreKeymap (or until all spare keys are taken), so that the other program surely
    // has read its keymap while the stroke was on its way.
    virtual void TypeText(const QString &Text, TDone Done) = 0;
    // One key press and release of a stored virtual-key code (9 Tab, 13 Enter, ...).
    virtual void PressKey(int VirtualKey, TDone Done) = 0;
    // Gives every borrowed key its empty mapping back, after a pause for the other program to
    // handle the strokes; Done runs when the keymap is as it was. The typer's end does the same
    // at once.
    virtual void RestoreKeymap(TDone Done) = 0;
};

// The typer for the X display named (empty: $DISPLAY of Env); null when Env or the display
// refuses auto-type (Refusal then says why).
std::unique_ptr<TAutoTyper>
CreateAutoTyper(TAutoTypeRefusal &Refusal, const QString &DisplayName = QString(),
                const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment());
