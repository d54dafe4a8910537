/*
 * Merges the local notes and their pages with the index rows and page files of a server folder,
 * converting page text between RTF, HTML and plain text on the way. ExecuteSync drives it: the
 * trees are synced and the links loaded first, then TNotesMerge pairs the notes, then TPagesMerge
 * pairs the pages through the finished note mappings. Both merges share one link list, one list of
 * copied ids and the mappings in TNotesContext. Page files are queued while rows are copied and
 * awaited in TPagesMerge::StoreLocal, where TPageConverter turns downloads into page text.
 */
#include "sync/cloud/cloud_notes.h"

#include "sync/cloud/cloud_attachments.h"
#include "sync/cloud/cloud_folder_files.h"
#include "sync/cloud/cloud_links.h"
#include "sync/cloud/cloud_tree_lists.h"

#include "app/core/ansi.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "exchange/importexport/notes_html/html_writer.h"
#include "items/core/item_url.h"
#include "items/core/rtf_links.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "sync/dav/webdav/wd_object.h"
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
#include <QUrl>

#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

// Used on the way up: TPagesMerge::CopyUp passes an AddLink that registers each address under the
// page's remote id and gives back the number that stands for it. PageNumbersToLinks undoes this
// after a download.
bool PageLinksToNumbers(QByteArray &RTF, const std::function<qint64(const QString &URL)> &AddLink)
{
    return RTFURLsToLinkIDs(RTF, AddLink);
}

bool PageNumbersToLinks(QByteArray &RTF, const std::function<QString(qint64 Number)> &LinkText)
{
    return RTFLinkIDsToURLs(RTF, LinkText);
}

// PNG, JPEG and GIF bytes are embedded unchanged; other formats are decoded and written again as
// PNG. The result is an empty string when the picture cannot be decoded or there are no bytes.
QString SaveImageAsDataURL(const QByteArray &Data, const QByteArray &Format)
{
    QByteArray bytes = Data;
    QByteArray format = Format.toLower();
    // The media type is "image/jpeg", so both spellings of the format must end up as one.
    if (format == "jpg")
        format = "jpeg";
    if (format != "png" && format != "jpeg" && format != "gif") {
        const QImage image = PictureImage(Data, Format);
        if (image.isNull())
            return QString();
        QBuffer buffer(&bytes);
        // QBuffer opened for writing alone does not truncate, so without this the tail of a longer
        // source picture would stay behind the PNG.
        bytes.clear();
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        format = "png";
    }
    // Catches both empty input in one of the three direct formats and a PNG that could not be
    // written.
    if (bytes.isEmpty())
        return QString();
    return QStringLiteral("data:image/") + QString::fromLatin1(format) + QStringLiteral(";base64,") +
           QString::fromLatin1(bytes.toBase64());
}

