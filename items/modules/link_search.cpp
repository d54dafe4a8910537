#include "items/modules/link_search.h"

#include "items/modules/default_calendars.h"

#include "items/core/anchors.h"
#include "items/core/item_types.h"
#include "items/core/item_visibility.h"
#include "items/core/kind_enabled.h"

#include "app/tagtext/text_tags.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QElapsedTimer>
#include <QHash>
#include <cmath>
#include <optional>

namespace {

// Most names carry no markup; the tag parser is only needed for those that do.
QString plainText(const QString &TagText)
{
    if (!TagText.contains(u'<') && !TagText.contains(u'&'))
        return TagText;
    return TagTextToPlainText(TagText);
}

QString plainName(const QString &Title, const QByteArray &Text)
{
    const QString title = plainText(Title);
    return title.isEmpty() ? plainText(QString::fromUtf8(Text)) : title;
}

// One row that may become a hit. Folded is the name lower-cased once when the row is read; the
// search only compares it. TimeStr of events, to-dos and anchors is made when the row first
// becomes a hit.
struct TCandidate
{
    QString Folded;
    qint64 ReadAccess = 0;
    qint32 idEditor = 0;
    TQRVLSearchInfo Info;
    // Events and to-dos: their span.
    TDateTime SpanStart = 0;
    TDateTime SpanEnd = 0;
    int Anchor = -1;
    bool TimeStrDone = false;
};

// The groups in the order of the hit list. A group's rows are shown when its module (ModuleKind)
// is enabled and not locked; a row's read check is that of RowKind (an anchor's is its page's).
enum TGroupIndex { gEvents, gToDos, gNotes, gAnchors, gContacts, gGroups, gPassEntries, GroupCount };

struct TGroupInfo
{
    TItemType ModuleKind;
    TItemType RowKind;
};

constexpr TGroupInfo GroupInfos[GroupCount] = {
    {itTask, itTask},       {itToDo, itToDo},         {itNote, itNote},           {itNote, itNoteTab},
    {itContact, itContact}, {itContact, itContGroup}, {itPassEntry, itPassEntry},
};

// Each fetch through the engine's interface costs about a microsecond beyond the row itself, most
// of the first search over tens of thousands of rows. A block on the engine's side walks the
// select's rows in their order and hands over RowsPerFetch of them per fetch, each row's columns
// side by side (typed as ColumnTypes, "Table.Column"), then how many of the slots are filled.
constexpr int RowsPerFetch = 16;

QString batchedSelect(const QString &Select, const QStringList &ColumnTypes)
{
    QString returns, fetches;
    for (int r = 0; r < RowsPerFetch; ++r) {
        QStringList vars;
        for (int c = 0; c < ColumnTypes.size(); ++c) {
            vars << QStringLiteral("V%1_%2").arg(r).arg(c);
            returns += vars.back() + QStringLiteral(" type of column ") + ColumnTypes[c] + u',';
        }
        fetches += QStringLiteral("fetch C into %1; if (row_count=0) then begin suspend; leave; end N=N+1; ")
                       .arg(vars.join(u','));
    }
    return QStringLiteral("execute block returns (%1N integer) as declare C cursor for (%2); begin open C; "
                          "while (1=1) do begin N=0; %3suspend; end close C; end")
        .arg(returns, Select, fetches);
}

// Row(Query, First) reads one row whose first column is Query.Fields(First).
template <class F> void readBatched(TDB &DB, const QString &Select, const QStringList &ColumnTypes, F Row)
{
    const int columns = int(ColumnTypes.size());
    TSQL *sql = DB.PrepareReadSQL(batchedSelect(Select, ColumnTypes));
    sql->ExecQuery();
    for (; !sql->Eof(); sql->Next()) {
        const int filled = sql->Fields(columns * RowsPerFetch).AsInteger();
        for (int r = 0; r < filled; ++r)
            Row(*sql, r * columns);
    }
    sql->Close();
}

bool moduleSearchable(TItemType ModuleKind)
{
    return ItemKindEnabled(ModuleKind) && !ItemModuleLocked(ModuleKind);
}

struct TGroup
{
    bool Loaded = false;
    std::vector<TCandidate> Rows;
};

// Columns ReadAccess and idEditor sit at First and First + 1.
void readAccess(TCandidate &Row, TSQL &Query, int First)
{
    Row.ReadAccess = Query.Fields(First).AsInt64();
    Row.idEditor = Query.Fields(First + 1).AsInteger();
}

void setName(TCandidate &Row, const QString &Name)
{
    Row.Info.Subject = Name;
    Row.Folded = Name.toLower();
}

// Events and to-dos: the plain title, else the plain text, over columns Title, Text, Text2 at First.
QString datedName(TSQL &Query, int First)
{
    return plainName(Query.Fields(First).AsUTF8String(),
                     Query.Fields(First + 1).AsRawByteString() + Query.Fields(First + 2).AsRawByteString());
}

void loadEvents(TDB &DB, TDateTime Today, std::vector<TCandidate> &Rows)
{
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral(
        "select idTask,idParent,Title,Text,Text2,StartTime,EndTime,ReadAccess,idEditor from TaskEditView "
        "where StartTime>:P0 and StartTime<:P1 and Status=0 order by StartTime"));
    sql->Params()[0].SetAsDateTime(Today - 30);
    sql->Params()[1].SetAsDateTime(Today + 180);
    sql->ExecQuery();
    for (; !sql->Eof(); sql->Next()) {
        TCandidate &row = Rows.emplace_back();
        setName(row, datedName(*sql, 2));
        row.Info.idItem = sql->Fields(0).AsInt64();
        row.Info.idParent = sql->Fields(1).AsInt64();
        row.Info.StartTime = row.SpanStart = sql->Fields(5).AsDateTime();
        row.SpanEnd = sql->Fields(6).AsDateTime();
        readAccess(row, *sql, 7);
    }
    sql->Close();
}

