// The passwords window's find box menu (recent searches, the field searched, the advanced search),
// the filter menus of the View menu and the toolbar (modified date, tags, attachments, clear) and
// the entry menu's tags. Every change lists the entries again at once; no filter is stored.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/core/pass_view_rules.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/list_find_texts.h"
#include "app/utils/search_query.h"
#include "app/utils/tag_strip_rules.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_view.h"
#include "items/core/tags.h"
#include "items/modules/pass_entries.h"
#include "items/views/contact_views.h"
#include "modules/calendar/core/calendar_filters.h"
#include "ui/common/category_picker.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QMenu>

using namespace Passwords;

namespace {

enum : int {
    fltTxtRecent = 10487,
    fltTxtNoHistory = 899,
    fltTxtAllFields = 208,
    fltTxtAdvanced = 3214,
    fltTxtFilter = 1924,
    fltTxtClear = 1162,
    fltTxtTags = 225,
    fltTxtUntaggedOnly = 1934,
    fltTxtChooseTags = 1939,
    fltTxtModified = 406,
    fltTxtAttachments = 757,
    fltTxtToday = 803,
    fltTxtLast7 = 750,
    fltTxtLast30 = 751,
    fltTxtThisYear = 752,
    fltTxtLastYear = 753,
    fltTxtCustom = 754,
    fltTxtTagAdd = 46,
    fltTxtTagEdit = 8606,
    fltTxtTagRemoveAll = 8607,
};
// The field items of the find menu carry this property; the fixed items do not.
const char fltFieldItem[] = "findFieldItem";
// Which date range an item of the modified menus stands for.
const char fltDateItem[] = "dateItem";
// The untagged item of the tag filter menus.
constexpr qint64 fltUntaggedTag = 999;
// BuildTagsMenu keeps the entry tags menu's first five items (add, edit, remove all, two separators).
constexpr int fltFixedTagItems = 5;

// An entry as the tags menu asks about it.
class TFltTaggedEntry : public TTaggedItem
{
public:
    explicit TFltTaggedEntry(const TPassEntry *Entry) : m_entry(Entry) {}
    qint64 idItem() const override { return m_entry->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_entry->HasTag(Tag); }

private:
    const TPassEntry *m_entry;
};

} // namespace

void TPasswordsForm::setupSearch()
{
    FindFieldsPM = MakeFindFieldsMenu(this, RecentSMI, [this] { RecentSMIPopup(); });
    MenuItem1 =
        AddAllFieldsEntries(FindFieldsPM, *FindCB, AdvSearchMI, this, [this] { FindPopupClick(MenuItem1); });
    SetTag(MenuItem1, -fltTxtAllFields);
    connect(FindFieldsPM, &QMenu::aboutToShow, this, [this] { FindFieldsPMPopup(); });

    FilterSMI = new QMenu(LangText(fltTxtFilter), this);
    FilterSMI->setObjectName(QStringLiteral("FilterSMI"));
    fillFilterMenu(FilterSMI, "MI");
    FilterTBSMI = new QMenu(LangText(fltTxtFilter), this);
    FilterTBSMI->setObjectName(QStringLiteral("FilterTBSMI"));
    fillFilterMenu(FilterTBSMI, "TBMI");
    SetTag(FilterSMI->menuAction(), -fltTxtFilter);
    SetTag(FilterTBSMI->menuAction(), -fltTxtFilter);
    FilterTBSMI->menuAction()->setCheckable(true);
}

void TPasswordsForm::searchLanguageChanged()
{
    RecentSMI->setTitle(LangText(fltTxtRecent));
    MenuItem1->setText(LangText(fltTxtAllFields));
    AdvSearchMI->setText(LangText(fltTxtAdvanced));
    FilterSMI->setTitle(LangText(fltTxtFilter));
    FilterTBSMI->setTitle(LangText(fltTxtFilter));
}

