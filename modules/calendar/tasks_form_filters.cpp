// TTasksForm: the filter state of the window (categories, tags, completed and private items, the
// table's column filters kept as the stored template "_"), the filter test every rebuild runs,
// the column filter pop-up under the table's header and the two filter menus.

#include "modules/calendar/tasks_form.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "app/utils/search_query.h"
#include "app/utils/tag_filter.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/core/item_list.h"
#include "items/core/item_types.h"
#include "items/core/tags.h"
#include "items/core/templates.h"
#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/core/item_services.h"
#include "items/modules/reminders.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/calendar_filters.h"
#include "ui/common/view_header_layout.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/category_picker.h"
#include "ui/common/filter_form.h"
#include "ui/common/filter_lines.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace CalendarView;

// Per plan field, the verdicts of its value keys: for one plan; a day field's kept with the day
// texts, the others made again with each rebuild (they come from the language's texts).
struct TTasksFilterKeys
{
    std::shared_ptr<const TColumnFilterPlan> Plan;
    std::vector<TColumnKeyVerdicts> Verdicts;
};

// What the filter test reads of one event. An event's own fields lie apart in memory (the title
// in the item's base, the all-day flag in the event kind's part), so a pass over every event
// waited on memory; these lie side by side in list order.
struct TTasksEventFact
{
    qint32 StartDay = 0;  // the start's day (the least number: no start)
    qint32 EndDay = 0;    // the day the end's value text shows
    quint16 Calendar = 0; // 1 + its place among TTasksEventFacts::Calendars; 0 none
    qint8 Priority = 0;
    qint8 Completion = -1;
    quint8 Status = 0;
    quint8 Flags = 0;
    // The texts' hashes: a text whose hash no dropped value has passes without being read.
    quint32 SubjectHash = 0;
    quint32 LocationHash = 0;
};
// Flags: a to-do; no subject (the title is the text's first line); facts that did not fit (a day
// far out, a calendar outside the list), so the test reads the event itself.
constexpr quint8 factToDo = 1;
constexpr quint8 factLive = 2;
constexpr quint8 factNoSubject = 4;

// Valid while the list holds the same events in the same order, none changed (the change count
// of the verdicts), the calendars list holds the same calendars and the network mode (which
// decides an event's access state) stays.
struct TTasksEventFacts
{
    std::vector<TTasksEventFact> Facts;
    const TTaskList *List = nullptr;
    std::vector<const TBaseTask *> Items;
    quint64 Changes = 0;
    bool NetworkMode = false;
    std::vector<const TCalendar *> Calendars;
};

struct TTasksFilterPass
{
    std::shared_ptr<const TTasksEventFacts> Facts;
    TCalendarFilterState State;
    QString FindText;
    bool KeepSelected = false;
    qint32 ExceptField = 0;
    bool NeedTags = false;
    QSet<qint64> KeptIDs; // the ids to select again, as numbers
    struct Column
    {
        const TColumnFilterPlan::Field *Field;
        TColumnKeyVerdicts *Verdicts;
        quint8 Record; // what the event's record says when this field alone fails
    };
    std::vector<Column> Columns; // the plan's fields but ExceptField
    std::shared_ptr<const TColumnFilterPlan> Plan;
    std::shared_ptr<TTasksFilterKeys> Keys;
    QString TagsField;
    // A rebuild's pass records every event's verdict (see TTasksFilterVerdicts) in list order.
    bool Record = false;
    std::vector<quint8> Records;
};

// An event's record: passed every filter, failed only on one field's column lines (the pop-up
// of that field offers its value), or failed otherwise. Plan field k is k + 1.
constexpr quint8 filtersRecPassed = 0;
constexpr quint8 filtersRecTags = 253;
constexpr quint8 filtersRecSeveral = 254;
constexpr quint8 filtersRecFailed = 255;
constexpr qsizetype filtersRecMaxFields = 252;

struct TTasksFilterVerdicts
{
    std::vector<quint8> Records;
    std::shared_ptr<const TColumnFilterPlan> Plan;
    // What the records were made under: the list and its change count, the filters' state.
    const TTaskList *List = nullptr;
    std::vector<const TBaseTask *> Items; // the list's events in order
    quint64 Changes = 0;
    QString FindText;
    QStringList ShownCategories;
    QStringList TagFilter;
    bool HideCompleted = false;
    bool HidePrivate = false;
    bool HideCompletedToDos = false;
    std::vector<std::pair<const TCalendar *, bool>> CalendarTicks;
    bool NetworkMode = false;
    // The event facts the rebuild read, made under the same list and count: they hold while the
    // records do.
    std::shared_ptr<const TTasksEventFacts> Facts;
};

