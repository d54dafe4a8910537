/*
 * Turns facts about the focused note and the window's settings into captions, pixel geometry and
 * button states. Text widths are measured through the caller's callback and then padded with the
 * constants below. For the path bar, NotePathChain gives the notes root first, PathBarLayout
 * places them as buttons with separators between, and the scroll functions step over that list,
 * relying on notes at even and separators at odd indexes. No state is held here: a scroll function
 * takes the current scroll state and returns the next one.
 */
#include "modules/notes/core/note_header_rules.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/utils/text_utils.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace Notes {

namespace {

// Numbers of language texts, looked up with LangText. Where a text has places, the values handed
// to filled must come in the order given here.
enum : int {
    headerTextDefaultTitle = 410,
    headerTextBackTo = 485,    // "%s": the note a step back shows
    headerTextForwardTo = 486, // "%s": the note a step forward shows
    headerTextSearch = 209,
    headerTextItems = 244, // "%d items"
    headerTextSearchParents = 1747,
    headerTextSelected = 1725,
    headerTextWords = 518,         // "%d": the words of the page
    headerTextSelectedWords = 519, // "%d", "%d": selected words, then all words
    headerTextCreated = 185,
    headerTextChanged = 186,
    headerTextNotFound = 8841,
    headerTextFound = 8842, // "%d found"
    headerTextCustomized = 2004,
    headerTextPrivateHidden = 2006,
};

constexpr int titleMargin = 20;
constexpr int titleMinimum = 20;
constexpr int tagRoomMinimum = 100;
constexpr int pathButtonPadding = pathButtonRoom;
constexpr int tabButtonPadding = 20;
constexpr int addButtonPadding = 48;
constexpr int wordPanelPadding = 20;
constexpr int datesPanelPadding = 18;
constexpr int firstLineCaptionLength = 30;
// A parent chain longer than this is a cycle in broken data.
constexpr int longestPath = 1000;

// Parts the sections of a status text. NotesStatusText puts it before a section even when that one
// comes first, and trims it off at the end.
const QString statusGap = QStringLiteral("      ");

// Fills the "%d" and "%s" places of a language text one after the other.
QString filled(int Text, const QStringList &Values)
{
    QString text = LangText(Text);
    // Moves past an inserted value, so a note title that itself contains "%s" is not filled again
    // by the next value.
    qsizetype from = 0;
    for (const QString &value : Values) {
        const qsizetype d = text.indexOf(QLatin1String("%d"), from);
        const qsizetype s = text.indexOf(QLatin1String("%s"), from);
        // The nearer of the two kinds of place, or whichever one exists. Values left over when the
        // places run out are dropped.
        qsizetype at = d < 0 ? s : (s < 0 ? d : std::min(d, s));
        if (at < 0)
            break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// The first history entry from Index by Step whose note can be shown, as a hint.
QString historyHint(const QStringList &History, int Index, int Step, int Text,
                    const std::function<THistoryEntryFacts(const QString &ID)> &Facts)
{
    // Entries not loaded or hidden as private are passed over, so the hint may name a note several
    // steps away. An empty result tells NavButtonsState that the button has no target.
    for (int i = Index + Step; i >= 0 && i < History.size(); i += Step) {
        const THistoryEntryFacts facts = Facts(History.at(i));
        if (facts.Loaded && !facts.HiddenPrivate)
            return filled(Text, {facts.Subject});
    }
    return {};
}

} // namespace

TTagStripLayout TagStripLayout(const TTagStripInput &Input, const TTextWidth &CaptionWidth,
                               const std::function<QString(const QString &Tag)> &Shorten)
{
    TTagStripLayout strip;
    if (Input.HasNote) {
        // With a header of 600, a title of 450 needs 470 and leaves 130 for the strip. A title of
        // 550 needs 570, and the strip still gets its minimum of 100.
        const int titleNeed = std::max(titleMinimum, Input.TitleWidth + titleMargin);
        const int room = std::max(tagRoomMinimum, Input.HeaderWidth - titleNeed);
        strip = LayTagStrip(TagStripTags(Input.Tags, Input.SortTags), Input.ReadOnly, Input.AddButtonHeight,
                            room, CaptionWidth, Shorten);
    }
    // Set outside the note test, so the strip has its place at the right edge without a note too.
    strip.Left = Input.HeaderWidth - strip.Width;
    return strip;
}

std::vector<TPathNote> NotePathChain(qint64 NoteID,
                                     const std::function<std::optional<TPathNote>(qint64 ID)> &Lookup)
{
    std::vector<TPathNote> chain;
    QSet<qint64> seen;
    std::optional<TPathNote> note = Lookup(NoteID);
    // A note already in the chain ends the walk: if A and B are each other's parent, starting from
    // A collects A and B and stops when A comes up again, which gives B, A. The length limit is a
    // second stop.
    while (note && !seen.contains(note->ID) && int(chain.size()) < longestPath) {
        seen.insert(note->ID);
        chain.push_back(*note);
        if (note->ParentID <= 0)
            break;
        note = Lookup(note->ParentID);
    }
    // Collected from the note upwards, so it is turned round to put the root first and the note
    // last.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QString NoteFirstLineCaption(const QString &PlainText)
{
    return EllipsizeText(LeadingLines(PlainText, 1), firstLineCaptionLength);
}

TPathBarLayout PathBarLayout(const TPathBarInput &Input, const TTextWidth &CaptionWidth)
{
    TPathBarLayout bar;
    if (!Input.Navigation || Input.Chain.empty())
        return bar;
    const QString defaultTitle = LangText(headerTextDefaultTitle);
    int x = 0;
    for (size_t i = 0; i < Input.Chain.size(); ++i) {
        const TPathNote &note = Input.Chain[i];
        TPathButton button;
        button.NoteID = note.ID;
        button.Caption = note.Subject;
        // A new note keeps the default title until it is named; its first line says more.
        if (note.ID == Input.EditorNoteID && note.Subject == defaultTitle && !Input.EditorFirstLine.isEmpty())
            button.Caption = Input.EditorFirstLine;
        // Measured after the caption is settled, because the first line may have replaced the
        // subject. Captions of 40 and 60 px give a note at 0 (48 wide), a separator at 48 (16
        // wide) and a note at 64 (68 wide), 132 px in all.
        const int width = CaptionWidth(button.Caption) + pathButtonPadding;
        button.Geometry = QRect(x, 0, width, Input.BarHeight);
        x += width;
        bar.Buttons.push_back(button);
        // No separator follows the last note, so the list ends with a note at an even index.
        // PathBarScrollRight needs this to recognise the last one.
        if (i + 1 < Input.Chain.size()) {
            TPathButton separator;
            separator.Separator = true;
            separator.Geometry = QRect(x, 0, pathSeparatorWidth, Input.BarHeight);
            x += pathSeparatorWidth;
            bar.Buttons.push_back(separator);
        }
    }
    // Buttons 500 px wide in a panel of 400 are 100 too long; with 40 px of scroll buttons the box
    // is scrolled by 140.
    const int beyond = x - Input.PanelWidth;
    if (beyond > 0) {
        // The focused note stays in sight at the right end, clear of both scroll buttons.
        bar.ScrollX = beyond + Input.ScrollButtonsWidth;
        bar.ScrollButtonsShown = true;
        bar.LeftEnabled = true;
        bar.RightEnabled = false;
    }
    return bar;
}

TPathScrollState PathBarScrollLeft(const std::vector<TPathButton> &Buttons, const TPathScrollState &Current)
{
    TPathScrollState next = Current;
    for (int i = int(Buttons.size()) - 1; i >= 0; --i) {
        // Notes other than the first are skipped, so a step stops at a separator or at the root.
        if (i != 0 && i % 2 == 0)
            continue;
        const int left = Buttons[size_t(i)].Geometry.left();
        // Compared with the scroll position before the step. With separators at 48 and 132, a
        // position of 140 goes to 132, then to 48, then to 0, where the left button is disabled.
        // Going from the right end makes the first hit the nearest one.
        if (left < Current.ScrollX) {
            next.ScrollX = left;
            if (i == 0)
                next.LeftEnabled = false;
            break;
        }
    }
    next.RightEnabled = true;
    return next;
}

TPathScrollState PathBarScrollRight(const std::vector<TPathButton> &Buttons, const TPathScrollState &Current,
                                    int ViewWidth, int RightButtonWidth)
{
    TPathScrollState next = Current;
    const int last = int(Buttons.size()) - 1;
    // Steps by two to look at notes only; the first one that ends beyond the view is the nearest.
    for (int i = 0; i <= last; i += 2) {
        const QRect &geometry = Buttons[size_t(i)].Geometry;
        // Left plus width, because QRect::right() gives one pixel less for integer rectangles.
        const int right = geometry.left() + geometry.width();
        if (right > Current.ScrollX + ViewWidth) {
            next.ScrollX = right - ViewWidth;
            // The box runs under the right scroll button, so the last note is moved further by its
            // width. A last note ending at 198 in a view of 100 gives 98, and 118 with a button of
            // 20.
            if (i == last) {
                next.RightEnabled = false;
                next.ScrollX += RightButtonWidth;
            }
            break;
        }
    }
    next.LeftEnabled = true;
    return next;
}

TTabButtonState TabButtonState(const QString &Caption, bool Active, bool ShownAsTab,
                               const TTextWidth &CaptionWidth)
{
    return {CaptionWidth(Caption) + tabButtonPadding, Active, ShownAsTab};
}

// The clamped range starts at -1, which stands for no current entry, and stays valid for an empty
// list, where both searches end at once. In a list of 4, an index of 10 becomes 3. From -1,
// forward can still offer entry 0.
TNavButtonsState NavButtonsState(const QStringList &History, int Index,
                                 const std::function<THistoryEntryFacts(const QString &ID)> &Facts)
{
    TNavButtonsState state;
    // A position outside the list (a hand-edited stored history) counts as the nearest end.
    Index = std::clamp(Index, -1, int(History.size()) - 1);
    state.BackHint = historyHint(History, Index, -1, headerTextBackTo, Facts);
    state.ForwardHint = historyHint(History, Index, +1, headerTextForwardTo, Facts);
    state.BackEnabled = !state.BackHint.isEmpty();
    state.ForwardEnabled = !state.ForwardHint.isEmpty();
    state.DropEnabled = state.BackEnabled || state.ForwardEnabled;
    return state;
}

TFindLabelState FindLabelState(const QString &SearchText, bool Loading, bool ShowsNote,
                               int DisplayedNoteCount)
{
    TFindLabelState label;
    // While the tree is being rebuilt, the label stays hidden until a note row is there, so "not
    // found" does not show too early. The text is set even when the label is hidden.
    label.Visible = !SearchText.isEmpty() && !(Loading && !ShowsNote);
    label.NothingFound = DisplayedNoteCount <= 0;
    label.Text = label.NothingFound ? LangText(headerTextNotFound)
                                    : filled(headerTextFound, {QString::number(DisplayedNoteCount)});
    return label;
}

bool SearchBoxRed(const QString &SearchText, int DisplayedNoteCount)
{
    // Blanks alone do not turn the box red, although FindLabelState, which does not trim, takes
    // them as a search text.
    return DisplayedNoteCount <= 0 && !SearchText.trimmed().isEmpty();
}

QString SearchBoxPrompt(const QString &FieldCaption, const QString &Shortcut)
{
    // Works on a copy because remove changes the string in place. A caption "&Title" with the
    // shortcut "Ctrl+F" adds " Title  <Ctrl+F>" to the search word.
    QString prompt = LangText(headerTextSearch) + u' ' + QString(FieldCaption).remove(u'&');
    if (!Shortcut.isEmpty())
        prompt += QStringLiteral("  <") + Shortcut + u'>';
    return prompt;
}

int AddButtonWidth(const QString &Caption, int ImageWidth, const TTextWidth &CaptionWidth)
{
    return CaptionWidth(Caption) + addButtonPadding + ImageWidth;
}

TCustomizedBarState CustomizedBarState(bool ClosedByUser, bool ViewIsCustomized, bool PrivateHidden)
{
    TCustomizedBarState bar;
    // A bar that is not shown keeps an empty label, so two hidden states compare equal whatever
    // PrivateHidden says.
    bar.Visible = !ClosedByUser && ViewIsCustomized;
    if (!bar.Visible)
        return bar;
    bar.Label = LangText(headerTextCustomized) + QStringLiteral(": ");
    if (PrivateHidden)
        bar.Label += QStringLiteral(" <a href=\"private\">") + LangText(headerTextPrivateHidden) +
                     QStringLiteral("</a>");
    return bar;
}

QString NotesStatusText(const TStatusCountsInput &Input)
{
    QString text;
    if (Input.ItemsInViewShow)
        text = filled(headerTextItems, {QString::number(Input.DisplayedNoteCount)});
    // Parents shown only for their place in the tree are taken off: 12 displayed notes with 4 such
    // parents are reported as 8.
    if (Input.SearchParentCount > 0)
        text += statusGap + LangText(headerTextSearchParents) + QStringLiteral(": ") +
                QString::number(Input.DisplayedNoteCount - Input.SearchParentCount);
    if (Input.SelectedInViewShow && Input.SelectedCount > 1)
        text += statusGap + LangText(headerTextSelected) + QStringLiteral(": ") +
                QString::number(Input.SelectedCount);
    return text.trimmed();
}

TZoomPanelState ZoomPanelState(bool ZoomSliderShow, bool ZoomShow)
{
    TZoomPanelState zoom;
    zoom.SliderVisible = ZoomSliderShow;
    zoom.PercentVisible = ZoomShow;
    zoom.Visible = ZoomSliderShow || ZoomShow;
    // 203 is the slider's 157 plus the percentage's 46, so a change to one width must be carried
    // into the sum. With neither shown the width stays 0.
    if (ZoomSliderShow && ZoomShow)
        zoom.Width = 203;
    else if (ZoomSliderShow)
        zoom.Width = 157;
    else if (ZoomShow)
        zoom.Width = 46;
    return zoom;
}

TStatusPanelText WordCountPanel(bool WordCountShow, int Words, int SelectedWords, const TTextWidth &TextWidth)
{
    if (!WordCountShow)
        return {};
    TStatusPanelText panel;
    // The selected count comes first, then the total, as the text's two places expect.
    panel.Text = SelectedWords != 0 ? filled(headerTextSelectedWords,
                                             {QString::number(SelectedWords), QString::number(Words)})
                                    : filled(headerTextWords, {QString::number(Words)});
    panel.Width = TextWidth(panel.Text) + wordPanelPadding;
    return panel;
}

QString StatusDateTimeText(TDateTime Value)
{
    QString text = FormatDateTimePicture(ProgramShortDateFormat(), Value);
    // The whole part of Value is the day and the fraction the time of day: 45000.75 writes the
    // date and 18:00 in the program's formats, 45000 the date alone.
    const double day = std::floor(Value);
    if (Value - day != 0)
        text += u' ' + FormatDateTimePicture(ProgramShortTimeFormat(), Value);
    return text;
}

TStatusPanelText NoteDatesPanel(const TNoteDatesInput &Input, const TTextWidth &TextWidth)
{
    if (!Input.CreModDateShow || !Input.HasNote)
        return {};
    // Both texts start with a blank. When they are shown together the second one drops it, since
    // statusGap already parts them.
    const QString changed = u' ' + LangText(headerTextChanged) + u' ' + StatusDateTimeText(Input.LastChanged);
    const QString created = u' ' + LangText(headerTextCreated) + u' ' + StatusDateTimeText(Input.Created);
    TStatusPanelText panel;
    if (Input.StatusMode == 0)
        panel.Text = changed;
    else if (Input.StatusMode == 1)
        panel.Text = created;
    else
        panel.Text = created + statusGap + changed.mid(1);
    panel.Width = TextWidth(panel.Text) + datesPanelPadding;
    return panel;
}

} // namespace Notes
