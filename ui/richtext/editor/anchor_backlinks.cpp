/*
 * Finds what links to an anchor by looking up its path text in the Links table. Linking pages are
 * folded into their note, then each remaining item is loaded for its title and the result is
 * sorted.
 */
#include "ui/richtext/editor/anchor_backlinks.h"

#include "app/utils/tag_filter.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"
#include "items/core/trash.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

QString AnchorLinkPath(qint64 NoteID, qint64 PageID, const QString &AnchorTag)
{
    // The tag is filled in last, so a percent sign in it cannot be taken for a placeholder. Note
    // 12, page 34 and tag 7 give /notes/12/34/7.
    return QStringLiteral("/notes/%1/%2/%3").arg(NoteID).arg(PageID).arg(AnchorTag);
}

namespace {

// Of a note's linking pages, the first in page order; "" when the note cannot be read.
QString firstLinkingPage(TDB *DB, qint64 NoteID, const QList<qint64> &Pages)
{
    // A single page needs no ordering, so the note is not loaded.
    if (Pages.size() == 1)
        return QString::number(Pages.first());
    TNoteList notes(DB, false);
    notes.Load(QString::number(NoteID));
    if (notes.Count() != 1)
        return QString();
    TNote *note = notes.Items(0);
    note->LoadTabs(false);
    for (int i = 0; i < note->Tabs().Count(); ++i) {
        const qint64 page = note->Tabs().Items(i)->idItem();
        if (Pages.contains(page))
            return QString::number(page);
    }
    return QString();
}

} // namespace

QList<TAnchorBacklink> AnchorBacklinks(TDB *DB, const QString &LinkPath)
{
    QList<TAnchorBacklink> result;
    if (!DB || LinkPath.isEmpty())
        return result;
    QList<qint64> ids;
    TSQL *sql = DB->PrepareReadSQL(QStringLiteral("select idItem from Links where Link=:P0"));
    sql->Params()[0].SetAsUTF8String(LinkPath);
    sql->ExecQuery();
    while (!sql->Eof()) {
        const qint64 id = sql->Fields(0).AsInt64();
        // An item may hold the same link several times; its id is kept once.
        if (!ids.contains(id))
            ids << id;
        sql->Next();
    }
    sql->Close();

    // Linking pages count for their note.
    QList<qint64> items;
    QHash<qint64, QList<qint64>> pagesOfNote;
    for (const qint64 id : ids) {
        if (ItemTypeOfID(id) != itNoteTab) {
            if (!items.contains(id))
                items << id;
            continue;
        }
        TAllItemList page(DB);
        page.LoadByID(id, false);
        if (page.Count() != 1)
            continue;
        // Pages 11 and 12 of note 5 add 5 to items once and leave both pages in pagesOfNote for
        // choosing the first later.
        const qint64 note = page.Get(0)->idParent();
        if (!items.contains(note))
            items << note;
        pagesOfNote[note] << id;
    }
    for (const qint64 id : items) {
        TAllItemList item(DB);
        item.LoadByID(id, false);
        if (item.Count() != 1)
            continue;
        TAnchorBacklink link;
        link.Title = item.Get(0)->Subject();
        link.idItem = id;
        if (pagesOfNote.contains(id))
            link.Params = firstLinkingPage(DB, id, pagesOfNote.value(id));
        result << link;
    }
    // The sort is stable, so items with equal titles keep the order in which they were found.
    std::stable_sort(result.begin(), result.end(), [](const TAnchorBacklink &a, const TAnchorBacklink &b) {
        return qrvl::CompareTextNoCase(a.Title, b.Title) < 0;
    });
    return result;
}
