// The main window's status bar: worker status lines from any thread, account failures, the
// reminder count, the online state and its switch, and the bar's context menu.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/control_routines.h"
#include "db/database.h"
#include "app/widgets/base_forms.h"
#include "mail/model/mail_services.h"
#include "ui/common/popup_hints.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/status_bar_hooks.h"
#include "ui/main/status_bar_logic.h"
#include "ui/main/status_panels.h"

#include <QAction>
#include <QMenu>
#include <QMutex>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {

// Numbers of texts for LangText; txtOnlineState holds several parts and is read with LangTextPart.
enum : int {
    txtWarningCaption = 81,
    txtRemindersHint = 528,
    txtGoOnline = 8573,
    txtOnlineState = 8575,
    txtMailAccountFailed = 8660,
    txtAccountsFailed = 8661,
    txtProfileFailed = 8665,
    txtStatusHint = 8666,
    txtConnecting = 8667,
    txtNotAvailable = 19491,
};

// The context menu's switches: item name, caption, setting, whether the widths follow (else the
// module's data), the modules it shows in (bit n: module n).
struct TStatusSwitch
{
    const char *Name;
    int TextId;
    bool Settings::TStatusbarSection::*Setting;
    bool Widths;
    unsigned Modules;
};
// Bits 0 to 7, one for each module. A row with "& ~1u" leaves out module 0, which gives 0xFE.
constexpr unsigned AllModules = 0xFF;
// The menu handlers made in buildStatusBar keep references to these rows, so the table has to live
// as long as the program does.
const TStatusSwitch StatusSwitches[] = {
    {"ItemsInViewMI", 19450, &Settings::TStatusbarSection::ItemsInViewShow, false, AllModules & ~1u},
    {"SelectedInViewMI", 19451, &Settings::TStatusbarSection::SelectedInViewShow, false, AllModules & ~1u},
    {"UnreadInViewMI", 19452, &Settings::TStatusbarSection::UnreadInViewShow, false, 1u << 5},
    {"DurationMI", 19453, &Settings::TStatusbarSection::DurationShow, false, (1u << 1) | (1u << 2)},
    {"RemindersMI", 19454, &Settings::TStatusbarSection::RemindersShow, true, AllModules},
    {"WordCountMI", 19455, &Settings::TStatusbarSection::WordCountShow, false, 1u << 3},
    {"CreModDateMI", 19456, &Settings::TStatusbarSection::CreModDateShow, false, 1u << 3},
    {"ZoomSliderMI", 19457, &Settings::TStatusbarSection::ZoomSliderShow, false, 1u << 3},
    {"ZoomMI", 19458, &Settings::TStatusbarSection::ZoomShow, false, 1u << 3},
    {"OnlineStatusMI", 19459, &Settings::TStatusbarSection::OnlineStatusShow, true, AllModules},
};
enum : int { txtHideStatusbar = 19460 };

} // namespace

TStatusBarHooks &StatusBarHooks()
{
    // Made at the first call and shared from then on. A hook that is not set is empty, which is
    // why callers test it before they call it.
    static TStatusBarHooks hooks;
    return hooks;
}

// Shared with the worker threads that report: the list and the way back to the window. The window
// unhooks itself under the lock before it goes, so a late report never reaches a freed window.
struct TMainForm::TStatusSink
{
    TStatusTexts Texts;
    // Guards Form. A reporting worker holds it for its whole call into the window, so clearing
    // Form under it also waits for that call to end.
    QMutex Lock;
    TMainForm *Form = nullptr;
};

