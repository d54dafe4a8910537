/*
 * Builds the main window's frame, keeps one slot per module window and shows one of them at a
 * time. The constructor builds the frame, then the menus, status bar and keys on top of it, and
 * starts on the "no database" panel. CreateModuleSlots sizes the slot list and enters SetViewMode,
 * which has GetViewForm make a missing window, merges its toolbar and menus and then refits the
 * side bar. FreeModuleForms empties the slots again, so no module can be chosen until they are
 * recreated. FViewMode, FActiveForm and FForms are shared by these methods and have to change
 * together. On exit closeForExit closes the database, and the destructor then frees the module
 * windows while the database object still exists.
 */
#include "ui/main/main_form.h"
#include "ui/main/contact_avatars.h"
#include "ui/main/main_idle_parts.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/startup_signals.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/startup_window.h"
#include "db/database.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_form_log.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/module_placeholder.h"
#include "ui/main/navigation_panel.h"
#include "platform/desktop/global_hotkeys.h"
#include "platform/desktop/session_end.h"
#include "ui/main/main_view_logic.h"
#include "ui/main/status_bar_logic.h"
#include "app/widgets/row_metrics.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

enum : int { txtNoDatabase = 2603 };

// Set at the start of the constructor, so the build steps can already reach the window through
// MainForm(), and cleared by the destructor.
TMainForm *TheMainForm = nullptr;

qint64 nowTicks()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The "no database" panel: a double click runs File > Open.
class TCenterPanel : public QLabel
{
public:
    TCenterPanel(QWidget *parent, std::function<void()> onDoubleClick)
        : QLabel(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *) override { m_onDoubleClick(); }

private:
    std::function<void()> m_onDoubleClick;
};

// The factor relative to 96 dots per inch: 144 gives 1.5. Without any screen it is 1.0.
double screenScale(const QWidget *w)
{
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

} // namespace

TMainForm *MainForm()
{
    return TheMainForm;
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), FDB(std::make_unique<TDatabase>())
{
    setObjectName(QStringLiteral("MainForm"));
    TheMainForm = this;
    buildFrame();
    buildMenus();
    buildStatusBar();
    buildViewMenu();
    buildKeys();
    buildDialogCommands();
    buildCommandMenus();
    buildIdle();
    UpdateCaption();

    // A saved rectangle counts only when both sides exceed 100; otherwise the window is 1300 by
    // 750 and centred. On a free area of 1920 by 1040 at the origin that puts it at 309, 144. On
    // one 1280 wide, 639 - 650 is negative and std::max holds the left edge at 0, so the title
    // bar's start stays reachable.
    const QRect saved = Settings::MainForm.Window;
    if (saved.isValid() && saved.width() > 100 && saved.height() > 100) {
        setGeometry(saved);
    } else {
        resize(1300, 750);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(std::max(area.left(), area.center().x() - width() / 2),
                 std::max(area.top(), area.center().y() - height() / 2));
        }
    }
    // Added after the normal geometry is set, so leaving the maximised state returns to that
    // rectangle.
    if (Settings::MainForm.Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    TBXToolbar2->setVisible(Settings::MainForm.ToolBar);
    statusBar()->setVisible(Settings::MainForm.StatusBar);
    FontSizeChanged();
    ShowWorkArea(false);
    installServices();
    // The engine is shut down right after the event loop ends: the database closes before that.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TMainForm::closeForExit);
}

// Reached from aboutToQuit and again from the destructor, which covers a window destroyed without
// the event loop having ended.
void TMainForm::closeForExit()
{
    // The name has to be taken before DBClose, while the database is still connected. On a second
    // pass the condition keeps the stored name from being overwritten once the database is closed
    // or left to the engine.
    if (FDB->Connected() && !FLeftToEngine)
        Settings::Files.OpenFile = ShortDBFileName(FDB->DatabaseName(), ProgramFolder(), DatabaseFolder);
    // After a termination signal the engine cannot detach a single connection any more (the detach
    // never returns): the close does all its work but leaves the detach to the engine's shut-down.
    FLeaveDetachToEngine = TerminationRequested();
    DBClose();
}

