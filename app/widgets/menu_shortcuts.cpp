#include "app/widgets/menu_shortcuts.h"

#include <QString>

std::function<int(const QString &tag)> TagShortcutHook = [](const QString &) { return 0; };

namespace {

struct KeyCode
{
    int virtualKey;
    int qtKey;
    bool keypad;
};

// Keys without a simple range; letters, digits, function and number-pad keys are computed.
constexpr KeyCode KeyTable[] = {
    {0x08, Qt::Key_Backspace, false}, {0x09, Qt::Key_Tab, false},          {0x0D, Qt::Key_Return, false},
    {0x13, Qt::Key_Pause, false},     {0x1B, Qt::Key_Escape, false},       {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},    {0x22, Qt::Key_PageDown, false},     {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},      {0x25, Qt::Key_Left, false},         {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},     {0x28, Qt::Key_Down, false},         {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},    {0x2E, Qt::Key_Delete, false},       {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},       {0x6D, Qt::Key_Minus, true},         {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},      {0xBA, Qt::Key_Semicolon, false},    {0xBB, Qt::Key_Equal, false},
    {0xBC, Qt::Key_Comma, false},     {0xBD, Qt::Key_Minus, false},        {0xBE, Qt::Key_Period, false},
    {0xBF, Qt::Key_Slash, false},     {0xC0, Qt::Key_QuoteLeft, false},    {0xDB, Qt::Key_BracketLeft, false},
    {0xDC, Qt::Key_Backslash, false}, {0xDD, Qt::Key_BracketRight, false}, {0xDE, Qt::Key_Apostrophe, false},
};

bool qtKeyOf(int vk, int &key, bool &keypad)
{
    keypad = false;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        key = vk; // Qt's letter and digit keys use the same codes
        return true;
    }
    if (vk >= 0x60 && vk <= 0x69) {
        key = Qt::Key_0 + (vk - 0x60);
        keypad = true;
        return true;
    }
    if (vk >= 0x70 && vk <= 0x87) {
        key = Qt::Key_F1 + (vk - 0x70);
        return true;
    }
    for (const KeyCode &k : KeyTable)
        if (k.virtualKey == vk) {
            key = k.qtKey;
            keypad = k.keypad;
            return true;
        }
    return false;
}

int virtualKeyOf(int key, bool keypad)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9 && !keypad))
        return key;
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x60 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const KeyCode &k : KeyTable)
        if (k.qtKey == key && k.keypad == keypad)
            return k.virtualKey;
    for (const KeyCode &k : KeyTable) // a keypad sign typed on the main keyboard, or the reverse
        if (k.qtKey == key)
            return k.virtualKey;
    return 0;
}

} // namespace

QKeySequence ShortCutToKeySequence(int shortCut)
{
    int key = 0;
    bool keypad = false;
    if (shortCut == 0 || !qtKeyOf(shortCut & 0xFF, key, keypad))
        return {};
    Qt::KeyboardModifiers mods;
    if (shortCut & scShift)
        mods |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        mods |= Qt::ControlModifier;
    if (shortCut & scAlt)
        mods |= Qt::AltModifier;
    if (keypad)
        mods |= Qt::KeypadModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(key)));
}

int KeySequenceToShortCut(const QKeySequence &sequence)
{
    if (sequence.isEmpty())
        return 0;
    const QKeyCombination combo = sequence[0];
    const Qt::KeyboardModifiers mods = combo.keyboardModifiers();
    const int vk = virtualKeyOf(combo.key(), mods & Qt::KeypadModifier);
    if (vk == 0)
        return 0;
    return vk | (mods & Qt::ShiftModifier ? scShift : 0) | (mods & Qt::ControlModifier ? scCtrl : 0) |
           (mods & Qt::AltModifier ? scAlt : 0);
}
