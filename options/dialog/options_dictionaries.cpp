/*
 * Fills and drives the dictionaries page of the options dialog. A built-in catalogue is parsed
 * into a text table whose last column holds each row's state, and ticks in the available list move
 * rows between those states. The button carries out the removals first, then downloads the chosen
 * rows one at a time: a worker thread fetches and unpacks a pair of files and posts its result to
 * the page, which loads the dictionary and starts the next. m_busy mutes list signals while code
 * edits the lists, m_running blocks a second run, and m_stop or the status window's cancel flag
 * ends a transfer.
 */
#include "options/dialog/options_dictionaries.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/core/text_db.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "ui/richtext/spelling/spell.h"

#include <minizip/unzip.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace {

// The field order matches the first three catalogue columns; the state column has no field here
// because it exists only at run time.
struct TDictCatalogRow
{
    // Not unique: "ro" stands in two rows, so rows are looked up by Name instead.
    const char *DisplayCode;
    // The key that ties a row to a loaded dictionary, and also the base name of the .aff and .dic
    // files in the archive and in the folder.
    const char *Name;
    // Base name of the archive to fetch: "za" is requested as za.zip.
    const char *DownloadCode;
};

// clang-format off
const TDictCatalogRow DictCatalogRows[] = {
    {"af_ZA", "af-ZA", "za"},
    {"sq", "sq", "sq"},
    {"ar", "ar", "ar"},
    {"hy", "hy_AM", "am"},
    {"az", "az-Latn-AZ", "az"},
    {"be", "be_BY", "by"},
    {"bg", "bg_BG", "bg"},
    {"ca", "ca", "ca"},
    {"ro", "roa-ES-val", "val"},
    {"hr", "hr_HR", "hr"},
    {"cs", "cs_CZ", "cz"},
    {"da", "da_DK", "dk"},
    {"nl", "nl_NL", "nl"},
    {"en-AU", "en-AU", "au"},
    {"en-CA", "en-CA", "cn"},
    {"en_NZ", "en_NZ", "nz"},
    {"en_GB", "en_GB", "gb"},
    {"en_US", "en_US", "us"},
    {"et", "et_EE", "et"},
    {"fr", "fr-classique", "fr"},
    {"gl", "gl", "gl"},
    {"ka", "ka-GE", "ge"},
    {"de-AT", "de-AT", "at"},
    {"de-DE", "de-DE", "de"},
    {"de-CH", "de-CH", "ch"},
    {"el", "el_GR", "gr"},
    {"gu_IN", "gu_IN", "in"},
    {"he_IL", "he_IL", "il"},
    {"hi_IN", "hi_IN", "hi"},
    {"hu", "hu_HU", "hu"},
    {"is", "is", "is"},
    {"id", "id", "id"},
    {"ga", "ga", "ga"},
    {"it", "it_IT", "it"},
    {"ko-KR", "ko-KR", "ko"},
    {"ku-TR", "ku-TR", "ku"},
    {"lv", "lv_LV", "lv"},
    {"lt", "lt", "lt"},
    {"mk", "mk-MK-Cyrl", "mk"},
    {"mn", "mn_MN", "mn"},
    {"ne_NP", "ne_NP", "np"},
    {"nb_NO", "nb_NO", "nb"},
    {"nn_NO", "nn_NO", "no"},
    {"fa-IR", "fa-IR", "ir"},
    {"fa", "Persian", "pr"},
    {"pl", "pl_PL", "pl"},
    {"pt_BR", "pt_BR", "br"},
    {"pt_PT", "pt_PT", "pt"},
    {"pa-IN", "pa-IN", "pa"},
    {"ro", "ro_RO", "ro"},
    {"ru", "ru_RU", "ru"},
    {"sa_IN", "sa_IN", "sa"},
    {"gd-GB", "gd-GB", "gd"},
    {"Serbian (Cyr)", "sr-Cyrl", "sc"},
    {"Serbian (Latinica)", "Srpski (Latinica)", "sr"},
    {"sk", "sk_SK", "sk"},
    {"sl", "sl_SI", "sl"},
    {"es-AR", "es-AR", "ag"},
    {"es-CL", "es-CL", "cl"},
    {"es_MX", "es_MX", "mx"},
    {"es_ES", "es_ES", "es"},
    {"sw_TZ", "sw_TZ", "tz"},
    {"sv", "sv_SE", "se"},
    {"tr", "tr_TR", "tr"},
    {"uk", "uk_UA", "ua"},
    {"uz", "uz", "uz"},
    {"vi", "vi-DauCu", "vi"},
};
// clang-format on