TMainForm::~TMainForm()
{
    MainLogStep(QStringLiteral("FormDestroy"));
    unhookStatusBar();
    // A minimised window does not tell its earlier state here, so the stored value stays.
    if (!isMinimized())
        Settings::MainForm.Maximized = isMaximized();
    closeForExit();
    // Module windows go before the database object they read from.
    FActiveForm = nullptr;
    // Each window has a smart pointer and a Qt parent. Deleting it through the pointer also takes
    // it out of the parent's child list, so the parent does not delete it a second time.
    FForms.clear();
    FSubCalFrame.reset();
    FSubForm.reset();
    // Emptied so that no shared window calls back into a main window that is going away.
    MainWindowServices() = {};
    ::MainFormCommandLine = nullptr;
    if (TheMainForm == this)
        TheMainForm = nullptr;
    MainLogStep(QStringLiteral("FormDestroy OK"));
}

// Lays out the navigation panel on the left and the work area beside it. The work area holds
// CenterPan and FormPan, of which ShowWorkArea shows one. FormPan has the toolbar strip above
// Splitter2; Splitter2 holds the module windows (FormPan2) and the side bar (SubFormPan), where
// Splitter1 stacks the calendar pane over the to-do pane.
void TMainForm::buildFrame()
{
    auto *central = new QWidget(this);
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    FNavPanel = new TNavigationPanel(central);
    FNavPanel->setObjectName(QStringLiteral("NavigationPanel"));
    FNavPanel->ReopenDatabase = [this] { DBReopen(); };
    FNavPanel->DropToTrash = [this] {
        // Null while no module is shown, for example after FreeModuleForms.
        if (FActiveForm)
            FActiveForm->DropToTrash();
    };
    connect(FNavPanel, &TNavigationPanel::moduleChosen, this, &TMainForm::setViewMode);
    row->addWidget(FNavPanel);

    auto *work = new QWidget(central);
    auto *workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(work, 1);

    CenterPan = new TCenterPanel(work, [this] { FileOpenExecute(); });
    CenterPan->setObjectName(QStringLiteral("CenterPan"));
    CenterPan->setAlignment(Qt::AlignCenter);
    CenterPan->setText(LangText(txtNoDatabase));
    workLayout->addWidget(CenterPan, 1);

    FormPan = new QWidget(work);
    FormPan->setObjectName(QStringLiteral("FormPan"));
    auto *formLayout = new QVBoxLayout(FormPan);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);
    workLayout->addWidget(FormPan, 1);

    TBXToolbar2 = new QToolBar(FormPan);
    TBXToolbar2->setObjectName(QStringLiteral("TBXToolbar2"));
    formLayout->addWidget(TBXToolbar2);

    Splitter2 = new QSplitter(Qt::Horizontal, FormPan);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    formLayout->addWidget(Splitter2, 1);

    FormPan2 = new QWidget(Splitter2);
    FormPan2->setObjectName(QStringLiteral("FormPan2"));
    // Every module window goes into cell 0, 0 of this grid; they overlap there and SetViewMode
    // keeps one visible.
    auto *modules = new QGridLayout(FormPan2);
    modules->setContentsMargins(0, 0, 0, 0);
    Splitter2->addWidget(FormPan2);

    SubFormPan = new QWidget(Splitter2);
    SubFormPan->setObjectName(QStringLiteral("SubFormPan"));
    auto *subLayout = new QVBoxLayout(SubFormPan);
    subLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, SubFormPan);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    subLayout->addWidget(Splitter1);
    SubCalendarPan = new QWidget(Splitter1);
    SubCalendarPan->setObjectName(QStringLiteral("SubCalendarPan"));
    new QVBoxLayout(SubCalendarPan);
    SubCalendarPan->layout()->setContentsMargins(0, 0, 0, 0);
    SubToDoPan = new QWidget(Splitter1);
    SubToDoPan->setObjectName(QStringLiteral("SubToDoPan"));
    new QVBoxLayout(SubToDoPan);
    SubToDoPan->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter2->addWidget(SubFormPan);
    // Only the module side stretches, so widening the main window leaves the side bar's width
    // alone.
    Splitter2->setStretchFactor(0, 1);
    SubFormPan->hide();

    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

QWidget *TMainForm::CenterPanel() const
{
    // Defined here because the header only declares QLabel, and the conversion to QWidget needs
    // the full class.
    return CenterPan;
}