// Data and Format are written only on success; on false the caller's values are untouched.
bool ImageFromDataURL(const QUrl &Source, QByteArray &Data, QByteArray &Format)
{
    // The whole text of the source: a data: URL is no address of anything to fetch.
    const QString source = Source.toString(QUrl::FullyEncoded);
    if (!source.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive))
        return false;
    const qsizetype marker = source.indexOf(QLatin1String(";base64,"), 0, Qt::CaseInsensitive);
    if (marker < 0)
        return false;
    // The marker is 8 characters long, so the data starts at marker + 8. Percent decoding must
    // come first: a "+" may stand as "%2B", and the Base64 decoder would skip the "%" but take "2"
    // and "B" as data.
    const QByteArray bytes =
        QByteArray::fromBase64(QByteArray::fromPercentEncoding(source.mid(marker + 8).toLatin1()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the bytes themselves; the type named in the address is not consulted.
    const QByteArray format = reader.format();
    // Reading the whole picture, not only its header, keeps broken data from being put into a
    // page.
    if (format.isEmpty() || reader.read().isNull())
        return false;
    Data = bytes;
    Format = format == "jpg" ? QByteArray("jpeg") : format;
    return true;
}

// Converts there and back and compares: a character the code page lacks comes back different. An
// empty text fits. CopyUp uses this to choose between a ".txt" and an ".html" file.
bool FitsAnsi(const QString &Text)
{
    return FromAnsi(ToAnsi(Text)) == Text;
}

// --- TPageConverter ---

namespace {

// What our HTML writer makes of a tab, and what is read back.
const QString pcTab = QStringLiteral(" &nbsp; &nbsp; &nbsp; &nbsp;");

} // namespace

// The document that each conversion fills and empties again. One converter therefore does one
// conversion at a time.
struct TPageConverter::TScratch
{
    TRVDocument Doc;
};

TPageConverter::TPageConverter() : m_scratch(std::make_unique<TScratch>())
{
    // Text without a font of its own reads in the notes' default font.
    TFontInfo &base = m_scratch->Doc.Style().TextStyles[0];
    // An empty name or a size of 0 leaves what the document's first text style already has.
    if (!Settings::NotesDefFont.Name.isEmpty())
        base.FontName = Settings::NotesDefFont.Name;
    if (Settings::NotesDefFont.Size > 0)
        base.Size = Settings::NotesDefFont.Size;
}

// Defined here and not in the class, because unique_ptr needs the complete TScratch to delete it.
TPageConverter::~TPageConverter() = default;

// Writes out whatever the caller has just loaded into the scratch document and leaves the document
// empty for the next conversion.
QByteArray TPageConverter::html()
{
    THTMLWriteOptions options;
    // Pictures are embedded in the HTML, so a page stays one file and needs no picture files
    // beside it.
    options.SaveImage = [](const QByteArray &data, const QByteArray &format) {
        return SaveImageAsDataURL(data, format);
    };
    QString text = QString::fromUtf8(SaveHTMLToStream(m_scratch->Doc, options));
    // The writer leaves tabs as they are, which HTML shows as one blank.
    text.replace(u'\t', pcTab);
    m_scratch->Doc.Clear();
    return text.toUtf8();
}

// The counterpart of html() for text coming down. Besides the RTF it keeps the plain text of the
// same document, which StoreLocal stores together with it; the next conversion to RTF replaces
// that text.
QByteArray TPageConverter::rtf()
{
    TRVRTFWriteOptions options = PageRTFWriteOptions();
    // Only the way hyperlinks are written is taken from the hyperlink converter; the other options
    // stay those of stored pages.
    options.WriteHyperlink = THyperlinkConverter::WriteOptions().WriteHyperlink;
    QByteArray out = SaveRTFToStream(m_scratch->Doc, options);
    // Must come before Clear, which would leave nothing to take the text from.
    m_pageText = m_scratch->Doc.SaveText();
    m_scratch->Doc.Clear();
    return out;
}

QByteArray TPageConverter::RTFToHTML(const QByteArray &RTF)
{
    m_scratch->Doc.Clear();
    LoadRTFFromStream(m_scratch->Doc, RTF, THyperlinkConverter::ReadOptions());
    return html();
}

QByteArray TPageConverter::PlainToHTML(const QString &Text)
{
    m_scratch->Doc.Clear();
    // Windows line ends are reduced to "\n" first, so no stray "\r" ends up in the text.
    // "a\r\n\r\nb" gives three lines, the middle one empty, so blank lines survive. An empty text
    // gives one empty line.
    const QStringList lines = QString(Text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (i == 0)
            m_scratch->Doc.AddText(lines.at(i), 0);
        else
            m_scratch->Doc.AddNL(lines.at(i), 0, 0);
    }
    return html();
}

QByteArray TPageConverter::HTMLToRTF(const QByteArray &HTML)
{
    m_scratch->Doc.Clear();
    QString text = QString::fromUtf8(HTML);
    // Line ends of the HTML source are taken out, not turned into blanks. This comes before the
    // search for tabs, so that a tab's run of blanks broken by a line end is whole again when it
    // is looked for. A single "\r" stays.
    text.remove(QLatin1String("\r\n"));
    text.remove(u'\n');
    // Undoes the replacement made in html(): the exact run of blanks becomes a marker that holds
    // the tab's place, where otherwise it would come in as ordinary blanks.
    text.replace(pcTab, QLatin1String("<!--Tab-->"));
    QTextCursor cursor(m_scratch->Doc.Document());
    // Only pictures carried inside the HTML are supplied. For another source the callback returns
    // false and fetches nothing.
    InsertHTMLIntoEditor(m_scratch->Doc, cursor, text, false, false,
                         [](const QUrl &url, QByteArray &data, QByteArray &format) {
                             return ImageFromDataURL(url, data, format);
                         });
    // Works on the finished document, so it has to follow the insertion and come before rtf()
    // writes and clears it.
    RestoreCheckBoxesFromBallots(m_scratch->Doc);
    return rtf();
}

// Loading and writing again gives RTF with the page's own write options and also fills the page
// text, so an older ".rtf" file can be stored just like a converted ".html".
QByteArray TPageConverter::RTFToPageRTF(const QByteArray &RTF)
{
    m_scratch->Doc.Clear();
    LoadRTFFromStream(m_scratch->Doc, RTF, THyperlinkConverter::ReadOptions());
    return rtf();
}

// --- the merges ---

namespace {

const QString ntFolder = QStringLiteral("Notes");

// The texts are matched to the members by position: an entry added, removed or swapped here shifts
// the messages after it.
const TCloudMergeTexts &ntNoteTexts()
{
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncNotesMerge"),  QStringLiteral("SyncNotesMerge OK"),
        QStringLiteral("WDNotes.Count "),  QStringLiteral("NotesCount="),
        QStringLiteral("SyncInfo.Count "), QStringLiteral("DeleteNote1 "),
        QStringLiteral("DeleteWDNote1 "),  QStringLiteral("CopyNote1 "),
        QStringLiteral("DeleteWDNote2 "),  QStringLiteral("CopyNote01 "),
        QStringLiteral("CopyNote02 "),     QStringLiteral("CopyNote2 "),
        QStringLiteral("CopyNote3 "),      QStringLiteral("CopyNote6 "),
        QStringLiteral("CopyNote7 "),      QStringLiteral("CopyNote8 "),
        QStringLiteral("DeleteNote2 "),    QStringLiteral("StoreWDNotes "),
        QStringLiteral("Add0 "),
    };
    return texts;
}

// Matched by position like the notes' texts. "DeleteWDNoteTab1" is not among them because
// TPagesMerge::KeepRow logs it itself.
const TCloudMergeTexts &ntPageTexts()
{
    static const TCloudMergeTexts texts{
        QStringLiteral("SyncNoteTabs"),
        QStringLiteral("SyncNoteTabs OK"),
        QStringLiteral("WDNoteTabs.Count "),
        QStringLiteral("NoteTabs.Count "),
        QStringLiteral("SyncInfo.Count "),
        QStringLiteral("DeleteNoteTab1 "),
        QStringLiteral("DeleteWDNoteTab2 "),
        QStringLiteral("CopyNoteTab1 "),
        QStringLiteral("DeleteWDNoteTab3 "),
        QStringLiteral("CopyNoteTab01 "),
        QStringLiteral("CopyNoteTab02 "),
        QStringLiteral("CopyNoteTab2 "),
        QStringLiteral("CopyNoteTab3 "),
        QStringLiteral("CopyNoteTab6 "),
        QStringLiteral("CopyNoteTab7 "),
        QStringLiteral("CopyNoteTab8 "),
        QStringLiteral("DeleteNoteTab2 "),
        QStringLiteral("StoreWDNoteTabs "),
        QStringLiteral("Add0 "),
    };
    return texts;
}

// The local id a mapping list gives for a remote id, or the remote id for a local one; 0 when none.
qint64 ntLocalOf(const TSyncInfoList &mappings, qint64 remote)
{
    // The second argument picks the side that is searched: false the remote ids, true the local
    // ones. Callers rely on 0 meaning that there is no pair.
    const int at = mappings.IndexOfSyncInfo(remote, false);
    return at < 0 ? 0 : mappings.Get(at)->idLocalRecord();
}

qint64 ntRemoteOf(const TSyncInfoList &mappings, qint64 local)
{
    const int at = mappings.IndexOfSyncInfo(local, true);
    return at < 0 ? 0 : mappings.Get(at)->idRecord();
}

// The separators keep neighbouring parts apart: without them "A" with 1 and 23 and "A" with 12 and
// 3 would both read "A123" and two different items would be paired.
QString ntKey(const QString &text, qint64 first, qint64 second)
{
    return text + QChar(0x1f) + QString::number(first) + QChar(0x1f) + QString::number(second);
}

// A row knows only private or not. A local status that is neither private nor public therefore
// survives a row that is not private.
void ntSetStatus(TQRVLItem &item, bool isPrivateRow)
{
    if (isPrivateRow)
        item.SetStatus(isPrivate);
    else if (item.Status() == isPrivate)
        item.SetStatus(isPublic);
}

// What the notes merge needs of the rest of the run.
struct TNotesContext
{
    // Not owned, like the other pointers here: ExecuteSync keeps what they point to until both
    // merges are over.
    TSyncInfoList *TreeMappings = nullptr;
    // The remote tree that CopyUp gives to a note whose own tree has no mapping.
    qint64 DefaultTreeRemote = 0;
    // The note icons' mappings, asked for the first time a custom icon is copied.
    std::function<TSyncInfoList *()> IconMappings;
    // The run's links of notes and pages ("NoteLinks.csv").
    TWDLinkList *Links = nullptr;
    // The local ids of what came down, whose stored links are rewritten at the end.
    QStringList *Copied = nullptr;
};

// The notes' side of the generic merge. After its own merge it must stay alive, because
// TPagesMerge works on the note objects held in its list and asks it which notes are still in the
// run.
class TNotesMerge : public TCloudMergeKind
{
public:
    // The context, the mappings and the profile are kept by reference and must outlive this
    // object.
    TNotesMerge(const TNotesContext &context, TSyncInfoList &mappings, const TThreadParam &profile,
                qint32 profileID)
        : m_context(context), m_mappings(mappings), m_profile(profile), m_profileID(profileID)
    {
    }

    const TCloudMergeTexts &Texts() const override { return ntNoteTexts(); }
    QString FileName() const override { return QStringLiteral("Notes.csv"); }
    qint32 IDDatabase() const override { return NotesIDDatabase; }
    // WriteRow must add its values in exactly this order, while ReadRow goes by name. The first
    // nine are the required ones, so a new column belongs at the end.
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),       QStringLiteral("idParent"),  QStringLiteral("LastChanged"),
                QStringLiteral("Title"),    QStringLiteral("IsPrivate"), QStringLiteral("IconIndex"),
                QStringLiteral("idTree"),   QStringLiteral("Expanded"),  QStringLiteral("Index"),
                QStringLiteral("ReadOnly"), QStringLiteral("Tags")};
    }
    // Older files have neither "ReadOnly" nor "Tags".
    QStringList RequiredColumns() const override { return Columns().mid(0, 9); }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDNote>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->idParent = reader.Int64(QStringLiteral("idParent"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Title = reader.Text(QStringLiteral("Title"));
        row->IsPrivate = reader.Flag(QStringLiteral("IsPrivate"));
        // An empty cell becomes -2, which WriteRow turns back into an empty cell. CopyDown changes
        // no icon for it, so the local note keeps its own.
        row->IconIndex = reader.Text(QStringLiteral("IconIndex")).isEmpty()
                             ? -2
                             : reader.Integer(QStringLiteral("IconIndex"));
        row->idTree = reader.Integer(QStringLiteral("idTree"));
        row->Expanded = reader.Flag(QStringLiteral("Expanded"));
        row->Index = reader.Integer(QStringLiteral("Index"));
        row->ReadOnly = reader.Flag(QStringLiteral("ReadOnly"));
        row->Tags = reader.Text(QStringLiteral("Tags"));
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDNote &>(row);
        writer.AddInt(r.ID);
        writer.AddInt(r.idParent);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.Title);
        writer.AddFlag(r.IsPrivate);
        if (r.IconIndex == -2)
            writer.AddText(QString());
        else
            writer.AddInt(r.IconIndex);
        writer.AddInt(r.idTree);
        writer.AddFlag(r.Expanded);
        writer.AddInt(r.Index);
        writer.AddFlag(r.ReadOnly);
        writer.AddText(r.Tags);
    }
    // A note of a tree this run does not carry takes no part.
    bool KeepRow(const TIndexRow &row) override
    {
        return m_context.TreeMappings &&
               m_context.TreeMappings->IndexOfSyncInfo(static_cast<const TWDNote &>(row).idTree, false) >= 0;
    }
    // Links are filed under the remote id; without this the links of a removed note would still be
    // in the list that is handed to the upload at the end.
    void RowRemoved(TIndexRow &row) override { m_context.Links->DeleteItemLinks(row.ID); }

    void LoadLocal(TDB &db) override
    {
        m_list = std::make_unique<TNoteList>(&db);
        // With "SyncCalendars" set to "1" the notes of the account numbered like this profile are
        // loaded, otherwise those of account 1.
        const bool ownAccount =
            m_profile.Params().Value(QStringLiteral("SyncCalendars")) == QLatin1String("1");
        m_list->LoadAccount(ownAccount ? m_profileID : 1);
        // Parents first, so that a parent is paired or made before its children.
        std::unordered_map<qint64, TNote *> byID;
        for (int i = 0; i < m_list->Count(); ++i)
            byID[m_list->Items(i)->idItem()] = m_list->Items(i);
        std::vector<std::pair<int, TNote *>> levels;
        for (int i = 0; i < m_list->Count(); ++i) {
            TNote *note = m_list->Items(i);
            // The level is the number of ancestors found: a top note has 0, its child 1, that
            // child's child 2. The walk ends at a parent that is not in the list. The bound by the
            // list's size ends it when parents form a circle: in a list of 5 notes it stops at 5.
            int level = 0;
            for (qint64 parent = note->idParent(); parent != 0 && level < m_list->Count(); ++level) {
                const auto found = byID.find(parent);
                if (found == byID.end())
                    break;
                parent = found->second->idParent();
            }
            levels.emplace_back(level, note);
        }
        // The stable sort keeps the list's order among notes of one level.
        std::stable_sort(levels.begin(), levels.end(),
                         [](const auto &x, const auto &y) { return x.first < y.first; });
        for (const auto &[level, note] : levels)
            m_local.Add(note->idItem(), note);
    }
    // Counts the loaded list, so a note taken out by DropLocal is still counted here but is no
    // longer in LocalIDs.
    int LocalCount() const override { return m_list->Count(); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return m_local.Get(local).LastChanged(); }
    // Translates the row's tree and parent to local ids, so that the key compares with that of a
    // local note. A parent without a mapping gives -1 and not 0; otherwise the row would pass for
    // a top-level note of the same title and be paired with it.
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDNote &>(row);
        const qint64 parent = r.idParent == 0 ? 0 : ntLocalOf(m_mappings, r.idParent);
        return ntKey(r.Title, ntLocalOf(*m_context.TreeMappings, r.idTree),
                     r.idParent != 0 && parent == 0 ? -1 : parent);
    }
    QString SameKey(qint64 local) const override
    {
        TNote &n = m_local.Get(local);
        return ntKey(n.SubjectHTML(), n.idTree(), n.idParent());
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDNote &>(row);
        TNote &n = m_local.Get(local);
        // A tree without a mapping leaves the note in the tree it has.
        if (const qint64 tree = ntLocalOf(*m_context.TreeMappings, r.idTree))
            n.SetidTree(qint32(tree));
        // An unknown parent also gives 0, which puts the note at the top level. This is why
        // parents have to be paired before their children.
        n.SetidParent(r.idParent == 0 ? 0 : ntLocalOf(m_mappings, r.idParent));
        n.SetTitleHTML(r.Title);
        ntSetStatus(n, r.IsPrivate);
        // Indexes below 100 mean the same on both sides and are taken over as they are. From 100
        // on, the remote index has to be translated, and an icon without a mapping leaves the
        // local one in place.
        if (r.IconIndex >= 0 && r.IconIndex < 100) {
            n.SetIconIndex(r.IconIndex);
        } else if (r.IconIndex >= 100) {
            TSyncInfoList *icons = m_context.IconMappings ? m_context.IconMappings() : nullptr;
            if (!icons)
                return;
            if (const qint64 icon = ntLocalOf(*icons, r.IconIndex))
                n.SetIconIndex(qint32(icon));
        }
        n.SetExpanded(r.Expanded);
        n.SetIndex(r.Index);
        n.SetStatusReadOnly(r.ReadOnly);
        n.SetTags(r.Tags);
        // Links are looked up under the remote id, because the link list is shared between devices
        // whose local ids differ.
        CopyNonTextLinksToItem(*m_context.Links, QString::number(r.ID), n);
        *m_context.Copied << QString::number(local);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDNote &>(row);
        TNote &n = m_local.Get(local);
        const qint64 tree = ntRemoteOf(*m_context.TreeMappings, n.idTree());
        // Tree ids in the row are remote ones. A tree that has none yet is replaced by the default
        // tree, so the row does not go up without a tree.
        r.idTree = qint32(tree != 0 ? tree : m_context.DefaultTreeRemote);
        // As in CopyDown, a parent without a mapping becomes 0; the parents-first order of
        // LoadLocal lets a new parent get its remote id before its children.
        r.idParent = n.idParent() == 0 ? 0 : ntRemoteOf(m_mappings, n.idParent());
        r.Title = n.SubjectHTML();
        r.IsPrivate = n.Status() == isPrivate;
        if (n.IconIndex() < 100) {
            r.IconIndex = n.IconIndex();
        } else {
            TSyncInfoList *icons = m_context.IconMappings ? m_context.IconMappings() : nullptr;
            if (!icons)
                return true;
            // A custom icon without a mapping keeps what the row had: local icon 140 unmapped
            // leaves a row's 107 alone. Only a row with an empty cell (-2) gets 0.
            if (const qint64 icon = ntRemoteOf(*icons, n.IconIndex()))
                r.IconIndex = qint32(icon);
            else if (r.IconIndex == -2)
                r.IconIndex = 0;
        }
        r.Expanded = n.Expanded();
        r.Index = n.Index();
        r.ReadOnly = n.StatusReadOnly();
        r.Tags = n.Tags();
        // The row takes the note's own time and not the current one, so both sides carry the same
        // stamp afterwards.
        r.LastChanged = n.LastChanged();
        CopyNonTextLinksToList(n, QString::number(r.ID), *m_context.Links);
        return true;
    }
    // Makes an empty note and enters it under its id at once; its contents come from CopyDown,
    // which finds it through this entry.
    qint64 CreateLocal(const TIndexRow &) override
    {
        TNote *created = m_list->AddNew();
        m_local.Add(created->idItem(), created);
        return created->idItem();
    }
    std::unique_ptr<TIndexRow> NewRow() const override
    {
        auto row = std::make_unique<TWDNote>();
        row->IconIndex = 0;
        return row;
    }
    // The local id plays no part. The remote id is drawn at random from a 64-bit range, so devices
    // that add notes independently are very unlikely to choose the same one.
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        return std::llabs(RandomPositiveInt64());
    }
    // The index entry goes first, so the index never points to a note that the list has already
    // deleted.
    void DeleteLocal(qint64 local) override
    {
        m_local.Remove(local);
        m_list->DeleteItem(local, true, true);
    }
    // Only takes the note out of the run; the list still has it. Its pages stay out as well,
    // because TPagesMerge goes by LocalIDs.
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override { m_list->Store(true); }

    TNoteList &List() { return *m_list; }
    // Null for a note that was deleted or dropped in this run.
    TNote *Find(qint64 local) const { return m_local.Has(local) ? &m_local.Get(local) : nullptr; }