enum : int { colDisplay = 0, colName = 1, colDownload = 2, colState = 3 };
// Catalogue row number, set on the items of the available list.
constexpr int RowRole = Qt::UserRole;
// Dictionary name, set on the items of the installed list, whose visible text may differ from it.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int SystemRole = Qt::UserRole + 2;

// Unix file types in the high half of a ZIP entry's external attributes (made on Unix).
constexpr unsigned ZipMadeOnUnix = 3;

// One entry of the open archive, read whole; false when it is not a regular file, is too large
// or does not check out (a truncated or damaged entry fails its CRC).
bool readDictEntry(unzFile zip, QByteArray &data)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // The high byte names the system the entry was made on. Only for Unix do the upper 16 bits of
    // the attributes hold a file mode, so other archives skip the type test.
    if ((info.version >> 8) == ZipMadeOnUnix) {
        const unsigned mode = unsigned(info.external_fa >> 16);
        // A mode without type bits is accepted, a directory or symbolic link is refused.
        if ((mode & S_IFMT) != 0 && (mode & S_IFMT) != S_IFREG)
            return false;
    }
    // Refuses by the declared size before anything is unpacked; the loop below counts the real
    // bytes as well, since the declared size is just a header value.
    if (info.uncompressed_size > quint64(DictArchiveLimit))
        return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    data.clear();
    char chunk[64 * 1024];
    bool good = true;
    for (;;) {
        const int got = unzReadCurrentFile(zip, chunk, sizeof chunk);
        // Negative means a read error, zero the end of the entry. Both leave the loop by break so
        // that the entry is still closed below.
        if (got < 0) {
            good = false;
            break;
        }
        if (got == 0)
            break;
        data.append(chunk, got);
        if (data.size() > DictArchiveLimit) {
            good = false;
            break;
        }
    }
    // The CRC is checked when the entry is closed after reading it to its end.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        good = false;
    return good && quint64(data.size()) == info.uncompressed_size;
}

// Draws the catalogue's items: the shown name on the left, then past 60 % of the width a frame-
// coloured line and the row's state.
class TAvailDictsDelegate : public QStyledItemDelegate
{
public:
    // The page is borrowed, not owned, and is asked for the row's state at every paint, so it has
    // to outlive the painting of the list.
    TAvailDictsDelegate(TDictionariesPageBehaviour *page, QObject *parent)
        : QStyledItemDelegate(parent), m_page(page)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QRect rect = opt.rect.adjusted(2, 2, -2, -2);
        // With rect.left() 2 and a width of 200 the split is at 122, the line at 117, and the name
        // is shortened to 122 - 5 - 2 - 24 = 91 pixels.
        const int split = rect.left() + int(std::lround(rect.width() * 0.6));
        const QString name = opt.text;
        // The style draws the whole item from opt, so replacing the text here keeps the name out
        // of the state column while the style still draws the rest.
        opt.text = opt.fontMetrics.elidedText(name, Qt::ElideRight, split - 5 - rect.left() - 24);
        const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        painter->save();
        painter->setPen(opt.palette.color(QPalette::Mid));
        painter->drawLine(split - 5, opt.rect.top(), split - 5, opt.rect.bottom());
        painter->setPen(opt.palette.color((opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                               : QPalette::Text));
        const QRect stateRect(split, rect.top(), rect.right() - split, rect.height());
        // The state number selects the part of text 738, so the order of its parts and the state
        // values have to change together.
        painter->drawText(stateRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          LangTextPart(738, m_page->RowState(index.data(RowRole).toInt())));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 3));
        return size;
    }

