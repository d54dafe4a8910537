// The database manager on a real database: the statistics measured on a worker, the links to
// missing files, the sync records of one kind, and the compress through the engine's services.

#include "tests/ui/main/main_form_fixture.h"

#include "app/utils/file_utils.h"
#include "items/core/item_types.h"
#include "items/core/sync_captions.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/main/db_man_dialog.h"
#include "ui/main/db_man_stats.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using bookkeeping::exec;
using qrvltest::onNextModal;
using qrvltest::waitUntil;

namespace {

// Exercises the database manager in two ways: through its free functions for statements, measuring
// and missing files, and through the modal dialog behind the FileDBMan command. A dialog test
// first registers a handler with onNextModal, then triggers the action; the handler works the
// dialog, copies what it sees into locals and clicks OK, and the checks after trigger() rely on it
// having run. Test rows come from the bookkeeping helpers and the fixture's own insert helpers.
// The hooks returned by DBManHooks() are shared between tests, so the fixture resets them.
class DBManTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        ASSERT_TRUE(form->DBOpen(file));
        // The dialog tests enter through this command, so it has to be available as soon as a
        // database is open.
        ASSERT_TRUE(form->Action("FileDBMan")->isEnabled());
    }
    void TearDown() override
    {
        // A test may have stored lambdas here that capture its locals by reference. They are
        // dropped before the base fixture tears down, so nothing can call them once those locals
        // are gone.
        DBManHooks() = {};
        MainFormTest::TearDown();
    }
    TDatabase &db() { return form->Database(); }
    // The row gets Size 0 and no Data, so FileName alone decides whether it is a link to a file.
    // The new id is returned for comparison with what the search reports.
    qint64 attachment(qint64 Parent, const QString &FileName)
    {
        const qint64 id = NewItemID(itAttachment);
        exec(db(), "insert into Attachments (idAttachment,idParent,FileName,Size) values(:P0,:P1,:P2,0)",
             {id, Parent, FileName});
        return id;
    }
    // :P1 is used twice, so the local and the remote record share one id; user, device and
    // database are fixed at 1. Only the kind and the record differ between calls.
    void syncRecord(int Kind, qint64 Local)
    {
        exec(db(),
             "insert into SyncInfoView (idUser,SyncType,idDevice,idDatabase,idLocalRecord,idRecord,IDStr) "
             "values(1,:P0,1,1,:P1,:P1,'remote')",
             {Kind, Local});
    }
};

TEST(DBManStatementsTest, TheTrashRowCountsTheTrashedItemsOfTheSameTables)
{
    // Row 4 is left out here and checked below by its fixed bytes per item. Row 6 is the trash row
    // itself, which the measuring test covers.
    for (int row : {0, 1, 2, 3, 5}) {
        const TDBManRowStatements live = DBManRowStatements(row, false);
        const TDBManRowStatements trash = DBManRowStatements(row, true);
        EXPECT_TRUE(live.PerItem.contains("Status=0")) << row;
        EXPECT_FALSE(trash.PerItem.contains("Status=0")) << row;
        // Putting Status=0 back must give the live text exactly, so the two variants may differ in
        // that condition only. A table or join changed in just one of them fails here.
        EXPECT_EQ(QString(trash.PerItem).replace("Status=1", "Status=0"), live.PerItem);
        EXPECT_EQ(QString(trash.Attachments).replace("Status=1", "Status=0"), live.Attachments);
    }
    EXPECT_EQ(DBManRowStatements(4, false).BytesPerItem, 2000);
}

