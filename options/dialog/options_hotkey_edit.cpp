#include "options/dialog/options_hotkey_edit.h"

#include "app/core/language.h"
#include "app/widgets/menu_shortcuts.h"

#include <QKeyEvent>

namespace {

constexpr int hkVkShift = 0x10, hkVkControl = 0x11, hkVkMenu = 0x12, hkVkCapital = 0x14;

// The shortcut modifier a modifier key stands for, 0 for other keys.
int hotKeyModifierOfKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
        return scShift;
    case Qt::Key_Control:
        return scCtrl;
    case Qt::Key_Alt:
        return scAlt;
    default:
        return 0;
    }
}

} // namespace

int KeyEventVirtualKey(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
        return hkVkShift;
    case Qt::Key_Control:
        return hkVkControl;
    case Qt::Key_Alt:
        return hkVkMenu;
    case Qt::Key_CapsLock:
        return hkVkCapital;
    default:
        break;
    }
    const Qt::KeyboardModifiers keypad = event.modifiers() & Qt::KeypadModifier;
    return KeySequenceToShortCut(QKeySequence(QKeyCombination(keypad, Qt::Key(event.key())))) & 0xFF;
}

int KeyEventModifiers(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    int held = (mods & Qt::ShiftModifier ? scShift : 0) | (mods & Qt::ControlModifier ? scCtrl : 0) |
               (mods & Qt::AltModifier ? scAlt : 0);
    // Whether a modifier key's own bit is in the event's state differs between sources; what
    // happened to the key decides.
    if (const int own = hotKeyModifierOfKey(event.key()))
        held = event.type() == QEvent::KeyRelease ? held & ~own : held | own;
    return held;
}

int HotKeyAfterPress(int virtualKey, int heldModifiers)
{
    const bool modifierKey = virtualKey == hkVkShift || virtualKey == hkVkControl || virtualKey == hkVkMenu ||
                             virtualKey == hkVkCapital;
    return (modifierKey ? 0 : virtualKey & 0xFF) | (heldModifiers & (scShift | scCtrl | scAlt));
}

int HotKeyAfterRelease(int current, int virtualKey, int heldModifiers)
{
    if ((current & 0xFF) != 0 ||
        (virtualKey != hkVkShift && virtualKey != hkVkControl && virtualKey != hkVkMenu))
        return current;
    return current & heldModifiers & (scShift | scCtrl | scAlt);
}

QString ShortCutCaption(int shortCut)
{
    const QString text = ShortCutToKeySequence(shortCut).toString(QKeySequence::NativeText);
    return text.isEmpty() ? LangText(899) : text;
}

THotKey::THotKey(QWidget *parent) : QLineEdit(parent)
{
    // The text is what the keys made, never typed.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    showWord();
}

void THotKey::SetHotKey(int shortCut)
{
    m_hotKey = shortCut & 0xFFFF;
    showWord();
}

void THotKey::showWord()
{
    if ((m_hotKey & 0xFF) == 0 && (m_hotKey & (scShift | scCtrl | scAlt)) != 0) {
        // Modifiers without a key: named as they would be before a key, the key's name cut off.
        const QString withKey = ShortCutToKeySequence(m_hotKey | 'A').toString(QKeySequence::NativeText);
        setText(withKey.left(withKey.size() - 1));
    } else {
        setText(ShortCutCaption(m_hotKey));
    }
}

bool THotKey::event(QEvent *event)
{
    // Tab and Backtab with a modifier are keys of a shortcut here, not focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void THotKey::keyPressEvent(QKeyEvent *event)
{
    const int key = KeyEventVirtualKey(*event);
    if (key == 0) {
        event->ignore();
        return;
    }
    event->accept();
    const int word = HotKeyAfterPress(key, KeyEventModifiers(*event));
    if (word == m_hotKey)
        return;
    SetHotKey(word);
    emit HotKeyChanged();
}

void THotKey::keyReleaseEvent(QKeyEvent *event)
{
    const int key = KeyEventVirtualKey(*event);
    const int word = HotKeyAfterRelease(m_hotKey, key, KeyEventModifiers(*event));
    event->accept();
    if (word == m_hotKey)
        return;
    SetHotKey(word);
    emit HotKeyChanged();
}
