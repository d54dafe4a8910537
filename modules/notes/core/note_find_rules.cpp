/*
 * Tests note titles and page texts for a find text, collects the hits with their sort keys, orders
 * them and steps through the list by index. Case-blind list searches upper-case both sides with
 * FindComparable and then compare exactly, so CollectNoteMatches relies on How.Find having been
 * prepared with the same MatchCase. Title replacing runs the same search loop, but on the raw text
 * with a case flag. No state is kept between calls: the caller gathers notes into one vector,
 * sorts it, and hands the list or its size to the stepping functions.
 */
#include "modules/notes/core/note_find_rules.h"

#include <algorithm>
#include <tuple>

namespace Notes {

namespace {

// The characters the text editor's word picking stops at, besides the blanks handled apart.
constexpr char16_t noteFindDelimiterChars[] = u" .;,:(){}\"/\\<>!?[]\u2018\u2019\u201C\u201D-+*=#&|'~^%$@`";

} // namespace

bool IsFindDelimiter(QChar C)
{
    const char16_t c = C.unicode();
    // The last three are the paragraph separator, the line separator and the no-break space.
    if (c == u'\t' || c == u'\n' || c == u'\r' || c == 0x2029 || c == 0x2028 || c == 0xA0)
        return true;
    // The array of a string literal includes its closing null. Without the test for 0, a null
    // character in the text would count as a delimiter.
    for (const char16_t d : noteFindDelimiterChars)
        if (d != 0 && d == c)
            return true;
    return false;
}

QString FindComparable(const QString &Text, bool MatchCase)
{
    return MatchCase ? Text : Text.toUpper();
}

namespace {

qsizetype noteFindFrom(QStringView Text, QStringView Find, bool WholeWord, qsizetype From,
                       Qt::CaseSensitivity Case)
{
    // An empty find text would be found at the start position itself, so it is answered as no
    // match before the search.
    if (Find.isEmpty())
        return -1;
    qsizetype at = From;
    while (true) {
        at = Text.indexOf(Find, at, Case);
        if (at < 0)
            return -1;
        if (!WholeWord)
            return at;
        const qsizetype end = at + Find.size();
        // The start and end of the text count as delimiters. For "cat" in "concat cat" the hit at
        // 3 fails on the "n" before it; the one at 7 follows a space and ends at 10, the text's
        // size, so it passes.
        const bool before = at == 0 || IsFindDelimiter(Text[at - 1]);
        const bool after = end >= Text.size() || IsFindDelimiter(Text[end]);
        if (before && after)
            return at;
        // One character on, not a whole find length, because occurrences may overlap: "a a" in "ba
        // a a" fails at 1 and passes at 3, which a jump to 4 would miss.
        ++at;
    }
}

} // namespace

qsizetype FindTextMatch(QStringView Text, QStringView Find, bool WholeWord, qsizetype From)
{
    return noteFindFrom(Text, Find, WholeWord, From, Qt::CaseSensitive);
}

bool TextHasFindMatch(const QString &Text, const QString &Find, bool MatchCase, bool WholeWord)
{
    return FindTextMatch(FindComparable(Text, MatchCase), FindComparable(Find, MatchCase), WholeWord) >= 0;
}

// Adds at most one entry for the title and one for a page, however often the text occurs in them.
void CollectNoteMatches(const TFindNote &Note, const TFindCollect &How, std::vector<TKeyedFindMatch> &Out)
{
    if (How.Replacing && Note.ReadOnly)
        return;
    if (How.Area != fndPagesOnly) {
        const QString title = FindComparable(Note.Title, How.MatchCase);
        if (FindTextMatch(title, How.Find, How.WholeWord) >= 0)
            Out.push_back({Note.TreePos, Note.NotePos, -1, {Note.ID, -1}});
    }
    if (How.Area == fndTitlesOnly || !Note.Pages)
        return;
    for (size_t i = 0; i < Note.Pages->size(); ++i) {
        const TFindPageText &page = (*Note.Pages)[i];
        // Upper must be kept in step with Text, or a case-blind search reads outdated words.
        const QString &text = How.MatchCase ? page.Text : page.Upper;
        if (FindTextMatch(text, How.Find, How.WholeWord) >= 0)
            Out.push_back({Note.TreePos, Note.NotePos, int(i), {Note.ID, page.ID}});
    }
}

std::vector<TFindMatch> SortFindMatches(std::vector<TKeyedFindMatch> Keyed)
{
    // The keys compare from left to right: (2, 0, -1), a title, comes before (2, 0, 0), its first
    // page, and both before (2, 1, -1), the next note. Equal keys keep the order they were
    // collected in.
    std::stable_sort(Keyed.begin(), Keyed.end(), [](const TKeyedFindMatch &A, const TKeyedFindMatch &B) {
        return std::tie(A.TreePos, A.NotePos, A.PagePos) < std::tie(B.TreePos, B.NotePos, B.PagePos);
    });
    std::vector<TFindMatch> matches;
    matches.reserve(Keyed.size());
    for (const TKeyedFindMatch &k : Keyed)
        matches.push_back(k.Match);
    return matches;
}

int CurrentFindMatch(const std::vector<TFindMatch> &Matches, const TFindPosition &At)
{
    const bool anyPage = At.SelectedPage == 0 || At.SelectedPage == -1;
    // Searched from the end, so with no page selected a forward step leaves the note: if its page
    // matches are 3, 4 and 5, the result is 5 and the next step goes to 6.
    for (int i = int(Matches.size()) - 1; i >= 0; --i) {
        const TFindMatch &m = Matches[size_t(i)];
        if (m.NoteID != At.NoteID)
            continue;
        if (At.TitlePending ? m.IsTitle() : !m.IsTitle() && (anyPage || m.PageID == At.SelectedPage))
            return i;
    }
    return -1;
}

TFindStep NextFindMatch(int Current, int Count, bool Forward)
{
    // With 5 matches, 4 forward gives index 0 with the question, and -1 forward gives 0 without
    // it. From -1 a step back reaches -2, outside the list, and so gives 4 with the question.
    const int next = Current + (Forward ? 1 : -1);
    if (next >= 0 && next < Count)
        return {next, false};
    // Leaving the list asks first; yes restarts at the first match going forward, the last back.
    return {Forward ? 0 : Count - 1, true};
}

bool PageScopeSearchable(bool HasPage, bool Replacing, bool EditorReadOnly)
{
    return HasPage && (!Replacing || !EditorReadOnly);
}

bool SelectionIsFindText(const QString &Selected, const QString &Find, bool MatchCase)
{
    return !Find.isEmpty() &&
           Selected.compare(Find, MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

TTitleReplace ReplaceInTitle(const QString &Title, const QString &Find, const QString &Replacement,
                             bool MatchCase, bool WholeWord)
{
    TTitleReplace result{Title, 0};
    if (Find.isEmpty())
        return result;
    // Positions count in the title itself: upper-casing may change a text's length.
    const Qt::CaseSensitivity cs = MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = 0;
    while (true) {
        // The word test reads the title as changed so far, and the search goes on behind the
        // inserted text. Replacing "a" by "aa" in "a-a" gives "aa-a", then "aa-aa" with a count of
        // 2; going on from the hit itself would never end.
        const qsizetype at = noteFindFrom(result.Title, Find, WholeWord, from, cs);
        if (at < 0)
            break;
        result.Title.replace(at, Find.size(), Replacement);
        from = at + Replacement.size();
        ++result.Count;
    }
    return result;
}

QString FindWrapQuestion(const QString &Pattern, const QString &FindText)
{
    QString text = Pattern;
    return text.replace(QLatin1String("%1"), FindText);
}

QString FindReplacedMessage(const QString &Pattern, int Count)
{
    QString text = Pattern;
    return text.replace(QLatin1String("%1"), QString::number(Count));
}

} // namespace Notes
