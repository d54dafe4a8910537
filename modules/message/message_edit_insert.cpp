// What enters the composer's HTML body from outside: the clipboard, picture files, tables, links,
// dates and symbols.

#include "modules/message/html_edit_commands.h"
#include "modules/message/message_edit_form.h"

#include "modules/message/core/insert_logic.h"
#include "modules/message/core/store_logic.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/richtext/dialogs/date_format_dialog.h"
#include "ui/richtext/dialogs/hyperlink_dialog.h"
#include "ui/richtext/dialogs/symbol_dialog.h"
#include "ui/richtext/dialogs/table_dialogs.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/html_helpers.h"
#include "ui/richtext/html/web_browser.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// Builds HTML for pictures, tables, links, dates and symbols and hands it to the editor to insert.
// A picture goes in as two halves: its bytes become an attachment with a content id, and the
// inserted HTML names that id. The free functions work on an editor and an attachment frame passed
// to them, while the form's methods check the body's mode first and then use them or ask the user
// through a dialog. The link command is asynchronous, since the page has to answer before its
// dialog can open.
constexpr int txtInsPicture = 467, txtInsTableCaption = 550, txtInsTableSize = 551;
// A picture file larger than this is attached, never read into the body.
constexpr qint64 insMaxPictureBytes = 64 * 1024 * 1024;

// The width a picture's bytes declare; 0 when they are no picture.
int insPictureWidth(const QByteArray &Data)
{
    // The size is asked of the reader first, which for many formats needs only the header; the
    // whole picture is decoded only when that gives no valid size.
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (const QSize size = reader.size(); size.isValid())
        return size.width();
    const QImage image = reader.read();
    return image.isNull() ? 0 : image.width();
}

// A new inline part of the list; its "cid:" address.
QString insAddPart(TAttachmentsFrame &Frame, const QString &FileName, const QByteArray &Data,
                   const QString &Cid)
{
    // The attachment views are not refreshed here, so callers call UpdateAttachments themselves
    // once their parts are in.
    TAttachment *part = Frame.GetAttachments().AddNew();
    part->SetFileName(FileName);
    part->SetData(Data);
    part->SetCID(Cid);
    return Cid;
}

void insScrollToCaret(TWebBrowser &Editor)
{
    Editor.CenterSelection();
}

// Addresses that are not local files are skipped, so copying a web link gives an empty list and
// the paste goes on to the other formats.
QStringList insClipboardFiles(const QMimeData &Data)
{
    QStringList files;
    if (Data.hasUrls())
        for (const QUrl &url : Data.urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

// Returns the files that were not inserted, in their given order, so that the caller can decide
// what becomes of them.
QStringList InsertPictureFilesIntoHTMLEditor(TWebBrowser &Editor, TAttachmentsFrame &Frame,
                                             const QStringList &Files)
{
    QStringList left;
    int inserted = 0;
    for (const QString &file : Files) {
        const QFileInfo info(file);
        // Constructing the QFile opens nothing; open() stands last in the condition below, so a
        // file refused by name, kind or size is never opened.
        QFile source(file);
        // Only ordinary files: a device or pipe named like a picture would never end.
        if (!ComposerInsert::IsPictureFile(file) || !info.isFile() || info.size() > insMaxPictureBytes ||
            !source.open(QIODevice::ReadOnly)) {
            left << file;
            continue;
        }
        const QByteArray data = source.readAll();
        // The part is added before the HTML that refers to it, so its bytes are there when the
        // editor resolves the address.
        const QString cid = insAddPart(Frame, info.fileName(), data, ComposerStore::NewInlineContentID());
        Editor.InsertHTML(ComposerInsert::PictureHTML(cid, insPictureWidth(data), Editor.width()));
        insScrollToCaret(Editor);
        ++inserted;
    }
    if (inserted > 0)
        Frame.UpdateAttachments();
    return left;
}

// The formats are tried in a fixed order: files, a bare picture, an HTML fragment, then the
// editor's own paste. Without a frame, files are not pasted at all and a picture falls through to
// the later steps.
void PasteIntoHTMLEditor(TWebBrowser &Editor, TAttachmentsFrame *Frame)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (const QStringList files = insClipboardFiles(*data); !files.isEmpty()) {
        if (!Frame)
            return;
        // Whatever cannot go inline is attached.
        if (const QStringList others = InsertPictureFilesIntoHTMLEditor(Editor, *Frame, files);
            !others.isEmpty())
            Frame->AddFiles(others, 0, true);
        return;
    }
    // A copy that also offers text is pasted as text or HTML, not as a picture of it. A picture
    // that is null or cannot be saved as JPG falls through as well.
    if (Frame && data->hasImage() && !data->hasText()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPG")) {
            // The same digits name the file and the content id: 123 would give "123.jpg" and
            // "cid:123".
            const QString digits = ComposerInsert::PictureDigits(RandomPositiveInt64());
            const QString cid =
                insAddPart(*Frame, digits + QStringLiteral(".jpg"), jpeg, QStringLiteral("cid:") + digits);
            Frame->UpdateAttachments();
            Editor.InsertHTML(ComposerInsert::PictureHTML(cid, image.width(), Editor.width()));
            insScrollToCaret(Editor);
            return;
        }
    }
    if (data->hasHtml()) {
        if (const QString fragment = GetClipboardHTMLFragment(); !fragment.isEmpty()) {
            Editor.InsertHTML(fragment);
            return;
        }
    }
    Editor.PasteFromClipboard();
}

