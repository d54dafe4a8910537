/*
 * Gathers notes and their pages into one rich-text document and saves it, either as a file whose
 * format follows the extension or as the body of a mail. Both ways start from the note editor's
 * style, append page by page at the end of the document, then set a white page, drop unused styles
 * and call a writer. The writers reach back through hooks that resolve link targets and store
 * pictures, beside the file in one case and as attachments in the other. Failed file writes
 * surface as exceptions.
 */
#include "exchange/importexport/notes_html/note_export.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "exchange/importexport/contacts/rich_text_pages.h"
#include "exchange/importexport/notes_html/docx_writer.h"
#include "exchange/importexport/notes_html/html_writer.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

namespace {

// Indexes into TextStyles as setUpExportStyles leaves it.
enum { StyleIndent = 1, StyleContents = 4, StyleInfo = 6 };

void setUpExportStyles(TRVStyle &Style)
{
    // Copies of style 0 fill the list up to index 6, the highest one used here. This has to come
    // before the references below are taken, since growing the list could leave them dangling.
    while (Style.TextStyles.size() < 7)
        Style.TextStyles.append(Style.TextStyles.at(0));
    TFontInfo &indent = Style.TextStyles[StyleIndent];
    indent.Color = QColor(0, 0, 0);
    indent.Size = 12;
    indent.Jump = false;
    TFontInfo &contents = Style.TextStyles[StyleContents];
    contents.Color = QColor(0, 0, 255);
    contents.Jump = true;
    TFontInfo &info = Style.TextStyles[StyleInfo];
    info.Size = 8;
    info.Jump = false;
    for (TFontInfo &f : Style.TextStyles)
        f.Unicode = true;
    TRVListInfo bullets;
    TRVListLevel level;
    level.ListType = rvlstBullet;
    level.FontName = QStringLiteral("Symbol");
    level.FontSize = 12;
    level.LeftIndent = 8;
    bullets.Levels.append(level);
    // Put in front so that the bullets become list 0, the number given to SetListMarker later.
    // Lists already in the style move up by one, so this must run before content that refers to
    // them is added.
    Style.ListStyles.prepend(bullets);
}

QTextCursor endCursor(TRVDocument &Editor)
{
    // A new cursor is made for each use because the document keeps growing.
    QTextCursor c(Editor.Document());
    c.movePosition(QTextCursor::End);
    return c;
}

void writeFile(const QString &FileName, const QByteArray &Bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an error on
    // the way leaves an existing file as it was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot write the file %1").arg(FileName).toStdString());
}

// Links of the HTML writer through the export's hyperlink converter.
std::function<QString(int, const TRVItem &)> htmlLinkTargets(const THyperlinkConverter &Links)
{
    // The converter is captured by reference and must outlive the returned function. The extras
    // are not used for HTML.
    return [&Links](int LinkID, const TRVItem &Item) {
        QString target, extras;
        Links.WriteHyperlink(LinkID, Item.Tag, THyperlinkFormat::HTML, target, extras);
        return target;
    };
}

} // namespace

static void AddPageContent(TRVDocument &Editor, const TNoteTab &Page, const TRVRTFReadOptions &Read)
{
    const QByteArray &formatted = Page.FormatedText();
    QTextCursor c = endCursor(Editor);
    // Fewer than two bytes count as no formatted text, and the plain text is used instead:
    // "a\r\nb" becomes two paragraphs. Otherwise the leading bytes decide between RTF and RVF. An
    // entirely empty page adds just the blank paragraph at the end.
    if (formatted.size() < 2) {
        if (!Page.Text().isEmpty())
            for (const QString &line : Page.Text().split(QStringLiteral("\r\n")))
                Editor.AddNL(line, 0, 0);
    } else if (formatted.startsWith("{\\rtf1")) {
        // Opens a paragraph of its own for the page, so its content does not run on from the page
        // name above it.
        Editor.InsertParagraph(c, 0);
        InsertRTFFromStream(Editor, c, formatted, Read);
    } else {
        Editor.InsertParagraph(c, 0);
        InsertRVFFromStream(Editor, c, formatted);
    }
    Editor.AddNL(QString(), 0, 0);
}