void loadToDos(TDB &DB, TDateTime Today, std::vector<TCandidate> &Rows)
{
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral(
        "select idToDo,Title,Text,Text2,StartTime,EndTime,ReadAccess,idEditor from ToDoEditView where "
        "(EndTime>=:P0 or EndTime=:P1) and StartTime<:P2 and (Completed=:P3 or Completed>:P4) and Status=0 "
        "order by StartTime"));
    sql->Params()[0].SetAsDateTime(Today - 30);
    sql->Params()[1].SetAsDateTime(0);
    sql->Params()[2].SetAsDateTime(Today + 180);
    sql->Params()[3].SetAsDateTime(0);
    sql->Params()[4].SetAsDateTime(Today - 30);
    sql->ExecQuery();
    for (; !sql->Eof(); sql->Next()) {
        TCandidate &row = Rows.emplace_back();
        setName(row, datedName(*sql, 1));
        row.Info.idItem = sql->Fields(0).AsInt64();
        row.SpanStart = sql->Fields(4).AsDateTime();
        row.SpanEnd = sql->Fields(5).AsDateTime();
        readAccess(row, *sql, 6);
    }
    sql->Close();
}

void loadNotes(TDB &DB, std::vector<TCandidate> &Rows)
{
    readBatched(DB,
                QStringLiteral("select idNote,Title,ReadAccess,idEditor from NoteEditView where Status=0"),
                {QStringLiteral("Notes.idNote"), QStringLiteral("Notes.Title"),
                 QStringLiteral("Notes.ReadAccess"), QStringLiteral("Notes.idEditor")},
                [&](TSQL &Query, int First) {
                    TCandidate &row = Rows.emplace_back();
                    setName(row, plainText(Query.Fields(First + 1).AsUTF8String()));
                    row.Info.idItem = Query.Fields(First).AsInt64();
                    readAccess(row, Query, First + 2);
                });
}

// Anchors of live pages, each with its page's access columns. The anchors fill Anchors as its
// LoadAll would, in the same order.
void loadAnchors(TDB &DB, TAnchorList &Anchors, std::vector<TCandidate> &Rows)
{
    struct TPageAccess
    {
        qint64 ReadAccess;
        qint32 idEditor;
    };
    QHash<qint64, TPageAccess> pages;
    readBatched(DB,
                QStringLiteral("select idNoteTab,ReadAccess,idEditor from NoteTabEditView where Status=0"),
                {QStringLiteral("NoteTabs.idNoteTab"), QStringLiteral("NoteTabs.ReadAccess"),
                 QStringLiteral("NoteTabs.idEditor")},
                [&](TSQL &Query, int First) {
                    pages.insert(Query.Fields(First).AsInt64(),
                                 {Query.Fields(First + 1).AsInt64(), Query.Fields(First + 2).AsInteger()});
                });
    Anchors.Clear();
    readBatched(DB, QStringLiteral("select idAnchor,idParent,Name,ItemNo from AnchorFullView where Status=0"),
                {QStringLiteral("Anchors.idAnchor"), QStringLiteral("Anchors.idParent"),
                 QStringLiteral("Anchors.Name"), QStringLiteral("Anchors.ItemNo")},
                [&](TSQL &Query, int First) { Anchors.AddLoaded(Query, First); });
    Anchors.SetModified(false);
    for (int i = 0; i < Anchors.Count(); ++i) {
        const TAnchor &anchor = *Anchors.Get(i);
        const auto page = pages.constFind(anchor.idParent());
        if (page == pages.cend())
            continue;
        TCandidate &row = Rows.emplace_back();
        setName(row, anchor.Name());
        row.Info.idItem = anchor.idAnchor();
        row.Info.idParent = anchor.idParent();
        row.ReadAccess = page->ReadAccess;
        row.idEditor = page->idEditor;
        row.Anchor = i;
    }
}

