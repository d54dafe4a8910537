// Site icons of the passwords window: downloads for the selected entries in batches, the icon
// picker, and taking icons off. A batch starts up to 25 downloads at once and one more as each
// reports, so a large selection does not open hundreds of connections; the progress window's
// Cancel detaches every download, whose late result then reaches nobody.

#include "modules/passwords/passwords_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/tree_view.h"
#include "items/modules/note_icons.h"
#include "items/modules/pass_entries.h"
#include "modules/passwords/core/fetch_icon_thread.h"
#include "ui/common/icon_picker.h"
#include "ui/common/main_window_services.h"
#include "ui/common/note_icon_images.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

enum : int {
    icTxtRemoveIcon = 632,
    icTxtPickIcon = 2508,
    icTxtFetchFavicon = 2515,
    icTxtIconMenu = 2517,
    icTxtPleaseWait = 6664,
    icTxtAutoType = 6831,
};
enum : qint32 { icURLField = 805 };
// Downloads a batch runs at the same time.
constexpr int icParallelFetches = 25;

bool icHasSiteAddress(TPassEntry &Entry)
{
    return LooksLikeURL(Entry.GetFieldByID(icURLField).trimmed());
}

} // namespace

void TPasswordsForm::TOwnDeleter::operator()(std::vector<TIconFetch> *Fetches) const
{
    if (!Fetches->empty())
        CloseStatus();
    for (TIconFetch &fetch : *Fetches) {
        if (!fetch.Thread)
            continue;
        fetch.Thread->Detach();
        // One that never started would never end, and so never free itself.
        if (!fetch.Started)
            fetch.Thread->deleteLater();
    }
    std::default_delete<std::vector<TIconFetch>>()(Fetches);
}

void TPasswordsForm::TOwnDeleter::operator()(TNoteIconList *Icons) const
{
    std::default_delete<TNoteIconList>()(Icons);
}

TNoteIconList &TPasswordsForm::IconList()
{
    if (!FIcons) {
        FIcons.reset(new TNoteIconList(FDB));
        FIcons->LoadAll();
        TNoteIconImages::Shared().Refresh(*FIcons);
    }
    return *FIcons;
}

std::vector<TPassEntry *> TPasswordsForm::selectedEntries()
{
    std::vector<TPassEntry *> entries;
    for (const QString &id : SelectedEntryIDs(false).split(u',', Qt::SkipEmptyParts)) {
        if (auto *entry = dynamic_cast<TPassEntry *>(Entries().FindItem(id.toLongLong())))
            entries.push_back(entry);
    }
    return entries;
}

bool TPasswordsForm::FetchFaviconUpdate()
{
    const std::vector<TPassEntry *> entries = selectedEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [](TPassEntry *Entry) { return icHasSiteAddress(*Entry); });
}

void TPasswordsForm::FetchFaviconExecute()
{
    if (MainWindowServices().CheckOnline && !MainWindowServices().CheckOnline(this))
        return;
    fetchIconsFor(selectedEntries());
}

void TPasswordsForm::fetchIconsFor(const std::vector<TPassEntry *> &Entries)
{
    for (TPassEntry *entry : Entries) {
        if (!icHasSiteAddress(*entry))
            continue;
        if (!IconFetches) {
            if (!FetchIconTimer) {
                FetchIconTimer = new QTimer(this);
                FetchIconTimer->setInterval(100);
                connect(FetchIconTimer, &QTimer::timeout, this, [this] { FetchIconTimerTimer(); });
            }
            FetchIconTimer->start();
            OpenStatusWithText(LangText(icTxtFetchFavicon), LangText(icTxtPleaseWait), true);
            IconFetches.reset(new std::vector<TIconFetch>);
        }
        // Started by the batch itself (StartNextIconFetch), and freed by itself once it ended.
        auto *thread = new TFetchIconThread(
            entry->GetFieldByID(icURLField).trimmed(), this,
            [this](TFetchIconThread &Thread) { IconFetched(Thread); }, true, TWebAccess{}, FetchReach);
        IconFetches->push_back({entry->idItem(), thread, false});
    }
    if (IconFetches) {
        for (int i = 0; i < icParallelFetches; ++i)
            StartNextIconFetch();
    }
}

void TPasswordsForm::StartNextIconFetch()
{
    if (!IconFetches)
        return;
    for (TIconFetch &fetch : *IconFetches) {
        if (!fetch.Started && fetch.Thread) {
            fetch.Started = true;
            fetch.Thread->start();
            return;
        }
    }
}

