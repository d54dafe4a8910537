#pragma once

// The spelling dictionaries page of the options window: the installed dictionaries (which ones are
// in use changes on OK), the catalogue of dictionaries offered for download with a state per row,
// and the button that removes and downloads the chosen ones at once. A download runs on a worker
// thread behind the progress window; its answer comes back as a queued call. The archive of a
// dictionary gives only its pair of files to the dictionary folder. User-interface thread only,
// except FetchDictionary and ExtractDictionaryPair, which any thread may call.

#include "app/utils/web_download.h"
#include "options/dialog/options_page_controls.h"
#include "options/dialog/options_pages.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TTextDB;
struct TStatus;

// The states of a catalogue row.
enum TDictState : int {
    dsNotInstalled = 0,
    dsInstalled = 1,
    dsRemove = 2,   // installed, chosen for removal
    dsDownload = 3, // not installed, chosen for download
};

// The state a row takes when its item is (un)checked; the other combinations keep their state.
int DictStateAfterCheck(int state, bool checked);

// The built-in catalogue: the header "1;2;3;4", then per dictionary its display code, its name in
// the dictionary folder and its download code, lines ending in CR LF.
QString DictCatalogText();

// The largest archive, and the largest file of a pair, taken from the web.
inline constexpr qint64 DictArchiveLimit = 64 * 1024 * 1024;

// Of the ZIP archive only the regular entries "Dict/<name>.aff" and "Dict/<name>.dic" are taken,
// both read whole and intact before either is written as folder + name + ".aff"/".dic". Any other
// entry (other names, other folders, links) is never written. False, with nothing written, when
// the archive cannot be read or lacks an intact pair.
bool ExtractDictionaryPair(const QByteArray &zip, const QString &name, const QString &folder);

enum class TDictFetchResult { Installed, Cancelled, TransferFailed, BadArchive };

// Downloads url and installs the dictionary's pair into folder. cancelled is polled during the
// transfer (it stops it) and before and after the files are written (a cancel seen after writing
// removes the pair again). progress gets bytes so far and the announced size.
TDictFetchResult FetchDictionary(const QString &url, const QString &name, const QString &folder,
                                 const TWebAccess &access, const std::function<bool()> &cancelled,
                                 const TDownloadProgress &progress);

class TDictionariesPageBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TDictionariesPageBehaviour(TOptionsPageContext &ctx);
    // Stops a download still running and waits for its worker.
    ~TDictionariesPageBehaviour() override;

    // Opens the dictionaries and fills both lists.
    void AfterLoad() override;
    bool Check(QWidget **, QString *) override { return true; }
    // Opens the checked dictionaries, closes the others and stores the closed ones.
    void AfterApply() override;

    void FillDictionaryLists();
    void FillAvailableDictionaries();
    void AvailDictsLBClickCheck();
    void DictDownloadBtnClick();

    // The catalogue, built on the first fill; null before.
    TTextDB *DictCatalog() const { return FDictCatalog.get(); }
    int RowState(int row) const;
    // A download is running (its answer has not come back yet).
    bool Downloading() const { return m_worker.joinable(); }

private:
    void setRowState(int row, int state);
    QString rowField(int row, int column) const;
    void addInstalledItem(const QString &name, const QString &text, bool checked);
    // Handles the next chosen download; starts a worker and returns, or ends the run.
    void downloadNext();
    void downloadAnswered(int row, TDictFetchResult result);
    void installFromFolder(int row);
    void finishDownloads();

    TPageControls m_c;
    QListWidget *m_installed = nullptr;
    QListWidget *m_available = nullptr;
    QPushButton *m_button = nullptr;
    std::unique_ptr<TTextDB> FDictCatalog;
    bool m_busy = false;

    // The run of downloads: the rows still to fetch, in list order.
    std::vector<int> m_queue;
    bool m_running = false;
    TStatus *m_status = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};
