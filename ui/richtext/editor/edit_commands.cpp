/*
 * Carries rich text between the page and the clipboard, and provides the case change, the
 * horizontal line and the context menu of the editor. Copying and PasteLinkified go through a
 * scratch TRVDocument: content is loaded there, cleaned, and then written out in several formats
 * or inserted into the page as one RVF stream, so the clean-up does not touch the page.
 * AttachEditCommands binds all this to a frame and creates the menu items that EditPMPopup finds
 * by object name, so it has to run before the menu opens.
 */
#include "ui/richtext/editor/edit_commands.h"

#include "ui/richtext/editor/link_commands.h"
#include "ui/richtext/editor/picture_import.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/rich_linkify.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/text_items.h"

#include "ui/richtext/document/html_import.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/link_opening.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <cstdlib>
#include <vector>

namespace {

// A format waiting to be set on the single character at Position. Edits are collected first and
// applied after the walk over the fragments.
struct TFragmentEdit
{
    int Position = 0;
    QTextCharFormat Format;
};

// Every fragment of the document (table cells included), with its format.
template <typename F> void ForEachFragment(QTextDocument *Doc, F &&Visit)
{
    // Visit must not edit the document: a format change can split or join fragments under the
    // running iterator.
    for (QTextBlock b = Doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                Visit(it.fragment());
}

QByteArray PNGBytes(const QImage &Image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return png;
}

QString DataURI(const QByteArray &Data, const QByteArray &Format)
{
    // PNG and JPEG bytes go in unchanged; other formats are decoded and written again as PNG. Data
    // that cannot be decoded gives an empty string.
    if (Format == "png" || Format == "jpeg")
        return QStringLiteral("data:image/%1;base64,").arg(QLatin1String(Format)) +
               QLatin1String(Data.toBase64());
    const QImage image = PictureImage(Data, Format);
    if (image.isNull())
        return {};
    return QStringLiteral("data:image/png;base64,") + QLatin1String(PNGBytes(image).toBase64());
}

void SetMenuItem(QAction *Item, int TextNo)
{
    Item->setText(LangText(TextNo));
}

} // namespace

QString RVFClipboardFormat()
{
    return ClipboardFormatMimeType(QStringLiteral("QRVL Rich View"));
}

void RemoveCheckpoints(TRVDocument &Doc)
{
    // Two passes: the runs are noted first and changed afterwards. Their positions hold because a
    // format change moves no text.
    std::vector<std::pair<int, int>> runs;
    ForEachFragment(Doc.Document(), [&](const QTextFragment &f) {
        if (f.charFormat().hasProperty(rvpCheckpointName) || f.charFormat().hasProperty(rvpCheckpointTag))
            runs.emplace_back(f.position(), f.length());
    });
    QTextCursor c(Doc.Document());
    for (const auto &[pos, len] : runs) {
        c.setPosition(pos);
        c.setPosition(pos + len, QTextCursor::KeepAnchor);
        QTextCharFormat f = c.charFormat();
        // The format at a selection is the one of its last character: take the run's own.
        QTextCursor probe(Doc.Document());
        // A cursor reports the format of the character before it, so a run starting at 10 is read
        // at 11.
        probe.setPosition(pos + 1);
        f = probe.charFormat();
        f.clearProperty(rvpCheckpointName);
        f.clearProperty(rvpCheckpointTag);
        // Sets the complete format with the two properties cleared; merging a format could only
        // add or overwrite properties, not remove them.
        c.setCharFormat(f);
    }
}

// Rewrites Doc itself, so it is meant for a throw-away copy. SelectionMimeData calls it last, when
// the other formats have already been taken from that copy.
QString HTMLWithEmbeddedPictures(TRVDocument &Doc)
{
    std::vector<TFragmentEdit> pictures;
    std::vector<std::pair<int, bool>> boxes;
    ForEachFragment(Doc.Document(), [&](const QTextFragment &f) {
        const QTextCharFormat fmt = f.charFormat();
        // Neighbouring objects of equal format share one fragment: two ticked boxes side by side
        // arrive as a single fragment of length 2, so each character is treated on its own.
        for (int i = 0; i < f.length(); ++i) {
            if (fmt.objectType() == CheckBoxObjectType)
                boxes.emplace_back(f.position() + i, fmt.stringProperty(rvpTag) == QLatin1String(CheckBoxChecked));
            else if (fmt.isImageFormat()) {
                QTextImageFormat image = fmt.toImageFormat();
                // Only the name is replaced by the data URI; the other properties of the image
                // format, such as its size, are kept.
                image.setName(DataURI(fmt.property(rvpPictureData).toByteArray(),
                                      fmt.property(rvpPictureFormat).toByteArray()));
                pictures.push_back({f.position() + i, image});
            }
        }
    });
    QTextCursor c(Doc.Document());
    // Setting a format keeps the text length, so the positions noted for the check boxes are still
    // right afterwards.
    for (const TFragmentEdit &p : pictures) {
        c.setPosition(p.Position);
        c.setPosition(p.Position + 1, QTextCursor::KeepAnchor);
        c.setCharFormat(p.Format);
    }
    // Check boxes become their pictures; from the last so that earlier positions stay.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        c.setPosition(it->first);
        c.setPosition(it->first + 1, QTextCursor::KeepAnchor);
        QTextImageFormat image;
        image.setName(DataURI(CheckBoxDib(it->second), "dib"));
        image.setWidth(12);
        image.setHeight(12);
        c.insertImage(image);
    }
    return Doc.Document()->toHtml();
}

