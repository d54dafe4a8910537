/*
 * Plays whole sessions with the style dialog against a small set of templates and checks what
 * comes back in the templates, the id, the name and the shortcut tables. A test calls play() to
 * store the user's actions, then EditStyleTemplate or NewStyleTemplate, which run them through
 * RichDialogShowHook once the dialog is ready. Messages go to a second hook that records them and
 * returns a prepared answer. Both hooks, the shortcut list and the tag shortcuts are global, so
 * TearDown puts them back after each test.
 */
#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/style_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "items/core/tags.h"
#include "tests/common/screenshot.h"

#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The bit 0x4000 stands for Ctrl and the low part is the letter: 'Q' is 0x51, which makes 0x4051.
// Pressing Ctrl+Q in the dialog has to arrive in the template as this number.
constexpr int CtrlQ = 0x4000 | 'Q';
constexpr int CtrlK = 0x4000 | 'K';

// Prepares three templates with the ids 1 to 3, in that order, so id 3 is found at
// StyleTemplates[2].
class StyleDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TRVStyleTemplate d;
        d.Id = 1;
        // The template holds the fixed internal name, while the list of names below shows the
        // language text for the same id.
        d.Name = QLatin1String(DefaultStyleTemplateName);
        d.ValidText = DefaultTemplateTextProperties;
        TRVStyleTemplate heading;
        heading.Id = 2;
        heading.Name = QStringLiteral("Heading");
        heading.TextStyle.Size = 16;
        heading.TextStyle.Color = QColor(0x33, 0x66, 0xFF);
        heading.ShortCut = CtrlK;
        TRVStyleTemplate quote;
        quote.Id = 3;
        quote.Name = QStringLiteral("Quote");
        quote.TextStyle.Style = fsItalic;
        quote.ParaStyle.Alignment = rvaCenter;
        style.StyleTemplates = {d, heading, quote};
        // Entries with id 0 are commands of the style list and not styles; the dialog must leave
        // them out of its base styles.
        names = {{LangText(432), 1}, {QStringLiteral("Heading"), 2}, {QStringLiteral("Quote"), 3},
                 {QStringLiteral("Modify style..."), 0}, {QStringLiteral("New style..."), 0}};
        // Records text and caption as "text|caption". A question gets the answer the test has set,
        // a plain message gets 1.
        StyleDialogMessageHook() = [this](QWidget *, const QString &text, const QString &caption, bool question) {
            messages << text + u'|' + caption;
            return question ? answer : 1;
        };
        // ShortcutConflicts calls SetUp again for each case, so messages from the previous case
        // have to go.
        messages.clear();
        // Saved before a test stores shortcuts of its own, so that TearDown can restore the list.
        savedShortcuts = ShortCutList;
        Settings::ShortCuts.Enabled = true;
    }
    void TearDown() override
    {
        StyleDialogMessageHook() = {};
        RichDialogShowHook() = {};
        ShortCutList = savedShortcuts;
        TagTables().Shortcuts.Clear();
    }
    // Plays the user: Act fills the dialog, then OK (or Cancel).
    void play(std::function<void(TRVStyleDialog &)> Act, bool Ok = true)
    {
        // Act is copied because the hook runs after play() has returned. Variables that Act itself
        // captured by reference must live until the edit call is over.
        RichDialogShowHook() = [Act, Ok](TParentModalForm &f) {
            auto &d = static_cast<TRVStyleDialog &>(f);
            Act(d);
            // A cancelled session never presses OK, yet the changes made by Act have already
            // reached the dialog.
            if (!Ok)
                return int(QDialog::Rejected);
            // Act may already have closed the dialog as accepted; pressing OK again would then
            // confirm it twice.
            if (d.result() != QDialog::Accepted)
                d.OKBtn->click();
            // If OK was refused, the result is still 0 and the caller sees a cancelled dialog.
            return d.result();
        };
    }
    static void pressKey(TRVStyleDialog &d, Qt::Key Key)
    {
        // Setting the sequence on the editor makes it report a change, as typed keys would, so the
        // dialog's conflict check runs.
        d.ShortCutHK->setKeySequence(QKeySequence(Key | Qt::ControlModifier));
    }

    TRVStyle style;
    TStyleNames names;
    QStringList messages;
    // 6 is the answer Yes, 7 is No.
    int answer = 6;
    QMap<int, QString> savedShortcuts;
};

} // namespace

