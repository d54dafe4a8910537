/*
 * Shows due and snoozed reminders in a single window, which the scheduler drives through the hooks
 * set at the end and which is created on first need. Rows hold only a reminder's id, and the
 * record behind a row is looked up in the scheduler's list each time, where its Pending flag
 * decides the tab it belongs to. Columns, widths and sort order come from the view of the tab
 * showing. When the tab changes, the header layout is therefore saved first, then the columns are
 * rebuilt, and only then are the rows filled.
 */
#include "modules/crossviews/reminder_form.h"

#include "modules/crossviews/core/reminder_form_rules.h"
#include "modules/crossviews/reminder_services.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/start/settings.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/window_look.h"
#include "items/core/database_params.h"
#include "items/modules/item_texts.h"
#include "ui/common/table_pictures.h"
#include "ui/common/view_header_layout.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QMoveEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// The scheduler's record; the item model has a TSchedReminder of its own.
using TSchedReminder = RemSched::TReminder;

namespace {

// The reminder's id is kept under this role in column 0, whatever kind of column stands there.
constexpr int remFormIdRole = Qt::UserRole + 1;

// The window's size when no rectangle was remembered yet.
constexpr int remFormDefaultWidth = 615;
constexpr int remFormDefaultHeight = 280;

// Pictures are drawn for the background the list has now.
bool remFormDarkList(const QWidget &List)
{
    return List.palette().color(QPalette::Base).lightness() < 128;
}

// A row sorts with the window's order (the view's CompareItem), which the tree's own sort asks.
class RemFormRow : public QTreeWidgetItem
{
public:
    using TLess = std::function<bool(const QTreeWidgetItem *, const QTreeWidgetItem *)>;
    RemFormRow(QTreeWidget *Tree, const TLess &Less) : QTreeWidgetItem(Tree), FLess(Less) {}
    bool operator<(const QTreeWidgetItem &Other) const override { return FLess(this, &Other); }

private:
    // This is a reference, not a copy: the form's FRowLess must stay in place as long as rows can
    // be sorted.
    const TLess &FLess;
};

// The owning pointer itself is handed out by reference, so callers can test it, fill it or reset
// it. It stays empty until a window is needed.
std::unique_ptr<TReminderForm> &remFormInstance()
{
    static std::unique_ptr<TReminderForm> form;
    return form;
}

// The subject column shows at most two lines of the text.
QString remFormTwoLines(const QString &Text)
{
    // Both line-end styles are brought to one first, so "a\r\nb\nc" splits into three lines and
    // comes back as "a", then "b" with an ellipsis.
    QStringList lines =
        QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    if (lines.size() > 2) {
        lines = lines.mid(0, 2);
        lines[1] += QChar(0x2026);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// One shared set of hooks. Those used in this window are tested before they are called or offered,
// so an unset one costs a feature and not a crash.
TReminderServices &ReminderServices()
{
    static TReminderServices services;
    return services;
}

TReminderForm::TReminderForm(RemSched::TReminderScheduler &Scheduler)
    : QWidget(nullptr, Qt::Window), FScheduler(Scheduler)
{
    setObjectName(QStringLiteral("ReminderForm"));
    // A reminder falls due while the user types elsewhere: the window must not take the keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(660, 160);
    resize(652, 216 + 49);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RemindersTC = new QTabBar(this);
    RemindersTC->setObjectName(QStringLiteral("RemindersTC"));
    RemindersTC->addTab(QString());
    RemindersTC->addTab(QString());
    RemindersTC->setDrawBase(false);
    layout->addWidget(RemindersTC);

    RemindersVT = new QTreeWidget(this);
    RemindersVT->setObjectName(QStringLiteral("RemindersVT"));
    RemindersVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    RemindersVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    RemindersVT->setRootIsDecorated(false);
    // Subjects may take one or two lines, so rows can't share one height.
    RemindersVT->setUniformRowHeights(false);
    RemindersVT->setWordWrap(true);
    RemindersVT->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header sorts through the view (the tree's own sort knows one column only) and offers the
    // columns on its menu.
    FHeader = new TListHeaderView(RemindersVT);
    RemindersVT->setHeader(FHeader);
    FHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view is looked up at each call because buildColumns replaces it. Zero stands for a
    // column that takes no part in the sort, and is also the answer while there is no view.
    FHeader->setSortOrderSource([this](int Column) {
        if (!ReminderView || Column < 0 || Column >= ReminderView->Fields().Count())
            return 0;
        return SecondarySortOrder(ReminderView->Fields().Get(Column)->idField(), ReminderView->SortFields());
    });
    // It must be set before the first row is added, since each row refers to it.
    FRowLess = [this](const QTreeWidgetItem *A, const QTreeWidgetItem *B) { return rowLess(A, B); };
    installSubjectPainting();
    layout->addWidget(RemindersVT, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(49);
    auto *bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(8, 8, 8, 8);
    PinBtn = new QToolButton(Panel1);
    PinBtn->setObjectName(QStringLiteral("PinBtn"));
    PinBtn->setCheckable(true);
    PinBtn->setAutoRaise(true);
    PinBtn->setText(QStringLiteral("\u2191"));
    RemindBtn = new QPushButton(Panel1);
    RemindBtn->setObjectName(QStringLiteral("RemindBtn"));
    RemindBtn->setMinimumSize(100, 29);
    RemindCB = new QComboBox(Panel1);
    RemindCB->setObjectName(QStringLiteral("RemindCB"));
    RemindCB->setMinimumWidth(141);
    DismissAllBtn = new QPushButton(Panel1);
    DismissAllBtn->setObjectName(QStringLiteral("DismissAllBtn"));
    DismissAllBtn->setMinimumSize(100, 29);
    DismissBtn = new QPushButton(Panel1);
    DismissBtn->setObjectName(QStringLiteral("DismissBtn"));
    DismissBtn->setMinimumSize(92, 29);
    ShowBtn = new QToolButton(Panel1);
    ShowBtn->setObjectName(QStringLiteral("ShowBtn"));
    ShowBtn->setPopupMode(QToolButton::MenuButtonPopup);
    ShowBtn->setMinimumSize(124, 29);
    bar->addWidget(PinBtn);
    bar->addWidget(RemindBtn);
    bar->addWidget(RemindCB);
    bar->addStretch(1);
    bar->addWidget(DismissAllBtn);
    bar->addWidget(DismissBtn);
    bar->addWidget(ShowBtn);
    layout->addWidget(Panel1);

    ReminderPM = new QMenu(this);
    FieldsPM = new QMenu(this);
    FieldsPM->setObjectName(QStringLiteral("FieldsPM"));
    ShowPM = new QMenu(this);
    ShowBtn->setMenu(ShowPM);
    Timer1 = new QTimer(this);
    // The tick is short so that a new minute shows quickly; tick itself does nothing until the
    // minute changes.
    Timer1->setInterval(200);

    connect(RemindBtn, &QPushButton::clicked, this, [this] { RemindBtnClick(); });
    connect(DismissBtn, &QPushButton::clicked, this, [this] { DismissBtnClick(); });
    connect(DismissAllBtn, &QPushButton::clicked, this, [this] { DismissAllBtnClick(); });
    connect(ShowBtn, &QToolButton::clicked, this, [this] { ShowBtnClick(); });
    // The click has already toggled the checkable button, but the stored option decides:
    // applyAlwaysOnTop sets the check mark from it again.
    connect(PinBtn, &QToolButton::clicked, this, [this] {
        Settings::Options.RemAlwaysOnTop = !Settings::Options.RemAlwaysOnTop;
        applyAlwaysOnTop();
    });
    connect(RemindCB, &QComboBox::activated, this, [this](int Index) { remindCBActivated(Index); });
    // Connected after the tabs were added, because adding the first tab changes the current one
    // and would run this handler before the header exists.
    connect(RemindersTC, &QTabBar::currentChanged, this, [this](int) {
        // The view of the tab being left still holds the header: it keeps its layout.
        saveHeaderLayout();
        buildColumns();
        FillReminderRows(0);
    });
    connect(RemindersVT, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(RemindersVT, &QTreeWidget::itemDoubleClicked, this, [this] { ShowBtnClick(); });
    connect(RemindersVT, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { ReminderPM->popup(RemindersVT->viewport()->mapToGlobal(Pos)); });
    connect(Timer1, &QTimer::timeout, this, [this] { tick(); });
    connect(FHeader, &TListHeaderView::sortClicked, this,
            [this](int Column, Qt::KeyboardModifiers Modifiers) { HeaderClick(Column, Modifiers); });
    connect(FHeader, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { FieldsPM->popup(FHeader->mapToGlobal(Pos)); });
    connect(FieldsPM, &QMenu::aboutToShow, this, [this] { FieldsPMPopup(); });

    applyAlwaysOnTop();
    applyTexts();
    buildColumns();
    // No row exists yet, so this starts the window with the buttons that need a selection
    // disabled.
    selectionChanged();
}

TReminderForm::~TReminderForm() = default;

TDateTime TReminderForm::now() const
{
    // The scheduler's clock is preferred, so the window judges what is due by the same time as the
    // scheduler; the system clock stands in when none is set.
    const auto &clock = RemSched::ReminderSchedulerServices().Now;
    return clock ? clock() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Runs in the constructor and again at each show, so a changed language or a hook set later is
// picked up. It may therefore be repeated freely.
void TReminderForm::applyTexts()
{
    RemindersTC->setTabText(0, LangText(908));
    RemindBtn->setText(LangText(927));
    RemindCB->setToolTip(LangText(849));
    DismissAllBtn->setText(LangText(50));
    DismissBtn->setText(LangText(49));
    updateShowButton();
    PinBtn->setToolTip(LangText(4004));
    // Without clearing, each show would add the same actions once more.
    ReminderPM->clear();
    ReminderPM->addAction(LangText(846), this, [this] { showItem(); });
    ReminderPM->addAction(LangText(8508), this, [this] { gotoItem(); });
    ReminderPM->addSeparator();
    // Completing needs the calendar's completion routine: not offered until program/ hands it over.
    if (ReminderServices().SetEventsCompletion)
        ReminderPM->addAction(LangText(892), this, [this] { MarkCompleteMIClick(); });
    if (ReminderServices().DeleteItems)
        ReminderPM->addAction(LangText(34), this, [this] { DeleteMIClick(); });
    UpdateReminderCaptions();
    FillSnoozeChoices();
}

void TReminderForm::updateShowButton()
{
    // The mode picks the button's label, and the menu gets the other of the same two texts: with
    // the mode on, the button reads text 846 and the arrow offers 8508.
    const bool openMode = Settings::Options.RemShowItemMode;
    ShowBtn->setText(LangText(openMode ? 846 : 8508));
    // The arrow offers only the other action; choosing it makes it the button's.
    ShowPM->clear();
    ShowPM->addAction(LangText(openMode ? 8508 : 846), this, [this] {
        Settings::Options.RemShowItemMode = !Settings::Options.RemShowItemMode;
        updateShowButton();
        ShowBtnClick();
    });
}

// Sets up the header for the tab showing now. The rows are not touched, so FillReminderRows has to
// follow when the column kinds may have changed.
void TReminderForm::buildColumns()
{
    const bool snoozed = SnoozedTabShowing();
    // The old view goes here, and with it any header layout not saved before the call.
    ReminderView.reset();
    if (FScheduler.ReminderDB()) {
        ReminderView = std::make_unique<RemSched::TReminderView>(FScheduler.ReminderDB(),
                                                                 snoozed ? RemSched::SnoozedRemindersViewID
                                                                         : RemSched::ActiveRemindersViewID);
        ReminderView->Load(0);
        // A view without fields is dropped, so the rest of the form need only test whether there
        // is a view.
        if (ReminderView->Fields().Count() == 0)
            ReminderView.reset();
    }
    // Both sources, the view and the fixed lists, are brought to this shape so that the header is
    // built in one way.
    struct TColumn
    {
        int Kind, Width;
        bool Visible;
        QString Name;
    };
    std::vector<TColumn> columns;
    if (ReminderView) {
        // The view lists its fields in their on-screen order.
        const TFieldList &fields = ReminderView->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TField *f = fields.Get(i);
            // The last two digits of a field id give the column's kind, so ids 1103 and 1703 would
            // both become kind 3 and be filled alike on either tab.
            columns.push_back(
                {f->idField() % 100, f->Width(), f->Visible(), ReminderView->GetFieldName(f->idField())});
        }
    } else {
        // Without a connection the columns views 11 and 17 start with.
        const std::vector<std::pair<int, int>> layout =
            snoozed ? std::vector<std::pair<int, int>>{{1, 28}, {2, 180}, {3, 100}, {4, 120}, {5, 140}}
                    : std::vector<std::pair<int, int>>{{1, 28}, {2, 180}, {3, 220}, {5, 140}};
        // Kind 1 has a text of its own; the others take a part of text 848 counted from zero, so
        // kind 2 uses part 0 and kind 5 uses part 3.
        for (const auto &[kind, width] : layout)
            columns.push_back({kind, width, true, kind == 1 ? LangText(2800) : LangTextPart(848, kind - 2)});
    }
    FColumnKinds.clear();
    QStringList captions;
    for (const TColumn &c : columns) {
        // Kinds are stored by column position; updateRow, tick and columnKind depend on this list
        // matching the header.
        FColumnKinds.push_back(c.Kind);
        // The kind 1 column shows a picture instead of a caption. Its name still appears in the
        // tooltip.
        captions << (c.Kind == 1 ? QString() : c.Name.toUpper());
    }
    // The header's signals are held back until the function ends, so setting it up isn't taken for
    // the user's own changes.
    const QSignalBlocker block(FHeader);
    RemindersVT->setColumnCount(int(columns.size()));
    RemindersVT->setHeaderLabels(captions);
    QTreeWidgetItem *headerItem = RemindersVT->headerItem();
    const QPixmap kindPicture = TableIconPixmap(4, remFormDarkList(*RemindersVT));
    for (int column = 0; column < int(columns.size()); ++column) {
        const TColumn &c = columns[size_t(column)];
        headerItem->setToolTip(column, LangText(2320).replace(QLatin1String("%s"), c.Name));
        headerItem->setData(column, Qt::DecorationRole,
                            c.Kind == 1 && !kindPicture.isNull() ? QVariant(QIcon(kindPicture)) : QVariant());
        // The kind 3 column takes whatever width the others leave, which is why no stored width is
        // applied to it below.
        FHeader->setSectionResizeMode(column, c.Kind == 3 ? QHeaderView::Stretch : QHeaderView::Interactive);
        RemindersVT->setColumnHidden(column, !c.Visible);
        if (c.Kind != 3)
            RemindersVT->setColumnWidth(column, c.Width);
    }
    // The tree turns its header's clicks off while its own sorting is off; this header sorts.
    FHeader->setSectionsClickable(true);
    // The sort marks come from the view; with no view there is no stored sort to show.
    if (ReminderView) {
        TViewHeaderLayout layout(*ReminderView);
        ApplyViewSortToHeader(FHeader, &layout);
    } else {
        FHeader->setSortIndicatorShown(false);
    }
}

// Gives 0 for a column out of range, which matches none of the kinds in use.
int TReminderForm::columnKind(int Column) const
{
    return Column >= 0 && Column < int(FColumnKinds.size()) ? FColumnKinds[size_t(Column)] : 0;
}

void TReminderForm::saveHeaderLayout()
{
    // The header must show the same columns as the view: with a different count, widths would be
    // written to the wrong fields.
    if (!ReminderView || FHeader->count() != ReminderView->Fields().Count())
        return;
    TViewHeaderLayout layout(*ReminderView);
    SaveHeaderLayout(FHeader, &layout);
}

void TReminderForm::HeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    if (!ReminderView)
        return;
    TViewHeaderLayout layout(*ReminderView);
    HandleHeaderSortClick(FHeader, &layout, Column, Modifiers, false);
    // The new sort and the header's columns go into the view, which stores them; the sort is
    // written only when the view knows it changed.
    ReminderView->SetModified(true);
    SaveHeaderLayout(FHeader, &layout);
    // Rows compare through the view, so they can be sorted only after the click has changed its
    // sort fields.
    sortRows();
    FHeader->viewport()->update();
}

void TReminderForm::FieldsPMPopup()
{
    // The menu is built afresh at each opening, so it follows the present view and the columns now
    // visible. With no view it stays empty.
    FieldsPM->clear();
    if (!ReminderView)
        return;
    TViewHeaderLayout layout(*ReminderView);
    BuildColumnsPopup(
        FieldsPM, [this](QAction *Entry) { FieldsPMClick(int(MenuItemTag(Entry))); }, layout);
}

void TReminderForm::FieldsPMClick(int Index)
{
    // The index is checked against both the view and the header, because it is used on each of
    // them below.
    if (!ReminderView || Index < 0 || Index >= ReminderView->Fields().Count() || Index >= FHeader->count())
        return;
    TField *field = ReminderView->Fields().Get(Index);
    // The field is changed first and the header follows it, so the two agree when the layout is
    // saved at the end.
    field->SetVisible(!field->Visible());
    FHeader->setSectionHidden(Index, !field->Visible());
    // A column that comes back no wider than the header's minimum would be hard to see. It gets
    // its field's width, say 120, or the header's default when that width is 0. The stretched
    // column is left out because it sizes itself.
    if (field->Visible() && columnKind(Index) != 3 &&
        FHeader->sectionSize(Index) <= FHeader->minimumSectionSize())
        FHeader->resizeSection(Index, field->Width() > 0 ? field->Width() : FHeader->defaultSectionSize());
    saveHeaderLayout();
}

bool TReminderForm::SnoozedTabShowing() const
{
    return RemindersTC->currentIndex() == 1;
}

void TReminderForm::SetSnoozedTab(bool Snoozed)
{
    // A real change of tab runs the currentChanged handler, which rebuilds columns and rows.
    // PresentReminder blocks that signal and takes the steps itself.
    RemindersTC->setCurrentIndex(Snoozed ? 1 : 0);
}

// Finds the record by id in the scheduler's list, and gives null for no row or for a reminder that
// has left the list. Callers must allow for null, as a row can outlive its record until the next
// refill. The pointer remains the list's property and shouldn't be kept.
TSchedReminder *TReminderForm::recordOf(const QTreeWidgetItem *Item) const
{
    if (!Item)
        return nullptr;
    const std::int64_t id = Item->data(0, remFormIdRole).toLongLong();
    for (const auto &r : FScheduler.ReminderList())
        if (r->idReminder == id)
            return r.get();
    return nullptr;
}

// Gives 0 when there is no current row, which FillReminderRows in turn takes as no wish for a
// certain row.
std::int64_t TReminderForm::FocusedReminder() const
{
    const QTreeWidgetItem *item = RemindersVT->currentItem();
    return item ? item->data(0, remFormIdRole).toLongLong() : 0;
}

void TReminderForm::updateRow(QTreeWidgetItem *Item, const TSchedReminder &R)
{
    // The id is written first and for every row, since finding, removing and sorting rows all rest
    // on it.
    Item->setData(0, remFormIdRole, QVariant::fromValue<qlonglong>(R.idReminder));
    for (int column = 0; column < int(FColumnKinds.size()); ++column) {
        switch (FColumnKinds[size_t(column)]) {
        case 1: {
            // The picture is chosen for the list's present background, so a row keeps its old
            // picture after a colour change until it is written again.
            const QPixmap picture = TableIconPixmap(ItemIconIndex(FScheduler.ReminderDB(), R.idTask),
                                                    remFormDarkList(*RemindersVT));
            Item->setData(column, Qt::DecorationRole,
                          picture.isNull() ? QVariant() : QVariant(QIcon(picture)));
            break;
        }
        case 2:
            Item->setText(column, R.PeriodText);
            break;
        case 3: {
            // Events and to-dos keep their links; the plain text names the cell for screen readers.
            const bool tagText = R.ItemType == itTask || R.ItemType == itToDo;
            Item->setText(column,
                          remFormTwoLines(tagText ? TagTextToPlainText(R.DisplayText) : R.DisplayText));
            Item->setTextAlignment(column, Qt::AlignLeft | Qt::AlignVCenter);
            // The full marked-up text goes under its own role beside the shortened plain text.
            // Other item types get an empty value, which also clears what an earlier call left
            // there.
            Item->setData(
                column, SubjectTagTextRole,
                tagText
                    ? QVariant(QString(R.DisplayText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
                    : QVariant());
            break;
        }
        case 4:
            // A time of 0 means none is set, and the cell stays blank instead of showing the zero
            // date.
            Item->setText(column, R.ShowTime != 0 ? QLocale().toString(qrvl::DateTimeToQDateTime(R.ShowTime),
                                                                       QLocale::ShortFormat)
                                                  : QString());
            break;
        case 5:
            Item->setText(column, R.StartTime != 0 ? RemSched::FormatDueIn(R.StartTime, R.EndTime, now())
                                                   : QString());
            break;
        default:
            break;
        }
    }
}

// Constructing the row with the tree appends it at the end and makes the tree its owner. It isn't
// sorted in here; callers do that.
void TReminderForm::addRow(TSchedReminder &R)
{
    auto *item = new RemFormRow(RemindersVT, FRowLess);
    updateRow(item, R);
}

void TReminderForm::removeRow(std::int64_t idReminder)
{
    // Goes from the end so that taking a row out doesn't shift those still to be checked. A taken
    // row belongs to the caller, hence the delete.
    for (int i = RemindersVT->topLevelItemCount() - 1; i >= 0; --i)
        if (RemindersVT->topLevelItem(i)->data(0, remFormIdRole).toLongLong() == idReminder)
            delete RemindersVT->takeTopLevelItem(i);
}

bool TReminderForm::rowLess(const QTreeWidgetItem *A, const QTreeWidgetItem *B) const
{
    TSchedReminder *a = recordOf(A);
    TSchedReminder *b = recordOf(B);
    // A row whose record is gone can't be compared, so it counts as less than nothing.
    if (!a || !b)
        return false;
    // CompareItem gives a negative number when the first record comes earlier under the view's
    // sort fields; only that makes a row less.
    if (ReminderView)
        return ReminderView->CompareItem(a, b) < 0;
    return RemSched::CompareRemindersByField(*a, *b, 2) < 0;
}

void TReminderForm::sortRows()
{
    // The model's sort asks each row's order and keeps the selection and the focused row.
    RemindersVT->model()->sort(0, Qt::AscendingOrder);
}

void TReminderForm::FillReminderRows(std::int64_t idFocus)
{
    // Clearing and selecting would each report a changed selection. The signals are held back and
    // selectionChanged runs once at the end.
    const QSignalBlocker block(RemindersVT);
    RemindersVT->clear();
    const bool snoozed = SnoozedTabShowing();
    // Pending marks a snoozed reminder, so the flag has to equal the tab showing for a record to
    // get a row.
    for (const auto &r : FScheduler.ReminderList())
        if (r->Pending == snoozed)
            addRow(*r);
    // Sorting comes before the focus is chosen, so that the fallback below is the first row in the
    // window's order.
    sortRows();
    QTreeWidgetItem *focus = nullptr;
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        if (idFocus != 0 && RemindersVT->topLevelItem(i)->data(0, remFormIdRole).toLongLong() == idFocus)
            focus = RemindersVT->topLevelItem(i);
    // With idFocus 0, or an id that isn't on this tab, the first row becomes the current one. An
    // empty list has none.
    if (!focus && RemindersVT->topLevelItemCount() > 0)
        focus = RemindersVT->topLevelItem(0);
    if (focus) {
        RemindersVT->setCurrentItem(focus);
        focus->setSelected(true);
    }
    UpdateReminderCaptions();
    selectionChanged();
}

// Counts over the scheduler's whole list and not over the rows, so the result is the same
// whichever tab is showing.
int TReminderForm::ActiveReminderCount() const
{
    const auto &list = FScheduler.ReminderList();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto &R) { return !R->Pending; }));
}

int TReminderForm::SnoozedReminderCount() const
{
    // Each record is either active or snoozed, so the rest of the list is the answer: 5 records
    // with 3 active leave 2.
    return static_cast<int>(FScheduler.ReminderList().size()) - ActiveReminderCount();
}

void TReminderForm::UpdateReminderCaptions()
{
    setWindowTitle(LangText(907).replace(QLatin1String("%d"), QString::number(ActiveReminderCount())));
    // The snoozed tab carries its number only when it isn't zero, such as " (2)"; the active count
    // goes into the window title.
    const int snoozed = SnoozedReminderCount();
    RemindersTC->setTabText(1, snoozed != 0 ? LangText(909) + QStringLiteral(" (%1)").arg(snoozed)
                                            : LangText(909));
}

void TReminderForm::UpdateReminderStatusPanel()
{
    if (ReminderServices().SetReminderPanel)
        ReminderServices().SetReminderPanel(ActiveReminderCount());
}

void TReminderForm::PopUpReminders(bool Reload, bool Focus)
{
    // With nothing listed, the list and the button bar are disabled; PresentReminder enables them
    // again when a reminder arrives.
    const bool any = !FScheduler.ReminderList().empty();
    Panel1->setEnabled(any);
    RemindersVT->setEnabled(any);
    // Placed only while hidden, so a window the user has open doesn't jump back to its stored
    // rectangle.
    if (!isVisible())
        restorePlace();
    if (isMinimized())
        showNormal();
    else
        show();
    if (Focus)
        RemindersVT->setFocus();
    // Without Reload the rows are left as they are, which PresentReminder relies on: it adds its
    // own row after opening the window.
    if (Reload) {
        FScheduler.ReloadAllReminders(false);
        FillReminderRows(0);
        UpdateReminderStatusPanel();
    }
}

void TReminderForm::PresentReminder(TSchedReminder &Reminder, bool Focus)
{
    // A snoozed reminder whose time lies ahead is left alone. One set for 10:15 returns here at
    // 10:14 and goes on from 10:15 exactly.
    if (Reminder.Pending && Reminder.ShowTime > now())
        return;
    // Cleared before the rows are filled and the counts taken, because both read this flag to tell
    // active from snoozed.
    Reminder.Pending = false;
    if (!isVisible())
        PopUpReminders(false, Focus);
    // The list was disabled when the window opened empty: a reminder that comes now is usable.
    Panel1->setEnabled(true);
    RemindersVT->setEnabled(true);
    if (SnoozedTabShowing()) {
        // The snoozed tab's view keeps the layout the user left it with.
        saveHeaderLayout();
        // The tab's own handler is held back, since the layout has just been saved and the columns
        // and rows are rebuilt right below.
        const QSignalBlocker block(RemindersTC);
        SetSnoozedTab(false);
        buildColumns();
        FillReminderRows(0);
    }
    // The reminder may already have a row, from before or from the refill just above; taking it
    // out first keeps it from being listed twice.
    removeRow(Reminder.idReminder);
    {
        const QSignalBlocker block(RemindersVT);
        addRow(Reminder);
        // Only a list without a current row gives the newcomer the focus; otherwise the user's
        // place is kept. The added row is the last one because sorting hasn't run yet.
        if (!RemindersVT->currentItem()) {
            RemindersVT->clearSelection();
            QTreeWidgetItem *added = RemindersVT->topLevelItem(RemindersVT->topLevelItemCount() - 1);
            RemindersVT->setCurrentItem(added);
            added->setSelected(true);
        }
    }
    // Remembered by id and not by position, since sorting may move the row.
    const std::int64_t focused = FocusedReminder();
    sortRows();
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        if (RemindersVT->topLevelItem(i)->data(0, remFormIdRole).toLongLong() == focused) {
            const QSignalBlocker block(RemindersVT);
            RemindersVT->setCurrentItem(RemindersVT->topLevelItem(i));
        }
    UpdateReminderCaptions();
    UpdateReminderStatusPanel();
    // Called by hand, because the list's signals were blocked while the row was added.
    selectionChanged();
    // The hook takes the place of the platform's own alert, where 0 means that it lasts until the
    // window becomes active.
    if (ReminderServices().Alert)
        ReminderServices().Alert(this);
    else
        QApplication::alert(this, 0);
}

void TReminderForm::selectionChanged()
{
    const auto selected = RemindersVT->selectedItems();
    const bool any = !selected.isEmpty();
    DismissBtn->setEnabled(any);
    RemindCB->setEnabled(any);
    RemindBtn->setEnabled(any);
    // Showing works on one item, so it needs exactly one selected row, while the other buttons
    // here accept several.
    ShowBtn->setEnabled(selected.size() == 1);
}

void TReminderForm::tick()
{
    const int minute = qrvl::TimeOf(now()).minute();
    // Most ticks end here. Between 10:04:59 and 10:05:00 the minute goes from 4 to 5, and only
    // then are the texts written again.
    if (minute == FLastMinute)
        return;
    FLastMinute = minute;
    // The due texts follow the clock, once a minute.
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        if (const TSchedReminder *r = recordOf(RemindersVT->topLevelItem(i)))
            for (int column = 0; column < int(FColumnKinds.size()); ++column)
                if (FColumnKinds[size_t(column)] == 5)
                    RemindersVT->topLevelItem(i)->setText(
                        column, r->StartTime != 0 ? RemSched::FormatDueIn(r->StartTime, r->EndTime, now())
                                                  : QString());
}

void TReminderForm::applyAlwaysOnTop()
{
    const bool onTop = Settings::Options.RemAlwaysOnTop;
    // Touching the flag only when it differs matters: changing it hides the window, and the show
    // that follows comes back here through showEvent. By then the flag matches and the round ends.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        // Has to be read before the flag changes, as the window is hidden afterwards.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (visible)
            show();
    }
    PinBtn->setChecked(onTop);
}

void TReminderForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    applyAlwaysOnTop();
    applyTexts();
    // The running timer is also the sign that the window is shown: resizeEvent and moveEvent store
    // nothing before it starts, so the placing done by restorePlace isn't recorded as the user's.
    Timer1->start();
}

void TReminderForm::restorePlace()
{
    QRect bounds = Settings::MainForm.Reminder;
    // With no usable rectangle the default size is centred on the primary screen's free area. For
    // an area of 1920 by 1040 at the origin that puts the corner at 652, 380.
    if (!bounds.isValid() || bounds.isEmpty()) {
        const QScreen *at = QGuiApplication::primaryScreen();
        const QRect area =
            at ? at->availableGeometry() : QRect(0, 0, remFormDefaultWidth, remFormDefaultHeight);
        bounds = QRect(0, 0, remFormDefaultWidth, remFormDefaultHeight);
        bounds.moveCenter(area.center());
    }
    setGeometry(FitRectToDesktop(bounds));
    // The normal rectangle is set first and the window maximised after it, so leaving the
    // maximised state has a size to go back to.
    if (Settings::MainForm.ReminderMaximized)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void TReminderForm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    // Only sizes of the shown window count, and none that outgrows the screen by more than its
    // frame: a maximised window keeps the rectangle it had before.
    const QSize screenSize = screen() ? screen()->size() : QSize();
    if (!Timer1->isActive() || windowState() != Qt::WindowNoState || !screenSize.isValid())
        return;
    // On a screen 1920 wide, a window of 1926 is still stored and one of 1927 is not.
    if (Event->size().width() > screenSize.width() + 6 || Event->size().height() > screenSize.height() + 6)
        return;
    // The corner is taken without the window frame, as setGeometry expects it when the place is
    // restored.
    Settings::MainForm.Reminder = QRect(geometry().topLeft(), Event->size());
}

void TReminderForm::moveEvent(QMoveEvent *Event)
{
    QWidget::moveEvent(Event);
    // Moves only the corner and keeps the stored size; without a valid rectangle there is nothing
    // to move until resizeEvent has stored one.
    if (Timer1->isActive() && windowState() == Qt::WindowNoState && Settings::MainForm.Reminder.isValid())
        Settings::MainForm.Reminder.moveTopLeft(geometry().topLeft());
}

void TReminderForm::hideEvent(QHideEvent *Event)
{
    // Stopped first, so that no size or position arriving from here on is stored.
    Timer1->stop();
    saveHeaderLayout();
    Settings::MainForm.ReminderMaximized = isMaximized();
    // The recent durations are written only if they were read before; otherwise a list never
    // loaded would replace the stored one.
    if (FLastRemindersRead && FScheduler.ReminderDB())
        WriteDatabaseParam(*FScheduler.ReminderDB(), QStringLiteral("LastReminders"),
                           RemSched::StoredRecentDurations(FLastReminders));
    QWidget::hideEvent(Event);
}

// Gives null while there is no window and doesn't create one.
TReminderForm *ReminderForm()
{
    return remFormInstance().get();
}

void PopUpReminders(bool Reload, bool Focus)
{
    // The first call creates the window; later calls find it again, even while it is hidden.
    if (!remFormInstance())
        remFormInstance() = std::make_unique<TReminderForm>(RemSched::ReminderScheduler());
    remFormInstance()->PopUpReminders(Reload, Focus);
}

// Has to run before the scheduler can show anything here. The hooks capture nothing and ask for
// the window at each call, so they stay valid after it has been freed and created anew.
void InstallReminderWindow()
{
    RemSched::TReminderSchedulerServices &s = RemSched::ReminderSchedulerServices();
    s.PresentReminder = [](TSchedReminder &R, bool Focus) {
        if (!remFormInstance()) {
            // The same test as in the form's PresentReminder, made before a window exists, so a
            // snoozed reminder not yet due doesn't cause one to be built. The clock is asked
            // directly because the form's now() isn't available yet.
            if (R.Pending && R.ShowTime > (RemSched::ReminderSchedulerServices().Now
                                               ? RemSched::ReminderSchedulerServices().Now()
                                               : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())))
                return;
            remFormInstance() = std::make_unique<TReminderForm>(RemSched::ReminderScheduler());
        }
        remFormInstance()->PresentReminder(R, Focus);
    };
    s.WindowVisible = [] { return remFormInstance() && remFormInstance()->isVisible(); };
    s.FocusedReminder = [] { return remFormInstance() ? remFormInstance()->FocusedReminder() : 0; };
    s.RefillWindow = [](std::int64_t idFocus) {
        TReminderForm *form = remFormInstance().get();
        if (!form)
            return;
        // An empty list closes the window from view but keeps the object; hiding it also stores
        // its layout and state through hideEvent.
        if (RemSched::ReminderScheduler().ReminderList().empty()) {
            form->RemindersVT->clear();
            form->hide();
        } else {
            form->FillReminderRows(idFocus);
        }
    };
    // The panel can be updated without a window too, and then gets a count of 0.
    s.UpdateStatusPanel = [] {
        if (remFormInstance())
            remFormInstance()->UpdateReminderStatusPanel();
        else if (ReminderServices().SetReminderPanel)
            ReminderServices().SetReminderPanel(0);
    };
    // Destroys the window; the next reminder presented or PopUpReminders call builds a new one.
    s.FreeWindow = [] { remFormInstance().reset(); };
}
