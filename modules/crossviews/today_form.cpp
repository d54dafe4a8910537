/*
 * Builds the Today window from up to four panes and keeps their visibility, sizes and filters in
 * step. UpdateData is the full refresh: it takes a layout from the rules in today_rules.h, shows
 * and reloads the panes that layout wants, and ends in FormResize, which sets the sizes and finds
 * a place for the anniversaries. Splitter moves are limited, stored in the settings by SaveData
 * and read back from there at the next layout. Optional callbacks supply the real panes and the
 * commands of the main window, so they are tested before use. One undo stack in this namespace
 * serves all Today windows.
 */
#include "modules/crossviews/today_form.h"

#include "modules/crossviews/today_contacts_pane.h"
#include "modules/crossviews/today_messages_pane.h"
#include "modules/crossviews/today_services.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "items/core/undo_database.h"
#include "items/modules/todo.h"
#include "mail/model/mail_account_list.h"
#include "ui/common/main_window_services.h"

#include <QAction>
#include <QCursor>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

bool TTodayForm::CustomizedBarHidden = false;

namespace {

// Null until a window is built on an open database, and again after that database closes, so users
// of UndoStack() must expect null.
std::unique_ptr<TItemUndoStack> g_todayUndoStack;
// Only the address matters: it identifies the registration with TDBEvents.
const int g_todayUndoKey = 0;

// Gives the layout and New button rules a plain function that takes the item type as an int.
bool todayFormEnabled(int ItemType)
{
    return IsItemTypeEnabled(TItemType(ItemType));
}

// Copies the settings afresh at each call, so a width stored by SaveData or an option changed from
// the filter bar counts at the next layout.
TTodaySettings todayFormSettings()
{
    TTodaySettings s;
    s.Task = Settings::Today.Task;
    s.ToDo = Settings::Today.ToDo;
    s.Mail = Settings::Today.Mail;
    s.Anniversaries = Settings::Today.Anniversaries;
    s.TasksHideCompl = Settings::Today.TasksHideCompl;
    s.HideCompl = Settings::Today.HideCompl;
    s.DueDate = Settings::Today.DueDate;
    s.ToDosPreview = Settings::Today.ToDosPreview;
    s.DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
    s.MessagesWidth = Settings::MainForm.TodayMessagesWidth;
    s.ToDosWidth = Settings::MainForm.TodayToDosWidth;
    return s;
}

// Gives the panel a layout without margins, which callers reach through layout() to add a pane or
// move the anniversaries in.
QWidget *todayFormPanel(QWidget *Parent, const char *Name)
{
    auto *panel = new QWidget(Parent);
    panel->setObjectName(QString::fromLatin1(Name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

} // namespace

TTodayForm::TTodayForm(QWidget *Parent, TDB &DB) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("TodayForm"));
    setAccessibleName(LangText(803));
    FormCreate();
}

TTodayForm::~TTodayForm() = default;

// The order of the last steps matters. The undo stack comes before createPanes, which hands it to
// the panes, and LanguageChanged comes after it, because it calls into the messages and
// anniversaries panes.
void TTodayForm::FormCreate()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopTB = new QToolBar(this);
    TopTB->setObjectName(QStringLiteral("TopTB"));
    TopTB->setFixedHeight(26);
    NewItemBtn = new QToolButton(TopTB);
    NewItemBtn->setObjectName(QStringLiteral("NewItemBtn"));
    NewItemBtn->setPopupMode(QToolButton::MenuButtonPopup);
    NewItemBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    NewItemsPM = new QMenu(NewItemBtn);
    NewItemsPM->setObjectName(QStringLiteral("NewItemsPM"));
    for (const TTodayNewEntry &entry : TodayNewEntries) {
        QAction *action = NewItemsPM->addAction(LangText(entry.TextNo));
        // NewBtnClick reads the item type back from the action's data.
        action->setData(entry.ItemType);
        connect(action, &QAction::triggered, this, &TTodayForm::NewBtnClick);
        // Keeps the order of TodayNewEntries, since LanguageChanged pairs the two lists by index.
        FNewActions << action;
    }
    NewItemBtn->setMenu(NewItemsPM);
    connect(NewItemBtn, &QToolButton::clicked, this, &TTodayForm::NewBtnClick);
    TopTB->addWidget(NewItemBtn);
    TopTB->addSeparator();
    NewToDo2TBI = TopTB->addAction(LangText(2221));
    NewToDo2TBI->setObjectName(QStringLiteral("NewToDo2TBI"));
    NewToDo2TBI->setData(int(itToDo));
    connect(NewToDo2TBI, &QAction::triggered, this, &TTodayForm::NewBtnClick);
    layout->addWidget(TopTB);

