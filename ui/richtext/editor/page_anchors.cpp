#include "ui/richtext/editor/page_anchors.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/db_connection.h"
#include "items/core/anchors.h"
#include "items/modules/note_pages.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

void collect(const TRVDocument &doc, const QList<TRVItem> &items, QList<TPageCheckpoint> &out)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TRVItem &item = items.at(i);
        if (!item.Checkpoint.IsEmpty())
            out.append({item.Position, item.Length, item.Checkpoint.Name, item.Checkpoint.Tag, int(i)});
        if (item.Kind == rvikTable)
            for (int r = 0; r < item.Table->rows(); ++r)
                for (int c = 0; c < item.Table->columns(); ++c) {
                    const QTextTableCell cell = item.Table->cellAt(r, c);
                    if (cell.isValid() && cell.row() == r && cell.column() == c)
                        collect(doc, doc.CellItems(cell), out);
                }
    }
}

// An id another page's anchor has already.
bool usedByAnotherPage(TDB *db, qint32 id, qint64 idPage)
{
    if (!db)
        return false;
    TSQL *sql = db->PrepareReadSQL(
        QStringLiteral("select idAnchor from AnchorFullView where idAnchor=:P0 and idParent<>:P1"));
    sql->Params()[0].SetAsInteger(id);
    sql->Params()[1].SetAsInt64(idPage);
    sql->ExecQuery();
    const bool used = !sql->Eof();
    sql->Close();
    return used;
}

} // namespace

QString MakeRTFBookmarkNameStr(const QString &Name)
{
    QString result = Name;
    for (QChar &ch : result)
        if (!ch.isLetterOrNumber() && ch != u'_')
            ch = u'_';
    return result;
}

QList<TPageCheckpoint> PageCheckpoints(const TRVDocument &Doc)
{
    QList<TPageCheckpoint> result;
    collect(Doc, Doc.Items(), result);
    return result;
}

void SetCheckpointAt(TRVDocument &Doc, int Position, int Length, const QString &Name, const QString &Tag)
{
    QTextCursor c(Doc.Document());
    c.setPosition(Position);
    c.setPosition(Position + std::max(1, Length), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    if (Name.isEmpty() && Tag.isEmpty()) {
        // Clearing needs the run's format rewritten without the two properties.
        QTextCursor at(Doc.Document());
        at.setPosition(Position + 1);
        QTextCharFormat old = at.charFormat();
        old.clearProperty(rvpCheckpointName);
        old.clearProperty(rvpCheckpointTag);
        c.setCharFormat(old);
        return;
    }
    f.setProperty(rvpCheckpointName, Name);
    f.setProperty(rvpCheckpointTag, Tag);
    c.mergeCharFormat(f);
}

void CollectPageAnchors(TRVDocument &Doc, TAnchorList &Anchors)
{
    for (const TPageCheckpoint &cp : PageCheckpoints(Doc)) {
        TAnchor *anchor = Anchors.AddNew();
        anchor->SetidParent(Anchors.idParent());
        QString tag = cp.Tag;
        if (!tag.isEmpty()) {
            bool ok = false;
            const qint32 id = tag.toInt(&ok);
            if (ok && id != 0 && Anchors.IndexOfAnchor(id) < 0 &&
                !usedByAnotherPage(Anchors.DB(), id, Anchors.idParent()))
                anchor->SetidAnchor(id);
        }
        // A copied or doubled id gives way to the new anchor's own.
        tag = QString::number(anchor->idAnchor());
        const QString name = MakeRTFBookmarkNameStr(cp.Name);
        if (name != cp.Name || tag != cp.Tag)
            SetCheckpointAt(Doc, cp.Position, cp.Length, name, tag);
        anchor->SetName(name);
        anchor->SetItemNo(cp.ItemNo);
    }
    Anchors.SetModified(true);
}

int BindPageAnchors(TRVDocument &Doc, TAnchorList &Anchors, int &GoToAnchorID)
{
    int reveal = -1;
    const QList<TPageCheckpoint> checkpoints = PageCheckpoints(Doc);
    for (const TPageCheckpoint &cp : checkpoints) {
        const int index = Anchors.IndexOfAnchor(cp.Name);
        if (index < 0) {
            SetCheckpointAt(Doc, cp.Position, cp.Length, {}, {});
            continue;
        }
        TAnchor *anchor = Anchors.Get(index);
        if (GoToAnchorID != 0 && anchor->idAnchor() == GoToAnchorID) {
            reveal = cp.Position;
            GoToAnchorID = 0;
        }
        const QString tag = QString::number(anchor->idAnchor());
        if (tag != cp.Tag)
            SetCheckpointAt(Doc, cp.Position, cp.Length, cp.Name, tag);
        anchor->SetItemNo(cp.ItemNo);
    }
    return reveal;
}

bool RenameAnchorInStoredPage(TNoteTab &Page, const QString &OldName, const QString &NewName)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    const TRVRTFReadResult read = LoadRTFFromStream(doc, Page.FormatedText());
    if (read == rvrtfNotRTF || read == rvrtfUnreadable)
        return false; // text we cannot write back faithfully stays as it is
    bool renamed = false;
    for (const TPageCheckpoint &cp : PageCheckpoints(doc))
        if (cp.Name == OldName) {
            SetCheckpointAt(doc, cp.Position, cp.Length, NewName, cp.Tag);
            renamed = true;
        }
    if (!renamed)
        return true;
    Page.SetFormatedText(SaveRTFToStream(doc));
    Page.SetLastChanged(NowDateTime());
    Page.SetModified(true);
    Page.Store(false);
    return true;
}

bool RenameStoredAnchor(TNoteTab &Page, TAnchor &Anchor, const QString &NewName)
{
    const QString oldName = Anchor.Name();
    const QString name = MakeRTFBookmarkNameStr(NewName);
    if (!RenameAnchorInStoredPage(Page, oldName, name))
        return false;
    TDB *db = Anchor.List()->DB();
    db->StartTransaction(1);
    try {
        TSQL *sql = db->PrepareWriteSQL(1, QStringLiteral("update AnchorEditView set Name=:P0 where idAnchor=:P1"));
        sql->Params()[0].SetAsUTF8String(name);
        sql->Params()[1].SetAsInteger(Anchor.idAnchor());
        sql->ExecQuery();
        db->CommitTransaction(1);
    } catch (...) {
        db->RollbackTransaction(1);
        throw;
    }
    Anchor.SetName(name);
    Anchor.CheckLinks(oldName);
    return true;
}
