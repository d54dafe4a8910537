#pragma once

// What the database manager measures and cleans, without widgets: how much each module stores
// (seven rows: events, to-dos, notes, contacts, mail, passwords and the trash), attachment links
// whose files are gone, and the sync kinds that have records. The measuring runs on a worker
// thread with a connection of its own (TDBManMeasureThread), reporting rows as they finish.

#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

class TDB;

inline constexpr int DBManRowCount = 7;
inline constexpr int DBManTrashRow = 6;

// One module row: a value per stored item, a second statement whose values add to the size only,
// the sum of the module's attachments, and the bytes counted per item besides its texts.
struct TDBManRowStatements
{
    QString PerItem;
    QString Second;
    QString Attachments;
    int BytesPerItem = 0;
};
// Rows 0 … 5 as shown; with Trash the same statements over the trashed items.
TDBManRowStatements DBManRowStatements(int Row, bool Trash);

// What one row shows so far.
struct TDBManRowValue
{
    qint64 Count = 0;
    qint64 Size = 0;
};

// The measuring of all seven rows on Db. Report runs with each row's values whenever they change
// on screen (after every 1000 items when ProgressDue says so, after the count, after the size).
// Stops when Cancelled says so; rows not reached are never reported. True when every row was
// measured.
struct TDBManMeasureHooks
{
    std::function<bool()> Cancelled;
    std::function<bool()> ProgressDue;
    std::function<void(int Row, TDBManRowValue Value, bool Done)> Report;
};
bool MeasureDatabase(TDB &Db, const TDBManMeasureHooks &Hooks);

// The ids of attachments stored as links whose files no longer exist. A name whose file exists is
// never listed, and neither is an inline part's name without a folder.
QStringList FindMissingFiles(TDB &Db, const std::function<bool()> &Cancelled = {});

// The sync kinds (0 … 30) with at least one record.
std::vector<int> SyncKindsWithRecords(TDB &Db);

// Measures and then looks for missing files on a connection of its own, made from Source on the
// thread itself. Source must stay open while the thread runs. Cancel with requestInterruption().
class TDBManMeasureThread : public QThread
{
    Q_OBJECT
public:
    explicit TDBManMeasureThread(const TDB &Source, QObject *parent = nullptr);
    ~TDBManMeasureThread() override;

signals:
    void rowMeasured(int Row, qint64 Count, qint64 Size, bool Done);
    // Emitted after all rows were measured.
    void missingFilesFound(const QStringList &Ids);
    void failed(const QString &Message);

protected:
    void run() override;

private:
    const TDB &FSource;
};
