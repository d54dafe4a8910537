#pragma once

// The timer through which a window's command states follow a change: single-shot with a zero
// interval, so the states are set once the events of a focus, clipboard or selection change have
// run and a key finds its command enabled or not as the menus show it. UI thread only.

#include <functional>

class QObject;
class QTimer;

// A timer of Owner that runs Update; every focus change and clipboard change starts it. The window
// starts it for its own selection and rebuild signals too.
QTimer *NewCommandUpdateTimer(QObject *Owner, const std::function<void()> &Update);
