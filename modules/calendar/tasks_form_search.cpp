/*
 * Runs the table's search box and its date bar. createSearchControls builds the pickers, the
 * duration menu, the search menu and the View entries, and sends their events to the handlers
 * below. Settings::Tasks.FilterType selects the bar: 0 is off, 1 a relative period, 2 a date
 * range. Picker changes go through loadTableRange, which sets LoadedFrom and LoadedTo, brings the
 * pickers in line and starts a load; duration changes end in ApplyDurationFilter. FPickersUpdating
 * keeps dates set by the program from starting another load. EventMatchesSearchTerm tests one
 * event against the typed term.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/modules/base_task.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/table_search_rules.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const int searchTextRecent = 10487;
const int searchTextNoHistory = 899;
const int searchTextAdvanced = 3214;
const int searchTextFrom = 842;
const int searchTextTo = 843;
const int searchTextDuration = 838;
// Stands in for the date-range entry's own caption until the language tables have one.
const int searchTextDateRange = 990; // piece 2: the date range
const int searchCmdFind = 701;
// Limits the submenu of recent searches only; the search box itself is given the whole history
// list.
const int searchHistoryShown = 15;
// DuraPM's tag: which list it shows.
const char *const searchDuraTag = "duraTag";
// These values are stored in the menu's tag property and passed to TableDurationMenu. DMI1Click
// reads the tag back to learn which setting a click changes.
const int searchDuraDirection = 1;
const int searchDuraUnits = 2;
// Average month length in days, for turning an amount from one unit into another.
const double searchDaysPerMonth = 30.41666;
const double searchDaysPerYear = 365;

// The search-field entries from "all fields" on, in menu order; the field of each comes from the
// entry's position (TableSearchField).
struct SearchFieldEntry
{
    const char *Name;
    int Text;
};
// The order is part of the behaviour: a click is turned into a field by the entry's position, so a
// new entry or another order has to be matched in the position rules of CalendarView. The numbers
// are language table entries.
const SearchFieldEntry searchFieldEntries[] = {
    {"MenuItem1", 208},  {"MenuItem2", 1918}, {"MenuItem3", 833}, {"MenuItem6", 1938}, {"TBXItem38", 1916},
    {"MenuItem5", 1903}, {"MenuItem4", 1902}, {"MenuItem7", 226}, {"MenuItem8", 225},
};

// An amount of one unit (0 days, 1 months, 2 years) in another, to the nearest whole number.
int searchAmountInUnits(int Amount, int FromUnits, int ToUnits)
{
    double days = Amount;
    if (FromUnits == 1)
        days = std::round(Amount * searchDaysPerMonth);
    else if (FromUnits == 2)
        days = Amount * searchDaysPerYear;
    if (ToUnits == 1)
        return int(std::round(days / searchDaysPerMonth));
    if (ToUnits == 2)
        return int(std::round(days / searchDaysPerYear));
    return int(days);
}

// The date bar's controls report their events here: the labels' clicks, the amount box's keys,
// its drop-down and focus loss, the pickers' calendars closing.
class SearchBarEvents : public QObject
{
public:
    using Handler = std::function<bool(QObject *Watched, QEvent *Event)>;
    SearchBarEvents(QObject *Parent, Handler H) : QObject(Parent), m_handler(std::move(H)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        return m_handler(Watched, Event) || QObject::eventFilter(Watched, Event);
    }

private:
    Handler m_handler;
};

// The day a picker shows (also while unticked).
TDateTime searchPickerDay(const TDateTimeFrame *Picker)
{
    return qrvl::DateToDateTime(Picker->DateDTP->date());
}

// While the calendar is open the date can still change with every click in it, so the range rules
// are told about this state. The calendar's window is the popup that holds it.
bool searchPickerDroppedDown(const TDateTimeFrame *Picker)
{
    QCalendarWidget *calendar = Picker->DateDTP->calendarWidget();
    return calendar && calendar->window()->isVisible();
}

// An unticked picker keeps the day it showed.
void searchShowDay(TDateTimeFrame *Picker, bool Ticked, TDateTime Day)
{
    if (Ticked && searchPickerDay(Picker) != Day)
        Picker->DateDTP->setDate(qrvl::DateOf(Day));
    if (Picker->EnableCB->isChecked() != Ticked) {
        Picker->EnableCB->setChecked(Ticked);
        // setChecked() does not emit clicked, so the frame's own handler is called by hand to
        // follow the new state.
        Picker->EnableCBClick();
    }
}

// The duration bar's menu as the unit (Tag 2) or direction (Tag 1) list; the tag stays on the
// menu for the entry's click.
void searchFillDurationMenu(QMenu *Menu, int Tag)
{
    Menu->setProperty(searchDuraTag, Tag);
    const Settings::TTasksSection &t = Settings::Tasks;
    const CalendarView::TTableDurationMenu menu =
        CalendarView::TableDurationMenu(Tag, {t.FilterDirection, t.FilterAmmount, t.FilterUnits});
    const QList<QAction *> entries = Menu->actions();
    for (int i = 0; i < entries.size(); ++i) {
        entries.at(i)->setVisible(i < menu.Captions.size());
        entries.at(i)->setText(menu.Captions.value(i));
        entries.at(i)->setChecked(i == menu.Checked);
    }
}

} // namespace

// Has to run once before the other methods here can work on the controls; SyncTableDatePickers and
// TableDates check for missing pickers themselves. RecentSMI is filled in by MakeFindFieldsMenu,
// and the captions come last from searchLanguageChanged.
void TTasksForm::createSearchControls()
{
    auto *events = new SearchBarEvents(this, [this](QObject *Watched, QEvent *Event) {
        if (Watched == DuraAmmCB) {
            switch (Event->type()) {
            case QEvent::KeyPress: {
                auto *key = static_cast<QKeyEvent *>(Event);
                // These keys open the list. It is refilled first, and the event then passes on so
                // that the combo box opens it itself.
                if (key->key() == Qt::Key_F4 || ((key->modifiers() & Qt::AltModifier) &&
                                                 (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)))
                    DuraAmmCBDropDown();
                else if (DuraAmmCBKeyDown(key) || DuraAmmCBKeyPress(key))
                    return true;
                break;
            }
            case QEvent::MouseButtonPress:
                DuraAmmCBDropDown();
                break;
            case QEvent::FocusOut: {
                // Opening its own list is no exit, nor is another window coming to the front or
                // the bar going away with the table.
                const Qt::FocusReason reason = static_cast<QFocusEvent *>(Event)->reason();
                // Without these checks, opening the list would apply a half-typed amount, and so
                // would merely switching to another window.
                if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                    DuraPan->isVisibleTo(this))
                    DuraAmmCBExit();
                break;
            }
            default:
                break;
            }
            return false;
        }
        if (Event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
            // Each link opens the menu of what it shows: DuraLbl2 shows the direction, whose menu
            // DuraLbl3Click fills, DuraLbl3 the unit, whose menu DuraLbl2Click fills.
            if (Watched == DuraLbl2)
                DuraLbl3Click();
            else if (Watched == DuraLbl3)
                DuraLbl2Click();
            else
                return false;
            // The two click handlers only fill the shared menu; showing it at the mouse is done
            // here for both.
            DuraPM->popup(QCursor::pos());
            return true;
        }
        // A picker's calendar closed: its date is final once the close has put it back or taken
        // the chosen day.
        if (Event->type() == QEvent::Hide) {
            if (Watched == FromDateDTP->DateDTP->calendarWidget()->window())
                QTimer::singleShot(0, this, [this] { FromDateDTPChange(); });
            else if (Watched == ToDateDTP->DateDTP->calendarWidget()->window())
                QTimer::singleShot(0, this, [this] { ToDateDTPChange(); });
        }
        return false;
    });

    // The date range.
    auto makePicker = [this, events](QWidget *Pan, QLabel *&Label, TDateTimeFrame *&Picker,
                                     const char *LabelName, const char *PickerName,
                                     void (TTasksForm::*Change)()) {
        auto *row = new QHBoxLayout(Pan);
        row->setContentsMargins(ScaleToDPI(4), 0, ScaleToDPI(4), 0);
        row->setSpacing(ScaleToDPI(4));
        Label = new QLabel(Pan);
        Label->setObjectName(QLatin1String(LabelName));
        Picker = new TDateTimeFrame(Pan);
        Picker->setObjectName(QLatin1String(PickerName));
        Picker->TimeDTP->hide();
        // The limits are set before dateChanged is connected, so they cannot trigger the range
        // handler. Day 1 stands for a range without a start, as in TableDates.
        Picker->DateDTP->setMinimumDate(qrvl::DateOf(1));
        Picker->DateDTP->setMaximumDate(qrvl::DateOf(CalendarView::MaxCalendarDate()));
        Label->setBuddy(Picker->DateDTP);
        row->addWidget(Label);
        row->addWidget(Picker);
        connect(Picker->EnableCB, &QCheckBox::clicked, this, [this, Change] { (this->*Change)(); });
        connect(Picker->DateDTP, &QDateEdit::dateChanged, this, [this, Change] { (this->*Change)(); });
        // calendarWidget() creates the popup when first asked and returns null unless the date
        // edit has its calendar popup switched on, so DateDTP must have it on here.
        Picker->DateDTP->calendarWidget()->window()->installEventFilter(events);
    };
    makePicker(FromPan, FromLbl, FromDateDTP, "FromLbl", "FromDateDTP", &TTasksForm::FromDateDTPChange);
    makePicker(ToPan, ToLbl, ToDateDTP, "ToLbl", "ToDateDTP", &TTasksForm::ToDateDTPChange);
    {
        // The pickers are already connected, so the first dates have to be set with the handlers
        // silenced.
        const QScopedValueRollback<bool> quiet(FPickersUpdating, true);
        FromDateDTP->SetDateTime(LoadedFrom > 1 ? LoadedFrom : 0);
        // LoadedTo is the end after the last day. A range from 45000 to 45008 shows 45000 and
        // 45007; an end not after the start passes 0.
        ToDateDTP->SetDateTime(LoadedTo > LoadedFrom ? LoadedTo - 1 : 0);
    }

    // The relative period.
    DuraAmmCB->installEventFilter(events);
    DuraLbl2->installEventFilter(events);
    DuraLbl3->installEventFilter(events);
    connect(DuraAmmCB, &QComboBox::activated, this, [this] { DuraAmmCBExit(); });
    DuraPM = new QMenu(this);
    DuraPM->setObjectName(QStringLiteral("DuraPM"));
    // Three entries are enough for the longer of the two lists, days, months and years;
    // searchFillDurationMenu gives them text and hides the rest.
    for (int i = 0; i < 3; ++i) {
        QAction *entry = DuraPM->addAction(QString());
        entry->setObjectName(QStringLiteral("DMI%1").arg(i + 1));
        entry->setCheckable(true);
    }
    connect(DuraPM, &QMenu::triggered, this, [this](QAction *Entry) { DMI1Click(Entry); });
    DuraAmmCBDropDown();

    // The search box's menu: the history, the field searched, the advanced search.
    FindFieldsPM = MakeFindFieldsMenu(this, RecentSMI, [this] {
        RecentSMI->clear();
        if (Settings::TaskFind.isEmpty()) {
            // A disabled line keeps the submenu from opening empty.
            RecentSMI->addAction(LangText(searchTextNoHistory))->setEnabled(false);
            return;
        }
        for (int i = 0; i < Settings::TaskFind.size() && i < searchHistoryShown; ++i) {
            const QString line = Settings::TaskFind.at(i);
            QAction *entry = RecentSMI->addAction(line);
            // The text is captured by value, because the handler passes the history list itself to
            // PushHistoryItem and an index could then point to another line.
            connect(entry, &QAction::triggered, this, [this, line] {
                FindCB->setText(line);
                PushHistoryItem(Settings::TaskFind, line);
                FindCB->SetListItems(Settings::TaskFind);
            });
        }
    });
    for (const SearchFieldEntry &e : searchFieldEntries) {
        QAction *entry = FindFieldsPM->addAction(QString());
        entry->setObjectName(QLatin1String(e.Name));
        entry->setCheckable(true);
        // Marks the entry as a field entry and holds its caption number, from which
        // searchLanguageChanged sets the text.
        entry->setProperty("textTag", e.Text);
        connect(entry, &QAction::triggered, this, [this, entry] { FindPopupClick(entry); });
    }
    FindFieldsPM->addSeparator();
    AdvSearchMI = AddAdvancedSearchEntry(FindFieldsPM);
    connect(FindFieldsPM, &QMenu::aboutToShow, this, [this] { FindFieldsPMPopup(); });
    FindCB->SetPopup(FindFieldsPM);
    connect(FindCB, &QLineEdit::editingFinished, this, [this] { FindCBExit(); });

    // The View menu's date-bar entries.
    const QVariant group = ViewMenu->menuAction()->property("groupIndex");
    QAction *separator = ViewMenu->addSeparator();
    separator->setProperty("groupIndex", group);
    auto addBarEntry = [this, &group](QAction *&Entry, const char *Name, void (TTasksForm::*Click)()) {
        Entry = new QAction(this);
        Entry->setObjectName(QLatin1String(Name));
        Entry->setCheckable(true);
        Entry->setProperty("groupIndex", group);
        // The first call only changes FilterType; FilterSelCBChange then makes the table follow.
        // The order must stay, as the second reads what the first has set.
        connect(Entry, &QAction::triggered, this, [this, Click] {
            (this->*Click)();
            FilterSelCBChange();
        });
        ViewMenu->addAction(Entry);
    };
    addBarEntry(DurationMI, "DurationMI", &TTasksForm::DurationTBMIClick);
    addBarEntry(DateRangeMI, "DateRangeMI", &TTasksForm::DateRangeTBMIClick);
    connect(this, &TTasksForm::viewRebuilt, this, [this] { checkFilterTypeEntries(); });
    checkFilterTypeEntries();
    // Comes last because it sets captions on the pickers' labels, both menus and the two View
    // entries, which must all exist by now.
    searchLanguageChanged();
}

// Sets all captions again, for the first time from createSearchControls and after that for a
// changed language.
void TTasksForm::searchLanguageChanged()
{
    // The cached date texts were formatted for the old language, and a search would go on
    // comparing with them.
    FSearchDateTexts.clear();
    // The ampersand marks a shortcut letter in the language text; the bar shows the plain word.
    FromLbl->setText(LangText(searchTextFrom).remove(u'&'));
    ToLbl->setText(LangText(searchTextTo).remove(u'&'));
    // The labels in grey, the dates darker: the bar stays quieter than the table under it.
    for (QWidget *w :
         {static_cast<QWidget *>(FromLbl), static_cast<QWidget *>(ToLbl),
          static_cast<QWidget *>(FromDateDTP->DateDTP), static_cast<QWidget *>(ToDateDTP->DateDTP)}) {
        // In the dark theme the palette stays without colours of its own, so the widget inherits
        // again and loses any grey set by an earlier call.
        QPalette p;
        if (!UseDarkTheme()) {
            const QColor c = qobject_cast<QLabel *>(w) ? QColor(0x66, 0x66, 0x66) : QColor(0x33, 0x33, 0x33);
            p.setColor(QPalette::WindowText, c);
            p.setColor(QPalette::Text, c);
        }
        w->setPalette(p);
    }
    RecentSMI->setTitle(LangText(searchTextRecent));
    const QList<QAction *> entries = FindFieldsPM->actions();
    for (QAction *entry : entries)
        if (entry->property("textTag").isValid())
            entry->setText(LangText(entry->property("textTag").toInt()));
    AdvSearchMI->setText(LangText(searchTextAdvanced));
    DurationMI->setText(LangText(searchTextDuration));
    DateRangeMI->setText(LangTextPart(searchTextDateRange, 2));
    const QKeySequence key = ShortCutToKeySequence(LookupShortcut(searchCmdFind, true));
    FindCB->SetGrayText(
        CalendarView::TableSearchPrompt(Settings::Tasks.FindField, key.toString(QKeySequence::NativeText)));
}

// Finds the term anywhere in the field, whatever the case, as both sides are compared in upper
// case. An empty term is contained in every text and so matches.
bool TTasksForm::EventMatchesSearchTerm(TBaseTask *Item, const QString &Term)
{
    // Every event is asked at every keystroke: the texts that are only read come first, the
    // dates (formatted) last, and the first field that holds the term ends the search.
    static const QList<int> searchOrder = [] {
        QList<int> fields = CalendarView::TableSearchFields();
        std::stable_partition(fields.begin(), fields.end(), [](int F) { return F != 204 && F != 205; });
        return fields;
    }();
    const int field = CalendarView::TableSearchField(Settings::Tasks.FindField);
    const QString term = Term.toUpper();
    auto *item = static_cast<TQRVLItem *>(Item);
    const auto holds = [&](int F) {
        if (F == 204 || F == 205)
            return searchDateText(Item, F).contains(term);
        return FView->GetFieldText(item, F, false).toUpper().contains(term);
    };
    // Field 0 stands for all fields; with any other value just that one is tested.
    if (field != 0)
        return holds(field);
    return std::any_of(searchOrder.begin(), searchOrder.end(), holds);
}

// Returns the cell's date text in upper case and keeps it in FSearchDateTexts, so events with the
// same date and kind are formatted once. Anything else that comes to affect the text must go into
// the key or clear the cache, as a change of language does.
QString TTasksForm::searchDateText(TBaseTask *Item, int Field)
{
    const TDateTime when = Field == 204 ? Item->StartTime() : Item->EndTime();
    const bool allDay = Item->AllDay();
    const bool toDo = Item->ItemType() == itToDo;
    // What the cell's text depends on: the value, start or end, all-day and the item's kind.
    const int kind = (Field == 204 ? 1 : 0) | (allDay ? 2 : 0) | (toDo ? 4 : 0);
    // Days become whole milliseconds, so that tiny differences in the floating-point value do not
    // make separate keys: 45000.5 gives 3888043200000. The kind bits add up, so the start of an
    // all-day to-do has 7 and the end of an ordinary timed event 0.
    const QPair<qint64, int> key(qint64(std::llround(when * 86400000.0)), kind);
    const auto found = FSearchDateTexts.constFind(key);
    if (found != FSearchDateTexts.constEnd())
        return *found;
    // Bounded: loads of other ranges bring other dates.
    if (FSearchDateTexts.size() >= 250000)
        FSearchDateTexts.clear();
    return *FSearchDateTexts.insert(
        key, FView->GetFieldText(static_cast<TQRVLItem *>(Item), Field, false).toUpper());
}

// Runs on Enter and when the box loses the focus, so the history gets finished terms and not one
// for each letter typed.
void TTasksForm::FindCBExit()
{
    PushHistoryItem(Settings::TaskFind, FindCB->text());
    FindCB->SetListItems(Settings::TaskFind);
}

// Sets all ticks in the range, not just the chosen one, since the entries are independent
// checkable actions that do not clear each other.
void TTasksForm::FindFieldsPMPopup()
{
    const int checked = CalendarView::TableSearchMenuPosition(Settings::Tasks.FindField);
    const QList<QAction *> entries = FindFieldsPM->actions();
    for (int i = CalendarView::TableSearchFirstEntry;
         i <= CalendarView::TableSearchLastEntry && i < entries.size(); ++i)
        entries.at(i)->setChecked(i == checked);
}

void TTasksForm::FindPopupClick(QAction *Entry)
{
    // The position counts all actions of the menu, including those before the field entries, which
    // is why it is checked against the first and last field position.
    const int position = FindFieldsPM->actions().indexOf(Entry);
    if (position < CalendarView::TableSearchFirstEntry || position > CalendarView::TableSearchLastEntry)
        return;
    Settings::Tasks.FindField = CalendarView::TableSearchFindFieldOf(position);
    // Qt has already flipped the clicked entry's tick; this puts the ticks back in line with the
    // setting, also when the current field was clicked again.
    FindFieldsPMPopup();
    const QKeySequence key = ShortCutToKeySequence(LookupShortcut(searchCmdFind, true));
    FindCB->SetGrayText(
        CalendarView::TableSearchPrompt(Settings::Tasks.FindField, key.toString(QKeySequence::NativeText)));
    // The field makes no difference while nothing is searched for, so the rebuild is saved then.
    if (!FindCB->text().isEmpty()) {
        RebuildView(false, false, QString(), true);
        UpdateFoundLabel();
    }
}

// The common way to a new date range from the pickers. The new limits are stored before the
// pickers are synchronised, because SyncTableDatePickers reads them.
void TTasksForm::loadTableRange(TDateTime From, TDateTime To)
{
    LoadedFrom = From;
    LoadedTo = To;
    // Every change of the range is kept when the table keeps its own dates.
    if (Settings::Tasks.RemembTableDates) {
        Settings::Tasks.TableStartDate = LoadedFrom;
        Settings::Tasks.TableEndDate = LoadedTo;
    }
    // The other picker may have moved with the range; the rebuild after the load comes only when
    // it finds something.
    SyncTableDatePickers();
    TasksChanged = true;
    UpdateNavigationTexts();
    startLoad();
}

// Reached from a click on the check box, a changed date and the closing calendar. The rules get
// the loaded range and the picker's state and decide whether a load is due, so repeated calls for
// one action need not load twice.
void TTasksForm::FromDateDTPChange()
{
    // loadTableRange sets the pickers and so comes back here through dateChanged; the flag ends
    // that loop.
    if (FPickersUpdating)
        return;
    const CalendarView::TTableRangeChange c = CalendarView::TableFromPickerChanged(
        {LoadedFrom, LoadedTo}, FromDateDTP->EnableCB->isChecked(), searchPickerDay(FromDateDTP),
        searchPickerDroppedDown(FromDateDTP));
    if (c.Load)
        loadTableRange(c.Range.From, c.Range.To);
}

// The counterpart for the end of the range, with the same guard against dates set by the program.
void TTasksForm::ToDateDTPChange()
{
    if (FPickersUpdating)
        return;
    const CalendarView::TTableRangeChange c =
        CalendarView::TableToPickerChanged({LoadedFrom, LoadedTo}, ToDateDTP->EnableCB->isChecked(),
                                           searchPickerDay(ToDateDTP), searchPickerDroppedDown(ToDateDTP));
    if (c.Load)
        loadTableRange(c.Range.From, c.Range.To);
}

// Brings the list of amounts in line with the unit. It is called before each opening and after a
// change of unit, and an unchanged list is left alone.
void TTasksForm::DuraAmmCBDropDown()
{
    const QStringList amounts =
        CalendarView::TableDurationAmounts(Settings::Tasks.FilterUnits, Settings::Tasks.WeekViewDays);
    QStringList shown;
    for (int i = 0; i < DuraAmmCB->count(); ++i)
        shown << DuraAmmCB->itemText(i);
    if (shown == amounts)
        return;
    // Refilling the list must not change the typed amount.
    const QString text = DuraAmmCB->currentText();
    // clear() and addItems() change the current entry and the edit text. Signals stay blocked
    // meanwhile, and index -1 drops the selection before the typed text is put back.
    const QSignalBlocker quiet(DuraAmmCB);
    DuraAmmCB->clear();
    DuraAmmCB->addItems(amounts);
    DuraAmmCB->setCurrentIndex(-1);
    DuraAmmCB->setEditText(text);
}

// The common end of entering an amount: leaving the box, picking from the list or typing a
// character that applies it.
void TTasksForm::DuraAmmCBExit()
{
    ApplyDurationFilter(false);
}

// Up and Down change the typed number instead of moving through the list. The new amount is just
// shown; the filter follows when DuraAmmCBExit runs. With Alt or Ctrl the key keeps its usual
// meaning.
bool TTasksForm::DuraAmmCBKeyDown(QKeyEvent *Key)
{
    if (Key->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
        return false;
    if (Key->key() != Qt::Key_Up && Key->key() != Qt::Key_Down)
        return false;
    DuraAmmCB->setEditText(
        CalendarView::TableDurationAmountStepped(DuraAmmCB->currentText(), Key->key() == Qt::Key_Up));
    return true;
}

bool TTasksForm::DuraAmmCBKeyPress(QKeyEvent *Key)
{
    const QString text = Key->text();
    // Keys without text, such as the arrows, and Ctrl combinations pass through, so copying and
    // pasting still work. The check also makes text.at(0) valid.
    if (text.isEmpty() || (Key->modifiers() & Qt::ControlModifier))
        return false;
    switch (CalendarView::TableDurationAmountChar(text.at(0))) {
    case CalendarView::tacApplies:
        DuraAmmCBExit();
        return true;
    case CalendarView::tacRefused:
        return true;
    case CalendarView::tacPasses:
        break;
    }
    return false;
}

void TTasksForm::DuraLbl2Click()
{
    searchFillDurationMenu(DuraPM, searchDuraUnits);
}

void TTasksForm::DuraLbl3Click()
{
    searchFillDurationMenu(DuraPM, searchDuraDirection);
}

// Handles both lists of the shared menu, told apart by the tag that searchFillDurationMenu left on
// it. Choosing the value already set changes nothing and starts no load.
void TTasksForm::DMI1Click(QAction *Entry)
{
    const int position = DuraPM->actions().indexOf(Entry);
    if (position < 0)
        return;
    Settings::TTasksSection &t = Settings::Tasks;
    const int tag = DuraPM->property(searchDuraTag).toInt();
    if (tag == searchDuraDirection) {
        if (position == t.FilterDirection)
            return;
        t.FilterDirection = position;
    } else if (tag == searchDuraUnits) {
        if (position == t.FilterUnits)
            return;
        // Converted while FilterUnits still holds the old unit. From 2 months to days the box gets
        // 61. FilterAmmount is not written here; the number goes into the edit field before
        // ApplyDurationFilter is called.
        DuraAmmCB->setEditText(
            QString::number(searchAmountInUnits(t.FilterAmmount, t.FilterUnits, position)));
        t.FilterUnits = position;
        // Comes after the unit is stored, because the amounts offered are chosen by
        // Settings::Tasks.FilterUnits.
        DuraAmmCBDropDown();
    } else {
        return;
    }
    ApplyDurationFilter(false);
}

// Changes the setting only. Both View entries call FilterSelCBChange afterwards; another caller
// has to do the same for the table to follow.
void TTasksForm::DurationTBMIClick()
{
    Settings::Tasks.FilterType = CalendarView::TableFilterTypeToggled(Settings::Tasks.FilterType, 1);
}

void TTasksForm::DateRangeTBMIClick()
{
    Settings::Tasks.FilterType = CalendarView::TableFilterTypeToggled(Settings::Tasks.FilterType, 2);
}

// Makes the table follow a new FilterType. It also switches to the table view, as the date bar
// belongs to that view.
void TTasksForm::FilterSelCBChange()
{
    // The relative period has to be worked out into dates before the view is switched.
    if (Settings::Tasks.FilterType == 1) {
        UpdateDurationBar();
        ApplyDurationFilter(true);
    }
    TasksChanged = true;
    checkFilterTypeEntries();
    SwitchViewMode(vmTable);
}

// At most one entry is ticked, and neither while the bar is off. This also corrects the tick that
// Qt flips on a click.
void TTasksForm::checkFilterTypeEntries()
{
    DurationMI->setChecked(Settings::Tasks.FilterType == 1);
    DateRangeMI->setChecked(Settings::Tasks.FilterType == 2);
}

// Shows the loaded range in the pickers without starting a load. The flag returns to its previous
// value at the end, so calls may be nested.
void TTasksForm::SyncTableDatePickers()
{
    if (!FromDateDTP || !ToDateDTP)
        return;
    const QScopedValueRollback<bool> quiet(FPickersUpdating, true);
    // The first day and the last day of the range; a side without limit leaves its picker unticked.
    const TDateTime firstDay = CalendarView::WholeDay(LoadedFrom);
    // Rounding up first gives the last day for a whole and a broken end alike: 45008 and 45007.5
    // both give 45007.
    const TDateTime lastDay = std::ceil(LoadedTo) - 1;
    searchShowDay(FromDateDTP, firstDay > 1, firstDay);
    // The end cannot be picked before the start. Raising the minimum may already move the shown
    // date, so it is set before the last day is.
    ToDateDTP->DateDTP->setMinimumDate(qrvl::DateOf(firstDay > 1 ? firstDay : 1));
    searchShowDay(ToDateDTP, lastDay < CalendarView::MaxCalendarDate(), lastDay);
}

void TTasksForm::TableDates(TDateTime &From, TDateTime &To) const
{
    // All dates while the bar is off, the relative period as loaded; else what the pickers show,
    // an unticked one without limit. The last day is included.
    From = 1;
    To = CalendarView::MaxCalendarDate();
    if (Settings::Tasks.FilterType == 0 || !FromDateDTP || !ToDateDTP)
        return;
    if (Settings::Tasks.FilterType == 1) {
        From = CalendarView::WholeDay(LoadedFrom);
        // Uses the same rounding as SyncTableDatePickers, so the period ends on its last day and
        // not on the day after it.
        To = std::ceil(LoadedTo) - 1;
        return;
    }
    if (FromDateDTP->EnableCB->isChecked())
        From = searchPickerDay(FromDateDTP);
    if (ToDateDTP->EnableCB->isChecked())
        To = searchPickerDay(ToDateDTP);
}