    CustomizedPnl = new QWidget(this);
    CustomizedPnl->setObjectName(QStringLiteral("CustomizedPnl"));
    CustomizedPnl->setFixedHeight(30);
    auto *custLayout = new QHBoxLayout(CustomizedPnl);
    custLayout->setContentsMargins(0, 0, 0, 0);
    CustSubPnl = new QWidget(CustomizedPnl);
    CustSubPnl->setObjectName(QStringLiteral("CustSubPnl"));
    // A plain child widget does not paint its own background; without this the colour set in
    // UpdateColors would not show.
    CustSubPnl->setAutoFillBackground(true);
    auto *subLayout = new QHBoxLayout(CustSubPnl);
    subLayout->setContentsMargins(8, 6, 4, 0);
    CustomizedLbl = new QLabel(CustSubPnl);
    CustomizedLbl->setObjectName(QStringLiteral("CustomizedLbl"));
    CustomizedLbl->setTextFormat(Qt::RichText);
    QFont barFont = CustomizedLbl->font();
    barFont.setPixelSize(12);
    CustomizedLbl->setFont(barFont);
    connect(CustomizedLbl, &QLabel::linkActivated, this, &TTodayForm::CustomizedLblLinkClick);
    subLayout->addWidget(CustomizedLbl, 1);
    CustHideBtn = new QToolButton(CustSubPnl);
    CustHideBtn->setObjectName(QStringLiteral("CustHideBtn"));
    CustHideBtn->setText(QStringLiteral("×"));
    CustHideBtn->setAutoRaise(true);
    connect(CustHideBtn, &QToolButton::clicked, this, &TTodayForm::CustHideBtnClick);
    subLayout->addWidget(CustHideBtn);
    custLayout->addWidget(CustSubPnl);
    CustomizedPnl->hide();
    layout->addWidget(CustomizedPnl);
    CustomizedPM = new QMenu(this);
    CustomizedPM->setObjectName(QStringLiteral("CustomizedPM"));

    Panel2 = todayFormPanel(this, "Panel2");
    FSplitter = new QSplitter(Qt::Horizontal, Panel2);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FSplitter->setChildrenCollapsible(false);
    TasksPan = todayFormPanel(FSplitter, "TasksPan");
    TasksPan->setMinimumWidth(218);
    ToDosPan = todayFormPanel(FSplitter, "ToDosPan");
    ToDosPan->setMinimumWidth(150);
    EdgePan = todayFormPanel(FSplitter, "EdgePan");
    MessagesPan = todayFormPanel(EdgePan, "MessagesPan");
    MessagesPan->setMinimumWidth(120);
    EdgePan->layout()->addWidget(MessagesPan);
    ContPan = todayFormPanel(EdgePan, "ContPan");
    EdgePan->layout()->addWidget(ContPan);
    // The order gives the panes their splitter indexes, 0 for the events, 1 for the to-dos and 2
    // for the edge column. The stretch factors, setSizes and SplitterMoved all count on it.
    FSplitter->addWidget(TasksPan);
    FSplitter->addWidget(ToDosPan);
    FSplitter->addWidget(EdgePan);
    Panel2->layout()->addWidget(FSplitter);
    layout->addWidget(Panel2, 1);
    connect(FSplitter, &QSplitter::splitterMoved, this, &TTodayForm::SplitterMoved);

    // The first window on an open database creates the stack and later ones share it. The close
    // event is registered in the same step, so it goes with the stack's creation and not with each
    // window.
    if (!g_todayUndoStack && FDB.Connected()) {
        g_todayUndoStack = std::make_unique<TItemUndoStack>(&FDB);
        TDBEvents::RegisterEvent(dbeAfterClose, &g_todayUndoKey, &TTodayForm::DoneTodayUndoStack);
    }
    createPanes();
    createEditActions();
    UpdateColors();
    LanguageChanged();
}

TUndoStack *TTodayForm::UndoStack()
{
    return g_todayUndoStack.get();
}

void TTodayForm::DoneTodayUndoStack()
{
    g_todayUndoStack.reset();
}

// Without an installed callback nothing counts as hidden.
bool TTodayForm::privateHidden() const
{
    return TodayServices().PrivateItemsHidden && TodayServices().PrivateItemsHidden();
}

