// The hot keys page: the command tree as the modules allow it, conflicts between commands of one
// module group and the program-wide groups (with the question answered Yes or No), keys pressed
// on a command and typed into the hot-key edit, None, Reset and the switch, and OK through the
// real window.

#include "options_dialog_fixture.h"

#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "options/dialog/options_hotkey_edit.h"
#include "options/dialog/options_shortcuts_page.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <deque>

namespace {

constexpr int Ctrl = scCtrl, Shift = scShift, Alt = scAlt;

// The hot keys page's controls in a dialog of their own, with the behaviour attached to them and
// the program's shortcut list and switches as a test left them restored afterwards.
class ShortCutsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedList = ShortCutList;
        savedEnabled = Settings::ShortCuts.Enabled;
        savedModules = ModuleEnabled;
        ShortCutList.clear();
        for (const TShortcutRow &r : ShortcutTable())
            if (r.command)
                ShortCutList[r.command] = QString::number(r.defaultCode);
        Settings::ShortCuts.Enabled = true;
        ModuleEnabled.fill(true);
        auto *layout = new QVBoxLayout(&dialog);
        edit = new THotKey(&dialog);
        edit->setObjectName(QStringLiteral("ShortCutHK"));
        tree = new QTreeWidget(&dialog);
        tree->setObjectName(QStringLiteral("ShortCutsVT"));
        tree->setHeaderHidden(true);
        layout->addWidget(edit);
        layout->addWidget(tree);
        for (const char *name : {"ShortCutDisableBtn", "ShortCutResetBtn", "ShortCutNoneBtn"}) {
            auto *button = new QPushButton(&dialog);
            button->setObjectName(QLatin1String(name));
            layout->addWidget(button);
        }
        ctx.Dialog = &dialog;
        ctx.Updating = [this] { return updating; };
        ctx.Changed = [this] { ++changes; };
    }
    void TearDown() override
    {
        page.reset();
        ShortCutList = savedList;
        Settings::ShortCuts.Enabled = savedEnabled;
        ModuleEnabled = savedModules;
    }
    // Shows the settings on the page, as the window does when it opens.
    void load()
    {
        page = std::make_unique<TShortCutsPageBehaviour>(ctx);
        updating = true;
        page->AfterLoad();
        updating = false;
        changes = 0;
    }
    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(QLatin1String(name)); }
    QTreeWidgetItem *node(int command)
    {
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c) {
                QTreeWidgetItem *item = tree->topLevelItem(g)->child(c);
                if (ShortcutTable()[TShortCutsPageBehaviour::NodeRow(item)].command == command)
                    return item;
            }
        return nullptr;
    }
    int shortCut(int command)
    {
        QTreeWidgetItem *item = node(command);
        EXPECT_NE(item, nullptr) << command;
        return item ? TShortCutsPageBehaviour::NodeShortCut(item) : -1;
    }
    void focus(int command)
    {
        QTreeWidgetItem *item = node(command);
        ASSERT_NE(item, nullptr) << command;
        tree->setCurrentItem(item);
    }
    std::vector<int> commandsShown()
    {
        std::vector<int> shown;
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            for (int c = 0; c < tree->topLevelItem(g)->childCount(); ++c)
                shown.push_back(
                    ShortcutTable()[TShortCutsPageBehaviour::NodeRow(tree->topLevelItem(g)->child(c))]
                        .command);
        return shown;
    }

    // Runs the command; each question it asks is answered from answers (No once they run out) and
    // its text recorded.
    QStringList answering(std::deque<QMessageBox::StandardButton> answers,
                          const std::function<void()> &command)
    {
        QStringList asked;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            asked << box->text();
            const QMessageBox::StandardButton answer = answers.empty() ? QMessageBox::No : answers.front();
            if (!answers.empty())
                answers.pop_front();
            box->button(answer)->click();
        });
        answerer.start(5);
        command();
        answerer.stop();
        return asked;
    }

    // Key events as the desktop sends them: the modifiers held before the key, tracked here.
    void press(QWidget *w, Qt::Key key) { send(w, QEvent::KeyPress, key); }
    void release(QWidget *w, Qt::Key key) { send(w, QEvent::KeyRelease, key); }
    void send(QWidget *w, QEvent::Type type, Qt::Key key)
    {
        QKeyEvent event(type, key, held);
        QApplication::sendEvent(w, &event);
        const Qt::KeyboardModifier own = key == Qt::Key_Control ? Qt::ControlModifier
                                         : key == Qt::Key_Shift ? Qt::ShiftModifier
                                         : key == Qt::Key_Alt   ? Qt::AltModifier
                                                                : Qt::NoModifier;
        if (own != Qt::NoModifier)
            held = type == QEvent::KeyPress ? held | own : held & ~Qt::KeyboardModifiers(own);
    }
    // Types key with the modifiers into the edit: modifiers down, key down and up, modifiers up.
    void type(QWidget *w, Qt::Key key, int modifiers)
    {
        const std::pair<int, Qt::Key> mods[] = {
            {Ctrl, Qt::Key_Control}, {Shift, Qt::Key_Shift}, {Alt, Qt::Key_Alt}};
        for (const auto &[bit, modKey] : mods)
            if (modifiers & bit)
                press(w, modKey);
        press(w, key);
        release(w, key);
        for (const auto &[bit, modKey] : mods)
            if (modifiers & bit)
                release(w, modKey);
    }

    EnglishTexts english;
    QDialog dialog;
    THotKey *edit = nullptr;
    QTreeWidget *tree = nullptr;
    TOptionsPageContext ctx;
    bool updating = false;
    int changes = 0;
    std::unique_ptr<TShortCutsPageBehaviour> page;
    Qt::KeyboardModifiers held;

