// The pane's caption bar: the list picker (its menu lists the to-do lists), the arrange caption at
// the right (its menu: view mode, date grouping, order, date and time, lines, search bar).

#include "modules/todos/todos_sub_form.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_pane_rows.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/category_dialog.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Numbers of language texts, not the wording itself. An action that shows one carries it negated
// as its tag, so TreeMI gets -420; the pane's commands turn such tags back with
// LangText(-Tag(...)), so the sign has to be kept when an entry is added.
constexpr int capTxtTree = 420;
constexpr int capTxtFlat = 1946;
constexpr int capTxtAllLists = 1947;
constexpr int capTxtGroupBy = 6771;
constexpr int capTxtArrangeBy = 2310;
constexpr int capTxtByNone = 899;
constexpr int capTxtByDueDate = 934;
constexpr int capTxtByStartDate = 8553;
constexpr int capTxtByDetailed = 1958;
constexpr int capTxtShowDateTime = 2507;
constexpr int capTxtGridLines = 1434;
constexpr int capTxtAlternateLines = 1435;
constexpr int capTxtSearch = 1982;
constexpr int capTxtNewList = 1940;
constexpr int capTxtManageLists = 29100;

// The arrange entries: the field and, for the fields, the caption comes from the view.
struct TArrangeEntry
{
    const char *Name;
    int Field;
};
constexpr TArrangeEntry captionArrangeEntries[] = {
    {"ArrSubjectMI", 306}, {"ArrStartMI", 304},  {"ArrDueMI", 305},
    {"ArrPriorityMI", 302}, {"ArrCategoryMI", 303}, {"ArrCustomMI", ToDos::PaneArrangeManual},
    {"ArrAsToDosMI", ToDos::PaneArrangeAsWindow},
};

// A box of the caption bar that its pane paints and that answers clicks.
class TCaptionBox : public QWidget
{
public:
    // Both callbacks are called without a check, so neither may be empty. They capture the pane,
    // which has to outlive the box; as a child of the caption panel the box goes with that panel.
    TCaptionBox(QWidget *Parent, std::function<void(QWidget *)> Paint, std::function<void()> Click)
        : QWidget(Parent), FPaint(std::move(Paint)), FClick(std::move(Click))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override { FPaint(this); }
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        // The click counts on release and only while the pointer is still over the box, so a press
        // can be taken back by dragging off before letting go.
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            FClick();
    }

private:
    std::function<void(QWidget *)> FPaint;
    std::function<void()> FClick;
};

int captionDpiOf(const QWidget *Widget)
{
    return Widget->logicalDpiX();
}

} // namespace