TSyncForm *TMainForm::ModuleForm(int Index) const
{
    return Index >= 0 && Index < int(FForms.size()) ? FForms[Index].get() : nullptr;
}

// Makes the window on first request and returns the same one afterwards. Null comes back only for
// an index outside the slots, so there is nothing to return before CreateModuleSlots has run.
TSyncForm *TMainForm::GetViewForm(int Index)
{
    if (Index < 0 || Index >= int(FForms.size()))
        return nullptr;
    if (FForms[Index])
        return FForms[Index].get();
    // Index 7 and anything above it is the trash.
    const int mode = std::min(Index, ModuleCount - 1);
    std::unique_ptr<TSyncForm> form;
    // A mode without a factory and a factory that returns null both end in the placeholder, so the
    // slot is filled either way.
    if (const TModuleFormFactory &factory = ModuleFormFactory(mode))
        form = factory(FormPan2);
    if (!form)
        form = std::make_unique<TModulePlaceholderForm>(mode, FormPan2);
    form->setParent(FormPan2);
    // Clears any top-level window flags, so the form is embedded in FormPan2 and does not open as
    // a window of its own.
    form->setWindowFlags(Qt::Widget);
    form->hide();
    static_cast<QGridLayout *>(FormPan2->layout())->addWidget(form.get(), 0, 0);
    // The local pointer is empty from here on; the steps below have to use the slot.
    FForms[Index] = std::move(form);
    moduleToolbarFor(FForms[Index].get());
    MergeModuleMenus(FForms[Index].get());
    return FForms[Index].get();
}

// Moves the module's own bar into the main window's strip. The bar named "TopPan" is preferred to
// "TopTB"; a form with neither adds nothing.
void TMainForm::moduleToolbarFor(TSyncForm *Form)
{
    QWidget *bar = Form->findChild<QWidget *>(QStringLiteral("TopPan"));
    if (!bar)
        bar = Form->findChild<QWidget *>(QStringLiteral("TopTB"));
    if (!bar)
        return;
    bar->hide();
    // addWidget gives the bar a new parent, so a search below the form no longer finds it. The
    // "moduleForm" property keeps the link to its owner, and SetViewMode shows the holder by it.
    QAction *holder = TBXToolbar2->addWidget(bar);
    holder->setProperty("moduleForm", QVariant::fromValue<QObject *>(Form));
    holder->setVisible(false);
    // The strip's holder goes with the window that owns the bar.
    connect(Form, &QObject::destroyed, TBXToolbar2, [this, holder] { TBXToolbar2->removeAction(holder); });
}

void TMainForm::SetViewMode(int Index, bool AskPassword)
{
    // Saving or loading data below may lead back here; FSetViewMode turns such a nested switch
    // away.
    if (Index < 0 || Index >= int(FForms.size()) || Index == FViewMode || FSetViewMode)
        return;
    FSetViewMode = true;
    // Runs on every way out, also when the password is refused, so neither the flag nor the
    // stopped repainting can stick.
    struct Guard
    {
        TMainForm *f;
        ~Guard()
        {
            f->FSetViewMode = false;
            f->FormPan->setUpdatesEnabled(true);
            // The print shortcut works with the menu closed, so its state follows the module.
            f->FilePrintUpdate();
        }
    } guard{this};
    MainLogStep(QStringLiteral("SetViewMode %1").arg(Index));

    // One bit per module: for module 3 the mask is 1 << 3 = 8, so a set of 10 (modules 1 and 3) is
    // locked for it. One accepted password clears the whole set, and the other modules then open
    // without asking.
    if (Index < ModuleCount && (LockedModuleSet & (1u << Index))) {
        if (AskPassword && !DBCheckPassword(false))
            return;
        LockedModuleSet = 0;
    }
    // The old module is saved and its leaving time stamped before FViewMode changes, since both
    // steps refer to the module being left.
    if (FActiveForm)
        FActiveForm->SaveData();
    if (FViewMode >= 0 && FViewMode < ModuleCount)
        FLastActivityModules[FViewMode] = nowTicks();
    // With an interval of 0 each switch hides the private items again, in all modules and not just
    // the one left.
    if (!FDB->Password().isEmpty() && Settings::Lock.Private && Settings::Lock.Interval == 0) {
        PrivateHiddenInModule.fill(true);
        Settings::Options.ExportPrivate = false;
    }
    FViewMode = Index;
    CurrentViewMode = Index;
    if (Index == 0)
        UpdateSideBar();
    FormPan->setUpdatesEnabled(false);

    TSyncForm *form = GetViewForm(Index);
    // The new window is shown before the old one is hidden, with repainting of FormPan stopped, so
    // the empty area between them is not drawn.
    form->show();
    if (FActiveForm && FActiveForm != form)
        FActiveForm->hide();
    FActiveForm = form;
    if (!form->Loading())
        form->UpdateData();

    for (QAction *action : TBXToolbar2->actions()) {
        const QVariant owner = action->property("moduleForm");
        // Only the holders made by moduleToolbarFor carry the property; other actions in the strip
        // keep their visibility.
        if (owner.isValid()) {
            action->setVisible(owner.value<QObject *>() == form);
            if (QWidget *w = TBXToolbar2->widgetForAction(action))
                w->setVisible(action->isVisible());
        }
    }
    ShowModuleMenus();
    for (QAction *action : findChildren<QAction *>())
        if (action->property("viewMode").isValid())
            action->setChecked(action->property("viewMode").toInt() == FViewMode);
    FNavPanel->setViewMode(FViewMode);
    // Has to follow the change of FActiveForm, because the to-do pane is attached to the active
    // window's undo stack.
    UpdateSideBar();
    FormPan->setUpdatesEnabled(true);
    FormPan->update();

    MainLogStep(QStringLiteral("SetViewMode OK"));
}