void TMainForm::buildStatusBar()
{
    FStatusSink = std::make_shared<TStatusSink>();
    FStatusSink->Texts.setConnectingText(LangText(txtConnecting));
    FStatusSink->Form = this;
    FErrorAccounts = std::make_unique<TAccountErrors>();
    // The hook is looked up at each call, so it may be set after the bar is built; until then the
    // name is empty.
    FErrorAccounts->MailAccountName = [](int id) {
        return StatusBarHooks().MailAccountName ? StatusBarHooks().MailAccountName(id) : QString();
    };
    FErrorAccounts->ProfileName = [](int id) {
        return StatusBarHooks().SyncProfileName ? StatusBarHooks().SyncProfileName(id) : QString();
    };

    StatusBar1 = new TStatusPanels(statusBar());
    statusBar()->addWidget(StatusBar1, 1);
    statusBar()->setSizeGripEnabled(false);
    connect(StatusBar1, &TStatusPanels::panelClicked, this, &TMainForm::StatusBar1Click);
    connect(StatusBar1, &TStatusPanels::pointerMoved, this, &TMainForm::StatusBar1MouseMove);
    connect(StatusBar1, &TStatusPanels::resized, this, [this] { StatusBar1Resize(); });

    StatusTextTimer = new QTimer(this);
    StatusTextTimer->setObjectName(QStringLiteral("StatusTextTimer"));
    StatusTextTimer->setInterval(1000);
    connect(StatusTextTimer, &QTimer::timeout, this, &TMainForm::StatusTextTimerTimer);

    StatusPM = new QMenu(this);
    StatusPM->setObjectName(QStringLiteral("StatusPM"));
    for (const TStatusSwitch &s : StatusSwitches) {
        QAction *item = StatusPM->addAction(LangText(s.TextId));
        item->setObjectName(QLatin1String(s.Name));
        item->setCheckable(true);
        // Toggles the setting itself and not the item's check mark, which StatusPMPopup sets from
        // the setting each time the menu opens.
        connect(item, &QAction::triggered, this, [this, &s](bool) {
            Settings::Statusbar.*s.Setting = !(Settings::Statusbar.*s.Setting);
            if (s.Widths)
                StatusBar1Resize();
            else if (FActiveForm)
                FActiveForm->UpdateData();
        });
    }
    StatusPM->addSeparator();
    QAction *hide = StatusPM->addAction(LangText(txtHideStatusbar));
    hide->setObjectName(QStringLiteral("HideStatusbarMI"));
    // Goes through the View menu's action, so that its check mark follows; nothing is hidden here
    // directly.
    connect(hide, &QAction::triggered, this, [this] {
        if (QAction *view = Action(QStringLiteral("ViewStatusBar")))
            view->setChecked(false);
    });
    connect(StatusPM, &QMenu::aboutToShow, this, &TMainForm::StatusPMPopup);
    connect(StatusBar1, &TStatusPanels::contextMenuRequested, this,
            [this](QPoint at) { StatusPM->popup(at); });

    // Workers everywhere report through the progress records; the mail engine reports failures.
    std::weak_ptr<TStatusSink> sink = FStatusSink;
    // The weak pointer does not keep the sink alive by itself. The strong one taken here does for
    // the length of the call, and the locker, declared after it, unlocks the mutex before the sink
    // can be freed.
    StatusbarTextHook = [sink](quintptr thread, const QString &text, bool ofMail) {
        if (const std::shared_ptr<TStatusSink> s = sink.lock()) {
            QMutexLocker lock(&s->Lock);
            if (s->Form)
                s->Form->StatusbarText(text, thread, ofMail);
        }
    };
    // Captures no window; the current one is asked for at each call and may be null.
    MailServices::ShowAccountError = [](int id) {
        if (MainForm())
            MainForm()->ShowAccountError(id);
    };
    // Hands the mail engine the state the window starts with; SetOffline keeps the two in step
    // afterwards.
    MailServices::OfflineMode = FState.Offline;
    StatusBar1Resize();
}

// Belongs before the window's destruction. Taking the lock waits for a worker that is inside
// StatusbarText, and a later report finds a null Form and does nothing.
void TMainForm::unhookStatusBar()
{
    {
        QMutexLocker lock(&FStatusSink->Lock);
        FStatusSink->Form = nullptr;
    }
    // The hook stays: workers may be calling it now, and without the sink it does nothing.
    MailServices::ShowAccountError = [](int) {};
}

// Comes in on the reporting worker's thread with the sink's lock held. It must therefore touch no
// widget, and it must not take that lock again, since a QMutex is not recursive by default.
void TMainForm::StatusbarText(const QString &Text, quintptr ThreadId, bool OfMail)
{
    if (!FStatusSink->Texts.Record(Text, ThreadId, OfMail))
        return;
    // The timer belongs to the user-interface thread; a worker asks for it by a queued call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Starting a running timer would begin its second anew, so frequent reports could put
            // off the tick again and again.
            if (!StatusTextTimer->isActive())
                StatusTextTimer->start();
        },
        Qt::QueuedConnection);
}

