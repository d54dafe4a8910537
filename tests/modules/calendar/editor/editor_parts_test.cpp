// The keys both editors read the same way, and the window size they remember.

#include "modules/calendar/editor/editor_parts.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using EditorParts::TWindowKey;

// The key alone does not decide the step: the modifiers, the focus in the notes and the open list
// are passed along. Return therefore stores in one row and is left to the notes in another, and a
// key that gets None stays with the focused control.
TEST(EditorWindowKeys, EachKeyStandsForItsStepAndNoOther)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Shift;
        bool NotesFocused;
        bool ListOpen;
        TWindowKey Expected;
    } cases[] = {
        {Qt::Key_Return, none, false, false, TWindowKey::Store},
        {Qt::Key_Enter, none, false, false, TWindowKey::Store},
        // In the notes Enter is a new line; Ctrl+Enter still stores.
        {Qt::Key_Return, none, true, false, TWindowKey::None},
        {Qt::Key_Return, ctrl, true, false, TWindowKey::Store},
        {Qt::Key_Escape, none, false, false, TWindowKey::Cancel},
        // The open location list takes Escape to close itself.
        {Qt::Key_Escape, none, false, true, TWindowKey::None},
        {Qt::Key_F7, none, true, false, TWindowKey::Spelling},
        {Qt::Key_F, ctrl, false, false, TWindowKey::Find},
        {Qt::Key_F, ctrl | Qt::ShiftModifier, false, false, TWindowKey::None},
        {Qt::Key_F, none, false, false, TWindowKey::None},
        {Qt::Key_A, none, false, false, TWindowKey::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditorParts::WindowKeyOf(c.Key, c.Shift, c.NotesFocused, c.ListOpen), c.Expected)
            << c.Key << " shift " << int(c.Shift) << " notes " << c.NotesFocused << " list " << c.ListOpen;
}

// Shift may join Alt, but Control or the group switch beside it rules the shortcut out, because
// AltGr, which types characters, can arrive as either.
TEST(EditorWindowKeys, AltAloneMakesAShortcut)
{
    EXPECT_TRUE(EditorParts::AltOnly(Qt::AltModifier));
    EXPECT_TRUE(EditorParts::AltOnly(Qt::AltModifier | Qt::ShiftModifier));
    EXPECT_FALSE(EditorParts::AltOnly(Qt::AltModifier | Qt::ControlModifier)) << "AltGr on some keyboards";
    EXPECT_FALSE(EditorParts::AltOnly(Qt::AltModifier | Qt::GroupSwitchModifier));
    EXPECT_FALSE(EditorParts::AltOnly(Qt::NoModifier));
}

TEST(EditorWindowSize, OnlyAnOwnSizeWithinTheScreenIsRemembered)
{
    QWidget window;
    // The position is taken from the window and the size from the arguments, so 600 by 400 must
    // not appear in the result.
    window.setGeometry(40, 30, 600, 400);
    const std::optional<QRect> normal = EditorParts::RememberedRect(&window, 620, 410);
    ASSERT_TRUE(normal.has_value());
    EXPECT_EQ(*normal, QRect(40, 30, 620, 410)) << "where the window is, at the new size";
    EXPECT_FALSE(EditorParts::RememberedRect(&window, 100000, 410).has_value()) << "wider than any screen";
    // The size is the one accepted above, so the refusal comes from the window state alone. An
    // empty result tells the caller to keep what it remembered before.
    window.setWindowState(Qt::WindowMaximized);
    EXPECT_FALSE(EditorParts::RememberedRect(&window, 620, 410).has_value())
        << "a maximized size is not its own";
}

} // namespace
