#include "ui/richtext/editor/item_pop_list.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/common/pop_list_form.h"

#include "app/start/settings.h"
#include "items/core/item_list.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"
#include "items/modules/link_search.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QImage>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// A list opens only at a word start: the start of the text or after a blank, tab or line break.
bool atWordStart(const QTextCursor &Cursor, int TriggerPosition)
{
    if (TriggerPosition <= 0 || TriggerPosition == Cursor.block().position())
        return true;
    const QChar before = Cursor.document()->characterAt(TriggerPosition - 1);
    return before == u' ' || before == u'\t' || before == u'\n' || before == u'\r' ||
           before == QChar::ParagraphSeparator || before == QChar::LineSeparator;
}

} // namespace

TLinkPopList::TLinkPopList(TRichEditFrame &Frame) : FFrame(Frame) {}

TPopListForm *TLinkPopList::PopList() const
{
    return FPopList.data();
}

TLinkPopList::~TLinkPopList()
{
    LinkPopListClosed();
}

QPoint TLinkPopList::caretPoint(int &LineHeight) const
{
    TRVEditor *editor = FFrame.ActiveEditor();
    const QRect caret = editor->cursorRect();
    LineHeight = caret.height();
    return editor->viewport()->mapToGlobal(caret.bottomLeft());
}

void TLinkPopList::open(char16_t Trigger)
{
    LinkPopListClosed();
    TRVEditor *editor = FFrame.ActiveEditor();
    FPopList = new TPopListForm(FFrame.window(), editor);
    TPopListState &state = FPopList->State();
    state.FTrigger = Trigger;
    state.OnSelect = [this](int Index, int, const QString &Typed) { LinkPopListChoose(Index, Typed); };
    if (Trigger == u'@') {
        if (EditorFrameServices().ItemListPictures)
            FPopList->SetPictures(EditorFrameServices().ItemListPictures());
        state.OnGetItems = [this](const QString &Typed, QVector<TPopListState::Entry> &Lines) {
            LinkPopListFilter(Typed, Lines);
        };
    } else {
        FPopList->SetCandidates(EditorFrameServices().KnownTagNames ? EditorFrameServices().KnownTagNames()
                                                                    : QStringList());
    }
}

void TLinkPopList::LinkPopListFilter(const QString &Typed, QVector<TPopListState::Entry> &Lines)
{
    Lines.clear();
    TNote *note = FFrame.Note();
    TDB *db = note && note->List() ? note->List()->DB() : nullptr;
    if (!FLinkSearchResults)
        FLinkSearchResults = std::make_unique<TQRVLSearchInfoList>();
    FLinkSearchResults->Clear();
    if (!db)
        return;
    if (!FLinkSearch)
        FLinkSearch = std::make_unique<TLinkTargetSearch>(*db);
    FLinkSearch->Search(Typed.toLower(), *FLinkSearchResults);
    const TNoteTab *page = FFrame.CurrentPage();
    const qint64 pageID = page ? page->idItem() : 0;
    for (int i = 0; i < FLinkSearchResults->Count();) {
        const TQRVLSearchInfo *hit = FLinkSearchResults->Get(i);
        QString line = hit->TimeStr + hit->Subject;
        if (ItemTypeOfID(hit->idItem) == itAnchor && hit->idParent == pageID && pageID != 0) {
            if (!hit->Subject.startsWith(Typed, Qt::CaseInsensitive)) {
                FLinkSearchResults->Delete(i);
                continue;
            }
            line = hit->Subject;
        }
        Lines.append({line.trimmed(), ItemIconIndex(db, hit->idItem)});
        ++i;
    }
}

void TLinkPopList::LinkPopListChoose(int Index, const QString &Typed)
{
    TRVEditor *editor = FFrame.ActiveEditor();
    if (!FPopList || !editor || editor->isReadOnly())
        return;
    const char16_t trigger = FPopList->State().FTrigger;
    QTextCursor cursor = editor->textCursor();
    if (trigger == u'#') {
        const QVector<TPopListState::Entry> &items = FPopList->State().Items();
        const QString chosen = Index < 0 ? Typed : Index < items.size() ? items.at(Index).Text : QString();
        if (chosen.isEmpty())
            return;
        if (Index >= 0) {
            const int end = std::max(cursor.position(), cursor.anchor());
            cursor.setPosition(std::max(0, std::min(cursor.position(), cursor.anchor()) - int(Typed.size())));
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.insertText(chosen);
            editor->setTextCursor(cursor);
        }
        if (FFrame.OnHashTag)
            FFrame.OnHashTag(chosen);
        return;
    }
    if (trigger != u'@' || !FLinkSearchResults || Index < 0 || Index >= FLinkSearchResults->Count())
        return;
    TNote *note = FFrame.Note();
    TDB *db = note && note->List() ? note->List()->DB() : nullptr;
    if (!db)
        return;
    const TQRVLSearchInfo *hit = FLinkSearchResults->Get(Index);
    const QString url = MakeItemURL(db, ItemTypeOfID(hit->idItem), hit->idItem, hit->idParent);
    if (url.isEmpty())
        return;
    const int end = cursor.position();
    const int start = end - int(Typed.size()) - 1;
    // The "@" must still be there: the typed text is what follows it.
    if (start < 0 || editor->document()->characterAt(start) != u'@')
        return;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    InsertItemLinks(FFrame.Document(), cursor, hit->Subject, url);
    editor->setTextCursor(cursor);
}

void TLinkPopList::LinkPopListClosed()
{
    if (FPopList)
        FPopList->Dismiss();
    FPopList = nullptr;
    FLinkSearchResults.reset();
    FLinkSearch.reset();
}

bool TLinkPopList::KeyBefore(QKeyEvent *Event)
{
    if (!FPopList)
        return false;
    const bool used = FPopList->ProcessKey(Event->key());
    // Enter, Escape, arrows and the like end the list's session.
    if (FPopList && FPopList->State().FTrigger == 0)
        LinkPopListClosed();
    return used;
}

void TLinkPopList::KeyAfter(QKeyEvent *Event)
{
    TRVEditor *editor = FFrame.ActiveEditor();
    if (!editor || editor->isReadOnly())
        return;
    const QString text = Event->text();
    const QTextCursor cursor = editor->textCursor();
    int lineHeight = 0;
    const bool pending = FAutoTextPending;
    if (!text.isEmpty())
        FAutoTextPending = false;
    if (text == u"#" || text == u"@") {
        const bool wordStart = !cursor.hasSelection() && atWordStart(cursor, cursor.position() - 1);
        if (text == u"#" && (wordStart || pending)) {
            // With detection off, the first "#" only types; a second one right after it opens.
            if (Settings::Tags.DontDetect && !pending) {
                FAutoTextPending = true;
                return;
            }
            open(u'#');
            return;
        }
        if (text == u"@" && wordStart) {
            open(u'@');
            return;
        }
    }
    if (!FPopList)
        return;
    const bool backspace = Event->key() == Qt::Key_Backspace;
    if (backspace || (text.size() == 1 && text.at(0).isPrint())) {
        const QPoint at = caretPoint(lineHeight);
        FPopList->AddTypedChar(backspace ? QChar(8) : text.at(0), at, lineHeight);
        // A backspace over the trigger ends the session.
        if (FPopList->State().FTrigger == 0)
            LinkPopListClosed();
    }
}