private:
    const TNotesContext &m_context;
    TSyncInfoList &m_mappings;
    const TThreadParam &m_profile;
    const qint32 m_profileID;
    std::unique_ptr<TNoteList> m_list;
    TLocalItemIndex<TNote> m_local;
};

// A page file on its way down, and the page it is for.
struct TPageDownload
{
    // An id and not a pointer: the page may leave the run before its file arrives, and StoreLocal
    // checks for that.
    qint64 Local;
    bool Plain;
    // Not owned. Its contents are complete only after Finish of the folder's transfers has
    // returned.
    QBuffer *Stream;
};

// The pages' side of the merge. The callbacks and Mappings have to be set first, then OpenFolder
// called, and only then the merge run: ReadRow finds the files of a row through the names that
// OpenFolder collects.
class TPagesMerge : public TCloudMergeKind
{
public:
    TPagesMerge(const TServerFileAccess &access, TNotesMerge &notes, TSyncInfoList &noteMappings,
                const TNotesContext &context)
        : m_access(access), m_notes(notes), m_noteMappings(noteMappings), m_links(*context.Links),
          m_copied(*context.Copied)
    {
    }
    // Lists the folder of the page files, making it on a first run.
    void OpenFolder()
    {
        // Progress, Cancelled and Log are handed over here, so setting them on this object later
        // does not reach the transfers.
        m_files = std::make_unique<TCloudFolderFiles>(m_access, ntFolder, Progress);
        m_files->Cancelled = Cancelled;
        m_files->Log = Log;
        m_files->Open();
        // Found by name once: the folder may hold thousands of pages.
        TWDObject &folder = *m_files->Client().GetRoot();
        for (int i = 0; i < folder.GetChildCount(); ++i) {
            TWDObject *child = folder.GetChild(i);
            // Subfolders are left out. Names are stored in lower case and file() lowers what it
            // looks for, so "42.TXT" is found for "42.txt".
            if (!child->IsCollection)
                m_byName[child->GetName().toLower()] = child;
        }
    }

