/*
 * Moves values between the options dialog's controls and the global settings, driven by the table
 * Rows. Each row names a control, the kind of conversion and the address of its setting, with A, B
 * and Partner as parameters whose meaning depends on the kind. LoadOptionRow fills a control from
 * its setting, CheckOptionRow tests typed numbers, and StoreOptionRow writes the control back, so
 * the check has to come before the store. Kinds that fit no common pattern use the load and store
 * functions above the table. Choice and colour tables translate between list positions and stored
 * values.
 */
#include "options/dialog/options_settings.h"

#include "app/core/colors.h"
#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/select_combos.h"
#include "db/db_connection.h"
#include "options/dialog/options_color_combos.h"
#include "options/dialog/options_page_tools.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using K = TOptionKind;
using namespace Settings;

enum {
    txtValueNotValid = 1607, // "%s": a number from %d to %d
};

// Searches by object name and by class, so a control of another class under the same name gives
// null. The load and store functions use the result directly: the dialog must have built its
// controls first.
template <class T> T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

QCheckBox *box(const TOptionsTableContext &ctx, const char *name)
{
    return child<QCheckBox>(ctx.Dialog, name);
}

QSpinBox *spin(const TOptionsTableContext &ctx, const char *name)
{
    return child<QSpinBox>(ctx.Dialog, name);
}

// Setting carries no type, so nothing checks the cast. T must be the exact type of the variable a
// row points to: a Check row needs a bool, a Spin row an int, an Edit row a QString.
template <class T> T &value(const TOptionRow &row)
{
    return *static_cast<T *>(row.Setting);
}

// In these tables the position is the item's index in its combo and the number is what gets
// stored. The items must be in the same order: choosing the third entry of PartItemsValues stores
// -1.
constexpr int YearViewMonthChoices[] = {3, 6, 9, 12, 18, 24, 30, 36, 42, 48};
constexpr int LockIntervals[] = {0, 5, 30, 120};
constexpr int DisplCatValues[] = {1, 0};
constexpr int PartItemsValues[] = {0, 1, -1};

constexpr unsigned OverdueColors[] = {
    0x20000000, 0x1FFFFFFF, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
    0xFFFF00,   0xC0C0C0,   0x808080, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x383838, 0xFFEEEE};
constexpr unsigned StickyColors[] = {0xE6C09A, 0x75D2F3, 0xA0D28A, 0xA6A6F4, 0xD3A6D6,  0xDFD099,
                                     0x7FB8F1, 0xD1A8F2, 0xE1B29F, 0xDFAFB4, 0x98B2D4,  0x82DAC1,
                                     0x8BD5AB, 0xC2D488, 0xB5B5F1, 0xCFC9C3, 0xFFFFFFFF};
constexpr unsigned NotesBackLight[] = {0x1FFFFFFF, 0x262626, 0x000000};
constexpr unsigned NotesBackDark[] = {0x1FFFFFFF, 0x000000, 0xFFFFFF};

// Module lists of the modules and security pages: every enabled module in display order (the
// passwords module only when it is offered), each item holding its module number.
constexpr int ModuleTextIds[ModuleCount] = {803, 121, 122, 123, 124, 127, 128, 126};

// Rows follow ModuleOrder, so a row's position says nothing about its module. Code reading the
// list has to take the number from Qt::UserRole, as storeLockMask does.
void fillModuleList(QListWidget *list, bool onlyEnabled, const std::function<bool(int)> &checked)
{
    list->clear();
    for (int position = 0; position < ModuleCount; ++position) {
        const int module = ModuleOrder[position];
        // The range is tested first, because module then indexes ModuleEnabled and ModuleTextIds.
        if (module < 0 || module >= ModuleCount || (onlyEnabled && !ModuleEnabled[module]))
            continue;
        auto *item = new QListWidgetItem(LangText(ModuleTextIds[module]), list);
        item->setData(Qt::UserRole, module);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked(module) ? Qt::Checked : Qt::Unchecked);
    }
}

// A negative StartModule selects StartLastRB. The combo lists enabled modules only, so a stored
// module that has been disabled, like a negative value, shows the first entry.
void loadStartModule(const TOptionsTableContext &ctx, const TOptionRow &)
{
    auto *combo = child<QComboBox>(ctx.Dialog, "StartModuleCB");
    combo->clear();
    for (const int module : ModuleOrder)
        if (module >= 0 && module < ModuleCount && ModuleEnabled[module])
            combo->addItem(LangText(ModuleTextIds[module]), module);
    const int index = combo->findData(Options.StartModule);
    combo->setCurrentIndex(index >= 0 ? index : 0);
    child<QRadioButton>(ctx.Dialog, "StartModuleRB")->setChecked(Options.StartModule >= 0);
    child<QRadioButton>(ctx.Dialog, "StartLastRB")->setChecked(Options.StartModule < 0);
}

// Gives -1 when the other radio button is chosen, and also when the combo has no current entry to
// take a module number from.
void storeStartModule(const TOptionsTableContext &ctx, const TOptionRow &)
{
    auto *combo = child<QComboBox>(ctx.Dialog, "StartModuleCB");
    const bool chosen =
        child<QRadioButton>(ctx.Dialog, "StartModuleRB")->isChecked() && combo->currentIndex() >= 0;
    Options.StartModule = chosen ? combo->currentData().toInt() : -1;
}

void loadBackupFolder(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const QString db = ctx.DB ? ctx.DB->DatabaseName() : QString();
    // With a database open the box shows the folder as resolved for it, otherwise the setting as
    // stored. storeBackupFolder keeps whatever text the box then holds.
    child<QLineEdit>(ctx.Dialog, "SelFolderEd")
        ->setText(db.isEmpty() ? Backup.Folder : ResolveBackupFolder(db, Backup.FolderType, Backup.Folder));
}

void storeBackupFolder(const TOptionsTableContext &ctx, const TOptionRow &)
{
    Backup.Folder = child<QLineEdit>(ctx.Dialog, "SelFolderEd")->text();
}