namespace {

constexpr int filtersTxtEmpty = 1981;
constexpr int filtersTxtClear = 1162;
constexpr int filtersTxtCategories = 2000;
constexpr int filtersTxtTags = 225;
constexpr int filtersTxtCompleted = 1914;
constexpr int filtersTxtNone = 1934;
constexpr int filtersTxtChoose = 1939;
constexpr int filtersTxtFilterAction = 6266;
constexpr int filtersTxtFilterButton = 1924;
constexpr int filtersTxtFilterOn = 1925;
constexpr int filtersTxtKinds = 1998;
// The kinds' names until their own text exists: the item type names.
constexpr int filtersTxtRecurring = 844;
constexpr int filtersTxtPriorities = 865;
constexpr int filtersTxtStatus = 239;
constexpr int filtersTxtAttachments = 2304;
constexpr int filtersTxtReminder = 8532;
const QString filtersTemplateName = QStringLiteral("_");
// The header's filter glyph does not reopen the pop-up that its own click has just closed.
constexpr qint64 filtersReopenGuardMs = 500;
constexpr int filtersUntaggedTag = 999;

qint64 filtersTicks()
{
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

bool filtersDateField(qint32 Field)
{
    return Field == 204 || Field == 205 || Field == 213 || Field == 214 || Field == 215;
}

// The fields whose key is a day: their texts depend on the date format alone.
bool filtersDayKeyField(qint32 Field)
{
    return Field == 204 || Field == 205;
}

bool filtersSameDateFormat(const qrvl::TFormatSettings &A, const qrvl::TFormatSettings &B)
{
    return A.DateSeparator == B.DateSeparator && A.ShortDateFormat == B.ShortDateFormat &&
           A.ShortMonthNames == B.ShortMonthNames && A.LongMonthNames == B.LongMonthNames &&
           A.ShortDayNames == B.ShortDayNames && A.LongDayNames == B.LongDayNames &&
           A.TwoDigitYearCenturyWindow == B.TwoDigitYearCenturyWindow;
}

bool filtersHasLines(const QStringList &Lines, qint32 Field)
{
    const QString prefix = QString::number(Field) + u'=';
    return std::any_of(Lines.begin(), Lines.end(), [&](const QString &L) { return L.startsWith(prefix); });
}

QString filtersKindText(bool ToDo, bool Recurs)
{
    return LangTextPart(filtersTxtKinds, (ToDo ? 3 : 1) + (Recurs ? 1 : 0));
}

bool filtersIsToDo(const TBaseTask *E)
{
    return ItemTypeOfID(E->idItem()) == itToDo;
}

bool filtersRecurring(TBaseTask *E)
{
    auto *event = dynamic_cast<TTask *>(E);
    return event && event->Repeating() != 0;
}

// The key of a field whose value text follows from it alone (FilterValueText makes the text the
// same way); false for the fields compared by their text.
constexpr qint64 filtersEmptyDay = std::numeric_limits<qint64>::min();

bool filtersValueKey(TBaseTask *E, qint32 Field, qint64 &Key)
{
    switch (Field) {
    case 201:
        Key = filtersIsToDo(E) * 2 + filtersRecurring(E);
        return true;
    case 202:
        Key = E->Priority();
        return true;
    case 204:
        Key = E->StartTime() == 0 ? filtersEmptyDay : qint64(std::floor(E->StartTime()));
        return true;
    case 205:
        Key = E->EndTime() == 0 ? filtersEmptyDay
                                : qint64(CalendarFilterEndDay(E->EndTime(), E->AllDay(), filtersIsToDo(E)));
        return true;
    case 209:
        Key = !E->AttachmentNames().isEmpty();
        return true;
    case 210:
        Key = int(E->Status());
        return true;
    case 216:
        Key = E->Reminder().Time() != 0;
        return true;
    case 217:
        Key = filtersRecurring(E);
        return true;
    default:
        return false;
    }
}

constexpr qint32 factEmptyDay = std::numeric_limits<qint32>::min();

// The key of a field the facts hold (as filtersValueKey makes it from the event).
bool filtersFactKey(const TTasksEventFact &F, qint32 Field, qint64 &Key)
{
    switch (Field) {
    case 202:
        Key = F.Priority;
        return true;
    case 204:
        Key = F.StartDay == factEmptyDay ? filtersEmptyDay : F.StartDay;
        return true;
    case 205:
        Key = F.EndDay == factEmptyDay ? filtersEmptyDay : F.EndDay;
        return true;
    case 210:
        Key = F.Status;
        return true;
    default:
        return false;
    }
}

// A day key as the facts keep it; false when it does not fit.
bool filtersFactDay(qint64 Key, qint32 &Day)
{
    if (Key == filtersEmptyDay) {
        Day = factEmptyDay;
        return true;
    }
    if (Key <= factEmptyDay || Key > std::numeric_limits<qint32>::max())
        return false;
    Day = qint32(Key);
    return true;
}

// Counts the list's item events before handing them on to the handler that was there.
struct TTasksChangeWatch
{
    std::shared_ptr<quint64> Changes;
    TQRVLItemEvent Inner;
    void operator()(TQRVLItem *Item) const
    {
        ++*Changes;
        if (Inner)
            Inner(Item);
    }
};

void filtersWatch(TQRVLItemEvent &Event, const std::shared_ptr<quint64> &Changes)
{
    if (!Event.target<TTasksChangeWatch>())
        Event = TTasksChangeWatch{Changes, std::move(Event)};
}

bool filtersWatched(const TQRVLItemList &List)
{
    return List.OnBeforeChange.target<TTasksChangeWatch>() && List.OnStore.target<TTasksChangeWatch>() &&
           List.OnDelete.target<TTasksChangeWatch>();
}

std::vector<std::pair<const TCalendar *, bool>> filtersCalendarTicks(const TTaskList &Tasks)
{
    std::vector<std::pair<const TCalendar *, bool>> ticks;
    if (const TCalendarList *calendars = Tasks.Calendars())
        for (int i = 0; i < calendars->Count(); ++i)
            ticks.emplace_back(calendars->Get(i), calendars->Get(i)->Selected());
    return ticks;
}

} // namespace

void TTasksForm::createFilterControls()
{
    FFilterTemplates = std::make_shared<TTemplateList>(FDB);
    if (FDB)
        FFilterTemplates->Load(ttTasksFilter);
    if (FFilterTemplates->Count() > 0)
        FColumnFilters = QStringList();
    ReloadColumnFilters();

    FilterAction = new QAction(this);
    FilterAction->setObjectName(QStringLiteral("Filter"));
    FilterAction->setCheckable(true);
    connect(FilterAction, &QAction::triggered, this, [this] { FilterExecute(); });
    connect(this, &TTasksForm::viewRebuilt, this, [this] { FilterUpdate(); });

    const QVariant group = ViewMenu->menuAction()->property("groupIndex");
    QAction *separator = ViewMenu->addSeparator();
    separator->setProperty("groupIndex", group);
    FilterSMI = new QMenu(ViewMenu);
    FilterSMI->setObjectName(QStringLiteral("FilterSMI"));
    FilterSMI->menuAction()->setProperty("groupIndex", group);
    ViewMenu->addMenu(FilterSMI);
    fillFilterMenu(FilterSMI, "MI");

    FilterTBSMI = new QMenu(TopTB);
    FilterTBSMI->setObjectName(QStringLiteral("FilterTBSMI"));
    fillFilterMenu(FilterTBSMI, "TBMI");
    // The filter menu and the Filter action's button close the toolbar; the user may move or
    // remove them like the view buttons.
    QAction *filterMenuButton = FilterTBSMI->menuAction();
    filterMenuButton->setObjectName(QStringLiteral("FilterTBSMIButton"));
    SetMenuItemTag(filterMenuButton, filtersTxtFilterButton);
    TopTB->addAction(filterMenuButton);
    if (auto *tool = qobject_cast<QToolButton *>(TopTB->widgetForAction(filterMenuButton)))
        tool->setPopupMode(QToolButton::InstantPopup);
    FilterTBI = new QAction(TopTB);
    FilterTBI->setObjectName(QStringLiteral("FilterTBI"));
    FilterTBI->setCheckable(true);
    SetMenuItemTag(FilterTBI, filtersTxtFilterAction);
    connect(FilterTBI, &QAction::triggered, this, [this] {
        FilterAction->trigger();
        FilterTBI->setChecked(FilterAction->isChecked());
    });
    TopTB->addAction(FilterTBI);

    auto *header = static_cast<TListHeaderView *>(TasksVT->header());
    header->setFilterStateSource([this](int Column) {
        if (!FColumnFilters)
            return -1;
        return filtersHasLines(*FColumnFilters, ColumnField(Column)) ? 1 : 0;
    });
    connect(header, &TListHeaderView::filterClicked, this, [this](int Column) {
        const qint32 field = ColumnField(Column);
        if (field == FLastFilterField && FLastFilterClose >= 0 &&
            filtersTicks() - FLastFilterClose < filtersReopenGuardMs)
            return;
        ShowColumnFilter(field);
    });
    FilterUpdate();
}

void TTasksForm::fillFilterMenu(QMenu *Menu, const char *Suffix)
{
    auto named = [Suffix](const char *Name) { return QLatin1String(Name) + QLatin1String(Suffix); };
    QAction *clear = Menu->addAction(QString());
    clear->setObjectName(named("ClearFilter"));
    connect(clear, &QAction::triggered, this, [this] { ClearFilterTBMIClick(); });

    QMenu *categories = Menu->addMenu(QString());
    categories->setObjectName(named("CategoriesS"));
    QAction *noCategories = categories->addAction(QString());
    connect(noCategories, &QAction::triggered, this, [this] {
        FView->SetShowCategories({QStringLiteral("0")});
        FTemplateID = 0;
        RebuildView(true, false, QString(), false);
    });
    categories->addSeparator();
    categories->addSeparator();
    QAction *pickCategories = categories->addAction(QString());
    connect(pickCategories, &QAction::triggered, this, [this] {
        QStringList chosen = FView->ShowCategories();
        if (!PickCategories(FDB, chosen))
            return;
        chosen.sort();
        FView->SetShowCategories(chosen);
        FTemplateID = 0;
        RebuildView(true, false, QString(), false);
    });
    connect(categories, &QMenu::aboutToShow, this, [this, categories] {
        std::vector<TCategoryInfo> infos;
        for (int i = 0; i < FCategories->Count(); ++i) {
            const TCategory *category = FCategories->Get(i);
            infos.push_back({category->idCategory(), category->Name(), TColor(category->Color())});
        }
        const int count = int(infos.size()) + 1;
        BuildCategoryFilterSubmenu(
            categories,
            [this, categories, count](QAction *Entry) {
                QStringList shown = FView->ShowCategories();
                QStringList otherChecked;
                for (QAction *a : categories->actions())
                    if (a->isCheckable() && a->isChecked() && a != Entry)
                        otherChecked.append(QString::number(MenuItemTag(a)));
                // The entry's check state has already flipped with the click.
                CalendarTagFilterClick(shown, QString::number(MenuItemTag(Entry)), !Entry->isChecked(),
                                       otherChecked, count - 1);
                FView->SetShowCategories(shown);
                FTemplateID = 0;
                RebuildView(true, false, QString(), false);
            },
            infos, FView->ShowCategories());
    });

    QMenu *tags = Menu->addMenu(QString());
    tags->setObjectName(named("TagsS"));
    QAction *untaggedOnly = tags->addAction(QString());
    connect(untaggedOnly, &QAction::triggered, this, [this] { SetTagFilter({UntaggedTagKey}); });
    tags->addSeparator();
    tags->addSeparator();
    QAction *pickTags = tags->addAction(QString());
    connect(pickTags, &QAction::triggered, this, [this] {
        QStringList chosen = FTagFilter;
        const bool confirmed = PickTagsHook ? PickTagsHook(chosen) : PickCategoryTags(FDB, chosen);
        if (confirmed)
            SetTagFilter(chosen);
    });
    connect(tags, &QMenu::aboutToShow, this, [this, tags] { TagsTBSMIPopup(tags); });

    QAction *completed = Menu->addAction(QString());
    completed->setObjectName(named("Completed"));
    completed->setCheckable(true);
    connect(completed, &QAction::triggered, this, [this](bool Shown) {
        FHideCompleted = !Shown;
        FTemplateID = 0;
        RebuildView(true, false, QString(), false);
    });
    Menu->addSeparator();
    Menu->addAction(FilterAction);
    for (QAction *a : Menu->actions())
        a->setProperty("groupIndex", ViewMenu->menuAction()->property("groupIndex"));
    connect(Menu, &QMenu::aboutToShow, this, [this, Menu] { FilterSMIPopup(Menu); });
}

void TTasksForm::SetTagFilter(const QStringList &Tags)
{
    FTagFilter.clear();
    for (const QString &tag : Tags)
        if (!FTagFilter.contains(tag, Qt::CaseInsensitive))
            FTagFilter.append(tag);
    FTagFilter.sort(Qt::CaseInsensitive);
    RebuildView(true, false, QString(), false);
}

bool TTasksForm::anyFilterOn() const
{
    TCalendarFilterState state;
    state.ShownCategories = FView->ShowCategories();
    state.TagFilter = FTagFilter;
    state.HideCompleted = FHideCompleted;
    state.ColumnFiltersOn = FColumnFilters.has_value();
    state.ColumnFilters = ColumnFilterLines();
    return CalendarFiltersClearable(state);
}

void TTasksForm::FilterSMIPopup(QMenu *Menu)
{
    const QList<QAction *> entries = Menu->actions();
    // Entries: clear, categories, tags, completed, separator, Filter.
    entries.at(0)->setText(LangText(filtersTxtClear));
    entries.at(0)->setEnabled(anyFilterOn());
    QMenu *categories = entries.at(1)->menu();
    entries.at(1)->setText(LangText(filtersTxtCategories));
    categories->actions().first()->setText(LangText(filtersTxtNone));
    categories->actions().last()->setText(LangText(filtersTxtChoose));
    QMenu *tags = entries.at(2)->menu();
    entries.at(2)->setText(LangText(filtersTxtTags));
    tags->actions().first()->setText(LangText(filtersTxtNone));
    tags->actions().last()->setText(LangText(filtersTxtChoose));
    entries.at(3)->setText(LangText(filtersTxtCompleted));
    entries.at(3)->setChecked(!FHideCompleted);
    FilterUpdate();
}

void TTasksForm::TagsTBSMIPopup(QMenu *Menu)
{
    BuildTagsFilterMenu(
        Menu, [this, Menu](QAction *Entry) { TagFilterItemClick(Menu, Entry); }, TagTables().KnownTags,
        FTagFilter);
}

void TTasksForm::TagFilterItemClick(QMenu *Menu, QAction *Entry)
{
    auto keyOf = [](const QAction *A) {
        return MenuItemTag(A) == filtersUntaggedTag ? QString(UntaggedTagKey) : A->text();
    };
    QStringList otherChecked;
    for (QAction *a : Menu->actions())
        if (a != Entry && a->isCheckable() && a->isChecked())
            otherChecked.append(keyOf(a));
    QStringList filter = FTagFilter;
    // The entry's check state has already flipped with the click.
    CalendarTagFilterClick(filter, keyOf(Entry), !Entry->isChecked(), otherChecked,
                           int(TagTables().KnownTags.size()));
    SetTagFilter(filter);
}

void TTasksForm::ClearFilterTBMIClick()
{
    FView->SetShowCategories({});
    FTagFilter.clear();
    FHideCompleted = false;
    if (FFilterTemplates)
        FFilterTemplates->DeleteAllTemplates();
    if (FColumnFilters)
        FColumnFilters->clear();
    FTemplateID = 0;
    RebuildView(true, false, QString(), false);
}

void TTasksForm::FilterUpdate()
{
    if (!FilterAction)
        return;
    FilterAction->setText(LangText(filtersTxtFilterAction));
    FilterAction->setVisible(FTasksViewMode == vmTable);
    FilterAction->setChecked(FColumnFilters.has_value());
    if (FilterTBI) {
        FilterTBI->setText(FilterAction->text());
        FilterTBI->setChecked(FilterAction->isChecked());
        // A button the user removed from the toolbar stays away.
        FilterTBI->setVisible(FilterAction->isVisible() && std::abs(ToolbarGroupIndex(FilterTBI)) != 999);
    }
    if (FilterTBSMI) {
        // The toolbar says when something is filtered out.
        FilterTBSMI->menuAction()->setText(
            LangText(anyFilterOn() ? filtersTxtFilterOn : filtersTxtFilterButton));
    }
    if (FilterSMI)
        FilterSMI->menuAction()->setText(LangText(filtersTxtFilterButton));
}

void TTasksForm::FilterExecute()
{
    if (FTasksViewMode != vmTable)
        return;
    NotesMemExit(nullptr);
    TViewHeaderLayout layout(*FView);
    SaveHeaderLayout(TasksVT->header(), &layout);
    if (FColumnFilters) {
        FColumnFilters.reset();
        FFilterTemplates->DeleteAllTemplates();
    } else {
        FColumnFilters = QStringList();
        storeColumnFilterTemplate();
    }
    FTemplateID = 0;
    RebuildView(true, true, QString(), false);
}

void TTasksForm::storeColumnFilterTemplate()
{
    if (!FFilterTemplates || !FDB)
        return;
    TTemplate *stored = FFilterTemplates->FindTemplate(filtersTemplateName, true);
    stored->SetTemplateType(ttTasksFilter);
    stored->SetText(ColumnFilterLines());
    stored->Store(false);
}

void TTasksForm::SetColumnFilterLines(const QStringList &Lines)
{
    FColumnFilters = Lines;
    storeColumnFilterTemplate();
    FTemplateID = 0;
    RebuildView(true, false, QString(), false);
}

void TTasksForm::ReloadColumnFilters()
{
    // The day texts and their verdicts stay while the date format does; the language's texts
    // and the verdicts made of them are made again with each rebuild.
    const qrvl::TFormatSettings &format = qrvl::GlobalFormatSettings();
    if (!FFilterDayFormat || !filtersSameDateFormat(*FFilterDayFormat, format)) {
        FFilterDayTexts.clear();
        FFilterKeys.reset();
        FFilterDayFormat = std::make_shared<const qrvl::TFormatSettings>(format);
    } else if (FFilterKeys) {
        for (size_t i = 0; i < FFilterKeys->Verdicts.size(); ++i)
            if (!filtersDayKeyField(FFilterKeys->Plan->Fields.at(qsizetype(i)).ID))
                FFilterKeys->Verdicts[i].Clear();
    }
    FFilterLangTexts.clear();
    if (!FColumnFilters || !FFilterTemplates)
        return;
    FColumnFilters->clear();
    if (const int i = FFilterTemplates->IndexOfTemplate(filtersTemplateName); i >= 0)
        *FColumnFilters = FFilterTemplates->Get(i)->Text();
}

QString TTasksForm::FilterValueText(TBaseTask *E, qint32 FieldID)
{
    auto isToDo = [E] { return filtersIsToDo(E); };
    auto recurring = [E] { return filtersRecurring(E); };
    // The texts of few values come from the language tables: each is made once per rebuild.
    auto once = [this, FieldID](qint64 Key, auto &&Make) {
        const QPair<qint32, qint64> key(FieldID, Key);
        auto cached = FFilterLangTexts.constFind(key);
        if (cached == FFilterLangTexts.constEnd())
            cached = FFilterLangTexts.insert(key, Make());
        return *cached;
    };
    switch (FieldID) {
    case 201: {
        const bool toDo = isToDo(), recurs = recurring();
        return once(toDo * 2 + recurs, [&] { return filtersKindText(toDo, recurs); });
    }
    case 202: {
        const int piece = 3 - E->Priority();
        return once(piece, [piece] { return LangTextPart(filtersTxtPriorities, piece); });
    }
    case 204:
    case 205: {
        TDateTime day = FieldID == 204 ? std::floor(E->StartTime())
                                       : CalendarFilterEndDay(E->EndTime(), E->AllDay(), isToDo());
        if ((FieldID == 204 ? E->StartTime() : E->EndTime()) == 0)
            return QString();
        const QPair<qint32, qint64> key(FieldID, qint64(day));
        auto cached = FFilterDayTexts.constFind(key);
        if (cached == FFilterDayTexts.constEnd())
            cached = FFilterDayTexts.insert(
                key, qrvl::FormatDateText(qrvl::DateOf(day), qrvl::GlobalFormatSettings()));
        return *cached;
    }
    case 209:
        return !E->AttachmentNames().isEmpty() ? LangText(filtersTxtAttachments) : QString();
    case 210: {
        const int status = int(E->Status());
        return once(status, [status] { return LangTextPart(filtersTxtStatus, status); });
    }
    case 216:
        return E->Reminder().Time() != 0 ? LangText(filtersTxtReminder).remove(u'&') : QString();
    case 217:
        return recurring() ? LangText(filtersTxtRecurring) : QString();
    case 299:
        return FView->GetFieldText(E, FieldID, false).replace(QLatin1String("\r\n"), QLatin1String(" "));
    default:
        return FView->GetFieldText(E, FieldID, false);
    }
}

std::shared_ptr<const TTasksEventFacts> TTasksForm::currentEventFacts()
{
    TTaskList &tasks = Tasks();
    const int count = tasks.Count();
    std::vector<const TCalendar *> calendars;
    if (const TCalendarList *list = tasks.Calendars())
        for (int i = 0; i < list->Count(); ++i)
            calendars.push_back(list->Get(i));
    const bool network = ItemUserRights().NetworkMode;
    if (const TTasksEventFacts *f = FEventFacts.get();
        f && f->List == &tasks && f->Changes == *FEventChanges && filtersWatched(tasks) &&
        int(f->Items.size()) == count && f->NetworkMode == network && f->Calendars == calendars) {
        // Events added, dropped or moved in the list without an item event.
        int i = 0;
        while (i < count && f->Items[size_t(i)] == tasks.TBaseTaskList::Get(i))
            ++i;
        if (i == count)
            return FEventFacts;
    }
    // From here on every change of an event bumps the count, and merges bump it themselves.
    filtersWatch(tasks.OnBeforeChange, FEventChanges);
    filtersWatch(tasks.OnStore, FEventChanges);
    filtersWatch(tasks.OnDelete, FEventChanges);
    auto facts = std::make_shared<TTasksEventFacts>();
    facts->List = &tasks;
    facts->Changes = *FEventChanges;
    facts->NetworkMode = network;
    facts->Calendars = std::move(calendars);
    QHash<const TCalendar *, quint16> calendarAt;
    for (size_t i = 0; i < facts->Calendars.size() && i < 0xFFFF; ++i)
        calendarAt.insert(facts->Calendars[i], quint16(i + 1));
    facts->Items.reserve(size_t(count));
    facts->Facts.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        TBaseTask *event = tasks.TBaseTaskList::Get(i);
        facts->Items.push_back(event);
        TTasksEventFact &f = facts->Facts[size_t(i)];
        qint64 start = 0, end = 0;
        filtersValueKey(event, 204, start);
        filtersValueKey(event, 205, end);
        bool fits = filtersFactDay(start, f.StartDay) && filtersFactDay(end, f.EndDay);
        const QString &subject = event->Subject();
        f.SubjectHash = CalendarColumnTextHash(subject);
        f.LocationHash = CalendarColumnTextHash(event->Location());
        if (const TCalendar *calendar = event->Calendar()) {
            f.Calendar = calendarAt.value(calendar, 0);
            fits = fits && f.Calendar != 0;
        }
        f.Priority = event->Priority();
        f.Completion = event->Completion();
        f.Status = quint8(event->Status());
        f.Flags = (filtersIsToDo(event) ? factToDo : 0) | (subject.isEmpty() ? factNoSubject : 0) |
                  (fits ? 0 : factLive);
    }
    FEventFacts = std::move(facts);
    return FEventFacts;
}