private:
    QMap<int, QString> savedList;
    bool savedEnabled = true;
    TModuleFlags savedModules{};
};

// The words the key table names, and the none text for words without a key.
TEST_F(ShortCutsPageTest, CaptionsNameTheKeysOrSayNone)
{
    const struct
    {
        int word;
        const char *caption;
    } cases[] = {
        {0x6053, "Ctrl+Shift+S"}, {0x4020, "Ctrl+Space"},   {0x2020, "Shift+Space"}, {0x0075, "F6"},
        {0x002D, "Ins"},          {0x60BB, "Ctrl+Shift+="}, {0x8041, "Alt+A"},       {0, "None"},
        {Ctrl, "None"},           {Ctrl | Shift, "None"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortCutCaption(c.word), QLatin1String(c.caption)) << std::hex << c.word;
}

// Which commands the tree offers as modules are switched off, with their captions.
TEST_F(ShortCutsPageTest, TreeOffersTheCommandsOfEnabledModules)
{
    ShortCutList[103] = QStringLiteral("0");
    load();
    EXPECT_EQ(tree->topLevelItemCount(), 8);
    EXPECT_EQ(commandsShown().size(), 82u);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Create"));
    EXPECT_EQ(node(100)->text(0), LangText(1501).remove(u'&') + QStringLiteral(":  Ctrl+Shift+S"));
    EXPECT_EQ(node(103)->text(0), LangText(2222).remove(u'&') + QStringLiteral(":  None"));
    for (int piece = 0; piece < 4; ++piece)
        EXPECT_EQ(node(511 + piece)->text(0), LangTextPart(996, piece) + QStringLiteral(":  ") +
                                                  ShortCutCaption(ShortcutTable()[69 + piece].defaultCode));
    // The first command of the first group is the one chosen, and the edit shows its shortcut.
    EXPECT_EQ(tree->currentItem(), node(100));
    EXPECT_EQ(edit->HotKey(), 0x6053);
    EXPECT_TRUE(edit->isEnabled());

    const struct
    {
        int module;
        std::vector<int> gone;
        std::vector<int> kept;
    } cases[] = {
        {1, {101, 201, 300, 309, 307}, {100, 102, 700, 411, 809}},
        {5, {105, 206, 809, 811}, {101, 300, 602, 199}},
        {2, {102, 202, 411, 415}, {103, 500, 514}},
    };
    for (const auto &c : cases) {
        ModuleEnabled.fill(true);
        ModuleEnabled[size_t(c.module)] = false;
        load();
        const std::vector<int> shown = commandsShown();
        for (int gone : c.gone)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), gone), 0) << c.module << " " << gone;
        for (int kept : c.kept)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), kept), 1) << c.module << " " << kept;
    }
}

