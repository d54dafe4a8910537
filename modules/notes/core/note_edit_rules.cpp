/*
 * Sorts the shown note into one source and derives from it what may be stored, edited or deleted.
 * EditedNoteSource runs first, and its result is passed to the predicates after it.
 * NoteEditorReadOnly and TitleEditable build on StoresText and StoresNoteRecord, so changing what
 * is stored also changes what can be edited.
 */
#include "modules/notes/core/note_edit_rules.h"

namespace Notes {

TEditedNoteSource EditedNoteSource(const TNoteLoadFacts &Facts)
{
    if (Facts.History)
        return TEditedNoteSource::History;
    if (Facts.Found)
        return Facts.Deleted ? TEditedNoteSource::Trashed : TEditedNoteSource::Live;
    // Reached only when no note was read; without PageAlone, a missing trashed note counts as
    // NotStored.
    if (Facts.PageAlone && Facts.Deleted)
        return Facts.PageNoteFound ? TEditedNoteSource::TrashedPageCopy : TEditedNoteSource::PageWithoutNote;
    return TEditedNoteSource::NotStored;
}

bool StoresLastViewed(TEditedNoteSource Source, bool ReadOnly)
{
    return Source == TEditedNoteSource::Live && !ReadOnly;
}

bool StoresNoteRecord(TEditedNoteSource Source)
{
    // TrashedPageCopy falls to false here but passes StoresText: its page text can be edited while
    // its title stays locked.
    switch (Source) {
    case TEditedNoteSource::Live:
    case TEditedNoteSource::Trashed:
    case TEditedNoteSource::NotStored:
        return true;
    default:
        return false;
    }
}

bool StoresText(TEditedNoteSource Source)
{
    return Source != TEditedNoteSource::History && Source != TEditedNoteSource::PageWithoutNote;
}

bool NoteEditorReadOnly(TEditedNoteSource Source, bool NoteReadOnly)
{
    return NoteReadOnly || !StoresText(Source);
}

bool TitleEditable(TEditedNoteSource Source, bool ReadOnly)
{
    return !ReadOnly && StoresNoteRecord(Source);
}

bool DeleteEnabled(TEditedNoteSource Source, bool ReadOnly, bool FromItem)
{
    if (FromItem)
        return true;
    switch (Source) {
    case TEditedNoteSource::PageWithoutNote:
    case TEditedNoteSource::History:
        return false;
    case TEditedNoteSource::TrashedPageCopy:
        return true;
    default:
        return !ReadOnly;
    }
}

TNoteDeleteAction NoteDeleteAction(bool FromItem, bool Deleted, bool PageAlone, bool Shift)
{
    // The order matters: a note made from an item is discarded even with Shift held, and in the
    // trash Shift is ignored.
    if (FromItem)
        return TNoteDeleteAction::DiscardNew;
    if (Deleted)
        return PageAlone ? TNoteDeleteAction::RestorePage : TNoteDeleteAction::RestoreNote;
    return Shift ? TNoteDeleteAction::ForGood : TNoteDeleteAction::ToTrash;
}

bool AsksBeforeClose(bool Modal, TNoteCloseResult Result, bool Modified)
{
    return Modal && Modified && (Result == TNoteCloseResult::None || Result == TNoteCloseResult::Cancel);
}

int NextStatusMode(int Mode)
{
    // A stored 7 counts as 0 and so returns 1; a negative mode would otherwise leave a negative
    // remainder.
    if (Mode < 0 || Mode > 2)
        Mode = 0;
    return (Mode + 1) % 3;
}

int NoteAnchorID(const QString &AnchorText)
{
    bool ok = false;
    const int id = AnchorText.trimmed().toInt(&ok);
    return ok && id > 0 ? id : 0;
}

QString ShownTitleHTML(const QString &Subject, const QString &SubjectHTML, const QString &UntitledName)
{
    return Subject == UntitledName ? QString() : SubjectHTML;
}

TTagStripLayout EditorTagBarLayout(const TEditorTagBarInput &Input, const TTextWidth &CaptionWidth,
                                   const std::function<QString(const QString &Tag)> &Shorten)
{
    TTagStripLayout strip = TagStripLayout(Input.Strip, CaptionWidth, Shorten);
    if (strip.HasAddButton && !Input.CanChooseTags) {
        // The bar gives up the button's width on its left and keeps its right edge: Left 200,
        // Width 150 and AddWidth 20 become 220 and 130, still ending at 350. AddWidth is cleared
        // last because both sums need it.
        strip.HasAddButton = false;
        strip.Width -= strip.AddWidth;
        strip.Left += strip.AddWidth;
        strip.AddLeft = 0;
        strip.AddWidth = 0;
        if (strip.Chips.empty())
            strip.Shown = false;
    }
    return strip;
}

} // namespace Notes