void loadProxyAuth(const TOptionsTableContext &ctx, const TOptionRow &)
{
    // The box is ticked only when user name and password are both set, but the two fields are
    // filled in either case.
    box(ctx, "ProxyAuthCB")->setChecked(!Proxy.Username.isEmpty() && !Proxy.Password.isEmpty());
    child<QLineEdit>(ctx.Dialog, "ProxyUserNameEd")->setText(Proxy.Username);
    child<QLineEdit>(ctx.Dialog, "ProxyPassEd")->setText(Proxy.Password);
}

// Only the box itself clears a stored login: a proxy type that cannot carry one merely disables it.
void storeProxyAuth(const TOptionsTableContext &ctx, const TOptionRow &)
{
    if (box(ctx, "ProxyAuthCB")->isChecked()) {
        Proxy.Username = child<QLineEdit>(ctx.Dialog, "ProxyUserNameEd")->text();
        Proxy.Password = child<QLineEdit>(ctx.Dialog, "ProxyPassEd")->text();
    } else {
        Proxy.Username.clear();
        Proxy.Password.clear();
    }
}

void loadTheme(const TOptionsTableContext &ctx, const TOptionRow &)
{
    auto *combo = child<QComboBox>(ctx.Dialog, "ThemeCB");
    combo->clear();
    combo->addItem(LangText(363));
    combo->addItems(OptionTextLines(362));
    // The first entry stands for the stored value 2, and the others follow one place later than
    // their number: 0 shows entry 1 and 1 shows entry 2. The clamp keeps an unknown number inside
    // the list.
    combo->setCurrentIndex(Options.Theme == 2 ? 0 : std::clamp(Options.Theme + 1, 0, combo->count() - 1));
}

// Disabled modules are listed too, unlike in the lock lists, or they could not be switched on
// again. The ticks are only loaded here, since the row is a Step.
void loadModules(const TOptionsTableContext &ctx, const TOptionRow &)
{
    auto *list = child<QListWidget>(ctx.Dialog, "ModulesCBL");
    list->clear();
    for (const int module : ModuleOrder) {
        if (module < 0 || module >= ModuleCount)
            continue;
        auto *item = new QListWidgetItem(LangText(ModuleTextIds[module]), list);
        item->setData(Qt::UserRole, module);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ModuleEnabled[module] ? Qt::Checked : Qt::Unchecked);
    }
}

// One row, registered under CheckBox1, serves all seven boxes. Box n is bit n - 1, so with only
// CheckBox1 and CheckBox3 ticked the setting is 1 + 4 = 5.
void loadWorkDays(const TOptionsTableContext &ctx, const TOptionRow &)
{
    for (int tag = 1; tag <= 7; ++tag)
        box(ctx, QStringLiteral("CheckBox%1").arg(tag).toLatin1().constData())
            ->setChecked(Tasks.WorkDays & (1 << (tag - 1)));
}

void storeWorkDays(const TOptionsTableContext &ctx, const TOptionRow &)
{
    int days = 0;
    for (int tag = 1; tag <= 7; ++tag)
        if (box(ctx, QStringLiteral("CheckBox%1").arg(tag).toLatin1().constData())->isChecked())
            days |= 1 << (tag - 1);
    Tasks.WorkDays = days;
}

void loadReminder(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const int minutes = Tasks.DefaultReminderMinutesBefore;
    // A negative setting passes 0.0 for both numbers. Zero minutes still passes 1.0 as the first,
    // which keeps a reminder at the start time apart from none.
    FillReminderOffsets(child<QComboBox>(ctx.Dialog, "TasksDefReminderCB"), minutes < 0 ? 0.0 : 1.0,
                        minutes < 0 ? 0.0 : minutes / qrvl::MinutesPerDay, false);
}

// The value 2 has no entry of its own: 0 and 1 show entries 0 and 1, 2 also shows entry 1, 3 shows
// entry 2 and 4 shows entry 3.
void loadShowTimes(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const int v = Tasks.ShowTimesType;
    SetOptionItemIndex(child<QWidget>(ctx.Dialog, "TasksShowTimesValuesCB"), v < 2 ? std::max(v, 0) : v - 1);
}

// The reverse of loadShowTimes, stepping over 2: entry 1 stores 1 and entry 2 stores 3. No
// selection counts as entry 0.
void storeShowTimes(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const int i = OptionItemIndex(child<QWidget>(ctx.Dialog, "TasksShowTimesValuesCB"));
    Tasks.ShowTimesType = i >= 2 ? i + 1 : std::max(i, 0);
}

void loadLunar(const TOptionsTableContext &ctx, const TOptionRow &)
{
    box(ctx, "TasksLunarCB")->setChecked(Tasks.AlternativeCalendar == 1);
}

void storeLunar(const TOptionsTableContext &ctx, const TOptionRow &)
{
    Tasks.AlternativeCalendar = box(ctx, "TasksLunarCB")->isChecked() ? 1 : 0;
}

// "-1" means the user never decided: the box shows the default and only a change is stored.
void loadViewOptionsList(const TOptionsTableContext &ctx, const TOptionRow &)
{
    box(ctx, "ToDosViewOptionsListCB")->setChecked(ToDos.ViewOptionsList != 1);
}

// Unticked is stored as 1. Ticked is stored as 0 only if the setting was 1 before, so an undecided
// -1 that was loaded as ticked stays -1 when the user leaves the box alone.
void storeViewOptionsList(const TOptionsTableContext &ctx, const TOptionRow &)
{
    if (!box(ctx, "ToDosViewOptionsListCB")->isChecked())
        ToDos.ViewOptionsList = 1;
    else if (ToDos.ViewOptionsList == 1)
        ToDos.ViewOptionsList = 0;
}

void loadCalcParent(const TOptionsTableContext &ctx, const TOptionRow &)
{
    box(ctx, "ToDosCalcParentCompletionCB")->setChecked(ToDos.CalcParentCompletion == 1);
}

// The same scheme as for the view options, but with unticked as the default: -1 loads unticked and
// stays -1 unless the box is ticked, which stores 1. Unticking a stored 1 gives 0.
void storeCalcParent(const TOptionsTableContext &ctx, const TOptionRow &)
{
    if (box(ctx, "ToDosCalcParentCompletionCB")->isChecked())
        ToDos.CalcParentCompletion = 1;
    else if (ToDos.CalcParentCompletion == 1)
        ToDos.CalcParentCompletion = 0;
}