// The caller owns the result. It is null without a selection or when the selection's stream cannot
// be loaded back.
QMimeData *SelectionMimeData(const TRVDocument &Doc, const QTextCursor &Selection, bool KeepCheckpoints)
{
    if (!Selection.hasSelection())
        return nullptr;
    const QByteArray stream = SaveRVFToStream(Doc, true, &Selection);
    // Saving and reloading the selection gives a separate copy, which can be altered while Doc
    // stays const.
    TRVDocument part(Doc.Style());
    if (!LoadRVFFromStream(part, stream))
        return nullptr;
    auto *mime = new QMimeData;
    // The order around RemoveCheckpoints decides who sees the anchors: written here, RVF and RTF
    // keep them; written after it, they do not. Plain text and HTML come from the cleaned copy in
    // both cases.
    if (KeepCheckpoints) {
        mime->setData(RVFClipboardFormat(), stream);
        mime->setData(RTFClipboardFormat, SaveRTFToStream(part, PageRTFWriteOptions()));
    }
    RemoveCheckpoints(part);
    if (!KeepCheckpoints) {
        mime->setData(RVFClipboardFormat(), SaveRVFToStream(part));
        mime->setData(RTFClipboardFormat, SaveRTFToStream(part, PageRTFWriteOptions()));
    }
    // The same RTF bytes under a second format name; PasteLinkified falls back to that name when
    // the first is absent.
    mime->setData(RTFClipboardQRVLFormat, mime->data(RTFClipboardFormat));
    mime->setText(part.SaveText());
    mime->setHtml(HTMLWithEmbeddedPictures(part));
    return mime;
}

namespace {

bool PutOnClipboard(QMimeData *Data)
{
    if (!Data)
        return false;
    // The clipboard takes ownership of Data.
    QGuiApplication::clipboard()->setMimeData(Data);
    return true;
}

} // namespace

bool CopyRichTextWithHTML(const TRVDocument &Doc, const QTextCursor &Selection)
{
    // True keeps the anchors in the RVF and RTF data; CopyPageViewWithHTML passes false and drops
    // them.
    return PutOnClipboard(SelectionMimeData(Doc, Selection, true));
}

bool CopyPageViewWithHTML(const TRVDocument &Doc, const QTextCursor &Selection)
{
    return PutOnClipboard(SelectionMimeData(Doc, Selection, false));
}

TPasteRoute ChoosePasteRoute(const QMimeData &Data)
{
    // The order of the tests matters. Item links win over everything else. A picture accompanied
    // by text is not a bitmap paste, so an image with text and HTML goes to prHTML. The program's
    // own format rules out both and leads to prGeneral, where PasteLinkified reads it.
    const bool native = Data.hasFormat(RVFClipboardFormat());
    if (Data.hasFormat(LinkClipboardFormat))
        return prItemLinks;
    if (Data.hasImage() && !Data.hasText() && !native)
        return prBitmap;
    if (Data.hasHtml() && !native)
        return prHTML;
    return prGeneral;
}

