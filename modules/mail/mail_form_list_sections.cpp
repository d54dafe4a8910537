// Grouped message lists: the sections a fill puts the messages under, the collapsed sections
// remembered for the program's run, the keys that step over section rows and the Group by and
// quick sort menus.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_sections.h"
#include "modules/mail/message_list_model.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// The Group by menu: each item carries its grouping value.
struct TGroupByItem
{
    int Value;
    int Text;
};
// The order here is the order of the menu. groupByCaption searches the same table, so a grouping
// added to the views but not here would have no item to check and would be captioned like no
// grouping, text 899.
constexpr TGroupByItem GroupByItems[] = {
    {MailView::GroupNone, 899},  {MailView::GroupAutomatic, 3714}, {MailView::GroupByDate, 2505},
    {MailView::mfStatus, 242},   {MailView::mfFrom, 6001},         {MailView::mfTo, 6002},
    {MailView::mfSubject, 1902}, {MailView::mfCategory, 1916},     {MailView::mfFolder, 6696},
    {MailView::mfAccount, 6402}, {MailView::mfSize, 6005},         {MailView::mfTags, 225},
};
constexpr int txtQuickSortFields = 6153;
constexpr int txtSortBy = 2310;
constexpr int txtGroupBy = 6771;

QAction *sectionsCheckItem(QMenu &Menu, const QString &Caption, int Value, bool Checked)
{
    QAction *action = Menu.addAction(Caption);
    action->setCheckable(true);
    action->setChecked(Checked);
    action->setData(Value);
    return action;
}

// The Group by items, the current grouping checked (none while the layout is not a grouped one).
void addGroupByItems(TMailForm &Form, QMenu &Menu)
{
    const int current =
        MailView::IsGroupedViewMode(Settings::Mail.View) ? Form.MessageView().GroupBy() : MailView::GroupNone;
    // The window is the context object of each connection, so an item's click can no longer reach
    // it once it is destroyed.
    for (const TGroupByItem &item : GroupByItems)
        QObject::connect(sectionsCheckItem(Menu, LangText(item.Text), item.Value, item.Value == current),
                         &QAction::triggered, &Form,
                         [&Form, value = item.Value] { Form.GroupByClick(value); });
}

// The direction of a sort, after the sort field's name.
QString sortArrow(int Sort)
{
    // A sort value holds two things: its magnitude is the field and its sign the direction, so
    // field 5 stored as -5 gets the down arrow.
    return Sort < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191");
}

// The caption of a grouping: none, automatic, date or the field's.
QString groupByCaption(int GroupBy)
{
    for (const TGroupByItem &item : GroupByItems)
        if (item.Value == GroupBy)
            return LangText(item.Text);
    return LangText(899);
}

} // namespace