    const TCloudMergeTexts &Texts() const override { return ntPageTexts(); }
    QString FileName() const override { return QStringLiteral("NoteTabs.csv"); }
    qint32 IDDatabase() const override { return NotePagesIDDatabase; }
    // The same order rule as for the notes: WriteRow follows this list, and optional columns stand
    // last.
    QStringList Columns() const override
    {
        return {QStringLiteral("ID"),    QStringLiteral("idNote"),    QStringLiteral("LastChanged"),
                QStringLiteral("Name"),  QStringLiteral("IsPrivate"), QStringLiteral("Color"),
                QStringLiteral("Index"), QStringLiteral("ReadOnly")};
    }
    // Only "ReadOnly", the eighth column, may be missing.
    QStringList RequiredColumns() const override { return Columns().mid(0, 7); }
    std::unique_ptr<TIndexRow> ReadRow(const TIndexFileReader &reader) override
    {
        auto row = std::make_unique<TWDNoteTab>();
        row->ID = reader.Int64(QStringLiteral("ID"));
        row->idNote = reader.Int64(QStringLiteral("idNote"));
        row->LastChanged = reader.DateTime(QStringLiteral("LastChanged"));
        row->Name = reader.Text(QStringLiteral("Name"));
        row->IsPrivate = reader.Flag(QStringLiteral("IsPrivate"));
        row->Color = reader.Integer(QStringLiteral("Color"));
        row->Index = reader.Integer(QStringLiteral("Index"));
        row->ReadOnly = reader.Flag(QStringLiteral("ReadOnly"));
        const QString id = QString::number(row->ID);
        row->PlainTextFile = file(id + QStringLiteral(".txt"));
        row->RichTextFile = file(id + QStringLiteral(".html"));
        // An ".html" wins over an ".rtf" of the same id. When page 42 has only "42.rtf", the row
        // gets the special stamp by which RowWantsUpload recognises it, so that the page can go up
        // again as "42.html".
        if (!row->RichTextFile) {
            row->RichTextFile = file(id + QStringLiteral(".rtf"));
            if (row->RichTextFile)
                row->LastChanged = OlderRTFPageStamp;
        }
        return row;
    }
    void WriteRow(TIndexFileWriter &writer, const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDNoteTab &>(row);
        writer.AddInt(r.ID);
        writer.AddInt(r.idNote);
        writer.AddDateTime(r.LastChanged);
        writer.AddText(r.Name);
        writer.AddFlag(r.IsPrivate);
        writer.AddInt(r.Color);
        writer.AddInt(r.Index);
        writer.AddFlag(r.ReadOnly);
    }
    // A page of a note that is not on the server any more goes, files and row, whatever the
    // direction: nobody can reach it.
    bool KeepRow(const TIndexRow &row) override
    {
        // The row is const here, but deleteFiles has to clear its file pointers.
        auto &r = const_cast<TWDNoteTab &>(static_cast<const TWDNoteTab &>(row));
        // This relies on the notes merge being finished: the mappings must already include the
        // notes created in this run, or their pages would be deleted.
        if (m_noteMappings.IndexOfSyncInfo(r.idNote, false) >= 0)
            return true;
        log(QStringLiteral("DeleteWDNoteTab1 ") + QString::number(r.ID));
        deleteFiles(r);
        return false;
    }
    void RowRemoved(TIndexRow &row) override { deleteFiles(static_cast<TWDNoteTab &>(row)); }
    bool RowWantsUpload(const TIndexRow &row) const override { return row.LastChanged == OlderRTFPageStamp; }