private:
    TDictionariesPageBehaviour *m_page;
};

} // namespace

// Maps a row's state and its tick to the next state. Unticking an installed row gives dsRemove,
// and ticking it again returns to dsInstalled without a download. Combinations not listed keep
// their state, so a second call with the same tick changes nothing; the click handler relies on
// this when it runs over the whole list.
int DictStateAfterCheck(int state, bool checked)
{
    if (checked && state == dsNotInstalled)
        return dsDownload;
    if (checked && state == dsRemove)
        return dsInstalled;
    if (!checked && state == dsInstalled)
        return dsRemove;
    if (!checked && state == dsDownload)
        return dsNotInstalled;
    return state;
}

// Builds the text that the table parser reads: a header line with four fields, then lines such as
// "af_ZA;af-ZA;za;". The closing semicolon leaves an empty fourth field for the state.
QString DictCatalogText()
{
    QString text = QStringLiteral("1;2;3;4\r\n");
    for (const TDictCatalogRow &row : DictCatalogRows)
        text += QLatin1String(row.DisplayCode) + u';' + QLatin1String(row.Name) + u';' +
                QLatin1String(row.DownloadCode) + QLatin1String(";\r\n");
    return text;
}

// Returns true only when both files are written. Both entries are read into memory before the
// folder is touched, so a damaged or incomplete archive leaves it as it was. The folder must end
// with a separator, because names are simply appended to it.
bool ExtractDictionaryPair(const QByteArray &zip, const QString &name, const QString &folder)
{
    // minizip reads archives from files; the archive goes to a private temporary file first.
    QTemporaryFile archive;
    // minizip opens the file by its name through a handle of its own, so the bytes must be flushed
    // before that.
    if (!archive.open() || archive.write(zip) != zip.size() || !archive.flush())
        return false;
    unzFile file = unzOpen64(QFile::encodeName(archive.fileName()).constData());
    if (!file)
        return false;
    // Compared exactly, including case. The output paths are built from name and not from the
    // entry's path.
    const QString wanted[2] = {QStringLiteral("Dict/") + name + QStringLiteral(".aff"),
                               QStringLiteral("Dict/") + name + QStringLiteral(".dic")};
    QByteArray data[2];
    bool found[2] = {false, false};
    bool intact = true;
    for (int rc = unzGoToFirstFile(file); rc == UNZ_OK && intact; rc = unzGoToNextFile(file)) {
        char entryName[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            break;
        const QString entry = QString::fromUtf8(entryName);
        for (int k = 0; k < 2; ++k)
            if (!found[k] && entry == wanted[k]) {
                // The first match counts and a later duplicate is ignored. A bad entry clears
                // intact, which also ends the outer loop.
                found[k] = true;
                intact = readDictEntry(file, data[k]);
            }
    }
    unzClose(file);
    if (!intact || !found[0] || !found[1])
        return false;
    // A fresh data folder has no dictionary folder yet.
    if (!QDir().mkpath(folder))
        return false;
    const QString target[2] = {folder + name + QStringLiteral(".aff"),
                               folder + name + QStringLiteral(".dic")};
    for (int k = 0; k < 2; ++k) {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // does not leave a half-written target.
        QSaveFile out(target[k]);
        if (!out.open(QIODevice::WriteOnly) || out.write(data[k]) != data[k].size() || !out.commit()) {
            // Without its .dic the .aff just written is useless, so it is taken away again.
            if (k == 1)
                QFile::remove(target[0]);
            return false;
        }
    }
    return true;
}

// Runs on the worker thread and reports through its callbacks alone. progress may be empty, but
// cancelled is called without a test and must be set.
TDictFetchResult FetchDictionary(const QString &url, const QString &name, const QString &folder,
                                 const TWebAccess &access, const std::function<bool()> &cancelled,
                                 const TDownloadProgress &progress)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    const bool arrived =
        DownloadToStream(url, buffer, access, DictArchiveLimit, [&](qint64 received, qint64 total) {
            if (progress)
                progress(received, total);
            return !cancelled();
        });
    // Asked before the transfer result, because a cancelled transfer also comes back as failed and
    // would otherwise be reported as an error.
    if (cancelled())
        return TDictFetchResult::Cancelled;
    if (!arrived)
        return TDictFetchResult::TransferFailed;
    if (!ExtractDictionaryPair(buffer.data(), name, folder))
        return TDictFetchResult::BadArchive;
    // A cancel during unpacking removes the finished pair; left in place, it would be picked up as
    // already present by the next download of this dictionary.
    if (cancelled()) {
        QFile::remove(folder + name + QStringLiteral(".aff"));
        QFile::remove(folder + name + QStringLiteral(".dic"));
        return TDictFetchResult::Cancelled;
    }
    return TDictFetchResult::Installed;
}