// Returns the number of notes, or -1 when the user cancels. Cancelling is checked after each note
// and before anything is written, so no file is left behind in that case.
int ExportNotesToFile(TNoteList &Notes, const QString &FileName, bool WithHeaders)
{
    SetStatusText(LangText(1021));
    TRVDocument editor(TRVStyle::NoteEditorStyle());
    const THyperlinkConverter links(&editor);
    const TRVRTFReadOptions read = links.ReadOptions();
    setUpExportStyles(editor.Style());
    const QString lower = FileName.toLower();
    const int count = Notes.Count();

    if (WithHeaders) {
        for (int n = 0; n < count; ++n) {
            TNote *note = Notes.Items(n);
            // The indent is a separate run in a style that is no link, so only the title becomes
            // one. A note at level 2 gets 8 spaces.
            editor.AddNL(QString(4 * note->Level(), u' '), StyleIndent, 0);
            editor.AddText(note->Title(), StyleContents);
        }
        editor.AddNL(QString(), 0, 0);
    }
    for (int n = 0; n < count; ++n) {
        TNote *note = Notes.Items(n);
        if (WithHeaders) {
            QTextCursor c = endCursor(editor);
            editor.InsertParagraph(c, 0);
            editor.SetListMarker(c, 0, 0);
            // The checkpoint carries the note's index. The contents come first in the document, so
            // entry n is also link number n, provided that each title yields exactly one link
            // item; adding links ahead of the contents would shift the match.
            editor.InsertText(c, note->Title(), StyleIndent, {},
                              TRVCheckpoint{QStringLiteral("Note%1").arg(n), {}});
            const QString changed =
                QLocale().toString(qrvl::DateTimeToQDateTime(note->LastChanged()), QLocale::ShortFormat);
            editor.AddNL(QStringLiteral("(%1 %2   %3: %4)")
                             .arg(LangText(1720), changed, LangText(1966), note->Path()),
                         StyleInfo, 0);
            // The last paragraph is now the info line; taking its marker off leaves the bullet on
            // the title alone.
            QTextCursor after = endCursor(editor);
            editor.RemoveListMarker(after);
        }
        TNoteTabList &pages = note->Tabs();
        for (int p = 0; p < pages.Count(); ++p) {
            TNoteTab *page = pages.Items(p);
            page->LoadFormatedText();
            if (WithHeaders)
                editor.AddNL((lower.contains(u".rtf") ? QStringLiteral("<|>") : QString()) +
                                 page->Name() + u':',
                             0, 0);
            AddPageContent(editor, *page, read);
            // Loaded just before use and emptied once copied into the editor, so the formatted
            // bytes of all pages do not pile up during a long export.
            page->SetFormatedText(QByteArray());
        }
        editor.AddNL(QString(), 0, 0);
        SetStatusProgress(n + 1, count);
        if (StatusCancelled())
            return -1;
    }

    editor.Style().PageColor = QColor(255, 255, 255);
    // Has to wait until all content is in, because the calls above pass fixed style numbers.
    editor.DeleteUnusedStyles();
    const QString ext = QFileInfo(FileName).suffix().toLower();
    if (ext == u"htm" || ext == u"html") {
        THTMLWriteOptions options;
        options.Title = QCoreApplication::applicationName() + u' ' + LangText(123);
        options.LinkTarget = htmlLinkTargets(links);
        const QFileInfo info(FileName);
        int pictures = 0;
        // Runs while the HTML is being built, so pictures reach the disk before the page itself.
        // For "trip.html" the second picture, a jpeg, becomes "Imgtrip_2.jpg". The bare name is
        // returned, which makes the link relative to the page's folder.
        options.SaveImage = [&](const QByteArray &Data, const QByteArray &Format) {
            const QString name = QStringLiteral("Img%1_%2.%3")
                                     .arg(info.completeBaseName())
                                     .arg(++pictures)
                                     .arg(Format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(Format));
            writeFile(info.dir().filePath(name), Data);
            return name;
        };
        writeFile(FileName, SaveHTMLToStream(editor, options));
    } else if (ext == u"docx") {
        // Contents entries carry no target here: DOCX links go to outside addresses only.
        TDOCXWriteOptions options;
        options.LinkTarget = [&links](int LinkID, const TRVItem &Item) {
            QString target, extras;
            links.WriteHyperlink(LinkID, Item.Tag, THyperlinkFormat::Other, target, extras);
            return target;
        };
        writeFile(FileName, SaveDOCXToStream(editor, options));
    } else if (ext == u"rtf") {
        writeFile(FileName, SaveRTFToStream(editor, links.WriteOptions()));
    } else {
        // UTF-8 with a BOM: every script survives, and the text import knows it again.
        writeFile(FileName, "\xEF\xBB\xBF" + editor.SaveText().toUtf8());
    }
    return count;
}