void TPasswordsForm::fillFilterMenu(QMenu *Menu, const char *Suffix)
{
    const auto named = [Suffix](const char *Name) { return QLatin1String(Name) + QLatin1String(Suffix); };
    QAction *clear = Menu->addAction(LangText(fltTxtClear));
    clear->setObjectName(named("ClearFilter"));
    SetTag(clear, -fltTxtClear);
    connect(clear, &QAction::triggered, this, [this] { ClearFilterTBMIClick(); });
    Menu->addSeparator();

    QMenu *tags = Menu->addMenu(LangText(fltTxtTags));
    tags->setObjectName(named("TagsS"));
    SetTag(tags->menuAction(), -fltTxtTags);
    QAction *untaggedOnly = tags->addAction(LangText(fltTxtUntaggedOnly));
    untaggedOnly->setObjectName(named("UnselectTags"));
    SetTag(untaggedOnly, -fltTxtUntaggedOnly);
    connect(untaggedOnly, &QAction::triggered, this, [this] { UnselectTagsTBMIClick(); });
    tags->addSeparator();
    tags->addSeparator();
    QAction *pickTags = tags->addAction(LangText(fltTxtChooseTags));
    pickTags->setObjectName(named("ShowTagSel"));
    SetTag(pickTags, -fltTxtChooseTags);
    connect(pickTags, &QAction::triggered, this, [this] { ShowTagSelTBMIClick(); });
    connect(tags, &QMenu::aboutToShow, this, [this, tags] { TagsTBSMIPopup(tags); });

    QMenu *modified = Menu->addMenu(LangText(fltTxtModified));
    modified->setObjectName(named("ModiFilterS"));
    SetTag(modified->menuAction(), -fltTxtModified);
    const struct
    {
        int Item;
        const char *Name;
        int Text;
    } items[] = {
        {1, "ModiFilterToday", fltTxtToday},       {2, "ModiFilterLast7", fltTxtLast7},
        {3, "ModiFilterLast30", fltTxtLast30},     {4, "ModiFilterThisYear", fltTxtThisYear},
        {5, "ModiFilterLastYear", fltTxtLastYear}, {0, "ModiFilterCustom", fltTxtCustom},
    };
    for (const auto &item : items) {
        QAction *action = modified->addAction(LangText(item.Text));
        action->setObjectName(named(item.Name));
        action->setCheckable(true);
        action->setProperty(fltDateItem, item.Item);
        // The item's tick flips with the click: the state before it decides.
        connect(action, &QAction::triggered, this,
                [this, Item = item.Item](bool Now) { ModiFilterTodayTBMIClick(Item, !Now); });
    }
    connect(modified, &QMenu::aboutToShow, this, [this, modified] { ModiFilterSMIPopup(modified); });

    QAction *attachments = Menu->addAction(LangText(fltTxtAttachments));
    attachments->setObjectName(named("HasAttachments"));
    SetTag(attachments, -fltTxtAttachments);
    attachments->setCheckable(true);
    connect(attachments, &QAction::triggered, this, [this] { HasAttachmentsTBMIClick(); });
    connect(Menu, &QMenu::aboutToShow, this, [this, Menu] { FilterSMIPopup(Menu); });
}

// ---- the find box

void TPasswordsForm::FindCBChange()
{
    ReloadEntries(SelectedEntryIDs(false), false);
    // The group tree marks the groups whose entries the search finds.
    GroupsVT->viewport()->update();
    if (PassEntriesVT->currentIndex().isValid())
        PassEntriesVT->scrollTo(PassEntriesVT->currentIndex());
}

void TPasswordsForm::FindFieldsPMPopup()
{
    // The field items of the last pop-up go: the columns may have changed since.
    QActionGroup *group = MenuItem1->actionGroup();
    RemoveFindFieldEntries(FindFieldsPM, group, fltFieldItem);
    QAction *before = FindFieldsPM->actions().value(FindFieldsPM->actions().size() - 2);
    const TFieldList &fields = FEntryView->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const qint32 id = fields.Get(i)->idField();
        if (id == pfAccess || id == pfAttachments)
            continue;
        auto *item = new QAction(FEntryView->GetFieldName(id), FindFieldsPM);
        item->setObjectName(QStringLiteral("FindField%1").arg(id));
        item->setCheckable(true);
        item->setProperty(fltFieldItem, id);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { FindPopupClick(item); });
        FindFieldsPM->insertAction(before, item);
    }
    const int findField = Settings::Passwords.FindField;
    const QList<QAction *> all = FindFieldsPM->actions();
    for (int i = 0; i < all.size(); ++i) {
        QAction *item = all.at(i);
        if (!item->isCheckable())
            continue;
        const bool field = item->property(fltFieldItem).isValid();
        item->setChecked(findField > 0 ? field && item->property(fltFieldItem).toInt() == findField
                                       : i == 2 - findField);
    }
}