void loadWeather(const TOptionsTableContext &ctx, const TOptionRow &)
{
    // The location "0" stands for no place. It unticks the box whatever WeatherEnabled says, and
    // the edit field is left empty instead of showing the digit.
    box(ctx, "WeatherCB")->setChecked(Tasks.WeatherEnabled && Tasks.WeatherLocation != QLatin1String("0"));
    auto *place = child<QComboBox>(ctx.Dialog, "WeatherLocationCB");
    place->setEditText(Tasks.WeatherLocation == QLatin1String("0") ? QString() : Tasks.WeatherLocation);
    // The weather page keeps the chosen place beside the box, whose text may be a search.
    ctx.Dialog->setProperty("FLocationName", Tasks.WeatherLocation);
    // The position travels with the name in these properties. storeWeather reads all three back,
    // so code that changes the name must set latitude and longitude too.
    ctx.Dialog->setProperty("FLocationLat", Tasks.WeatherWeatherLat);
    ctx.Dialog->setProperty("FLocationLng", Tasks.WeatherWeatherLng);
    box(ctx, "WeatherLocalUSCB")->setChecked(Tasks.WeatherLocalProviders.contains(QLatin1String("US")));
    box(ctx, "WeatherLocalDECB")->setChecked(Tasks.WeatherLocalProviders.contains(QLatin1String("DE")));
}

// The place chosen on the weather page with its position; a text typed into the box but never
// chosen is no place.
void storeWeather(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const QString place = ctx.Dialog->property("FLocationName").toString().trimmed();
    const QString location = place.isEmpty() ? QStringLiteral("0") : place;
    Tasks.WeatherLocation = location;
    Tasks.WeatherWeatherLat = ctx.Dialog->property("FLocationLat").toDouble();
    Tasks.WeatherWeatherLng = ctx.Dialog->property("FLocationLng").toDouble();
    // The weather cannot be stored as enabled without a place, even with the box ticked.
    Tasks.WeatherEnabled = box(ctx, "WeatherCB")->isChecked() && location != QLatin1String("0");
    // The list is rebuilt from the two boxes, each name followed by a space: both ticked give "US
    // DE ". loadWeather only looks for the names inside it.
    QString providers;
    if (box(ctx, "WeatherLocalUSCB")->isChecked())
        providers += QLatin1String("US ");
    if (box(ctx, "WeatherLocalDECB")->isChecked())
        providers += QLatin1String("DE ");
    Tasks.WeatherLocalProviders = providers;
}

// One number holds three states: negative is no cleaning, 0 is EmptyTrashRB and a positive number
// is the days for AutoPurgeRB. With cleaning off EmptyTrashRB is still selected, so one of the two
// radio buttons is always chosen.
void loadTrashCleaning(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const int days = Trash.DeleteDays;
    box(ctx, "CleaningCB")->setChecked(days >= 0);
    child<QRadioButton>(ctx.Dialog, "AutoPurgeRB")->setChecked(days > 0);
    child<QRadioButton>(ctx.Dialog, "EmptyTrashRB")->setChecked(days < 1);
    if (days > 0)
        spin(ctx, "AutoPurgeUD")->setValue(days);
}

// CleaningCB is asked first, because the radio buttons keep a selection even while it is unticked.
void storeTrashCleaning(const TOptionsTableContext &ctx, const TOptionRow &)
{
    if (!box(ctx, "CleaningCB")->isChecked())
        Trash.DeleteDays = -1;
    else if (child<QRadioButton>(ctx.Dialog, "AutoPurgeRB")->isChecked())
        Trash.DeleteDays = spin(ctx, "AutoPurgeUD")->value();
    else
        Trash.DeleteDays = 0;
}

// Shared by the two lock lists; the row supplies both the list's name and the mask. Bit n stands
// for module n, not for the list's nth line.
void loadLockMask(const TOptionsTableContext &ctx, const TOptionRow &row)
{
    const int mask = value<int>(row);
    fillModuleList(child<QListWidget>(ctx.Dialog, row.Control), true,
                   [mask](int module) { return mask & (1 << module); });
}

// The bits above the modules belong to later lock kinds: they stay set.
void storeLockMask(const TOptionsTableContext &ctx, const TOptionRow &row)
{
    // Starts with every bit set and clears those of the modules not to be locked. With modules 0
    // and 2 ticked, bits 0 and 2 are the only module bits left.
    unsigned mask = 0xFFFFFFFFu;
    std::array<bool, ModuleCount> checked{};
    auto *list = child<QListWidget>(ctx.Dialog, row.Control);
    for (int i = 0; i < list->count(); ++i) {
        const int module = list->item(i)->data(Qt::UserRole).toInt();
        if (module >= 0 && module < ModuleCount)
            checked[module] = list->item(i)->checkState() == Qt::Checked;
    }
    // Goes through all modules, not just the listed ones: a disabled module loses its bit although
    // it has no line in the list.
    for (int module = 0; module < ModuleCount; ++module)
        if (!ModuleEnabled[module] || !checked[module])
            mask &= ~(1u << module);
    value<int>(row) = int(mask);
}

// The partial state means that private items are hidden in some modules and shown in others, which
// a plain box could not show.
void loadShowPrivate(const TOptionsTableContext &ctx, const TOptionRow &)
{
    QCheckBox *check = box(ctx, "ShowPrivateCB");
    check->setTristate(true);
    check->setCheckState(PrivateShownEverywhere()    ? Qt::Checked
                         : PrivateHiddenEverywhere() ? Qt::Unchecked
                                                     : Qt::PartiallyChecked);
}

void storeShowPrivate(const TOptionsTableContext &ctx, const TOptionRow &)
{
    const Qt::CheckState state = box(ctx, "ShowPrivateCB")->checkState();
    // A box left in the partial state must not change the separate flags of the modules; a full
    // tick or none sets them all alike.
    if (state == Qt::PartiallyChecked)
        return;
    PrivateHiddenInModule.fill(state != Qt::Checked);
}

