#include "modules/crossviews/reminder_form.h"

#include "modules/crossviews/core/reminder_form_rules.h"
#include "modules/crossviews/reminder_services.h"

#include "app/core/language.h"
#include "items/core/database_params.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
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

enum RemFormColumn { rfcKind, rfcPeriod, rfcSubject, rfcShowTime, rfcDue, rfcCount };

constexpr int remFormIdRole = Qt::UserRole + 1;

std::unique_ptr<TReminderForm> &remFormInstance()
{
    static std::unique_ptr<TReminderForm> form;
    return form;
}

// The subject column shows at most two lines of the text.
QString remFormTwoLines(const QString &Text)
{
    QStringList lines =
        QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
    if (lines.size() > 2) {
        lines = lines.mid(0, 2);
        lines[1] += QChar(0x2026);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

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
    RemindersVT->setUniformRowHeights(false);
    RemindersVT->setWordWrap(true);
    RemindersVT->setColumnCount(rfcCount);
    RemindersVT->setContextMenuPolicy(Qt::CustomContextMenu);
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
    ShowPM = new QMenu(this);
    ShowBtn->setMenu(ShowPM);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);

    connect(RemindBtn, &QPushButton::clicked, this, [this] { RemindBtnClick(); });
    connect(DismissBtn, &QPushButton::clicked, this, [this] { DismissBtnClick(); });
    connect(DismissAllBtn, &QPushButton::clicked, this, [this] { DismissAllBtnClick(); });
    connect(ShowBtn, &QToolButton::clicked, this, [this] { ShowBtnClick(); });
    connect(PinBtn, &QToolButton::clicked, this, [this] {
        FAlwaysOnTop = !FAlwaysOnTop;
        applyAlwaysOnTop();
    });
    connect(RemindCB, &QComboBox::activated, this, [this](int Index) { remindCBActivated(Index); });
    connect(RemindersTC, &QTabBar::currentChanged, this, [this](int) {
        buildColumns();
        FillReminderRows(0);
    });
    connect(RemindersVT, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    connect(RemindersVT, &QTreeWidget::itemDoubleClicked, this, [this] { ShowBtnClick(); });
    connect(RemindersVT, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &Pos) { ReminderPM->popup(RemindersVT->viewport()->mapToGlobal(Pos)); });
    connect(Timer1, &QTimer::timeout, this, [this] { tick(); });

    applyTexts();
    buildColumns();
    selectionChanged();
}

TReminderForm::~TReminderForm() = default;