// Select: id, Subject, ReadAccess, idEditor of the rows of Table.
void loadSubjects(TDB &DB, const QString &Select, const QString &Table, const QString &IdColumn,
                  std::vector<TCandidate> &Rows)
{
    const QString prefix = Table + u'.';
    readBatched(DB, Select,
                {prefix + IdColumn, prefix + QStringLiteral("Subject"), prefix + QStringLiteral("ReadAccess"),
                 prefix + QStringLiteral("idEditor")},
                [&](TSQL &Query, int First) {
                    TCandidate &row = Rows.emplace_back();
                    setName(row, Query.Fields(First + 1).AsUTF8String());
                    row.Info.idItem = Query.Fields(First).AsInt64();
                    readAccess(row, Query, First + 2);
                });
}

bool nameMatches(TGroupIndex Group, const TCandidate &Row, const QString &Text, const QString &WordText)
{
    if (Row.Folded.startsWith(Text))
        return true;
    switch (Group) {
    case gContacts:
        // A later word of a contact's name may begin with the text.
        return Row.Folded.contains(WordText);
    case gAnchors:
        // A backslash and the start of its name finds an anchor.
        return Text.startsWith(u'\\') && Row.Folded.startsWith(QStringView(Text).mid(1));
    default:
        return false;
    }
}

// Occurrences of one series are limited to three hits. Further matches move the window of three
// towards today: while the series' first kept hit lies before today it gives way, otherwise the
// new match is dropped. Matches: the matching events in start order; returns those kept.
std::vector<TCandidate *> limitSeries(const std::vector<TCandidate *> &Matches, TDateTime Today)
{
    struct TSeries
    {
        int Count = 0;
        size_t First = 0;
    };
    std::vector<TCandidate *> kept;
    std::vector<bool> dropped;
    QHash<qint64, TSeries> series;
    for (TCandidate *row : Matches) {
        kept.push_back(row);
        dropped.push_back(false);
        const qint64 parent = row->Info.idParent;
        if (parent == 0)
            continue;
        TSeries &s = series[parent];
        if (s.Count < 3) {
            if (s.Count++ == 0)
                s.First = kept.size() - 1;
        } else if (kept[s.First]->Info.StartTime < Today) {
            dropped[s.First] = true;
            // The next kept hit of the series becomes its first; the new one at the latest.
            size_t next = s.First + 1;
            while (dropped[next] || kept[next]->Info.idParent != parent)
                ++next;
            s.First = next;
        } else {
            dropped.back() = true;
        }
    }
    std::vector<TCandidate *> result;
    for (size_t i = 0; i < kept.size(); ++i)
        if (!dropped[i])
            result.push_back(kept[i]);
    return result;
}

QString spanText(TDateTime Start, TDateTime End)
{
    return FormatItemPeriod(Start, End) + QStringLiteral("  ");
}

} // namespace

TQRVLSearchInfo *TQRVLSearchInfoList::Add()
{
    FItems.push_back(std::make_unique<TQRVLSearchInfo>());
    return FItems.back().get();
}

struct TLinkTargetSearch::TData
{
    explicit TData(TDB &DB) : DB(DB) {}

    TDB &DB;
    TGroup Groups[GroupCount];
    // Rows of each group at its last reading: the next reading reserves as many.
    size_t LastCounts[GroupCount] = {};
    // Kept for the paths of anchor hits; made anew with the anchors' rows, so that the notes it
    // reads for those paths are as recent as the rows.
    std::unique_ptr<TAnchorList> Anchors;
    TDateTime Today = 0;
    quint64 EventSerial = 0;
    QElapsedTimer Age;
    qint64 MaxAge = DefaultMaxAge;

    void Clear()
    {
        for (TGroup &group : Groups)
            group = TGroup();
        Anchors.reset();
    }

