// Typing aids of the tag-text frame: capitalisation, the "#", "@" and owner lists that open at the
// caret, addresses that become links as they are finished, and the tags typed after "#".

#include "ui/common/tagedit/tag_edit_frame.h"

#include "ui/common/tagedit/tag_edit_logic.h"
#include "ui/common/tagedit/tag_edit_services.h"

#include "ui/common/pop_list_form.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/rich_links.h"

#include "app/start/settings.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"
#include "items/modules/link_search.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// QChar::ParagraphSeparator is what QTextDocument::characterAt returns at the end of a block, so a
// character at the start of any paragraph counts as following a break.
bool isWordBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator ||
           c == QChar::LineSeparator;
}

// A list trigger typed at Position counts at the start of the text or after a blank, tab or break.
bool atWordStart(const QTextDocument *Doc, int Position)
{
    // Only the character before Position is looked at: in "a #" the "#" at position 2 follows a
    // blank and counts, in "a#" it follows the "a" and does not. Position 0 is answered first, so
    // no position below 0 is read.
    return Position <= 0 || isWordBreak(Doc->characterAt(Position - 1));
}

// The first letter of a sentence: the text before it is empty or ends with ".", "!" or "?" and
// blanks, or with a line break.
bool startsSentence(const QTextDocument *Doc, int Position)
{
    // Walks back over blanks from the character before Position. For a letter typed at 4 after
    // "Hi. " it skips the blank at 3, finds "." at 2 and answers true. In "a.b" the "b" has no
    // blank before it, so names and addresses with inner dots are left alone. Text made only of
    // blanks runs down to -1 and counts as a start.
    int i = Position - 1;
    bool blank = false;
    while (i >= 0 && Doc->characterAt(i) == u' ') {
        blank = true;
        --i;
    }
    if (i < 0)
        return true;
    const QChar c = Doc->characterAt(i);
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n')
        return true;
    return blank && (c == u'.' || c == u'!' || c == u'?');
}

} // namespace

// Runs before the editor handles the key; true reports the key as used up. An open list gets the
// first chance, then Ctrl+F, then the link handling. Ctrl+F comes before the read-only test, so
// searching also works in a read-only editor.
bool TTagEditFrame::keyBefore(QKeyEvent *Event)
{
    // The link as it stands before the key changes the text; keyAfter hands it to followLinkText,
    // which needs this earlier state, and then resets it.
    FLinkBefore = linkRunAt(RichViewEdit->textCursor().position());
    if (FPopList) {
        TPopListState &state = FPopList->State();
        // These three are copied before ProcessKey, because the key may change the list's state
        // and the test for a finished tag needs the values from before it.
        const char16_t trigger = state.FTrigger;
        const bool shown = state.Shown();
        const QString typed = state.FTypedText;
        const bool used = FPopList->ProcessKey(Event->key());
        // A blank or comma closes a shown "#" list: what was typed is the tag.
        if (trigger == u'#' && shown && !typed.isEmpty() &&
            (Event->key() == Qt::Key_Space || Event->key() == Qt::Key_Comma)) {
            // Index -1 means no entry was chosen: nothing is inserted, and the typed text itself
            // is reported as the tag. The list is closed only afterwards, as popListSelected
            // returns at once without one.
            popListSelected(-1, typed);
            popListClosed();
        }
        // FPopList is tested again because popListClosed above may have set it to null. A trigger
        // of 0 marks a list that has ended itself.
        if (FPopList && FPopList->State().FTrigger == 0)
            popListClosed();
        if (used)
            return true;
    }
    if (Event->key() == Qt::Key_F && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        FindExecute();
        return true;
    }
    if (!NoAutoLinks && !RichViewEdit->isReadOnly()) {
        QTextCursor cursor = RichViewEdit->textCursor();
        // What is typed after a delimiter, a new line included, no longer belongs to the link.
        const QString text = Event->text();
        // Return and Enter are recognised by key code, since their event text is a carriage return
        // and would match none of the three strings.
        const bool delimiter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter ||
                               text == u" " || text == u"\t" || text == u",";
        // textCursor returns a copy, so a change made through cursor reaches the editor only with
        // setTextCursor.
        if (EndLinkStyleAtCaret(Document(), cursor, delimiter))
            RichViewEdit->setTextCursor(cursor);
        if (AutoLinkKey(Document(), cursor, Event)) {
            RichViewEdit->setTextCursor(cursor);
            RichViewEdit->viewport()->update();
            return true;
        }
    }
    return false;
}