std::shared_ptr<TTasksFilterPass> TTasksForm::StartFilterPass(const QString &FindText, bool KeepSelected,
                                                              qint32 ExceptField, bool Record, bool Facts)
{
    auto pass = std::make_shared<TTasksFilterPass>();
    pass->Record = Record;
    if (Record)
        pass->Records.reserve(size_t(Tasks().Count()));
    TCalendarFilterState &state = pass->State;
    state.ShownCategories = FView->ShowCategories();
    state.TagFilter = FTagFilter;
    state.HideCompleted = FHideCompleted;
    state.HidePrivate = PrivateHiddenInModule[1];
    state.HideCompletedToDos = Settings::ToDos.DeleteCompletedDaysAfter == 0;
    state.ColumnFiltersOn = FColumnFilters.has_value();
    pass->FindText = FindText;
    pass->KeepSelected = KeepSelected;
    pass->ExceptField = ExceptField;
    if (KeepSelected)
        for (const QString &id : FSelectedIDs) {
            bool ok = false;
            const qint64 number = id.toLongLong(&ok);
            // An id matches as its decimal text: "07" is no id.
            if (ok && QString::number(number) == id)
                pass->KeptIDs.insert(number);
        }
    if (FColumnFilters) {
        // Read once per change of the lines, not once per rebuild.
        if (!FColumnPlan || FColumnPlan->Lines != *FColumnFilters)
            FColumnPlan =
                std::make_shared<const TColumnFilterPlan>(CalendarColumnFilterPlan(*FColumnFilters));
        if (!FFilterKeys || FFilterKeys->Plan != FColumnPlan) {
            FFilterKeys = std::make_shared<TTasksFilterKeys>();
            FFilterKeys->Plan = FColumnPlan;
            FFilterKeys->Verdicts.resize(size_t(FColumnPlan->Fields.size()));
        }
        state.ColumnPlan = FColumnPlan.get();
        pass->Plan = FColumnPlan;
        pass->Keys = FFilterKeys;
        for (qsizetype i = 0; i < FColumnPlan->Fields.size(); ++i)
            if (FColumnPlan->Fields.at(i).ID != ExceptField)
                pass->Columns.push_back({&FColumnPlan->Fields.at(i), &FFilterKeys->Verdicts[size_t(i)],
                                         i < filtersRecMaxFields ? quint8(i + 1) : filtersRecSeveral});
        pass->TagsField = QString::number(FilterTagsField);
        if (Facts)
            pass->Facts = currentEventFacts();
    } else {
        FEventFacts.reset(); // without the filter row nobody reads them
    }
    pass->NeedTags = !FTagFilter.isEmpty() || (state.ColumnPlan && state.ColumnPlan->HasTags);
    return pass;
}