TDateTime TReminderForm::now() const
{
    const auto &clock = RemSched::ReminderSchedulerServices().Now;
    return clock ? clock() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

void TReminderForm::applyTexts()
{
    RemindersTC->setTabText(0, LangText(908));
    RemindBtn->setText(LangText(927));
    RemindCB->setToolTip(LangText(849));
    DismissAllBtn->setText(LangText(50));
    DismissBtn->setText(LangText(49));
    updateShowButton();
    PinBtn->setToolTip(LangText(4004));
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
    ShowBtn->setText(LangText(FShowItemMode ? 846 : 8508));
    // The arrow offers only the other action; choosing it makes it the button's.
    ShowPM->clear();
    ShowPM->addAction(LangText(FShowItemMode ? 8508 : 846), this, [this] {
        FShowItemMode = !FShowItemMode;
        updateShowButton();
        ShowBtnClick();
    });
}

void TReminderForm::buildColumns()
{
    const bool snoozed = SnoozedTabShowing();
    QStringList headers(rfcCount);
    for (int kind = 2; kind <= 5; ++kind)
        headers[kind - 1] = LangTextPart(848, kind - 2).toUpper();
    RemindersVT->setHeaderLabels(headers);
    RemindersVT->headerItem()->setToolTip(rfcKind, LangText(2800));
    for (int column = 0; column < rfcCount; ++column)
        RemindersVT->setColumnHidden(column, true);
    ReminderView.reset();
    if (FScheduler.ReminderDB()) {
        ReminderView = std::make_unique<RemSched::TReminderView>(FScheduler.ReminderDB(),
                                                                 snoozed ? RemSched::SnoozedRemindersViewID
                                                                         : RemSched::ActiveRemindersViewID);
        ReminderView->Load(0);
    }
    if (ReminderView && ReminderView->Fields().Count() > 0) {
        // Widths and visibility as the view stores them; a column's kind is its id modulo 100.
        for (int i = 0; i < ReminderView->Fields().Count(); ++i) {
            const TField *field = ReminderView->Fields().Get(i);
            const int column = field->idField() % 100 - 1;
            if (column < 0 || column >= rfcCount)
                continue;
            RemindersVT->setColumnHidden(column, !field->Visible());
            RemindersVT->setColumnWidth(column, field->Width());
        }
    } else {
        // Without a connection the design-time layout of views 11 and 17.
        static const int widths[2][rfcCount] = {{28, 180, 220, 0, 140}, {28, 180, 100, 120, 140}};
        for (int column = 0; column < rfcCount; ++column) {
            RemindersVT->setColumnHidden(column, widths[snoozed][column] == 0);
            RemindersVT->setColumnWidth(column, widths[snoozed][column]);
        }
    }
    RemindersVT->header()->setSectionResizeMode(rfcSubject, QHeaderView::Stretch);
}

bool TReminderForm::SnoozedTabShowing() const
{
    return RemindersTC->currentIndex() == 1;
}

void TReminderForm::SetSnoozedTab(bool Snoozed)
{
    RemindersTC->setCurrentIndex(Snoozed ? 1 : 0);
}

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

std::int64_t TReminderForm::FocusedReminder() const
{
    const QTreeWidgetItem *item = RemindersVT->currentItem();
    return item ? item->data(0, remFormIdRole).toLongLong() : 0;
}

void TReminderForm::updateRow(QTreeWidgetItem *Item, const TSchedReminder &R)
{
    static const char *const kindGlyphs[] = {"\u263A", "\U0001F4C5", "\u2611", "", "\u263A"};
    Item->setData(0, remFormIdRole, QVariant::fromValue<qlonglong>(R.idReminder));
    Item->setText(rfcKind,
                  R.ItemKind >= 0 && R.ItemKind <= 4 ? QString::fromUtf8(kindGlyphs[R.ItemKind]) : QString());
    Item->setText(rfcPeriod, R.PeriodText);
    Item->setText(rfcSubject, remFormTwoLines(R.DisplayText));
    Item->setText(rfcShowTime, R.ShowTime != 0 ? QLocale().toString(qrvl::DateTimeToQDateTime(R.ShowTime),
                                                                    QLocale::ShortFormat)
                                               : QString());
    Item->setText(rfcDue,
                  R.StartTime != 0 ? RemSched::FormatDueIn(R.StartTime, R.EndTime, now()) : QString());
    Item->setTextAlignment(rfcSubject, Qt::AlignLeft | Qt::AlignVCenter);
}

void TReminderForm::addRow(TSchedReminder &R)
{
    auto *item = new QTreeWidgetItem(RemindersVT);
    updateRow(item, R);
}

void TReminderForm::removeRow(std::int64_t idReminder)
{
    for (int i = RemindersVT->topLevelItemCount() - 1; i >= 0; --i)
        if (RemindersVT->topLevelItem(i)->data(0, remFormIdRole).toLongLong() == idReminder)
            delete RemindersVT->takeTopLevelItem(i);
}

void TReminderForm::sortRows()
{
    std::vector<QTreeWidgetItem *> rows;
    while (RemindersVT->topLevelItemCount() > 0)
        rows.push_back(RemindersVT->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem *A, QTreeWidgetItem *B) {
        TSchedReminder *a = recordOf(A);
        TSchedReminder *b = recordOf(B);
        if (!a || !b)
            return false;
        if (ReminderView)
            return ReminderView->CompareItem(a, b) < 0;
        return RemSched::CompareRemindersByField(*a, *b, 2) < 0;
    });
    for (QTreeWidgetItem *row : rows)
        RemindersVT->addTopLevelItem(row);
}

void TReminderForm::FillReminderRows(std::int64_t idFocus)
{
    const QSignalBlocker block(RemindersVT);
    RemindersVT->clear();
    const bool snoozed = SnoozedTabShowing();
    for (const auto &r : FScheduler.ReminderList())
        if (r->Pending == snoozed)
            addRow(*r);
    sortRows();
    QTreeWidgetItem *focus = nullptr;
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        if (idFocus != 0 && RemindersVT->topLevelItem(i)->data(0, remFormIdRole).toLongLong() == idFocus)
            focus = RemindersVT->topLevelItem(i);
    if (!focus && RemindersVT->topLevelItemCount() > 0)
        focus = RemindersVT->topLevelItem(0);
    if (focus) {
        RemindersVT->setCurrentItem(focus);
        focus->setSelected(true);
    }
    UpdateReminderCaptions();
    selectionChanged();
}

int TReminderForm::ActiveReminderCount() const
{
    const auto &list = FScheduler.ReminderList();
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto &R) { return !R->Pending; }));
}

