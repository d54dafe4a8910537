#include "modules/message/tags_frame.h"

#include "app/tagtext/url_scan.h"
#include "app/widgets/clipboard.h"
#include "items/core/item.h"
#include "items/core/tags.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_text.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/pop_list_form.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

int firstTextItem(const TChipEdit *Edit)
{
    for (int i = 0; i < Edit->ItemCount(); ++i)
        if (!Edit->IsChip(i))
            return i;
    return -1;
}

bool holdsEntry(const QStringList &Entries, const QString &Value)
{
    return Entries.contains(Value, Qt::CaseInsensitive);
}

} // namespace

void TTagsFrame::TagEdChange()
{
    const bool email = EMailMode();
    const int caretItem = TagEd->CaretItem();
    if (caretItem < TagEd->ItemCount() && !TagEd->IsChip(caretItem)) {
        if (TagEd->ItemCount() <= 1)
            TagEd->SetLeftMargin(9);
        if (email && !FDropped && caretItem != TagEd->ItemCount() - 1) {
            // Typed between chips: the text moves to the end, where addresses are cut.
            const QString taken = TagEd->ItemText(caretItem);
            Rebuild();
            TagEd->SetEventsBlocked(true);
            TagEd->AppendText(taken);
            const int last = TagEd->ItemCount() - 1;
            TagEd->SetCaret({last, int(TagEd->ItemText(last).size())});
            FInsertIndex = last;
            TagEd->SetEventsBlocked(false);
            TagEdChange();
            return;
        }
        const QString typed = TagEd->ItemText(caretItem);
        QString s = CleanTypedTagsText(email && FDropped ? ProtectAddressText(typed) : typed);
        bool cut = false;
        if (!email || FDropped || FPasting || LooksLikeEmailWithName(s.trimmed()))
            cut = ((!email || FDropped || FPasting) && s.contains(u' ')) || s.endsWith(u' ');
        if (cut) {
            const auto add = [this](const QString &Candidate) {
                if (Candidate.trimmed().isEmpty() || holdsEntry(FEntries, Candidate))
                    return;
                if (FInsertIndex == -1) {
                    FEntries.append(Candidate);
                } else {
                    FEntries.insert(std::min<qsizetype>(FInsertIndex, FEntries.size()), Candidate);
                    ++FInsertIndex;
                }
            };
            while (s.contains(u' ') && !(email && FPasting)) {
                const QString piece = email ? s.trimmed() : s.left(s.indexOf(u' '));
                if (!piece.trimmed().isEmpty()) {
                    if (email && FDropped) {
                        for (const QString &part : piece.split(u' '))
                            add(UnprotectAddressText(part));
                    } else {
                        add(piece);
                    }
                }
                if (email) {
                    s.clear();
                    break;
                }
                s = s.mid(s.indexOf(u' ') + 1);
            }
            if (FPasting && !s.trimmed().isEmpty()) {
                QStringList candidates;
                if (!email) {
                    candidates.append(s.trimmed());
                } else {
                    const QString whole = typed.trimmed();
                    // A quoted name with its address in brackets is one entry, whatever it holds.
                    if (whole.startsWith(u'"') && whole.endsWith(u'>'))
                        candidates.append(whole);
                    else
                        candidates = SplitPastedAddresses(whole);
                    if (FInsertIndex != -1)
                        FInsertIndex = std::min<int>(FInsertIndex + 1, int(FEntries.size()));
                }
                for (const QString &candidate : std::as_const(candidates))
                    add(candidate.trimmed());
                s.clear();
            }
            FPasting = false;
            int n = FInsertIndex;
            Rebuild();
            if (n > 0)
                --n;
            // Appending (no caret move seen yet): the caret follows the last chip.
            if (n < 0)
                n = int(FEntries.size()) - 1;
            PutCaretAfterEntry(n);
            if (!s.trimmed().isEmpty()) {
                TagEd->SetEventsBlocked(true);
                TagEd->InsertText(s.trimmed(), true);
                TagEd->SetEventsBlocked(false);
            }
            DoChange();
        }
    }
    FDropped = false;
    FrameResize();
    UpdateSuggestions();
    SyncEntriesWithChips();
    TagEd->SetLeftMargin(TagEd->CaretOnChip() || TagEd->ItemCount() > 1 ? 1 : 9);
}

void TTagsFrame::UpdateSuggestions()
{
    const int caretItem = TagEd->CaretItem();
    if (caretItem >= TagEd->ItemCount() || TagEd->IsChip(caretItem)) {
        FPopList->State().Close();
        return;
    }
    const QString prefix = TagEd->ItemText(caretItem).left(TagEd->Caret().Offset);
    const QPoint anchor = TagEd->viewport()->mapToGlobal(TagEd->ItemRect(caretItem).topLeft() +
                                                         QPoint(0, FLineHeight * 80 / 100));
    QStringList candidates;
    if (FOnGetStrings)
        FOnGetStrings(this, prefix, candidates);
    else
        candidates = TagTables().KnownTags;
    candidates.removeIf([this](const QString &Candidate) { return holdsEntry(FEntries, Candidate); });
    FPopList->SetCandidates(candidates);
    FPopList->SetTypedText(prefix, anchor, FLineHeight);
}