// Drops the recorded worker texts, the account failures and the clipboard countdown together, so
// that no later tick brings back a line from before the reset.
void TMainForm::ResetStatusText()
{
    StatusTextTimer->stop();
    FStatusSink->Texts.Clear();
    FErrorAccounts->Clear();
    TStatusPanels::TPanel &line = StatusBar1->panel(spLine);
    line.Caption.clear();
    line.Hint.clear();
    line.Tag = slNothing;
    FClipboardCountdown = false;
    StatusBar1Resize();
}

bool TMainForm::StatusTextRunning() const
{
    return StatusTextTimer->isActive();
}

int TMainForm::StatusTextCount() const
{
    return FStatusSink->Texts.Count();
}

void TMainForm::StatusTextTimerTimer()
{
    // The timer keeps running here, so a window that is shown again picks up the texts at its next
    // tick.
    if (!isVisible() || FClosing)
        return;
    // A missing hook counts as no workers running.
    const bool workers = StatusBarHooks().WorkersRunning && StatusBarHooks().WorkersRunning();
    // The function passed in returns a random number from 0 to n - 1, so it can serve as an index
    // into n entries.
    const TStatusTexts::TPick pick =
        FStatusSink->Texts.Pick(workers, [](int n) { return int(QRandomGenerator::global()->bounded(n)); });
    TStatusPanels::TPanel &panel = StatusBar1->panel(spLine);
    // A copy of the shown line. StatusTick decides from it, the picked text, the countdown flag
    // and whether failures wait; the panel itself changes only in the cases below.
    const TStatusLine current{panel.Caption, panel.Hint, panel.Tag};
    const TTickResult result = StatusTick(pick, FClipboardCountdown, current,
                                          !FErrorAccounts->Ids().isEmpty(), LangText(txtStatusHint));
    switch (result.Action) {
    // Leaves the line and the timer as they are, so the question comes up again a second later.
    case TTickAction::Keep:
        return;
    case TTickAction::ShowEntry:
        panel.Caption = result.Line.Caption;
        panel.Hint = result.Line.Hint;
        panel.Tag = result.Line.Tag;
        StatusBar1Resize();
        return;
    // The timer rests until StatusbarText starts it again. The line's caption plays no part in the
    // panel widths, so a repaint is enough.
    case TTickAction::Stop:
        StatusTextTimer->stop();
        FStatusSink->Texts.ForgetConnecting();
        panel.Caption.clear();
        panel.Hint.clear();
        panel.Tag = slNothing;
        StatusBar1->update();
        return;
    case TTickAction::ShowFailure:
        ShowAccountError(-1);
        return;
    }
}

// Besides an account's id from the mail engine this takes markers: -1 from the timer's tick, and
// slMailActivity or slSyncStatus from a click on the line.
void TMainForm::ShowAccountError(int idAccount)
{
    TStatusPanels::TPanel &panel = StatusBar1->panel(spLine);
    // Show works on this copy. When it returns false the panel keeps its caption, hint and tag.
    TStatusLine line{panel.Caption, panel.Hint, panel.Tag};
    const TAccountErrors::TTexts texts{LangText(txtMailAccountFailed), LangText(txtAccountsFailed),
                                       LangText(txtProfileFailed), LangText(txtStatusHint)};
    if (!FErrorAccounts->Show(idAccount, line, FClipboardCountdown, texts))
        return;
    panel.Caption = line.Caption;
    panel.Hint = line.Hint;
    panel.Tag = line.Tag;
    StatusBar1Resize();
}

void TMainForm::SetStatusPanelText(int Panel, const QString &Text)
{
    // An index outside the bar is ignored: with 8 panels, both -1 and 8 do nothing.
    if (Panel < 0 || Panel >= StatusBar1->count())
        return;
    StatusBar1->panel(Panel).Caption = Text;
    StatusBar1Resize();
}

// A text that is not empty marks the line as taken by the countdown, which the tick and
// ShowAccountError pass on to their logic. An empty text ends the countdown and clears the line.
void TMainForm::SetClipboardCountdown(const QString &Text)
{
    FClipboardCountdown = !Text.isEmpty();
    TStatusPanels::TPanel &panel = StatusBar1->panel(spLine);
    panel.Caption = Text;
    panel.Hint.clear();
    panel.Tag = slNothing;
    StatusBar1Resize();
}

