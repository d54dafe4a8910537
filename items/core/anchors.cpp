#include "items/core/anchors.h"

#include "items/core/item_stream.h"
#include "items/core/item_url.h"

#include "db/column_cipher.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QHash>
#include <QMap>

namespace {

struct AnchorHooks
{
    std::function<std::unique_ptr<TAnchorNotes>(TDB *)> notesFactory;
    QHash<int, TAnchorLinkRewriter> rewriters;
};

// Installed at start-up on the user-interface thread, read afterwards.
AnchorHooks &hooks()
{
    static AnchorHooks h;
    return h;
}

const QString LoadColumns = QStringLiteral("select idAnchor,idParent,Name,ItemNo from AnchorFullView");

// The like-pattern for links into a note. Enciphered values only share a prefix of whole cipher
// blocks with the pattern, so in an enciphered database the pattern is cut to such a prefix and
// enciphered; the cut prefix may also match links of other notes, which the text rewrite skips.
QByteArray linkPattern(TDB *DB, qint64 idNote)
{
    QByteArray pattern = "/notes/" + QByteArray::number(idNote) + '%';
    if (DB->Password().isEmpty())
        return pattern;
    const qsizetype keep = DB->CryptoAlg() == craDES_Triple ? 24 : (pattern.size() / 16) * 16;
    QByteArray prefix = pattern.left(keep);
    DB->EncodeBuffer(prefix.data(), int(prefix.size()));
    return prefix + '%';
}

} // namespace

void SetAnchorNotesFactory(std::function<std::unique_ptr<TAnchorNotes>(TDB *DB)> Factory)
{
    hooks().notesFactory = std::move(Factory);
}

void SetAnchorLinkRewriter(TItemType Kind, TAnchorLinkRewriter Rewriter)
{
    hooks().rewriters.insert(Kind, std::move(Rewriter));
}

// --- TAnchor ---

TAnchor::TAnchor(TAnchorList *List)
    : FList(List), FidAnchor(qint32(NewItemID(itAnchor))), FidParent(List ? List->idParent() : 0)
{
}

void TAnchor::SetidAnchor(qint32 Value)
{
    if (Value == FidAnchor)
        return;
    FidAnchor = Value;
    FIsStored = false;
}

void TAnchor::SetName(const QString &Value)
{
    FName = Value;
    if (FList)
        FList->SetModified(true);
}

QString TAnchor::Link() const
{
    return MakeItemURL(FList ? FList->DB() : nullptr, itAnchor, FidAnchor, FidParent);
}

QString TAnchor::Path() const
{
    TAnchorNotes *notes = FList ? FList->Notes() : nullptr;
    QString path, name;
    qint64 tree = 0;
    if (!notes || !notes->FindPage(FidParent, path, name, tree))
        return QString();
    return path + name + u'\\';
}

qint64 TAnchor::idTree() const
{
    TAnchorNotes *notes = FList ? FList->Notes() : nullptr;
    QString path, name;
    qint64 tree = 0;
    if (!notes || !notes->FindPage(FidParent, path, name, tree))
        return 0;
    return tree;
}

bool TAnchor::IsStored()
{
    TDB *db = FList ? FList->DB() : nullptr;
    if (!FIsStored && db)
        FIsStored =
            db->ReadFieldAsInt64(QStringLiteral("select idAnchor from AnchorFullView where idAnchor=:P0"),
                                 FidAnchor) != -1;
    return FIsStored;
}

void TAnchor::Assign(const TAnchor &Anchor, bool FullCopy)
{
    if (FullCopy)
        SetidAnchor(Anchor.FidAnchor);
    SetName(Anchor.FName);
    FItemNo = Anchor.FItemNo;
}

void TAnchor::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, FidAnchor);
    WriteStreamString(Stream, FName);
    WriteStreamInt32(Stream, FItemNo);
}

void TAnchor::LoadFromStream(QIODevice &Stream)
{
    const qint32 id = ReadStreamInt32(Stream);
    const QString name = ReadStreamString(Stream);
    const qint32 itemNo = ReadStreamInt32(Stream);
    FidAnchor = id;
    FName = name;
    FItemNo = itemNo;
}

QStringList TAnchor::FindLinkingItems() const
{
    QStringList ids;
    TDB *db = FList ? FList->DB() : nullptr;
    if (!db)
        return ids;
    const qint64 note = db->ReadFieldAsInt64(
        QStringLiteral("select idNote from NoteTabEditView where idNoteTab=:P0"), FidParent);
    if (note == -1)
        return ids;
    TSQL *sql =
        db->PrepareReadSQL(QStringLiteral("select idItem from Links where Link like :P0 and NonText=0"));
    sql->Params()[0].SetAsRawByteString(linkPattern(db, note));
    sql->ExecQuery();
    while (!sql->Eof()) {
        ids << QString::number(sql->Fields(0).AsInt64());
        sql->Next();
    }
    sql->Close();
    return ids;
}

