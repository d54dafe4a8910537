// The main window's View menu, the side-bar splitters, the fitting of the module toolbar to the
// window's width, and the broadcasts of a theme, language or spelling-dictionary change.

#include "ui/main/main_form.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/image_list.h"
#include "app/widgets/toolbar_layout.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "ui/main/broadcast_events.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_view_logic.h"
#include "ui/main/status_bar_hooks.h"
#include "ui/main/status_panels.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

enum : int { txtNoDatabase = 2603 };

struct TViewRow
{
    const char *Name;
    int TextId;
    TViewCommand Command;
    bool Checkable;
};
// The statusbar, navigation panel and toolbar switches are built with the menu itself.
const TViewRow ViewRows[] = {
    {"ViewRemWindow", 19440, TViewCommand::RemWindow, false},
    {"ViewSubForm", 19441, TViewCommand::SubForm, true},
    {"ViewCalendars", 19442, TViewCommand::Calendars, true},
    {"ViewCustomViewBar", 19443, TViewCommand::CustomViewBar, true},
    {"GridLines", 19444, TViewCommand::GridLines, true},
    {"VGridLines", 19445, TViewCommand::VGridLines, true},
    {"AlternateLines", 19446, TViewCommand::AlternateLines, true},
};
enum : int { txtFocusSearchBox = 19447 };
// Reminders concern the calendar, to-do and contacts modules (bits 8 + 1, 8 + 2, 8 + 4).
constexpr int ReminderModulesMask = 5632;

double scaleOf(const QWidget *w)
{
    return w->screen() ? w->screen()->logicalDotsPerInch() / 96.0 : 1.0;
}