// Brings images, hints and widths of the panels in line with the settings, the captions and the
// online state. Whoever changes one of these calls it afterwards, because nothing here watches for
// changes.
void TMainForm::StatusBar1Resize(bool Repaint)
{
    // 96 dots per inch is scale 1, so 144 gives 1.5; without a screen the scale is 1.
    const double scale = screen() ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
    const int count = StatusBar1->count();
    // The online panel sits second from the end and the spacer last, whatever number of module
    // panels comes before them. With 8 panels they are 6 and 7.
    const int online = count - 2;
    const bool reminders = Settings::Statusbar.RemindersShow && FDB->Connected();
    TStatusPanels::TPanel &remind = StatusBar1->panel(spReminders);
    // Set before the text is measured below, so that the panel is wide enough for the digit.
    if (reminders && remind.Caption.isEmpty())
        remind.Caption = QStringLiteral("0");
    remind.Image = reminders ? TStatusPanels::ReminderImage : TStatusPanels::NoImage;
    remind.Available = bool(StatusBarHooks().PopUpReminders);
    remind.Hint = LangText(remind.Available ? txtRemindersHint : txtNotAvailable);
    TStatusPanels::TPanel &onlinePanel = StatusBar1->panel(online);
    const bool showOnline = Settings::Statusbar.OnlineStatusShow;
    onlinePanel.Image = !showOnline      ? TStatusPanels::NoImage
                        : FState.Offline ? TStatusPanels::OfflineImage
                                         : TStatusPanels::OnlineImage;
    onlinePanel.Hint = LangTextPart(txtOnlineState, FState.Offline ? 1 : 0);

    TStatusWidthInput in;
    in.ClientWidth = StatusBar1->width();
    const QFontMetrics metrics = StatusBar1->fontMetrics();
    const QString countText = StatusBar1->panel(spCount).Caption;
    in.CountTextWidth = countText.isEmpty() ? 0 : metrics.horizontalAdvance(countText);
    in.ShowReminders = reminders;
    in.ReminderTextWidth = metrics.horizontalAdvance(remind.Caption);
    in.ShowOnline = showOnline;
    // The panels between the line and the online state keep the widths they have; they go in so
    // that the calculation can allow for them.
    for (int i = spLine + 1; i < online; ++i)
        in.ExtraPanels.push_back(StatusBar1->panel(i).Width);
    in.Scale = scale;
    const TStatusWidths w = StatusPanelWidths(in);
    StatusBar1->panel(0).Width = 0;
    StatusBar1->panel(spCount).Width = w.Count;
    remind.Width = w.Reminders;
    StatusBar1->panel(spLine).Width = w.Line;
    onlinePanel.Width = w.Online;
    StatusBar1->panel(count - 1).Width = w.Spacer;
    for (int i = 0; i < count; ++i)
        StatusBar1->panel(i).Inset = StatusPanelInset(i, count, scale);
    if (Repaint)
        StatusBar1->update();
}

void TMainForm::StatusBar1Click(int Panel)
{
    const int online = StatusBar1->count() - 2;
    const TStatusPanels::TPanel &panel = StatusBar1->panel(Panel);
    // The module's hook comes first, and true from it ends the click, even on a panel handled
    // below.
    if (StatusBarHooks().ModulePanelClick && StatusBarHooks().ModulePanelClick(Panel))
        return;
    if (Panel == spReminders && panel.Enabled && FDB->Connected()) {
        if (StatusBarHooks().PopUpReminders)
            StatusBarHooks().PopUpReminders();
    } else if (Panel == online && Settings::Statusbar.OnlineStatusShow) {
        SetOffline(!FState.Offline, false);
    } else if (Panel == spLine && !FErrorAccounts->Ids().isEmpty()) {
        // Mail and sync can both have failed, so these are two separate tests and one click may
        // open both windows.
        if (FErrorAccounts->AnyMail()) {
            if (StatusBarHooks().ShowMailActivity)
                StatusBarHooks().ShowMailActivity(true);
            ShowAccountError(slMailActivity);
        }
        if (FErrorAccounts->AnySync()) {
            if (StatusBarHooks().ShowSyncStatus)
                StatusBarHooks().ShowSyncStatus();
            ShowAccountError(slSyncStatus);
        }
    } else if (Panel == spLine && !panel.Hint.isEmpty()) {
        // With no failure waiting, the tag tells which window the shown line belongs to. The mail
        // window gets false here and true after a failure.
        if (panel.Tag == slMailActivity && StatusBarHooks().ShowMailActivity)
            StatusBarHooks().ShowMailActivity(false);
        else if (panel.Tag == slSyncStatus && StatusBarHooks().ShowSyncStatus)
            StatusBarHooks().ShowSyncStatus();
    }
}

