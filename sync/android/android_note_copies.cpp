/*
 * Carries trees, notes and pages between the program's objects and the app's records, and converts
 * page text between RTF and HTML. Ids of the other side come from the lookups in TAnSNoteIds; when
 * a lookup is not set or finds nothing, the fallback depends on the field. The two picture classes
 * plug into the HTML writer and importer, so pictures pass through the sheet's image list while
 * the text is converted. Copies toward the app also mark the record or sheet as changed, so that a
 * later send picks it up.
 */
#include "sync/android/android_note_copies.h"

#include "app/start/settings.h"
#include "exchange/importexport/notes_html/html_writer.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/html_import.h"
#include "ui/richtext/document/hyperlink_converter.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_item_rtf.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// What the app shows as a tab, and the only spacing that reads back as one.
const QString TabSequence = QStringLiteral(" &nbsp; &nbsp; &nbsp; &nbsp;");

QString extensionOf(const QByteArray &Format)
{
    const QByteArray format = Format.toLower();
    if (format == "jpeg")
        return QStringLiteral("jpg");
    return QString::fromLatin1(format);
}

} // namespace

// Pictures

QString TSheetImageExport::SaveImage(const QByteArray &Data, const QByteArray &Format)
{
    auto image = std::make_unique<TAnSNoteImage>();
    // The TAnSNoteImage constructor drew this id at random. It ties the HTML to the picture: id 42
    // in format "jpeg" gives the file name "42.jpg" and the location "id:42".
    const QString id = QString::number(image->ImageID);
    const QString extension = extensionOf(Format);
    image->FileName = extension.isEmpty() ? id + u'.' : id + u'.' + extension;
    image->Data = Data;
    Sheet.Images.push_back(std::move(image));
    return QStringLiteral("id:") + id;
}