void loadAutoRun(const TOptionsTableContext &ctx, const TOptionRow &)
{
    QCheckBox *check = box(ctx, "AutoRunCB");
    // The state is asked from AutorunIsOn, as this row has no setting to read.
    check->setChecked(AutorunIsOn());
    check->setEnabled(AutorunChangeable());
}

// clang-format off
const TOptionRow Rows[] = {
    // General
    {"MinimizeCB", K::Check, &Options.MinimizeToTray},
    {"MinOnCloseCB", K::Check, &Options.MinimizeOnClose},
    {"AutoRunCB", K::Step, nullptr, 0, 0, nullptr, loadAutoRun},
    {"SingleCopyCB", K::Check, &Options.SingleCopy},
    {"AutoCheckUpdCB", K::Check, &Options.AutoCheckUpdates},
    {"UpdateChannelCB", K::ItemBool, &Update.Channel, 0},
    {"DisableTooltipsCB", K::Check, &Options.DisableTooltips},
    {"TagsDontDetectCB", K::Check, &Tags.DontDetect},
    {"StoreStatisticsCB", K::Check, &Options.StoreStatistics},
    {"SysFormatsCB", K::Check, &Formats.UseSystem},
    {"DateFormatCB", K::Format, &Formats.ShortDate, 0},
    {"TimeFormatCB", K::Format, &Formats.Time, 1},
    {"StartModuleCB", K::Custom, &Options.StartModule, 0, 0, nullptr, loadStartModule, storeStartModule},
    // Portable: the desktop integration, written by its OK step
    {"AssociateExtCB", K::Step, nullptr, 0, 0, nullptr, LoadPortableIntegration},
    // Auto save
    {"AutoSaveCB", K::CoupledSpin, &Options.AutoSaveTime, 0, 0, "AutoSaveUD"},
    {"MinimSaveCB", K::Check, &Options.MinimSave},
    // Backup
    {"BackupFolderCB", K::CheckedIndex, &Backup.FolderType, 0, -1, "BackupFolderTypeCB"},
    {"SelFolderEd", K::Custom, &Backup.Folder, 0, 0, nullptr, loadBackupFolder, storeBackupFolder},
    {"BackupOnlineCB", K::CheckedIndex, &Backup.OnlineType, 0, -1, "BackupServiceCB"},
    {"BackupIntUD", K::Spin, &Backup.Interval},
    {"BackupCopUD", K::Spin, &Backup.Copies},
    // Spelling
    {"SpChTasksCB", K::Bit, &Options.SpellCheckModules, 3},
    {"SpChToDosCB", K::Bit, &Options.SpellCheckModules, 4},
    {"SpChNotesCB", K::Bit, &Options.SpellCheckModules, 2},
    {"SpChContCB", K::Bit, &Options.SpellCheckModules, 0},
    {"SpChMailsCB", K::Bit, &Options.SpellCheckModules, 7},
    {"SpChPassCB", K::Bit, &Options.SpellCheckModules, 10},
    {"CapitalizeFirstCB", K::Check, &Options.CapitalizeFirstLetter},
    // Proxy
    {"ProxyCB", K::CheckedIndex, &Proxy.Type, 1, 0, "ProxyTypeCB"},
    {"ProxyHostEd", K::Edit, &Proxy.Host},
    {"ProxyPortEd", K::NumberEdit, &Proxy.Port, 0, 65535},
    {"ProxyAuthCB", K::Custom, &Proxy.Username, 0, 0, nullptr, loadProxyAuth, storeProxyAuth},
    // Appearance
    {"FontSizeCB", K::FontSize, &MainForm.FontSize, 6, 72},
    {"SubFormSmallFontCB", K::Check, &MainForm.SubFormSmallFont},
    {"GridLinesColorCB", K::Colour, &Options.GridLinesColor, ctStandard},
    {"AlternateLinesColorCB", K::Colour, &Options.AlternateLinesColor, ctLine},
    {"ThemeCB", K::Step, &Options.Theme, 0, 0, nullptr, loadTheme},
    // Previous versions
    {"PrevVerDaysCB", K::GatedSpin, &Options.PrevVersionsDays, 0, 90, "PrevVerDaysUD"},
    {"PrevVerStepsCB", K::GatedSpin, &Options.PrevVersionsSteps, 0, 10, "PrevVerStepsUD"},
    // Modules, written by their OK step
    {"ModulesCBL", K::Step, nullptr, 0, 0, nullptr, loadModules},
    // Today
    {"TodayTaskCB", K::Check, &Today.Task},
    {"TodayTasksPrevUD", K::Spin, &Today.TasksPreview},
    {"TodayTasksPriorUD", K::Spin, &Today.TasksPreviewPrior},
    {"TodayTasksHideComplCB", K::Check, &Today.TasksHideCompl},
    {"ToDayToDoCB", K::Check, &Today.ToDo},
    {"TodayToDosPrevUD", K::Spin, &Today.ToDosPreview},
    {"TodayDueDateCB", K::Check, &Today.DueDate},
    {"TodayToDosHideComplCB", K::Check, &Today.HideCompl},
    {"ToDayMailCB", K::Check, &Today.Mail},
    {"TodayAnniversCB", K::Check, &Today.Anniversaries},
    // Calendar
    {"CheckBox1", K::Custom, &Tasks.WorkDays, 0, 0, nullptr, loadWorkDays, storeWorkDays},
    {"WorkStartDTP", K::TimeOfDay, &Tasks.WorkStart},
    {"WorkEndDTP", K::TimeOfDay, &Tasks.WorkEnd},
    {"TasksShOnlyWorkTimeCB", K::Check, &Tasks.ShowOnlyWorkTime},
    {"TasksFirstDayCB", K::ItemIndex, &Tasks.FirstDay, 0},
    {"TasksShOnlyWorkDaysCB", K::Check, &Tasks.ShowOnlyWorkDays},
    {"TasksLunarCB", K::Custom, &Tasks.AlternativeCalendar, 0, 0, nullptr, loadLunar, storeLunar},
    {"TasksDefReminderCB", K::Step, &Tasks.DefaultReminderMinutesBefore, 0, 0, nullptr, loadReminder},
    {"TasksWeekDaysCB", K::ItemIndex, &Tasks.WeekViewDays, 3},
    {"TasksMonthWeeksCB", K::ItemIndex, &Tasks.MonthViewWeeks, 2},
    {"TasksYearMonthsCB", K::ItemValue, &Tasks.YearViewMonths, vtYearViewMonths},
    {"TasksAgendaDayOrderCB", K::ItemBool, &Tasks.AgendaLeftToRight, 1},
    {"TasksShowTimesValuesCB", K::Custom, &Tasks.ShowTimesType, 0, 0, nullptr, loadShowTimes, storeShowTimes},
    {"TasksShowMonthWeekNumbersCB", K::Check, &Tasks.ShowMonthWeekNumbers},
    {"TasksRemembTableDatesCB", K::Check, &Tasks.RemembTableDates},
    {"TasksDontStrikeCB", K::Check, &Tasks.DontStrike},
    {"TasksDisplCatCB", K::ItemValue, &Tasks.DisplCat, vtDisplCat},
    {"TaskBackgrCB", K::Colour, &Options.TaskBackgrColor, ctStandard},
    {"TasksPartItemsCB", K::ItemValue, &Tasks.DontAskForPartItems, vtPartItems},
    // Weather
    {"WeatherCB", K::Custom, &Tasks.WeatherLocation, 0, 0, nullptr, loadWeather, storeWeather},
    {"WeatherTempRG", K::ItemIndex, &Tasks.WeatherTempUnits, 0},
    // To-dos
    {"ToDosDeleteComplCB", K::ItemValue, &ToDos.DeleteCompletedDaysAfter, vtToDoPurgeDays},
    {"ToDosNoneTimeOnCheckCB", K::Check, &ToDos.NoneTimeOnCheck},
    {"ToDosShowInScheduleCB", K::Check, &ToDos.ShowInSchedule},
    {"ToDosShowSubCB", K::Check, &ToDos.ShowSubCount},
    {"ToDosNoDateOnTopCB", K::Check, &ToDos.NoDateOnTop},
    {"ToDosDontStrikeCB", K::Check, &ToDos.DontStrike},
    {"ToDosDisplCatCB", K::ItemValue, &ToDos.DisplCat, vtDisplCat},
    {"ToDosPartItemsCB", K::ItemValue, &ToDos.DontAskForPartItems, vtPartItems},
    {"ToDosViewOptionsListCB", K::Custom, &ToDos.ViewOptionsList, 0, 0, nullptr, loadViewOptionsList, storeViewOptionsList},
    {"ToDosCalcParentCompletionCB", K::Custom, &ToDos.CalcParentCompletion, 0, 0, nullptr, loadCalcParent, storeCalcParent},
    {"ToDosDontGroupCompletedCB", K::Check, &ToDos.DontGroupCompleted},
    {"ToDosOverdueColorCB", K::Colour, &ToDos.OverdueColor, ctOverdue},
    // Notes
    {"NotesFontEd", K::Font, &NotesDefFont},
    {"NotesBackColorCB", K::Colour, &Notes.BackColor, ctNotesBack},
    {"NotesTreeBackColorCB", K::Colour, &Notes.TreeBackColor, ctNotesBack},
    {"NotesShowSubCB", K::Check, &Notes.ShowSubCount},
    {"NotesShowTreeLinesCB", K::Check, &Notes.ShowTreeLines},
    {"NotesAnchorLineToMarkerCB", K::Check, &Notes.AnchorLineToMarker},
    {"NotesAnchorLineColorCB", K::Colour, &Notes.AnchorLineColor, ctAnchorLine},
    // Sticky notes
    {"StDefColorCB", K::Colour, &Sticky.Color, ctSticky},
    {"StDefWidthUD", K::Spin, &Sticky.Width},
    {"StDefHeightUD", K::Spin, &Sticky.Height},
    // Contacts
    {"ContCollectEmailsCB", K::Check, &Contacts.CollectEmails},
    {"ContExitCodeEd", K::Edit, &Contacts.ExitCode},
    {"ContNoPictureCB", K::Check, &Contacts.NoPicture},
    {"ContGroupsShowTreeLinesCB", K::Check, &Contacts.GroupsShowTreeLines},
    // Mail
    {"MailSendImmCB", K::Check, &Mail.SendImmediately},
    {"MailSendAllOnExitCB", K::Check, &Mail.SendAllOnExit},
    {"MailCheckDefClientCB", K::Check, &Mail.CheckDefClient},
    {"MailCheckAttCB", K::Check, &Mail.CheckForMissingAttachments},
    {"MailNeverSendRRCB", K::Check, &Mail.NeverSendReadReceipt},
    {"MailCheckSubjCB", K::Check, &Mail.CheckForEmptySubject},
    {"MailShowProgressDialogCB", K::Check, &Mail.ShowProgressDialog},
    // Mail display
    {"MailDefPlainRB", K::RadioBool, &Mail.DefTextFormat, 0, 0, "MailDefHTMLRB"},
    {"MailFontEd", K::Font, &MailDefFont},
    {"MailBackColorCB", K::Colour, &Mail.BackColor, ctLine},
    {"MailReplyFormatCB", K::Check, &Mail.ReplyFormat},
    {"MailMarkReadCB", K::GatedSpin, &Mail.MarkReadAfter, -1, 0, "MailMarkReadUD"},
    {"MailReplyNumbersCB", K::Check, &Mail.ReplyNumbers},
    {"MailDontDownloadImagesCB", K::Check, &Mail.DontDownloadImages},
    {"MailImagesCollectedCB", K::Check, &Mail.ImagesCollected},
    {"MailAutosaveCB", K::CoupledSpin, &Mail.AutoSaveAfter, 0, 0, "MailAutosaveUD"},
    {"MailShowNextCB", K::Check, &Mail.ShowNext},
    {"MailQuoteAllCB", K::CheckInverted, &Mail.DontQuote},
    {"MailQuoteSelCB", K::CheckInverted, &Mail.DontQuoteSelected},
    {"MailEditSubjectCB", K::Check, &Mail.EditSubject},
    // Mail notifications
    {"MailShowToastsCB", K::Check, &Mail.ShowToasts},
    {"MailShowIndividualRB", K::RadioBool, &Mail.ShowIndividual, 0, 0, "MailShowTotalOnlyRB"},
    {"MailPlaySoundCB", K::Check, &Mail.PlaySound},
    {"MailSoundFileEd", K::Edit, &Mail.SoundFile},
    // Translation; the language lists are filled by their page
    {"MailTransEnabledCB", K::Check, &Mail.TranslationEnabled},
    // Spam
    {"SpamExclContCB", K::Check, &SpamFilter.ExclContacts},
    {"SpamMarkReadCB", K::Check, &SpamFilter.MarkRead},
    {"SpamDeleteRB", K::RadioBool, &SpamFilter.Delete, 0, 0, "SpamMoveRB"},
    // Passwords
    {"PassClearCBCB", K::GatedSpin, &Passwords.ClearCBSecondsAfter, 0, 60, "PassClearCBUD"},
    {"PassShowIconCB", K::Check, &Passwords.ShowIcon},
    {"PassShowPassCB", K::Check, &Passwords.ShowPassField},
    {"PassAutoGenCB", K::Check, &Passwords.AutoGenerate},
    // Trash
    {"TrashDisabledCB", K::CheckInverted, &Trash.Enabled},
    {"CleaningCB", K::Custom, &Trash.DeleteDays, 0, 0, nullptr, loadTrashCleaning, storeTrashCleaning},
    // Sync
    {"SyncFullLogsCB", K::Check, &Sync.FullLogs},
    {"SyncConflictRG", K::ItemBool, &Sync.ConflictReplace, 0},
    // Security
    {"LockMinModulesCBL", K::Custom, &Lock.MinModules, 0, 0, nullptr, loadLockMask, storeLockMask},
    {"LockMinPrivateCB", K::Check, &Lock.MinPrivate},
    {"LockModulesCBL", K::Custom, &Lock.Modules, 0, 0, nullptr, loadLockMask, storeLockMask},
    {"LockPrivateCB", K::Check, &Lock.Private},
    {"LockIntervalCB", K::ItemValue, &Lock.Interval, vtLockIntervals},
    {"ClearFilesHistoryCB", K::Check, &Security.ClearFilesHistory},
    {"ShowPrivateCB", K::Custom, &PrivateHiddenInModule, 0, 0, nullptr, loadShowPrivate, storeShowPrivate},
    {"ExportPrivateCB", K::Check, &Options.ExportPrivate},
};
// clang-format on

