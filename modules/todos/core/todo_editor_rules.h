#pragma once

// What the to-do editor window decides without a display: where a new to-do lands (its position
// code), the completion box's text, the accelerator of a caption, the window's own Tab steps,
// which visibility entries exist and what choosing one stores, and the parent button's caption.
// QtCore only.

#include <QChar>
#include <QString>
#include <QStringList>

namespace ToDoEditor {

// ---- position of a new to-do

// p >= 0: the per-user index p; -1: left as made; p <= -2: a board column's add button, v = -2 - p
// giving index v / 3 + 1 and, by v % 3, the column's completion (0 left, 1 in progress, 2 done).
struct TNewPosition
{
    bool SetsIndex = false;
    int Index = 0;
    bool SetsCompletion = false;
    int Completion = -1;
};
TNewPosition NewPositionOf(int Code);
// The code a board's add button passes: after the Cards cards of Column (0 to do, 1 in progress,
// 2 completed).
int BoardPositionCode(int Column, int Cards);

// ---- completion box

// The text with its first "%" taken out as a whole number; -1 (not started) when it is not one.
int CompletionValueOf(const QString &Text);
// The text the box shows when it is left: a bare number gets its "%".
QString CompletionTextOnExit(const QString &Text);
// The completion label's accelerator: "100%", or "0" when the box shows "100%" already.
QString CompletionToggled(const QString &Text);
// The box's text for a stored completion (NoneText for not started, below 0).
QString CompletionTextOf(int Completion, const QString &NoneText);

// ---- keys

// The controls the window's own Tab steps start from or go to.
enum class TTabPlace { Other, MoreOptBtn, ReadOnlyCB, TitleEd, TextMem, OKBtn, DateDTP, RelatedBtn };
struct TTabState
{
    TTabPlace Focus = TTabPlace::Other;
    bool Back = false;             // Shift+Tab
    bool TemplateCanFocus = false; // the template panel can take the focus (unfolded)
    bool ReadOnlyCanFocus = false; // the read-only box can take the focus
    bool NotesCanFocus = true;     // the notes editor can take the focus
};
// Where the focus goes; Other leaves the key to the normal dialog order.
TTabPlace TabTarget(const TTabState &State);

// ---- visibility

inline constexpr int StatusPublic = 0, StatusPrivate = 1, StatusCustom = 2;
// The entries the visibility box offers beyond public and private.
struct TStatusEntries
{
    bool Custom = false;       // the remembered custom access of a shared database
    bool ChangeAccess = false; // the extra "change access" entry of a shared server database
};
TStatusEntries StatusEntriesOf(quint64 RememberedMask, int UserCount, bool ToDoIsCustom, bool MultiUserServer,
                               bool NetworkReadOnly);
// What storing the chosen entry does. Public and private set the status and nothing else: the
// remembered custom mask is given only by choosing the custom entry, never again on store (a
// private to-do would otherwise be readable by the mask's users again).
struct TStatusStore
{
    bool SetsStatus = false;
    int Status = 0;
    bool GivesRememberedMask = false;
};
TStatusStore StatusStoreOf(int Entry);
// Choosing an entry in the box: the custom entry gives the remembered mask at once.
TStatusStore StatusChoiceOf(int Entry);

// ---- parent button

inline constexpr int ParentNoneText = 896, ParentChooseText = 895;
struct TParentInput
{
    bool HasParent = false;   // a parent id is set
    bool ParentFound = false; // it is loaded (after loading it when missing)
    qint64 ParentList = 0;    // the parent's list
    qint64 SelectedList = 0;  // the list chosen in the list box
    bool Stored = false;      // the edited to-do has a row
};
struct TParentCaption
{
    bool ShowsTitle = false; // the parent's title; else the text below
    int Text = ParentNoneText;
    bool DropsParent = false; // a parent in another list (or gone) is let go
};
TParentCaption ParentCaptionOf(const TParentInput &In);

// ---- templates

// What a to-do template keeps of the edited to-do. Times are day numbers; Today is the day the
// template's times are counted from (minutes from its midnight), as applying a template counts
// them from the day it is applied.
struct TTemplateValues
{
    QString TitleHTML;
    QString TextHTML;
    QString Location;
    QString Tags;
    int Priority = 0;
    int Status = StatusPublic; // public or private; the custom access is not kept
    bool StatusReadOnly = false;
    int Completion = -1;
    qint32 Category = 0;
    qint64 idList = 0;
    qint64 idParent = 0;
    double Today = 0;
    double Start = 0; // 0: none
    double End = 0;   // 0: none
    bool ShowInSchedule = false;
    bool Floating = false;
};
// The key=value lines of a to-do template: one line per value, line breaks of the notes as
// "<br>", a start as minutes from Today's midnight with the due as a duration after it, or a due
// alone as minutes from Today's midnight.
QStringList TemplateLinesOf(const TTemplateValues &Values);

} // namespace ToDoEditor
