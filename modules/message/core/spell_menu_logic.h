#pragma once

// The composer's spelling decisions without a display: when live spelling is on, which words the
// plain editor marks, what the suggestion pop-up reports to the live speller and how the list of
// switched-off dictionaries follows a switch. Plain functions, any thread.

#include <QString>

namespace SpellMenu {

// Bit of the "SpellCheckModules" setting that switches live spelling of the composer on.
constexpr int ComposerLiveSpellingBit = 0x80;

bool LiveSpellingOn(int SpellCheckModules);

// The plain editor's last word on a live mark: only with live spelling on and for words of more
// than one character (as the reader counts them, not UTF-16 units) does the checker's verdict stand.
bool WordMisspelt(int SpellCheckModules, const QString &Word, bool CheckerRejects);

// The dictionaries submenu is offered only with live spelling on and a choice to make.
bool DictionariesMenuVisible(int SpellCheckModules, int DictionaryCount);

// What the pop-up reports once it closed: Misspelling is what the chosen entry left (the word
// itself when nothing was chosen, a suggestion, or the add or ignore entry's caption).
// Result 0: nothing; 1: the word is accepted now; 2: replace the word by Word.
struct TPopupAnswer
{
    int Result = 0;
    QString Word;
};
TPopupAnswer PopupAnswer(const QString &Misspelling, const QString &Word, const QString &AddCaption,
                         const QString &IgnoreCaption);

// The comma list of switched-off dictionaries after dictionary Name was switched: a loaded one
// leaves it, a closed one joins it at the end. Names compare whole and without regard to case;
// the other entries keep their order, blanks around them and empty entries go.
QString SwitchedOffList(const QString &OffList, const QString &Name, bool Loaded);

// A menu caption that shows Text as it is ('&' would otherwise mark a shortcut letter).
QString PlainMenuCaption(const QString &Text);

} // namespace SpellMenu