// Builds the bar and both menus with empty texts; the wording, checks and widths come later from
// the language, popup and updateCaptionBar steps. It must run once per pane: a second run would
// add the arrange entries to FArrangeEntries again.
void TToDosSubForm::setupCaption()
{
    ToDosCaptionPan->setFixedHeight(ToDos::PaneScaled(32, captionDpiOf(this)));
    ToDosCaptionPan->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(ToDosCaptionPan);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    ListsPB = new TCaptionBox(
        ToDosCaptionPan, [this](QWidget *Box) { paintListsPB(Box); }, [this] { ListsPBClick(); });
    ListsPB->setObjectName(QStringLiteral("ListsPB"));
    ToDoViewPB = new TCaptionBox(
        ToDosCaptionPan, [this](QWidget *Box) { paintToDoViewPB(Box); }, [this] { ViewModePBClick(); });
    ToDoViewPB->setObjectName(QStringLiteral("ToDoViewPB"));
    bar->addWidget(ListsPB);
    bar->addStretch(1);
    bar->addWidget(ToDoViewPB);

    ListsPM = new QMenu(this);
    ListsPM->setObjectName(QStringLiteral("ListsPM"));
    // The two fixed entries belong to the pane, not to ListsPM, because fillListsMenu clears that
    // menu at each opening and QMenu::clear deletes the actions the menu owns. They enter the menu
    // only when it is filled.
    ListAddMI = new QAction(this);
    ListAddMI->setObjectName(QStringLiteral("ListAddMI"));
    SetTag(ListAddMI, -capTxtNewList);
    connect(ListAddMI, &QAction::triggered, this, [this] { ListAddMIClick(); });
    ListManageMI = new QAction(this);
    ListManageMI->setObjectName(QStringLiteral("ListManageMI"));
    SetTag(ListManageMI, -capTxtManageLists);
    connect(ListManageMI, &QAction::triggered, this, [this] { ListManageMIClick(); });

    ViewModePM = new QMenu(this);
    ViewModePM->setObjectName(QStringLiteral("ViewModePM"));
    // The checks are read from the settings at each opening, so code that changes a setting
    // elsewhere need not touch the menu.
    connect(ViewModePM, &QMenu::aboutToShow, this, [this] { ViewModePMPopup(); });
    // An action group is exclusive by default, so checking one of the three view modes unchecks
    // the one before it.
    auto *modes = new QActionGroup(this);
    // Member is a reference to the pane's pointer, so the call both creates the action and stores
    // it; Mode is captured by value because the lambda outlives this call.
    const auto modeEntry = [&](QAction *&Member, const char *Name, int Text, int Mode) {
        Member = ViewModePM->addAction(QString());
        Member->setObjectName(QLatin1String(Name));
        Member->setCheckable(true);
        SetTag(Member, -Text);
        modes->addAction(Member);
        connect(Member, &QAction::triggered, this, [this, Mode] { ViewModeMIClick(Mode); });
    };
    modeEntry(TreeMI, "TreeMI", capTxtTree, ToDos::tpvTree);
    modeEntry(ConsolidateMI, "ConsolidateMI", capTxtAllLists, ToDos::tpvAllLists);
    modeEntry(TableMI, "TableMI", capTxtFlat, ToDos::tpvFlat);
    ViewModePM->addSeparator();

    GroupBySMI = ViewModePM->addMenu(QString());
    GroupBySMI->setObjectName(QStringLiteral("GroupBySMI"));
    SetTag(GroupBySMI->menuAction(), -capTxtGroupBy);
    // The date entries are in no exclusive group: DateModeActionState decides for each entry by
    // itself whether it is checked, and more than one may be. The tag stored as data is what
    // DateModeExecute and DateModeUpdate read back.
    const struct
    {
        QAction *TToDosSubForm::*Member;
        const char *Name;
        int Tag;
        int Text;
    } dateModes[] = {
        {&TToDosSubForm::ByNone, "ByNone", ToDos::tagByNone, capTxtByNone},
        {&TToDosSubForm::ByDueDate, "ByDueDate", ToDos::tagByDueDate, capTxtByDueDate},
        {&TToDosSubForm::ByStartDate, "ByStartDate", ToDos::tagByStartDate, capTxtByStartDate},
        {&TToDosSubForm::ByDetailed, "ByDetailed", ToDos::tagByDetailed, capTxtByDetailed},
    };
    for (const auto &d : dateModes) {
        if (d.Tag == ToDos::tagByDetailed)
            GroupBySMI->addSeparator();
        auto *action = GroupBySMI->addAction(QString());
        action->setObjectName(QString::fromLatin1(d.Name));
        action->setData(d.Tag);
        action->setCheckable(true);
        SetTag(action, -d.Text);
        connect(action, &QAction::triggered, this, [this, action] { DateModeExecute(action); });
        this->*d.Member = action;
    }
    connect(GroupBySMI, &QMenu::aboutToShow, this, [this] { DateModeUpdate(); });

    ArrangeBySMI = ViewModePM->addMenu(QString());
    ArrangeBySMI->setObjectName(QStringLiteral("ArrangeBySMI"));
    SetTag(ArrangeBySMI->menuAction(), -capTxtArrangeBy);
    for (const TArrangeEntry &e : captionArrangeEntries) {
        QAction *entry = ArrangeBySMI->addAction(QString());
        entry->setObjectName(QLatin1String(e.Name));
        entry->setCheckable(true);
        entry->setData(e.Field);
        const int field = e.Field;
        connect(entry, &QAction::triggered, this, [this, field] { ArrangeMIClick(field); });
        // Kept in a list so that captionLanguageChanged and ViewModePMPopup can go through the
        // entries and tell them apart by their data.
        FArrangeEntries.push_back(entry);
    }
    ViewModePM->addSeparator();

    ShowDateTime = ViewModePM->addAction(QString());
    ShowDateTime->setObjectName(QStringLiteral("ShowDateTime"));
    ShowDateTime->setCheckable(true);
    SetTag(ShowDateTime, -capTxtShowDateTime);
    connect(ShowDateTime, &QAction::triggered, this, [this] { ShowDateTimeExecute(); });
    GridLinesMI = ViewModePM->addAction(QString());
    GridLinesMI->setObjectName(QStringLiteral("GridLinesMI"));
    GridLinesMI->setCheckable(true);
    SetTag(GridLinesMI, -capTxtGridLines);
    connect(GridLinesMI, &QAction::triggered, this, [this] { GridLinesMIClick(); });
    AlternateLinesMI = ViewModePM->addAction(QString());
    AlternateLinesMI->setObjectName(QStringLiteral("AlternateLinesMI"));
    AlternateLinesMI->setCheckable(true);
    SetTag(AlternateLinesMI, -capTxtAlternateLines);
    connect(AlternateLinesMI, &QAction::triggered, this, [this] { AlternateLinesMIClick(); });
    SearchMI = ViewModePM->addAction(QString());
    SearchMI->setObjectName(QStringLiteral("SearchMI"));
    SearchMI->setCheckable(true);
    SetTag(SearchMI, -capTxtSearch);
    connect(SearchMI, &QAction::triggered, this, [this] { SearchMIClick(); });
}