// A command of a disabled module keeps its stored shortcut on OK while every shown one is written.
TEST_F(ShortCutsPageTest, OkKeepsTheShortcutsOfDisabledModules)
{
    ModuleEnabled[1] = false;
    ShortCutList[300] = QString::number(Ctrl | 'Y');
    load();
    focus(700);
    type(edit, Qt::Key_F9, 0);
    EXPECT_GT(changes, 0);
    page->AfterApply();
    EXPECT_EQ(LookupShortcut(700, false), 0x78);
    EXPECT_EQ(LookupShortcut(300, false), Ctrl | 'Y');
    EXPECT_EQ(LookupShortcut(101, false), Ctrl | Shift | 'T');
}

// Conflicts: only commands of the focused command's own group mask or of a program-wide group
// are asked about; Yes takes the shortcut from the other, No leaves both as they were.
TEST_F(ShortCutsPageTest, ConflictsAskWithinTheModuleAndTheProgramWideGroups)
{
    const struct
    {
        const char *what;
        int focused, other;
        Qt::Key key;
        int modifiers;
        QMessageBox::StandardButton answer;
        bool asks;
        bool taken; // the focused command has the new shortcut afterwards
    } cases[] = {
        {"calendar vs calendar, yes", 300, 301, Qt::Key_W, Ctrl, QMessageBox::Yes, true, true},
        {"calendar vs calendar, no", 300, 301, Qt::Key_W, Ctrl, QMessageBox::No, true, false},
        {"calendar vs mail", 300, 807, Qt::Key_U, Ctrl, QMessageBox::Yes, false, true},
        {"calendar vs program-wide", 300, 700, Qt::Key_L, Ctrl, QMessageBox::Yes, true, true},
        {"program-wide vs calendar", 700, 300, Qt::Key_D, Ctrl, QMessageBox::Yes, false, true},
        {"program-wide vs program-wide, no", 700, 701, Qt::Key_Q, Ctrl, QMessageBox::No, true, false},
        {"notes vs to-dos", 500, 411, Qt::Key_R, Ctrl | Shift, QMessageBox::Yes, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load();
        const int word = HotKeyAfterPress(KeySequenceToShortCut(QKeySequence(c.key)) & 0xFF, c.modifiers);
        const int focusedBefore = shortCut(c.focused);
        // The other command holds the word (cases where it does not by default give it first).
        if (shortCut(c.other) != word) {
            focus(c.other);
            answering({}, [&] { type(edit, c.key, c.modifiers); });
            ASSERT_EQ(shortCut(c.other), word);
        }
        focus(c.focused);
        const QStringList asked = answering({c.answer}, [&] { type(edit, c.key, c.modifiers); });
        ASSERT_EQ(asked.size(), c.asks ? 1 : 0) << asked.join(u'/').toStdString();
        if (c.asks) {
            EXPECT_TRUE(asked[0].contains(ShortCutCaption(word))) << asked[0].toStdString();
            EXPECT_TRUE(asked[0].contains(QStringLiteral(" - ") + node(c.other)->text(0).section(u':', 0, 0)))
                << asked[0].toStdString();
        }
        EXPECT_EQ(shortCut(c.focused), c.taken ? word : focusedBefore);
        // Taken from the other after a question, shared without one, kept after No.
        EXPECT_EQ(shortCut(c.other), c.asks && c.taken ? 0 : word);
        // No shows the focused command's own shortcut again.
        EXPECT_EQ(edit->HotKey(), shortCut(c.focused));
        EXPECT_TRUE(node(c.focused)->text(0).endsWith(ShortCutCaption(shortCut(c.focused))));
    }
}

// Keys pressed and released on a command in the tree and in the edit: a modifier alone shows
// only modifiers and removes the shortcut once the last one is up; a key with modifiers stays.
TEST_F(ShortCutsPageTest, KeySequencesOnTheTreeAndInTheEdit)
{
    struct Step
    {
        bool down;
        Qt::Key key;
        int nodeAfter; // the command's shortcut after the step, -1: as it was
        int editAfter;
    };
    const int before = Ctrl | Shift | 'S';
    const struct
    {
        const char *what;
        std::vector<Step> steps;
    } cases[] = {
        {"Ctrl alone removes", {{true, Qt::Key_Control, -1, Ctrl}, {false, Qt::Key_Control, 0, 0}}},
        {"Ctrl and Shift change nothing while held",
         {{true, Qt::Key_Control, -1, Ctrl},
          {true, Qt::Key_Shift, -1, Ctrl | Shift},
          {false, Qt::Key_Shift, -1, Ctrl},
          {false, Qt::Key_Control, 0, 0}}},
        {"Ctrl+A kept",
         {{true, Qt::Key_Control, -1, Ctrl},
          {true, Qt::Key_A, Ctrl | 'A', Ctrl | 'A'},
          {false, Qt::Key_A, Ctrl | 'A', Ctrl | 'A'},
          {false, Qt::Key_Control, Ctrl | 'A', Ctrl | 'A'}}},
        {"Ctrl+Space typed",
         {{true, Qt::Key_Control, -1, Ctrl},
          {true, Qt::Key_Space, Ctrl | 0x20, Ctrl | 0x20},
          {false, Qt::Key_Space, Ctrl | 0x20, Ctrl | 0x20},
          {false, Qt::Key_Control, Ctrl | 0x20, Ctrl | 0x20}}},
        {"Alt+Shift+Space typed",
         {{true, Qt::Key_Alt, -1, Alt},
          {true, Qt::Key_Shift, -1, Alt | Shift},
          {true, Qt::Key_Space, Alt | Shift | 0x20, Alt | Shift | 0x20},
          {false, Qt::Key_Space, Alt | Shift | 0x20, Alt | Shift | 0x20},
          {false, Qt::Key_Alt, Alt | Shift | 0x20, Alt | Shift | 0x20},
          {false, Qt::Key_Shift, Alt | Shift | 0x20, Alt | Shift | 0x20}}},
        {"a plain key replaces", {{true, Qt::Key_F7, 0x76, 0x76}, {false, Qt::Key_F7, 0x76, 0x76}}},
    };
    for (const bool inTree : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inTree ? " in the tree" : " in the edit"));
            // Command 100 of the first group: no other program-wide command has these words.
            ShortCutList[199] = QStringLiteral("0");
            load();
            focus(100);
            ASSERT_EQ(shortCut(100), before);
            QWidget *target = inTree ? static_cast<QWidget *>(tree) : edit;
            for (const Step &s : c.steps) {
                answering({}, [&] { s.down ? press(target, s.key) : release(target, s.key); });
                EXPECT_EQ(shortCut(100), s.nodeAfter < 0 ? before : s.nodeAfter) << s.key << " " << s.down;
                EXPECT_EQ(edit->HotKey(), s.editAfter) << s.key << " " << s.down;
            }
            EXPECT_EQ(held, Qt::NoModifier);
        }
    }
}

