/*
 * Reads password entries from an HTML print-out or an XML export and stores them, with their
 * groups, in the database. Both imports parse the whole file into lists in memory first and open a
 * TImportTransaction only for storing, so a file that cannot be read or parsed never touches the
 * database. Groups and entries are linked by the ids that new items already have before they are
 * stored. The XML import tells two layouts apart by the name of the root element, and shares
 * groupOf between them to find or create groups.
 */
#include "exchange/importexport/contacts/password_import.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/core/xml_document.h"
#include "db/db_connection.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "items/core/attachments.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <zlib.h>

namespace {

constexpr qint32 UserNameField = 802;
constexpr qint32 URLField = 805;
// The largest attachment a compressed binary may grow to: a small gzip stream can expand a
// thousandfold, the limit keeps a hostile file from exhausting memory.
constexpr qint64 MaxBinarySize = MaxImportFileSize;

// A CR LF already present is matched as a whole and replaced by itself: "a\nb\r\nc" becomes
// "a\r\nb\r\nc", with nothing doubled.
QString withCRLF(const QString &Text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return QString(Text).replace(breaks, QStringLiteral("\r\n"));
}

// Gives the unpacked data only when the stream reached its proper end. Damaged or cut-off input
// makes inflate return an error, and passing the size limit midway leaves the result at Z_OK; both
// end in an empty array, never in partial data.
QByteArray gunzip(const QByteArray &Data)
{
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header is expected.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data.constData()));
    // The cast cannot lose bits: the data was decoded from a file of at most MaxImportFileSize
    // bytes.
    stream.avail_in = uInt(Data.size());
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        // Checked after each piece, so the output passes the limit by at most one buffer of 64 KB
        // before the loop stops.
        if (out.size() > MaxBinarySize)
            break;
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// The element children of Node named Name.
template <typename F> void forEachChild(TXMLNode *Node, const QString &Name, F f)
{
    // A null node counts as one without children, which lets lookups be nested without a test at
    // every level. An empty Name matches all elements; text and other node kinds are passed over.
    if (!Node || !Node->HasChildNodes())
        return;
    TXMLNodeList *children = Node->GetChildNodes();
    for (int i = 0; i < children->Count(); ++i) {
        TXMLNode *child = children->GetNode(i);
        if (child->Kind() == TXMLNodeKind::Element && (Name.isEmpty() || child->GetName() == Name))
            f(child);
    }
}

// The first match wins; later ones are still visited but ignored. Null when there is none.
TXMLNode *childNamed(TXMLNode *Node, const QString &Name)
{
    TXMLNode *found = nullptr;
    forEachChild(Node, Name, [&](TXMLNode *child) {
        if (!found)
            found = child;
    });
    return found;
}

// A missing child reads as empty text, so an absent element and an empty one look alike to the
// callers.
QString childText(TXMLNode *Node, const QString &Name)
{
    TXMLNode *child = childNamed(Node, Name);
    return child ? child->ReadText() : QString();
}

// The group of that exact title under idParent, the last one in the list; made when missing.
TPassGroup *groupOf(TPassGroupList &Groups, qint64 idParent, const QString &Title)
{
    // Counts down from the last group and does not run for an empty list. Groups added during this
    // import are found too, so entries naming the same path share one group.
    for (int i = Groups.Count(); i-- > 0;)
        if (Groups.Get(i)->idParent() == idParent && Groups.Get(i)->Subject() == Title)
            return Groups.Get(i);
    TPassGroup *group = Groups.AddNew();
    group->SetTitle(Title);
    group->SetidParent(idParent);
    return group;
}

// State shared by the recursive walk over the groups. The two lists are references and must
// outlive it. Binaries maps a pool ID to its unpacked bytes, and RecycleBin holds the UUID of the
// group to leave out, empty when none is to be.
struct TKeePassContext
{
    TPassEntryList &Entries;
    TPassGroupList &Groups;
    QHash<QString, QByteArray> Binaries;
    QString RecycleBin;
};

// Puts the value in the field of that exact name, adding the field to the list when it is new. If
// AddField returns a negative index, the value is left out and the entry keeps its other fields.
void setCustomField(TPassEntryList &Entries, TPassEntry &Entry, const QString &Name, const QString &Value)
{
    TPassEntryFieldList &fields = Entries.Fields();
    int index = -1;
    for (int i = 0; i < fields.Count() && index < 0; ++i)
        if (fields.Get(i)->Name() == Name)
            index = i;
    if (index < 0)
        index = fields.AddField(Name, 0);
    if (index >= 0)
        Entry.SetFieldByID(fields.Get(index)->idField(), Value);
}

