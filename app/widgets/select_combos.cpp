#include "app/widgets/select_combos.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"

#include <QActionGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// Caption texts of modules 1 to 6.
constexpr int ModuleCaptionText[] = {0, 121, 122, 123, 124, 127, 128};

const int ReminderMinutes[] = {0,   5,   10,  15,  30,  45,  60,   120,  180,  240,  300,   360,
                               420, 480, 540, 600, 660, 720, 1440, 2880, 4320, 5760, 10080, 20160};
// Minutes before midnight at the start of the all-day item: at midnight, 10:00 on the day, 10:00
// and 18:00 the day before, 10:00 two, three and seven days before.
const int AllDayReminderMinutes[] = {0, -600, 840, 360, 2280, 3720, 9480};

// One update of the box: no signals while it is refilled, the selection signalled once after.
class ComboUpdate
{
public:
    explicit ComboUpdate(QComboBox *combo) : m_combo(combo), m_before(combo->currentIndex()), m_blocker(combo)
    {
    }
    ~ComboUpdate()
    {
        m_blocker.unblock();
        if (m_combo->currentIndex() != m_before)
            emit m_combo->currentIndexChanged(m_combo->currentIndex());
    }

private:
    QComboBox *m_combo;
    int m_before;
    QSignalBlocker m_blocker;
};

void addHeader(QComboBox *combo, const QString &name)
{
    combo->addItem(name);
}

void fillContainers(TContainerSource &source, QComboBox *combo, qint64 selectedId,
                    const std::function<bool(const std::vector<TContainerInfo> &)> &needsNew,
                    const std::function<bool(const TContainerInfo &)> &listed)
{
    std::vector<TContainerInfo> containers = source.containers();
    if (needsNew(containers))
        containers.push_back(source.addNewStored());
    ComboUpdate update(combo);
    combo->clear();
    int selected = -1;
    ForEachContainerByAccount(
        source.accounts(), containers, selectedId, listed,
        [&](const TAccountInfo &account) { addHeader(combo, account.Name); },
        [&](const TContainerInfo &c) {
            combo->addItem(c.Name, c.id);
            combo->setItemData(combo->count() - 1, qint64(c.Color), ComboColorRole);
            if (c.id == selectedId)
                selected = combo->count() - 1;
        });
    if (selected < 0 && combo->count() >= 2)
        selected = 1; // the first container under the first account
    combo->setCurrentIndex(selected);
}

QString leadTimeText(TDateTime days, bool allDay)
{
    return allDay ? AllDayReminderText(days) : DurationToText(days, false);
}

} // namespace

void FillMailFoldersCombo(QComboBox *combo, const std::vector<TMailAccountFolders> &accounts,
                          qint64 selectedId)
{
    ComboUpdate update(combo);
    for (const TMailAccountFolders &account : accounts) {
        if (account.UseGlobalFolders)
            continue;
        addHeader(combo, account.Name);
        for (const TMailFolderInfo &f : account.Folders) {
            if (f.SyncType < 0 || f.IsGmailFolder)
                continue;
            combo->addItem(QString(3 * (f.Depth + 1), u' ') + f.Name, f.idFolder);
            if (f.idFolder == selectedId)
                combo->setCurrentIndex(combo->count() - 1);
        }
    }
}

void FillAccountsCombo(QComboBox *combo, const std::vector<TAccountInfo> &accounts, qint64 selectedId,
                       qint64 defaultAccountId)
{
    if (defaultAccountId == 0)
        return;
    ComboUpdate update(combo);
    int selected = -1, byDefault = -1;
    for (const TAccountInfo &a : accounts) {
        if (a.idAccount == 1)
            continue;
        combo->addItem(a.Name, a.idAccount);
        if (a.idAccount == selectedId)
            selected = combo->count() - 1;
        if (a.idAccount == defaultAccountId)
            byDefault = combo->count() - 1;
    }
    combo->setCurrentIndex(selected >= 0 ? selected : byDefault);
}

void FillIdentitiesCombo(QComboBox *combo, const QStringList &fromTexts)
{
    ComboUpdate update(combo);
    for (const QString &text : fromTexts)
        combo->addItem(text.trimmed());
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void FillModulesCombo(QComboBox *combo, const TModuleSwitches &enabled)
{
    const int kept = combo->currentIndex();
    ComboUpdate update(combo);
    combo->clear();
    combo->addItems(LangText(582).split(QRegularExpression(QStringLiteral("\r\n?|\n")), Qt::SkipEmptyParts));
    for (int module = 6; module >= 1; --module)
        if (enabled[size_t(module)])
            combo->insertItem(1, LangText(ModuleCaptionText[module]), module);
    combo->setCurrentIndex(kept >= 0 && kept < combo->count() ? kept : 0);
}

void BuildModulesMenu(QMenu *menu, const TMenuClick &onClick, const TModuleSwitches &enabled)
{
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        if (a->parent() == menu)
            a->deleteLater();
    }
    auto *group = new QActionGroup(menu);
    auto add = [&](const QString &text, int module) {
        QAction *a = menu->addAction(text);
        a->setCheckable(true);
        a->setActionGroup(group);
        SetMenuItemTag(a, module);
        if (onClick)
            QObject::connect(a, &QAction::triggered, menu, [onClick, a] { onClick(a); });
    };
    add(LangText(582), 0);
    for (int module = 1; module <= 6; ++module)
        if (enabled[size_t(module)])
            add(LangText(ModuleCaptionText[module]), module);
}