quint8 TTasksForm::filterColumnsRecord(TTasksFilterPass &Pass, TBaseTask *E, const TTasksEventFact *Fact)
{
    // A failing event goes on through the other lines: the pop-up of the field that alone failed
    // still offers its value. Few events fail, so the passing ones pay nothing for it.
    quint8 record = filtersRecPassed;
    auto failed = [&record](quint8 Field) {
        record = record == filtersRecPassed ? Field : filtersRecSeveral;
        return record == filtersRecSeveral;
    };
    for (const TTasksFilterPass::Column &c : Pass.Columns) {
        const qint32 field = c.Field->ID;
        qint64 key = 0;
        bool passes;
        if ((Fact && filtersFactKey(*Fact, field, key)) || filtersValueKey(E, field, key)) {
            passes = c.Verdicts->Passes(*c.Field, key, [&] { return FilterValueText(E, field); });
        } else if (Fact && field == 206 && !(Fact->Flags & factNoSubject) &&
                   CalendarColumnHashPasses(*c.Field, Fact->SubjectHash)) {
            // No dropped title has the subject's hash: its text need not be read.
            passes = true;
        } else if (Fact && field == 211 && CalendarColumnHashPasses(*c.Field, Fact->LocationHash)) {
            passes = true;
        } else if (field == 206) {
            // The title is the subject, or the text's first line without one. The subject is
            // compared in place: a copy would touch its text's memory for every event.
            const QString &subject = E->Subject();
            passes = !subject.isEmpty() ? CalendarColumnValuePasses(*c.Field, subject)
                                        : CalendarColumnValuePasses(*c.Field, E->Title());
        } else if (field == 211) {
            passes = CalendarColumnValuePasses(*c.Field, E->Location());
        } else {
            passes = CalendarColumnValuePasses(*c.Field, FilterValueText(E, field));
        }
        if (!passes && (!Pass.Record || failed(c.Record)))
            return filtersRecSeveral;
    }
    if (Pass.ExceptField == FilterTagsField || !Pass.Plan->HasTags)
        return record;
    if (!qrvl::ItemTagsPassFilter(E->Tags(), Pass.TagsField, Pass.Plan->Lines) &&
        (!Pass.Record || failed(filtersRecTags)))
        return filtersRecSeveral;
    return record;
}