void TMainForm::CreateModuleSlots()
{
    // FreeModuleForms sets FViewMode to -1 but leaves CurrentViewMode, so reopening a database
    // returns to the module last shown: with -1 and 2 the result is 2. If both are -1 it is module
    // 0.
    const int previous = FViewMode >= 0 ? FViewMode : std::max(CurrentViewMode, 0);
    FForms.clear();
    FForms.resize(ModuleCount);
    // Without the -1, SetViewMode would see the same index and return before making a window.
    FViewMode = -1;
    FActiveForm = nullptr;
    SetViewMode(previous, false);
}

void TMainForm::FreeModuleForms()
{
    FNavPanel->setViewMode(-1);
    // Cleared before the windows are freed, so nothing that runs during their destruction reaches
    // a dead form.
    FActiveForm = nullptr;
    // Freeing a window removes its merged menus and its toolbar with it.
    FForms.clear();
    FSubForm.reset();
    FSubCalFrame.reset();
    FViewMode = -1;
}

void TMainForm::ShowWorkArea(bool Value)
{
    FNavPanel->setVisible(Value && Settings::MainForm.LeftPan);
    CenterPan->setVisible(!Value);
    FormPan->setVisible(Value);
    for (const char *name : {"ViewMI", "GoMI"})
        if (QMenu *menu = TopMenu(QLatin1String(name)))
            menu->menuAction()->setVisible(Value);
}

