/*
 * Runs the database manager dialog: it measures the tables on one worker thread, deletes dead
 * attachment links and synchronisation records, and compresses the file on another. Showing the
 * dialog fills the fields and starts the measuring, whose end enables the compress button. A
 * compress stops the program's other threads through the hooks, runs CompressDatabase on its
 * worker and ends in compressFinished on the dialog's thread. While FCompressing is set the dialog
 * refuses to close.
 */
#include "ui/main/db_man_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "db/database.h"
#include "db/db_backup.h"
#include "db/engine/ib_services.h"
#include "items/core/sync_captions.h"
#include "items/core/trash.h"
#include "ui/main/db_compress.h"
#include "ui/main/db_man_stats.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTreeWidget>

namespace {

enum : int {
    txtDone = 41,
    txtDelete = 17,
    txtCaption = 2400,
    txtDatabase = 2401,
    txtVersions = 2403,
    txtFileSize = 2404,
    txtSaving = 2405,
    txtOldLinks = 2407,
    txtMissingLinks = 2408,
    txtRowNames = 2409,
    txtSyncRecords = 2410,
    txtNoCloudCopy = 2411,
    txtCloudCopy = 2412,
    txtSyncNote = 2413,
    txtCompress = 2415,
    txtCompressNote = 2416,
    txtCompressing = 2417,
    txtSyncKind = 2420,
    txtSize = 6005,
    txtCount = 7201,
    txtName = 7203,
};

constexpr int DesignWidth = 441;
constexpr int DesignHeight = 563;
// Backup options of the compress: checksums ignored, no garbage collection.
constexpr unsigned CompressOptions = IgnoreChecksums | NoGarbageCollection;
constexpr double Mebibyte = 1048576.0;

// The language texts' "%.1f" places (any precision) take the numbers in turn; "%%" is a percent
// sign. Nothing else in the text is read as a format.
QString formatNumbers(QString Text, std::initializer_list<double> Values)
{
    // With the values 2.5 and 40, "%.1f of %f%%" becomes "2.5 of 40.000000%": a place without a
    // precision gets six decimals. A place with no value left becomes empty, and surplus values
    // are ignored.
    static const QRegularExpression place(QStringLiteral("%(?:\\.(\\d))?f|%%"));
    auto value = Values.begin();
    QString out;
    qsizetype from = 0;
    for (auto it = place.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += Text.mid(from, m.capturedStart() - from);
        from = m.capturedEnd();
        if (m.captured() == QLatin1String("%%")) {
            out += u'%';
            continue;
        }
        const int precision = m.captured(1).isEmpty() ? 6 : m.captured(1).toInt();
        out += value != Values.end() ? QString::number(*value++, 'f', precision) : QString();
    }
    return out + Text.mid(from);
}

QString fileSizeText(qint64 Size)
{
    return formatNumbers(LangText(txtFileSize), {double(Size) / Mebibyte});
}

} // namespace

// One set of hooks serves every dialog. Each hook may be empty, so callers test it before the
// call.
TDBManHooks &DBManHooks()
{
    static TDBManHooks hooks;
    return hooks;
}