// A menu of the window made once and filled afresh each time it opens.
QMenu *TMailForm::ownMenu(const QString &Name, const std::function<void(QMenu &)> &Fill)
{
    // The menu is found by its object name among the window's direct children. A second call with
    // the same name returns the first menu and ignores the new Fill, so each name must belong to
    // one fill.
    if (auto *menu = findChild<QMenu *>(Name, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(this);
    menu->setObjectName(Name);
    // The connection keeps its own copy of Fill, which therefore may be a temporary at the call.
    // Clearing deletes the actions the menu owns, and the click connections of the last filling go
    // with them.
    connect(menu, &QMenu::aboutToShow, this, [menu, Fill] {
        menu->clear();
        Fill(*menu);
    });
    return menu;
}

// The grouping really in effect, as opposed to the one stored in the view: a layout without
// sections gives none, and the sort field takes part in resolving the rest. The keys of collapsed
// field sections are built from this value, both when filling and when remembering.
int TMailForm::ListGrouping() const
{
    if (!MailView::ShowsSections(Settings::Mail.View, FMessageView->GroupBy()))
        return MailView::GroupNone;
    return MailView::EffectiveGrouping(FMessageView->GroupBy(), FMessageView->SortField());
}

// Turns the messages already in the model into a grouped list. It builds two arrays that belong
// together: sectionOf[i] is the index in sections under which messages[i] goes, so the sections
// must keep the order in which they are pushed.
void TMailForm::fillSections()
{
    const int grouping = ListGrouping();
    const std::vector<TMessage *> messages = MessageModel->messages();
    std::vector<TMessageListSection> sections;
    std::vector<int> sectionOf(messages.size());
    const MailView::TDateSections dates;
    MailView::TFieldSections fields;
    // Date sections are a fixed set, made even when no message falls into them. That lets the
    // section number double as its bit in CollapsedSections: a stored 5, binary 101, closes
    // sections 0 and 2.
    if (grouping == MailView::GroupByDate) {
        for (int n = 0; n < MailView::DateSectionCount; ++n)
            sections.push_back(
                {MailView::DateSectionNodeKind + n, n,
                 MailView::GroupHeaderCaption(MailView::DateSectionNodeKind + n, n, dates, fields),
                 (Settings::Mail.CollapsedSections & (1 << n)) != 0});
        for (size_t i = 0; i < messages.size(); ++i)
            sectionOf[i] = dates.SectionOf(*messages[i]);
    } else {
        // Field sections are derived from the messages, so a section's number can differ from one
        // fill to the next. Their collapsed state is therefore looked up by a key of grouping and
        // caption, not by number.
        fields.Build(*FMessageView, messages, grouping);
        for (int n = 0; n < fields.Count(); ++n) {
            const QString caption =
                MailView::GroupHeaderCaption(MailView::FieldSectionNodeKind, n, dates, fields);
            sections.push_back({MailView::FieldSectionNodeKind, n, caption,
                                Settings::MailCollapsedFieldSections.contains(
                                    MailView::CollapsedFieldSectionKey(grouping, caption))});
        }
        for (size_t i = 0; i < messages.size(); ++i)
            sectionOf[i] = fields.IndexOf(*FMessageView, *messages[i]);
        // A text that changed since the sections were made falls under the blank section.
        if (std::find(sectionOf.begin(), sectionOf.end(), -1) != sectionOf.end()) {
            const QString caption = MailView::FieldSectionCaption(QString());
            sections.push_back({MailView::FieldSectionNodeKind, fields.Count(), caption,
                                Settings::MailCollapsedFieldSections.contains(
                                    MailView::CollapsedFieldSectionKey(grouping, caption))});
            // The blank section was pushed after fields.Count() others, so that count is its
            // index: with four field sections, numbered 0 to 3, every -1 becomes 4.
            std::replace(sectionOf.begin(), sectionOf.end(), -1, fields.Count());
        }
    }
    // The section rows exist only after this call, so opening and spanning them has to come later.
    MessageModel->setGrouped(sections, messages, sectionOf);
    // Grid cells line up under the header whether a row is a section's child or not.
    MessagesVT->setIndentation(0);
    // Opened before any row is spanned: spanning lays the view out, and every section opened after
    // that would move all rows below it, which with a section per sender is thousands of times.
    for (int row = 0; row < MessageModel->sectionCount(); ++row)
        MessagesVT->setExpanded(MessageModel->sectionIndex(row), !MessageModel->section(row).Collapsed);
    for (int row = 0; row < MessageModel->sectionCount(); ++row)
        MessagesVT->setFirstColumnSpanned(row, {}, true);
}

// The model's flag follows every change, including those made while loading, but the remembered
// state changes only afterwards. Rows that are messages are left to threadExpanded.
void TMailForm::MessagesVTExpanded(const QModelIndex &Index, bool Expanded)
{
    if (!MessageModel->isSection(Index))
        return;
    MessageModel->setCollapsed(Index.row(), !Expanded);
    // The fill's own expanding restores what is remembered; it changes nothing.
    if (Loading())
        return;
    const TMessageListSection &section = MessageModel->section(Index.row());
    if (section.NodeKind == MailView::FieldSectionNodeKind) {
        const QString key = MailView::CollapsedFieldSectionKey(ListGrouping(), section.Caption);
        // Removing first keeps a key from standing in the list twice, whichever way the section
        // went.
        Settings::MailCollapsedFieldSections.removeAll(key);
        if (!Expanded)
            Settings::MailCollapsedFieldSections.append(key);
    } else {
        // The node kind minus its base is the section number again: number 2 gives bit 4, which
        // collapsing sets and expanding clears without touching the other sections.
        const int bit = 1 << (section.NodeKind - MailView::DateSectionNodeKind);
        Settings::Mail.CollapsedSections =
            Expanded ? Settings::Mail.CollapsedSections & ~bit : Settings::Mail.CollapsedSections | bit;
    }
}

// Returns true when the key is used up and false when the list should handle it itself. The
// position counts messages only, and is negative when the current row is not a message.
bool TMailForm::stepOverSection(int Key)
{
    if (!MessageModel->grouped())
        return false;
    const QModelIndex current = MessagesVT->currentIndex();
    const int position = MessageModel->rowOf(MessageModel->messageAt(current));
    int target = -1;
    switch (Key) {
    case Qt::Key_Down:
        // Only where the next shown row is a section row: the list's own move is right otherwise.
        if (position >= 0 && !MessageModel->isSection(MessagesVT->indexBelow(current)))
            return false;
        target = MessageModel->nextVisiblePosition(position, 1);
        break;
    case Qt::Key_Up:
        if (position >= 0 && !MessageModel->isSection(MessagesVT->indexAbove(current)))
            return false;
        target = position < 0 ? -1 : MessageModel->nextVisiblePosition(position, -1);
        break;
    // Searching forward from -1 starts ahead of position 0, so Home lands on the first visible
    // message and not on the section row above it.
    case Qt::Key_Home:
        target = MessageModel->nextVisiblePosition(-1, 1);
        break;
    default:
        return false;
    }
    if (target >= 0)
        MessagesVT->selectionModel()->setCurrentIndex(MessageModel->indexOf(MessageModel->messageAt(target)),
                                                      QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    // Without a target the current row stays where it is, but the key still counts as handled;
    // otherwise the list would go on to the section row itself.
    if (MessagesVT->currentIndex().isValid())
        MessagesVT->scrollTo(MessagesVT->currentIndex());
    return true;
}

// The layout may have to change for the chosen grouping to show. The mode is set and the panes are
// arranged before the load, because the fill reads the mode through ListGrouping.
void TMailForm::GroupByClick(int GroupBy)
{
    FMessageView->SetGroupBy(GroupBy);
    FMessageView->Store();
    Settings::Mail.View = MailView::ViewModeAfterGroupBy(Settings::Mail.View, GroupBy);
    ArrangePanes();
    LoadMessages(false, QString(), true, false);
}

QMenu *TMailForm::GroupByMenu()
{
    return ownMenu(QStringLiteral("GroupByPM"), [this](QMenu &Menu) { addGroupByItems(*this, Menu); });
}

QMenu *TMailForm::QSortMenu()
{
    return ownMenu(QStringLiteral("QSortPM"), [this](QMenu &Menu) {
        Menu.addSection(LangText(txtSortBy));
        const int sort = FMessageView->SortField();
        // The index n picks both the field and its part of the text, so QuickSortFields and the
        // parts of text 6153 must stay in the same order.
        for (size_t n = 0; n < MailView::QuickSortFields.size(); ++n) {
            const qint32 field = MailView::QuickSortFields[n];
            const bool current = qAbs(sort) == field;
            QAction *action = sectionsCheckItem(
                Menu, LangTextPart(txtQuickSortFields, int(n)) + (current ? sortArrow(sort) : QString()),
                field, current);
            // The sort is read at the click, not when the menu was filled. With field 4, a current
            // 4 becomes -4, while -4 or another field becomes 4, so a newly chosen field starts
            // ascending.
            connect(action, &QAction::triggered, this, [this, field] {
                // The field chosen again reverses the order.
                FMessageView->SetSortField(FMessageView->SortField() == field ? -field : field);
                FMessageView->Store();
                LoadMessages(false, QString(), false, false);
            });
        }
        Menu.addSection(LangText(txtGroupBy));
        addGroupByItems(*this, Menu);
    });
}

void TMailForm::UpdateGroupByCaption()
{
    // Without the button there is nothing to caption, so the call does nothing.
    if (!GroupByBtn)
        return;
    const int grouping =
        MailView::IsGroupedViewMode(Settings::Mail.View) ? FMessageView->GroupBy() : MailView::GroupNone;
    const QString group = groupByCaption(grouping);
    GroupByBtn->setText(group);
    // The card layout has no header to sort by: its sort button names the order and the grouping.
    const bool cards = Settings::Mail.View == 3;
    QSortBtn->setVisible(cards);
    if (!cards)
        return;
    const int sort = FMessageView->SortField();
    // A sort field that is not among the quick ones adds no name, and the caption is then just the
    // spaces, the slash and the grouping.
    QString caption = QStringLiteral("    ");
    for (size_t n = 0; n < MailView::QuickSortFields.size(); ++n)
        if (MailView::QuickSortFields[n] == qAbs(sort))
            caption += LangTextPart(txtQuickSortFields, int(n)) +
                       (sort < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191"));
    QSortBtn->setText(caption + QStringLiteral(" / ") + group);
}

void TMailForm::GrCollapseMIClick()
{
    // Painting is held back so that the list is drawn once and not for each section. It has to be
    // switched on again on every way out, or the list stops repainting.
    MessagesVT->setUpdatesEnabled(false);
    for (int row = MessageModel->sectionCount() - 1; row >= 0; --row)
        MessagesVT->collapse(MessageModel->sectionIndex(row));
    MessagesVT->setUpdatesEnabled(true);
}

void TMailForm::GrExpandMIClick()
{
    MessagesVT->setUpdatesEnabled(false);
    // Only the section rows are opened; conversations inside them keep their own state.
    for (int row = 0; row < MessageModel->sectionCount(); ++row)
        MessagesVT->expand(MessageModel->sectionIndex(row));
    MessagesVT->setUpdatesEnabled(true);
}

bool TMailForm::stepPageOverSections(int Key, Qt::KeyboardModifiers Modifiers)
{
    // Shift is the one modifier let through, as it extends the selection below. Any other
    // combination goes back to the list.
    if (!MessageModel->grouped() || (Key != Qt::Key_PageDown && Key != Qt::Key_PageUp) ||
        (Modifiers & ~Qt::ShiftModifier))
        return false;
    const QModelIndex current = MessagesVT->currentIndex();
    if (!current.isValid())
        return false;
    const int step = Key == Qt::Key_PageDown ? 1 : -1;
    int position = MessageModel->rowOf(MessageModel->messageAt(current));
    int section =
        MessageModel->isSection(current) ? current.row() : MessageModel->sectionOfPosition(position);
    // Positions run through all sections in turn. With sizes 3, 5 and 4 and the current row on
    // section 2, start is 8: paging down searches on from 7 and finds 8, the section's first
    // message, while paging up searches back from 8 and finds 7 in section 1.
    if (position < 0) {
        // From a section row: its own messages lie below it, nothing of it lies above.
        int start = 0;
        for (int row = 0; row < section; ++row)
            start += MessageModel->sectionSize(row);
        position = step > 0 ? start - 1 : start;
        if (step < 0)
            --section;
    }
    // A row the view gives no rectangle counts as one line of text, so that it still uses up some
    // of the page.
    const auto height = [this](const QModelIndex &Index) {
        const int h = MessagesVT->visualRect(Index).height();
        return h > 0 ? h : MessagesVT->fontMetrics().height();
    };
    const int client = MessagesVT->viewport()->height();
    int taken = 0;
    int passed = 0;
    int target = -1;
    for (int next = MessageModel->nextVisiblePosition(position, step); next >= 0;
         next = MessageModel->nextVisiblePosition(position, step)) {
        // The section rows between the two messages count, as the user sees them pass.
        const int nextSection = MessageModel->sectionOfPosition(next);
        // Going down from section 1 to 3 passes the rows of sections 2 and 3; going up from 3 to 1
        // passes those of 3 and 2. Hence the s + 1 in one direction and the plain s in the other.
        for (int s = section; s != nextSection; s += step) {
            const int passedRow = step > 0 ? s + 1 : s;
            if (passedRow >= 0 && passedRow < MessageModel->sectionCount())
                passed += height(MessageModel->sectionIndex(passedRow));
        }
        const QModelIndex row = MessageModel->indexOf(MessageModel->messageAt(next));
        // The row that would reach the viewport's height is not taken. With 100 pixels, rows of 20
        // and no section between, four rows make 80 and the fifth ends the page, so the target is
        // four messages away.
        if (taken + passed + height(row) >= client)
            break;
        taken += height(row);
        target = next;
        position = next;
        section = nextSection;
    }
    if (target >= 0) {
        const QModelIndex to = MessageModel->indexOf(MessageModel->messageAt(target));
        auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Without Shift the old selection is cleared first; with it, the target's row joins what
        // is already selected.
        if (!(Modifiers & Qt::ShiftModifier))
            flags |= QItemSelectionModel::Clear;
        MessagesVT->selectionModel()->setCurrentIndex(to, flags);
        MessagesVT->scrollTo(to);
    }
    // The key is used up even when no message could be reached, so the list does not page onto a
    // section row.
    return true;
}
