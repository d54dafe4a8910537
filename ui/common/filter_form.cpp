/*
 * Lays out the filter pop-up and carries ticks between its widgets and Variants. ShowVariants is
 * the entry once the values are in; it ends in a check list or, with FDates, a date tree. In list
 * mode m_entries mirrors the rows, and a click goes into Variants at once; in date mode the ticks
 * stay in the tree until OKBtnClick gathers them into m_groups. m_filling marks changes made by
 * the code itself, so that item signals are not taken for clicks. OK and Cancel both set
 * ModalResult and then close, and closeEvent hands the form to OnClose.
 */
#include "ui/common/filter_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "ui/common/filter_lines.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

constexpr int txtOK = 10;
constexpr int txtCancel = 11;
constexpr int txtAllValues = 1980;
constexpr int txtEmptyValue = 1981;
constexpr int txtSearch = 1982;
constexpr int txtFoundValues = 2025;
constexpr int txtLogic = 2026;
constexpr int txtLogicChoices = 2027;
constexpr int txtWait = 6664;

constexpr int MinWidth = 201;
constexpr int MinHeight = 290;
constexpr int Margin = 6;

// Node data of the date tree: -1 root, 0 empty date, else year, month or day by level.
constexpr int NodeRole = Qt::UserRole;
// A month's place in the form's list of months, whose days are made when it is first opened.
constexpr int MonthRole = Qt::UserRole + 1;

// The bits are those of FilterResized: 1 left, 2 top, 4 right, 8 bottom. Left with bottom (9)
// gives the rising diagonal, right with bottom (12) the falling one, and 0 the plain arrow.
Qt::CursorShape cursorOf(int edges)
{
    const bool horizontal = edges & (1 | 4), vertical = edges & (2 | 8);
    if (horizontal && vertical)
        return (edges == (1 | 2) || edges == (4 | 8)) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    if (horizontal)
        return Qt::SizeHorCursor;
    if (vertical)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

// The days come in day order, so each level's children stand in ascending order: the search from
// the end stops at the first lower one instead of passing every month of the year.
QTreeWidgetItem *child(QTreeWidgetItem *parent, int data, const QString &text)
{
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        const int existing = parent->child(i)->data(0, NodeRole).toInt();
        if (existing == data)
            return parent->child(i);
        if (existing < data)
            break;
    }
    // Appending keeps the ascending order that the search above relies on. The state is set even
    // though it is Unchecked, because an item without one shows no check box and is left out of
    // its parent's state.
    auto *item = new QTreeWidgetItem(parent, QStringList{text});
    item->setData(0, NodeRole, data);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

// The date tree's days from the values' own day numbers, in day order (values of one day in
// their list order), each day ticked as its last value is.
QList<TFilterVariants::TDayGroup> dayGroupsOfNumbers(const TFilterVariants &Variants)
{
    const QList<TFilterValue> &values = Variants.Values();
    std::vector<int> order(size_t(values.size()));
    std::iota(order.begin(), order.end(), 0);
    // Positions are sorted, not the values, because DateResult later looks the groups' positions
    // up in the value list. Numbers 45000, 0, 45000 give the order 1, 0, 2 and so the groups 0
    // with [1] and 45000 with [0, 2].
    std::stable_sort(order.begin(), order.end(),
                     [&](int A, int B) { return values[A].Number < values[B].Number; });
    // Sets keep this near linear; searching the chosen list for each value would grow with the
    // product of both lists.
    QSet<QString> chosenTexts;
    QSet<qint32> chosenNumbers;
    for (const TFilterValue &c : Variants.Chosen()) {
        chosenTexts.insert(c.Text);
        chosenNumbers.insert(c.Number);
    }
    QList<TFilterVariants::TDayGroup> groups;
    for (const int i : order) {
        const TFilterValue &v = values[i];
        if (groups.isEmpty() || groups.last().Day != v.Number)
            groups.append({v.Number, {}, false});
        groups.last().Values << i;
        const bool chosen =
            Variants.FMatchByObject ? chosenNumbers.contains(v.Number) : chosenTexts.contains(v.Text);
        // Overwritten for each value of the day, which is why the sort above has to be stable.
        // When the chosen values are the hidden ones, the tick is the opposite of being chosen.
        groups.last().Checked = Variants.FIncluded ? chosen : !chosen;
    }
    return groups;
}

} // namespace

