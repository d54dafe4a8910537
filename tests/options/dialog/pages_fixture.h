/*
 * Builds a widget tree of named controls and runs the behaviours made by
 * CreateOptionsPageBehaviours against it. The constructor creates the controls first, then points
 * the global database service at the given database and fills the context through which behaviours
 * reach the dialog and the fixture's counters. A test then calls attach() to create and load the
 * behaviours, changes controls found with get(), and calls ok() to run the checks and the
 * write-back. Hooks and services are process-wide, so they are copied at construction and put back
 * by the destructor.
 */
#pragma once

// A stand-in for the options dialog: a dialog widget holding the named page controls the page
// behaviours look for (real check boxes, combos, spin boxes, lists ...), filled as the dialog
// fills them, with the context the dialog hands over and a count of the changes it was told of.
// Controls not listed here are absent, as pages left out by their conditions are.

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/select_combos.h"
#include "options/dialog/options_color_combos.h"
#include "options/dialog/options_page_hooks.h"
#include "options/dialog/options_pages.h"
#include "ui/common/main_window_services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace pagestest {

class TPagesFixture
{
public:
    // A null database gives a context whose DatabaseOpen is false, the state of the dialog without
    // an open database. Both globals are copied in the initializer list, before the body changes
    // anything. The pointer is only borrowed, so the caller keeps the database alive as long as
    // the fixture.
    explicit TPagesFixture(TDB *database = nullptr)
        : m_savedHooks(OptionsPageHooks()), m_savedServices(MainWindowServices())
    {
        dialog.setObjectName(QStringLiteral("OptionsDialog"));
        auto *layout = new QVBoxLayout(&dialog);
        appearance = new QWidget(&dialog);
        appearance->setObjectName(QStringLiteral("AppearanceTS"));
        layout->addWidget(appearance);
        others = new QWidget(&dialog);
        // A child of a hidden widget reports isVisible() as false even when nobody hid it. Tests
        // on these controls therefore need isHidden() or isVisibleTo() to see what a behaviour
        // decided.
        others->hide();
        layout->addWidget(others);
        buildAppearance();
        buildOthers();

        MainWindowServices().Database = [database] { return database; };
        ctx.Dialog = &dialog;
        ctx.DatabaseOpen = database != nullptr;
        // The callbacks capture this and read the members at call time, so a behaviour sees the
        // current flag and not a copy from construction.
        ctx.Updating = [this] { return updating; };
        ctx.Changed = [this] { ++changes; };
        ctx.Resubmit = [this] {
            // Counted before ok() runs, so the attempt is recorded even when a check refuses
            // again. The result field keeps only the latest answer, and false there can also mean
            // that no resubmit took place.
            ++resubmits;
            resubmitted = ok();
        };
    }
    ~TPagesFixture()
    {
        // Destroyed here, while the controls and the test's own hooks and services are still in
        // place. Left to member destruction, the behaviours would go only after the globals had
        // been restored.
        behaviours.clear();
        OptionsPageHooks() = m_savedHooks;
        MainWindowServices() = m_savedServices;
    }
    // The context's callbacks hold the address of this object, so a copy would report its changes
    // to the original.
    TPagesFixture(const TPagesFixture &) = delete;
    TPagesFixture &operator=(const TPagesFixture &) = delete;

    // Attaches the behaviours and lets them derive their states, as the dialog does at show.
    void attach()
    {
        // The new set is created before the assignment destroys the old one, so on a second
        // attach() both exist for a moment.
        behaviours = CreateOptionsPageBehaviours(ctx);
        // Raised around the loading so that a behaviour asking the context can tell the program's
        // own changes from the user's.
        updating = true;
        for (auto &behaviour : behaviours)
            behaviour->AfterLoad();
        updating = false;
        // The Changed callback counts even while updating is set, so whatever AfterLoad() reported
        // is dropped here and a test starts from zero.
        changes = 0;
    }
    // OK: every behaviour's check, then (when all passed) the write-back.
    bool ok()
    {
        // Stops at the first refusal: if the second of three behaviours refuses, the third is not
        // asked and nothing is written back. Before attach() the list is empty and ok() returns
        // true without doing anything.
        for (auto &behaviour : behaviours) {
            QWidget *field = nullptr;
            QString message;
            if (!behaviour->Check(&field, &message))
                return false;
        }
        // A separate loop, because writing back inside the first one would let early behaviours
        // apply before a later check refuses.
        for (auto &behaviour : behaviours)
            behaviour->AfterApply();
        return true;
    }