TEST_F(DBManTest, RowsCountTheItemsOfEachModuleAndTheTrash)
{
    const qint64 a = bookkeeping::contact(db(), "Anna");
    bookkeeping::contact(db(), "Bert");
    const qint64 gone = bookkeeping::contact(db(), "Carl");
    bookkeeping::passEntry(db(), "Bank");
    bookkeeping::note(db(), "Shopping");
    bookkeeping::trash(db(), gone);
    // Size and Data agree on 4 bytes, so the total expected below holds whichever of the two is
    // summed.
    exec(db(),
         "insert into Attachments (idAttachment,idParent,FileName,Size,Data) values(:P0,:P1,'a.bin',4,:P2)",
         {NewItemID(itAttachment), a, QByteArray("1234")});

    std::vector<TDBManRowValue> done(DBManRowCount);
    std::vector<int> reported;
    TDBManMeasureHooks hooks;
    // A row may be reported several times, with Done set for its finished value. Repeats are
    // folded into one entry, so reported gives the order of the rows while done keeps the final
    // totals.
    hooks.Report = [&](int Row, TDBManRowValue Value, bool Done) {
        if (reported.empty() || reported.back() != Row)
            reported.push_back(Row);
        if (Done)
            done[Row] = Value;
    };
    ASSERT_TRUE(MeasureDatabase(db(), hooks));
    EXPECT_EQ(reported, std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(done[3].Count, 2);
    // Two contacts of 4 characters, 200 bytes each, and the attachment's 4 bytes.
    EXPECT_EQ(done[3].Size, 2 * (4 + 200) + 4);
    EXPECT_EQ(done[5].Count, 1);
    EXPECT_EQ(done[2].Count, 1);
    EXPECT_EQ(done[6].Count, db().ReadFieldAsInt64("select count(idItem) from TrashView"));
    // A lower bound only: the trashed contact "Carl" alone accounts for 4 + 200 = 204 bytes.
    EXPECT_GE(done[6].Size, 4 + 200);

    // Stopped while the contacts are measured: the later rows are never added.
    reported.clear();
    // Turns true with the first report of row 3. Measuring must then return false, and a report of
    // row 4 would show up as the last entry.
    hooks.Cancelled = [&] { return !reported.empty() && reported.back() == 3; };
    EXPECT_FALSE(MeasureDatabase(db(), hooks));
    EXPECT_EQ(reported.back(), 3);
}

TEST_F(DBManTest, LinksToMissingFilesAreFoundAndDeleted)
{
    const qint64 owner = bookkeeping::contact(db(), "Anna");
    QFile present(dir.path() + "/present.txt");
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    const qint64 missing = attachment(owner, dir.path() + "/gone/report.pdf");
    // A name can carry a cid: part and a bar in front of the path; such a link also counts as
    // missing.
    const qint64 missingCid = attachment(owner, "cid:part1|" + dir.path() + "/gone/picture.png");
    attachment(owner, present.fileName());
    // A stored attachment's bare name is no link: nothing to look for on disk.
    attachment(owner, "notes.txt");
    const QStringList found = FindMissingFiles(db());
    // Compared as sets, because the order of the found ids is not part of the contract.
    EXPECT_EQ(QSet<QString>(found.begin(), found.end()),
              QSet<QString>({QString::number(missing), QString::number(missingCid)}));

    QString linksText, linksAfter;
    // Both flags start opposite to the expected values, so the checks fail if the handler never
    // runs.
    bool buttonBefore = false, buttonAfter = true;
    onNextModal<TDBManDialog>([&](TDBManDialog *d) {
        ASSERT_TRUE(waitUntil([d] { return !d->Measuring(); }));
        // Delivers what is still queued after the measuring, so the label and button read next are
        // up to date.
        QCoreApplication::processEvents();
        linksText = d->OldLinksLab->text();
        buttonBefore = d->ClearLinksBtn->isEnabled();
        QTest::mouseClick(d->ClearLinksBtn, Qt::LeftButton);
        linksAfter = d->OldLinksLab->text();
        buttonAfter = d->ClearLinksBtn->isEnabled();
        d->OKBtn->click();
    });
    form->Action("FileDBMan")->trigger();
    EXPECT_EQ(linksText, LangText(2408).replace("%d", "2"));
    EXPECT_TRUE(buttonBefore);
    EXPECT_EQ(linksAfter, LangText(2408).replace("%d", "0"));
    EXPECT_FALSE(buttonAfter);
    // Four attachments less the two missing links: the rows for present.txt and the bare notes.txt
    // must survive.
    EXPECT_EQ(db().ReadFieldAsInteger("select count(*) from Attachments"), 2);
}

TEST_F(DBManTest, SyncRecordsOfOneKindAreDeletedAndTheLastKindDisablesTheList)
{
    // Two records of one kind and one of another must give two list entries, not three.
    syncRecord(stOutlook, 11);
    syncRecord(stOutlook, 12);
    syncRecord(stImpiCal, 13);
    QStringList kinds;
    bool listAfterFirst = false, listAfterLast = true, buttonAfterLast = true;
    onNextModal<TDBManDialog>([&](TDBManDialog *d) {
        for (int i = 0; i < d->ClearCB->count(); ++i)
            kinds << d->ClearCB->itemText(i);
        EXPECT_TRUE(d->ClearBtn->isEnabled());
        QTest::mouseClick(d->ClearBtn, Qt::LeftButton);
        listAfterFirst = d->ClearCB->isEnabled();
        // No kind is picked between the clicks, so after the first delete the dialog itself must
        // have the remaining kind selected.
        QTest::mouseClick(d->ClearBtn, Qt::LeftButton);
        listAfterLast = d->ClearCB->isEnabled();
        buttonAfterLast = d->ClearBtn->isEnabled();
        d->OKBtn->click();
    });
    form->Action("FileDBMan")->trigger();
    EXPECT_EQ(kinds, QStringList({SyncTypeCaption(stOutlook), SyncTypeCaption(stImpiCal)}));
    EXPECT_TRUE(listAfterFirst);
    EXPECT_FALSE(listAfterLast);
    EXPECT_FALSE(buttonAfterLast);
    EXPECT_EQ(db().ReadFieldAsInteger("select count(*) from SyncInfoView"), 0);

    // Nothing left: the list and its button start disabled.
    onNextModal<TDBManDialog>([&](TDBManDialog *d) {
        EXPECT_FALSE(d->ClearCB->isEnabled());
        EXPECT_FALSE(d->ClearBtn->isEnabled());
        d->OKBtn->click();
    });
    form->Action("FileDBMan")->trigger();
}

TEST_F(DBManTest, ShowsTheFileAndTheStatisticsAndClosingStopsTheMeasuring)
{
    for (int i = 0; i < 30; ++i)
        bookkeeping::contact(db(), QString("Contact %1").arg(i));
    QString path, sizeText, versions;
    int rows = 0;
    QStringList captions;
    onNextModal<TDBManDialog>([&](TDBManDialog *d) {
        // Path, size and versions are read before the wait, so they must be filled without the
        // measuring having finished.
        path = d->FilePathEd->text();
        sizeText = d->DBSizeLab->text();
        versions = d->DBVersionsEd->text();
        qrvltest::saveScreenshot(d, "database_manager_measuring");
        ASSERT_TRUE(waitUntil([d] { return !d->Measuring(); }));
        QCoreApplication::processEvents();
        rows = d->NumbersLV->topLevelItemCount();
        for (int i = 0; i < rows; ++i)
            captions << d->NumbersLV->topLevelItem(i)->text(0);
        EXPECT_EQ(d->NumbersLV->topLevelItem(3)->text(1), "30");
        EXPECT_TRUE(d->ComperssBtn->isEnabled());
        qrvltest::saveScreenshot(d, "database_manager");
        d->OKBtn->click();
    });
    form->Action("FileDBMan")->trigger();
    EXPECT_EQ(path, file);
    // Only the text before the first placeholder is compared, which keeps the check independent of
    // the actual size. The next check makes sure no placeholder was left unfilled.
    EXPECT_TRUE(sizeText.startsWith(LangText(2404).section("%", 0, 0))) << sizeText.toStdString();
    EXPECT_FALSE(sizeText.contains('%'));
    EXPECT_FALSE(versions.isEmpty());
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(captions.last(), LangTextPart(2409, 6));

    // Closed at once: the worker is stopped and the dialog goes without waiting for the rows.
    onNextModal<TDBManDialog>([&](TDBManDialog *d) { d->OKBtn->click(); });
    form->Action("FileDBMan")->trigger();
    // Stopping the worker early must not take the main window's connection with it.
    EXPECT_TRUE(db().Connected());
}

TEST_F(DBManTest, CompressShrinksAFileWithDeletedRowsAndReportsTheSaving)
{
    const QString big(20000, u'x');
    const qint64 owner = bookkeeping::contact(db(), "Anna");
    // All 300 inserts share one transaction, committed before the delete that has to find them.
    // Together they hold 300 * 20000 = 6,000,000 bytes of data.
    db().StartTransaction(1);
    for (int i = 0; i < 300; ++i) {
        TSQL *q =
            db().PrepareWriteSQL(1, "insert into Attachments (idAttachment,idParent,FileName,Size,Data) "
                                    "values(:P0,:P1,'f.bin',0,:P2)");
        q->Params()[0].SetAsInt64(NewItemID(itAttachment));
        q->Params()[1].SetAsInt64(owner);
        q->Params()[2].SetAsBytes(big.toLatin1());
        q->ExecQuery();
    }
    db().CommitTransaction(1);
    exec(db(), "delete from Attachments", {});
    // Taken after the delete, so a smaller file later is owed to the compress and not to deleting
    // the rows.
    const qint64 before = QueryFileSize(file);
    int stopped = 0, started = 0;
    QString sizeText;
    bool compressEnabledAfter = true, okWhileCompressing = true;
    onNextModal<TDBManDialog>([&](TDBManDialog *d) {
        // The main window's hooks are set when it opens the dialog; the test counts on top.
        DBManHooks().StopThreads = [&] { ++stopped; };
        DBManHooks().StartThreads = [&] { ++started; };
        ASSERT_TRUE(waitUntil([d] { return d->ComperssBtn->isEnabled(); }));
        QTest::mouseClick(d->ComperssBtn, Qt::LeftButton);
        // Read straight after the click, while the compress is still running: the click must
        // return without waiting for it.
        okWhileCompressing = d->OKBtn->isEnabled();
        // Closing is refused until the file is in place again.
        d->close();
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(waitUntil([d] { return !d->Compressing(); }, 120000));
        sizeText = d->DBSizeLab->text();
        // Even after success the button is expected to stay disabled in this dialog.
        compressEnabledAfter = d->ComperssBtn->isEnabled();
        qrvltest::saveScreenshot(d, "database_manager_compressed");
        d->OKBtn->click();
    });
    form->Action("FileDBMan")->trigger();
    const qint64 after = QueryFileSize(file);
    EXPECT_LT(after, before);
    EXPECT_FALSE(okWhileCompressing);
    EXPECT_FALSE(compressEnabledAfter);
    // The background threads must be stopped and started exactly once each, so a compress leaves
    // them running again.
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(sizeText.contains(LangText(2405).section("%", 0, 0))) << sizeText.toStdString();
    ASSERT_TRUE(db().Connected());
    // The query also proves that the reopened database is usable, not merely marked as connected.
    EXPECT_EQ(db().ReadFieldAsInteger("select count(*) from Attachments"), 0);
}

} // namespace