// Reads the settings, the privacy state and the current date at the time of the call, so a filter
// changed in between works on the next reload without telling the pane. An empty search text means
// that no search is shown.
TTodayToDoFilter TTodayForm::toDoFilter(int ViewMode, const QString &ShownSearchText) const
{
    TTodayToDoFilter f;
    f.ViewMode = ViewMode;
    f.PrivateHidden = privateHidden();
    f.Categories = FToDoCategories;
    f.HideCompl = Settings::Today.HideCompl;
    f.DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
    f.DueDate = Settings::Today.DueDate;
    f.ToDosPreview = Settings::Today.ToDosPreview;
    f.Today = qrvl::DateToDateTime(QDate::currentDate());
    f.SearchVisible = !ShownSearchText.isEmpty();
    f.SearchText = ShownSearchText;
    return f;
}

void TTodayForm::createPanes()
{
    // An installed factory gets the shared undo stack and, for the to-dos, the filter; the least
    // panes get no undo stack.
    TTodayServices &services = TodayServices();
    FTasksSubForm = services.CreateTasksPane ? services.CreateTasksPane(TasksPan, FDB, UndoStack())
                                             : CreateTodayLeastTasksPane(TasksPan, FDB);
    // Builds a new filter for each to-do it is asked about. It captures this window, so it must
    // not be called after the window is gone.
    TTodayToDoVisible visible = [this](TToDo &ToDo, qint64 idList, int ViewMode, const QString &Search) {
        return ToDoVisible(toDoFilter(ViewMode, Search), TodayToDoFacts(ToDo), idList);
    };
    // The least pane has neither lists, view modes nor a search, so its filter is called with
    // fixed values: list 0, view mode 2 and an empty search.
    FToDosSubForm = services.CreateToDosPane
                        ? services.CreateToDosPane(ToDosPan, FDB, UndoStack(), visible)
                        : CreateTodayLeastToDosPane(
                              ToDosPan, FDB, [visible](TToDo &ToDo) { return visible(ToDo, 0, 2, {}); });
    FMessagesSubForm = new TMessagesSubForm(MessagesPan, FDB);
    FContSubForm = new TContSubForm(ContPan, FDB);
    // Set before the first UpdateData, as the pane would otherwise list private contacts too.
    FContSubForm->PrivateHidden = [this] { return privateHidden(); };
    TasksPan->layout()->addWidget(FTasksSubForm);
    ToDosPan->layout()->addWidget(FToDosSubForm);
    MessagesPan->layout()->addWidget(FMessagesSubForm);
    ContPan->layout()->addWidget(FContSubForm);
}

void TTodayForm::UpdateData()
{
    UpdateCustomizedPnl();
    if (MainWindowServices().SetStatusText)
        MainWindowServices().SetStatusText(1, QString());
    if (!FDB.Connected()) {
        // Between databases nothing can be listed: only the tool bar shows.
        FLayout = {};
        FSplitter->hide();
        ContPan->hide();
        updateNewButton();
        return;
    }
    FLayout = TodayPaneLayout(todayFormEnabled, todayFormSettings(), Panel2->width());
    TasksPan->setVisible(FLayout.TasksVisible);
    ToDosPan->setVisible(FLayout.ToDosVisible);
    EdgePan->setVisible(FLayout.EdgeVisible);
    // The splitter hands spare width to the panes with a factor of 1; a side pane with 0 keeps its
    // width unless the layout lets it fill.
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, FLayout.ToDosFill ? 1 : 0);
    FSplitter->setStretchFactor(2, FLayout.EdgeFill ? 1 : 0);
    FSplitter->setVisible(FLayout.TasksVisible || FLayout.ToDosVisible || FLayout.EdgeVisible);
    if (FLayout.TasksVisible)
        FTasksSubForm->UpdateData();
    if (FLayout.ToDosVisible)
        FToDosSubForm->UpdateData();
    if (FLayout.EdgeVisible)
        FMessagesSubForm->UpdateData();
    bool contVisible = FLayout.ContWanted;
    // The pane must load its dates before its visibility is known: wanted by the layout but with
    // no dates to show, it stays hidden and leaves its room to the others.
    if (contVisible) {
        FContSubForm->UpdateData();
        contVisible = !FContSubForm->Dates().empty();
    }
    ContPan->setVisible(contVisible);
    // Comes after the visibility is set, because FormResize leaves out the placing of a hidden
    // anniversaries pane.
    FormResize();
    updateNewButton();
}