void TPasswordsForm::IconFetched(TFetchIconThread &Thread)
{
    if (!IconFetches)
        return;
    const auto line = std::find_if(IconFetches->begin(), IconFetches->end(),
                                   [&Thread](const TIconFetch &Fetch) { return Fetch.Thread == &Thread; });
    if (line == IconFetches->end())
        return;
    const qint64 id = line->EntryID;
    IconFetches->erase(line);
    // An entry deleted while its download ran is not there any more: its icon is dropped.
    auto *entry = dynamic_cast<TPassEntry *>(Entries().FindItem(id));
    if (entry && !Thread.Picture().isEmpty()) {
        const qint32 icon = StoreSiteIcon(IconList(), Thread.Picture());
        if (icon >= 0) {
            TNoteIconImages::Shared().Refresh(IconList());
            entry->SetIconIndex(icon);
            storeEntry(*entry);
            // The first icon makes the titles room for one: that takes a rebuild.
            if (!FHasEntryIcons)
                ReloadEntries(SelectedEntryIDs(false), true);
            PassEntriesVT->viewport()->update();
        }
    }
    if (!IconFetches->empty()) {
        StartNextIconFetch();
        return;
    }
    FetchIconTimer->stop();
    IconFetches.reset();
    CloseStatus();
}

void TPasswordsForm::FetchIconTimerTimer()
{
    if (!StatusCancelled())
        return;
    FetchIconTimer->stop();
    // The deleter detaches every download and closes the progress window.
    IconFetches.reset();
}

bool TPasswordsForm::PickIconUpdate()
{
    return FocusedEntry() != nullptr;
}

void TPasswordsForm::PickIconExecute()
{
    TPassEntry *focused = FocusedEntry();
    if (!focused || !FDB)
        return;
    const qint64 focusedID = focused->idItem();
    qint32 icon = focused->IconIndex();
    const bool picked = ::PickIcon(IconList(), icon, false, true, icHasSiteAddress(*focused), this);
    TNoteIconImages::Shared().Refresh(IconList());
    // The favicon button leaves the picker without a choice. The picker ran events of its own:
    // the selection is read again either way.
    if (!picked) {
        if (FaviconRequested())
            FetchFaviconExecute();
        return;
    }
    for (TPassEntry *entry : selectedEntries()) {
        if (entry->IconIndex() == icon)
            continue;
        entry->SetIconIndex(icon);
        storeEntry(*entry);
    }
    ReloadEntries(QString::number(focusedID), true);
}

bool TPasswordsForm::RemoveIconUpdate()
{
    const std::vector<TPassEntry *> entries = selectedEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [](TPassEntry *Entry) { return Entry->IconIndex() >= 0; });
}

void TPasswordsForm::RemoveIconExecute()
{
    bool changed = false;
    for (TPassEntry *entry : selectedEntries()) {
        if (entry->IconIndex() < 0)
            continue;
        entry->SetIconIndex(-1);
        storeEntry(*entry);
        changed = true;
    }
    if (changed)
        ReloadEntries(SelectedEntryIDs(false), true);
}

void TPasswordsForm::createAutoTypeAndIconCommands()
{
    struct TRow
    {
        QAction *TPasswordsForm::*Action;
        const char *Name;
        int Text;
        void (TPasswordsForm::*Run)();
        bool (TPasswordsForm::*Enabled)();
    };
    static const TRow rows[] = {
        {&TPasswordsForm::AutoType, "AutoType", icTxtAutoType, &TPasswordsForm::AutoTypeExecute,
         &TPasswordsForm::AutoTypeUpdate},
        {&TPasswordsForm::FetchFavicon, "FetchFavicon", icTxtFetchFavicon,
         &TPasswordsForm::FetchFaviconExecute, &TPasswordsForm::FetchFaviconUpdate},
        {&TPasswordsForm::PickIcon, "PickIcon", icTxtPickIcon, &TPasswordsForm::PickIconExecute,
         &TPasswordsForm::PickIconUpdate},
        {&TPasswordsForm::RemoveIcon, "RemoveIcon", icTxtRemoveIcon, &TPasswordsForm::RemoveIconExecute,
         &TPasswordsForm::RemoveIconUpdate},
    };
    IconSMI = new QMenu(LangText(icTxtIconMenu), this);
    IconSMI->setObjectName(QStringLiteral("IconSMI"));
    SetTag(IconSMI->menuAction(), -icTxtIconMenu);
    for (const TRow &row : rows) {
        auto *action = AddWindowCommand(this, row.Name, row.Text);
        this->*row.Action = action;
        connect(action, &QAction::triggered, this, [this, Run = row.Run] { (this->*Run)(); });
        // The states are asked when a menu opens and when the selection changes (the toolbar's
        // button shows its state at once).
        connect(this, &TPasswordsForm::commandsChanged, action,
                [this, action, Enabled = row.Enabled] { action->setEnabled((this->*Enabled)()); });
        if (row.Run != &TPasswordsForm::AutoTypeExecute)
            IconSMI->addAction(action);
    }
    connect(IconSMI, &QMenu::aboutToShow, this, [this] { emit commandsChanged(); });
}

void TPasswordsForm::addAutoTypeAndIconCommands(QMenu *Menu)
{
    Menu->addSeparator();
    Menu->addAction(AutoType);
    Menu->addMenu(IconSMI);
    connect(Menu, &QMenu::aboutToShow, this, [this] { emit commandsChanged(); });
}