TFilterForm::TFilterForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TFilterForm"));
    // close() also frees the form, so it has to be created with new and not touched by its owner
    // after OnClose.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, moves arrive only while a button is held, and the resize cursor would not
    // appear over the edges.
    setMouseTracking(true);
    setMinimumSize(MinWidth, MinHeight);
    WaitLBL = new QLabel(this);
    SetTag(WaitLBL, -txtWait);
    WaitLBL->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    SetTag(Label1, -txtLogic);
    LogicCB = new QComboBox(this);
    LogicCB->setObjectName(QStringLiteral("LogicCB"));
    // The language text's lines become the entries.
    SetTag(LogicCB, -txtLogicChoices);
    SearchEd = new QLineEdit(this);
    SearchEd->setObjectName(QStringLiteral("SearchEd"));
    SearchEd->setFrame(false);
    SearchEd->setEnabled(false);
    VariantsLB = new QListWidget(this);
    VariantsLB->setObjectName(QStringLiteral("VariantsLB"));
    VariantsLB->hide();
    VariantsVT = new QTreeWidget(this);
    VariantsVT->setObjectName(QStringLiteral("VariantsVT"));
    VariantsVT->setHeaderHidden(true);
    VariantsVT->hide();
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -txtOK);
    OKBtn->setDefault(true);
    // Stays off until ShowVariants has values to offer; keyPressEvent asks the same state, so
    // Enter does nothing before then either.
    OKBtn->setEnabled(false);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtCancel);
    Label1->hide();
    LogicCB->hide();
    if (UseDarkTheme()) {
        QPalette dark = palette();
        dark.setColor(QPalette::Base, QColor(54, 54, 54));
        for (QWidget *w : {static_cast<QWidget *>(SearchEd), static_cast<QWidget *>(VariantsLB),
                           static_cast<QWidget *>(VariantsVT)})
            w->setPalette(dark);
    }
    TranslateComponent(this);
    SearchEd->setPlaceholderText(LangText(txtSearch));
    // A stored size below the minimum, such as 0, falls back to 201 by 290.
    resize(std::max(MinWidth, Settings::MainForm.FilterWindowWidth),
           std::max(MinHeight, Settings::MainForm.FilterWindowHeight));

    // Connected after the controls are set up, so the changes made to them above reach none of
    // these slots.
    connect(OKBtn, &QPushButton::clicked, this, &TFilterForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TFilterForm::CancelBtnClick);
    connect(LogicCB, &QComboBox::currentIndexChanged, this, &TFilterForm::UpdateButtons);
    // textEdited fires for typing only, not for setText. Each keystroke rebuilds the list; ticks
    // survive because the chosen values live in Variants and not in the rows.
    connect(SearchEd, &QLineEdit::textEdited, this, [this](const QString &text) {
        FSearchText = text;
        FillVariants();
        UpdateButtons();
    });
    connect(VariantsLB, &QListWidget::itemChanged, this, &TFilterForm::VariantsLBClickCheck);
    connect(VariantsVT, &QTreeWidget::itemExpanded, this, &TFilterForm::buildMonthDays);
    connect(VariantsVT, &QTreeWidget::itemChanged, this, [this] {
        if (!m_filling)
            VariantsVTChecked();
    });
}

// Runs after OK and Cancel alike, so a size dragged before cancelling is kept too.
TFilterForm::~TFilterForm()
{
    Settings::MainForm.FilterWindowWidth = width();
    Settings::MainForm.FilterWindowHeight = height();
}

// Also called directly with null when the rows change but the size does not. The event is only
// passed on to the base handler, which ignores it.
void TFilterForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    int top = Margin;
    // isVisibleTo also holds while the form itself is still hidden; isVisible would drop this row
    // when ShowVariants lays out before show().
    if (LogicCB->isVisibleTo(this)) {
        const int labelWidth = Label1->sizeHint().width() + 4;
        Label1->setGeometry(Margin, top, labelWidth, 22);
        LogicCB->setGeometry(Margin + labelWidth, top, w - 2 * Margin - labelWidth, 22);
        top += 22 + Margin;
    }
    SearchEd->setGeometry(Margin + 2, top + 2, w - 2 * Margin - 4, 18);
    // The tree takes the place of the search box, which date mode hides. At 201 by 290 without the
    // logic row the list starts at 32 and is 221 high, while the tree starts at 6 and is 247 high.
    const int listTop = FDates ? top : top + 22 + 4;
    const int buttonsTop = h - Margin - 25;
    VariantsLB->setGeometry(Margin, listTop, w - 2 * Margin, buttonsTop - Margin - listTop);
    VariantsVT->setGeometry(VariantsLB->geometry());
    WaitLBL->setGeometry(VariantsLB->geometry());
    CancelBtn->setGeometry(w - Margin - 62, buttonsTop, 62, 25);
    OKBtn->setGeometry(w - 2 * Margin - 124, buttonsTop, 62, 25);
}

void TFilterForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    // drawRect strokes one pixel beyond the given width and height, so the right and bottom lines
    // would fall outside the form without the -1.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (SearchEd->isVisible()) {
        p.setPen(UseDarkTheme() ? palette().color(QPalette::Shadow) : palette().color(QPalette::Mid));
        p.setBrush(palette().base());
        p.drawRect(SearchEd->geometry().adjusted(-2, -2, 1, 1));
    }
}

// May run before or after the form is shown; until then WaitLBL covers the list's place. The logic
// row's visibility has to be settled before the layout call, which reads it.
void TFilterForm::ShowVariants()
{
    Label1->setVisible(Variants.FShowLogic);
    LogicCB->setVisible(Variants.FShowLogic);
    // Picks the first choice only when none is set, so an all-of choice made by ShowWithLines
    // stays.
    if (LogicCB->currentIndex() < 0)
        LogicCB->setCurrentIndex(0);
    SearchEd->setEnabled(true);
    VariantsLB->show();
    OKBtn->setEnabled(true);
    OKBtn->setFocus();
    resizeEvent(nullptr);
    FillVariants();
    WaitLBL->hide();
    if (FDates)
        VariantsVTChecked();
    else
        UpdateButtons();
}

void TFilterForm::FillVariants()
{
    if (FDates) {
        fillDates();
        return;
    }
    VariantsVT->hide();
    // Row i of VariantsLB has to stay entry i of m_entries, since VariantsLBClickCheck uses the
    // row as an index. The first fill may also turn Variants from hidden values to shown ones.
    m_entries = Variants.FillVariants(
        FSearchText, {LangText(txtAllValues), LangText(txtFoundValues), LangText(txtEmptyValue)});
    // Ticking an item already in the list emits itemChanged, which would otherwise be handled as a
    // click and alter the chosen values.
    m_filling = true;
    VariantsLB->clear();
    for (const TFilterEntry &e : m_entries) {
        auto *item = new QListWidgetItem(e.Text, VariantsLB);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    SearchEd->show();
    VariantsLB->show();
    update();
    UpdateButtons();
}

void TFilterForm::fillDates()
{
    VariantsVT->show();
    VariantsLB->hide();
    SearchEd->hide();
    resizeEvent(nullptr);
    m_groups = FDayNumbers ? dayGroupsOfNumbers(Variants) : Variants.DayGroups();
    m_filling = true;
    // clear() deletes the items, so the lists that point to them are emptied with it.
    VariantsVT->clear();
    m_dayItems.clear();
    m_months.clear();
    m_groupMonth.clear();
    // Only the years and months are made here: a month's days wait until it is opened, as
    // thousands of day items cost more than the rest of the pop-up. An unopened month holds the
    // state of its days itself. The tree is built apart from the view and handed over whole.
    m_root = new QTreeWidgetItem(QStringList{LangText(txtAllValues)});
    m_root->setData(0, NodeRole, -1);
    m_root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    m_root->setCheckState(0, Qt::Checked);
    const QDate base(1899, 12, 30);
    m_dayItems.fill(nullptr, m_groups.size());
    m_groupMonth.fill(-1, m_groups.size());
    for (int i = 0; i < m_groups.size(); ++i) {
        const TFilterVariants::TDayGroup &g = m_groups[i];
        // Day 0 is the empty value and not the base date itself. It goes to the front even if
        // earlier, negative days have already made years, and it belongs to no month.
        if (g.Day == 0) {
            auto *day = new QTreeWidgetItem(QStringList{LangText(txtEmptyValue)});
            day->setData(0, NodeRole, 0);
            day->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            day->setCheckState(0, g.Checked ? Qt::Checked : Qt::Unchecked);
            m_root->insertChild(0, day);
            m_dayItems[i] = day;
            continue;
        }
        int y = 0, m = 0, d = 0;
        base.addDays(g.Day).getDate(&y, &m, &d);
        QTreeWidgetItem *year = child(m_root, y, QString::number(y));
        QTreeWidgetItem *month = child(year, m, QLocale().monthName(m));
        // The first day of a month registers it in m_months. The forced indicator gives it an
        // arrow to open although it has no children yet.
        if (!month->data(0, MonthRole).isValid()) {
            month->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            month->setData(0, MonthRole, int(m_months.size()));
            m_months.append({month, {}, false});
        }
        const int place = month->data(0, MonthRole).toInt();
        // The reference is taken only after the append above, which may move the list's storage.
        TMonthDays &days = m_months[place];
        // Until it is opened the month shows its days' mix itself.
        const Qt::CheckState dayState = g.Checked ? Qt::Checked : Qt::Unchecked;
        // The first day sets the state and a differing one makes it partial, which then stays, as
        // no single day's state equals it. Ticked, ticked, unticked gives checked, checked,
        // partial.
        if (days.Groups.isEmpty())
            month->setCheckState(0, dayState);
        else if (month->checkState(0) != dayState)
            month->setCheckState(0, Qt::PartiallyChecked);
        days.Groups << i;
        m_groupMonth[i] = place;
    }
    VariantsVT->addTopLevelItem(m_root);
    // Only an item already in the view can be expanded. This emits itemExpanded for the root,
    // which buildMonthDays turns away.
    m_root->setExpanded(true);
    m_filling = false;
}

void TFilterForm::buildMonthDays(QTreeWidgetItem *month)
{
    const QVariant place = month->data(0, MonthRole);
    // Years and the root expand through the same signal but carry no MonthRole, so they end here.
    if (!place.isValid() || place.toInt() < 0 || place.toInt() >= m_months.size())
        return;
    TMonthDays &days = m_months[place.toInt()];
    if (days.Built || days.Item != month)
        return;
    days.Built = true;
    // Checked or unchecked was set on the month (or passed down to it) after the days were kept;
    // partly checked is still the kept days' own mix.
    const Qt::CheckState state = month->checkState(0);
    const QDate base(1899, 12, 30);
    QList<QTreeWidgetItem *> items;
    items.reserve(days.Groups.size());
    for (const int i : days.Groups) {
        const QDate date = base.addDays(m_groups[i].Day);
        auto *day =
            new QTreeWidgetItem(QStringList{QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'))});
        day->setData(0, NodeRole, date.day());
        day->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        // With kept days ticked, unticked: a partial month gives back just that pair, whereas a
        // month ticked as a whole, or through its year, gives two ticked days.
        const bool checked = state == Qt::PartiallyChecked ? m_groups[i].Checked : state == Qt::Checked;
        day->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        // From here on OKBtnClick reads this day from its item and no longer from the month.
        m_dayItems[i] = day;
        items << day;
    }
    // The earlier value is put back instead of false, so a fill already in progress stays guarded.
    const bool filling = m_filling;
    m_filling = true;
    month->addChildren(items);
    month->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    m_filling = filling;
}

void TFilterForm::VariantsLBClickCheck(QListWidgetItem *item)
{
    if (m_filling)
        return;
    const int row = VariantsLB->row(item);
    // The item already holds its new state. Variants updates m_entries as well, and for row 0 that
    // covers all rows, hence the redraw through UpdateButtons.
    Variants.ClickCheck(m_entries, row, item->checkState() != Qt::Unchecked);
    UpdateButtons();
}

void TFilterForm::showEntryStates()
{
    m_filling = true;
    for (int i = 1; i < m_entries.size() && i < VariantsLB->count(); ++i)
        VariantsLB->item(i)->setCheckState(m_entries[i].Checked ? Qt::Checked : Qt::Unchecked);
    if (!m_entries.isEmpty() && VariantsLB->count() > 0) {
        // Indexed by FirstEntryState, so the order none, some, all has to match its 0, 1, 2.
        static const Qt::CheckState states[] = {Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked};
        VariantsLB->item(0)->setCheckState(states[TFilterVariants::FirstEntryState(m_entries)]);
    }
    m_filling = false;
}

void TFilterForm::UpdateButtons()
{
    if (FDates) {
        VariantsVTChecked();
        return;
    }
    showEntryStates();
    OKBtn->setEnabled(Variants.OKEnabled());
}

void TFilterForm::VariantsVTChecked()
{
    // The root's state is worked out from its children, so anything but unchecked means that at
    // least one day is ticked. Before the first fill m_root is null and OK stays off.
    OKBtn->setEnabled(m_root && m_root->childCount() > 0 && m_root->checkState(0) != Qt::Unchecked);
}

void TFilterForm::OKBtnClick()
{
    if (FDates) {
        for (int i = 0; i < m_groups.size() && i < m_dayItems.size(); ++i) {
            // The empty date and the days of opened months have items. What passes this test
            // therefore belongs to a month, and its m_groupMonth is not -1.
            if (m_dayItems[i]) {
                m_groups[i].Checked = m_dayItems[i]->checkState(0) == Qt::Checked;
                continue;
            }
            // A month never opened: its own state unless it still holds the kept mix.
            const Qt::CheckState month = m_months[m_groupMonth[i]].Item->checkState(0);
            // A month ticked while closed ticks each of its days; a partial one leaves the groups
            // as fillDates got them.
            if (month != Qt::PartiallyChecked)
                m_groups[i].Checked = month == Qt::Checked;
        }
        m_result = Variants.DateResult(m_groups);
    } else {
        m_result = Variants.ListResult(m_entries, Variants.FShowLogic && LogicCB->currentIndex() == 1);
    }
    // Has to be set before close(), because OnClose runs inside that call and reads it.
    ModalResult = QDialog::Accepted;
    close();
}

void TFilterForm::CancelBtnClick()
{
    ModalResult = QDialog::Rejected;
    close();
}

void TFilterForm::closeEvent(QCloseEvent *event)
{
    // Set before the callback, so OnClose is called once even if it leads to another close, and a
    // loss of activation meanwhile does not count as Cancel.
    if (!m_closing) {
        m_closing = true;
        if (OnClose)
            OnClose(this);
    }
    QWidget::closeEvent(event);
}

// Closing also deactivates the window. Without the m_closing test that event would run
// CancelBtnClick after OK and replace Accepted by Rejected.
void TFilterForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Clicking anywhere else closes the pop-up as Cancel.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !m_closing)
        CancelBtnClick();
}

void TFilterForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        CancelBtnClick();
        return;
    }
    // Reached when the focused control leaves the key unhandled. With OK disabled, Enter goes on
    // to the base class and the pop-up stays open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OKBtn->isEnabled()) {
        OKBtnClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFilterForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FResizeEdges = FilterEdgesAt(event->position().toPoint(), size());
    QWidget::mousePressEvent(event);
}

