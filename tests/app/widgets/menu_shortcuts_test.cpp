/*
 * Checks the conversion between stored shortcut codes and Qt key sequences in both directions, and
 * that a tag's shortcut reaches its menu entry through TagShortcutHook. A code is a key number
 * combined with modifier bits, and 0 means no shortcut.
 */
#include "app/widgets/menu_shortcuts.h"

#include "app/widgets/menu_builders.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

TEST(MenuShortcuts, StoredCodesAndKeySequencesBothWays)
{
    struct Case
    {
        // Function keys are numbered in a row from 0x70 for F1, so 0x87 is 23 further on: F24.
        int code;
        const char *sequence;
    } cases[] = {
        {'A' | scCtrl, "Ctrl+A"},
        {'7' | scCtrl | scShift, "Ctrl+Shift+7"},
        {0x70 | scAlt, "Alt+F1"},
        {0x87, "F24"},
        {0x2E | scShift, "Shift+Del"},
        {0x0D | scCtrl, "Ctrl+Return"},
        {0xBC | scCtrl, "Ctrl+,"},
        {0xDB | scAlt, "Alt+["},
        {0x21, "PgUp"},
    };
    for (const Case &c : cases) {
        const QKeySequence seq = ShortCutToKeySequence(c.code);
        EXPECT_EQ(seq.toString(QKeySequence::PortableText).toStdString(), c.sequence) << c.code;
        EXPECT_EQ(KeySequenceToShortCut(seq), c.code) << c.sequence;
    }
    // Number-pad keys keep their own codes.
    const QKeySequence pad = ShortCutToKeySequence(0x65 | scCtrl);
    EXPECT_EQ(pad[0].key(), Qt::Key_5);
    // The keypad modifier alone tells this 5 from the one in the digit row; without it the way
    // back could not give 0x65.
    EXPECT_TRUE(pad[0].keyboardModifiers() & Qt::KeypadModifier);
    EXPECT_EQ(KeySequenceToShortCut(pad), 0x65 | scCtrl);
    EXPECT_EQ(KeySequenceToShortCut(ShortCutToKeySequence(0x6B)), 0x6B);
    // Nothing, and keys without a code.
    EXPECT_TRUE(ShortCutToKeySequence(0).isEmpty());
    EXPECT_TRUE(ShortCutToKeySequence(0xFF | scCtrl).isEmpty());
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), 0);
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::Key_VolumeUp)), 0);
}

TEST(MenuShortcuts, TagMenuShowsTheTagsShortcut)
{
    TagShortcutHook = [](const QString &tag) { return tag == "work" ? int('W' | scCtrl | scAlt) : 0; };
    QMenu menu;
    // The menu starts empty, so the two actions are the tags themselves.
    BuildTagsMenu(&menu, {}, {"home", "work"}, {}, "");
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions().at(0)->shortcut().isEmpty());
    EXPECT_EQ(menu.actions().at(1)->shortcut(), QKeySequence("Ctrl+Alt+W"));
    TagShortcutHook = [](const QString &) { return 0; };
}
