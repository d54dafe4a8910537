/*
 * Links the text of a page to other items: a selection becomes a task or to-do, a page becomes a
 * note of its own, and an anchor is copied as a link or lists the items that link to it. Word and
 * character counts are kept here as well. AttachTextItemCommands wires a frame up with action
 * handlers, a click filter on the viewport and a timer for counting. Calls into the rest of the
 * program go through the callbacks of EditorFrameServices, which may be unset and are tested
 * before use.
 */
#include "ui/richtext/editor/text_items.h"

#include "ui/richtext/editor/anchor_backlinks.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/document/rv_document.h"

#include "ui/common/pop_list_form.h"

#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/colors.h"
#include "app/tagtext/tag_text_quoting.h"
#include "app/utils/tag_filter.h"
#include "items/core/item_list.h"
#include "items/core/item_url.h"
#include "items/modules/field_items.h"
#include "items/modules/item_texts.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QTextTable>

namespace {

constexpr int CalendarModuleSlot = 1;
constexpr int ToDoModuleSlot = 2;
// Pages from this size on recount their words only after a pause of WordRecountDelay ms.
constexpr int LongPageChars = 20000;
constexpr int WordRecountDelay = 300;
// How near a click must come to an anchor's mark.
constexpr int AnchorClickReach = 8;

// Null when the frame has no note or the note belongs to no list; the commands that create items
// or copy links give up then.
TDB *frameDB(TRichEditFrame &Frame)
{
    TNote *note = Frame.Note();
    return note && note->List() ? note->List()->DB() : nullptr;
}

void createFromSelection(TRichEditFrame &Frame, bool ToDo)
{
    TNote *note = Frame.Note();
    TNoteTab *page = Frame.CurrentPage();
    TDB *db = frameDB(Frame);
    const auto &create =
        ToDo ? EditorFrameServices().CreateToDoFromItem : EditorFrameServices().CreateTaskFromItem;
    if (!note || !page || !db || !create)
        return;
    // The title is a link back to the page and the text is the selection. An empty selection is no
    // obstacle: the item then gets an empty text.
    create(db, SelectionItemTitleHTML(page->Link(), note->Title(), page->Name()), SelectedPlainText(Frame));
}

// The list of linking items under a clicked anchor; one per frame, gone when it closes.
class TBacklinkList : public QObject
{
public:
    TBacklinkList(TRichEditFrame &Frame, QList<TAnchorBacklink> Links)
        : QObject(&Frame), m_frame(&Frame), m_links(std::move(Links))
    {
    }
    QPointer<TPopListForm> List;

    // Index counts in the order of m_links, which is the order in which the titles were given to
    // the list. The frame is held by a guarded pointer and checked before it is used.
    void Choose(int Index)
    {
        if (Index < 0 || Index >= m_links.size() || !m_frame)
            return;
        const TAnchorBacklink &link = m_links.at(Index);
        if (EditorFrameServices().EditItem)
            EditorFrameServices().EditItem(frameDB(*m_frame), link.idItem, link.Params);
    }

private:
    QPointer<TRichEditFrame> m_frame;
    QList<TAnchorBacklink> m_links;
};

class TAnchorClickFilter : public QObject
{
public:
    explicit TAnchorClickFilter(TRichEditFrame &Frame) : QObject(&Frame), m_frame(Frame) {}

protected:
    // The press is only observed: it goes on to the editor whether or not a list was opened, so
    // clicking an anchor still places the caret.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (mouse->button() == Qt::LeftButton)
                ShowAnchorBacklinks(m_frame, mouse->position().toPoint());
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    // A plain reference is enough, because the filter is a child of the frame and is destroyed
    // with it.
    TRichEditFrame &m_frame;
};

} // namespace

QString SelectionItemTitleHTML(const QString &PageURL, const QString &NoteTitle, const QString &PageName)
{
    // The names are user text inside markup: escaped, they can neither end the link early nor add
    // markup of their own.
    return QLatin1String("<a href=") + QuoteTagTextAttribute(PageURL) + u'>' + PlainTextToTagText(NoteTitle) +
           u'/' + PlainTextToTagText(PageName) + QLatin1String("</a>");
}