bool TTasksForm::EventPassesFilters(TTasksFilterPass &Pass, TBaseTask *E, int Index)
{
    const TTasksEventFact *fact = nullptr;
    if (Pass.Facts && Index >= 0 && size_t(Index) < Pass.Facts->Items.size() &&
        Pass.Facts->Items[size_t(Index)] == E && !(Pass.Facts->Facts[size_t(Index)].Flags & factLive))
        fact = &Pass.Facts->Facts[size_t(Index)];
    // Only the facts the filters ask for are read: each costs a look into the event's memory.
    const TCalendarFilterState &state = Pass.State;
    TCalendarFilterEvent facts;
    facts.Private = state.HidePrivate && (fact ? TItemStatus(fact->Status) : E->Status()) == isPrivate;
    if (!state.ShownCategories.isEmpty())
        facts.CategoryID = E->Category().idCategory();
    if (state.HideCompleted || state.HideCompletedToDos) {
        facts.Completion = fact ? fact->Completion : E->Completion();
        facts.ToDo = fact ? (fact->Flags & factToDo) != 0 : filtersIsToDo(E);
    }
    const TCalendar *calendar =
        fact ? (fact->Calendar ? Pass.Facts->Calendars[fact->Calendar - 1u] : nullptr) : E->Calendar();
    facts.HasCalendar = calendar != nullptr;
    facts.CalendarSelected = calendar && calendar->Selected();
    facts.KeptSelected = Pass.KeepSelected && Pass.KeptIDs.contains(E->idItem());
    if (Pass.NeedTags)
        facts.Tags = E->Tags();
    const auto search = [&] {
        // The query is split into its terms once per text, not once per event.
        if (!FSearchQuery || FSearchQueryText != Pass.FindText) {
            FSearchQuery = std::make_unique<qrvl::TSearchQuery>(Pass.FindText);
            FSearchQueryText = Pass.FindText;
        }
        return FSearchQuery->Matches(
            [this, E](const QString &Term) { return EventMatchesSearchTerm(E, Term); });
    };
    // The column lines are reached only when the private, category, completion and search tests
    // passed; the record says "failed" unless they and the calendar and tag tests pass.
    quint8 record = filtersRecFailed;
    const bool passes =
        CalendarEventPasses(Pass.State, facts, Pass.KeepSelected, !Pass.FindText.isEmpty(), search, [&] {
            record = filterColumnsRecord(Pass, E, fact);
            return record == filtersRecPassed;
        });
    if (Pass.Record) {
        // Without the filter row the columns were never asked: the record is the verdict itself.
        if (!state.ColumnFiltersOn)
            record = passes ? filtersRecPassed : filtersRecFailed;
        if (record != filtersRecFailed && (!passes || facts.KeptSelected) &&
            (!facts.HasCalendar || !facts.CalendarSelected ||
             !CalendarTagFilterPasses(state.TagFilter, facts.Tags)))
            record = filtersRecFailed;
        Pass.Records.push_back(record);
    }
    return passes;
}