TEST_F(StyleDialogTest, NamesMustBeUniqueAndNotEmpty)
{
    int id = 3;
    QString name = QStringLiteral("Quote");
    int attempts = 0;
    play([&](TRVStyleDialog &d) {
        d.StyleNameEd->setText(QStringLiteral("Heading"));
        d.OKBtn->click();
        // The result of a dialog stays 0 until it is closed, so this shows that OK was refused.
        EXPECT_EQ(d.result(), 0) << "a taken name keeps the dialog open";
        // A name made only of spaces counts as empty.
        d.StyleNameEd->setText(QStringLiteral("   "));
        d.OKBtn->click();
        EXPECT_EQ(d.result(), 0);
        ++attempts;
        d.StyleNameEd->setText(QStringLiteral("Quote")); // its own name is fine
    });
    ASSERT_TRUE(EditStyleTemplate(nullptr, style, names, id, name));
    // Shows that the actions really ran; otherwise the checks inside them would pass unseen.
    EXPECT_EQ(attempts, 1);
    // Stops the test before the list is read at places that may not exist.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], LangText(712).arg(QStringLiteral("Heading")) + u'|' + LangText(83));
    EXPECT_EQ(messages[1], LangText(707) + u'|' + LangText(83));
    EXPECT_EQ(id, 3);
    play([](TRVStyleDialog &d) { d.StyleNameEd->setText(QStringLiteral("Citation")); });
    ASSERT_TRUE(EditStyleTemplate(nullptr, style, names, id, name));
    // The new name is returned to the caller and also written into the template.
    EXPECT_EQ(name, QStringLiteral("Citation"));
    EXPECT_EQ(style.StyleTemplates[2].Name, QStringLiteral("Citation"));
    // An id no template has shows nothing.
    int missing = 42;
    bool shown = false;
    RichDialogShowHook() = [&](TParentModalForm &) {
        // Reached only if a dialog is about to be shown, which must not happen for id 42.
        shown = true;
        return 0;
    };
    EXPECT_FALSE(EditStyleTemplate(nullptr, style, names, missing, name));
    EXPECT_FALSE(shown);
}

TEST_F(StyleDialogTest, TheDefaultStyleKeepsItsNameAndCannotBeRemoved)
{
    int id = 1;
    QString name = LangText(432);
    play([](TRVStyleDialog &d) {
        EXPECT_FALSE(d.StyleNameEd->isEnabled());
        EXPECT_FALSE(d.RemoveBtn->isEnabled());
        d.SetShortCut(0x4000 | 'D');
    });
    ASSERT_TRUE(EditStyleTemplate(nullptr, style, names, id, name));
    // The translated name in the disabled box must not replace the internal one; only the shortcut
    // changes.
    EXPECT_EQ(style.StyleTemplates[0].Name, QLatin1String(DefaultStyleTemplateName));
    EXPECT_EQ(style.StyleTemplates[0].ShortCut, 0x4000 | 'D');
    // Another style can be removed: the id comes back negative, the template stays for the caller.
    id = 2;
    play([](TRVStyleDialog &d) { d.RemoveBtn->click(); });
    ASSERT_TRUE(EditStyleTemplate(nullptr, style, names, id, name));
    // The sign marks the removal and the number still tells which style is meant. The list keeps
    // its three templates.
    EXPECT_EQ(id, -2);
    EXPECT_EQ(style.StyleTemplates.size(), 3);
}