void TAnchor::CheckLinks(const QString &OrigName)
{
    if (OrigName.isEmpty() || OrigName == FName || !FList || !FList->DB())
        return;
    // Grouped by kind, in kind order; one rewrite per kind.
    QMap<int, QStringList> byKind;
    for (const QString &id : FindLinkingItems()) {
        QStringList &ids = byKind[ItemTypeOfID(id.toLongLong())];
        if (!ids.contains(id))
            ids << id;
    }
    const TAnchorRename rename{Link(), OrigName, FName};
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        const TAnchorLinkRewriter rewriter = hooks().rewriters.value(it.key());
        if (rewriter)
            rewriter(FList->DB(), it.value(), rename);
    }
}

// --- TAnchorList ---

TAnchorList::TAnchorList(TDB *DB, qint64 idParent) : FDB(DB), FidParent(idParent)
{
}

TAnchorList::~TAnchorList() = default;

TAnchorNotes *TAnchorList::Notes()
{
    if (!FNotes && FDB && hooks().notesFactory)
        FNotes = hooks().notesFactory(FDB);
    return FNotes.get();
}

TAnchor *TAnchorList::AddNew()
{
    m_anchors.push_back(std::make_unique<TAnchor>(this));
    FModified = true;
    return m_anchors.back().get();
}

void TAnchorList::Clear()
{
    if (m_anchors.empty())
        return;
    FModified = true;
    m_anchors.clear();
}

void TAnchorList::Assign(const TAnchorList &Anchors, bool FullCopy)
{
    if (&Anchors == this)
        return;
    Clear();
    for (const auto &source : Anchors.m_anchors)
        AddNew()->Assign(*source, FullCopy);
    if (FullCopy)
        FModified = Anchors.FModified;
}

int TAnchorList::IndexOfAnchor(qint32 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idAnchor() == ID)
            return i;
    return -1;
}

int TAnchorList::IndexOfAnchor(const QString &Name) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->Name() == Name)
            return i;
    return -1;
}

void TAnchorList::Delete(int Index, bool InTransaction)
{
    FDB->ExecWriteSQL(1, QStringLiteral("delete from AnchorEditView where idAnchor=:P0"),
                      Get(Index)->idAnchor(), InTransaction);
    m_anchors.erase(m_anchors.begin() + Index);
}

void TAnchorList::DeleteAnchor(qint32 idAnchor, bool InTransaction)
{
    const int at = IndexOfAnchor(idAnchor);
    if (at >= 0)
        Delete(at, InTransaction);
}

TAnchor *TAnchorList::AddLoaded(TIBSQL &Query, int First)
{
    TAnchor *anchor = AddNew();
    anchor->SetidAnchor(Query.Fields(First).AsInteger());
    anchor->SetidParent(Query.Fields(First + 1).AsInt64());
    anchor->SetName(Query.Fields(First + 2).AsUTF8String());
    anchor->SetItemNo(Query.Fields(First + 3).AsInteger());
    anchor->SetIsStored(true);
    return anchor;
}

void TAnchorList::LoadRows(TIBSQL &Query)
{
    Clear();
    for (; !Query.Eof(); Query.Next())
        AddLoaded(Query, 0);
    Query.Close();
    FModified = false;
}

void TAnchorList::Load()
{
    TSQL *sql = FDB->PrepareReadSQL(LoadColumns + QStringLiteral(" where idParent=:P0"));
    sql->Params()[0].SetAsInt64(FidParent);
    sql->ExecQuery();
    LoadRows(*sql);
}

void TAnchorList::LoadAll()
{
    LoadRows(*FDB->ExecReadSQL(LoadColumns + QStringLiteral(" where Status=0")));
}

void TAnchorList::Store(bool New)
{
    if (!FModified)
        return;
    if (!New)
        FDB->ExecWriteSQL(1, QStringLiteral("delete from AnchorEditView where idParent=:P0"), FidParent,
                          true);
    if (!m_anchors.empty()) {
        TSQL *sql = FDB->PrepareWriteSQL(
            1, QStringLiteral(
                   "insert into AnchorEditView (idAnchor,idParent,Name,ItemNo) values(:P0,:P1,:P2,:P3)"));
        for (const auto &anchor : m_anchors) {
            sql->Params()[0].SetAsInteger(anchor->idAnchor());
            sql->Params()[1].SetAsInt64(FidParent);
            sql->Params()[2].SetAsUTF8String(anchor->Name());
            sql->Params()[3].SetAsInteger(anchor->ItemNo());
            sql->ExecQuery();
            anchor->SetIsStored(true);
        }
    }
    FModified = false;
}

void TAnchorList::LoadFromStream(QIODevice &Stream)
{
    // Read whole before anything changes, so damaged data leaves the list as it was.
    TAnchorList read(FDB, FidParent);
    const qint32 count = ReadStreamCount(Stream, TAnchor::MinStreamRecordSize);
    for (qint32 i = 0; i < count; ++i) {
        read.m_anchors.push_back(std::make_unique<TAnchor>(&read));
        read.m_anchors.back()->LoadFromStream(Stream);
    }
    Clear();
    for (const auto &anchor : read.m_anchors)
        AddNew()->Assign(*anchor, !anchor->IsStored());
}

void TAnchorList::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, Count());
    for (const auto &anchor : m_anchors)
        anchor->StoreToStream(Stream);
}