bool RichViewEditPaste(TRVDocument &Doc, QTextCursor &Cursor, const QMimeData &Data,
                       const TImportPicture &ImportPicture)
{
    bool done = false;
    switch (ChoosePasteRoute(Data)) {
    case prItemLinks:
        done = InsertItemLinksFromStream(Doc, Cursor, Data.data(LinkClipboardFormat));
        // Item links that cannot be inserted fall back to whatever else the clipboard offers.
        // PasteLinkified checks file links in its own scratch copy, hence the direct return.
        if (!done)
            return PasteLinkified(Doc, Cursor, Data, false);
        break;
    case prBitmap: {
        // A screen copy may carry a meaningless alpha channel: the picture is made fully opaque.
        const QImage image = qvariant_cast<QImage>(Data.imageData())
                                 .convertToFormat(QImage::Format_RGB32)
                                 .convertToFormat(QImage::Format_ARGB32);
        // Data that holds no QImage becomes a null image and stays null through both conversions.
        if (image.isNull())
            return false;
        Doc.InsertPicture(Cursor, PNGBytes(image), "png", 0, 0);
        done = true;
        break;
    }
    case prHTML: {
        TRVUndoGroup group(Cursor);
        // Both branches import the HTML; RTF on the clipboard only decides which importer handles
        // it.
        if (Data.hasFormat(RTFClipboardFormat))
            PasteClipboardHTMLAsRTF(Doc, Cursor, Data.html(), ImportPicture);
        else
            PasteClipboardHTMLAsRVF(Doc, Cursor, Data.html(), ImportPicture);
        done = true;
        break;
    }
    case prGeneral:
        done = PasteLinkified(Doc, Cursor, Data, false);
        break;
    }
    // Goes over the whole page, not just the pasted part, and also runs when done is false.
    DisableMissingFileLinks(Doc);
    return done;
}

bool PasteLinkified(TRVDocument &Doc, QTextCursor &Cursor, const QMimeData &Data, bool PlainText)
{
    // Everything is prepared in this scratch document, and the page changes only with the
    // InsertRVFFromStream at the end. A return before that leaves the page as it was.
    TRVDocument scratch(Doc.Style());
    QTextCursor c(scratch.Document());
    // Plain text is used on request or when no rich format is present. Otherwise RVF is preferred,
    // then RTF, then HTML.
    if (PlainText || (!Data.hasFormat(RVFClipboardFormat()) && !Data.hasFormat(RTFClipboardFormat) &&
                      !Data.hasFormat(RTFClipboardQRVLFormat) && !Data.hasHtml())) {
        if (!Data.hasText())
            return false;
        // Plain text takes on the text style and paragraph number found at the caret, with 0 where
        // none is set.
        const QTextCharFormat at = Cursor.charFormat();
        const int styleNo = at.hasProperty(rvpStyleNo) ? at.intProperty(rvpStyleNo) : 0;
        // The pair "\r\n" comes first in the pattern so that it counts as one break: "a\r\nb"
        // gives two lines, not three. Empty lines stay as empty paragraphs.
        const QStringList lines = Data.text().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        const int paraNo = Cursor.blockFormat().intProperty(rvpParaNo);
        for (int i = 0; i < lines.size(); ++i) {
            // The scratch document already has one paragraph, which the first line uses; each
            // later line opens its own.
            if (i > 0)
                scratch.InsertParagraph(c, paraNo);
            else
                scratch.SetParaNo(c, paraNo);
            if (!lines[i].isEmpty())
                scratch.InsertText(c, lines[i], styleNo);
        }
    } else if (Data.hasFormat(RVFClipboardFormat())) {
        if (!InsertRVFFromStream(scratch, c, Data.data(RVFClipboardFormat())))
            return false;
    } else if (Data.hasFormat(RTFClipboardFormat) || Data.hasFormat(RTFClipboardQRVLFormat)) {
        const QByteArray rtf = Data.hasFormat(RTFClipboardFormat) ? Data.data(RTFClipboardFormat)
                                                                  : Data.data(RTFClipboardQRVLFormat);
        // Only data that is not RTF at all is refused; any other result goes on with what was
        // read.
        if (InsertRTFFromStream(scratch, c, rtf) == rvrtfNotRTF)
            return false;
    } else
        PasteClipboardHTMLAsRVF(scratch, c, Data.html());
    // Run on the scratch document, so links are detected in the pasted text and the rest of the
    // page is left alone.
    LinkifyRichViewData(scratch, true);
    DisableMissingFileLinks(scratch);
    // Pasted text is the user's to edit, whatever the source protected.
    for (TFontInfo &style : scratch.Style().TextStyles)
        style.Protection = false;
    // Pasted anchors are dropped, so a paste cannot bring in a second anchor with a name the page
    // already has.
    RemoveCheckpoints(scratch);
    if (!InsertRVFFromStream(Doc, Cursor, SaveRVFToStream(scratch)))
        return false;
    RefreshCheckBoxes(Doc);
    return true;
}

