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

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

// The kind may show up at all: its module is enabled and not locked.
bool kindSearchable(TItemType ItemType)
{
    return ItemKindEnabled(ItemType) && !ItemModuleLocked(ItemType);
}

// Most names carry no markup; the tag parser is only needed for those that do.
QString plainText(const QString &TagText)
{
    if (!TagText.contains(u'<') && !TagText.contains(u'&'))
        return TagText;
    return TagTextToPlainText(TagText);
}

bool startsWith(const QString &Name, const QString &Text)
{
    return Name.toLower().startsWith(Text);
}

// Columns ReadAccess and idEditor sit at First and First + 1.
bool rowReadable(TItemType ItemType, TSQL &Query, int First)
{
    return ItemRowReadable(ItemType, Query.Fields(First).AsInt64(), Query.Fields(First + 1).AsInteger());
}

QString plainName(const QString &Title, const QByteArray &Text)
{
    const QString title = plainText(Title);
    return title.isEmpty() ? plainText(QString::fromUtf8(Text)) : title;
}

QString spanText(TDateTime Start, TDateTime End)
{
    return FormatItemPeriod(Start, End) + QStringLiteral("  ");
}

void searchEvents(TDB &DB, const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today)
{
    TSQL *sql = DB.PrepareReadSQL(QStringLiteral(
        "select idTask,idParent,Title,Text,Text2,StartTime,EndTime,ReadAccess,idEditor from TaskEditView "
        "where StartTime>:P0 and StartTime<:P1 and Status=0 order by StartTime"));
    sql->Params()[0].SetAsDateTime(Today - 30);
    sql->Params()[1].SetAsDateTime(Today + 180);
    sql->ExecQuery();
    // Per series: hits kept so far and the first kept one. Further matches move the window of
    // three towards today: while the first kept hit lies before today it gives way.
    struct Series
    {
        int count = 0;
        TQRVLSearchInfo *first = nullptr;
    };
    QHash<qint64, Series> series;
    while (!sql->Eof()) {
        const QString name = plainName(sql->Fields(2).AsUTF8String(),
                                       sql->Fields(3).AsRawByteString() + sql->Fields(4).AsRawByteString());
        if (rowReadable(itTask, *sql, 7) && startsWith(name, Text)) {
            TQRVLSearchInfo *hit = Hits.Add();
            hit->idItem = sql->Fields(0).AsInt64();
            hit->idParent = sql->Fields(1).AsInt64();
            hit->Subject = name;
            hit->StartTime = sql->Fields(5).AsDateTime();
            hit->TimeStr = spanText(hit->StartTime, sql->Fields(6).AsDateTime());
            if (hit->idParent != 0) {
                Series &s = series[hit->idParent];
                if (s.count < 3) {
                    if (s.count++ == 0)
                        s.first = hit;
                } else if (s.first->StartTime < Today) {
                    int index = 0;
                    while (Hits.Get(index) != s.first)
                        ++index;
                    Hits.Delete(index);
                    // The next kept hit of the series becomes its first.
                    s.first = nullptr;
                    for (int i = index; i < Hits.Count() && !s.first; ++i)
                        if (Hits.Get(i)->idParent == hit->idParent)
                            s.first = Hits.Get(i);
                } else {
                    Hits.Delete(Hits.Count() - 1);
                }
            }
        }
        sql->Next();
    }
    sql->Close();
}

void searchToDos(TDB &DB, const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today)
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
    while (!sql->Eof()) {
        const QString name = plainName(sql->Fields(1).AsUTF8String(),
                                       sql->Fields(2).AsRawByteString() + sql->Fields(3).AsRawByteString());
        if (rowReadable(itToDo, *sql, 6) && startsWith(name, Text)) {
            TQRVLSearchInfo *hit = Hits.Add();
            hit->idItem = sql->Fields(0).AsInt64();
            hit->Subject = name;
            hit->TimeStr = spanText(sql->Fields(4).AsDateTime(), sql->Fields(5).AsDateTime());
        }
        sql->Next();
    }
    sql->Close();
}

