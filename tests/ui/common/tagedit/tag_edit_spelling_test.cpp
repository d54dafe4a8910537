/*
 * Runs the tag editor's spelling menu against real dictionary files. makeFrame gives the editor a
 * checker and a text, caretAt places the caret, and EditPMPopup then builds the menu for the word
 * there. The tests trigger its items and look at the text or the user's word list. The enabled
 * modules are a global setting, saved before a test and put back after it.
 */
#include "ui/common/tagedit/tag_edit_frame.h"

#include "tests/ui/common/tagedit/qstring_print.h"
#include "tests/ui/richtext/spelling/live/en_us_fixture.h"

#include "ui/common/pop_list_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"

#include "app/core/language.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace {

// The frame's spelling items with the real en_US dictionary.
class TagEditSpellingTest : public EnUsSpellTest
{
protected:
    void SetUp() override
    {
        EnUsSpellTest::SetUp();
        // exchange sets the new value and returns the old one, which TearDown restores.
        m_savedModules = std::exchange(Settings::Options.SpellCheckModules, 0x7FFF);
    }
    void TearDown() override
    {
        // The frame goes first, while the base fixture's objects still exist.
        frame.reset();
        Settings::Options.SpellCheckModules = m_savedModules;
        EnUsSpellTest::TearDown();
    }
    void makeFrame(TSpell *Checker, const QString &Text)
    {
        frame = std::make_unique<TTagEditFrame>();
        frame->resize(400, 100);
        // The checker is in place before live spelling is switched on and before the text arrives,
        // so the loaded text is checked with it.
        frame->Spelling()->LiveSpell().SetChecker(Checker);
        frame->SetLiveSpelling(true);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->LoadTagText(Text);
    }
    void caretAt(int Position)
    {
        QTextCursor cursor = frame->RichViewEdit->textCursor();
        cursor.setPosition(Position);
        frame->RichViewEdit->setTextCursor(cursor);
    }

    int m_savedModules = 0;
    std::unique_ptr<TTagEditFrame> frame;
};

} // namespace

TEST_F(TagEditSpellingTest, TheMenuOffersSuggestionsAddAndIgnoreAndHidesTheSubmenuForOneDictionary)
{
    makeFrame(m_spell.get(), QStringLiteral("one wrtten and Quorvantelix"));
    QStringList suggestions;
    m_spell->GetDictionaries().GetSuggestions(QStringLiteral("wrtten"), suggestions);
    ASSERT_FALSE(suggestions.isEmpty());
    // Live checking marks words some time after loading, so the menu has to wait for the mark.
    // Position 6 lies inside "wrtten", which spans 4 to 10.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        int start = 0, end = 0;
        QString word;
        return frame->Spelling()->LiveSpell().MisspellingAt(6, start, end, word);
    }));
    caretAt(6);
    frame->EditPMPopup();
    EXPECT_EQ(frame->Spelling()->FMisspelledWord, QStringLiteral("wrtten"));
    const QList<QAction *> items = frame->EditPM->actions();
    // There must be more items than suggestions, as the loop below indexes the menu by suggestion
    // and other commands follow.
    ASSERT_GT(items.size(), suggestions.size());
    for (int i = 0; i < suggestions.size(); ++i) {
        EXPECT_EQ(items[i]->text(), suggestions[i]);
        EXPECT_TRUE(items[i]->font().bold());
    }
    ASSERT_NE(frame->Spelling()->AddToDictTBI, nullptr);
    EXPECT_TRUE(frame->Spelling()->AddToDictTBI->isVisible());
    // With one dictionary there is nothing to choose, so the submenu's own entry is hidden.
    EXPECT_FALSE(frame->Spelling()->SpellCheckSMI->menuAction()->isVisible());
    items[0]->trigger();
    EXPECT_EQ(frame->SaveTagText(),
              QStringLiteral("one ") + suggestions[0] + QStringLiteral(" and Quorvantelix"));

    // The position is looked up again because the chosen suggestion may differ in length from
    // "wrtten"; 3 more puts the caret inside the word.
    caretAt(int(frame->RichViewEdit->toPlainText().indexOf(QStringLiteral("Quorvantelix"))) + 3);
    frame->EditPMPopup();
    // The menu was built anew for another word, so the item is fetched again.
    ASSERT_NE(frame->Spelling()->AddToDictTBI, nullptr);
    frame->Spelling()->AddToDictTBI->trigger();
    EXPECT_TRUE(m_spell->GetUserWords().Contains(QStringLiteral("Quorvantelix")));
}

TEST_F(TagEditSpellingTest, SeveralDictionariesShowTheDictionarySubmenu)
{
    const QString own = m_dir.path() + QStringLiteral("/Two/");
    QDir().mkpath(own);
    // The same word list under two names is enough to count as two dictionaries.
    for (const char *name : {"en_US", "en_GB"}) {
        QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.aff"), own + QLatin1String(name) + ".aff");
        QFile::copy(QStringLiteral("/usr/share/hunspell/en_US.dic"), own + QLatin1String(name) + ".dic");
    }
    TSpell two(own);
    ASSERT_EQ(two.GetDictionaries().Count(), 2);
    makeFrame(&two, QStringLiteral("text"));
    frame->EditPMPopup();
    EXPECT_TRUE(frame->Spelling()->SpellCheckSMI->menuAction()->isVisible());
    // Called directly to fill the submenu, as opening it would.
    frame->Spelling()->SpellCheckSMIPopup();
    EXPECT_EQ(frame->Spelling()->DictionaryItems().size(), 2);
}