namespace {

// Lower-case text becomes capitalised words when whole words are selected, upper case when only
// the inside of a word is.
bool SelectionStartsWords(const QTextDocument &Doc, int Start, const QString &Text)
{
    // Start 0 is tested first because there is no character before it to look at.
    if (Start == 0 || !Doc.characterAt(Start - 1).isLetterOrNumber())
        return true;
    // The last character is not tested, as a separator there starts no further word: in "hello
    // world" the selection "llo " gives false, "llo w" gives true. An empty Text leaves only the
    // test of the character before Start.
    for (int i = 0; i + 1 < Text.size(); ++i)
        if (!Text[i].isLetterOrNumber())
            return true;
    return false;
}

} // namespace

void ChangeCaseExecute(TRVDocument &Doc, QTextCursor &Cursor)
{
    // With the caret alone the word at it changes and the caret stays where it was.
    const int kept = Cursor.hasSelection() ? -1 : Cursor.position();
    // A kept position of 0 or more means there was no selection; -1 tells finish to restore the
    // selection instead.
    if (kept >= 0)
        Cursor.select(QTextCursor::WordUnderCursor);
    // No word at the caret: nothing to change, and the caret has not moved.
    if (!Cursor.hasSelection())
        return;
    const int start = Cursor.selectionStart(), end = Cursor.selectionEnd();
    const QString text = Cursor.selectedText();
    bool anyLower = false, anyUpper = false;
    for (const QChar ch : text) {
        anyLower = anyLower || ch.isLower();
        anyUpper = anyUpper || ch.isUpper();
    }
    const bool words = SelectionStartsWords(*Doc.Document(), start, text);
    // All lower case (or no letters): capitalised words or upper case; all upper case: lower case;
    // mixed: upper case. Repeated, whole words go lower → Capitalised → UPPER → lower.
    enum { toLower, toUpper, toCapital } mode = toUpper;
    // Inside a word the capitalised step is missing: "ell" in "hello" turns into "ELL" and then
    // back into "ell". A single-letter word skips a step too, since "A" already counts as all
    // upper case.
    if (!anyUpper)
        mode = words ? toCapital : (anyLower ? toUpper : toLower);
    else if (!anyLower)
        mode = toLower;
    // Capitals are set on this lower-case copy. The first letter is raised only if the selection
    // begins at a word start: "llo world" taken out of "hello world" becomes "llo World".
    QString next = text.toLower();
    if (mode == toUpper)
        next = text.toUpper();
    else if (mode == toCapital)
        for (int i = 0; i < next.size(); ++i)
            if (next[i].isLetter() && (i == 0 ? SelectionStartsWords(*Doc.Document(), start, QString())
                                              : !next[i - 1].isLetterOrNumber()))
                next[i] = next[i].toUpper();
    const auto finish = [&] {
        if (kept >= 0) {
            Cursor.setPosition(kept);
        } else {
            Cursor.setPosition(start);
            Cursor.setPosition(end, QTextCursor::KeepAnchor);
        }
    };
    // Left before the undo group is opened, but the caret or selection is still put back.
    if (next == text) {
        finish();
        return;
    }
    TRVUndoGroup group(Cursor);
    // Character by character, so that every run keeps its own format and object characters stay.
    QTextCursor c(Doc.Document());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == next[i])
            continue;
        c.setPosition(start + i);
        c.setPosition(start + i + 1, QTextCursor::KeepAnchor);
        // Read one position past the character, since a cursor reports the format before it, and
        // read before the character is replaced.
        const QTextCharFormat f = [&] {
            QTextCursor probe(Doc.Document());
            probe.setPosition(start + i + 1);
            return probe.charFormat();
        }();
        // Replaces the one selected character by one other, so start + i stays right for the rest
        // of the loop.
        c.insertText(QString(next[i]), f);
    }
    finish();
}