QString SelectedPlainText(TRichEditFrame &Frame)
{
    TRVEditor *editor = Frame.ActiveEditor();
    if (!editor)
        return QString();
    // Qt separates paragraphs and line breaks in a selection with special Unicode characters; both
    // become CR LF here for use outside the editor.
    QString text = editor->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void CreateEventExecute(TRichEditFrame &Frame)
{
    createFromSelection(Frame, false);
}

void CreateToDoExecute(TRichEditFrame &Frame)
{
    createFromSelection(Frame, true);
}

// Returns the new note's id, or 0 when nothing was made. At least two pages are required, so the
// old note keeps one after the page has moved out.
qint64 ConvertToNoteExecute(TRichEditFrame &Frame)
{
    TNote *note = Frame.Note();
    TNoteTab *page = Frame.CurrentPage();
    TDB *db = frameDB(Frame);
    if (!note || !page || !db || note->Tabs().Count() < 2)
        return 0;
    // Saved first, so that the copy is made from the page as it now stands in the editor.
    Frame.SaveTab(false);
    TNoteList notes(db, false);
    TNote *made = notes.AddNew();
    made->SetTitle(page->Name());
    made->SetidTree(note->idTree());
    made->Store(false);
    TNoteTab *copy = made->Tabs().AddNew();
    // The index the new page got from AddNew is kept aside and put back after Assign, so the
    // page's place in its old note does not carry over.
    const qint32 index = copy->Index();
    copy->Assign(*page, false);
    copy->SetIndex(index);
    copy->Store(false);
    const qint64 madeID = made->idItem();
    // A read-only note or page keeps its page: the new note holds a copy.
    if (!note->ReadOnly() && !page->ReadOnly())
        Frame.DropCurrentPage(false);
    Frame.UpdateControlState();
    if (EditorFrameServices().SelectNote)
        EditorFrameServices().SelectNote(db, madeID);
    return madeID;
}

// Line ends count in neither total, spaces and tabs only in Chars: "ab c", a CR LF, a tab and "d"
// give 6 and 4. Counting goes by UTF-16 unit.
void CountTextChars(const QString &Text, int &Chars, int &CharsNoSpaces)
{
    Chars = 0;
    CharsNoSpaces = 0;
    for (const QChar c : Text) {
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            continue;
        ++Chars;
        if (c != u' ' && c != u'\t')
            ++CharsNoSpaces;
    }
}

// The page total always covers the whole page and the selection is counted beside it, 0 when
// nothing is selected.
void TRichEditFrame::UpdateWordCount()
{
    FWordCount = qrvl::CountWords(PlainText());
    const QString selected = SelectedPlainText(*this);
    FSelWordCount = selected.isEmpty() ? 0 : qrvl::CountWords(selected);
    if (OnWordCount)
        OnWordCount(*this);
}

// Unlike the word counts, a selection replaces the page here: both totals then describe the
// selection alone.
void TRichEditFrame::UpdateCharCount()
{
    const QString selected = SelectedPlainText(*this);
    CountTextChars(selected.isEmpty() ? PlainText() : selected, FCharCount, FCharCountNoSpaces);
}

QString AnchorTagAt(TRichEditFrame &Frame, const QPoint &ViewportPoint)
{
    TRVEditor *editor = Frame.ActiveEditor();
    if (!editor)
        return QString();
    for (const TPageCheckpoint &cp : PageCheckpoints(Frame.Document())) {
        QTextCursor at(editor->document());
        at.setPosition(cp.Position);
        // Anchors inside tables are passed over, so clicking them finds nothing.
        if (at.currentTable())
            continue;
        // The corner is in viewport coordinates, like the click. With a mark at (100, 40), a click
        // at (108, 32) still hits and one at (109, 40) misses.
        const QPoint corner = editor->cursorRect(at).topLeft();
        if (std::abs(ViewportPoint.x() - corner.x()) <= AnchorClickReach &&
            std::abs(ViewportPoint.y() - corner.y()) <= AnchorClickReach)
            return cp.Tag;
    }
    return QString();
}

bool ShowAnchorBacklinks(TRichEditFrame &Frame, const QPoint &ViewportPoint)
{
    TNote *note = Frame.Note();
    TNoteTab *page = Frame.CurrentPage();
    const QString tag = AnchorTagAt(Frame, ViewportPoint);
    if (!note || !page || tag.isEmpty())
        return false;
    QList<TAnchorBacklink> links =
        AnchorBacklinks(frameDB(Frame), AnchorLinkPath(note->idItem(), page->idItem(), tag));
    if (links.isEmpty())
        return false;
    // Filled in step with links, so a chosen row's index also finds its link in the owner.
    QStringList titles;
    QVector<int> pictures;
    for (const TAnchorBacklink &link : links) {
        titles << link.Title;
        pictures << ItemIconIndex(frameDB(Frame), link.idItem);
    }
    auto *owner = new TBacklinkList(Frame, std::move(links));
    owner->List = new TPopListForm(Frame.window(), Frame.ActiveEditor());
    TPopListForm *list = owner->List;
    if (EditorFrameServices().ItemListPictures)
        list->SetPictures(EditorFrameServices().ItemListPictures());
    list->SetCandidates(titles, pictures);
    list->State().FShowAll = true;
    list->State().OnSelect = [owner](int Index, int, const QString &) { owner->Choose(Index); };
    // The list's own hide handler is captured before it is replaced and still runs first. The
    // owner is deleted later, not at once, because this handler belongs to the list that is just
    // closing.
    list->State().OnHide = [owner, hide = list->State().OnHide] {
        if (hide)
            hide();
        owner->deleteLater();
    };
    // Ties the list's life to the owner's, so it also goes away when the frame is destroyed and
    // takes the owner with it.
    QObject::connect(owner, &QObject::destroyed, list, &QObject::deleteLater);
    const QPoint screen = Frame.ActiveEditor()->viewport()->mapToGlobal(ViewportPoint);
    list->AddTypedChar(u'x', screen, ScaleToDPI(20));
    return true;
}

bool AnchorMIClick(TRichEditFrame &Frame, int Position)
{
    TNoteTab *page = Frame.CurrentPage();
    TDB *db = frameDB(Frame);
    if (!page || !db)
        return false;
    Frame.SaveTab(false);
    for (const TPageCheckpoint &cp : PageCheckpoints(Frame.Document())) {
        // The end is exclusive, and an anchor without length still covers one position: at
        // position 5, length 0 matches only 5 and length 3 matches 5 to 7.
        if (Position < cp.Position || Position >= cp.Position + std::max(1, cp.Length))
            continue;
        const QString url = MakeItemURL(db, itAnchor, cp.Tag.toLongLong(), page->idItem());
        PutStreamOnClipboard(LinkRecordStream(url, cp.Name), LinkClipboardFormat, true);
        PutTextOnClipboard(url, false);
        return true;
    }
    return false;
}

void AttachTextItemCommands(TRichEditFrame &Frame)
{
    TRichEditFrame *frame = &Frame;
    Frame.SetActionHandler(QStringLiteral("CreateEvent"), [frame] { CreateEventExecute(*frame); }, [frame] {
        return ModuleEnabled[CalendarModuleSlot] && EditorFrameServices().CreateTaskFromItem &&
               frame->CurrentPage() != nullptr;
    });
    Frame.SetActionHandler(QStringLiteral("CreateToDo"), [frame] { CreateToDoExecute(*frame); }, [frame] {
        return ModuleEnabled[ToDoModuleSlot] && EditorFrameServices().CreateToDoFromItem &&
               frame->CurrentPage() != nullptr;
    });
    Frame.SetActionHandler(QStringLiteral("ConvertToNote"), [frame] { ConvertToNoteExecute(*frame); },
                           [frame] { return frame->Note() && frame->Note()->Tabs().Count() > 1; });
    Frame.ActiveEditor()->viewport()->installEventFilter(new TAnchorClickFilter(Frame));
    // The window's status bar follows every change and selection. Counting walks the whole page,
    // so in a long page it waits for a pause in typing rather than running on every key.
    auto *recount = new QTimer(frame);
    recount->setSingleShot(true);
    recount->setInterval(WordRecountDelay);
    QObject::connect(recount, &QTimer::timeout, frame, [frame] {
        // Tested again because the callback may have been taken away during the wait.
        if (frame->OnWordCount)
            frame->UpdateWordCount();
    });
    const auto changed = [frame, recount] {
        if (!frame->OnWordCount)
            return;
        // A page of 19999 characters is counted at once, one of 20000 waits. Starting a running
        // timer restarts it, so each further change puts the count off again.
        if (frame->ActiveEditor()->document()->characterCount() < LongPageChars)
            frame->UpdateWordCount();
        else
            recount->start();
    };
    QObject::connect(Frame.ActiveEditor(), &QTextEdit::textChanged, frame, changed);
    QObject::connect(Frame.ActiveEditor(), &QTextEdit::selectionChanged, frame, changed);
}
