/*
 * Adds up how much each module stores, finds attachment links whose files are gone and lists the
 * sync kinds in use, all through read statements. MeasureDatabase walks the rows in order and ends
 * with the trash; measureRow runs the statements that DBManRowStatements builds from the RowTexts
 * table. Progress and cancelling go through the hooks, so the measuring itself knows nothing of
 * threads. TDBManMeasureThread supplies those hooks, works on a cloned connection and passes the
 * results on as signals.
 */
#include "ui/main/db_man_stats.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/views/item_view_texts.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

struct TRowTexts
{
    const char *PerItem;
    const char *Second;
    const char *Attachments;
    int BytesPerItem;
};

// Indexed by row number, so the order must match rows 0 to 5 and the numbers in TrashedRows.
// Status=0 must keep exactly this spelling, because DBManRowStatements finds it by plain text
// replacement.
const TRowTexts RowTexts[DBManTrashRow] = {
    {"select coalesce(char_length(Title),0)+coalesce(char_length(Text),0)+coalesce(char_length(Text2),0) "
     "from TaskEditView where Status=0",
     nullptr, "select sum(char_length(Data)) from AttachmentFullView where ItemType=3 and Status=0", 500},
    {"select coalesce(char_length(Title),0)+coalesce(char_length(Text),0)+coalesce(char_length(Text2),0)+"
     "coalesce(char_length(FieldsData),0)+coalesce(char_length(FieldsData2),0) from ToDoEditView where "
     "Status=0",
     nullptr, "select sum(char_length(Data)) from AttachmentFullView where ItemType=4 and Status=0", 500},
    {"select char_length(Title) from NoteEditView where Status=0",
     "select "
     "coalesce(char_length(Text),0)+coalesce(char_length(Text2),0)+coalesce(char_length(FormatedText),0) "
     "from NoteTabEditView where Status=0",
     "select sum(char_length(Data)) from AttachmentFullView where ItemType=2 and Status=0", 400},
    {"select coalesce(char_length(Subject),0)+coalesce(char_length(FieldsData),0)+"
     "coalesce(char_length(FieldsData2),0)+coalesce(char_length(Picture),0) from ContactEditView where "
     "Status=0",
     "select coalesce(char_length(Subject),0)+coalesce(char_length(FieldsData),0)+"
     "coalesce(char_length(FieldsData2),0) from GroupEditView where Status=0",
     "select sum(char_length(Data)) from AttachmentFullView where (ItemType=0 or ItemType=1) and Status=0",
     200},
    {"select "
     "coalesce(char_length(Headers),0)+coalesce(char_length(Body),0)+coalesce(char_length(BodyText),0) "
     "from MessageView",
     nullptr, "select sum(char_length(Data)) from AttachmentFullView where ItemType=7", 2000},
    {"select coalesce(char_length(Subject),0)+coalesce(char_length(FieldsData),0)+"
     "coalesce(char_length(FieldsData2),0) from PassEntryEditView where Status=0",
     nullptr, "select sum(char_length(Data)) from AttachmentFullView where ItemType=10 and Status=0", 200},
};

// The module rows that the trash row measures again over trashed items (mail has no trash state).
const int TrashedRows[] = {0, 1, 2, 3, 5};

constexpr int RowsPerProgress = 1000;
constexpr int MaxSyncKind = 30;

bool cancelled(const TDBManMeasureHooks &Hooks)
{
    return Hooks.Cancelled && Hooks.Cancelled();
}

// Adds one value per row of Statement; false when cancelled on the way.
bool addValues(TDB &Db, const QString &Statement, int BytesPerItem, bool Counting, int Row,
               TDBManRowValue &Value, const TDBManMeasureHooks &Hooks)
{
    TSQL *q = Db.ExecReadSQL(Statement);
    // Closes the statement on every way out, including the early return and an exception.
    struct TCloser
    {
        TSQL *Q;
        ~TCloser() { Q->Close(); }
    } closer{q};
    int sinceProgress = 0;
    for (; !q->Eof(); q->Next()) {
        if (Counting)
            ++Value.Count;
        // An event with 1200 characters of text adds 1200 + 500 = 1700; the second statements pass
        // 0 and add their texts alone.
        Value.Size += q->Fields(0).AsInt64() + BytesPerItem;
        // The hooks are asked once per 1000 rows: a result of 2500 rows asks after 1000 and 2000,
        // and a cancel during the last 500 is noticed by a later check in measureRow.
        if (++sinceProgress == RowsPerProgress) {
            sinceProgress = 0;
            if (cancelled(Hooks))
                return false;
            if (!Hooks.ProgressDue || Hooks.ProgressDue())
                Hooks.Report(Row, Value, false);
        }
    }
    return true;
}

