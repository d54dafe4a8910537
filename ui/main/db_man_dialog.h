#pragma once

// The database manager: where the open database lives, how much each module stores in it, and
// three clean-ups: compressing the file, deleting attachment links whose files are gone, and
// deleting the sync records of one kind. The measuring and the compress run on worker threads, so
// the dialog stays responsive; closing it ends the measuring. User-interface thread only.

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTreeWidget;
class TDatabase;
class TDBManMeasureThread;

// What the dialog needs of the main window and of later subsystems; empty members do nothing.
struct TDBManHooks
{
    std::function<void(TDatabase &Db)> OptimizeSpamFilter;
    // The main window's background threads, stopped around the compress.
    std::function<void()> StopThreads;
    std::function<void()> StartThreads;
    // The database has a copy kept in the cloud (its cloud name is set).
    std::function<bool()> HasCloudCopy;
};
TDBManHooks &DBManHooks();

class TDBManDialog : public QDialog
{
    Q_OBJECT
public:
    TDBManDialog(TDatabase &Database, QWidget *owner = nullptr);
    ~TDBManDialog() override;

    QLabel *Label1;
    QLineEdit *FilePathEd;
    QLabel *DropboxLab;
    QTreeWidget *NumbersLV;
    QLabel *DBSizeLab;
    QPushButton *ComperssBtn;
    QLabel *Label6;
    QGroupBox *GroupBox1;
    QLabel *OldLinksLab;
    QPushButton *ClearLinksBtn;
    QGroupBox *GroupBox2;
    QLabel *Label3;
    QComboBox *ClearCB;
    QPushButton *ClearBtn;
    QLabel *Label5;
    QLabel *Label4;
    QLineEdit *DBVersionsEd;
    QPushButton *OKBtn;

    void FormShow();
    void FormActivate();
    void ComperssBtnClick();
    void ClearLinksBtnClick();
    void ClearBtnClick();
    // True while the statistics are measured or the file is compressed.
    bool Measuring() const;
    bool Compressing() const { return FCompressing; }

signals:
    // The measuring has ended (all rows, or stopped by a failure).
    void measured();
    void compressed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void rowMeasured(int Row, qint64 Count, qint64 Size, bool Done);
    void showMissingFiles(const QStringList &Ids);
    void fillSyncKinds();
    void showFileSize();
    void compressFinished(bool Replaced, qint64 OldSize);
    void stopMeasuring();

    TDatabase &FDatabase;
    QStringList FIds;
    std::unique_ptr<TDBManMeasureThread> FMeasure;
    std::unique_ptr<QThread> FCompress;
    bool FCompressing = false;
    bool FShown = false;
};

void ShowDatabaseManager(TDatabase &Database, QWidget *Owner = nullptr);