// Sets the texts that do not come from a tag. Without a view the field entries keep the text they
// have; ViewModePMPopup names them again at each opening, so they catch up. The bar is measured
// last, since new wording changes its widths.
void TToDosSubForm::captionLanguageChanged()
{
    for (QAction *entry : FArrangeEntries) {
        const int field = entry->data().toInt();
        if (field == ToDos::PaneArrangeManual)
            entry->setText(LangText(ToDos::PaneArrangeManualText));
        else if (field == ToDos::PaneArrangeAsWindow)
            entry->setText(LangText(ToDos::PaneArrangeAsWindowText));
        else if (FView)
            entry->setText(FView->GetFieldName(field));
    }
    updateCaptionBar();
}

// ---- the list picker

QString TToDosSubForm::ListCaption() const
{
    // There may be no current list; the caption is then made from the view mode and an empty name.
    TTreeInfo *list = CurrentList();
    return ToDos::PaneListCaption(ViewModeSetting(), list ? list->Name() : QString());
}

// The parts drawn here have to fit the width that updateCaptionBar reserves with the same font
// size. Beside the text it sets aside 24 + 8 = 32 units, and the drawing uses 14 on the left, 6
// before the glyph and 8 for the glyph, 28 in all.
void TToDosSubForm::paintListsPB(QWidget *Box)
{
    const int dpi = captionDpiOf(this);
    QPainter painter(Box);
    painter.fillRect(Box->rect(), palette().color(QPalette::Window));
    QFont font = this->font();
    font.setPixelSize(ToDos::PaneScaled(16, dpi));
    painter.setFont(font);
    const QString text = ListCaption();
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    const int left = ToDos::PaneScaled(14, dpi);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(left, 0, textWidth + 2, Box->height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    // The drop-down glyph after the name.
    const int glyph = ToDos::PaneScaled(8, dpi);
    const int x = left + textWidth + ToDos::PaneScaled(6, dpi);
    // Centres the triangle, which is half as high as it is wide. In a box 32 high with a glyph of
    // 8 the top edge is at 16 - 2 = 14 and the tip at 14 + 4 = 18, two pixels either side of the
    // middle.
    const int y = Box->height() / 2 - glyph / 4;
    QPainterPath arrow;
    arrow.moveTo(x, y);
    arrow.lineTo(x + glyph, y);
    arrow.lineTo(x + glyph / 2, y + glyph / 2);
    arrow.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, palette().color(QPalette::WindowText));
}

// Rebuilds the menu from FLists, so names, order and the checked entry are those of the moment it
// opens.
void TToDosSubForm::fillListsMenu()
{
    ListsPM->clear();
    auto *group = new QActionGroup(ListsPM);
    const qint32 current = CurrentListID();
    for (int i = 0; i < FLists->Count(); ++i) {
        TTreeInfo *list = FLists->Items(i);
        QAction *entry = ListsPM->addAction(list->Name());
        entry->setCheckable(true);
        entry->setChecked(list->idTree() == current);
        entry->setData(list->idTree());
        group->addAction(entry);
        // The handler keeps the id rather than the list pointer, so an entry still in the menu
        // does not hold on to a list object that may have gone.
        const qint64 id = list->idTree();
        connect(entry, &QAction::triggered, this, [this, id] { ListMIClick(id); });
    }
    ListsPM->addSeparator();
    ListsPM->addAction(ListAddMI);
    ListsPM->addAction(ListManageMI);
}