    void LoadLocal(TDB &) override
    {
        // The pages of the notes still in the run, without their rich text.
        m_notes.List().LoadTabs(false);
        for (const qint64 id : m_notes.LocalIDs()) {
            TNote *note = m_notes.Find(id);
            for (int i = 0; i < note->Tabs().Count(); ++i) {
                TNoteTab *page = note->Tabs().Items(i);
                m_local.Add(page->idItem(), page);
            }
        }
    }
    int LocalCount() const override { return int(m_local.IDs().size()); }
    std::vector<qint64> LocalIDs() const override { return m_local.IDs(); }
    bool HasLocal(qint64 local) const override { return m_local.Has(local); }
    TDateTime LocalLastChanged(qint64 local) const override { return m_local.Get(local).LastChanged(); }
    QString SameKey(const TIndexRow &row) const override
    {
        const auto &r = static_cast<const TWDNoteTab &>(row);
        const qint64 note = ntLocalOf(m_noteMappings, r.idNote);
        // A note without a mapping gives -1, so the row cannot match a page by name alone. The
        // third part of the key is unused for pages and is 0 on both sides.
        return ntKey(r.Name, note == 0 ? -1 : note, 0);
    }
    QString SameKey(qint64 local) const override
    {
        const TNoteTab &p = m_local.Get(local);
        return ntKey(p.Name(), p.idParent(), 0);
    }
    void CopyDown(const TIndexRow &row, qint64 local) override
    {
        const auto &r = static_cast<const TWDNoteTab &>(row);
        TNoteTab &p = m_local.Get(local);
        p.SetName(r.Name);
        ntSetStatus(p, r.IsPrivate);
        p.SetColor(r.Color);
        p.SetIndex(r.Index);
        p.SetStatusReadOnly(r.ReadOnly);
        // Empties the page first, so that earlier text does not remain when the row has no file.
        // The new text is set in StoreLocal once the files have arrived.
        p.SetText(QString());
        // Both files may exist. StoreLocal applies the plain one first, so a rich text that is not
        // empty has the last word.
        if (r.PlainTextFile)
            download(*r.PlainTextFile, local, true);
        if (r.RichTextFile)
            download(*r.RichTextFile, local, false);
        CopyNonTextLinksToItem(m_links, QString::number(r.ID), p);
        m_copied << QString::number(local);
    }
    bool CopyUp(qint64 local, TIndexRow &row) override
    {
        auto &r = static_cast<TWDNoteTab &>(row);
        TNoteTab &p = m_local.Get(local);
        // The page's links are registered anew below: its numbers may change with each upload.
        m_links.DeleteItemLinks(r.ID);
        // A page cannot go up without a remote note to belong to, so a missing mapping ends the
        // merge with an error.
        const qint64 note = ntRemoteOf(m_noteMappings, p.idParent());
        if (note == 0)
            throw ECloudSyncError(QStringLiteral("NoteTab sync error."));
        r.idNote = note;
        r.Name = p.Name();
        r.IsPrivate = p.Status() == isPrivate;
        r.Color = p.Color();
        r.Index = p.Index();
        r.ReadOnly = p.StatusReadOnly();
        // LoadLocal left the rich texts out to spare memory and time for pages that do not change;
        // it is fetched only for a page that goes up.
        p.LoadFormatedText();
        QByteArray rich = p.FormatedText();
        const QString id = QString::number(r.ID);
        if (!rich.isEmpty()) {
            // Must precede the conversion to HTML, since it works on the RTF. The HTML then
            // carries numbers, and the addresses travel in the link list under this page's remote
            // id.
            PageLinksToNumbers(rich, [&](const QString &url) { return m_links.AddLink(id, url, false); });
            log(QStringLiteral("UploadBegin ") + id + QStringLiteral(".html"));
            uploadRich(r, converter().RTFToHTML(rich));
        } else if (!p.Text().isEmpty() && !FitsAnsi(p.Text())) {
            // Windows-1252 would lose characters of this text: it goes as a rich page, and an
            // older ".txt" of it must not come down beside it.
            log(QStringLiteral("UploadBegin ") + id + QStringLiteral(".html"));
            uploadRich(r, converter().PlainToHTML(p.Text()));
            if (r.PlainTextFile)
                queueDelete(r.PlainTextFile);
        } else if (!p.Text().isEmpty()) {
            log(QStringLiteral("UploadBegin ") + id + QStringLiteral(".txt"));
            // The file the row already had is passed along, or null for none, and the row then
            // points to the uploaded one.
            r.PlainTextFile =
                &m_files->Upload(r.PlainTextFile, id + QStringLiteral(".txt"), ToAnsi(p.Text()));
        } else if (r.PlainTextFile) {
            queueDelete(r.PlainTextFile);
        }
        r.LastChanged = p.LastChanged();
        CopyNonTextLinksToList(p, id, m_links);
        return true;
    }
    qint64 CreateLocal(const TIndexRow &row) override
    {
        const auto &r = static_cast<const TWDNoteTab &>(row);
        // The page is added to the list of its local note, so that note has to exist already; a
        // missing one ends the merge with an error.
        TNote *note = m_notes.Find(ntLocalOf(m_noteMappings, r.idNote));
        if (!note)
            throw ECloudSyncError(QStringLiteral("NoteTab sync error."));
        TNoteTab *created = note->Tabs().AddNew();
        m_local.Add(created->idItem(), created);
        return created->idItem();
    }
    std::unique_ptr<TIndexRow> NewRow() const override { return std::make_unique<TWDNoteTab>(); }
    qint64 NewRemoteID(qint64, bool &fixed) override
    {
        fixed = false;
        return std::llabs(RandomPositiveInt64());
    }
    void DeleteLocal(qint64 local) override
    {
        // The page is fetched before its index entry goes, because afterwards it could not be
        // looked up. The object itself belongs to its note's list and is still there for
        // DeleteItem.
        TNoteTab &p = m_local.Get(local);
        m_local.Remove(local);
        p.TabList()->DeleteItem(&p, true, true);
    }
    void DropLocal(qint64 local) override { m_local.Remove(local); }
    void StoreLocal() override
    {
        // A page whose text did not arrive must not be stored empty, nor a row written for a file
        // the server does not have.
        m_files->Finish(QStringLiteral("Note page files could not be transferred: "));
        log(QStringLiteral("NoteTabsStore"));
        // Plain texts first: setting a page's text drops its rich text.
        for (const bool plain : {true, false})
            for (const TPageDownload &d : m_downloads) {
                // Each pass takes one kind of file. Pages deleted or dropped since their download
                // was queued are skipped.
                if (d.Plain != plain || !m_local.Has(d.Local))
                    continue;
                TNoteTab &p = m_local.Get(d.Local);
                if (plain) {
                    p.SetText(FromAnsi(d.Stream->data()));
                    continue;
                }
                const QByteArray bytes = d.Stream->data();
                // An empty file is an empty page, not a page of one empty paragraph.
                if (bytes.trimmed().isEmpty())
                    continue;
                // Decided by the first bytes and not by the file name: what starts with the RTF
                // signature is read as RTF, the rest as HTML.
                QByteArray rich = bytes.startsWith("{\\rtf1") ? converter().RTFToPageRTF(bytes)
                                                              : converter().HTMLToRTF(bytes);
                // Links are filed under the remote id, so the page's mapping must exist by now,
                // also for a page created in this run. Number 3 in remote page 42 is looked up as
                // "42" and 3.
                const QString remote = QString::number(ntRemoteOf(*Mappings, d.Local));
                PageNumbersToLinks(rich, [&](qint64 number) { return m_links.LinkText(remote, number); });
                // As the editor stores a page: its plain text first (which drops the rich text),
                // then the rich text.
                p.SetText(converter().PageText());
                p.SetFormatedText(rich);
            }
        // Pages are stored through their notes; notes that left the run are not touched.
        for (const qint64 id : m_notes.LocalIDs()) {
            TNote *note = m_notes.Find(id);
            note->Tabs().Store(true);
        }
        // Frees the scratch document; converter() makes a new one if it is needed again.
        m_converter.reset();
    }