void focusSearchBox(QWidget *box)
{
    if (!box || !box->isVisible() || !box->isEnabled() || box->focusPolicy() == Qt::NoFocus)
        return;
    box->setFocus(Qt::ShortcutFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

} // namespace

void TMainForm::buildViewMenu()
{
    QMenu *view = TopMenu(QStringLiteral("ViewMI"));
    view->addSeparator();
    for (const TViewRow &row : ViewRows) {
        QAction *action = view->addAction(LangText(row.TextId));
        action->setObjectName(QLatin1String(row.Name));
        action->setCheckable(row.Checkable);
        connect(action, &QAction::triggered, this,
                [this, command = row.Command] { ViewCommandExecute(command); });
    }
    QAction *find = new QAction(LangText(txtFocusSearchBox), this);
    find->setObjectName(QStringLiteral("FocusSearchBox"));
    connect(find, &QAction::triggered, this,
            [this] { focusSearchBox(moduleChild(QStringLiteral("FindCB"))); });
    QWidget::addAction(find);
    connect(view, &QMenu::aboutToShow, this, &TMainForm::UpdateViewActions);

    // The side bar keeps its width and the calendar its height within their limits.
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { Splitter2Moved(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    TBXToolbar2->installEventFilter(this);
    qApp->installEventFilter(this);
}

QWidget *TMainForm::moduleChild(const QString &Name) const
{
    if (!FActiveForm)
        return nullptr;
    if (auto *w = FActiveForm->findChild<QWidget *>(Name))
        return w;
    // The module's toolbar lives in the main window's strip while its module shows.
    for (QAction *holder : TBXToolbar2->actions())
        if (holder->property("moduleForm").value<QObject *>() == FActiveForm)
            if (QWidget *bar = TBXToolbar2->widgetForAction(holder))
                if (auto *w = bar->objectName() == Name ? bar : bar->findChild<QWidget *>(Name))
                    return w;
    return nullptr;
}

TViewContext TMainForm::viewContext() const
{
    TViewContext c;
    c.Module = std::max(FViewMode, 0);
    c.ReminderModulesEnabled = IsModuleMaskEnabled(ReminderModulesMask);
    c.ToDosEnabled = IsItemTypeEnabled(itToDo);
    c.EventsEnabled = IsItemTypeEnabled(itTask);
    c.ViewIsCustomized = FActiveForm && FActiveForm->ViewIsCustomized();
    c.MailView = Settings::Mail.View;
    c.ContactsVerticalSplit = Settings::Contacts.VerticalSplit2;
    c.PassVertEntryMode = Settings::Passwords.VertEntryMode;
    c.RemindersWindow = bool(StatusBarHooks().PopUpReminders);
    c.ToDoPane = bool(SideBarHooks().CreateToDoPane);
    c.CalendarPane = bool(SideBarHooks().CreateCalendarPane);
    return c;
}

void TMainForm::UpdateViewActions()
{
    const TViewContext context = viewContext();
    const int m = context.Module;
    const bool connected = FDB->Connected();
    for (const TViewRow &row : ViewRows) {
        QAction *action = Action(QLatin1String(row.Name));
        const TViewCommandState state = ViewCommandState(row.Command, context);
        action->setEnabled(state.Enabled && connected);
        action->setVisible(state.Visible);
    }
    Action(QStringLiteral("ViewSubForm"))->setChecked(Settings::MainForm.ShowSubForm[m]);
    Action(QStringLiteral("ViewCalendars"))->setChecked(Settings::MainForm.ShowSubFormCalendar[m]);
    Action(QStringLiteral("ViewCustomViewBar"))->setChecked(FActiveForm && FActiveForm->CustomBarVisible());
    Action(QStringLiteral("GridLines"))->setChecked(Settings::Options.ShowGridLines[m]);
    Action(QStringLiteral("VGridLines"))->setChecked(Settings::Options.ShowVertGridLines[m]);
    Action(QStringLiteral("AlternateLines"))->setChecked(Settings::Options.ShowAlternateLines[m]);
    // The reminder panel of the status bar follows the reminder command.
    StatusPanels()->panel(2).Enabled = context.ReminderModulesEnabled && context.RemindersWindow;
}

void TMainForm::ViewCommandExecute(TViewCommand Command)
{
    if (FViewMode < 0 || !FDB->Connected())
        return;
    const TViewCommandState state = ViewCommandState(Command, viewContext());
    if (!state.Enabled)
        return;
    const int m = std::min(FViewMode, ModuleCount - 1);
    auto saveAndReload = [this] {
        if (FActiveForm) {
            FActiveForm->SaveData();
            FActiveForm->UpdateData();
        }
    };
    switch (Command) {
    case TViewCommand::RemWindow:
        if (StatusBarHooks().PopUpReminders)
            StatusBarHooks().PopUpReminders();
        break;
    case TViewCommand::SubForm:
        ToggleSideBarToDos(Settings::MainForm, m);
        UpdateSideBar();
        break;
    case TViewCommand::Calendars:
        ToggleSideBarCalendar(Settings::MainForm, m);
        UpdateSideBar();
        break;
    case TViewCommand::CustomViewBar: {
        const bool hidden = FActiveForm && FActiveForm->CustomBarVisible();
        Settings::Options.HideCustomViewBar[m] = hidden;
        if (hidden)
            Settings::Options.CustomViewBarForced[m] = false;
        else
            saveAndReload();
        if (FActiveForm)
            FActiveForm->setCustomBarVisible(!hidden);
        break;
    }
    case TViewCommand::GridLines:
    case TViewCommand::VGridLines:
    case TViewCommand::AlternateLines: {
        TModuleFlags &flags = Command == TViewCommand::GridLines    ? Settings::Options.ShowGridLines
                              : Command == TViewCommand::VGridLines ? Settings::Options.ShowVertGridLines
                                                                    : Settings::Options.ShowAlternateLines;
        flags[m] = !flags[m];
        saveAndReload();
        break;
    }
    case TViewCommand::StatusBar:
    case TViewCommand::NavPanel:
    case TViewCommand::ToolBar:
        break;
    }
    UpdateViewActions();
}

void TMainForm::Splitter2Moved()
{
    if (!SubFormPan->isVisible() || FViewMode < 0 || FViewMode >= ModuleCount)
        return;
    const QList<int> sizes = Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int width =
        SideBarWidthLimit(sizes.value(1), FormPan->contentsRect().width(), Splitter2->handleWidth(),
                          FormPan2->minimumSizeHint().width(), scaleOf(this));
    if (width != sizes.value(1))
        Splitter2->setSizes({std::max(0, total - width), width});
    Settings::MainForm.ShowSubWidth[FViewMode] = width;
}

void TMainForm::Splitter1Moved()
{
    if (!SubCalendarPan->isVisible() || FViewMode < 0 || FViewMode >= ModuleCount)
        return;
    const QList<int> sizes = Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int least = SubCalendarPan->minimumSizeHint().height();
    const int height = SideBarCalendarHeightLimit(
        sizes.value(0), SubFormPan->contentsRect().height(), SubToDoPan->isVisible(),
        Settings::MainForm.SubCalRowsNumber[FViewMode] < 0, std::max(least, 0), scaleOf(this));
    if (height != sizes.value(0))
        Splitter1->setSizes({height, std::max(0, total - height)});
    if (SubToDoPan->isVisible())
        Settings::MainForm.SubCalHeight[FViewMode] = height;
}

void TMainForm::TBXToolbar2Resize()
{
    if (!FActiveForm)
        return;
    if (QWidget *box = moduleChild(QStringLiteral("FindCB")))
        box->setFixedWidth(SearchBoxWidth(width(), scaleOf(this)));
    for (QAction *holder : TBXToolbar2->actions()) {
        QWidget *control = TBXToolbar2->widgetForAction(holder);
        if (!holder->isVisible() || !control || !control->isVisible())
            continue;
        const int room = TBXToolbar2->contentsRect().width();
        if (auto *bar = qobject_cast<QToolBar *>(control)) {
            FitModuleToolbar(bar, room);
        } else {
            for (QToolBar *bar : control->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
                FitModuleToolbar(bar, bar->width());
        }
        break;
    }
}

void TMainForm::FitModuleToolbar(QToolBar *Bar, int Width)
{
    std::vector<TToolButtonFit> fits;
    std::vector<QToolButton *> buttons;
    int others = 0;
    for (QAction *action : Bar->actions()) {
        QWidget *w = Bar->widgetForAction(action);
        auto *button = qobject_cast<QToolButton *>(w);
        if (!button) {
            // A fixed-width control (the search box) does not say so in its size hint.
            if (w && action->isVisible())
                others += std::max(w->sizeHint().width(), w->minimumWidth());
            continue;
        }
        // Before the buttons are measured, their actions say whether they are wanted.
        const bool visible = action->isVisible() && std::abs(ToolbarGroupIndex(action)) != 999;
        TToolButtonFit fit;
        fit.Visible = visible;
        fit.ShowText = button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        const Qt::ToolButtonStyle style = button->toolButtonStyle();
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        fit.IconWidth = button->sizeHint().width();
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        fit.TextWidth = button->sizeHint().width() - fit.IconWidth;
        button->setToolButtonStyle(style);
        fit.HelpContext = action->property("helpContext").toInt();
        fits.push_back(fit);
        buttons.push_back(button);
    }
    const QMargins margins = Bar->contentsMargins() + Bar->layout()->contentsMargins();
    const int spacing = Bar->layout()->spacing() * int(Bar->actions().size());
    // The extension button's width stays free, so nothing is pushed into the overflow.
    const int extension = Bar->style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, Bar);
    FitToolbarButtons(fits, Width - others - margins.left() - margins.right() - spacing - extension,
                      ModuleToolbarHidesText(FViewMode));
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setToolButtonStyle(fits[i].ShowText ? Qt::ToolButtonTextBesideIcon
                                                        : Qt::ToolButtonIconOnly);
}

void TMainForm::ApplyTheme()
{
    QCoreApplication::processEvents();
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    SwapInDarkImageLists(this);
    const bool dark = UseDarkTheme();
    ApplyProgramLook(dark);
    // The navigation panel and the work area follow the palette; the module windows, item windows
    // and message windows repaint their own colours.
    for (const auto &form : FForms)
        if (form)
            form->UpdateColors();
    for (const TItemWindow &window : FItemWindows)
        if (auto *form = qobject_cast<TSyncForm *>(window.Form.data()))
            form->UpdateColors();
    for (QWidget *top : QApplication::topLevelWidgets())
        top->update();
}

void TMainForm::UpdateLanguage()
{
    // Tagged captions of the window and its menus come again from the language now current.
    TranslateComponent(this);
    CenterPan->setText(LangText(txtNoDatabase));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != this)
            QCoreApplication::postEvent(top, new QEvent(WM_LANGUAGECHANGED));
    if (FSubForm)
        QCoreApplication::postEvent(FSubForm.get(), new QEvent(WM_LANGUAGECHANGED));
    StatusBar1Resize();
}

void TMainForm::LanguageMIClick(int LanguageIndex)
{
    ActivateLanguage(LanguageIndex);
    UpdateLanguage();
}

void TMainForm::PostSpellDictChanged()
{
    // The owner of every rich-text editor and web view reloads its dictionaries, whichever
    // top-level window it sits in; an owner with several editors hears it once.
    QSet<QWidget *> owners;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QWidget *w : top->findChildren<QWidget *>())
            if ((qobject_cast<QTextEdit *>(w) || w->inherits("QWebEngineView")) && w->parentWidget())
                owners.insert(w->parentWidget());
    for (QWidget *owner : owners)
        QCoreApplication::postEvent(owner, new QEvent(WM_SPELLDICTCHANGED));
}