// The attachment's id makes both names unique: id 12 with png data gives the file "Img12.png" and
// the answer "cid:12". The same string is stored on the attachment and used as the picture's
// location, which ties the two together.
QString TImageExport::SaveImage(const QByteArray &Data, const QByteArray &Format)
{
    TAttachment *picture = m_attachments.AddNew();
    const QString cid = QStringLiteral("cid:%1").arg(picture->idAttachment());
    picture->SetFileName(QStringLiteral("Img%1.%2")
                             .arg(picture->idAttachment())
                             .arg(Format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(Format)));
    picture->SetCID(cid);
    picture->SetData(Data);
    return cid;
}

// Returns the body as HTML or plain text and appends the notes' files to Attachments either way.
// An empty PageIDs takes every page; otherwise unlisted pages are passed over, while the note's
// title and files still go in.
QString NotesToMailBody(TDB *DB, const QString &NoteIDs, const QString &PageIDs, bool AsHTML,
                        TAttachmentList &Attachments, bool SeparateNotes)
{
    TRVDocument editor(TRVStyle::NoteEditorStyle());
    const THyperlinkConverter links(&editor);
    const TRVRTFReadOptions read = links.ReadOptions();
    // Whole ids: a substring test would take page 34 for "12,345".
    QSet<qint64> wanted;
    for (const QString &id : PageIDs.split(u',', Qt::SkipEmptyParts))
        wanted.insert(id.trimmed().toLongLong());
    TNoteList notes(DB);
    notes.Load(NoteIDs);
    for (int n = 0; n < notes.Count(); ++n) {
        TNote *note = notes.Items(n);
        note->LoadTabs(true);
        if (n > 0 && SeparateNotes) {
            QTextCursor c = endCursor(editor);
            editor.InsertBreak(c);
            editor.AddNL(QString(), 0, 0);
            editor.AddNL(QString(), 0, 0);
        }
        // Continues the last paragraph, which is the blank one left by the previous note or by the
        // break.
        editor.AddText(note->Title(), 0);
        for (int p = 0; p < note->Tabs().Count(); ++p) {
            TNoteTab *page = note->Tabs().Items(p);
            if (!PageIDs.isEmpty() && !wanted.contains(page->idItem()))
                continue;
            editor.AddNL(page->Name() + u':', 0, 0);
            AddPageContent(editor, *page, read);
        }
        editor.AddNL(QString(), 0, 0);
        TAttachmentList files(DB, note->idItem());
        LoadAttachments(files, true);
        for (int i = 0; i < files.Count(); ++i) {
            TAttachment *copy = Attachments.AddNew();
            copy->Assign(*files.Get(i), false);
            // The files travel as ordinary attachments without a content id, unlike the pictures
            // stored below for the HTML body.
            copy->SetCID(QString());
        }
    }
    editor.Style().PageColor = QColor(255, 255, 255);
    editor.DeleteUnusedStyles();
    // Pictures are stored only by the HTML writer's hook, so a plain text body adds none to
    // Attachments.
    if (!AsHTML)
        return editor.SaveText();
    TImageExport images(Attachments);
    THTMLWriteOptions options;
    options.LinkTarget = htmlLinkTargets(links);
    options.SaveImage = [&images](const QByteArray &Data, const QByteArray &Format) {
        return images.SaveImage(Data, Format);
    };
    return QString::fromUtf8(SaveHTMLToStream(editor, options));
}