    std::function<bool()> Cancelled;
    std::function<void(const QString &)> Log;
    TWDObject::TProgressEvent Progress;
    // The page mappings of this merge.
    TSyncInfoList *Mappings = nullptr;

private:
    void log(const QString &text) const
    {
        if (Log)
            Log(text);
    }
    // Null when the folder had no such file at the time OpenFolder listed it; files uploaded since
    // are not found.
    TWDObject *file(const QString &name) const
    {
        const auto found = m_byName.find(name.toLower());
        return found == m_byName.end() ? nullptr : found->second;
    }
    // Made at the first use, so a run without page text to convert creates no document.
    TPageConverter &converter()
    {
        if (!m_converter)
            m_converter = std::make_unique<TPageConverter>();
        return *m_converter;
    }
    void download(TWDObject &object, qint64 local, bool plain)
    {
        m_downloads.push_back({local, plain, &m_files->Download(object)});
    }
    // An older ".rtf" stays where it is: readers take the ".html" from now on.
    void uploadRich(TWDNoteTab &r, const QByteArray &html)
    {
        // For an older ".rtf" null is passed instead of its object, so the HTML goes to a new file
        // and not into the ".rtf".
        const bool older =
            r.RichTextFile && r.RichTextFile->GetName().endsWith(QLatin1String(".rtf"), Qt::CaseInsensitive);
        r.RichTextFile = &m_files->Upload(older ? nullptr : r.RichTextFile,
                                          QString::number(r.ID) + QStringLiteral(".html"), html);
    }
    // Takes the pointer by reference and clears it, so a row no longer points to a file that is to
    // be deleted.
    void queueDelete(TWDObject *&object)
    {
        m_files->Delete(*object);
        object = nullptr;
    }
    void deleteFiles(TWDNoteTab &r)
    {
        m_links.DeleteItemLinks(r.ID);
        const QString id = QString::number(r.ID);
        // Tries all three names and not just the row's pointers, because an ".rtf" left behind by
        // uploadRich is no longer known to the row.
        for (const QString &ext : {QStringLiteral(".txt"), QStringLiteral(".html"), QStringLiteral(".rtf")})
            if (TWDObject *found = file(id + ext); found && !m_deleted.count(found)) {
                // The order matters: queueDelete sets found to null. The set is needed because
                // m_byName still lists deleted files, and a second call for the same id would
                // otherwise delete them again.
                m_deleted.insert(found);
                queueDelete(found);
            }
        r.PlainTextFile = r.RichTextFile = nullptr;
    }