// The tree keeps its navigation keys while no modifier is held; with one they are a shortcut.
TEST_F(ShortCutsPageTest, NavigationKeysMoveUnlessAModifierIsHeld)
{
    load();
    focus(100);
    type(tree, Qt::Key_Down, 0);
    EXPECT_EQ(tree->currentItem(), node(101));
    EXPECT_EQ(shortCut(100), Ctrl | Shift | 'S');
    EXPECT_EQ(edit->HotKey(), Ctrl | Shift | 'T');
    // Ctrl+Shift+Up is a to-do command's shortcut: program-wide commands do not conflict with it.
    const QStringList asked = answering({}, [&] { type(tree, Qt::Key_Up, Ctrl | Shift); });
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(tree->currentItem(), node(101));
    EXPECT_EQ(shortCut(101), Ctrl | Shift | 0x26);
    // A group takes no shortcut.
    tree->setCurrentItem(tree->topLevelItem(1));
    type(tree, Qt::Key_F8, 0);
    EXPECT_EQ(TShortCutsPageBehaviour::NodeShortCut(tree->topLevelItem(1)), 0);
    EXPECT_FALSE(edit->isEnabled());
}

// None empties every command; Reset after it gives every command its default again, the two
// without one included; OK writes them all.
TEST_F(ShortCutsPageTest, ResetAfterNoneGivesTheDefaultsBack)
{
    for (const TShortcutRow &r : ShortcutTable())
        if (r.command)
            ShortCutList[r.command] = QString::number(Alt | 'Z');
    load();
    focus(309);
    button("ShortCutNoneBtn")->click();
    for (const int command : commandsShown())
        EXPECT_EQ(shortCut(command), 0) << command;
    EXPECT_EQ(edit->HotKey(), 0);
    EXPECT_EQ(edit->text(), QStringLiteral("None"));
    EXPECT_EQ(changes, 1);

    button("ShortCutResetBtn")->click();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit->HotKey(), 0x2D);
    int checked = 0;
    for (const TShortcutRow &r : ShortcutTable())
        if (r.command) {
            EXPECT_EQ(shortCut(r.command), r.defaultCode) << r.command;
            ++checked;
        }
    EXPECT_EQ(checked, 90 - 8);
    EXPECT_EQ(shortCut(706), 0);
    EXPECT_EQ(shortCut(707), 0);
    EXPECT_EQ(shortCut(105), Ctrl | Shift | 'B');
    page->AfterApply();
    EXPECT_EQ(LookupShortcut(510, false), Ctrl | Shift | 0xBB);
    EXPECT_EQ(LookupShortcut(706, false), 0);
    EXPECT_EQ(ShortCutList.value(706), QStringLiteral("0"));
}