TEST_F(StyleDialogTest, ShortcutConflicts)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        Qt::Key key;
        int answer;
        bool ok;
        std::function<void(const TRVStyle &)> check;
        // Who holds the shortcut, as the message names it; empty when no question is expected.
        QString conflictName;
    };
    // The name expected for command 709 joins the texts 19381 and 509 from the first two rows with
    // a slash. Command 1200 is there to lie outside the groups the dialog checks.
    ShortcutCommandTable() = {{0, 0, 19381, 0}, {709, 0, 509, 0}, {1200, 0, 572, 0}};
    const Case cases[] = {
        {"tag answered No: the previous shortcut comes back",
         [] { TagTables().Shortcuts.SetValue(QStringLiteral("urgent"), QString::number(CtrlQ)); }, Qt::Key_Q, 7,
         true, [](const TRVStyle &s) {
             // The style had no shortcut before, so going back to the previous one means 0. The
             // dialog is still confirmed, and the tag keeps its key.
             EXPECT_EQ(s.StyleTemplates[2].ShortCut, 0);
             EXPECT_EQ(TagTables().Shortcuts.Value(QStringLiteral("urgent")), QString::number(CtrlQ));
         },
         LangText(8602) + QStringLiteral(" \"urgent\"")},
        {"tag answered Yes and confirmed: the tag loses it",
         [] { TagTables().Shortcuts.SetValue(QStringLiteral("urgent"), QString::number(CtrlQ)); }, Qt::Key_Q, 6,
         true, [](const TRVStyle &s) {
             EXPECT_EQ(s.StyleTemplates[2].ShortCut, CtrlQ);
             EXPECT_TRUE(TagTables().Shortcuts.Value(QStringLiteral("urgent")).isEmpty());
         },
         LangText(8602) + QStringLiteral(" \"urgent\"")},
        {"command answered Yes, then cancelled: the command keeps it",
         [] { StoreShortcut(709, CtrlQ); }, Qt::Key_Q, 6, false,
         [](const TRVStyle &) { EXPECT_EQ(LookupShortcut(709, true), CtrlQ); },
         LangText(19381) + u'/' + LangText(509)},
        {"command answered Yes and confirmed: the command loses it",
         [] { StoreShortcut(709, CtrlQ); }, Qt::Key_Q, 6, true,
         [](const TRVStyle &s) {
             // The old owner loses its shortcut only when the dialog is confirmed; the cancelled
             // case above has the same answer and leaves it in place.
             EXPECT_EQ(LookupShortcut(709, true), 0);
             EXPECT_EQ(s.StyleTemplates[2].ShortCut, CtrlQ);
         },
         LangText(19381) + u'/' + LangText(509)},
        {"another style answered Yes and confirmed", [] {}, Qt::Key_K, 6, true,
         [](const TRVStyle &s) {
             // Heading gives its key up to Quote, so no two styles hold the same one.
             EXPECT_EQ(s.StyleTemplates[1].ShortCut, 0);
             EXPECT_EQ(s.StyleTemplates[2].ShortCut, CtrlK);
         },
         LangText(709) + QStringLiteral(" \"Heading\"")},
        {"commands outside the checked groups do not count", [] { StoreShortcut(1200, CtrlQ); }, Qt::Key_Q, 6, true,
         [](const TRVStyle &s) {
             // Both keep Ctrl+Q, and no message appears.
             EXPECT_EQ(LookupShortcut(1200, true), CtrlQ);
             EXPECT_EQ(s.StyleTemplates[2].ShortCut, CtrlQ);
         },
         QString()},
    };
    for (const Case &c : cases) {
        // Each case needs fresh templates, hooks and messages, so the fixture's own steps are run
        // by hand inside the loop. The framework still calls them once around the whole test.
        SetUp();
        // Comes after SetUp, which has saved the shortcut list by then, so TearDown removes what
        // the case stores.
        c.arrange();
        // SetUp does not reset the answer, so every case sets its own.
        answer = c.answer;
        int id = 3;
        QString name = QStringLiteral("Quote");
        const Qt::Key key = c.key;
        play([key](TRVStyleDialog &d) { pressKey(d, key); }, c.ok);
        EXPECT_EQ(EditStyleTemplate(nullptr, style, names, id, name), c.ok) << c.what;
        if (c.conflictName.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << c.what;
        } else {
            // Leaves the whole test on failure; the TearDown called by the framework then still
            // cleans up.
            ASSERT_EQ(messages.size(), 1) << c.what;
            const QString keyText = ShortcutCaption(key == Qt::Key_Q ? CtrlQ : CtrlK);
            // The key is named twice in the question, at the first and the third place.
            EXPECT_EQ(messages[0], LangText(1505).arg(keyText, c.conflictName, keyText, LangText(711)) + u'|' +
                                       LangText(82))
                << c.what;
        }
        c.check(style);
        TearDown();
    }
    EXPECT_EQ(ShortcutCaption(0), LangText(899));
}