TDBManDialog::TDBManDialog(TDatabase &Database, QWidget *owner) : QDialog(owner), FDatabase(Database)
{
    setObjectName(QStringLiteral("TDBManDialog"));
    SetTag(this, -txtCaption);
    setFixedSize(DesignWidth, DesignHeight);
    // Leaves 12 pixels on both sides: 441 - 24 = 417.
    const int inner = DesignWidth - 24;
    auto label = [](QWidget *parent, const char *name, int text, const QRect &r) {
        auto *l = new QLabel(parent);
        l->setObjectName(QLatin1String(name));
        // Text number 0 marks a label without a tag, whose wording is set at run time.
        if (text)
            SetTag(l, -text);
        l->setGeometry(r);
        return l;
    };
    auto button = [](QWidget *parent, const char *name, int text, const QRect &r) {
        auto *b = new QPushButton(parent);
        b->setObjectName(QLatin1String(name));
        SetTag(b, -text);
        b->setGeometry(r);
        return b;
    };
    auto edit = [this](const char *name, const QRect &r) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setGeometry(r);
        return e;
    };
    Label1 = label(this, "Label1", txtDatabase, {12, 10, inner, 16});
    FilePathEd = edit("FilePathEd", {12, 28, inner, 23});
    DropboxLab = label(this, "DropboxLab", 0, {12, 56, inner, 16});

    NumbersLV = new QTreeWidget(this);
    NumbersLV->setObjectName(QStringLiteral("NumbersLV"));
    NumbersLV->setGeometry(12, 78, inner, 178);
    NumbersLV->setRootIsDecorated(false);
    NumbersLV->setSelectionBehavior(QAbstractItemView::SelectRows);
    NumbersLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    NumbersLV->header()->setSectionsClickable(false);
    NumbersLV->setColumnCount(3);
    NumbersLV->setColumnWidth(0, 170);
    NumbersLV->setColumnWidth(1, 70);
    NumbersLV->setColumnWidth(2, 140);

    DBSizeLab = label(this, "DBSizeLab", 0, {12, 262, inner, 16});
    ComperssBtn = button(this, "ComperssBtn", txtCompress, {12, 284, 150, 25});
    // Stays off until the measuring thread has finished, so the two workers never use the database
    // at the same time.
    ComperssBtn->setEnabled(false);
    Label6 = label(this, "Label6", txtCompressNote, {172, 278, inner - 160, 40});
    Label6->setWordWrap(true);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    SetTag(GroupBox1, -txtOldLinks);
    GroupBox1->setGeometry(12, 322, inner, 72);
    OldLinksLab = label(GroupBox1, "OldLinksLab", 0, {10, 22, inner - 120, 40});
    OldLinksLab->setWordWrap(true);
    ClearLinksBtn = button(GroupBox1, "ClearLinksBtn", txtDelete, {inner - 100, 30, 88, 25});
    ClearLinksBtn->setEnabled(false);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    SetTag(GroupBox2, -txtSyncRecords);
    GroupBox2->setGeometry(12, 402, inner, 96);
    Label3 = label(GroupBox2, "Label3", txtSyncKind, {10, 22, inner - 20, 16});
    ClearCB = new QComboBox(GroupBox2);
    ClearCB->setObjectName(QStringLiteral("ClearCB"));
    ClearCB->setGeometry(10, 40, inner - 120, 25);
    LabelField(Label3, ClearCB);
    ClearBtn = button(GroupBox2, "ClearBtn", txtDelete, {inner - 100, 40, 88, 25});
    Label5 = label(GroupBox2, "Label5", txtSyncNote, {10, 70, inner - 20, 20});
    Label5->setWordWrap(true);

    Label4 = label(this, "Label4", txtVersions, {12, 506, inner, 16});
    DBVersionsEd = edit("DBVersionsEd", {12, 526, inner - 88, 23});
    OKBtn = button(this, "OKBtn", txtDone, {DesignWidth - 12 - 80, 525, 80, 25});
    LabelField(Label1, FilePathEd);
    LabelField(Label4, DBVersionsEd);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ComperssBtn, &QPushButton::clicked, this, &TDBManDialog::ComperssBtnClick);
    connect(ClearLinksBtn, &QPushButton::clicked, this, &TDBManDialog::ClearLinksBtnClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TDBManDialog::ClearBtnClick);
}

// The threads use the database and this dialog, so both must have ended before the members go. The
// dialog must not be destroyed in the middle of a compress: its worker waits for steps that this
// thread's event loop has to run.
TDBManDialog::~TDBManDialog()
{
    stopMeasuring();
    if (FCompress)
        FCompress->wait();
}

bool TDBManDialog::Measuring() const
{
    return FMeasure && FMeasure->isRunning();
}

void TDBManDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the dialog is shown again; the filling and measuring belong
    // to the first one only.
    if (FShown)
        return;
    FShown = true;
    FormShow();
    FormActivate();
}

void TDBManDialog::FormShow()
{
    FIds.clear();
    TranslateComponent(this);
    NumbersLV->setHeaderLabels({LangText(txtName),
                                LangText(txtCount).remove(LangText(txtCount).indexOf(u'&'), 1),
                                LangText(txtSize)});
    DBVersionsEd->setText(
        FDatabase.ReadFieldAsString(QStringLiteral("select DBVersions from DBParams /*$NoCr*/")));
    FilePathEd->setText(FDatabase.DatabaseName());
    // An empty server name means the file lies on this computer. For a database on a server the
    // size and cloud labels stay blank.
    const bool local = GetDBServerName(FDatabase.DatabaseName()).isEmpty();
    if (local) {
        showFileSize();
        const bool cloud = DBManHooks().HasCloudCopy && DBManHooks().HasCloudCopy();
        DropboxLab->setText(LangText(cloud ? txtCloudCopy : txtNoCloudCopy));
    }
    fillSyncKinds();
}