void TTasksForm::keepFilterVerdicts(TTasksFilterPass &Pass)
{
    TTaskList &tasks = Tasks();
    if (!Pass.Record || !Pass.State.ColumnFiltersOn || int(Pass.Records.size()) != tasks.Count() ||
        (Pass.Plan && Pass.Plan->Fields.size() > filtersRecMaxFields)) {
        FFilterVerdicts.reset();
        return;
    }
    // From here on every change of an event bumps the count, and merges bump it themselves.
    filtersWatch(tasks.OnBeforeChange, FEventChanges);
    filtersWatch(tasks.OnStore, FEventChanges);
    filtersWatch(tasks.OnDelete, FEventChanges);
    auto verdicts = std::make_shared<TTasksFilterVerdicts>();
    verdicts->Records = std::move(Pass.Records);
    verdicts->Plan = Pass.Plan;
    verdicts->List = &tasks;
    verdicts->Items.reserve(size_t(tasks.Count()));
    for (int i = 0; i < tasks.Count(); ++i)
        verdicts->Items.push_back(tasks.TBaseTaskList::Get(i));
    verdicts->Changes = *FEventChanges;
    verdicts->FindText = Pass.FindText;
    verdicts->ShownCategories = Pass.State.ShownCategories;
    verdicts->TagFilter = Pass.State.TagFilter;
    verdicts->HideCompleted = Pass.State.HideCompleted;
    verdicts->HidePrivate = Pass.State.HidePrivate;
    verdicts->HideCompletedToDos = Pass.State.HideCompletedToDos;
    verdicts->CalendarTicks = filtersCalendarTicks(tasks);
    verdicts->NetworkMode = ItemUserRights().NetworkMode;
    if (Pass.Facts && Pass.Facts->Changes == verdicts->Changes && Pass.Facts->List == &tasks)
        verdicts->Facts = Pass.Facts;
    FFilterVerdicts = std::move(verdicts);
}