QString fontText(const QFont &font)
{
    return font.family() + u' ' + QString::number(font.pointSize());
}

QString formatInEffect(int which)
{
    // Reads the format in use, not the Formats member the row points to. The two can differ, for
    // instance when the system formats are used.
    return which == 0 ? DateTimeFormats.ShortDateFormat : DateTimeFormats.ShortTimeFormat;
}

} // namespace

QStringList OptionTextLines(int id)
{
    QString text = LangText(id);
    // The pair is replaced before the single characters; otherwise "a\r\nb" would become "a||b"
    // and give an empty line in between. A bar in the text itself separates lines too, and an
    // empty text gives one empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("|")).replace(u'\r', u'|').replace(u'\n', u'|');
    return text.split(u'|');
}

// The table has static storage, so the span stays valid for the whole run.
std::span<const TOptionRow> OptionsSettingsTable()
{
    return Rows;
}

// The returned spans view constant arrays and need no owner. An unknown number gives an empty
// span, for which NearestValue returns its argument and NearestValueIndex returns -1.
std::span<const int> OptionValueTable(int table)
{
    switch (table) {
    case vtYearViewMonths:
        return YearViewMonthChoices;
    case vtToDoPurgeDays:
        return ToDoPurgeDays;
    case vtLockIntervals:
        return LockIntervals;
    case vtDisplCat:
        return DisplCatValues;
    case vtPartItems:
        return PartItemsValues;
    }
    return {};
}

