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

#include <algorithm>
#include <functional>

namespace {

// The Group by menu: each item carries its grouping value.
struct TGroupByItem
{
    int Value;
    int Text;
};
constexpr TGroupByItem GroupByItems[] = {
    {MailView::GroupNone, 899},  {MailView::GroupAutomatic, 3714}, {MailView::GroupByDate, 2505},
    {MailView::mfStatus, 242},   {MailView::mfFrom, 6001},         {MailView::mfTo, 6002},
    {MailView::mfSubject, 1902}, {MailView::mfCategory, 1916},     {MailView::mfFolder, 6696},
    {MailView::mfAccount, 6402}, {MailView::mfSize, 6005},         {MailView::mfTags, 225},
};
constexpr int txtQuickSortFields = 6153;

// A menu of the window made once and filled afresh each time it opens.
QMenu *sectionsOwnMenu(QWidget *Owner, const QString &Name, const std::function<void(QMenu &)> &Fill)
{
    if (auto *menu = Owner->findChild<QMenu *>(Name, Qt::FindDirectChildrenOnly))
        return menu;
    auto *menu = new QMenu(Owner);
    menu->setObjectName(Name);
    QObject::connect(menu, &QMenu::aboutToShow, Owner, [menu, Fill] {
        menu->clear();
        Fill(*menu);
    });
    return menu;
}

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
    for (const TGroupByItem &item : GroupByItems)
        QObject::connect(sectionsCheckItem(Menu, LangText(item.Text), item.Value, item.Value == current),
                         &QAction::triggered, &Form,
                         [&Form, value = item.Value] { Form.GroupByClick(value); });
}

} // namespace

int TMailForm::ListGrouping() const
{
    if (!MailView::ShowsSections(Settings::Mail.View, FMessageView->GroupBy()))
        return MailView::GroupNone;
    return MailView::EffectiveGrouping(FMessageView->GroupBy(), FMessageView->SortField());
}

void TMailForm::fillSections()
{
    const int grouping = ListGrouping();
    const std::vector<TMessage *> messages = MessageModel->messages();
    std::vector<TMessageListSection> sections;
    std::vector<int> sectionOf(messages.size());
    const MailView::TDateSections dates;
    MailView::TFieldSections fields;
    if (grouping == MailView::GroupByDate) {
        for (int n = 0; n < MailView::DateSectionCount; ++n)
            sections.push_back(
                {MailView::DateSectionNodeKind + n, n,
                 MailView::GroupHeaderCaption(MailView::DateSectionNodeKind + n, n, dates, fields),
                 (Settings::Mail.CollapsedSections & (1 << n)) != 0});
        for (size_t i = 0; i < messages.size(); ++i)
            sectionOf[i] = dates.SectionOf(*messages[i]);
    } else {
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
            std::replace(sectionOf.begin(), sectionOf.end(), -1, fields.Count());
        }
    }
    MessageModel->setGrouped(sections, messages, sectionOf);
    // Grid cells line up under the header whether a row is a section's child or not.
    MessagesVT->setIndentation(0);
    for (int row = 0; row < MessageModel->sectionCount(); ++row) {
        MessagesVT->setFirstColumnSpanned(row, {}, true);
        MessagesVT->setExpanded(MessageModel->sectionIndex(row), !MessageModel->section(row).Collapsed);
    }
}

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
        Settings::MailCollapsedFieldSections.removeAll(key);
        if (!Expanded)
            Settings::MailCollapsedFieldSections.append(key);
    } else {
        const int bit = 1 << (section.NodeKind - MailView::DateSectionNodeKind);
        Settings::Mail.CollapsedSections =
            Expanded ? Settings::Mail.CollapsedSections & ~bit : Settings::Mail.CollapsedSections | bit;
    }
}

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
    if (MessagesVT->currentIndex().isValid())
        MessagesVT->scrollTo(MessagesVT->currentIndex());
    return true;
}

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
    return sectionsOwnMenu(this, QStringLiteral("GroupByPM"),
                           [this](QMenu &Menu) { addGroupByItems(*this, Menu); });
}

QMenu *TMailForm::QSortMenu()
{
    return sectionsOwnMenu(this, QStringLiteral("QSortPM"), [this](QMenu &Menu) {
        const int sort = FMessageView->SortField();
        for (size_t n = 0; n < MailView::QuickSortFields.size(); ++n) {
            const qint32 field = MailView::QuickSortFields[n];
            QAction *action =
                sectionsCheckItem(Menu, LangTextPart(txtQuickSortFields, int(n)), field, qAbs(sort) == field);
            connect(action, &QAction::triggered, this, [this, field] {
                // The field chosen again reverses the order.
                FMessageView->SetSortField(FMessageView->SortField() == field ? -field : field);
                LoadMessages(false, QString(), false, false);
            });
        }
        Menu.addSeparator();
        addGroupByItems(*this, Menu);
    });
}