// Works on the text after the key has taken effect, so a typed character stands just before the
// caret. Capitalisation runs in simple mode too; the lists and tags after it do not.
void TTagEditFrame::keyAfter(QKeyEvent *Event)
{
    followLinkText(FLinkBefore);
    FLinkBefore = {};
    if (RichViewEdit->isReadOnly())
        return;
    const QString text = Event->text();
    QTextCursor cursor = RichViewEdit->textCursor();
    QTextDocument *doc = RichViewEdit->document();
    if (Event->key() == Qt::Key_Backspace) {
        // Lets the user undo a capital: after "A" and Backspace, the next "a" stays small. The
        // printable character that follows clears the flag again.
        FNoCapitalize = true;
    } else if (text.size() == 1 && text.at(0).isPrint()) {
        const QChar typed = text.at(0);
        if (Capitalize && Settings::Options.CapitalizeFirstLetter && !FNoCapitalize && typed.isLower() &&
            !cursor.hasSelection() && startsSentence(doc, cursor.position() - 1)) {
            QTextCursor letter = cursor;
            letter.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            // Replaces the letter only when the character before the caret really is the one
            // typed, so a key that produced something else leaves the text alone.
            if (letter.selectedText() == QString(typed))
                letter.insertText(typed.toUpper());
        }
        FNoCapitalize = false;
    }
    if (SimpleMode)
        return;
    // Holds whether the previous text-producing key was a lone "#". The flag is cleared here
    // first, so any other character in between cancels the pair, while keys without text, such as
    // arrows, keep it.
    const bool pending = FHashPending;
    if (!text.isEmpty())
        FHashPending = false;
    const int typedAt = cursor.position() - 1;
    if ((text == u"#" || text == u"@") && !cursor.hasSelection() && atWordStart(doc, typedAt)) {
        if (text == u"#") {
            // With detection off, a first "#" is only typed; one right after it opens the list.
            if (Settings::Tags.DontDetect && !pending) {
                FHashPending = true;
                return;
            }
            openPopList(u'#');
            return;
        }
        if (TagEditServices().Database && TagEditServices().Database()) {
            openPopList(u'@');
            return;
        }
    } else if (text == u"#" && pending) {
        // The second "#" of a pair: it follows a "#" and not a blank, so the word-start test above
        // has failed for it.
        openPopList(u'#');
        return;
    }
    const bool backspace = Event->key() == Qt::Key_Backspace;
    const bool character = text.size() == 1 && text.at(0).isPrint();
    // Unlike "#" and "@", this list has no trigger character of its own, so there is no return
    // here: the character goes on to AddTypedChar and becomes the first typed one. That is why
    // popListSelected later replaces the typed text with no extra character.
    if (!FPopList && character && typedAt == 0 && ListItemsProvider) {
        openPopList(2);
    }
    if (!FPopList || !(backspace || character))
        return;
    const QRect caret = RichViewEdit->cursorRect();
    const int lineHeight = caret.height() + 5;
    // QChar(8) is the backspace character and stands for taking back the last typed one. The
    // position is given in screen coordinates, just under the caret.
    FPopList->AddTypedChar(backspace ? QChar(8) : text.at(0),
                           RichViewEdit->viewport()->mapToGlobal(caret.bottomLeft()), lineHeight);
    // Keeps the unfinished tag outside the list, so that caretMoved can still report it once the
    // list is gone.
    if (FPopList->State().FTrigger == u'#')
        FPendingTag = FPopList->State().FTypedText;
    if (FPopList->State().FTrigger == 0)
        popListClosed();
}

void TTagEditFrame::openPopList(char16_t Trigger)
{
    // An open list is ended first, which also drops its search hits, so hits of an earlier "@"
    // list can't be matched with entries of the new one.
    popListClosed();
    FPopList = new TPopListForm(window(), RichViewEdit);
    FPopList->setObjectName(QStringLiteral("PopListForm"));
    TPopListState &state = FPopList->State();
    state.FTrigger = Trigger;
    state.OnSelect = [this](int Index, int, const QString &Typed) { popListSelected(Index, Typed); };
    if (Trigger == u'#') {
        state.FReportUnmatched = true;
        FPopList->SetCandidates(EditorFrameServices().KnownTagNames ? EditorFrameServices().KnownTagNames()
                                                                    : QStringList());
    } else if (Trigger == u'@') {
        if (EditorFrameServices().ItemListPictures)
            FPopList->SetPictures(EditorFrameServices().ItemListPictures());
        state.OnGetItems = [this](const QString &Typed, QVector<TPopListState::Entry> &Items) {
            fillItemLinkList(Typed, Items);
        };
    } else {
        state.OnGetItems = ListItemsProvider;
    }
}