    // Drops everything when it may be out of date; the groups are read again on demand.
    void CheckKept(TDateTime NewToday)
    {
        const bool stale = NewToday != Today || EventSerial != ItemDBEventSerial() || !Age.isValid() ||
                           Age.elapsed() >= MaxAge;
        if (!stale)
            return;
        Clear();
        Today = NewToday;
        EventSerial = ItemDBEventSerial();
        Age.start();
    }

    void Load(TGroupIndex Index, std::vector<TCandidate> &Rows)
    {
        switch (Index) {
        case gEvents:
            loadEvents(DB, Today, Rows);
            break;
        case gToDos:
            loadToDos(DB, Today, Rows);
            break;
        case gNotes:
            loadNotes(DB, Rows);
            break;
        case gAnchors:
            Anchors = std::make_unique<TAnchorList>(&DB, 0);
            loadAnchors(DB, *Anchors, Rows);
            break;
        case gContacts:
            loadSubjects(DB,
                         QStringLiteral("select idContact,Subject,ReadAccess,idEditor from ContactEditView "
                                        "where Status=0 and CollAdr=0"),
                         QStringLiteral("Contacts"), QStringLiteral("idContact"), Rows);
            break;
        case gGroups:
            loadSubjects(
                DB,
                QStringLiteral("select idContact,Subject,ReadAccess,idEditor from GroupFullView where "
                               "Status=0 and CollAdr=0"),
                QStringLiteral("Groups"), QStringLiteral("idContact"), Rows);
            break;
        case gPassEntries:
            loadSubjects(
                DB,
                QStringLiteral("select idPassEntry,Subject,ReadAccess,idEditor from PassEntryEditView where "
                               "Status=0"),
                QStringLiteral("PassEntries"), QStringLiteral("idPassEntry"), Rows);
            break;
        case GroupCount:
            break;
        }
    }

    // The group's rows when its module may be searched; a locked or disabled module's kept rows go.
    TGroup *Searchable(TGroupIndex Index)
    {
        TGroup &group = Groups[Index];
        if (!moduleSearchable(GroupInfos[Index].ModuleKind)) {
            group = TGroup();
            if (Index == gAnchors)
                Anchors.reset();
            return nullptr;
        }
        if (!group.Loaded) {
            std::vector<TCandidate> rows;
            rows.reserve(LastCounts[Index]);
            Load(Index, rows);
            LastCounts[Index] = rows.size();
            group.Rows = std::move(rows);
            group.Loaded = true;
        }
        return &group;
    }

    void AddHit(TGroupIndex Index, TCandidate &Row, TQRVLSearchInfoList &Hits)
    {
        if (!Row.TimeStrDone) {
            if (Index == gEvents || Index == gToDos)
                Row.Info.TimeStr = spanText(Row.SpanStart, Row.SpanEnd);
            else if (Index == gAnchors)
                Row.Info.TimeStr = Anchors->Get(Row.Anchor)->Path();
            Row.TimeStrDone = true;
        }
        *Hits.Add() = Row.Info;
    }
};

TLinkTargetSearch::TLinkTargetSearch(TDB &DB) : d(std::make_unique<TData>(DB))
{
}

TLinkTargetSearch::~TLinkTargetSearch() = default;

void TLinkTargetSearch::Invalidate()
{
    d->Age.invalidate();
}

void TLinkTargetSearch::SetMaxAge(qint64 Msecs)
{
    d->MaxAge = Msecs;
}

void TLinkTargetSearch::Search(const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today)
{
    Hits.Clear();
    d->CheckKept(Today == 0 ? std::floor(NowDateTime()) : Today);
    const QString wordText = u' ' + Text;
    for (int g = 0; g < GroupCount; ++g) {
        const TGroupIndex index = TGroupIndex(g);
        TGroup *group = d->Searchable(index);
        if (!group)
            continue;
        const TItemType rowKind = GroupInfos[index].RowKind;
        std::vector<TCandidate *> matches;
        for (TCandidate &row : group->Rows)
            if (nameMatches(index, row, Text, wordText) &&
                ItemRowReadable(rowKind, row.ReadAccess, row.idEditor))
                matches.push_back(&row);
        if (index == gEvents)
            matches = limitSeries(matches, d->Today);
        for (TCandidate *row : matches)
            d->AddHit(index, *row, Hits);
    }
}

void GlobalItemSearch(TDB &DB, const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today)
{
    TLinkTargetSearch(DB).Search(Text, Hits, Today);
}