    // Searches the whole tree below the dialog, so a control nested in a group, such as
    // ProxyHostEd, is found by name alone. Gives null when the name is absent or the control is
    // not a T.
    template <class T> T *get(const char *name) { return dialog.findChild<T *>(QLatin1String(name)); }

    // Owns the widgets through Qt's parent links; the raw widget pointers below do not own
    // anything. As the first member it is destroyed last.
    QDialog dialog;
    QWidget *appearance = nullptr;
    QWidget *others = nullptr;
    QWidget *weather = nullptr;
    TOptionsPageContext ctx;
    bool updating = false;
    int changes = 0;
    // OK asked again by a check that waited for an answer, and what that OK gave.
    int resubmits = 0;
    bool resubmitted = false;
    std::vector<std::unique_ptr<TOptionsPageBehaviour>> behaviours;

private:
    // The parent takes ownership at construction. The control joins a layout only if the parent
    // already has one, so containers meant to arrange their children get their layout before the
    // first add().
    template <class T> T *add(QWidget *parent, const char *name)
    {
        auto *control = new T(parent);
        control->setObjectName(QLatin1String(name));
        if (parent->layout())
            parent->layout()->addWidget(control);
        return control;
    }
    QSpinBox *addSpin(QWidget *parent, const char *name, int low, int high, int value)
    {
        QSpinBox *box = add<QSpinBox>(parent, name);
        // The range comes first because a new spin box accepts only 0 to 99 and would clamp a
        // value outside that.
        box->setRange(low, high);
        box->setValue(value);
        return box;
    }