int NearestValue(int value, std::span<const int> table)
{
    if (table.empty())
        return value;
    int best = table[0];
    // A later entry wins only when strictly nearer, so a tie keeps the earlier one: in
    // LockIntervals 75 is 45 away from both 30 and 120 and gives 30. The subtraction is done in 64
    // bits because it could overflow int.
    for (const int entry : table)
        if (std::abs(qint64(entry) - value) < std::abs(qint64(best) - value))
            best = entry;
    return best;
}

int NearestValueIndex(int value, std::span<const int> table)
{
    // The search for an equal entry succeeds for any table that is not empty, since NearestValue
    // then returns one of its entries. A lock interval of 60 gives 30 and so index 2.
    const int nearest = NearestValue(value, table);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == nearest)
            return int(i);
    return -1;
}

// ctAnchorLine is not handled here and gives an empty span; FillOptionColourCombo puts that list
// together itself.
std::span<const unsigned> OptionColourTable(int table)
{
    switch (table) {
    case ctStandard:
        return StandardColors;
    case ctLine:
        return LineColors;
    case ctOverdue:
        return OverdueColors;
    case ctSticky:
        return StickyColors;
    case ctNotesBack:
        // The theme is asked at each call, so a combo filled earlier keeps the colours of the
        // theme of that moment until it is filled again.
        return UseDarkTheme() ? std::span<const unsigned>(NotesBackDark)
                              : std::span<const unsigned>(NotesBackLight);
    }
    return {};
}

void FillOptionColourCombo(QWidget *control, int table, int colour)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    std::vector<TColor> colours;
    // The anchor line offers the standard colours with clNone in front. The other lists are taken
    // from OptionColourTable as they are.
    if (table == ctAnchorLine) {
        colours.push_back(clNone);
        for (const unsigned c : StandardColors)
            colours.push_back(c);
    } else {
        for (const unsigned c : OptionColourTable(table))
            colours.push_back(c);
    }
    FillColorCombo(combo, colours, TColor(colour), false);
}

// Reads the colour stored with the current entry, not its text. Without a current entry the result
// is 0.
int OptionColourComboValue(QWidget *control)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    return int(TColor(combo->currentData(ComboColorRole).toLongLong()));
}

