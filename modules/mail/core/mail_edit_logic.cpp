/*
 * These functions turn plain flags, ids and counts into a verdict and touch no window, database or
 * clipboard. In the delete part PlanDelete ties the others together: it runs DeleteActionFor once
 * per folder, takes the question about the place from DeleteQuestion, then adds the question about
 * loss for good when the actions call for it. The enabling rules stand apart from that and from
 * each other. Nothing is remembered here; the double-press guard writes its timestamp into a
 * variable that its caller owns.
 */
#include "modules/mail/core/mail_edit_logic.h"

#include <algorithm>

namespace MailEdit {

namespace {
constexpr qint64 DoublePressMs = 500;
}

bool DeletesAcrossFolders(const TDeleteInput &Input)
{
    return !Input.FolderSelected || Input.ThreadMode;
}

TDeleteQuestion DeleteQuestion(const TDeleteInput &Input)
{
    if (DeletesAcrossFolders(Input))
        return !Input.GroupConfirmed && !Input.AllInboxes && !Input.FolderSelected
                   ? TDeleteQuestion::WholeAccount
                   : TDeleteQuestion::None;
    // Shift is the user's own word for good; Cut never deletes for good.
    if (Input.Cut || Input.Shift || !Input.InDeletedItems)
        return TDeleteQuestion::None;
    return Input.Unattended || Input.GroupConfirmed ? TDeleteQuestion::None : TDeleteQuestion::ForGood;
}

TDeleteAction DeleteActionFor(const TDeleteInput &Input, bool FolderCanMoveToDeletedItems)
{
    // What was cut lives on only in the clipboard until pasted: it stays in Deleted Items at least.
    if (Input.Cut)
        return FolderCanMoveToDeletedItems ? TDeleteAction::MoveToDeletedItems : TDeleteAction::Keep;
    // Cut has been settled above, so Shift pressed together with Cut still cannot reach this line.
    if (Input.Shift || !FolderCanMoveToDeletedItems)
        return TDeleteAction::DeleteForGood;
    return TDeleteAction::MoveToDeletedItems;
}

TDeletePlan PlanDelete(const TDeleteInput &Input, const std::vector<bool> &Movable)
{
    TDeletePlan plan;
    for (bool movable : Movable)
        plan.Actions.push_back(DeleteActionFor(Input, movable));
    // The question about the place goes first. For an unconfirmed account node with Movable {true,
    // false}, the actions are move and delete for good, and the questions are WholeAccount, then
    // ForGood.
    if (const TDeleteQuestion place = DeleteQuestion(Input); place != TDeleteQuestion::None)
        plan.Questions.push_back(place);
    // An account without Deleted Items, or a thread or account list reaching into them, removes
    // messages for good as surely as Deleted Items itself does.
    const bool forGood = std::find(plan.Actions.begin(), plan.Actions.end(), TDeleteAction::DeleteForGood) !=
                         plan.Actions.end();
    // A confirmed section counts only inside Deleted Items: a Yes given elsewhere did not cover
    // losing messages for good.
    const bool agreed = Input.Shift || Input.Unattended || (Input.GroupConfirmed && Input.InDeletedItems);
    // DeleteQuestion may already have supplied ForGood; the search keeps it from being asked
    // twice.
    if (forGood && !agreed &&
        std::find(plan.Questions.begin(), plan.Questions.end(), TDeleteQuestion::ForGood) ==
            plan.Questions.end())
        plan.Questions.push_back(TDeleteQuestion::ForGood);
    return plan;
}

std::vector<TFolderGroup> GroupByFolder(const std::vector<qint64> &Ids, const std::vector<qint64> &Folders)
{
    std::vector<TFolderGroup> groups;
    // The lists are read in parallel and the longer one's surplus is dropped. Ids {7, 8, 9} with
    // Folders {2, 5, 2} give folder 2 with 7 and 9, then folder 5 with 8.
    for (size_t i = 0; i < Ids.size() && i < Folders.size(); ++i) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const TFolderGroup &g) { return g.Folder == Folders[i]; });
        // Growing the vector can invalidate the iterator, so it is taken anew from insert.
        if (group == groups.end())
            group = groups.insert(groups.end(), TFolderGroup{Folders[i], {}});
        group->Ids.push_back(Ids[i]);
    }
    return groups;
}

bool AcceptDeletePress(qint64 &Last, qint64 Now)
{
    // A refused press leaves Last alone, so a held key is not locked out: after 1000, a press at
    // 1300 is refused and one at 1600 accepted. A Now earlier than Last is accepted.
    if (Last != 0 && Now - Last < DoublePressMs && Now >= Last)
        return false;
    Last = Now;
    return true;
}

bool CopyEnabled(TCopyCommand Command, const TCopyState &State)
{
    bool enabled = State.ListFocused && State.Selected > 0;
    if (Command != TCopyCommand::Other)
        enabled = enabled && !State.TemplatesFolder && State.AnyFullLoaded;
    // Without a usable list selection, Copy falls back to selected text; commands passed as Other
    // have no such fallback.
    if (!enabled && Command == TCopyCommand::Copy)
        enabled = State.PreviewCanCopy || State.EditCanCopy;
    if (!enabled && Command == TCopyCommand::Cut)
        enabled = State.EditCanCopy && State.EditCanDelete;
    return enabled;
}

bool DeleteEnabled(const TDeleteState &State)
{
    if ((State.ListFocused || State.PreviewOrTreeFocused) && State.SelectedMessages > 0)
        return true;
    if (State.EditCanDelete)
        return true;
    return State.ListFocused && State.GroupHeaderFocused;
}

bool PasteEnabled(bool FolderSelected, bool ClipboardHasMessages, bool EditCanPaste)
{
    return (FolderSelected && ClipboardHasMessages) || EditCanPaste;
}

bool SelectAllEnabled(bool ListFocused, bool PreviewFocused, bool EditCanSelectAll)
{
    return ListFocused || PreviewFocused || EditCanSelectAll;
}

TReadToggle VisibleReadToggle(bool HasFocusedMessage, bool FocusedUnread, bool AnySelected)
{
    if (!HasFocusedMessage || !AnySelected)
        return TReadToggle::None;
    return FocusedUnread ? TReadToggle::MarkRead : TReadToggle::MarkUnread;
}

} // namespace MailEdit
