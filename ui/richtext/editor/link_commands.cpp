#include "ui/richtext/editor/link_commands.h"

#include "ui/richtext/editor/anchors_dialog.h"
#include "ui/richtext/editor/editor_events.h"

#include "ui/richtext/editor/page_anchors.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/dialogs/hyperlink_dialog.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"

#include "app/widgets/clipboard.h"
#include "items/core/anchors.h"
#include "items/modules/note_pages.h"

#include <QTextCursor>

namespace {

bool editable(TRichEditFrame &frame)
{
    return frame.ActiveEditor() && !frame.ActiveEditor()->isReadOnly();
}

} // namespace

void InsHyperlinkBtnClick(TRichEditFrame &Frame)
{
    TRVEditor *editor = Frame.ActiveEditor();
    QTextCursor cursor = editor->textCursor();
    QString target;
    SelectLinkAtCaret(Frame.Document(), cursor, target);
    editor->setTextCursor(cursor);
    QString text = cursor.selectedText();
    // A selection over paragraphs cannot become one link text.
    if (text.contains(QChar::ParagraphSeparator) || text.contains(u'\r') || text.contains(u'\n'))
        text.clear();
    if (!ShowHyperlinkDialog(&Frame, text, target, false))
        return;
    // A link needs something to click on.
    if (text.isEmpty())
        text = target;
    InsertItemLinks(Frame.Document(), cursor, text, target);
    editor->setTextCursor(cursor);
}

void RemoveLinkMIClick(TRichEditFrame &Frame)
{
    TRVEditor *editor = Frame.ActiveEditor();
    QTextCursor cursor = editor->textCursor();
    QString target;
    if (!SelectLinkAtCaret(Frame.Document(), cursor, target))
        return;
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    InsertItemLinks(Frame.Document(), cursor, text, QString());
    editor->setTextCursor(cursor);
}

void CopyLinkExecute(TRichEditFrame &Frame)
{
    QTextCursor cursor = Frame.ActiveEditor()->textCursor();
    const QList<TRVItem> items = Frame.Document().Items();
    int itemNo = -1, offset = -1;
    PositionToItem(items, cursor.position(), itemNo, offset);
    if (itemNo < 0 || !IsLinkItem(Frame.Document(), items.at(itemNo)))
        return;
    const TRVItem &item = items.at(itemNo);
    PutStreamOnClipboard(LinkRecordStream(item.Tag, item.Text), LinkClipboardFormat, true);
    PutTextOnClipboard(item.Tag, false);
}

void CheckBoxesExecute(TRichEditFrame &Frame)
{
    TRVEditor *editor = Frame.ActiveEditor();
    QTextCursor cursor = editor->textCursor();
    if (SelectionHasCheckBoxes(Frame.Document(), cursor))
        RemoveCheckBoxes(Frame.Document(), cursor);
    else
        AddCheckBoxes(Frame.Document(), cursor);
    editor->setTextCursor(cursor);
}

void InsAnchorExecute(TRichEditFrame &Frame)
{
    TNoteTab *page = Frame.CurrentPage();
    if (!page)
        return;
    ShowAnchorsDialog(&Frame, &Frame, page->idItem());
    // Stored and read again: new checkpoints get their ids and are bound to their rows.
    if (Frame.CurrentPage() && Frame.ActiveEditor()->Modified()) {
        Frame.SaveNote();
        Frame.TabsTCChange();
    }
}

void AttachLinkCommands(TRichEditFrame &Frame)
{
    TRichEditFrame *frame = &Frame;
    Frame.SetActionHandler(QStringLiteral("InsHyperlink"), [frame] { InsHyperlinkBtnClick(*frame); },
                           [frame] { return editable(*frame); });
    Frame.SetActionHandler(QStringLiteral("CopyLink"), [frame] { CopyLinkExecute(*frame); }, [frame] {
        // Offered only while the mouse rests on a link.
        const TEditorEvents *events = EditorEventsOf(*frame);
        frame->Action(QStringLiteral("CopyLink"))->setVisible(events && events->LinkUnderMouse());
        if (!frame->ActiveEditor())
            return false;
        QTextCursor c = frame->ActiveEditor()->textCursor();
        c.clearSelection();
        const int style = c.charFormat().intProperty(rvpStyleNo);
        const TFontInfos &styles = frame->Document().Style().TextStyles;
        return style >= 0 && style < styles.size() && styles.at(style).Jump &&
               !c.charFormat().stringProperty(rvpTag).isEmpty();
    });
    Frame.SetActionHandler(QStringLiteral("ChBoxes"), [frame] { CheckBoxesExecute(*frame); },
                           [frame] { return editable(*frame); });
    Frame.SetActionHandler(QStringLiteral("InsAnchor"), [frame] { InsAnchorExecute(*frame); },
                           [frame] { return frame->CurrentPage() != nullptr && frame->ActiveEditor(); });
    Frame.AddPageLoadStep([](TRichEditFrame &f, TNoteTab &page) {
        TRVDocument &doc = f.Document();
        RefreshCheckBoxes(doc);
        DisableMissingFileLinks(doc);
        TAnchorList &anchors = page.Anchors();
        if (page.idItem() != 0 && anchors.DB())
            anchors.Load();
        int &goTo = f.GoToAnchorIDRef();
        const int reveal = BindPageAnchors(doc, anchors, goTo);
        if (reveal >= 0)
            f.SetPendingCaret(reveal);
    });
    Frame.AddPageSaveStep([](TRichEditFrame &f, TNoteTab &page) {
        TAnchorList &anchors = page.Anchors();
        anchors.Clear();
        CollectPageAnchors(f.Document(), anchors);
    });
}