void TTagsFrame::SyncEntriesWithChips()
{
    QStringList chips;
    for (int i = 0; i < TagEd->ItemCount(); ++i)
        if (TagEd->IsChip(i))
            chips.append(TagEd->ItemText(i));
    if (TagsCommaText(chips) != TagsCommaText(FEntries))
        FEntries = chips;
    if (FEntries.join(u'\n').trimmed().isEmpty())
        TagEd->SetLeftMargin(9);
    else
        TagEd->SetLeftMargin(1);
    DoChange();
}

void TTagsFrame::TagEdCaretMove()
{
    if (FInCaretMove || FPasting)
        return;
    // Typing between chips is moved to the end by the change handler; nothing is committed there.
    const int caretItem = TagEd->CaretItem();
    if (EMailMode() && !FDropped && caretItem < TagEd->ItemCount() - 1 && !TagEd->IsChip(caretItem))
        return;
    TChipPos start, end;
    TagEd->GetSelectionBounds(start, end, false);
    FInsertIndex = end.Item;
    if (start.Item != end.Item)
        return;
    const int text = firstTextItem(TagEd);
    if (text < 0 || text == caretItem)
        return;
    const TChipPos caret = TagEd->Caret();
    if (TagEd->IsChip(caret.Item) && caret.Offset == 1 && text == caret.Item + 1)
        return;
    const QString value = TagEd->ItemText(text).trimmed();
    if (!value.isEmpty())
        FEntries.insert(std::min<qsizetype>(text, FEntries.size()), value);
    else if (text <= end.Item)
        --end.Item;
    FInCaretMove = true;
    Rebuild();
    TagEd->SetEventsBlocked(true);
    TagEd->SetSelection(start, end);
    TagEd->SetEventsBlocked(false);
    FInCaretMove = false;
}

void TTagsFrame::TagEdExit(QObject *Sender)
{
    const bool email = EMailMode();
    const int text = firstTextItem(TagEd);
    if (text >= 0) {
        QString value = TagEd->ItemText(text);
        if (!email)
            value.remove(u'"');
        value = value.trimmed();
        if (!value.isEmpty()) {
            TChipPos start, end;
            TagEd->GetSelectionBounds(start, end, false);
            // Text that is no address is dropped: the rebuild leaves only chips.
            if (!holdsEntry(FEntries, value) && (!email || LooksLikeEmailWithName(value)))
                FEntries.insert(std::min<qsizetype>(text, FEntries.size()), value);
            Rebuild();
            PutCaretAfterEntry(std::min<int>(end.Item, int(FEntries.size()) - 1));
            DoChange();
        }
    }
    if (email) {
        FPasting = false;
        TagEdCaretMove();
    }
    if (FItem && Text() != FItem->Tags()) {
        FItem->SetTags(Text());
        if (FStoreItem)
            FItem->Store(false);
    }
    // Leaving for another control drops the chip selection. The frame never takes the focus
    // itself; while the window's focus stays inside it (the user is in another window and comes
    // back to the field), the selection is kept.
    if (Sender == TagEd && email && !FDragEntered && !isAncestorOf(window()->focusWidget()) &&
        TagEd->HasSelection()) {
        TagEd->SetEventsBlocked(true);
        TagEd->SetCaret(TagEd->Caret());
        TagEd->SetEventsBlocked(false);
    }
}

bool TTagsFrame::TagEdKeyDown(QKeyEvent *Event)
{
    const int key = Event->key();
    if (FPopList->State().Shown() && FPopList->ProcessKey(key))
        return true;
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const QString value = TagEd->ItemText(TagEd->CaretItem()).trimmed();
    if (!EMailMode() || LooksLikeEmailWithName(value))
        TagEdExit(nullptr);
    return true;
}

void TTagsFrame::TagEdPaste()
{
    FPasting = true;
    QString text = GetClipboardText();
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    TagEd->InsertText(text.trimmed());
    TagEdChange();
}

void TTagsFrame::TagEdEnter()
{
    FDragEntered = false;
}

void TTagsFrame::TagEdDragEnter()
{
    FDragEntered = true;
}

void TTagsFrame::TagEdDrop()
{
    FDropped = true;
}

void TTagsFrame::TagEdAfterDrop()
{
    FPopList->State().Close();
    TagEdExit(TagEd);
}

void TTagsFrame::TagEdDropFiles(const QStringList &Files)
{
    if (TAttachmentsFrame *attachments = LocateAttachmentsFrame(window()))
        attachments->AddFiles(Files, -1, true);
}

void TTagsFrame::PopListChoose(int Index, const QString &TypedText)
{
    const auto &items = FPopList->State().Items();
    AddEntryAtCaret(Index >= 0 && Index < items.size() ? items.at(Index).Text : TypedText);
}

void TTagsFrame::AddEntryAtCaret(const QString &Value)
{
    if (holdsEntry(FEntries, Value))
        return;
    const int at = std::clamp(TagEd->CaretItem(), 0, int(FEntries.size()));
    FEntries.insert(at, Value);
    Rebuild();
    // Sorting may have moved it.
    PutCaretAfterEntry(int(FEntries.indexOf(Value)));
    DoChange();
}