const TTasksFilterVerdicts *TTasksForm::reusableFilterVerdicts(const QString &FindText)
{
    const TTasksFilterVerdicts *v = FFilterVerdicts.get();
    if (!v || !FColumnFilters || CategoriesChanged)
        return nullptr;
    const TTaskList &tasks = Tasks();
    // Unwatched (another handler replaced the watch) or changed since: nothing is known.
    if (v->List != &tasks || v->Changes != *FEventChanges || !filtersWatched(tasks) ||
        int(v->Items.size()) != tasks.Count())
        return nullptr;
    // Events added, dropped or moved in the list without an item event.
    for (int i = 0; i < tasks.Count(); ++i)
        if (v->Items[size_t(i)] != tasks.TBaseTaskList::Get(i))
            return nullptr;
    if (!v->Plan || v->Plan->Lines != *FColumnFilters || v->FindText != FindText ||
        v->ShownCategories != FView->ShowCategories() || v->TagFilter != FTagFilter ||
        v->HideCompleted != FHideCompleted || v->HidePrivate != PrivateHiddenInModule[1] ||
        v->HideCompletedToDos != (Settings::ToDos.DeleteCompletedDaysAfter == 0) ||
        v->CalendarTicks != filtersCalendarTicks(tasks) || v->NetworkMode != ItemUserRights().NetworkMode)
        return nullptr;
    return v;
}