// Adds exactly one entry per hit, in the order of FSearchResults. popListSelected uses the chosen
// index directly on FSearchResults, so skipping or sorting entries here would link the wrong item.
void TTagEditFrame::fillItemLinkList(const QString &Typed, QVector<TPopListState::Entry> &Items)
{
    Items.clear();
    if (!FSearchResults)
        FSearchResults = std::make_unique<TQRVLSearchInfoList>();
    FSearchResults->Clear();
    TDB *db = TagEditServices().Database ? TagEditServices().Database() : nullptr;
    if (!db)
        return;
    GlobalItemSearch(*db, Typed.toLower(), *FSearchResults);
    for (int i = 0; i < FSearchResults->Count(); ++i) {
        const TQRVLSearchInfo *hit = FSearchResults->Get(i);
        Items.append({(hit->TimeStr + hit->Subject).trimmed(), ItemIconIndex(db, hit->idItem)});
    }
}

void TTagEditFrame::popListSelected(int Index, const QString &Typed)
{
    if (!FPopList)
        return;
    const char16_t trigger = FPopList->State().FTrigger;
    const QVector<TPopListState::Entry> items = FPopList->State().Items();
    QTextCursor cursor = RichViewEdit->textCursor();
    // The end of a selection, or the caret without one; the typed text is taken to end here. With
    // "@ab" at positions 5 to 7, end is 8 and selectTyped(1) selects from 8 - 2 - 1 = 5, the "@"
    // included. With "#ab", selectTyped(0) starts at 6 and leaves the "#" standing.
    const int end = cursor.selectionEnd();
    const auto selectTyped = [&](int Extra) {
        cursor.setPosition(std::max(0, end - int(Typed.size()) - Extra));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    };
    // Cleared before the caret moves, so the same tag isn't reported a second time as a pending
    // one. While FInPopSelect is set caretMoved does nothing; the guard resets it on the early
    // returns as well.
    FPendingTag.clear();
    FInPopSelect = true;
    const auto done = qScopeGuard([this] { FInPopSelect = false; });
    if (trigger == u'#') {
        QString tag = Typed;
        if (Index >= 0 && Index < items.size()) {
            tag = items.at(Index).Text;
            selectTyped(0);
            cursor.insertText(tag);
            RichViewEdit->setTextCursor(cursor);
        }
        if (OnTagSelected)
            OnTagSelected(this, tag);
    } else if (trigger == 2) {
        if (Index >= 0 && Index < items.size()) {
            selectTyped(0);
            cursor.insertText(items.at(Index).Text);
            RichViewEdit->setTextCursor(cursor);
        }
    } else if (trigger == u'@') {
        TDB *db = TagEditServices().Database ? TagEditServices().Database() : nullptr;
        if (!db || !FSearchResults || Index < 0 || Index >= FSearchResults->Count())
            return;
        // hit belongs to FSearchResults, so the list must not be closed before InsertItemLinks has
        // used the subject.
        const TQRVLSearchInfo *hit = FSearchResults->Get(Index);
        const QString url = MakeItemURL(db, ItemTypeOfID(hit->idItem), hit->idItem, hit->idParent);
        selectTyped(1);
        // Without an address, or when the selected text no longer begins with the "@", the
        // document stays as it is.
        if (url.isEmpty() || !cursor.selectedText().startsWith(u'@'))
            return;
        InsertItemLinks(Document(), cursor, hit->Subject, url);
        RichViewEdit->setTextCursor(cursor);
        LastLinkURL = url;
        if (OnLinkInserted)
            OnLinkInserted(this);
    }
}

void TTagEditFrame::popListClosed()
{
    if (FPopList)
        FPopList->Dismiss();
    FPopList = nullptr;
    FSearchResults.reset();
}

// While a "#" list is open the tag is still being typed, so it is only remembered; without one,
// the remembered tag is complete and goes to OnTagSelected.
void TTagEditFrame::caretMoved()
{
    if (FInPopSelect)
        return;
    if (FPopList && FPopList->State().FTrigger == u'#') {
        FPendingTag = FPopList->State().FTypedText;
        return;
    }
    reportPendingTag();
}

void TTagEditFrame::reportPendingTag()
{
    // Taken out and cleared before the callback, so a caret move caused by the callback finds
    // nothing left to report.
    const QString tag = FPendingTag.trimmed();
    FPendingTag.clear();
    if (!tag.isEmpty() && OnTagSelected)
        OnTagSelected(this, tag);
}
