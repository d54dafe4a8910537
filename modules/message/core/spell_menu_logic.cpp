/*
 * Gathers the small rules behind spell checking in the composer. The live spelling bit gates both
 * the marking of words and the dictionaries menu, while the other functions work purely on the
 * strings they are given.
 */
#include "modules/message/core/spell_menu_logic.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace SpellMenu {

bool LiveSpellingOn(int SpellCheckModules)
{
    return (SpellCheckModules & ComposerLiveSpellingBit) != 0;
}

bool WordMisspelt(int SpellCheckModules, const QString &Word, bool CheckerRejects)
{
    if (!CheckerRejects || !LiveSpellingOn(SpellCheckModules))
        return false;
    // Characters as the reader sees them: a letter with a combining accent, or one outside the
    // basic plane, takes two UTF-16 units and is still one character.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, Word);
    int count = 0;
    // The finder starts at 0 and returns -1 after the last boundary, so an empty word counts none
    // and a single letter with its accent counts one; two are enough to stop.
    while (characters.toNextBoundary() > 0)
        if (++count > 1)
            return true;
    return false;
}

bool DictionariesMenuVisible(int SpellCheckModules, int DictionaryCount)
{
    return LiveSpellingOn(SpellCheckModules) && DictionaryCount > 1;
}

TPopupAnswer PopupAnswer(const QString &Misspelling, const QString &Word, const QString &AddCaption,
                         const QString &IgnoreCaption)
{
    // The captions are tested first: they differ from Word as a rule, and the next test would take
    // them for a replacement.
    if (Misspelling == AddCaption || Misspelling == IgnoreCaption)
        return {1, Word};
    if (Misspelling != Word)
        return {2, Misspelling};
    return {0, Word};
}

QString SwitchedOffList(const QString &OffList, const QString &Name, bool Loaded)
{
    QStringList kept;
    for (const QString &entry : OffList.split(u',')) {
        const QString name = entry.trimmed();
        // The name is taken out whichever way the switch went, so closing a dictionary that is
        // already listed adds no duplicate: "German, french" with French closed becomes
        // "German,French".
        if (!name.isEmpty() && name.compare(Name.trimmed(), Qt::CaseInsensitive) != 0)
            kept << name;
    }
    if (!Loaded && !Name.trimmed().isEmpty())
        kept << Name.trimmed();
    return kept.join(u',');
}

QString PlainMenuCaption(const QString &Text)
{
    QString caption = Text;
    return caption.replace(u'&', QStringLiteral("&&"));
}

} // namespace SpellMenu