std::vector<std::pair<QString, qint32>> TTasksForm::ColumnFilterValues(qint32 FieldID, bool Reuse)
{
    // One pass over the events that pass every other filter; a value is offered once. A value
    // that follows from a key (a day, a priority) has its text made once per key.
    const QString empty = LangText(filtersTxtEmpty);
    const QString findText = FindCB ? FindCB->text() : QString();
    TTaskList &tasks = Tasks();
    const TTasksFilterVerdicts *verdicts = Reuse ? reusableFilterVerdicts(findText) : nullptr;
    FFilterValuesReused = verdicts != nullptr;
    std::shared_ptr<TTasksFilterPass> filters;
    // The rebuild's record of an event that failed on this field's lines alone.
    quint8 ownRecord = filtersRecPassed;
    if (verdicts) {
        if (FieldID == FilterTagsField)
            ownRecord = filtersRecTags;
        for (qsizetype i = 0; i < verdicts->Plan->Fields.size(); ++i)
            if (verdicts->Plan->Fields.at(i).ID == FieldID)
                ownRecord = quint8(i + 1);
    } else {
        filters = StartFilterPass(findText, false, FieldID, false, true);
    }
    // The facts hold each event's day, priority and state side by side: the passing events
    // themselves are read only for a value seen first. Those of the verdicts or of the pass were
    // checked against the list as they were taken.
    const TTasksEventFacts *facts = verdicts ? verdicts->Facts.get() : filters->Facts.get();
    if (facts && facts->Facts.size() != size_t(tasks.Count()))
        facts = nullptr;
    QSet<QString> seen;
    std::vector<std::pair<QString, qint32>> offered;
    auto offer = [&](const QString &Value, qint32 Number) {
        if (seen.contains(Value))
            return;
        seen.insert(Value);
        offered.emplace_back(Value.isEmpty() ? empty : Value, Number);
    };
    TColumnKeySet keys;
    const bool dayField = filtersDayKeyField(FieldID);
    for (int i = 0; i < tasks.Count(); ++i) {
        if (verdicts) {
            const quint8 record = verdicts->Records[size_t(i)];
            if (record != filtersRecPassed && record != ownRecord)
                continue;
        }
        TBaseTask *event = tasks.TBaseTaskList::Get(i);
        if (!verdicts && !EventPassesFilters(*filters, event, i))
            continue;
        if (FieldID == FilterTagsField) {
            const QString tagText = event->Tags();
            const QStringList values =
                tagText.contains(u',') ? tagText.split(u',', Qt::SkipEmptyParts) : QStringList{tagText};
            for (const QString &v : values)
                offer(v.trimmed(), 0);
            continue;
        }
        qint64 key = 0;
        const TTasksEventFact *fact =
            facts && !(facts->Facts[size_t(i)].Flags & factLive) ? &facts->Facts[size_t(i)] : nullptr;
        if ((fact && filtersFactKey(*fact, FieldID, key)) || filtersValueKey(event, FieldID, key)) {
            // A day's number goes with its text: the pop-up's date tree takes it as it is.
            if (keys.Insert(key))
                offer(FilterValueText(event, FieldID), dayField && key != filtersEmptyDay ? qint32(key) : 0);
            continue;
        }
        const qint32 minutes =
            FieldID == 212 ? qint32(std::lround((event->EndTime() - event->StartTime()) * 1440)) : 0;
        offer(FilterValueText(event, FieldID), minutes);
    }
    // The list keeps text order: values handed over in that order are appended, not inserted.
    std::stable_sort(offered.begin(), offered.end(),
                     [](const auto &A, const auto &B) { return A.first < B.first; });
    return offered;
}

void TTasksForm::ShowColumnFilter(qint32 FieldID)
{
    if (!FColumnFilters || FTasksViewMode != vmTable)
        return;
    if (auto *open = qobject_cast<TFilterForm *>(FFilterPopup.data()))
        open->CancelBtnClick();
    auto *popup = new TFilterForm(this);
    popup->setObjectName(QStringLiteral("ColumnFilterPopup"));
    FFilterPopup = popup;
    popup->OnClose = [this](TFilterForm *Closing) { columnFilterClose(Closing); };

    // Under the column's right end, just below the header, not left of the screen.
    QHeaderView *header = TasksVT->header();
    const int column = ColumnOfField(FieldID);
    int x = column >= 0
                ? header->sectionViewportPosition(column) + header->sectionSize(column) - popup->width()
                : 0;
    QPoint at = TasksVT->viewport()->mapToGlobal(QPoint(x, 0));
    if (const QScreen *screen = TasksVT->screen())
        at.setX(std::max(at.x(), screen->availableGeometry().left()));
    popup->move(at.x(), at.y() - 1);

    popup->FFieldID = FieldID;
    popup->FDates = filtersDateField(FieldID);
    popup->FDayNumbers = filtersDayKeyField(FieldID);
    popup->Variants.FShowLogic = FieldID == FilterTagsField;
    popup->Variants.FSortByObject = FieldID == 212;

    for (const auto &[text, number] : ColumnFilterValues(FieldID, true))
        popup->Variants.AddValue(text, number);
    const QString empty = LangText(filtersTxtEmpty);
    const TFilterColumnState state = FilterColumnState(*FColumnFilters, FieldID, empty);
    for (const QString &value : state.Chosen)
        popup->Variants.AddChosen(value);
    popup->Variants.FIncluded = state.Included;
    if (state.AllOf)
        popup->LogicCB->setCurrentIndex(1);
    popup->ShowVariants();
    popup->show();
    popup->activateWindow();
}

void TTasksForm::columnFilterClose(TFilterForm *Popup)
{
    FLastFilterField = Popup->FFieldID;
    if (Popup->ModalResult == QDialog::Accepted && FColumnFilters) {
        SetFilterColumnLines(*FColumnFilters, Popup->FFieldID, Popup->Result(), LangText(filtersTxtEmpty));
        storeColumnFilterTemplate();
        FTemplateID = 0;
        TasksVT->header()->viewport()->update();
        RebuildView(true, false, QString(), false);
    }
    if (FFilterPopup == Popup)
        FFilterPopup = nullptr;
    FLastFilterClose = filtersTicks();
}