void searchNotes(TDB &DB, const QString &Text, TQRVLSearchInfoList &Hits)
{
    TSQL *sql = DB.PrepareReadSQL(
        QStringLiteral("select idNote,Title,ReadAccess,idEditor from NoteEditView where Status=0"));
    sql->ExecQuery();
    while (!sql->Eof()) {
        const QString name = plainText(sql->Fields(1).AsUTF8String());
        if (rowReadable(itNote, *sql, 2) && startsWith(name, Text)) {
            TQRVLSearchInfo *hit = Hits.Add();
            hit->idItem = sql->Fields(0).AsInt64();
            hit->Subject = name;
        }
        sql->Next();
    }
    sql->Close();

    // Anchors only of pages the user may read.
    QSet<qint64> pages;
    sql = DB.PrepareReadSQL(
        QStringLiteral("select idNoteTab,ReadAccess,idEditor from NoteTabEditView where Status=0"));
    sql->ExecQuery();
    while (!sql->Eof()) {
        if (rowReadable(itNoteTab, *sql, 1))
            pages.insert(sql->Fields(0).AsInt64());
        sql->Next();
    }
    sql->Close();
    TAnchorList anchors(&DB, 0);
    anchors.LoadAll();
    const QString backslash = QStringLiteral("\\");
    for (int i = 0; i < anchors.Count(); ++i) {
        TAnchor &anchor = *anchors.Get(i);
        if (!pages.contains(anchor.idParent()))
            continue;
        const QString name = anchor.Name().toLower();
        if (!name.startsWith(Text) && !(backslash + name).startsWith(Text))
            continue;
        TQRVLSearchInfo *hit = Hits.Add();
        hit->idItem = anchor.idAnchor();
        hit->idParent = anchor.idParent();
        hit->Subject = anchor.Name();
        hit->TimeStr = anchor.Path();
    }
}

// Subject rows of a view; WordStart: the text may also begin a later word of the name.
void searchSubjects(TDB &DB, TItemType ItemType, const QString &SQLText, const QString &Text, bool WordStart,
                    TQRVLSearchInfoList &Hits)
{
    const QString wordText = u' ' + Text;
    TSQL *sql = DB.PrepareReadSQL(SQLText);
    sql->ExecQuery();
    while (!sql->Eof()) {
        const QString name = sql->Fields(1).AsUTF8String();
        const QString lower = name.toLower();
        if ((lower.startsWith(Text) || (WordStart && lower.contains(wordText))) &&
            rowReadable(ItemType, *sql, 2)) {
            TQRVLSearchInfo *hit = Hits.Add();
            hit->idItem = sql->Fields(0).AsInt64();
            hit->Subject = name;
        }
        sql->Next();
    }
    sql->Close();
}

} // namespace

TQRVLSearchInfo *TQRVLSearchInfoList::Add()
{
    FItems.push_back(std::make_unique<TQRVLSearchInfo>());
    return FItems.back().get();
}

void GlobalItemSearch(TDB &DB, const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today)
{
    Hits.Clear();
    if (Today == 0)
        Today = std::floor(NowDateTime());
    if (kindSearchable(itTask))
        searchEvents(DB, Text, Hits, Today);
    if (kindSearchable(itToDo))
        searchToDos(DB, Text, Hits, Today);
    if (kindSearchable(itNote))
        searchNotes(DB, Text, Hits);
    if (kindSearchable(itContact)) {
        searchSubjects(
            DB, itContact,
            QStringLiteral("select idContact,Subject,ReadAccess,idEditor from ContactEditView where "
                           "Status=0 and CollAdr=0"),
            Text, true, Hits);
        searchSubjects(DB, itContGroup,
                       QStringLiteral("select idContact,Subject,ReadAccess,idEditor from GroupFullView where "
                                      "Status=0 and CollAdr=0"),
                       Text, false, Hits);
    }
    if (kindSearchable(itPassEntry))
        searchSubjects(DB, itPassEntry,
                       QStringLiteral("select idPassEntry,Subject,ReadAccess,idEditor from PassEntryEditView "
                                      "where Status=0"),
                       Text, false, Hits);
}
