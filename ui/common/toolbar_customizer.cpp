/*
 * Runs the dialog that sorts a toolbar's commands into hidden and shown ones. m_shown and m_hidden
 * hold the data, and the two list widgets mirror them row for row. The include, exclude and move
 * handlers copy the widgets' selection into the data with readSelection, change the data and have
 * showLists fill the widgets again. While m_showing is set, the slots for the lists' signals
 * return at once, so half-filled widgets are not read.
 */
#include "ui/common/toolbar_customizer.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "ui/common/dialog_buttons.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace {

// Numbers of texts in the language table, passed to LangText or set on a widget as a negative tag.
constexpr int txtAdd = 12;
constexpr int txtReset = 57;
constexpr int txtHideText = 539;
constexpr int txtCaption = 540;
constexpr int txtHiddenCommands = 543;
constexpr int txtRemove = 632;
constexpr int txtSecondGroup = 691;
constexpr int txtSeparator = 692;
constexpr int txtShownCommands = 693;
constexpr int txtStart = 3914;

constexpr int KindRole = Qt::UserRole;

bool isMarkItem(const QListWidgetItem *item)
{
    if (!item)
        return false;
    const auto kind = TToolbarEntryKind(item->data(KindRole).toInt());
    return kind == TToolbarEntryKind::Start || kind == TToolbarEntryKind::SecondGroup;
}

QPushButton *button(QWidget *parent, const char *name, const QRect &at)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(at);
    return b;
}

} // namespace

// Only a left press on a mark is swallowed; other buttons, and presses on empty space where itemAt
// gives null, go on to the list.
void TToolbarEntryListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isMarkItem(itemAt(event->position().toPoint())))
        return;
    QListWidget::mousePressEvent(event);
}

TCustomizeToolbarDialog::TCustomizeToolbarDialog(QToolBar *Toolbar, const QString &DefaultLayout,
                                                 QWidget *owner)
    : TParentModalForm(owner), FToolbar(Toolbar), FDefaultLayout(DefaultLayout)
{
    setObjectName(QStringLiteral("TCustomizeToolbarDialog"));
    SetTag(this, -txtCaption);
    Label1 = new QLabel(this);
    SetTag(Label1, -txtHiddenCommands);
    Label1->setGeometry(8, 6, 140, 16);
    Label2 = new QLabel(this);
    SetTag(Label2, -txtShownCommands);
    Label2->setGeometry(236, 6, 140, 16);
    DisabledItemsLB = new TToolbarEntryListBox(this);
    DisabledItemsLB->setObjectName(QStringLiteral("DisabledItemsLB"));
    DisabledItemsLB->setGeometry(8, 24, 140, 230);
    EnabledItemsLB = new TToolbarEntryListBox(this);
    EnabledItemsLB->setObjectName(QStringLiteral("EnabledItemsLB"));
    EnabledItemsLB->setGeometry(236, 24, 140, 230);
    for (QListWidget *list : {DisabledItemsLB, EnabledItemsLB}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setUniformItemSizes(true);
    }
    IncludeBtn = button(this, "IncludeBtn", {156, 80, 72, 25});
    ExcludeBtn = button(this, "ExcludeBtn", {156, 111, 72, 25});
    MoveUpBtn = button(this, "MoveUpBtn", {156, 160, 34, 25});
    MoveDownBtn = button(this, "MoveDownBtn", {194, 160, 34, 25});
    MoveUpBtn->setText(QStringLiteral("˄"));
    MoveDownBtn->setText(QStringLiteral("˅"));
    ResetBtn = button(this, "ResetBtn", {8, 284, 120, 25});
    SetTag(ResetBtn, -txtReset);
    HideTextCB = new QCheckBox(this);
    HideTextCB->setObjectName(QStringLiteral("HideTextCB"));
    SetTag(HideTextCB, -txtHideText);
    HideTextCB->setGeometry(8, 260, 220, 18);
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setGeometry(228, 284, 72, 25);
    CancelBtn->setGeometry(304, 284, 72, 25);
    setFixedSize(384, 318);

    connect(IncludeBtn, &QPushButton::clicked, this, &TCustomizeToolbarDialog::IncludeBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TCustomizeToolbarDialog::ExcludeBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TCustomizeToolbarDialog::MoveUpBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TCustomizeToolbarDialog::MoveDownBtnClick);
    connect(ResetBtn, &QPushButton::clicked, this, &TCustomizeToolbarDialog::ResetBtnClick);
    connect(DisabledItemsLB, &QListWidget::itemSelectionChanged, this,
            &TCustomizeToolbarDialog::UpdateControls);
    connect(EnabledItemsLB, &QListWidget::itemSelectionChanged, this,
            &TCustomizeToolbarDialog::UpdateControls);
    connect(EnabledItemsLB, &QListWidget::currentRowChanged, this,
            &TCustomizeToolbarDialog::EnabledItemsLBClick);

    // The include and exclude buttons carry no tag, as their captions join a text with an arrow;
    // they are set by hand.
    TranslateComponent(this);
    IncludeBtn->setText(LangText(txtAdd) + QStringLiteral("  >"));
    ExcludeBtn->setText(QStringLiteral("<  ") + LangText(txtRemove));
    // Comes last because it ends in UpdateControls, which needs the buttons to exist.
    FillLists();
}