// Walks one group element and calls itself for the groups inside. The recycle bin is left out
// together with everything below it. The root element makes no group: its subgroups go under
// parent 0 and its own entries belong to no group.
void ImportKeePassGroup(TKeePassContext &Context, TXMLNode *Node, qint64 idParent, bool IsRoot)
{
    if (!Context.RecycleBin.isEmpty() && childText(Node, QStringLiteral("UUID")) == Context.RecycleBin)
        return;
    TPassGroup *current =
        IsRoot ? nullptr : groupOf(Context.Groups, idParent, childText(Node, QStringLiteral("Name")));
    // Only direct children are looked at, so an Entry nested inside another Entry, such as an
    // older state of it, is not imported.
    forEachChild(Node, QString(), [&](TXMLNode *child) {
        const QString name = child->GetName();
        if (name == u"Group") {
            ImportKeePassGroup(Context, child, current ? current->idItem() : 0, false);
            return;
        }
        if (name != u"Entry")
            return;
        TPassEntry *entry = Context.Entries.AddNew();
        forEachChild(child, QString(), [&](TXMLNode *part) {
            if (part->GetName() == u"String") {
                const QString key = childText(part, QStringLiteral("Key"));
                const QString value = childText(part, QStringLiteral("Value"));
                static const struct
                {
                    const char *Key;
                    qint32 Field;
                } standard[] = {{"Title", PassTitleFieldID},
                                {"UserName", UserNameField},
                                {"Password", PassPasswordFieldID},
                                {"URL", URLField}};
                for (const auto &s : standard)
                    if (key == QLatin1String(s.Key)) {
                        entry->SetFieldByID(s.Field, value);
                        // Leaves only the lambda for this part; the walk goes on with the entry's
                        // next child.
                        return;
                    }
                if (key == u"Notes")
                    entry->SetFieldByID(PassNotesFieldID, withCRLF(value));
                else
                    setCustomField(Context.Entries, *entry, key, value);
            } else if (part->GetName() == u"Binary") {
                TXMLNode *value = childNamed(part, QStringLiteral("Value"));
                if (!value)
                    return;
                // With a Ref the bytes come from the pool; without one the element's own text is
                // the base64 data. A Ref that the pool lacks yields an attachment with a name and
                // no content.
                const QString ref = value->GetAttribute(QStringLiteral("Ref"));
                TAttachment *attachment = entry->Attachments().AddNew();
                attachment->SetFileName(childText(part, QStringLiteral("Key")));
                attachment->SetData(ref.isEmpty() ? QByteArray::fromBase64(value->ReadText().toLatin1())
                                                  : Context.Binaries.value(ref));
            }
        });
        if (current)
            current->AddPassEntry(QString::number(entry->idItem()));
    });
}

// Has to run before the groups are walked, because entries look up their attachments here by ID. A
// repeated ID keeps the last data, and data that cannot be unpacked is entered as empty.
void readBinaryPool(TKeePassContext &Context, TXMLNode *Meta)
{
    forEachChild(
        childNamed(Meta, QStringLiteral("Binaries")), QStringLiteral("Binary"), [&](TXMLNode *binary) {
            QByteArray data = QByteArray::fromBase64(binary->ReadText().toLatin1());
            if (binary->GetAttribute(QStringLiteral("Compressed")).compare(u"True", Qt::CaseInsensitive) == 0)
                data = gunzip(data);
            Context.Binaries.insert(binary->GetAttribute(QStringLiteral("ID")), data);
        });
}

// The KeePassX group path: the tree attribute split at ".", then the element's own text.
void addToKeePassXGroup(TPassGroupList &Groups, TXMLNode *GroupNode, TPassEntry &Entry)
{
    // tree="Internet.Shops" with the text "Books" gives the path Internet, Shops, Books. A missing
    // attribute splits into one empty title, which the next loop removes, leaving Books at the top
    // level.
    QStringList path = GroupNode->GetAttribute(QStringLiteral("tree")).split(u'.');
    path << GroupNode->ReadText();
    while (!path.isEmpty() && path.first().isEmpty())
        path.removeFirst();
    while (!path.isEmpty() && path.last().isEmpty())
        path.removeLast();
    if (path.isEmpty())
        return;
    // Each title is looked up under the group found before it, starting at 0 for the top level;
    // the entry joins only the last group of the path.
    qint64 parent = 0;
    TPassGroup *group = nullptr;
    for (const QString &title : path) {
        group = groupOf(Groups, parent, title);
        parent = group->idItem();
    }
    group->AddPassEntry(QString::number(Entry.idItem()));
}

} // namespace

