#pragma once

// What finding and replacing across notes decides without a display: the text match test (match
// case, whole words between the editor's delimiters), the matches one note gives and their order
// across notebooks, notes, titles and pages, which match the editor stands on, the step to the
// next match with its wrap-around question, and replacing inside a title. Plain values in and out.
// QtCore only.

#include <QString>
#include <QStringView>

#include <vector>

namespace Notes {

inline constexpr int FindNothingFoundText = 411;
inline constexpr int FindWrapQuestionText = 423;  // "%1": the find text
inline constexpr int FindReplacedCountText = 512; // "%1": the replacements made
inline constexpr int FindInformationTitleText = 83;
inline constexpr int FindProgressCaptionText = 8507;
inline constexpr int FindProgressText = 6664;
// More notes than this to order show a progress status.
inline constexpr int FindProgressNoteCount = 250;

// Where in a note: titles and pages, pages only, titles only (the dialog's option buttons).
enum TFindArea { fndTitlesAndPages = 0, fndPagesOnly = 1, fndTitlesOnly = 2 };

// ---- the text match test

// Besides tab, line feed, carriage return and the start and end of the text, these end a word
// for whole-word matching: the same characters the text editor stops at when it picks a word.
bool IsFindDelimiter(QChar C);

// The find text in the form Text must be in for the search: as typed with match case, else
// upper-cased (the searched text is upper-cased the same way).
QString FindComparable(const QString &Text, bool MatchCase);

// The first position at or after From where Find (already comparable) occurs in Text (likewise)
// with delimiters on both sides when WholeWord is set; -1 for none. An occurrence that fails the
// word test is skipped and the search goes on one character later.
qsizetype FindTextMatch(QStringView Text, QStringView Find, bool WholeWord, qsizetype From = 0);

// The whole test on raw texts: whether Find occurs in Text.
bool TextHasFindMatch(const QString &Text, const QString &Find, bool MatchCase, bool WholeWord);

// ---- the match list

// A match: a note's title (PageID -1) or one of its pages.
struct TFindMatch
{
    qint64 NoteID = 0;
    qint64 PageID = -1;
    bool IsTitle() const { return PageID == -1; }
    bool operator==(const TFindMatch &) const = default;
};

// A page's plain text; Upper is its upper-cased form, made once when the texts are loaded so
// that case-blind searches compare without converting every page again.
struct TFindPageText
{
    qint64 ID = 0;
    QString Text;
    QString Upper;
};

// What the search reads of one note of the find view.
struct TFindNote
{
    qint64 ID = 0;
    int TreePos = 0; // the notebook's row in the notebooks pane
    int NotePos = 0; // the note's place in the find view's order
    QString Title;   // plain
    bool ReadOnly = false;
    const std::vector<TFindPageText> *Pages = nullptr; // in page order; null for none loaded
};

struct TFindCollect
{
    QString Find; // comparable (FindComparable)
    bool MatchCase = false;
    bool WholeWord = false;
    int Area = fndTitlesAndPages;
    bool Replacing = false; // replace and replace all leave read-only notes alone
};

// A match with its order: notebook, then note, the title (PagePos -1) before the pages, pages in
// their order. Compared as integers: no count of notebooks, notes or pages can break the order.
struct TKeyedFindMatch
{
    int TreePos = 0;
    int NotePos = 0;
    int PagePos = -1;
    TFindMatch Match;
};

// Appends the matches of Note to Out.
void CollectNoteMatches(const TFindNote &Note, const TFindCollect &How, std::vector<TKeyedFindMatch> &Out);
// The matches in their order.
std::vector<TFindMatch> SortFindMatches(std::vector<TKeyedFindMatch> Keyed);

// ---- stepping

// Where the editor stands: the shown note, its selected page (0 or -1: none) and whether a title
// match is pending.
struct TFindPosition
{
    qint64 NoteID = 0;
    qint64 SelectedPage = 0;
    bool TitlePending = false;
};
// The last match that stands where the editor does; -1 for none. A note without a selected page
// takes any of its page matches.
int CurrentFindMatch(const std::vector<TFindMatch> &Matches, const TFindPosition &At);

struct TFindStep
{
    int Index = -1;
    bool AskWrap = false; // the list was left: ask before Index (the first or last match) is used
};
// The next match from Current (-1: none) one step forward or back.
TFindStep NextFindMatch(int Current, int Count, bool Forward);

// The page scope searches the editor's page: only with a page shown, and not read-only unless
// only finding.
bool PageScopeSearchable(bool HasPage, bool Replacing, bool EditorReadOnly);

// A Replace press replaces the editor's selection only when it is the find text (its case too
// with match case).
bool SelectionIsFindText(const QString &Selected, const QString &Find, bool MatchCase);

// ---- replacing in a title

struct TTitleReplace
{
    QString Title;
    int Count = 0;
};
// Every match in Title replaced, searching on after each inserted text.
TTitleReplace ReplaceInTitle(const QString &Title, const QString &Find, const QString &Replacement,
                             bool MatchCase, bool WholeWord);

// The wrap question and the count message with their values filled in.
QString FindWrapQuestion(const QString &Pattern, const QString &FindText);
QString FindReplacedMessage(const QString &Pattern, int Count);

} // namespace Notes