void TDBManDialog::showFileSize()
{
    DBSizeLab->setText(fileSizeText(QueryFileSize(FDatabase.DatabaseName())));
}

void TDBManDialog::fillSyncKinds()
{
    ClearCB->clear();
    // The kind travels as item data, so ClearBtnClick needs neither the caption nor the position
    // to know what to delete.
    for (int kind : SyncKindsWithRecords(FDatabase))
        ClearCB->addItem(SyncTypeCaption(TSyncType(kind)), kind);
    const bool any = ClearCB->count() > 0;
    ClearCB->setEnabled(any);
    ClearBtn->setEnabled(any);
    if (any)
        ClearCB->setCurrentIndex(0);
}

void TDBManDialog::FormActivate()
{
    // FMeasure is kept after it finishes, so one dialog measures at most once.
    if (NumbersLV->topLevelItemCount() > 0 || !FDatabase.Connected() || FMeasure)
        return;
    FMeasure = std::make_unique<TDBManMeasureThread>(FDatabase);
    connect(FMeasure.get(), &TDBManMeasureThread::rowMeasured, this, &TDBManDialog::rowMeasured);
    connect(FMeasure.get(), &TDBManMeasureThread::missingFilesFound, this, &TDBManDialog::showMissingFiles);
    // With the dialog as receiver, Qt runs this on the dialog's thread. It also comes after an
    // interrupted measuring.
    connect(FMeasure.get(), &QThread::finished, this, [this] {
        ComperssBtn->setEnabled(!FCompressing);
        emit measured();
    });
    FMeasure->start();
}

