/*
 * Decides, from plain values, when a note is reloaded or saved, what its title is, and which tab,
 * page and editor controls are available. The functions keep no state between calls: each works
 * from its arguments and returns its answer, except the style clean-up, which edits the style
 * table in place. The save decision builds on the choice of tab to store, where 0 means that there
 * is nothing to store.
 */
#include "ui/richtext/editor/editor_logic.h"

#include "ui/richtext/document/rv_style.h"

#include "app/core/colors.h"
#include "app/utils/search_query.h"

namespace {
// TDateTime counts in days, and a day has 86,400,000 milliseconds.
constexpr double OneMillisecond = 1.0 / 86400000.0;
constexpr int MaxTitleLength = 30;
constexpr int MaxLoadedFontSize = 200;
} // namespace

TPageContentKind PageContentKind(const QByteArray &FormatedText)
{
    if (FormatedText.size() < 2)
        return pckPlainText;
    return FormatedText.startsWith("{\\rtf1") ? pckRTF : pckNative;
}

bool ChangedLaterThan(TDateTime Newer, TDateTime Older)
{
    // A gap of up to a millisecond counts as equal, so rounding in the floating-point times does
    // not pass for a change.
    return Newer - Older > OneMillisecond;
}

bool MustTakeNote(const TShownNote &Current, bool HandedIn, qint64 HandedID, TDateTime HandedChanged,
                  bool ForceReload, int GoToAnchorID)
{
    return !Current.Shown || !HandedIn || HandedID != Current.ID ||
           ChangedLaterThan(HandedChanged, Current.LastChanged) || ForceReload || GoToAnchorID != 0;
}

bool SaveNoteNeeded(const TSaveNoteState &State)
{
    if (!State.NoteShown)
        return false;
    if (State.NoteModified)
        return true;
    // Without pages, neither editor changes nor the selected tab can call for a save; only the
    // note's own modified flag, tested above, does.
    if (State.PageCount == 0)
        return false;
    return State.EditorModified || SelectedTabToStore(State) != 0;
}

qint64 SelectedTabToStore(const TSaveNoteState &State)
{
    // A tab picked while a search is active is not remembered.
    if (State.PageCount > 1 && State.TabIndex >= 0 && State.SearchEmpty &&
        State.NoteSelectedTab != State.SelectedPageID)
        return State.SelectedPageID;
    return 0;
}

QString NoteTitleFromText(const QString &Text)
{
    qsizetype end = 0;
    while (end < Text.size() && Text[end] != u'\r' && Text[end] != u'\n')
        ++end;
    QString title = Text.left(end).trimmed();
    if (title.size() > MaxTitleLength) {
        // The dots count towards the limit: a line of 31 characters keeps 27 plus "...", while one
        // of 30 stays whole.
        title = title.left(MaxTitleLength - 3);
        while (!title.isEmpty() && title.back().isSpace())
            title.chop(1);
        title += QStringLiteral("...");
    }
    return title;
}

void NormalizeLoadedStyles(TRVStyle &Style)
{
    if (Style.TextStyles.isEmpty())
        return;
    const int baseSize = Style.TextStyles[0].Size;
    for (TFontInfo &font : Style.TextStyles) {
        if (font.Size > MaxLoadedFontSize)
            font.Size = baseSize;
        font.Protection = false;
    }
}

TTabMenuState TabMenuState(const TTabMenuInput &In)
{
    TTabMenuState s;
    if (!In.HasPage)
        return s;
    const bool writable = !In.PageReadOnly;
    s.RenameEnabled = writable;
    s.ColorEnabled = writable;
    // The last remaining page can be neither deleted nor cut.
    s.DeleteEnabled = writable && In.PageCount > 1;
    s.CutEnabled = s.DeleteEnabled;
    s.PasteEnabled = writable && (In.ClipboardHasNotes || In.EditorCanPaste);
    s.StatusVisible = writable;
    // Access and the read-only flag are the user's to change only where the rights allow it.
    s.StatusEnabled = writable && !In.NetworkReadOnly;
    // Does not depend on the page being writable, otherwise a page once set read-only could not be
    // switched back.
    s.ReadOnlyEnabled = !In.NetworkReadOnly;
    s.ReadOnlyChecked = In.PageReadOnly || In.StatusReadOnly;
    return s;
}

TControlState ControlState(const TControlInput &In)
{
    TControlState s;
    if (In.HasPage) {
        s.FrameEnabled = true;
        // The override lifts only the page's own flag; network rights and unreadable content still
        // lock.
        s.Locked = (In.PageReadOnly && !In.ReadOnlyOverride) || In.NetworkReadOnly || In.ContentUnreadable;
        s.EditorReadOnly = s.Locked;
    } else {
        s.FrameEnabled = false;
        s.Locked = true;
        s.EditorReadOnly = false;
    }
    s.AddButton = In.NoteShown && !In.NoteReadOnly;
    s.ScaleEnabled = In.NoteShown;
    return s;
}

TTabDragOver TabDragOverState(bool FromThisStrip, int Target, int Selected, int TabCount, bool Ctrl,
                              bool Leaving)
{
    TTabDragOver s;
    s.Accept = FromThisStrip && (Target != Selected || Ctrl);
    if (Leaving || !s.Accept) {
        s.IndicatorPos = -1;
        return s;
    }
    if (!Ctrl) {
        // A negative target is no tab, and a move needs one; only a Ctrl drag may end there, with
        // the mark after the last tab.
        s.Accept = Target >= 0;
        if (!s.Accept)
            return s;
        // Moving right, the mark stands behind the target: from 1 to 3 it is 4, from 3 to 1 it is
        // 1.
        s.IndicatorPos = Selected < Target ? Target + 1 : Target;
    } else {
        s.IndicatorPos = Target >= 0 ? Target : TabCount;
    }
    return s;
}

QList<int> RenumberedPageIndexes(const QList<int> &Indexes, int NewIndex)
{
    QList<int> result = Indexes;
    if (NewIndex < 0 || NewIndex >= result.size())
        return result;
    // Numbering continues from the entry before NewIndex: 10, 20, 20, 30 with NewIndex 2 becomes
    // 10, 20, 21, 22.
    const int base = NewIndex == 0 ? 0 : Indexes[NewIndex - 1];
    for (int i = NewIndex; i < result.size(); ++i)
        result[i] = base + (i - NewIndex) + 1;
    return result;
}

int PageColorShown(int PageColor, int DefaultColor)
{
    if (PageColor != clNone)
        return PageColor;
    return DefaultColor;
}

QStringList SearchWordsFromQuery(const QString &Query)
{
    QString text = qrvl::NormalizeSearchQuery(Query);
    for (const char *op : {"||", "&&", "^^"})
        text.replace(QLatin1String(op), QLatin1String("|"));
    text = text.toUpper();
    // Line breaks separate words only when the query has no operator.
    QStringList words = text.contains(u'|') ? text.split(u'|') : text.split(u'\n');
    // An empty word would match every page.
    for (QString &w : words)
        w = w.trimmed();
    // Runs after trimming, so pieces made of blanks alone go too.
    words.removeAll(QString());
    return words;
}