// Adds to Value without resetting it, which lets the trash row sum five modules in one value; for
// a single module the caller passes a fresh one.
bool measureRow(TDB &Db, const TDBManRowStatements &S, int Row, TDBManRowValue &Value,
                const TDBManMeasureHooks &Hooks)
{
    if (!addValues(Db, S.PerItem, S.BytesPerItem, true, Row, Value, Hooks))
        return false;
    // Reported without asking ProgressDue, so a module with fewer than 1000 items also shows its
    // count before its attachments are summed.
    Hooks.Report(Row, Value, false);
    if (!S.Second.isEmpty() && !addValues(Db, S.Second, 0, false, Row, Value, Hooks))
        return false;
    Value.Size += Db.ReadFieldAsInt64(S.Attachments);
    return !cancelled(Hooks);
}

} // namespace

// Row is used as an index unchecked and must be 0 to 5; the trash row has no texts of its own.
TDBManRowStatements DBManRowStatements(int Row, bool Trash)
{
    const TRowTexts &t = RowTexts[Row];
    TDBManRowStatements s{QLatin1String(t.PerItem), t.Second ? QLatin1String(t.Second) : QString(),
                          QLatin1String(t.Attachments), t.BytesPerItem};
    // The mail statements contain no Status=0 and would come back unchanged, counting all mail as
    // trash, which is why TrashedRows leaves row 4 out.
    if (Trash)
        for (QString *text : {&s.PerItem, &s.Second, &s.Attachments})
            text->replace(QLatin1String("Status=0"), QLatin1String("Status=1"));
    return s;
}

bool MeasureDatabase(TDB &Db, const TDBManMeasureHooks &Hooks)
{
    for (int row = 0; row < DBManTrashRow; ++row) {
        if (cancelled(Hooks))
            return false;
        TDBManRowValue value;
        Hooks.Report(row, value, false);
        if (!measureRow(Db, DBManRowStatements(row, false), row, value, Hooks))
            return false;
        Hooks.Report(row, value, true);
    }
    TDBManRowValue trash;
    Hooks.Report(DBManTrashRow, trash, false);
    for (int row : TrashedRows)
        if (!measureRow(Db, DBManRowStatements(row, true), DBManTrashRow, trash, Hooks))
            return false;
    // Replaces the count gathered from the module statements, which served the progress reports
    // only.
    trash.Count = Db.ReadFieldAsInt64(QStringLiteral("select count(idItem) from TrashView"));
    Hooks.Report(DBManTrashRow, trash, true);
    return true;
}

QStringList FindMissingFiles(TDB &Db, const std::function<bool()> &Cancelled)
{
    QStringList ids;
    TSQL *q = Db.ExecReadSQL(
        QStringLiteral("select idAttachment,FileName from AttachmentFullView where Data is null"));
    for (; !q->Eof(); q->Next()) {
        if (Cancelled && Cancelled())
            break;
        const QString name = CidLinkFileName(q->Fields(1).AsUTF8String());
        // A name without a folder would be looked up in the program's current directory and could
        // be listed as missing by mistake, so only absolute names are tested.
        if (name.isEmpty() || !QFileInfo(name).isAbsolute())
            continue;
        if (!QFileInfo::exists(name))
            ids << QString::number(q->Fields(0).AsInt64());
    }
    q->Close();
    return ids;
}

std::vector<int> SyncKindsWithRecords(TDB &Db)
{
    std::vector<int> kinds;
    for (int kind = 0; kind <= MaxSyncKind; ++kind) {
        TSQL *q =
            Db.PrepareReadSQL(QStringLiteral("select first 1 idRecord from SyncInfoView where SyncType=:P0"));
        q->Params()[0].SetAsInteger(kind);
        q->ExecQuery();
        if (!q->Eof())
            kinds.push_back(kind);
        q->Close();
    }
    return kinds;
}

TDBManMeasureThread::TDBManMeasureThread(const TDB &Source, QObject *parent)
    : QThread(parent), FSource(Source)
{
}

// The thread must have ended before this object goes, because run uses it and destroying a running
// QThread aborts the program. The wait lasts until the measuring next checks for cancelling.
TDBManMeasureThread::~TDBManMeasureThread()
{
    requestInterruption();
    wait();
}

// A full measuring ends with missingFilesFound and an Exception with failed; cancelling during the
// measuring emits neither.
void TDBManMeasureThread::run()
{
    try {
        std::unique_ptr<TDB> db = CloneDBConnection(FSource);
        QElapsedTimer shown;
        shown.start();
        TDBManMeasureHooks hooks;
        hooks.Cancelled = [this] { return isInterruptionRequested(); };
        // Holds back the reports between items until more than 250 ms have passed since the last
        // one let through.
        hooks.ProgressDue = [&shown] {
            constexpr int DisplayEveryMs = 250;
            if (shown.elapsed() <= DisplayEveryMs)
                return false;
            shown.restart();
            return true;
        };
        hooks.Report = [this](int Row, TDBManRowValue Value, bool Done) {
            emit rowMeasured(Row, Value.Count, Value.Size, Done);
        };
        if (MeasureDatabase(*db, hooks))
            emit missingFilesFound(FindMissingFiles(*db, [this] { return isInterruptionRequested(); }));
    } catch (const Exception &e) {
        emit failed(e.message());
    }
}