// Sets the pane widths from a new layout, then moves the anniversaries into the panel the rules
// name and limits their height. Runs at each refresh, resize and show, so it must give the same
// result when nothing has changed.
void TTodayForm::FormResize()
{
    if (!FDB.Connected())
        return;
    const int width = Panel2->width();
    // The side widths are limited by the client width, so they follow every resize.
    FLayout = TodayPaneLayout(todayFormEnabled, todayFormSettings(), width);
    // With a width of 1000, a to-do width of 250 and an edge width of 200, the events get 1000 -
    // 250 - 200 = 550. If the to-dos fill instead, they get 1000 - 200 = 800.
    const int fillWidth = std::max(0, width - FLayout.ToDosWidth - FLayout.EdgeWidth);
    FSplitter->setSizes({FLayout.TasksVisible ? fillWidth : 0,
                         FLayout.ToDosFill ? std::max(0, width - FLayout.EdgeWidth) : FLayout.ToDosWidth,
                         FLayout.EdgeFill ? width : FLayout.EdgeWidth});
    // Read back rather than copied from the values above, since the splitter adjusts them to
    // minimum widths and hidden panes.
    FSplitterSizes = FSplitter->sizes();
    if (ContPan->isHidden())
        return;
    const TTodayContPlace place =
        TodayContPlace(FLayout, true, EdgePan->height(), FMessagesSubForm->RowsHeight(), Panel2->height());
    QWidget *host = Panel2;
    switch (place.Host) {
    case TTodayContHost::EdgePan:
        host = EdgePan;
        break;
    case TTodayContHost::ToDosPan:
        host = ToDosPan;
        break;
    case TTodayContHost::TasksPan:
        host = TasksPan;
        break;
    default:
        break;
    }
    // Only a real change of host moves the pane. Qt hides a widget when it gets a new parent,
    // hence the show() afterwards.
    if (ContPan->parentWidget() != host) {
        ContPan->setParent(host);
        host->layout()->addWidget(ContPan);
        ContPan->show();
    }
    // Directly in Panel2 the pane may take any height. Both limits are reset, because an earlier
    // setFixedHeight has set both.
    if (place.Host == TTodayContHost::Panel2) {
        ContPan->setMinimumHeight(0);
        ContPan->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // At least 150 pixels, but the limit for the edge column can go below that. With a share
        // of 300, an edge height of 400 and 150 needed by the messages, the result is min(300, 400
        // - 150) = 250.
        int height = std::max(150, place.Height);
        // Beside the messages the share follows the edge pane's height: it must leave the messages
        // their least room, or the window grows to fit and that resize asks for more again.
        if (place.Host == TTodayContHost::EdgePan)
            height =
                std::min(height, std::max(0, EdgePan->height() - MessagesPan->minimumSizeHint().height()));
        ContPan->setFixedHeight(height);
    }
}

// Corrects the sizes the user has just dragged. Width taken from one pane is given to its
// neighbour, so the sum stays the same and the splitter has nothing to spread again.
void TTodayForm::SplitterMoved(int, int Index)
{
    QList<int> sizes = FSplitter->sizes();
    if (sizes.size() != 3)
        return;
    const int width = Panel2->width();
    // The handle before a pane moves it against its nearest shown neighbour on the left.
    auto leftNeighbour = [&](int Pane) {
        for (int i = Pane - 1; i >= 0; --i)
            if (FSplitter->widget(i)->isVisibleTo(FSplitter))
                return i;
        return -1;
    };
    // Handle 1 lies between the events and the to-dos. If sizes of 400, 300 and 300 meet a limit
    // of 250 for the to-dos, they become 450, 250 and 300.
    if (Index == 1 && FLayout.TasksVisible && FLayout.ToDosVisible) {
        const int limited = TodaySplitter2Size(sizes[1], width, FLayout.EdgeVisible, sizes[2]);
        sizes[0] += sizes[1] - limited;
        sizes[1] = limited;
    } else if (Index == 2 && FLayout.EdgeVisible) {
        // Handle 2 sizes the edge column. A false result refuses the move and brings back the last
        // accepted sizes. Otherwise the value left in size applies: 500, 200 and 300 with a size
        // of 260 become 500, 240 and 260, or the events take the 40 pixels when the to-dos are
        // hidden.
        int size = sizes[2];
        const int neighbour = leftNeighbour(2);
        if (!TodaySplitter1Size(size, width, FLayout.TasksVisible && FLayout.ToDosVisible, sizes[1])) {
            if (FSplitterSizes.size() == 3)
                sizes = FSplitterSizes;
        } else if (neighbour >= 0) {
            sizes[neighbour] += sizes[2] - size;
            sizes[2] = size;
        }
    }
    // setSizes does not emit splitterMoved, so this does not call the method again.
    if (sizes != FSplitter->sizes())
        FSplitter->setSizes(sizes);
    FSplitterSizes = FSplitter->sizes();
    SaveData();
}

