#pragma once

// Keys that work while another program has the focus. Each key is registered under an id and
// reports that id when pressed. On X11 the key is grabbed on the root window (also with NumLock
// and CapsLock on); a key another client holds already is refused. Without an X display every key
// is refused. User-interface thread only (the X connection is read through a socket notifier).

#include <QObject>

#include <functional>
#include <memory>

class TGlobalHotKeys : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // shortCut: the stored form (virtual-key code in the low byte, 0x2000 Shift, 0x4000 Ctrl,
    // 0x8000 Alt). False when the desktop refused the key or cannot take one.
    virtual bool Register(int id, int shortCut) = 0;
    virtual void Unregister(int id) = 0;

signals:
    void activated(int id);
};

// The keys on the X display named (empty: $DISPLAY); without a display one that refuses all keys.
std::unique_ptr<TGlobalHotKeys> CreateGlobalHotKeys(const QString &display = QString());

// The X key symbol of a stored virtual-key code; 0 when there is none.
unsigned long VirtualKeyToKeySym(int virtualKey);
