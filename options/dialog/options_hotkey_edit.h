#pragma once

// The hot-key edit of the hot keys page: a line edit that captures the keys pressed in it and
// holds them as a stored shortcut word (virtual key in the low byte, 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt; app/widgets/menu_shortcuts.h). Every key of the key table can be the key, Space
// included; no combination is refused and no modifier is forced. While only modifiers are held
// the word has no key and the edit shows the modifiers alone. User-interface thread only.

#include <QLineEdit>

class QKeyEvent;

// The desktop virtual-key code of the key of a key event: 16, 17, 18 and 20 for Shift, Ctrl, Alt
// and Caps Lock, 0 for a key the key table does not know.
int KeyEventVirtualKey(const QKeyEvent &event);
// The Shift, Ctrl and Alt bits held once the event has happened (a pressed modifier counts as
// held, a released one as no longer held).
int KeyEventModifiers(const QKeyEvent &event);
// The word after a key went down: the key (none for a modifier key) with the held modifiers.
int HotKeyAfterPress(int virtualKey, int heldModifiers);
// The word after a key came up: a word without a key loses the modifiers no longer held once
// Shift, Ctrl or Alt is released, so releasing the last one empties it; a word with a key stays.
int HotKeyAfterRelease(int current, int virtualKey, int heldModifiers);
// The text of a shortcut word (modifier and key names), or the "none" text for a word without a key.
QString ShortCutCaption(int shortCut);

class THotKey : public QLineEdit
{
    Q_OBJECT
public:
    explicit THotKey(QWidget *parent = nullptr);

    int HotKey() const { return m_hotKey; }
    // Shows the word without telling anyone (the page sets what a command has).
    void SetHotKey(int shortCut);

signals:
    // The user pressed or released keys that changed the word.
    void HotKeyChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showWord();

    int m_hotKey = 0;
};