int TReminderForm::SnoozedReminderCount() const
{
    return static_cast<int>(FScheduler.ReminderList().size()) - ActiveReminderCount();
}

void TReminderForm::UpdateReminderCaptions()
{
    setWindowTitle(LangText(907).replace(QLatin1String("%d"), QString::number(ActiveReminderCount())));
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
    const bool any = !FScheduler.ReminderList().empty();
    Panel1->setEnabled(any);
    RemindersVT->setEnabled(any);
    if (isMinimized())
        showNormal();
    else
        show();
    if (Focus)
        RemindersVT->setFocus();
    if (Reload) {
        FScheduler.ReloadAllReminders(false);
        FillReminderRows(0);
        UpdateReminderStatusPanel();
    }
}

void TReminderForm::PresentReminder(TSchedReminder &Reminder, bool Focus)
{
    if (Reminder.Pending && Reminder.ShowTime > now())
        return;
    Reminder.Pending = false;
    if (!isVisible())
        PopUpReminders(false, Focus);
    // The list was disabled when the window opened empty: a reminder that comes now is usable.
    Panel1->setEnabled(true);
    RemindersVT->setEnabled(true);
    if (SnoozedTabShowing()) {
        const QSignalBlocker block(RemindersTC);
        SetSnoozedTab(false);
        buildColumns();
        FillReminderRows(0);
    }
    removeRow(Reminder.idReminder);
    {
        const QSignalBlocker block(RemindersVT);
        addRow(Reminder);
        if (!RemindersVT->currentItem()) {
            RemindersVT->clearSelection();
            QTreeWidgetItem *added = RemindersVT->topLevelItem(RemindersVT->topLevelItemCount() - 1);
            RemindersVT->setCurrentItem(added);
            added->setSelected(true);
        }
    }
    const std::int64_t focused = FocusedReminder();
    sortRows();
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        if (RemindersVT->topLevelItem(i)->data(0, remFormIdRole).toLongLong() == focused) {
            const QSignalBlocker block(RemindersVT);
            RemindersVT->setCurrentItem(RemindersVT->topLevelItem(i));
        }
    UpdateReminderCaptions();
    UpdateReminderStatusPanel();
    selectionChanged();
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
    ShowBtn->setEnabled(selected.size() == 1);
}

void TReminderForm::tick()
{
    const int minute = qrvl::TimeOf(now()).minute();
    if (minute == FLastMinute)
        return;
    FLastMinute = minute;
    // The due texts follow the clock, once a minute.
    for (int i = 0; i < RemindersVT->topLevelItemCount(); ++i)
        if (const TSchedReminder *r = recordOf(RemindersVT->topLevelItem(i)))
            RemindersVT->topLevelItem(i)->setText(
                rfcDue,
                r->StartTime != 0 ? RemSched::FormatDueIn(r->StartTime, r->EndTime, now()) : QString());
}

void TReminderForm::applyAlwaysOnTop()
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, FAlwaysOnTop);
    if (visible)
        show();
    PinBtn->setChecked(FAlwaysOnTop);
}

void TReminderForm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    applyTexts();
    Timer1->start();
}

void TReminderForm::hideEvent(QHideEvent *Event)
{
    Timer1->stop();
    if (FLastRemindersRead && FScheduler.ReminderDB())
        WriteDatabaseParam(*FScheduler.ReminderDB(), QStringLiteral("LastReminders"),
                           RemSched::StoredRecentDurations(FLastReminders));
    QWidget::hideEvent(Event);
}

TReminderForm *ReminderForm()
{
    return remFormInstance().get();
}

void PopUpReminders(bool Reload, bool Focus)
{
    if (!remFormInstance())
        remFormInstance() = std::make_unique<TReminderForm>(RemSched::ReminderScheduler());
    remFormInstance()->PopUpReminders(Reload, Focus);
}

void InstallReminderWindow()
{
    RemSched::TReminderSchedulerServices &s = RemSched::ReminderSchedulerServices();
    s.PresentReminder = [](TSchedReminder &R, bool Focus) {
        if (!remFormInstance()) {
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
        if (RemSched::ReminderScheduler().ReminderList().empty()) {
            form->RemindersVT->clear();
            form->hide();
        } else {
            form->FillReminderRows(idFocus);
        }
    };
    s.UpdateStatusPanel = [] {
        if (remFormInstance())
            remFormInstance()->UpdateReminderStatusPanel();
        else if (ReminderServices().SetReminderPanel)
            ReminderServices().SetReminderPanel(0);
    };
    s.FreeWindow = [] { remFormInstance().reset(); };
}