// Takes the button's type, text and menu entries from the rules. A negative ButtonType means there
// is nothing to create: the button is hidden and its text is emptied.
void TTodayForm::updateNewButton()
{
    FNewButton = TodayNewButton(todayFormEnabled, ReadDefaultMailAccountId(&FDB) != 0);
    for (QAction *action : FNewActions) {
        const int type = action->data().toInt();
        action->setVisible(FNewButton.MenuTypes.contains(type));
        // The message entry can be shown but disabled; the rules are told whether a default mail
        // account exists.
        if (type == int(itMessage))
            action->setEnabled(FNewButton.MessageEnabled);
    }
    NewItemBtn->setVisible(FNewButton.ButtonType >= 0);
    NewItemBtn->setText(FNewButton.ButtonType >= 0 ? LangText(FNewButton.ButtonTextNo) : QString());
    NewItemBtn->setToolTip(NewItemBtn->text());
    NewItemBtn->setAccessibleName(NewItemBtn->text());
    // Kept on the button for NewBtnClick, which has no action to ask when the button itself is
    // clicked.
    NewItemBtn->setProperty("ItemType", FNewButton.ButtonType);
    NewToDo2TBI->setVisible(FNewButton.NewToDo2Visible);
}

// Serves the button, its menu and the to-do action. The sender is an action in the last two cases
// and its data gives the type; for the button the cast yields null and the type from
// updateNewButton stays.
void TTodayForm::NewBtnClick()
{
    int type = NewItemBtn->property("ItemType").toInt();
    if (auto *action = qobject_cast<QAction *>(sender()))
        type = action->data().toInt();
    if (type >= 0 && MainWindowServices().EditItem)
        MainWindowServices().EditItem(0, type, false, QString(), UndoStack());
}

void TTodayForm::SaveData()
{
    if (FLayout.TasksVisible)
        FTasksSubForm->SaveData();
    if (FLayout.ToDosVisible)
        FToDosSubForm->SaveData();
    // A pane that fills has the width left over, not one the user chose, so storing it would
    // overwrite the chosen side width. The same holds for the to-dos below.
    if (EdgePan->isVisible() && !FLayout.EdgeFill)
        Settings::MainForm.TodayMessagesWidth = EdgePan->width();
    if (ToDosPan->isVisible() && !FLayout.ToDosFill)
        Settings::MainForm.TodayToDosWidth = ToDosPan->width();
}

// Asks the pane that contains the focus; with the focus elsewhere the selection is empty.
QString TTodayForm::GetSelection(bool ForEdit)
{
    if (FLayout.ToDosVisible && FToDosSubForm->isAncestorOf(focusWidget()))
        return FToDosSubForm->GetSelection(ForEdit);
    if (FLayout.TasksVisible && FTasksSubForm->isAncestorOf(focusWidget()))
        return FTasksSubForm->GetSelection(ForEdit);
    return QString();
}

// The one source for both ViewIsCustomized and the filter bar, so they agree on what is filtered.
// The events pane keeps its own categories and is asked through a service, while the to-do
// categories are held here.
TTodayFilters TTodayForm::currentFilters() const
{
    TTodayFilters f;
    f.TasksHaveCategories =
        TodayServices().TasksPaneHasCategories && TodayServices().TasksPaneHasCategories(FTasksSubForm);
    f.ToDosHaveCategories = !FToDoCategories.isEmpty();
    f.PrivateHidden = privateHidden();
    f.TasksHideCompl = Settings::Today.TasksHideCompl;
    f.HideCompl = Settings::Today.HideCompl;
    return f;
}

// Ignores whether the bar was closed: the view still counts as customized after that.
bool TTodayForm::ViewIsCustomized()
{
    return TodayViewIsCustomized(currentFilters());
}