// --- the page ---

TDictionariesPageBehaviour::TDictionariesPageBehaviour(TOptionsPageContext &ctx) : m_c(ctx)
{
    m_installed = m_c.find<QListWidget>("DictionariesLB");
    m_available = m_c.find<QListWidget>("AvailDictsLB");
    m_button = m_c.find<QPushButton>("DictDownloadBtn");
    if (m_installed)
        connect(m_installed, &QListWidget::itemChanged, this, [this] {
            // The signal also fires when code fills the list; without this test, loading the page
            // would mark the options as changed.
            if (!m_busy)
                m_c.changed();
        });
    if (m_available) {
        m_available->setItemDelegate(new TAvailDictsDelegate(this, m_available));
        m_available->setUniformItemSizes(true);
        connect(m_available, &QListWidget::itemChanged, this, [this] {
            if (!m_busy)
                AvailDictsLBClickCheck();
        });
    }
    if (m_button) {
        m_button->setEnabled(false);
        connect(m_button, &QPushButton::clicked, this, &TDictionariesPageBehaviour::DictDownloadBtnClick);
    }
}

TDictionariesPageBehaviour::~TDictionariesPageBehaviour()
{
    // Set before the join, so that a running transfer stops at its next progress call instead of
    // being waited for to its end. The join itself is required: the worker uses this object, and
    // destroying a joinable std::thread terminates the program.
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    if (m_running)
        CloseStatus();
}

void TDictionariesPageBehaviour::AfterLoad()
{
    if (!m_installed)
        return;
    SpellChecker()->GetDictionaries().SetActive(true);
    FillDictionaryLists();
}

// Carries the ticks of the installed list over to the dictionaries. Names the spell checker does
// not know are skipped, and the inactive names are collected after the loop so that the saved
// option reflects the new ticks.
void TDictionariesPageBehaviour::AfterApply()
{
    if (!m_installed || !FDictCatalog)
        return;
    TDictionaries &dicts = SpellChecker()->GetDictionaries();
    for (int i = 0; i < m_installed->count(); ++i) {
        const QListWidgetItem *item = m_installed->item(i);
        const int at = dicts.IndexOfName(item->data(NameRole).toString());
        if (at >= 0)
            dicts.Get(at)->SetLoaded(item->checkState() == Qt::Checked);
    }
    Settings::Options.SpellNotActiveDict = dicts.InactiveNames();
}

// Moves the catalogue's current record, as RowState and setRowState do. No caller may count on the
// record position surviving a call to one of them. The catalogue must exist and the row be valid.
QString TDictionariesPageBehaviour::rowField(int row, int column) const
{
    FDictCatalog->SetRecNo(row);
    return FDictCatalog->GetField(column)->Value();
}