void TMainForm::StatusBar1MouseMove(int Panel, QPoint GlobalPos)
{
    const int online = StatusBar1->count() - 2;
    QString hint;
    // A reminders panel of zero width, or an online panel that is switched off, gives no hint of
    // its own and falls through to the module's hook.
    if (Panel == spReminders && StatusBar1->panel(Panel).Width > 0)
        hint = StatusBar1->panel(Panel).Hint;
    else if (Panel == online && Settings::Statusbar.OnlineStatusShow)
        hint = StatusBar1->panel(Panel).Hint;
    else if (Panel == spLine)
        hint = StatusBar1->panel(Panel).Hint;
    else if (StatusBarHooks().ModulePanelHint)
        hint = StatusBarHooks().ModulePanelHint(Panel);
    if (hint.isEmpty())
        HidePopupHint();
    else
        ShowPopupHint(GlobalPos - QPoint(50, 30), hint);
}

void TMainForm::StatusPMPopup()
{
    // Before a view is chosen the mode may be negative, and a shift by a negative count is
    // undefined, so it is taken as module 0.
    const int mode = std::max(FViewMode, 0);
    for (const TStatusSwitch &s : StatusSwitches)
        if (QAction *item = StatusPM->findChild<QAction *>(QLatin1String(s.Name))) {
            // In mode 3 the tested bit is 8: WordCountMI has it and shows, while DurationMI, whose
            // mask is 2 + 4, hides.
            item->setVisible(s.Modules & (1u << mode));
            item->setChecked(Settings::Statusbar.*s.Setting);
        }
}

// Looks at the offline switch and not at the network itself. True means that the program is
// online, or has just been put online with the user's consent; on false the caller has to give up
// its command.
bool TMainForm::CheckOnline(QWidget *ParentWnd, bool DontSaveUpdate)
{
    if (!FState.Offline)
        return true;
    // No is the default button, and any answer but Yes keeps the program offline.
    if (MainFormDialogs().MessageBox(ParentWnd ? ParentWnd : this, LangText(txtGoOnline),
                                     LangText(txtWarningCaption),
                                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    SetOffline(false, DontSaveUpdate);
    return true;
}

void TMainForm::SetOffline(bool Value, bool DontSaveUpdate)
{
    // The window's state and the mail engine's flag change together, before the form is updated,
    // so that an update already sees the new state.
    FState.Offline = Value;
    MailServices::OfflineMode = Value;
    // A caller that goes online for its own network command keeps the module as it is.
    if (!DontSaveUpdate && FDB->Connected()) {
        storeDatabaseState();
        if (FActiveForm)
            FActiveForm->UpdateData();
    }
    ApplyOfflineLook();
    StatusBar1Resize();
}

void TMainForm::ApplyOfflineLook()
{
    // Commands that need the network look disabled while offline; they stay usable and ask to go
    // online first.
    for (QAction *action : findChildren<QAction *>()) {
        if (!action->property("needsNetwork").toBool())
            continue;
        QVariant saved = action->property("onlineIcon");
        // The coloured icon is kept once, at the first pass. Without it a second pass would take
        // the grey icon for the original, and the colours could not come back.
        if (!saved.isValid()) {
            action->setProperty("onlineIcon", QVariant::fromValue(action->icon()));
            saved = action->property("onlineIcon");
        }
        const QIcon icon = saved.value<QIcon>();
        if (!FState.Offline || icon.isNull()) {
            action->setIcon(icon);
            continue;
        }
        QIcon grey;
        // The disabled look is stored as the normal one, so the action appears grey although it is
        // still enabled and can be clicked.
        for (const QSize &size : icon.availableSizes())
            grey.addPixmap(icon.pixmap(size, QIcon::Disabled), QIcon::Normal);
        action->setIcon(grey);
    }
}