void TTodayForm::UpdateCustomizedPnl()
{
    const TTodayFilters filters = currentFilters();
    const bool visible = !CustomizedBarHidden && TodayViewIsCustomized(filters);
    CustomizedPnl->setVisible(visible);
    // The replacement finds only links that begin exactly with "<a href=", so the text from
    // TodayCustomizedText must keep that form.
    if (visible)
        // The bar's background stays light in the dark look too, so its links keep a dark colour
        // of their own rather than the look's light link colour.
        CustomizedLbl->setText(
            TodayCustomizedText(filters, LangText)
                .replace(QStringLiteral("<a href="), QStringLiteral("<a style=\"color:#003399\" href=")));
    // One pixel of space above the to-dos and messages stands in for the bar while it is hidden.
    const int top = visible ? 0 : 1;
    ToDosPan->layout()->setContentsMargins(0, top, 0, 0);
    MessagesPan->layout()->setContentsMargins(0, top, 0, 0);
}

// Refills the one menu for the clicked link. An unknown link, or a service that is not installed,
// leaves it empty and then nothing pops up.
void TTodayForm::CustomizedLblLinkClick(const QString &Link)
{
    CustomizedPM->clear();
    const TTodayCustomizedEntry entry = TodayCustomizedEntry(Link);
    switch (entry) {
    case TTodayCustomizedEntry::ClearTasks:
        if (TodayServices().ClearTasksPaneCategories)
            CustomizedPM->addAction(LangText(17), this, [this] {
                TodayServices().ClearTasksPaneCategories(FTasksSubForm);
                UpdateData();
            });
        break;
    case TTodayCustomizedEntry::ClearToDos:
        // The action runs after this method has returned, because popup() does not wait; the
        // lambdas therefore capture only this window and no locals.
        CustomizedPM->addAction(LangText(17), this, [this] {
            FToDoCategories.clear();
            UpdateData();
        });
        break;
    case TTodayCustomizedEntry::ShowPrivate:
        // Unlike the other entries, this one does not call UpdateData itself.
        if (TodayServices().ShowPrivateExecute)
            CustomizedPM->addAction(LangText(64), this, [] { TodayServices().ShowPrivateExecute(); });
        break;
    case TTodayCustomizedEntry::ShowComplTasks:
        CustomizedPM->addAction(LangText(64), this, [this] {
            Settings::Today.TasksHideCompl = false;
            UpdateData();
        });
        break;
    case TTodayCustomizedEntry::ShowComplToDos:
        CustomizedPM->addAction(LangText(64), this, [this] {
            Settings::Today.HideCompl = false;
            UpdateData();
        });
        break;
    case TTodayCustomizedEntry::None:
        break;
    }
    if (!CustomizedPM->isEmpty())
        CustomizedPM->popup(QCursor::pos());
}

void TTodayForm::CustHideBtnClick()
{
    // The flag is static, so other Today windows hide their bar too, each at its next
    // UpdateCustomizedPnl.
    CustomizedBarHidden = true;
    UpdateCustomizedPnl();
}

// Renews only the bar. A full UpdateData would load the panes a second time.
void TTodayForm::WMTodayPaneChanged()
{
    UpdateCustomizedPnl();
}

void TTodayForm::UpdateColors()
{
    // Starts from the panel's current palette and changes a single role. The light look reads
    // ToolTipBase, which is not changed here, so repeated calls and switching between the looks
    // give the right colour.
    QPalette palette = CustSubPnl->palette();
    palette.setColor(QPalette::Window,
                     UseDarkTheme() ? QColor(0xEE, 0xD0, 0x67) : palette.color(QPalette::ToolTipBase));
    CustSubPnl->setPalette(palette);
    QPalette labelPalette = CustomizedLbl->palette();
    // The bar keeps a light background in both looks, so its text stays dark.
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    CustomizedLbl->setPalette(labelPalette);
    QPalette buttonPalette = CustHideBtn->palette();
    buttonPalette.setColor(QPalette::ButtonText, Qt::black);
    CustHideBtn->setPalette(buttonPalette);
}

void TTodayForm::LanguageChanged()
{
    for (int i = 0; i < FNewActions.size(); ++i)
        FNewActions[i]->setText(LangText(TodayNewEntries[i].TextNo));
    NewToDo2TBI->setText(LangText(2221));
    CustHideBtn->setAccessibleName(LangText(64));
    FMessagesSubForm->LanguageChanged();
    FContSubForm->LanguageChanged();
    // A hidden window skips the costly reload but still gets its bar text renewed below.
    if (isVisible())
        UpdateData();
    UpdateCustomizedPnl();
}

void TTodayForm::resizeEvent(QResizeEvent *Event)
{
    TSyncForm::resizeEvent(Event);
    FormResize();
}

// Only the placement is renewed when the window appears; loading the data is left to UpdateData.
void TTodayForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    FormResize();
}