// The words match anywhere in the caption, so "E-mail" and "Login ID" both count. The single
// letters must be the whole caption, or nearly every caption would match.
bool CaptionMeansUserName(const QString &Caption)
{
    const QString c = Caption.toLower();
    for (const char *part : {"user", "name", "log", "mail", "uid"})
        if (c.contains(QLatin1String(part)))
            return true;
    return c == u"n" || c == u"e" || c == u"l" || c == u"u";
}

bool CaptionMeansPassword(const QString &Caption)
{
    const QString c = Caption.toLower();
    return c.contains(u"pass") || c.contains(u"pwd") || c.contains(u"psw") || c == u"p";
}

// Works in one pass over the original text, so "&amp;lt;" becomes "&lt;" and is not decoded again
// to "<". Names outside the pattern, such as "&copy;", stay as written.
QString DecodeCharacterReferences(const QString &Text)
{
    // The digit limits keep the numbers within 32 bits: the largest are 9999999 and FFFFFF.
    static const QRegularExpression ref(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|amp|lt|gt|quot|apos|nbsp);"));
    if (!Text.contains(u'&'))
        return Text;
    QString out;
    qsizetype last = 0;
    auto it = ref.globalMatch(Text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(Text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        char32_t code = 0;
        if (name.startsWith(u"#x") || name.startsWith(u"#X"))
            code = char32_t(name.mid(2).toUInt(nullptr, 16));
        else if (name.startsWith(u'#'))
            code = char32_t(name.mid(1).toUInt());
        else
            code = name == u"amp"    ? U'&'
                   : name == u"lt"   ? U'<'
                   : name == u"gt"   ? U'>'
                   : name == u"quot" ? U'"'
                   : name == u"apos" ? U'\''
                                     : U'\u00A0';
        // Zero, surrogate halves and values beyond Unicode's range are no characters, so the
        // reference stays in the text as it was: "&#55296;" is D800 and is kept.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            out += m.captured(0);
        else
            out += QString::fromUcs4(&code, 1);
        last = m.capturedEnd();
    }
    out += QStringView(Text).mid(last);
    return out;
}

int ImportRoboFormHTML(TDB &DB, const QString &FileName, qint64 idGroup)
{
    QString text = DecodeImportText(ReadImportFile(FileName), true);
    // Must go before the text is split at "<": a <WBR> inside a long value would otherwise cut it
    // in two.
    text.remove(QStringLiteral("<WBR>"), Qt::CaseInsensitive);
    text.remove(QStringLiteral("&shy;"), Qt::CaseInsensitive);
    // Every tag now starts a line of its own, so the value of a line is the text after its first
    // ">": "<td class=field>User:</td>" yields "User:".
    text.replace(u'<', QStringLiteral("\r\n<"));
    TPassEntryList entries(&DB, false);
    TPassEntry *current = nullptr;
    QString caption;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const qsizetype close = line.indexOf(u'>');
        // A password with "&" must arrive as "&", not as the print-out's "&amp;".
        const QString value = DecodeCharacterReferences(close >= 0 ? line.mid(close + 1) : QString());
        // "class=subcaption" does not contain "class=caption", so this test does not catch the
        // subcaption lines.
        if (line.contains(u"class=caption")) {
            current = entries.AddNew();
            current->SetFieldByID(PassTitleFieldID, value);
        } else if (line.contains(u"class=subcaption")) {
            if (current)
                current->SetFieldByID(URLField, value);
        } else if (line.contains(u"class=field") && caption.trimmed().isEmpty()) {
            // Fields come in pairs: the first is kept as the caption and the next one is its
            // value, after which the caption is cleared. A blank caption is replaced by the
            // following field, which keeps the pairing in step.
            caption = value;
        } else if ((line.contains(u"class=field") || line.contains(u"class=wordbreakfield")) &&
                   !caption.isEmpty()) {
            if (current) {
                // The first matching value wins. The user name is tried first, and once it is
                // filled, a caption that fits both tests can still supply the password. Values
                // whose caption fits neither are not imported.
                if (CaptionMeansUserName(caption) && current->GetFieldByID(UserNameField).isEmpty())
                    current->SetFieldByID(UserNameField, value);
                else if (CaptionMeansPassword(caption) &&
                         current->GetFieldByID(PassPasswordFieldID).isEmpty())
                    current->SetFieldByID(PassPasswordFieldID, value);
            }
            caption.clear();
        }
    }
    TImportTransaction transaction(DB);
    entries.Store(true);
    // Group 0 means no group. An id that loads nothing leaves the entries stored but ungrouped.
    if (idGroup != 0 && entries.Count() > 0) {
        TPassGroupList groups(&DB, false);
        groups.Load(QString::number(idGroup));
        if (groups.Count() > 0) {
            QStringList ids;
            for (int i = 0; i < entries.Count(); ++i)
                ids << QString::number(entries.Get(i)->idItem());
            groups.Get(0)->AddPassEntries(ids.join(u','));
            groups.Get(0)->StorePassEntries(true);
        }
    }
    transaction.Commit();
    return entries.Count();
}