void EditHyperlinkInHTMLEditor(TWebBrowser &Editor)
{
    // The editor may be destroyed before the answer comes, before the timer fires or while the
    // dialog is open, so the guarded pointer is tested after each wait.
    QPointer<TWebBrowser> editor(&Editor);
    const QString selected = Editor.SelText();
    Editor.CallHelper(QStringLiteral("linkInfo"), {}, [editor, selected](bool Ok, const QVariant &Value) {
        if (!editor)
            return;
        // The dialog runs after the answer's own handling is over.
        const QVariantMap info = Ok ? Value.toMap() : QVariantMap();
        QTimer::singleShot(0, editor, [editor, info, selected] {
            // When the helper failed or returned nothing, the dialog starts with the text selected
            // at the time of the call and no address.
            QString text = info.isEmpty() ? selected : info.value(QStringLiteral("text")).toString();
            QString url = UrlToFilePath(info.value(QStringLiteral("url")).toString(), false);
            if (!ShowHyperlinkDialog(editor->window(), text, url, false) || !editor)
                return;
            editor->CallHelper(QStringLiteral("applyLink"), {text, url});
        });
    });
}

void TMessageEditForm::InsertPictureFiles(const QStringList &Files)
{
    if (FPlainText)
        return;
    // The count before and after tells whether a picture went in; files that were refused leave
    // the window's modified mark alone.
    const int before = Attachments().Count();
    InsertPictureFilesIntoHTMLEditor(*GetHTMLEditor(), *AttachmFrame, Files);
    if (Attachments().Count() != before) {
        AttachmFilesFrame1->UpdateAttachments();
        FModified = true;
    }
}

void TMessageEditForm::InsTableClick()
{
    if (FPlainText || !HTMLEd || !HTMLEd->CanInsertHTML())
        return;
    // These are the values the dialog starts from: three rows, three columns, 100 percent wide.
    int rows = 3, cols = 3, width = 100;
    bool percent = true;
    if (!AskTableParams(this, LangText(txtInsTableCaption), LangText(txtInsTableSize), rows, cols, width,
                        percent))
        return;
    HTMLEd->InsertHTML(ComposerInsert::TableHTML(rows, cols, width, percent));
}

void TMessageEditForm::InsImageClick()
{
    if (FPlainText || !HTMLEd)
        return;
    const QString filter =
        QStringLiteral("%1 (*.bmp *.dib *.wmf *.art *.ico *.jpg *.jpeg *.jpe *.jfif *.png *.gif)")
            .arg(LangText(txtInsPicture).remove(QLatin1Char('&')));
    // Cancelling gives an empty list, with which InsertPictureFiles inserts nothing and marks
    // nothing modified.
    const QStringList files = QFileDialog::getOpenFileNames(this, LangText(txtInsPicture), QString(), filter);
    InsertPictureFiles(files);
}

void TMessageEditForm::InsDateTimeClick(bool ShowDialog)
{
    const QString text = PickDateTimeText(this, FDB, ShowDialog);
    if (text.isEmpty())
        return;
    if (FPlainText) {
        TextEd->textCursor().insertText(text);
        TextEd->ensureCursorVisible();
    } else if (HTMLEd) {
        // The text is escaped because a character such as "<" in it would otherwise be read as
        // markup; the plain body above takes it as it is.
        HTMLEd->InsertHTML(text.toHtmlEscaped());
    }
}

void TMessageEditForm::InsSymbolClick()
{
    if (FPlainText || !HTMLEd)
        return;
    QString font = FontsCB ? FontsCB->currentText() : QString();
    char16_t code = 0;
    if (!ShowInsertSymbolDialog(this, font, code))
        return;
    HTMLEd->InsertHTML(ComposerInsert::SymbolHTML(font, int(code)));
}