    void buildAppearance()
    {
        auto *grid = new QGridLayout(appearance);
        int row = 0;
        // Shares the row counter by reference, so the order of the calls is the order on the page.
        auto addRow = [&](const QString &caption, QWidget *control, QWidget *button = nullptr) {
            grid->addWidget(new QLabel(caption, appearance), row, 0);
            grid->addWidget(control, row, 1);
            if (button)
                grid->addWidget(button, row, 2);
            ++row;
        };
        auto colorCombo = [&](const char *name, const std::vector<TColor> &colors, TColor selected) {
            auto *combo = new QComboBox(appearance);
            combo->setObjectName(QLatin1String(name));
            combo->setMinimumWidth(160);
            FillColorCombo(combo, colors, selected, false);
            return combo;
        };
        const std::vector<TColor> standard(std::begin(StandardColors), std::end(StandardColors));
        const std::vector<TColor> lines(std::begin(LineColors), std::end(LineColors));
        auto *gridDefault = new QPushButton(QStringLiteral("Default"), appearance);
        gridDefault->setObjectName(QStringLiteral("GridLinesColorDefBtn"));
        gridDefault->setEnabled(false);
        auto *alternateDefault = new QPushButton(QStringLiteral("Default"), appearance);
        alternateDefault->setObjectName(QStringLiteral("AlternateLinesColorDefBtn"));
        alternateDefault->setEnabled(false);
        // The line colours start at the look's own defaults, as the settings give them.
        const bool dark = UseDarkTheme();
        addRow(QStringLiteral("Grid lines"),
               colorCombo("GridLinesColorCB", standard, dark ? 0x626262 : 0xE3E3E3), gridDefault);
        addRow(QStringLiteral("Alternate lines"),
               colorCombo("AlternateLinesColorCB", lines, dark ? 0x383838 : 0xFFEEEE), alternateDefault);
        std::vector<TColor> overdue{clDefault, clNone};
        // Takes the last 18 line colours after the two special entries, 20 in all. LineColors must
        // hold at least 18 entries, or the start would lie before the array.
        overdue.insert(overdue.end(), lines.end() - 18, lines.end());
        addRow(QStringLiteral("Overdue"), colorCombo("ToDosOverdueColorCB", overdue, clNone));
        addRow(QStringLiteral("Note background"),
               colorCombo("NotesBackColorCB", {clNone, 0x262626, 0x000000}, 0x262626));
        std::vector<TColor> anchor{clNone};
        anchor.insert(anchor.end(), standard.begin(), standard.end());
        addRow(QStringLiteral("Anchor line"), colorCombo("NotesAnchorLineColorCB", anchor, clNone));
        // The selected 0x123456 is not one of the three colours offered, so this combo covers a
        // stored colour outside the list.
        addRow(QStringLiteral("Sticky note"),
               colorCombo("StDefColorCB", {0xE6C09A, 0x75D2F3, 0xFFFFFFFF}, 0x123456));
        auto *sizes = new QComboBox(appearance);
        sizes->setObjectName(QStringLiteral("FontSizeCB"));
        sizes->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "24"});
        // In a combo that is not editable this selects the entry with the same text, here index 2.
        // A text missing from the list would leave the selection as it was.
        sizes->setCurrentText(QStringLiteral("10"));
        addRow(QStringLiteral("Font size"), sizes);
        auto *preview = new QTreeView(appearance);
        preview->setObjectName(QStringLiteral("FontPreviewVT"));
        preview->setMinimumSize(360, 130);
        // Seven rows precede it, so row is 7 here, and the preview spans all three columns.
        grid->addWidget(preview, row, 0, 1, 3);
    }

    void buildOthers()
    {
        // Attaches itself to the widget on construction; add() then finds it through the parent.
        auto *layout = new QVBoxLayout(others);
        (void)layout;
        // Backup page.
        add<QCheckBox>(others, "BackupFolderCB");
        add<QComboBox>(others, "BackupFolderTypeCB")->addItems({"Database folder", "Chosen folder"});
        add<QLineEdit>(others, "SelFolderEd");
        add<QPushButton>(others, "BrowseBtn");
        add<QCheckBox>(others, "BackupOnlineCB");
        add<QComboBox>(others, "BackupServiceCB")
            ->addItems({"QRVL Cloud", "Google Drive", "OneDrive", "Dropbox"});
        add<QPushButton>(others, "BackupAuthBtn");
        addSpin(others, "BackupIntUD", 1, 240, 24);
        addSpin(others, "BackupCopUD", 1, 100, 3);
        add<QPushButton>(others, "BackupBtn");
        add<QLabel>(others, "BackupLastLB");
        add<QLabel>(others, "BackupSizeLB");
        // Auto save.
        add<QCheckBox>(others, "AutoSaveCB");
        addSpin(others, "AutoSaveUD", 0, 120, 0);
        // Proxy: the switch outside its group.
        add<QCheckBox>(others, "ProxyCB");
        auto *proxyGroup = add<QGroupBox>(others, "ProxyGB");
        new QVBoxLayout(proxyGroup);
        add<QComboBox>(proxyGroup, "ProxyTypeCB")->addItems({"HTTP/HTTPS", "SOCKS4", "SOCKS5"});
        add<QLineEdit>(proxyGroup, "ProxyHostEd");
        add<QCheckBox>(proxyGroup, "ProxyAuthCB");
        auto *authPanel = add<QWidget>(proxyGroup, "ProxyAuthPan");
        // The panel sits inside the proxy group, so disabling the group also disables the user
        // name and password fields.
        new QVBoxLayout(authPanel);
        add<QLineEdit>(authPanel, "ProxyUserNameEd");
        add<QLineEdit>(authPanel, "ProxyPassEd");
        // General, Dropbox, logs.
        add<QRadioButton>(others, "StartModuleRB");
        add<QRadioButton>(others, "StartLastRB");
        add<QComboBox>(others, "StartModuleCB");
        add<QPushButton>(others, "CheckUpdBtn");
        add<QLabel>(others, "DropboxLab");
        add<QLabel>(others, "LogsFolderLbl")->setText(QStringLiteral("<a href=\"logs\">Logs</a>"));
        // Security.
        for (const char *name : {"LockMinModulesCBL", "LockModulesCBL"}) {
            auto *list = add<QListWidget>(others, name);
            for (const char *module : {"Today", "Calendar", "Mail"}) {
                auto *item = new QListWidgetItem(QLatin1String(module), list);
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // An item shows a check box only once it has a check state; the flag alone merely
                // allows the user to toggle it.
                item->setCheckState(Qt::Unchecked);
            }
        }
        add<QCheckBox>(others, "LockMinPrivateCB");
        add<QCheckBox>(others, "LockPrivateCB");
        // Trash and passwords.
        add<QCheckBox>(others, "CleaningCB");
        add<QRadioButton>(others, "AutoPurgeRB");
        addSpin(others, "AutoPurgeUD", 1, 1000, 30);
        add<QRadioButton>(others, "EmptyTrashRB");
        add<QCheckBox>(others, "PassClearCBCB");
        addSpin(others, "PassClearCBUD", 1, 999, 60);
        // The index does not follow the number: "30" is index 3, while "0" comes last at index 7.
        add<QComboBox>(others, "ToDosDeleteComplCB")
            ->addItems({"never", "1", "7", "30", "62", "183", "365", "0"});
        // Module pages.
        add<QComboBox>(others, "TasksDefReminderCB");
        add<QLineEdit>(others, "NotesFontEd");
        add<QPushButton>(others, "NotesFontBtn");
        add<QLineEdit>(others, "MailFontEd");
        add<QPushButton>(others, "MailFontBtn");
        add<QCheckBox>(others, "MailMarkReadCB");
        addSpin(others, "MailMarkReadUD", -1, 60, 3);
        add<QCheckBox>(others, "MailAutosaveCB");
        addSpin(others, "MailAutosaveUD", -1, 60, 3);
        add<QCheckBox>(others, "MailSendImmCB");
        add<QCheckBox>(others, "MailSendAllOnExitCB");
        add<QPushButton>(others, "MailKeywordsBtn");
        add<QLineEdit>(others, "MailSoundFileEd");
        add<QPushButton>(others, "MailPlayBtn");
        add<QPushButton>(others, "MailSoundBrowseBtn");
        add<QCheckBox>(others, "MailTransEnabledCB");
        add<QLabel>(others, "MailTransLangLbl");
        add<QComboBox>(others, "MailTransLangCB");
        add<QLabel>(others, "MailTransNeverLbl");
        add<QListWidget>(others, "MailTransNeverLB");
        add<QPushButton>(others, "MailTransNeverRemoveBtn");
        add<QPushButton>(others, "SpamResetBtn");
        add<QPushButton>(others, "CategoriesBtn");
        add<QPushButton>(others, "ToDosCategoriesBtn");
        add<QPushButton>(others, "FoldersBtn");
        add<QLabel>(others, "GoogleMeetingLbl");
        add<QLabel>(others, "GoogleMeeting2Lbl");
        add<QPushButton>(others, "GoogleMeetingAuthBtn");
        add<QPushButton>(others, "GoogleMeetingUnauthBtn");
        buildWeather();
    }

    // The weather page, hidden until a test shows it in place of the appearance page.
    void buildWeather()
    {
        // A child of the dialog and not of the hidden container, so a test can show this page by
        // itself.
        weather = new QWidget(&dialog);
        weather->setObjectName(QStringLiteral("WeatherTS"));
        weather->hide();
        // Relies on the dialog's layout, which the constructor creates before any page is built.
        dialog.layout()->addWidget(weather);
        auto *check = add<QCheckBox>(weather, "WeatherCB");
        check->setText(QStringLiteral("Show the weather forecast"));
        check->setChecked(true);
        auto *caption = new QLabel(QStringLiteral("Place:"), weather);
        auto *place = add<QComboBox>(weather, "WeatherLocationCB");
        place->setEditable(true);
        place->setMinimumWidth(320);
        // The caption has no object name, so get() cannot find it by name; this property links the
        // combo to it, stored as a plain QWidget pointer.
        place->setProperty("labelWidget", QVariant::fromValue<QWidget *>(caption));
        auto *locate = add<QPushButton>(weather, "WeatherLocBtn");
        locate->setText(QStringLiteral("Current location"));
        auto *lat = add<QLabel>(weather, "WeatherLatLbl");
        lat->setText(QStringLiteral("Latitude:"));
        auto *lng = add<QLabel>(weather, "WeatherLngLbl");
        lng->setText(QStringLiteral("Longitude:"));
        auto *units = add<QGroupBox>(weather, "WeatherTempRG");
        auto *local = add<QGroupBox>(weather, "WeatherLocalGB");
        new QVBoxLayout(local);
        add<QCheckBox>(local, "WeatherLocalUSCB");
        add<QCheckBox>(local, "WeatherLocalDECB");
        auto *provider = add<QLabel>(weather, "WeatherProviderLbl");
        // Laid out once every control exists (add() would put them into the layout as well).
        auto *grid = new QGridLayout(weather);
        grid->addWidget(check, 0, 0, 1, 3);
        grid->addWidget(caption, 1, 0);
        grid->addWidget(place, 1, 1);
        grid->addWidget(locate, 1, 2);
        grid->addWidget(lat, 2, 1);
        grid->addWidget(lng, 3, 1);
        grid->addWidget(units, 4, 1);
        grid->addWidget(local, 5, 1);
        grid->addWidget(provider, 6, 1);
        // Row 7 is the first one below the provider label in row 6 and takes the spare height,
        // which keeps the rows above together.
        grid->setRowStretch(7, 1);
    }

    TOptionsPageHooks m_savedHooks;
    TMainWindowServices m_savedServices;
};

} // namespace pagestest