void TDBManDialog::rowMeasured(int Row, qint64 Count, qint64 Size, bool Done)
{
    // Rows are added up to the one reported: a first report for row 3 creates rows 0 to 3, each
    // captioned by its index, and the later reports fill them.
    while (NumbersLV->topLevelItemCount() <= Row) {
        const int added = NumbersLV->topLevelItemCount();
        NumbersLV->addTopLevelItem(
            new QTreeWidgetItem({LangTextPart(txtRowNames, added), QString(), QString()}));
    }
    QTreeWidgetItem *item = NumbersLV->topLevelItem(Row);
    item->setText(1, QString::number(Count));
    // A size of 0 stays blank until the row is done, so an unfinished count is not mistaken for an
    // empty table.
    item->setText(2, Size > 0 || Done ? FormatByteSize(Size) : QString());
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

void TDBManDialog::showMissingFiles(const QStringList &Ids)
{
    // Kept for ClearLinksBtnClick, which deletes exactly the ids counted in the label.
    FIds = Ids;
    OldLinksLab->setText(
        LangText(txtMissingLinks).replace(QStringLiteral("%d"), QString::number(Ids.size())));
    ClearLinksBtn->setEnabled(!Ids.isEmpty());
}

void TDBManDialog::ClearLinksBtnClick()
{
    if (FIds.isEmpty())
        return;
    // The ids go in as one comma-separated string, for example "3,8,15".
    FDatabase.ExecSQLBatch(1, QStringLiteral("delete from AttachmentEditView where idAttachment=:P0"),
                           FIds.join(u','), false);
    // Searching again instead of clearing the list makes the label and button show what the
    // database really holds afterwards.
    showMissingFiles(FindMissingFiles(FDatabase));
}

void TDBManDialog::ClearBtnClick()
{
    const int index = ClearCB->currentIndex();
    if (index < 0)
        return;
    // The kind is read from the item before removeItem below, which moves the following items up
    // by one.
    FDatabase.ExecWriteSQL(1, QStringLiteral("delete from SyncInfoView where SyncType=:P0"),
                           ClearCB->itemData(index).toLongLong(), false);
    ClearCB->removeItem(index);
    const bool any = ClearCB->count() > 0;
    ClearCB->setEnabled(any);
    ClearBtn->setEnabled(any);
    if (any)
        ClearCB->setCurrentIndex(0);
}

void TDBManDialog::ComperssBtnClick()
{
    if (FCompressing || Measuring())
        return;
    // Taken before any work, as the base for the saving shown at the end.
    const qint64 oldSize = QueryFileSize(FDatabase.DatabaseName());
    if (DBManHooks().OptimizeSpamFilter)
        DBManHooks().OptimizeSpamFilter(FDatabase);
    // Old versions are pruned before the rebuild, so the new file no longer has to carry them.
    PruneItemHistory(&FDatabase, Settings::Options.PrevVersionsDays, Settings::Options.PrevVersionsSteps);
    // The program's background threads have to be quiet before the check and the rebuild. Each way
    // out from here starts them again: the failed check below, or compressFinished.
    if (DBManHooks().StopThreads)
        DBManHooks().StopThreads();
    // Without a CheckError hook the compress goes ahead; a false answer abandons it before
    // anything in the dialog is disabled.
    if (DatabaseHooks.CheckError && !DatabaseHooks.CheckError(FDatabase)) {
        if (DBManHooks().StartThreads)
            DBManHooks().StartThreads();
        return;
    }
    // Set before the worker starts, so that closing and a second click are refused from the first
    // moment.
    FCompressing = true;
    for (QWidget *w : std::initializer_list<QWidget *>{ComperssBtn, ClearLinksBtn, ClearBtn, ClearCB, OKBtn})
        w->setEnabled(false);
    DBSizeLab->setText(LangText(txtCompressing));
    // The backup and restore run on a worker; the connection is detached and attached again here,
    // on its own thread, while the dialog keeps painting.
    TDatabase *db = &FDatabase;
    // Shared by the worker, which writes it, and the finished handler, which reads it after the
    // worker has ended; it outlives this method.
    auto replaced = std::make_shared<bool>(false);
    FCompress.reset(QThread::create([this, db, replaced] {
        try {
            *replaced = CompressDatabase(*db, CompressOptions, {}, [this](const std::function<void()> &Step) {
                // Blocks the worker until the dialog's thread has run the step. That thread must
                // therefore keep handling events during a compress and must not wait for the
                // worker. An exception that escaped the worker function would end the program,
                // hence the catch around it.
                QMetaObject::invokeMethod(this, Step, Qt::BlockingQueuedConnection);
            });
        } catch (const std::exception &) {
            *replaced = false;
        }
    }));
    connect(FCompress.get(), &QThread::finished, this,
            [this, replaced, oldSize] { compressFinished(*replaced, oldSize); });
    FCompress->start();
}

// Runs after success and failure alike; the text depends on the measured sizes, not on Replaced.
void TDBManDialog::compressFinished(bool Replaced, qint64 OldSize)
{
    Q_UNUSED(Replaced);
    FCompressing = false;
    if (DBManHooks().StartThreads)
        DBManHooks().StartThreads();
    if (QWidget *main = parentWidget())
        main->update();
    // A database on a server has no file here to measure.
    const bool local = GetDBServerName(FDatabase.DatabaseName()).isEmpty();
    const qint64 newSize = local ? QueryFileSize(FDatabase.DatabaseName()) : -1;
    QString text = local ? fileSizeText(newSize) : QString();
    // From 200 MiB down to 150 MiB the saving reads 50 MiB and 25 percent. A file that did not
    // shrink shows its size alone, and OldSize above 0 guards the division.
    if (local && newSize < OldSize && OldSize > 0) {
        const double saved = double(OldSize - newSize);
        text +=
            u' ' + formatNumbers(LangText(txtSaving), {saved / Mebibyte, saved * 100.0 / double(OldSize)});
    }
    DBSizeLab->setText(text);
    // The compress button stays off, since nothing measures again in this dialog; another compress
    // needs a newly opened one.
    ComperssBtn->setEnabled(false);
    OKBtn->setEnabled(true);
    ClearCB->setEnabled(ClearCB->count() > 0);
    ClearBtn->setEnabled(ClearCB->count() > 0);
    ClearLinksBtn->setEnabled(!FIds.isEmpty());
    emit compressed();
}

void TDBManDialog::stopMeasuring()
{
    if (!FMeasure)
        return;
    // The request is only a flag that the thread checks for itself, so wait can last until its
    // current step ends.
    FMeasure->requestInterruption();
    FMeasure->wait();
}

void TDBManDialog::closeEvent(QCloseEvent *event)
{
    // The compress must end with the file in place and the connection attached again.
    if (FCompressing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// OK and Escape both end here through accept and reject, so this one test covers them, as
// closeEvent does for the window's close button. Measuring is stopped before the dialog hides.
void TDBManDialog::done(int result)
{
    if (FCompressing)
        return;
    stopMeasuring();
    QDialog::done(result);
}

void ShowDatabaseManager(TDatabase &Database, QWidget *Owner)
{
    // Modal and on the stack: when exec returns, the destructor joins the threads, so none of them
    // uses Database after this call.
    TDBManDialog dialog(Database, Owner);
    dialog.exec();
}