// Marks and separators have fixed texts; a command takes its text from the toolbar action with the
// same tag, less the mnemonic sign, so &Open shows as Open. A tag without an action gives an empty
// text.
QString TCustomizeToolbarDialog::entryText(const TToolbarEntry &Entry) const
{
    switch (Entry.Kind) {
    case TToolbarEntryKind::Separator:
        return QStringLiteral("- ") + LangText(txtSeparator) + QStringLiteral(" -");
    case TToolbarEntryKind::Start:
        return LangText(txtStart);
    case TToolbarEntryKind::SecondGroup:
        return LangText(txtSecondGroup);
    case TToolbarEntryKind::Command:
        break;
    }
    for (const QAction *action : FToolbar->actions())
        if (!action->isSeparator() && MenuItemTag(action) == Entry.Tag)
            return action->text().remove(u'&');
    return QString();
}

void TCustomizeToolbarDialog::FillLists()
{
    FillToolbarLists(TToolbarActions(FToolbar), m_shown, m_hidden);
    FLastIndex = -1;
    showLists(-1);
}

// Rebuilds both widgets from the data, including each entry's Selected flag; a ShownCurrent below
// 0 sets no current row.
void TCustomizeToolbarDialog::showLists(int ShownCurrent)
{
    // Clearing and selecting can emit signals that would reach readSelection. It would then ask
    // for rows not yet added, and overwrite Selected flags still to be shown.
    m_showing = true;
    const QColor markBack = UseDarkTheme() ? QColor(74, 74, 74) : QColor(235, 235, 235);
    const int rowHeight = 18;
    auto fill = [&](QListWidget *list, const TToolbarEntries &entries) {
        list->clear();
        for (const TToolbarEntry &e : entries) {
            auto *item = new QListWidgetItem(entryText(e), list);
            item->setData(KindRole, int(e.Kind));
            item->setSizeHint(QSize(0, rowHeight));
            if (isMarkItem(item)) {
                QFont bold = list->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(markBack);
            }
        }
        for (int i = 0; i < entries.size(); ++i)
            list->item(i)->setSelected(entries[i].Selected);
    };
    fill(DisabledItemsLB, m_hidden);
    fill(EnabledItemsLB, m_shown);
    if (ShownCurrent >= 0)
        EnabledItemsLB->setCurrentRow(ShownCurrent, QItemSelectionModel::NoUpdate);
    m_showing = false;
    UpdateControls();
}

// Needs the widgets to have the same rows as the data, since item(i) is null past the end.
void TCustomizeToolbarDialog::readSelection()
{
    for (int i = 0; i < m_shown.size(); ++i)
        m_shown[i].Selected = EnabledItemsLB->item(i)->isSelected();
    for (int i = 0; i < m_hidden.size(); ++i)
        m_hidden[i].Selected = DisabledItemsLB->item(i)->isSelected();
}

void TCustomizeToolbarDialog::UpdateControls()
{
    if (m_showing)
        return;
    readSelection();
    const TToolbarCustomizerButtons b =
        ToolbarCustomizerButtonStates(m_shown, m_hidden, EnabledItemsLB->currentRow());
    IncludeBtn->setEnabled(b.Include);
    ExcludeBtn->setEnabled(b.Exclude);
    MoveUpBtn->setEnabled(b.MoveUp);
    MoveDownBtn->setEnabled(b.MoveDown);
}