bool IsKeePassDatabase(const QByteArray &Bytes)
{
    // The first signature of every version of the database format, little-endian 0x9AA2D903; the
    // second one that follows tells the versions apart.
    return Bytes.startsWith(QByteArray::fromHex("03d9a29a"));
}

int ImportKeePassXML(TDB &DB, const QString &FileName)
{
    // Paired with a CloseStatus on both ways out, the normal return and the catch block.
    OpenStatus(QString(), 1, true);
    try {
        const QByteArray bytes = ReadImportFile(FileName);
        if (IsKeePassDatabase(bytes))
            throw EKeePassDatabaseFile(
                LangText(19815).replace(QStringLiteral("%s"), QDir::toNativeSeparators(FileName)));
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        TXMLDocument document;
        document.ReadFromStream(buffer);
        document.SetActive(true);
        TPassGroupList groups(&DB, false);
        // Loaded before parsing so that groupOf finds the stored groups: importing into existing
        // titles reuses those groups instead of adding second ones.
        groups.LoadAll();
        TPassEntryList entries(&DB, false);
        TXMLNode *root = document.GetDocumentElement();
        // A root of any other name matches neither branch; the import then stores nothing new and
        // returns 0.
        const QString rootName = root ? root->GetName() : QString();
        if (rootName == u"pwlist") {
            forEachChild(root, QStringLiteral("pwentry"), [&](TXMLNode *node) {
                TPassEntry *entry = entries.AddNew();
                entry->SetFieldByID(PassTitleFieldID, childText(node, QStringLiteral("title")));
                entry->SetFieldByID(UserNameField, childText(node, QStringLiteral("username")));
                entry->SetFieldByID(PassPasswordFieldID, childText(node, QStringLiteral("password")));
                entry->SetFieldByID(URLField, childText(node, QStringLiteral("url")));
                entry->SetFieldByID(PassNotesFieldID, withCRLF(childText(node, QStringLiteral("notes"))));
                if (TXMLNode *group = childNamed(node, QStringLiteral("group")))
                    addToKeePassXGroup(groups, group, *entry);
            });
        } else if (rootName == u"KeePassFile") {
            TKeePassContext context{entries, groups, {}, {}};
            TXMLNode *meta = childNamed(root, QStringLiteral("Meta"));
            // A file without Meta passes null here, which gives an empty pool and no recycle bin.
            readBinaryPool(context, meta);
            // A recycle bin that is switched off still names a group; its entries are deleted ones.
            context.RecycleBin = childText(meta, QStringLiteral("RecycleBinUUID"));
            if (context.RecycleBin == u"AAAAAAAAAAAAAAAAAAAAAA==")
                context.RecycleBin.clear();
            if (TXMLNode *group =
                    childNamed(childNamed(root, QStringLiteral("Root")), QStringLiteral("Group")))
                ImportKeePassGroup(context, group, 0, true);
        }
        // Entries and groups share one transaction, so a failure while storing the groups takes
        // the entries back as well.
        TImportTransaction transaction(DB);
        entries.Store(true);
        groups.Store(true);
        transaction.Commit();
        CloseStatus();
        return entries.Count();
    } catch (...) {
        // By now the locals of the try block are gone, so an uncommitted transaction has already
        // been rolled back; the same exception then goes on to the caller.
        CloseStatus();
        throw;
    }
}