// Called while painting too, so a missing catalogue or a row out of range yields dsNotInstalled
// instead of failing.
int TDictionariesPageBehaviour::RowState(int row) const
{
    if (!FDictCatalog || row < 0 || row >= FDictCatalog->GetRecordCount())
        return dsNotInstalled;
    FDictCatalog->SetRecNo(row);
    return FDictCatalog->GetField(colState)->GetAsInteger();
}

void TDictionariesPageBehaviour::setRowState(int row, int state)
{
    FDictCatalog->SetRecNo(row);
    FDictCatalog->GetField(colState)->SetAsInteger(state);
}

void TDictionariesPageBehaviour::addInstalledItem(const QString &name, const QString &text, bool checked)
{
    // The item joins the list as soon as it is constructed, so each setter below would otherwise
    // report a user change.
    TBusyFlag busy(m_busy);
    TDictionaries &dicts = SpellChecker()->GetDictionaries();
    const int at = dicts.IndexOfName(name);
    auto *item = new QListWidgetItem(text, m_installed);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setData(NameRole, name);
    // Debian's shared dictionaries belong to the system: shown as installed, never removed here.
    item->setData(SystemRole, at >= 0 && !dicts.Get(at)->Folder.isEmpty());
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TDictionariesPageBehaviour::FillDictionaryLists()
{
    // Parsed once and kept; later calls refresh just the lists and the states.
    if (!FDictCatalog) {
        FDictCatalog = std::make_unique<TTextDB>();
        FDictCatalog->Delimiter = u';';
        QByteArray text = DictCatalogText().toUtf8();
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        FDictCatalog->ReadFromStream(buffer);
    }
    {
        TBusyFlag busy(m_busy);
        m_installed->clear();
    }
    const TDictionaries &dicts = SpellChecker()->GetDictionaries();
    for (int i = 0; i < dicts.Count(); ++i) {
        const TDictionary *d = dicts.Get(i);
        // A dictionary outside the catalogue is still listed, under its own name.
        const int row = FDictCatalog->FindRecord(colName, d->Name);
        addInstalledItem(d->Name, DictionaryDisplayName(row >= 0 ? rowField(row, colDisplay) : d->Name),
                         d->IsLoaded());
    }
    FillAvailableDictionaries();
}

// Resets every state and derives it anew from the installed list, which therefore has to be up to
// date first. Marks for download or removal that were not carried out are lost here.
void TDictionariesPageBehaviour::FillAvailableDictionaries()
{
    if (!m_available || !FDictCatalog)
        return;
    TBusyFlag busy(m_busy);
    m_available->clear();
    const int rows = FDictCatalog->GetRecordCount();
    for (int r = 0; r < rows; ++r)
        setRowState(r, dsNotInstalled);
    std::vector<bool> system(size_t(rows), false);
    for (int i = 0; i < m_installed->count(); ++i) {
        const QListWidgetItem *item = m_installed->item(i);
        const int row = FDictCatalog->FindRecord(colName, item->data(NameRole).toString());
        if (row >= 0) {
            setRowState(row, dsInstalled);
            system[size_t(row)] = item->data(SystemRole).toBool();
        }
    }
    for (int r = 0; r < rows; ++r) {
        auto *item = new QListWidgetItem(DictionaryDisplayName(rowField(r, colDisplay)), m_available);
        item->setData(RowRole, r);
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
        // The user cannot untick a system dictionary, so its row does not reach dsRemove.
        if (system[size_t(r)])
            flags &= ~Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        item->setCheckState(RowState(r) == dsInstalled ? Qt::Checked : Qt::Unchecked);
    }
    if (m_button)
        m_button->setEnabled(false);
}

// The signal handler does not pass on which item changed, so all rows are recomputed from their
// ticks.
void TDictionariesPageBehaviour::AvailDictsLBClickCheck()
{
    if (!FDictCatalog)
        return;
    if (m_button)
        m_button->setEnabled(false);
    bool pending = false;
    for (int i = 0; i < m_available->count(); ++i) {
        const QListWidgetItem *item = m_available->item(i);
        const int row = item->data(RowRole).toInt();
        const int state = DictStateAfterCheck(RowState(row), item->checkState() == Qt::Checked);
        setRowState(row, state);
        pending = pending || state == dsRemove || state == dsDownload;
    }
    // During a run the button stays off. Ticks made meanwhile do change the states, but the queue
    // is already fixed and the refill at the end discards them.
    if (m_button)
        m_button->setEnabled(pending && !m_running);
    // The state text lives in the catalogue and not in the item, so the list has to be told to
    // repaint.
    m_available->viewport()->update();
}

void TDictionariesPageBehaviour::DictDownloadBtnClick()
{
    if (!FDictCatalog || m_running)
        return;
    m_button->setEnabled(false);
    TSpell *spell = SpellChecker();
    TDictionaries &dicts = spell->GetDictionaries();
    const int rows = FDictCatalog->GetRecordCount();
    for (int r = 0; r < rows; ++r) {
        if (RowState(r) != dsRemove)
            continue;
        const QString name = rowField(r, colName);
        const int at = dicts.IndexOfName(name);
        // Only the program's own folder is ours to clean; a system dictionary stays.
        if (at >= 0 && !dicts.Get(at)->Folder.isEmpty())
            continue;
        // Backwards, because taking an item out shifts the ones after it.
        for (int i = m_installed->count() - 1; i >= 0; --i)
            if (m_installed->item(i)->data(NameRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
                TBusyFlag busy(m_busy);
                delete m_installed->takeItem(i);
            }
        if (at >= 0)
            dicts.Delete(at);
        // The files are not deleted here but noted for later, each path once.
        for (const char *ext : {".aff", ".dic"}) {
            const QString path = spell->DictFolder + name + QLatin1String(ext);
            if (!DeleteOnStartupList.contains(path))
                DeleteOnStartupList << path;
        }
    }
    m_queue.clear();
    for (int i = 0; i < m_available->count(); ++i) {
        const int row = m_available->item(i)->data(RowRole).toInt();
        if (RowState(row) == dsDownload)
            m_queue.push_back(row);
    }
    // Set before downloadNext, which may finish within the call, for instance when there were only
    // removals and the queue is empty.
    m_running = true;
    m_stop = false;
    OpenStatus(LangText(735), int(m_queue.size()), true);
    m_status = FindThreadStatus(CurrentStatusThreadId());
    // downloadNext takes from the back, so rows 3, 8, 20 are stored as 20, 8, 3 and are fetched in
    // list order.
    std::reverse(m_queue.begin(), m_queue.end());
    downloadNext();
}

// Expects both files in the dictionary folder. The dictionary is added to the spell checker before
// the list item, because addInstalledItem looks it up there to tell whether it belongs to the
// system.
void TDictionariesPageBehaviour::installFromFolder(int row)
{
    TDictionaries &dicts = SpellChecker()->GetDictionaries();
    const QString name = rowField(row, colName);
    TDictionary *d = dicts.AddDictionary(name);
    d->Load(name);
    addInstalledItem(name, DictionaryDisplayName(rowField(row, colDisplay)), true);
}

// Handles rows that need no transfer within the loop, and for the first that does starts the
// worker and returns to the event loop; downloadAnswered calls it again. m_worker must have been
// joined by then, as assigning to a joinable thread terminates the program.
void TDictionariesPageBehaviour::downloadNext()
{
    TSpell *spell = SpellChecker();
    while (!m_queue.empty()) {
        if (StatusCancelled())
            break;
        const int row = m_queue.back();
        m_queue.pop_back();
        const QString name = rowField(row, colName);
        const QString shown = DictionaryDisplayName(rowField(row, colDisplay));
        SetStatusText(shown + QStringLiteral("..."));
        if (spell->GetDictionaries().IndexOfName(name) >= 0) {
            addInstalledItem(name, shown, true);
            continue;
        }
        const QString aff = spell->DictFolder + name + QStringLiteral(".aff");
        const QString dic = spell->DictFolder + name + QStringLiteral(".dic");
        // Removed earlier and chosen again: the files stay.
        DeleteOnStartupList.removeAll(aff);
        // Needed before a fresh download as well, or the new files would still be listed for
        // deletion.
        DeleteOnStartupList.removeAll(dic);
        // A single leftover file is not enough; then the pair is fetched again.
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic)) {
            installFromFolder(row);
            continue;
        }
        QString base = Settings::WebServices.DictionariesURL;
        if (!base.endsWith(u'/'))
            base += u'/';
        const QString url = base + rowField(row, colDownload) + QStringLiteral(".zip");
        const QString folder = spell->DictFolder;
        TWebAccess access;
        access.Proxy = TProxySettings{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                                      Settings::Proxy.Username, Settings::Proxy.Password};
        QPointer<QObject> self(this);
        TStatus *status = m_status;
        // The worker only reads what it was given; the page waits for it before it goes.
        m_worker = std::thread([this, self, status, url, name, folder, access, row] {
            // The status may be null. When it is not, it stays open while the worker runs, because
            // both paths that close it after a transfer join the thread first.
            auto cancelled = [this, status] { return m_stop.load() || (status && status->Cancel.load()); };
            // Starting at -1, a report at 10000 bytes is skipped (10001 is below 16384), and one
            // at 16383 is the earliest to pass. The last report, where received equals total,
            // passes regardless. An unknown total gives no progress at all.
            qint64 shownBytes = -1;
            const TDictFetchResult result =
                FetchDictionary(url, name, folder, access, cancelled, [&](qint64 received, qint64 total) {
                    // A step of the bar per 16 KB is plenty; every byte would flood the queue.
                    if (total <= 0 || (received - shownBytes < 16 * 1024 && received != total))
                        return true;
                    shownBytes = received;
                    // Queued to the page's thread, since widgets may not be touched from the
                    // worker.
                    QMetaObject::invokeMethod(
                        this,
                        [self, received, total] {
                            if (self)
                                SetStatusProgress(int(received), int(total));
                        },
                        Qt::QueuedConnection);
                    return true;
                });
            // Posted to the same object after the progress calls, so it is delivered after them.
            QMetaObject::invokeMethod(
                this,
                [self, row, result] {
                    if (auto *page = static_cast<TDictionariesPageBehaviour *>(self.data()))
                        page->downloadAnswered(row, result);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    finishDownloads();
}

void TDictionariesPageBehaviour::downloadAnswered(int row, TDictFetchResult result)
{
    // Posting the answer was the thread's last step, so this hardly waits, and it frees m_worker
    // for the next download.
    if (m_worker.joinable())
        m_worker.join();
    switch (result) {
    case TDictFetchResult::Installed:
        installFromFolder(row);
        downloadNext();
        return;
    case TDictFetchResult::Cancelled:
        break;
    case TDictFetchResult::TransferFailed:
    case TDictFetchResult::BadArchive: {
        const QString shown = DictionaryDisplayName(rowField(row, colDisplay));
        // One failure ends the whole run: the rest of the queue is dropped, while dictionaries
        // installed before it stay. The status window is closed before the warning opens.
        finishDownloads();
        // Shown without waiting for it: the page goes on at once.
        auto *box =
            new QMessageBox(QMessageBox::Warning, LangText(735),
                            LangText(732).replace(QLatin1String("%s"), shown), QMessageBox::Ok, m_c.dialog());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    }
    finishDownloads();
}

// The common end of a run, whether completed, cancelled, failed or without downloads. The refill
// comes last and sets the ticks back to what is really installed.
void TDictionariesPageBehaviour::finishDownloads()
{
    m_queue.clear();
    m_running = false;
    m_status = nullptr;
    CloseStatus();
    FillAvailableDictionaries();
}