TEST_F(StyleDialogTest, NewStylesStartFromTheBase)
{
    // Goes in as the id of the base style and comes back as the id of the new one, here 4.
    int base = 3;
    QString name;
    play([](TRVStyleDialog &d) {
        EXPECT_EQ(d.windowTitle(), LangText(708));
        EXPECT_FALSE(d.RemoveBtn->isEnabled());
        // The three styles plus a last entry that editing an existing style does not offer; the
        // two commands are left out.
        EXPECT_EQ(d.BaseStyleCB->count(), 4);
        EXPECT_EQ(d.BaseStyleCB->itemText(3), LangText(535));
        EXPECT_EQ(d.BaseStyleCB->currentText(), QStringLiteral("Quote"));
        EXPECT_TRUE(d.StyleNameEd->text().isEmpty());
        d.StyleNameEd->setText(QStringLiteral("Mine"));
    });
    ASSERT_TRUE(NewStyleTemplate(nullptr, style, names, base, name));
    EXPECT_EQ(base, 4);
    EXPECT_EQ(name, QStringLiteral("Mine"));
    ASSERT_EQ(style.StyleTemplates.size(), 4);
    const TRVStyleTemplate &t = style.StyleTemplates.last();
    // Italic and centred come from Quote, although only the name was entered in the dialog.
    EXPECT_EQ(t.TextStyle.Style, fsItalic);
    EXPECT_EQ(t.ParaStyle.Alignment, rvaCenter);
    EXPECT_EQ(t.ValidText, AllTextProperties);
    EXPECT_EQ(t.Kind, rvstkParaText);
    // From a text style: minus its number; a font chosen in the dialog goes into the new style.
    TFontInfo red;
    red.Color = QColor(255, 0, 0);
    red.Size = 20;
    style.TextStyles.append(red);
    base = -1;
    play([](TRVStyleDialog &d) {
        d.StyleNameEd->setText(QStringLiteral("Red"));
        // Stands in for the font window: it receives the current font and colour, changes them in
        // place and returns true for a confirmed choice.
        d.ChooseFont = [](QWidget *, QFont &font, QColor &color) {
            EXPECT_EQ(font.pointSize(), 20);
            EXPECT_EQ(color, QColor(255, 0, 0));
            font.setBold(true);
            color = QColor(0, 128, 0);
            return true;
        };
        d.FontBtn->click();
    });
    ASSERT_TRUE(NewStyleTemplate(nullptr, style, names, base, name));
    // The size was not touched and stays at the 20 of the text style; weight and colour are the
    // chosen ones.
    EXPECT_EQ(style.StyleTemplates.last().TextStyle.Size, 20);
    EXPECT_EQ(style.StyleTemplates.last().TextStyle.Style, fsBold);
    EXPECT_EQ(style.StyleTemplates.last().TextStyle.Color, QColor(0, 128, 0));
}

TEST_F(StyleDialogTest, WhatItShows)
{
    TRVStyleDialog d(nullptr, style, 2);
    // The list has to be filled before an entry is selected, because an empty box has no entry 1.
    // EditStyleTemplate is not involved here, so the test fills the dialog itself.
    d.FillBaseList(names);
    d.BaseStyleCB->setCurrentIndex(1);
    d.StyleNameEd->setText(QStringLiteral("Heading"));
    d.SetEditedStyle(style.StyleTemplates[1].TextStyle, style.StyleTemplates[1].ParaStyle);
    d.SetShortCut(CtrlK);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), LangText(700));
    EXPECT_EQ(d.FontBtn->text(), LangText(703));
    EXPECT_EQ(d.ParBtn->text(), LangText(704));
    EXPECT_EQ(d.RemoveBtn->text(), LangText(705));
    EXPECT_EQ(d.BaseStyleCB->count(), 3);
    EXPECT_FALSE(d.ShortCutHK->keySequence().isEmpty());
    // The preview: grey surroundings, the edited style in the middle.
    const QTextBlock middle = d.RV->document()->findBlockByNumber(1);
    // The 16 points of Heading, read from the first piece of text in the block.
    EXPECT_EQ(middle.begin().fragment().charFormat().fontPointSize(), 16);
    EXPECT_EQ(d.RV->document()->begin().begin().fragment().charFormat().foreground().color(), QColor(0x80, 0x80, 0x80));
    qrvltest::saveScreenshot(&d, QStringLiteral("text_style_dialog"));
}