int OptionItemIndex(QWidget *control)
{
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->currentIndex();
    // A group of radio buttons is treated like a combo: the index is the button's place among the
    // children found, so the order in which the buttons were created decides which value they
    // stand for. With none checked the result is -1.
    const QList<QRadioButton *> buttons = control->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

// The counterpart of OptionItemIndex. An index outside the range goes to the nearest end, so with
// five entries -1 selects the first and 9 the last, and a damaged setting still shows a valid
// choice.
void SetOptionItemIndex(QWidget *control, int index)
{
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setCurrentIndex(std::clamp(index, 0, combo->count() - 1));
        return;
    }
    const QList<QRadioButton *> buttons = control->findChildren<QRadioButton *>();
    if (!buttons.isEmpty())
        buttons[std::clamp(index, 0, int(buttons.size()) - 1)]->setChecked(true);
}

// The row's kind decides both the widget class and the setting's type. The static casts below
// check neither, so a new row has to match the dialog's control on both counts.
void LoadOptionRow(const TOptionsTableContext &ctx, const TOptionRow &row)
{
    QWidget *control = child<QWidget>(ctx.Dialog, row.Control);
    // Checked in debug builds only, where it names the control that a row has but the dialog
    // lacks.
    Q_ASSERT_X(control, "LoadOptionRow", row.Control);
    switch (row.Kind) {
    case K::Check:
        static_cast<QCheckBox *>(control)->setChecked(value<bool>(row));
        break;
    case K::CheckInverted:
        static_cast<QCheckBox *>(control)->setChecked(!value<bool>(row));
        break;
    case K::Spin:
        static_cast<QSpinBox *>(control)->setValue(value<int>(row));
        break;
    // Here 0 means off, so a single number serves the box and the spin box.
    case K::CoupledSpin: {
        const int v = value<int>(row);
        static_cast<QCheckBox *>(control)->setChecked(v != 0);
        spin(ctx, row.Partner)->setValue(v);
        break;
    }
    case K::GatedSpin: {
        const int v = value<int>(row);
        // A is the value for off and anything above it is on. While off, the spin box offers B as
        // a suggestion, or the setting itself if B is 0. With A 0 and B 90, a stored 0 shows an
        // unticked box beside 90 and a stored 14 a ticked one beside 14.
        const bool on = v > row.A;
        static_cast<QCheckBox *>(control)->setChecked(on);
        spin(ctx, row.Partner)->setValue(on || row.B == 0 ? v : row.B);
        break;
    }
    // A is the value of the partner's first entry. For the proxy, where A is 1, type 2 ticks the
    // box and selects index 1, while type 0 leaves it unticked and shows index 0.
    case K::CheckedIndex: {
        const int v = value<int>(row);
        static_cast<QCheckBox *>(control)->setChecked(v >= row.A);
        SetOptionItemIndex(child<QWidget>(ctx.Dialog, row.Partner), std::max(v - row.A, 0));
        break;
    }
    case K::Edit:
        static_cast<QLineEdit *>(control)->setText(value<QString>(row));
        break;
    case K::NumberEdit:
        static_cast<QLineEdit *>(control)->setText(QString::number(value<int>(row)));
        break;
    case K::FontSize:
        static_cast<QComboBox *>(control)->setEditText(QString::number(value<int>(row)));
        break;
    case K::ItemIndex:
        // A is the value of the first entry: with A 3, five days show index 2.
        SetOptionItemIndex(control, value<int>(row) - row.A);
        break;
    case K::ItemBool:
        // A tells which value comes first: 1 puts true at index 0, 0 puts false there.
        SetOptionItemIndex(control, value<bool>(row) == (row.A != 0) ? 0 : 1);
        break;
    case K::RadioBool:
        static_cast<QRadioButton *>(control)->setChecked(value<bool>(row));
        // Both buttons are set, because Qt refuses to uncheck the checked button of an exclusive
        // group. For false it is checking the partner that moves the selection.
        child<QRadioButton>(ctx.Dialog, row.Partner)->setChecked(!value<bool>(row));
        break;
    case K::ItemValue: {
        const std::span<const int> table = OptionValueTable(row.A);
        // The purge age snaps to a listed one at once, as the page can show no other.
        if (row.A == vtToDoPurgeDays)
            value<int>(row) = NearestValue(value<int>(row), table);
        // For the other tables the setting is left alone here. A lock interval of 60 shows the
        // entry for 30 and becomes 30 only when the row is stored.
        SetOptionItemIndex(control, NearestValueIndex(value<int>(row), table));
        break;
    }
    case K::Format: {
        auto *combo = static_cast<QComboBox *>(control);
        const QString format = formatInEffect(row.A);
        int index = combo->findText(format, Qt::MatchExactly);
        // A format missing from the list is put in front, so that the box shows what is in effect
        // and storing without a change keeps it.
        if (index < 0) {
            combo->insertItem(0, format);
            index = 0;
        }
        combo->setCurrentIndex(index);
        break;
    }
    case K::Colour:
        FillOptionColourCombo(control, row.A, value<int>(row));
        break;
    case K::Bit:
        static_cast<QCheckBox *>(control)->setChecked(value<int>(row) & (1 << row.A));
        break;
    case K::TimeOfDay:
        static_cast<QTimeEdit *>(control)->setTime(qrvl::TimeOf(value<TDateTime>(row)));
        break;
    case K::Font: {
        const TFontSetting &f = value<TFontSetting>(row);
        QFont font(f.Name, f.Size);
        // Style is a set of bits: 1 bold, 2 italic, 4 underlined, 8 struck out. StoreOptionRow
        // builds it from the same bits, so both places must change together.
        font.setBold(f.Style & 1);
        font.setItalic(f.Style & 2);
        font.setUnderline(f.Style & 4);
        font.setStrikeOut(f.Style & 8);
        control->setFont(font);
        // QFont has no colour, so it is kept on the control as a property until the row is stored.
        control->setProperty("fontColor", f.Color);
        static_cast<QLineEdit *>(control)->setText(fontText(font));
        break;
    }
    case K::Custom:
    case K::Step:
        // Both kinds need a Load function in their row; it is called without a test for null.
        row.Load(ctx, row);
        break;
    }
}