    TServerFileAccess m_access;
    TNotesMerge &m_notes;
    TSyncInfoList &m_noteMappings;
    TWDLinkList &m_links;
    QStringList &m_copied;
    // Points to pages that belong to the notes' lists, so the notes merge has to outlive this
    // object; ExecuteSync declares it earlier for that reason.
    TLocalItemIndex<TNoteTab> m_local;
    std::unique_ptr<TPageConverter> m_converter;
    std::set<const TWDObject *> m_deleted;
    std::vector<TPageDownload> m_downloads;
    std::unordered_map<QString, TWDObject *> m_byName;
    // Last: its transfers end before anything they report to goes.
    std::unique_ptr<TCloudFolderFiles> m_files;
};

} // namespace

TNotesSyncThread::TNotesSyncThread(TOwnCloudSyncThread &Owner) : TBaseOwnCloudThread(Owner, TCloudKind::Notes)
{
}

TNotesSyncThread::~TNotesSyncThread()
{
    // Waits here, while the object is still whole: once the base destructor runs, the members that
    // ExecuteSync uses are gone.
    StopAndWait();
}

void TNotesSyncThread::ExecuteSync()
{
    Log(QStringLiteral("SyncNotes"));
    if (Cancelled())
        return;
    // The trees come first: a note names its tree by the tree's remote ID.
    auto trees = std::make_unique<TNoteTreesSyncThread>(FOwner);
    trees->Start();
    // Without tree mappings no note could be assigned to a tree, so nothing is merged. The trees
    // object stays alive to the end because the context points to its mappings.
    if (!WaitEvent(trees->DoneEvent()) || Cancelled() || !trees->Mappings())
        return;

    std::unique_ptr<TDB> db = OpenConnection();
    FMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TWDLinkList links(db->DatabaseName());
    // Both merges add the local ids of what they copied down; the links thread gets the complete
    // list at the end.
    QStringList copied;
    TNotesContext context;
    context.TreeMappings = trees->Mappings();
    context.DefaultTreeRemote = trees->DefaultListID();
    context.Links = &links;
    context.Copied = &copied;
    bool iconsAsked = false;
    TSyncInfoList *icons = nullptr;
    // Waits at most once. The flag is set before the wait, so a wait that fails leaves null and
    // later calls return that at once. The function refers to local variables and must not be used
    // after ExecuteSync returns.
    context.IconMappings = [&]() -> TSyncInfoList * {
        if (!iconsAsked) {
            iconsAsked = true;
            WaitNoteIconMappings(icons);
        }
        return icons;
    };

    // The sub-threads go before the list and ids they use: each free waits for its thread.
    auto linksLoad =
        std::make_unique<TWDLinksLoadThread>(FOwner, links, QString::fromLatin1(NoteLinksFileName), false);
    linksLoad->Start();
    const TAttachmentFiles files = AttachmentFilesOfKind(itNote);
    // It merges once the notes are committed (the run's done event of notes).
    TAttachmentsSyncThread attachments(FOwner, itNote, *FMappings, files.IndexFileName, files.FolderName,
                                       FOwner.KindDone(TCloudKind::Notes));
    std::unique_ptr<TWDLinksSyncThread> linksUp;
    std::unique_ptr<TLinksSyncThread> linksDown;
    // The merges add and delete links in this list, so it must be fully loaded before they begin.
    if (!WaitEvent(linksLoad->DoneEvent()) || Cancelled())
        return;

    TCloudMergeRun run = MergeRun(*db);
    TNotesMerge notes(context, *FMappings, Profile(), ProfileID());
    // The notes are committed by their own merge; the run hears of them once their pages are too.
    if (!RunCloudMerge(notes, run, *FMappings))
        return;

    FPageMappings = std::make_unique<TSyncInfoList>(db.get(), Profile().SyncType());
    TPagesMerge pages(run.Files, notes, *FMappings, context);
    pages.Cancelled = run.Cancelled;
    pages.Log = run.Log;
    pages.Mappings = FPageMappings.get();
    pages.Progress = [this](TWDObject &object, qint64 done, qint64 total, bool &cancel) {
        TransferProgress(object, done, total, cancel);
    };
    pages.OpenFolder();
    // Listing the folder can take long, so a stop is checked again before rows are merged.
    if (Cancelled())
        return;
    // Stopped transfers end the pages merge quietly. The notes are already committed by then, but
    // the return skips SignalKindDone, so the kind is not reported as done.
    try {
        if (!RunCloudMerge(pages, run, *FPageMappings))
            return;
    } catch (const TCloudTransfersStopped &) {
        Log(QStringLiteral("SyncNoteTabs stopped"));
        return;
    }
    // Comes only after both merges succeeded, because the attachments wait for this event and need
    // the notes and pages in place.
    SignalKindDone();
    // Started only now, when the pages merge has finished changing the link list; an earlier
    // upload would miss links.
    linksUp = std::make_unique<TWDLinksSyncThread>(FOwner, links, db->DatabaseName(),
                                                   QString::fromLatin1(NoteLinksFileName), false);
    linksUp->Start();
    linksDown = std::make_unique<TLinksSyncThread>(FOwner, copied);
    linksDown->Start();
    // Freeing a thread waits for it, so the closing log line is written after both have ended.
    linksDown.reset();
    linksUp.reset();
    Log(QStringLiteral("SyncNotes OK"));
}