// The switch turns the tree and the edit off; OK keeps every chosen shortcut with the switch off,
// and showing the page again shows them unchanged.
TEST_F(ShortCutsPageTest, SwitchingOffKeepsTheShortcuts)
{
    load();
    EXPECT_EQ(button("ShortCutDisableBtn")->text(), LangText(55));
    focus(704);
    type(edit, Qt::Key_F11, Shift);
    button("ShortCutDisableBtn")->click();
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(button("ShortCutDisableBtn")->text(), LangText(56));
    EXPECT_NE(LangText(55), LangText(56));
    page->AfterApply();
    EXPECT_FALSE(Settings::ShortCuts.Enabled);
    EXPECT_EQ(LookupShortcut(704, false), Shift | 0x7A);
    EXPECT_EQ(LookupShortcut(704, true), 0);

    load();
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(button("ShortCutDisableBtn")->text(), LangText(56));
    EXPECT_EQ(shortCut(704), Shift | 0x7A);
    button("ShortCutDisableBtn")->click();
    EXPECT_TRUE(tree->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    page->AfterApply();
    EXPECT_TRUE(Settings::ShortCuts.Enabled);
    EXPECT_EQ(LookupShortcut(704, true), Shift | 0x7A);
}

} // namespace

// The page in the real window: a key typed for a calendar command reaches the shortcut list and
// the settings file on OK, and Cancel drops what was chosen.
namespace {
class ShortCutsWindowTest : public optionstest::OptionsDialogTest
{
};
} // namespace

TEST_F(ShortCutsWindowTest, OkWritesTheChosenShortcut)
{
    readSettings("[ShortCuts]\n300=0\n");
    ASSERT_EQ(LookupShortcut(300, false), 0);
    ASSERT_EQ(LookupShortcut(301, false), Ctrl | 'W');
    QString shot;
    bool applyEnabled = false;
    qrvltest::onNextModal<TOptionsDialog>([&](TOptionsDialog *d) {
        d->resize(860, 600);
        auto *tree = d->findChild<QTreeWidget *>(QStringLiteral("ShortCutsVT"));
        auto *edit = d->findChild<THotKey *>(QStringLiteral("ShortCutHK"));
        ASSERT_TRUE(tree && edit);
        const auto found = tree->findItems(LangText(806).remove(u'&') + QStringLiteral(":  None"),
                                           Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found[0]);
        tree->scrollToItem(found[0]);
        EXPECT_EQ(edit->text(), QStringLiteral("None"));
        QTest::keyClick(edit, Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(found[0]->text(0), LangText(806).remove(u'&') + QStringLiteral(":  Ctrl+J"));
        applyEnabled = d->ApplyBtn()->isEnabled();
        QCoreApplication::processEvents();
        shot = qrvltest::saveScreenshot(d, QStringLiteral("options_hot_keys"));
        d->OKBtn()->click();
    });
    bool modulesChanged = true;
    EXPECT_TRUE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged, QStringLiteral("ShortCutsTS")));
    EXPECT_TRUE(applyEnabled);
    EXPECT_FALSE(shot.isEmpty());
    EXPECT_EQ(LookupShortcut(300, false), Ctrl | 'J');
    EXPECT_EQ(LookupShortcut(301, false), Ctrl | 'W');
    EXPECT_TRUE(Settings::ShortCuts.Enabled);
    EXPECT_EQ(written().value(QStringLiteral("ShortCuts"), QStringLiteral("300")),
              QString::number(Ctrl | 'J'));

    qrvltest::onNextModal<TOptionsDialog>([&](TOptionsDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("ShortCutNoneBtn"))->click();
        d->CancelBtn()->click();
    });
    EXPECT_FALSE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged, QStringLiteral("ShortCutsTS")));
    EXPECT_EQ(LookupShortcut(300, false), Ctrl | 'J');
}