// Fits the side bar to the current module, whose settings decide which panes show and how wide
// they are. A pane is made when first needed and then kept, only hidden, until the module windows
// are freed.
void TMainForm::UpdateSideBar()
{
    const int mode = FViewMode;
    if (mode < 0 || mode >= ModuleCount) {
        SubFormPan->hide();
        return;
    }
    // A pane shows only once a window for it exists.
    const bool calendar = Settings::MainForm.ShowSubFormCalendar[mode] && IsItemTypeEnabled(itTask) &&
                          (FSubCalFrame || SideBarHooks().CreateCalendarPane);
    const bool todos = Settings::MainForm.ShowSubForm[mode] && IsItemTypeEnabled(itToDo) &&
                       (FSubForm || SideBarHooks().CreateToDoPane);
    const TSideBarLayout layout = SideBarLayout(calendar, todos, Settings::MainForm.ShowSubWidth[mode],
                                                Settings::MainForm.SubCalHeight[mode], FormPan->height(),
                                                Splitter1->handleWidth(), screenScale(this));
    SubFormPan->setVisible(layout.Visible);
    SubCalendarPan->setVisible(layout.Calendar);
    SubToDoPan->setVisible(layout.ToDos);
    if (!layout.Visible)
        return;
    if (layout.Calendar && !FSubCalFrame) {
        FSubCalFrame = SideBarHooks().CreateCalendarPane(SubCalendarPan);
        if (FSubCalFrame)
            SubCalendarPan->layout()->addWidget(FSubCalFrame.get());
    }
    if (layout.ToDos && !FSubForm) {
        FSubForm = SideBarHooks().CreateToDoPane(SubToDoPan);
        if (FSubForm) {
            SubToDoPan->layout()->addWidget(FSubForm.get());
            if (auto *pane = qobject_cast<TSyncForm *>(FSubForm.get()))
                pane->UpdateData();
        }
    }
    // Edits made in the pane are undone with the window beside it.
    if (layout.ToDos && FSubForm && SideBarHooks().AttachToDoPaneUndoStack)
        SideBarHooks().AttachToDoPaneUndoStack(FSubForm.get(),
                                               FActiveForm ? FActiveForm->UndoStack() : nullptr);
    // The two sizes are added and split anew: 900 and 0 with a wanted width of 250 become 650 and
    // 250. When the total does not exceed the wanted width, the sizes stay as they are.
    const QList<int> sizes = Splitter2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (total > layout.Width)
        Splitter2->setSizes({total - layout.Width, layout.Width});
    if (layout.Splitter)
        Splitter1->setSizes({layout.CalendarHeight, std::max(0, FormPan->height() - layout.CalendarHeight)});
}

void TMainForm::UpdateSideBarPanes()
{
    // isVisibleTo asks whether the pane would show with the main window, so it also reloads while
    // the main window itself is hidden.
    if (FSubCalFrame && FSubCalFrame->isVisibleTo(this) && SideBarHooks().UpdateCalendarPane)
        SideBarHooks().UpdateCalendarPane(FSubCalFrame.get());
    if (auto *pane = qobject_cast<TSyncForm *>(FSubForm.get()); pane && pane->isVisibleTo(this))
        pane->UpdateData();
}

void TMainForm::UpdateCaption()
{
    const QString name = FDB && FDB->Connected() ? FDB->DatabaseName() : QString();
    const TWindowCaption caption = MainWindowCaption(name, DBLoginUser, FState.CloudName);
    setWindowTitle(caption.Caption);
    // The task bar entry's text: the desktop takes it from the window title, so it is only kept.
    FApplicationTitle = caption.ApplicationTitle;
}

void TMainForm::ToNextModule()
{
    if (FForms.empty())
        return;
    const int next = NextModule(FViewMode, int(FForms.size()), ModuleEnabled); // -1: nowhere to go
    if (next >= 0)
        setViewMode(next);
}

void TMainForm::FontSizeChanged()
{
    ApplyRowMetrics(font());
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // With "minimise on close" the close button only puts the window away; File > Exit ends.
    const bool onlyMinimize = !FExitRequested && Settings::Options.MinimizeOnClose;
    // The order matters: a loading module refuses the close before any item window is touched, and
    // the question about a temporary database comes last and only when the program really ends.
    // Item windows are closed even when the main window is merely minimised.
    if ((FActiveForm && FActiveForm->Loading()) || !CloseItemWindows() ||
        (!onlyMinimize && !CheckSaveTempDB())) {
        event->ignore();
        return;
    }
    if (onlyMinimize && !isMinimized()) {
        event->ignore();
        showMinimized();
        return;
    }
    if (!isMinimized())
        Settings::MainForm.Maximized = isMaximized();
    event->accept();
}

// Follows every move and resize. The visibility test keeps geometry set before the window is first
// shown from replacing the stored rectangle.
void TMainForm::storeWindowRect()
{
    // The normal rectangle only: a maximised or minimised window would be restored at that size.
    if (isVisible() && !isMinimized() && !isMaximized() && !isFullScreen())
        Settings::MainForm.Window = geometry();
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    storeWindowRect();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    storeWindowRect();
    // A floating panel closes when the window changes size; a pinned one keeps its width.
    FNavPanel->NavPanResizeBtnClick(TNavSender::None);
}

// Only stores the factory; the window is built when CreateMainForm is called, and the caller then
// owns it.
void InstallMainForm()
{
    CreateMainForm = []() -> std::unique_ptr<QWidget> { return std::make_unique<TMainForm>(); };
}