// Writes straight into the global settings, row by row, with no way back. CheckOptionRow should
// have accepted the number fields before, because here a text that is no number simply becomes 0.
void StoreOptionRow(const TOptionsTableContext &ctx, const TOptionRow &row)
{
    QWidget *control = child<QWidget>(ctx.Dialog, row.Control);
    switch (row.Kind) {
    case K::Check:
        value<bool>(row) = static_cast<QCheckBox *>(control)->isChecked();
        break;
    case K::CheckInverted:
        value<bool>(row) = !static_cast<QCheckBox *>(control)->isChecked();
        break;
    case K::Spin:
        value<int>(row) = static_cast<QSpinBox *>(control)->value();
        break;
    case K::CoupledSpin:
        value<int>(row) =
            static_cast<QCheckBox *>(control)->isChecked() ? spin(ctx, row.Partner)->value() : 0;
        break;
    case K::GatedSpin:
        // Off is stored as A, whatever the spin box shows, so the suggested B never reaches the
        // setting.
        value<int>(row) =
            static_cast<QCheckBox *>(control)->isChecked() ? spin(ctx, row.Partner)->value() : row.A;
        break;
    case K::CheckedIndex:
        // A ticked box stores the partner's index plus A, and an unticked one stores B. With A 1
        // and B 0 the proxy's index 1 gives 2 and an unticked box gives 0. A partner with no
        // selection counts as its first entry.
        value<int>(row) = static_cast<QCheckBox *>(control)->isChecked()
                              ? std::max(OptionItemIndex(child<QWidget>(ctx.Dialog, row.Partner)), 0) + row.A
                              : row.B;
        break;
    case K::Edit:
        value<QString>(row) = static_cast<QLineEdit *>(control)->text();
        break;
    case K::NumberEdit:
        value<int>(row) = static_cast<QLineEdit *>(control)->text().trimmed().toInt();
        break;
    case K::FontSize:
        value<int>(row) = static_cast<QComboBox *>(control)->currentText().trimmed().toInt();
        break;
    case K::ItemIndex:
        // No selection, index -1, is taken as the first entry, so the result is never below A.
        value<int>(row) = std::max(OptionItemIndex(control), 0) + row.A;
        break;
    case K::ItemBool:
        // The reverse of loading: index 0, or no selection, gives true when A is not 0, and the
        // second entry gives the opposite.
        value<bool>(row) = (OptionItemIndex(control) <= 0) == (row.A != 0);
        break;
    case K::RadioBool:
        value<bool>(row) = static_cast<QRadioButton *>(control)->isChecked();
        break;
    case K::ItemValue: {
        const std::span<const int> table = OptionValueTable(row.A);
        const int index = OptionItemIndex(control);
        // Without a selection, or with more items than the table has entries, the setting keeps
        // its value.
        if (index >= 0 && index < int(table.size()))
            value<int>(row) = table[index];
        break;
    }
    case K::Format:
        value<QString>(row) = static_cast<QComboBox *>(control)->currentText();
        break;
    case K::Colour:
        value<int>(row) = OptionColourComboValue(control);
        break;
    case K::Bit:
        // Several rows share one number, so only this row's bit may change. With bits 3 and 4 set
        // the number is 24; unticking the box of bit 3 leaves 16.
        if (static_cast<QCheckBox *>(control)->isChecked())
            value<int>(row) |= 1 << row.A;
        else
            value<int>(row) &= ~(1 << row.A);
        break;
    case K::TimeOfDay: {
        const QTime t = static_cast<QTimeEdit *>(control)->time();
        // Only hours and minutes are kept; seconds in the edit field are dropped.
        value<TDateTime>(row) = qrvl::EncodeTime(t.hour(), t.minute());
        break;
    }
    case K::Font: {
        // The font is taken from the control itself, not from its text, which serves only as a
        // description.
        const QFont font = control->font();
        TFontSetting &f = value<TFontSetting>(row);
        f.Name = font.family();
        f.Size = font.pointSize();
        f.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                  (font.strikeOut() ? 8 : 0);
        // Without the property the stored colour stays, instead of turning into 0.
        f.Color = control->property("fontColor").isValid() ? control->property("fontColor").toInt() : f.Color;
        break;
    }
    case K::Custom:
        row.Store(ctx, row);
        break;
    // Nothing is written for these rows here; the table leaves them to the dialog's own steps on
    // OK.
    case K::Step:
        break;
    }
}

// Only the two kinds with freely typed numbers can fail, and for them A and B are the allowed
// limits, both included. An empty result means the row is fine, and *field is set only on failure.
// A font size of 5 is refused with the limits 6 and 72.
QString CheckOptionRow(const TOptionsTableContext &ctx, const TOptionRow &row, QWidget **field)
{
    QString text;
    if (row.Kind == K::NumberEdit)
        text = child<QLineEdit>(ctx.Dialog, row.Control)->text().trimmed();
    else if (row.Kind == K::FontSize)
        text = child<QComboBox>(ctx.Dialog, row.Control)->currentText().trimmed();
    else
        return QString();
    bool ok = false;
    // ok turns false for empty text, for letters and for a number too large for int, so all of
    // these end in the same message as a value out of range.
    const int number = text.toInt(&ok);
    if (ok && number >= row.A && number <= row.B)
        return QString();
    *field = child<QWidget>(ctx.Dialog, row.Control);
    // The field's name for the message is taken from its label without the shortcut mark and the
    // colon: "Po&rt:" becomes "Port". If the control has no label the name stays empty.
    const QWidget *label = (*field)->property("labelWidget").value<QWidget *>();
    const QString name = label ? label->property("text").toString().remove(u'&').remove(u':') : QString();
    QString message = LangText(txtValueNotValid);
    message.replace(message.indexOf(QLatin1String("%s")), 2, name.trimmed());
    // Replaces the first "%d" with the lower limit, after which the same search finds the second
    // one for the upper limit. The order of these two lines therefore matters.
    message.replace(message.indexOf(QLatin1String("%d")), 2, QString::number(row.A));
    message.replace(message.indexOf(QLatin1String("%d")), 2, QString::number(row.B));
    return message;
}