// Steers the current row off a mark, which the keyboard can still reach. With commands at rows 3
// and 5 and the second-group mark at 4, Down from 3 lands on 4 and is passed on to 5; Up from 5
// goes to 3.
void TCustomizeToolbarDialog::EnabledItemsLBClick(int Row)
{
    if (m_showing)
        return;
    if (Row >= 0 && isMarkItem(EnabledItemsLB->item(Row))) {
        const int target = ShownEntryAfterClick(m_shown, Row, FLastIndex);
        m_showing = true;
        EnabledItemsLB->setCurrentRow(target, QItemSelectionModel::NoUpdate);
        m_showing = false;
        // The view selects the row it moved to after telling of the move, so the selection is
        // put right once that is done.
        QTimer::singleShot(0, this, [this, target] {
            if (EnabledItemsLB->currentRow() != target)
                return;
            m_showing = true;
            EnabledItemsLB->clearSelection();
            // The target can itself be a mark, as when row 0 passes to a second-group entry in row
            // 1; then nothing stays selected.
            if (!isMarkItem(EnabledItemsLB->item(target)))
                EnabledItemsLB->item(target)->setSelected(true);
            m_showing = false;
            UpdateControls();
        });
    }
    FLastIndex = EnabledItemsLB->currentRow();
    UpdateControls();
}

// The logic works on the Selected flags, so these are refreshed first; -1 means nothing was taken
// and the widgets can stay as they are.
void TCustomizeToolbarDialog::IncludeBtnClick()
{
    readSelection();
    const int current = IncludeToolbarEntries(m_shown, m_hidden);
    if (current >= 0)
        showLists(current);
}

void TCustomizeToolbarDialog::ExcludeBtnClick()
{
    readSelection();
    const int current = ExcludeToolbarEntries(m_shown, m_hidden);
    if (current >= 0)
        showLists(current);
}

// Row 0 is the start entry: it neither moves nor is displaced, so both ends of the move must be at
// least 1. With 5 entries, row 4 cannot go down, as 5 is past the end.
void TCustomizeToolbarDialog::moveCurrent(int Step)
{
    const int row = EnabledItemsLB->currentRow(), to = row + Step;
    if (row < 1 || to < 1 || to >= m_shown.size())
        return;
    readSelection();
    m_shown.move(row, to);
    for (TToolbarEntry &e : m_shown)
        e.Selected = false;
    m_shown[to].Selected = true;
    showLists(to);
    // The row signal was muted in showLists, so the position is noted by hand.
    FLastIndex = to;
}

void TCustomizeToolbarDialog::MoveUpBtnClick()
{
    moveCurrent(-1);
}

void TCustomizeToolbarDialog::MoveDownBtnClick()
{
    moveCurrent(1);
}

// FillLists reads its layout from the toolbar, so the default is put on it for a moment. The
// current layout must be saved before that, and FillLists must run before it is put back.
void TCustomizeToolbarDialog::ResetBtnClick()
{
    TToolbarActions actions(FToolbar);
    const QString current = ToolbarLayoutText(actions);
    actions.beginUpdate();
    ApplyToolbarLayout(actions, FDefaultLayout, true);
    FillLists();
    ApplyToolbarLayout(actions, current, true);
    actions.endUpdate();
}

// The free function of the same name does the work; the leading :: is needed because this method
// hides it.
void TCustomizeToolbarDialog::RebuildToolbar()
{
    TToolbarActions actions(FToolbar);
    actions.beginUpdate();
    ::RebuildToolbar(actions, m_shown);
    actions.endUpdate();
}

// On anything but OK, HideText keeps its value and RebuildToolbar is not called. The rebuild does
// not look at HideText, which is only handed back.
bool ShowToolbarCustomizer(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)
{
    TCustomizeToolbarDialog dialog(Toolbar, DefaultLayout, Toolbar->window());
    dialog.HideTextCB->setChecked(HideText);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    HideText = dialog.HideTextCB->isChecked();
    dialog.RebuildToolbar();
    return true;
}