void TToDosSubForm::ListsPBClick()
{
    fillListsMenu();
    ListsPM->popup(ListsPB->mapToGlobal(QPoint(ToDos::PaneScaled(14, captionDpiOf(this)), ListsPB->height())));
}

void TToDosSubForm::ListAddMIClick()
{
    // The list is created before its properties are asked for, because the dialog edits the object
    // itself. A refused dialog therefore has to remove it again.
    TTreeInfo *list = FLists->AddNew();
    const bool ok = ListPropertiesHook ? ListPropertiesHook(list) : ShowCalendarProperties(this, list);
    if (ok) {
        // The list's engine event refreshes the picker; the pane then shows the new list.
        FView->SetSelectedID(list->idTree());
        FView->Store();
    } else {
        // Takes the new list to be the last one in FLists; the index, not the pointer, chooses
        // what is deleted.
        FLists->Delete(FLists->Count() - 1);
    }
}

void TToDosSubForm::ListManageMIClick()
{
    qint64 id = CurrentListID();
    bool ok = false;
    if (ManageListsHook) {
        ok = ManageListsHook(id);
    } else {
        // The dialog works with a 32-bit id, so the value goes out through a local and is read
        // back after the call, even when the dialog was refused; ok then decides whether it is
        // used.
        qint32 chosen = qint32(id);
        ok = ShowToDoListsDialog(this, chosen);
        id = chosen;
    }
    // An id of 0 or below names no list, so the selection stays as it was even if the dialog was
    // accepted.
    if (ok && id > 0) {
        FView->SetSelectedID(id);
        FView->Store();
        RefreshLists();
    }
}

// ---- the arrange caption and the view menu

QString TToDosSubForm::ArrangeCaption() const
{
    // The sign of the setting is not part of the field number: -305 and 305 both ask the view for
    // field 305. With 0 or the window's order there is no field to name, and the caption gets an
    // empty one.
    const int arrange = ArrangeSetting();
    const QString field = arrange != 0 && !ToDos::PaneArrangeIsWindowOrder(arrange)
                              ? FView->GetFieldName(std::abs(arrange))
                              : QString();
    return ToDos::PaneArrangeCaption(arrange, field);
}