void InsHorLineExecute(TRVDocument &Doc, QTextCursor &Cursor)
{
    TRVUndoGroup group(Cursor);
    // A paragraph break, the line as a paragraph of its own, and the caret below it: what is typed
    // next must not land in the line's paragraph.
    Cursor.insertBlock();
    // With the caret between "ab" and "cd" the two breaks give "ab", an empty paragraph and "cd".
    // The caret is then before "cd", and the empty paragraph above it takes the line.
    Cursor.insertBlock();
    // A cursor of its own, so that the caller's caret stays below the line.
    QTextCursor line(Cursor.block().previous());
    Doc.InsertBreak(line);
}

namespace {

// The menu items this file adds to the context menu, by object name.
QAction *MenuItem(TRichEditFrame &Frame, const char *Name)
{
    // Callers use the result without a null test, so the names must match those set in
    // AttachEditCommands.
    return Frame.EditPM->findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

// The anchored item under the mouse when the menu opened, kept on the frame.
constexpr char PopupItemNo[] = "FPopupItemNo";

} // namespace

void EditPMPopup(TRichEditFrame &Frame, const QPoint &Pos)
{
    TRVEditor *editor = Frame.ActiveEditor();
    TRVDocument &doc = Frame.Document();
    // An anchor shows its menu item when the mouse rests within 8 pixels of its item's corner.
    QAction *anchor = MenuItem(Frame, "AnchorMI");
    // Hidden at each opening, as the item may still be visible from the last one.
    anchor->setVisible(false);
    // Pos is relative to the viewport while the layout counts from the top of the document, so the
    // scroll offsets are added.
    const QPoint docPoint = Pos + QPoint(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
    // Testing 8 pixels further in lets a mouse slightly above or left of the corner count. With a
    // corner at (100, 50) and the mouse at (95, 46), the point tested is (103, 54); the distance
    // of 5 and 4 then passes below.
    const int hit = editor->document()->documentLayout()->hitTest(docPoint + QPoint(8, 8), Qt::ExactHit);
    if (hit >= 0) {
        QTextCursor probe(editor->document());
        probe.setPosition(hit + 1);
        const QTextCharFormat f = probe.charFormat();
        // The corner is that of the whole item (a run of one format), not of the character hit.
        const QList<TRVItem> items = doc.Items();
        int itemNo = -1, offset = 0;
        PositionToItem(items, hit + 1, itemNo, offset); // the item holding the character at hit
        // Without an item for that position the character hit serves as the corner.
        probe.setPosition(itemNo >= 0 ? items.at(itemNo).Position : hit);
        const QRect corner = editor->cursorRect(probe);
        const QPoint d = Pos - corner.topLeft();
        if (f.hasProperty(rvpCheckpointName) && std::abs(d.x()) <= 8 && std::abs(d.y()) <= 8) {
            anchor->setVisible(true);
            // Read again by the AnchorMI handler when the item is chosen. The old value may remain
            // otherwise, as the item is then hidden.
            Frame.setProperty(PopupItemNo, hit);
        }
    }
    // The link at the caret; looking it up may select it, which the user did not ask for.
    QTextCursor cursor = editor->textCursor();
    QString target;
    // Works on a copy of the caret that is not handed back to the editor.
    const bool link = SelectLinkAtCaret(doc, cursor, target);
    // One item serves both cases, so its caption is set at each opening.
    SetMenuItem(MenuItem(Frame, "InsertLinkMI"), link ? 447 : 426);
    MenuItem(Frame, "RemoveLinkMI")->setVisible(link);
    MenuItem(Frame, "FolowLinkMI")->setVisible(link);
    // A read-only page disables inserting and removing links, while following and copying depend
    // only on there being a link.
    MenuItem(Frame, "InsertLinkMI")->setEnabled(!editor->isReadOnly());
    MenuItem(Frame, "RemoveLinkMI")->setEnabled(!editor->isReadOnly());
    MenuItem(Frame, "CopyLinkMI")->setVisible(link);
}

// Meant to run once per frame: a second call would add a second set of menu items with the same
// names.
void AttachEditCommands(TRichEditFrame &Frame)
{
    TRichEditFrame *f = &Frame;
    TRVEditor *e = Frame.ActiveEditor();
    e->MakeMimeData = [f, e]() -> QMimeData * {
        // False: what is copied from the editor carries no anchors.
        QMimeData *data = SelectionMimeData(f->Document(), e->textCursor(), false);
        // An empty object stands in for null when nothing is selected.
        return data ? data : new QMimeData;
    };
    e->PasteMimeData = [f, e](const QMimeData *Source) {
        QTextCursor c = e->textCursor();
        const bool done = PasteWithPictureImport(*f, c, *Source);
        // The cursor is set back even after a failed paste.
        e->setTextCursor(c);
        // Tags are collected from the plain text of the source, and only after a paste that
        // succeeded.
        if (done && f->OnHashTag)
            CollectHashTags(Source->text(), Settings::Tags.DontDetect, f->OnHashTag);
        return done;
    };
    const auto writable = [e] { return !e->isReadOnly(); };
    Frame.SetActionHandler(
        QStringLiteral("PastePlain"),
        [f, e] {
            QTextCursor c = e->textCursor();
            // PlainText is true here, so the text is taken even when richer formats are on the
            // clipboard.
            if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
                PasteLinkified(f->Document(), c, *data, true);
            e->setTextCursor(c);
        },
        [e, writable] { return writable() && e->canPaste(); });
    Frame.SetActionHandler(
        QStringLiteral("ChangeCase"),
        [f, e] {
            QTextCursor c = e->textCursor();
            ChangeCaseExecute(f->Document(), c);
            e->setTextCursor(c);
        },
        writable);
    Frame.SetActionHandler(
        QStringLiteral("InsHorLine"),
        [f, e] {
            QTextCursor c = e->textCursor();
            InsHorLineExecute(f->Document(), c);
            e->setTextCursor(c);
        },
        writable);

    // The context menu's clipboard, anchor and link entries.
    QMenu *menu = Frame.EditPM;
    QAction *paste = Frame.Action(QStringLiteral("Paste"));
    const auto item = [menu](const char *Name, int TextNo) {
        auto *a = new QAction(LangText(TextNo), menu);
        // The name and the menu as direct parent are what MenuItem searches by.
        a->setObjectName(QLatin1String(Name));
        return a;
    };
    QAction *copyLink = item("CopyLinkMI", 431);
    QObject::connect(copyLink, &QAction::triggered, f, [f] { CopyLinkExecute(*f); });
    QAction *anchor = item("AnchorMI", 495);
    anchor->setVisible(false);
    // The property is read at the click, not now, so it holds the position from the latest
    // opening.
    QObject::connect(anchor, &QAction::triggered, f, [f] { AnchorMIClick(*f, f->property(PopupItemNo).toInt()); });
    // These two go in front of Paste; the link items follow a separator at the end of the menu.
    menu->insertActions(paste, {copyLink, anchor});
    menu->addSeparator();
    QAction *follow = item("FolowLinkMI", 545);
    QObject::connect(follow, &QAction::triggered, f, [f, e] {
        QTextCursor c = e->textCursor();
        QString target;
        // The link is looked up again at the click, and one with an empty target is not opened.
        if (SelectLinkAtCaret(f->Document(), c, target) && !target.isEmpty())
            OpenLinkTarget(target);
    });
    QAction *insertLink = item("InsertLinkMI", 426);
    QObject::connect(insertLink, &QAction::triggered, f, [f] { InsHyperlinkBtnClick(*f); });
    QAction *removeLink = item("RemoveLinkMI", 491);
    QObject::connect(removeLink, &QAction::triggered, f, [f] { RemoveLinkMIClick(*f); });
    menu->addActions({follow, insertLink, removeLink});
    // The menu is prepared before it opens.
    QObject::disconnect(e, &QWidget::customContextMenuRequested, f, nullptr);
    // The frame's earlier connections to this signal are removed first, so that none of them opens
    // the menu as well. The items are set before popup shows them.
    QObject::connect(e, &QWidget::customContextMenuRequested, f, [f, e](const QPoint &p) {
        EditPMPopup(*f, p);
        f->EditPM->popup(e->viewport()->mapToGlobal(p));
    });
}