void FillModulesCombo(QComboBox *combo)
{
    FillModulesCombo(combo, ModuleEnabled);
}

void BuildModulesMenu(QMenu *menu, const TMenuClick &onClick)
{
    BuildModulesMenu(menu, onClick, ModuleEnabled);
}

void FillColorCombo(QComboBox *combo, const std::vector<TColor> &colors, TColor selected, bool keepExisting)
{
    ComboUpdate update(combo);
    if (!keepExisting)
        combo->clear();
    int found = -1;
    for (const TColor color : colors) {
        combo->addItem(QString(), qint64(color));
        combo->setItemData(combo->count() - 1, qint64(color), ComboColorRole);
        if (color == selected && found < 0)
            found = combo->count() - 1;
    }
    combo->addItem(QString());
    if (found < 0) {
        // The custom entry takes the colour that none of the others is.
        found = combo->count() - 1;
        combo->setItemData(found, qint64(selected));
        combo->setItemData(found, qint64(selected), ComboColorRole);
    }
    combo->setCurrentIndex(found);
}

void FillCalendarsCombo(TContainerSource &calendars, QComboBox *combo, qint64 selectedId,
                        bool includeReadOnly)
{
    fillContainers(
        calendars, combo, selectedId,
        [](const std::vector<TContainerInfo> &all) {
            return all.empty() || (all.size() == 1 && all.front().CalendarType == ctToDos);
        },
        [includeReadOnly](const TContainerInfo &c) {
            return c.CalendarType == ctTasks && (!c.ReadOnly || includeReadOnly);
        });
}

void FillToDoListsCombo(TContainerSource &lists, QComboBox *combo, qint64 selectedId, bool includeReadOnly)
{
    fillContainers(
        lists, combo, selectedId, [](const std::vector<TContainerInfo> &all) { return all.empty(); },
        [includeReadOnly](const TContainerInfo &c) { return !c.ReadOnly || includeReadOnly; });
}

void FillNoteTreesCombo(TContainerSource &trees, QComboBox *combo, qint64 selectedId)
{
    fillContainers(
        trees, combo, selectedId, [](const std::vector<TContainerInfo> &all) { return all.empty(); },
        [](const TContainerInfo &c) { return !c.ReadOnly; });
}

void FillReminderOffsets(QComboBox *combo, TDateTime reminder, TDateTime leadDays, bool allDay)
{
    ComboUpdate update(combo);
    combo->clear();
    combo->addItem(LangText(899));
    if (allDay)
        for (const int minutes : AllDayReminderMinutes)
            combo->addItem(AllDayReminderText(minutes / qrvl::MinutesPerDay), qint64(minutes) * 60);
    else
        for (const int minutes : ReminderMinutes)
            combo->addItem(DurationToText(minutes / qrvl::MinutesPerDay, false), qint64(minutes) * 60);
    if (reminder == 0) {
        combo->setCurrentIndex(0);
    } else {
        const QString text =
            SecondsEndInOne(reminder)
                ? FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(),
                                        TruncateToTenSeconds(reminder))
                : leadTimeText(leadDays, allDay);
        int index = combo->findText(text, Qt::MatchExactly);
        if (index < 0) {
            combo->addItem(text, qint64(std::llround(leadDays * qrvl::SecondsPerDay)));
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(index);
    }
    combo->addItem(LangText(1437));
}

TColoredEntryDelegate::TColoredEntryDelegate(QComboBox *combo, bool toDoLists, bool darkTheme)
    : QStyledItemDelegate(combo), m_combo(combo), m_toDoLists(toDoLists), m_darkTheme(darkTheme)
{
}

void TColoredEntryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const bool hasObject = index.data(Qt::UserRole).isValid();
    const QVariant colorData = index.data(ComboColorRole);
    const TColor color = colorData.isValid() ? TColor(colorData.toLongLong()) : clNone;
    QColor background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
    QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (hasObject && color != clNone) {
        background = ToQColor(color);
        const float luma = ColorLuma(color);
        text = m_darkTheme && luma >= 0.5f ? QColor(Qt::black)
               : luma < 0.5f               ? QColor(Qt::white)
                                           : option.palette.color(QPalette::WindowText);
    }
    painter->fillRect(option.rect, background);
    if (m_toDoLists && !m_combo->isEnabled())
        text = option.palette.color(QPalette::Disabled, QPalette::Text);
    const QFontMetrics fm(option.font);
    const int indent = hasObject ? fm.horizontalAdvance(QStringLiteral("  ")) : 0;
    painter->setPen(text);
    painter->setFont(option.font);
    const int y = (option.rect.top() + option.rect.bottom() + 1 - fm.height()) / 2;
    painter->drawText(
        QRect(option.rect.left() + 4 + indent, y, option.rect.width() - 4 - indent, fm.height()),
        Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    if (selected) {
        painter->setPen(option.palette.color(QPalette::Active, QPalette::Highlight));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void ApplyDatePickerFormats(QWidget *form)
{
    for (QDateTimeEdit *edit : form->findChildren<QDateTimeEdit *>()) {
        const bool timeOnly = !(edit->displayedSections() & QDateTimeEdit::DateSections_Mask);
        if (timeOnly)
            edit->setDisplayFormat(QtFormatFromPicture(ProgramTimeFormat()));
        else
            edit->setDisplayFormat(QtFormatFromPicture(DisplayFormats.UseSystem
                                                           ? LocaleShortDatePickerFormat(QLocale())
                                                           : ProgramShortDateFormat()));
    }
}