void TPasswordsForm::FindPopupClick(QAction *Item)
{
    const int position = int(FindFieldsPM->actions().indexOf(Item));
    if (position < 0)
        return;
    Settings::Passwords.FindField = FindFieldAfterClick(position, Item->property(fltFieldItem).toInt());
    updateFindPrompt();
    if (!FindCB->text().isEmpty())
        ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::RecentSMIPopup()
{
    FillRecentSearchesMenu(RecentSMI, Settings::PassFind.mid(0, 15), LangText(fltTxtNoHistory), this,
                           [this](int Index, const QString &) {
                               // Queued: the item's menu closes before the list is rebuilt.
                               QMetaObject::invokeMethod(
                                   this, [this, Index] { RecentSearchClick(Index); }, Qt::QueuedConnection);
                           });
}

void TPasswordsForm::RecentSearchClick(int Index)
{
    if (Index < 0 || Index >= Settings::PassFind.size())
        return;
    ChooseRecentSearch(*FindCB, Settings::PassFind, Settings::PassFind.at(Index), [this] { FindCBChange(); });
}

bool TPasswordsForm::MatchFindField(TPassEntry &Entry, const QString &Term)
{
    const QList<qint32> menu = [this] {
        QList<qint32> fields;
        for (int i = 0; i < FEntryView->Fields().Count(); ++i) {
            const qint32 id = FEntryView->Fields().Get(i)->idField();
            if (id != pfAccess && id != pfAttachments)
                fields << id;
        }
        return fields;
    }();
    const qint32 field = SearchedField(Settings::Passwords.FindField, menu);
    return searchedText(Entry, field == 0 ? menu : QList<qint32>{field}).toUpper().contains(Term);
}

// ---- filters

void TPasswordsForm::setFiltersAndReload()
{
    FilterTBSMI->menuAction()->setChecked(
        PassFiltersSet(FTagFilter, FModifiedFrom, FModifiedTo, FAttachmentsOnly));
    ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::FilterSMIPopup(QMenu *Menu)
{
    for (QAction *item : Menu->actions()) {
        if (item->objectName().startsWith(QLatin1String("ClearFilter")))
            item->setEnabled(PassFiltersSet(FTagFilter, FModifiedFrom, FModifiedTo, FAttachmentsOnly));
        else if (item->objectName().startsWith(QLatin1String("HasAttachments")))
            item->setChecked(FAttachmentsOnly);
    }
}

void TPasswordsForm::ClearFilterTBMIClick()
{
    FTagFilter.clear();
    FModifiedFrom = 0;
    FModifiedTo = 0;
    FAttachmentsOnly = false;
    setFiltersAndReload();
}

void TPasswordsForm::HasAttachmentsTBMIClick()
{
    FAttachmentsOnly = !FAttachmentsOnly;
    setFiltersAndReload();
}

void TPasswordsForm::ModiFilterSMIPopup(QMenu *Menu)
{
    const TDateTime now =
        FilterClock ? FilterClock() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    const int year = qrvl::DateOf(now).year();
    const int ticked = CheckedDateFilterItem(FModifiedFrom, FModifiedTo, now);
    for (QAction *item : Menu->actions()) {
        const int number = item->property(fltDateItem).toInt();
        if (number == 4)
            item->setText(LangText(fltTxtThisYear).replace(QLatin1String("%d"), QString::number(year)));
        else if (number == 5)
            item->setText(LangText(fltTxtLastYear).replace(QLatin1String("%d"), QString::number(year - 1)));
        item->setChecked(number == ticked);
    }
}

void TPasswordsForm::ModiFilterTodayTBMIClick(int Item, bool Ticked)
{
    const TDateTime now =
        FilterClock ? FilterClock() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    TDateFilterChoice choice = DateFilterAfterClick(Item, Ticked, FModifiedFrom, FModifiedTo, now);
    if (choice.AskCustom) {
        choice = CustomRangeStart(FModifiedFrom, FModifiedTo, now);
        // Cancel, or no range box, leaves the filter as it was.
        if (!PasswordsServices().AskDateRange || !PasswordsServices().AskDateRange(choice.From, choice.To))
            return;
    }
    FModifiedFrom = choice.From;
    FModifiedTo = choice.To;
    setFiltersAndReload();
}

void TPasswordsForm::TagsTBSMIPopup(QMenu *Menu)
{
    BuildTagsFilterMenu(
        Menu, [this, Menu](QAction *Item) { TagFilterClick(Menu, Item); }, TagTables().KnownTags, FTagFilter);
}

void TPasswordsForm::TagFilterClick(QMenu *Menu, QAction *Item)
{
    const auto valueOf = [](const QAction *A) {
        return MenuItemTag(A) == fltUntaggedTag ? QString(UntaggedTag) : A->text();
    };
    QStringList otherTicked;
    for (QAction *a : Menu->actions())
        if (a != Item && a->isCheckable() && a->isChecked())
            otherTicked.append(valueOf(a));
    // The item's tick has flipped with the click already.
    CalendarView::CalendarTagFilterClick(FTagFilter, valueOf(Item), !Item->isChecked(), otherTicked,
                                         int(TagTables().KnownTags.size()));
    setFiltersAndReload();
}

void TPasswordsForm::UnselectTagsTBMIClick()
{
    FTagFilter = QStringList{QString(UntaggedTag)};
    setFiltersAndReload();
}

void TPasswordsForm::ShowTagSelTBMIClick()
{
    QStringList chosen = FTagFilter;
    const bool confirmed = PickTagsHook ? PickTagsHook(chosen) : PickCategoryTags(FDB, chosen);
    if (!confirmed)
        return;
    FTagFilter = chosen;
    FTagFilter.sort(Qt::CaseInsensitive);
    setFiltersAndReload();
}

// ---- the entries' tags

void TPasswordsForm::TagsMIPopup()
{
    if (TagsMI->actions().size() < fltFixedTagItems) {
        TagsMI->clear();
        const struct
        {
            const char *Name;
            int Text;
            void (TPasswordsForm::*Click)();
        } fixed[] = {
            {"TagsAddMI", fltTxtTagAdd, &TPasswordsForm::TagsAddMIClick},
            {"TagsEditMI", fltTxtTagEdit, &TPasswordsForm::TagsEditMIClick},
            {"TagsRemoveAllMI", fltTxtTagRemoveAll, &TPasswordsForm::TagsRemoveAllMIClick},
        };
        for (const auto &item : fixed) {
            QAction *action = TagsMI->addAction(LangText(item.Text));
            action->setObjectName(QLatin1String(item.Name));
            SetTag(action, -item.Text);
            connect(action, &QAction::triggered, this, item.Click);
        }
        TagsMI->addSeparator();
        TagsMI->addSeparator();
    }
    const QString selection = GetSelection(false);
    std::vector<TFltTaggedEntry> entries;
    for (const QString &id : selection.split(u',', Qt::SkipEmptyParts))
        if (auto *entry = static_cast<TPassEntry *>(Entries().FindItem(id.toLongLong())))
            entries.emplace_back(entry);
    std::vector<const TTaggedItem *> items;
    for (const TFltTaggedEntry &entry : entries)
        items.push_back(&entry);
    BuildTagsMenu(
        TagsMI, [this](QAction *Item) { TagMenuClick(Item); }, TagTables().KnownTags, items, selection);
    const bool any = !entries.empty();
    // Without a selected entry every tag would show ticked and a click would change nothing.
    const QList<QAction *> all = TagsMI->actions();
    for (int i = 0; i < all.size(); ++i)
        all[i]->setEnabled(
            any && (i >= fltFixedTagItems || all[i]->objectName() == QLatin1String("TagsRemoveAllMI") ||
                    (i == 0 && PasswordsServices().NewTag) || (i == 1 && PasswordsServices().ChooseTags)));
}

void TPasswordsForm::TagMenuClick(QAction *Item)
{
    const QString selection = SelectedEntryIDs(true);
    // Never an empty selection: the list would change every writable entry.
    if (selection.isEmpty() || !Item)
        return;
    // The tick has flipped with the click: ticked now means the tag was missing.
    if (Item->isChecked())
        Entries().AddTag(Item->text(), selection);
    else
        Entries().RemoveTag(Item->text(), selection);
    entryTagsChanged(true);
}

void TPasswordsForm::TagsAddMIClick()
{
    QString tag;
    if (!PasswordsServices().NewTag || !PasswordsServices().NewTag(this, tag) || tag.trimmed().isEmpty())
        return;
    // The dialog's closing is painted before the list changes.
    QApplication::processEvents();
    const QString selection = SelectedEntryIDs(true);
    if (selection.isEmpty())
        return;
    Entries().AddTag(tag.trimmed(), selection);
    entryTagsChanged(true);
}

void TPasswordsForm::TagsEditMIClick()
{
    TPassEntry *focused = FocusedEntry();
    if (!PasswordsServices().ChooseTags || !focused)
        return;
    QStringList tags = TagStripTags(focused->Tags(), false);
    if (!PasswordsServices().ChooseTags(this, QCursor::pos(), tags))
        return;
    const QString selection = SelectedEntryIDs(true);
    if (selection.isEmpty())
        return;
    Entries().SetTags(tags.join(QStringLiteral(", ")), selection);
    entryTagsChanged(true);
}

void TPasswordsForm::TagsRemoveAllMIClick()
{
    const QString selection = SelectedEntryIDs(true);
    if (selection.isEmpty())
        return;
    Entries().SetTags(QString(), selection);
    entryTagsChanged(true);
}

void TPasswordsForm::AddTag(const QString &TagName)
{
    const QString tag = TagName.trimmed();
    if (!FocusedEntry() || tag.isEmpty())
        return;
    const QString selection = SelectedEntryIDs(true);
    if (selection.isEmpty())
        return;
    Entries().AddTag(tag, selection);
    entryTagsChanged(false);
}

void TPasswordsForm::entryTagsChanged(bool RepaintList)
{
    ++FEntriesGeneration;
    try {
        Entries().Store(false);
    } catch (...) {
        // Reported once the command has ended.
        QMetaObject::invokeMethod(
            this, [error = std::current_exception()] { std::rethrow_exception(error); },
            Qt::QueuedConnection);
    }
    if (RepaintList)
        PassEntriesVT->viewport()->update();
    ShowFocusedEntry(true);
}