bool TSheetImageImport::ImageRequired(const QUrl &Source, QByteArray &Data, QByteArray &Format) const
{
    const QString source = Source.toString();
    if (!source.startsWith(QLatin1String("id:"), Qt::CaseInsensitive))
        return false;
    bool isNumber = false;
    const qint64 id = source.mid(3).trimmed().toLongLong(&isNumber);
    if (!isNumber || id == 0)
        return false;
    for (const auto &image : Sheet.Images) {
        if (image->ImageID != id)
            continue;
        // The bytes are the app's: only what decodes as a picture is taken, and only in a format
        // our pages keep as it is; anything else that decodes goes in as PNG.
        QBuffer buffer;
        buffer.setData(image->Data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QByteArray format = reader.format().toLower();
        const QImage decoded = reader.read();
        if (decoded.isNull())
            return false;
        // PNG and JPEG keep the app's own bytes, so a picture is not encoded anew, with loss for
        // JPEG, each time it passes through.
        if (format == "png" || format == "jpeg") {
            Data = image->Data;
            Format = format;
            return true;
        }
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        if (!decoded.save(&png, "PNG"))
            return false;
        Data = png.data();
        Format = "png";
        return true;
    }
    return false;
}

// The scratch document

TAnSPageConverter::TAnSPageConverter() : FDoc(std::make_unique<TRVDocument>())
{
    // Text without a font of its own reads in the notes' default font.
    TFontInfo &base = FDoc->Style().TextStyles[0];
    if (!Settings::NotesDefFont.Name.isEmpty())
        base.FontName = Settings::NotesDefFont.Name;
    if (Settings::NotesDefFont.Size > 0)
        base.Size = Settings::NotesDefFont.Size;
}

// Defined here because the header only declares TRVDocument, and unique_ptr needs the full type to
// delete it.
TAnSPageConverter::~TAnSPageConverter() = default;

void TAnSPageConverter::PageToSheet(const QByteArray &RTF, TAnSNoteSheet &Sheet)
{
    // Emptied before the early return, so that an empty page leaves no old HTML or pictures
    // behind. The images must be gone before the writer runs, as SaveImage only appends.
    Sheet.CodedText.clear();
    Sheet.Images.clear();
    if (RTF.isEmpty())
        return;
    FDoc->Clear();
    LoadRTFFromStream(*FDoc, RTF, THyperlinkConverter::ReadOptions());
    TSheetImageExport pictures(Sheet);
    THTMLWriteOptions options;
    options.SaveImage = [&pictures](const QByteArray &Data, const QByteArray &Format) {
        return pictures.SaveImage(Data, Format);
    };
    QString text = QString::fromUtf8(SaveHTMLToStream(*FDoc, options));
    // The writer leaves tabs as they are, which HTML shows as one blank.
    text.replace(u'\t', TabSequence);
    Sheet.CodedText = text.toUtf8();
    FDoc->Clear();
}

QByteArray TAnSPageConverter::SheetHtmlToRtf(const TAnSNoteSheet &Sheet)
{
    if (Sheet.CodedText.isEmpty())
        return {};
    FDoc->Clear();
    QString text = QString::fromUtf8(Sheet.CodedText);
    // HTML would show line breaks in its source as blanks. CR LF goes first so that no CR is left
    // over, and both go before the tab step, which then also finds a tab sequence that was split
    // across two lines.
    text.remove(QLatin1String("\r\n"));
    text.remove(u'\n');
    text.replace(TabSequence, QLatin1String("<!--Tab-->"));
    const TSheetImageImport pictures(Sheet);
    QTextCursor cursor(FDoc->Document());
    InsertHTMLIntoEditor(*FDoc, cursor, text, false, false,
                         [&pictures](const QUrl &Url, QByteArray &Data, QByteArray &Format) {
                             return pictures.ImageRequired(Url, Data, Format);
                         });
    // Works on the imported document, so it has to run after the import and before the RTF is
    // written.
    RestoreCheckBoxesFromBallots(*FDoc);
    TRVRTFWriteOptions options = PageRTFWriteOptions();
    options.WriteHyperlink = THyperlinkConverter::WriteOptions().WriteHyperlink;
    QByteArray rtf = SaveRTFToStream(*FDoc, options);
    FDoc->Clear();
    return rtf;
}

// Trees and notes

bool NoteTreeToLocal(const TAnSNoteTree &Record, TTreeInfo &Tree)
{
    if (Tree.StatusReadOnly())
        return false;
    Tree.SetName(Record.Title);
    Tree.SetIndex(Record.Index);
    return true;
}

void NoteTreeToPhone(const TTreeInfo &Tree, TAnSNoteTree &Record)
{
    // An equal record is left alone, so an unchanged tree is not marked for sending.
    if (Record.Title == Tree.Name() && Record.Index == Tree.Index())
        return;
    Record.Title = Tree.Name();
    Record.SetIndex(Tree.Index());
    Record.Change(true);
}

bool NoteToLocal(const TAnSNote &Record, TNote &Note, const TAnSNoteIds &Ids, int SyncVersion)
{
    if (Note.StatusReadOnly())
        return false;
    // Without a mapping for its tree the note stays in the tree it is in.
    qint64 tree = 0;
    if (Ids.LocalTree && Ids.LocalTree(Record.TreeID, tree))
        Note.SetidTree(qint32(tree));
    qint64 parent = 0;
    // Unlike the tree, an unknown parent does not leave the old value in place: the note gets
    // parent 0 and stands at the top level.
    if (Record.ParentID == 0 || !Ids.LocalNote || !Ids.LocalNote(Record.ParentID, parent))
        parent = 0;
    Note.SetidParent(parent);
    Note.SetTitle(Record.Title);
    Note.SetExpanded(Record.Expanded);
    Note.SetTags(Record.Tags);
    if (SyncVersion > 9)
        Note.SetIndex(Record.Index);
    return true;
}

void NoteToPhone(TNote &Note, TAnSNote &Record, const TAnSNoteIds &Ids)
{
    // An unmapped tree leaves the record's TreeID as it was.
    qint64 tree = 0;
    if (Ids.PhoneTree && Ids.PhoneTree(Note.idTree(), tree))
        Record.TreeID = tree;
    qint64 parent = Note.idParent();
    qint64 phoneParent = 0;
    if (parent != 0 && Ids.PhoneNote && Ids.PhoneNote(parent, phoneParent))
        parent = phoneParent;
    Record.ParentID = parent;
    Record.Title = Note.Title();
    Record.Expanded = Note.Expanded();
    Record.Tags = Note.Tags();
    Record.SetIndex(Note.Index());
    Record.Change(true);
}

// Pages

bool SheetToLocalTab(const TAnSNoteSheet &Sheet, TNoteTab &Page, const TAnSNoteIds &Ids,
                     TAnSPageConverter &Converter)
{
    // NetworkReadOnly holds back the whole page. StatusReadOnly, tested further down, holds back
    // only the rich text, while name, plain text and place are still written.
    if (Page.NetworkReadOnly())
        return false;
    // A page loaded without its rich text would store it empty: read it before anything changes.
    if (Page.idItem() != 0 && Page.FormatedText().isEmpty())
        Page.LoadFormatedText();
    TNote *owner = Page.Note();
    qint64 local = 0;
    if (owner && Sheet.Note && Ids.LocalNote && Ids.LocalNote(Sheet.Note->ID, local) &&
        local != owner->idItem()) {
        TNoteList *notes = owner->NoteList();
        auto *target = notes ? static_cast<TNote *>(notes->FindItem(local)) : nullptr;
        TNoteTabList &from = owner->Tabs();
        const int at = from.IndexOfItem(&Page);
        if (target && at >= 0) {
            // The page object itself changes lists and is owned by "moved" in between, so the
            // reference Page stays valid for the writes below. If MoveToList refuses, the page
            // goes back to its old list instead of being destroyed with "moved".
            std::unique_ptr<TQRVLItem> moved = from.Extract(at);
            if (moved->MoveToList(target->Tabs()))
                target->Tabs().Add(std::move(moved));
            else
                from.Add(std::move(moved));
        }
    }
    Page.SetName(Sheet.Title);
    Page.SetText(Sheet.PlainText);
    if (!Page.StatusReadOnly() && !Sheet.CodedText.isEmpty())
        Page.SetFormatedText(Converter.SheetHtmlToRtf(Sheet));
    if (Sheet.Note)
        Page.SetIndex(Sheet.Note->IndexOfSheet(Sheet.ID));
    return true;
}

void LocalTabToSheet(TNoteTab &Page, TAnSNoteSheet &Sheet, const TAnSNoteIds &Ids, TAnSNoteStore &Store,
                     TAnSPageConverter &Converter, int SyncVersion)
{
    qint64 phone = 0;
    if (Page.Note() && Ids.PhoneNote && Ids.PhoneNote(Page.Note()->idItem(), phone) &&
        (!Sheet.Note || phone != Sheet.Note->ID)) {
        // Only a note the store holds can take the sheet; otherwise the sheet stays with its
        // present note and is updated there.
        TAnSNote *target = Store.FindNote(phone);
        if (target && Sheet.Note)
            Sheet.Note->MoveSheetToNote(Sheet.Note->IndexOfSheet(Sheet.ID), target, -1);
    }
    // Read only now, because MoveSheetToNote may just have changed the sheet's owner.
    TAnSNote *note = Sheet.Note;
    if (!note)
        return;
    // This marks the sheet for sending. The HTML and pictures filled in below still go along, as
    // the sheet is written out only when SendNotes builds a page.
    note->UpdateSheet(note->IndexOfSheet(Sheet.ID), Page.Name(), Page.Text());
    if (SyncVersion <= 9) {
        Sheet.CodedText.clear();
        Sheet.Images.clear();
    } else {
        if (Page.idItem() != 0 && Page.FormatedText().isEmpty())
            Page.LoadFormatedText();
        Converter.PageToSheet(Page.FormatedText(), Sheet);
    }
    // MoveSheet holds an index past the end to the last place and, if the place changes, marks the
    // note as changed, since the note's own record carries the order of its sheets.
    if (note->SheetCount() > 1)
        note->MoveSheet(note->IndexOfSheet(Sheet.ID), Page.Index());
}