void TFilterForm::mouseMoveEvent(QMouseEvent *event)
{
    // The edges caught at the press stay in force until the release, even when the pointer leaves
    // the border. With none caught, moving only updates the cursor.
    if (FResizeEdges)
        setGeometry(
            FilterResized(geometry(), FResizeEdges, event->globalPosition().toPoint(), minimumSize()));
    else
        setCursor(cursorOf(FilterEdgesAt(event->position().toPoint(), size())));
    QWidget::mouseMoveEvent(event);
}

void TFilterForm::mouseReleaseEvent(QMouseEvent *event)
{
    FResizeEdges = 0;
    QWidget::mouseReleaseEvent(event);
}

void TFilterForm::PlaceUnderColumn(const QHeaderView *Header, int Column, const QWidget *Top)
{
    // For a section starting at 300 and 100 wide, a form 201 wide starts at 199 in the header. A
    // negative Column puts the form's right edge at the header's left.
    const int right = Column >= 0 ? Header->sectionViewportPosition(Column) + Header->sectionSize(Column) : 0;
    QPoint at = Header->viewport()->mapToGlobal(QPoint(right - width(), 0));
    at.setY(Top->mapToGlobal(QPoint(0, 0)).y());
    // With the screen's left at 0 and a width of 201, x = -50 becomes 0, while x = -300 stays, as
    // the form then lies wholly beyond that edge.
    if (const QScreen *screen = Header->screen())
        if (at.x() < screen->geometry().left() && at.x() + width() > screen->geometry().left())
            at.setX(screen->geometry().left());
    move(at.x(), at.y() - 1);
}

void TFilterForm::ShowWithLines(const QStringList &Lines, qint32 FieldID, const QString &EmptyText)
{
    const TFilterColumnState chosen = FilterColumnState(Lines, FieldID, EmptyText);
    for (const QString &value : chosen.Chosen)
        Variants.AddChosen(value);
    // Set before ShowVariants, whose fill reads it to decide whether the chosen values are ticked
    // or unticked.
    Variants.FIncluded = chosen.Included;
    if (chosen.AllOf)
        LogicCB->setCurrentIndex(1);
    ShowVariants();
    show();
    // The close on a click elsewhere depends on losing activation, so the form has to gain it
    // first.
    activateWindow();
}