void TToDosSubForm::paintToDoViewPB(QWidget *Box)
{
    const int dpi = captionDpiOf(this);
    QPainter painter(Box);
    painter.fillRect(Box->rect(), palette().color(QPalette::Window));
    painter.setFont(font());
    QString text = ArrangeCaption();
    int textWidth = painter.fontMetrics().horizontalAdvance(text);
    // Makes the same test as updateCaptionBar, with the same font and widths. If the two differed,
    // the full caption could be drawn into a box sized for the glyph and be cut off.
    if (!ToDos::PaneArrangeCaptionFits(ToDosCaptionPan->width(), ListsPB->width(), textWidth, dpi)) {
        text = ToDos::PaneArrangeGlyph;
        textWidth = painter.fontMetrics().horizontalAdvance(text);
    }
    painter.setPen(QColor(153, 153, 153));
    painter.drawText(Box->rect(), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void TToDosSubForm::updateCaptionBar()
{
    // May be called before the bar is built or before a view is set; there is nothing to measure
    // then.
    if (!ListsPB || !FView)
        return;
    const int dpi = captionDpiOf(this);
    QFont listFont = font();
    listFont.setPixelSize(ToDos::PaneScaled(16, dpi));
    // The width is capped at the panel less 20 units and never goes below 0. With a panel of 200
    // and a name 150 wide, 150 + 32 = 182 is cut to 180.
    const int listWidth = QFontMetrics(listFont).horizontalAdvance(ListCaption()) + ToDos::PaneScaled(24, dpi) +
                          ToDos::PaneScaled(8, dpi);
    // The list's name keeps its room; the arrange caption gives way to its glyph.
    ListsPB->setFixedWidth(std::min(listWidth, std::max(0, ToDosCaptionPan->width() - ToDos::PaneScaled(20, dpi))));
    const QFontMetrics metrics(font());
    int arrangeWidth = metrics.horizontalAdvance(ArrangeCaption());
    // Reads the width just given to ListsPB, so the picker has to be sized first.
    if (!ToDos::PaneArrangeCaptionFits(ToDosCaptionPan->width(), ListsPB->width(), arrangeWidth, dpi))
        arrangeWidth = metrics.horizontalAdvance(ToDos::PaneArrangeGlyph);
    ToDoViewPB->setFixedWidth(arrangeWidth + ToDos::PaneScaled(4, dpi));
    ListsPB->update();
    ToDoViewPB->update();
}

void TToDosSubForm::ViewModePBClick()
{
    // Opens the menu 12 units above the box's lower edge, so it overlaps the box a little: 20 down
    // in a box 32 high.
    ViewModePM->popup(ToDoViewPB->mapToGlobal(QPoint(0, ToDoViewPB->height() - ToDos::PaneScaled(12, captionDpiOf(this)))));
}

// Brings the entries in line with the settings before they show. setChecked does not emit
// triggered, which is the signal the handlers are connected to, so nothing here runs a command.
void TToDosSubForm::ViewModePMPopup()
{
    const int mode = ViewModeSetting();
    TreeMI->setChecked(mode == ToDos::tpvTree);
    ConsolidateMI->setChecked(mode == ToDos::tpvAllLists);
    TableMI->setChecked(mode == ToDos::tpvFlat);
    SearchMI->setChecked(SearchShownSetting());
    GridLinesMI->setChecked(GridLinesSetting());
    AlternateLinesMI->setChecked(AlternateLinesSetting());
    ShowDateTime->setChecked(ShowDateTimeSetting());
    const int arrange = ArrangeSetting();
    for (QAction *entry : FArrangeEntries) {
        const int field = entry->data().toInt();
        const bool checked = ToDos::PaneArrangeEntryChecked(arrange, field);
        entry->setChecked(checked);
        // The text is built from the plain field name each time, so an arrow from the last opening
        // is replaced and not added to. The two special entries get no arrow.
        if (field != ToDos::PaneArrangeManual && field != ToDos::PaneArrangeAsWindow)
            entry->setText(FView->GetFieldName(field) + (checked ? ToDos::PaneArrangeArrow(arrange) : QString()));
    }
    DateModeUpdate();
}

void TToDosSubForm::ViewModeMIClick(int ViewMode)
{
    // The setting comes first because the caption and the data are both worked out from it; the
    // list caption depends on the view mode, hence the new measurement.
    SetViewModeSetting(ViewMode);
    FView->Store();
    updateCaptionBar();
    UpdateData();
}

void TToDosSubForm::ArrangeMIClick(int FieldID)
{
    // The new order depends on the old one as well as on the entry clicked. The selection is read
    // before the rebuild replaces the rows.
    SetArrangeSetting(ToDos::PaneArrangeAfterClick(ArrangeSetting(), FieldID));
    RebuildTree(GetSelection(false));
}

void TToDosSubForm::DateModeExecute(QAction *Action)
{
    // The new mode is worked out from the entry and the mode in force, not from the action's own
    // check mark, which Qt has already flipped by now.
    FView->SetDateMode(ToDos::DateModeAfterAction(Action->data().toInt(), FView->DateMode()));
    FView->Store();
    UpdateData();
}

void TToDosSubForm::DateModeUpdate()
{
    for (QAction *action : {ByNone, ByDueDate, ByStartDate, ByDetailed}) {
        const ToDos::TDateModeActionState state = ToDos::DateModeActionState(action->data().toInt(), FView->DateMode());
        action->setEnabled(state.Enabled);
        action->setChecked(state.Checked);
    }
}

void TToDosSubForm::ShowDateTimeExecute()
{
    SetShowDateTimeSetting(!ShowDateTimeSetting());
    RebuildTree(QString());
}

void TToDosSubForm::GridLinesMIClick()
{
    SetGridLinesSetting(!GridLinesSetting());
    // Lines are only painted, so the rows stay and a repaint is enough. It has to go to the
    // viewport, which is where a scroll area draws its contents.
    ToDosVT->viewport()->update();
}

void TToDosSubForm::AlternateLinesMIClick()
{
    SetAlternateLinesSetting(!AlternateLinesSetting());
    // The tree paints from its own copy of the setting, so the copy must be renewed before the
    // repaint.
    ToDosVT->AlternateRows = AlternateLinesSetting();
    ToDosVT->viewport()->update();
}

void TToDosSubForm::SearchMIClick()
{
    SetSearchShownSetting(!SearchShownSetting());
    UpdateData();
}
