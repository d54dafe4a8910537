/*
 * Fills popup menus with checkable entries and reports clicks through a TMenuClick that receives
 * the action. An entry carries its meaning in dynamic properties, a numeric tag and sometimes a
 * colour, which handlers read back with MenuItemTag and MenuItemColor. Some builders create their
 * entries once and then only refresh them; others remove their part of the menu and build it
 * again. Several share a menu with fixed entries of the caller and find their own part by position
 * or by the first separator, so those fixed entries have to be in place before the first call.
 * Removed actions are deleted later, which allows a rebuild from inside a click handler.
 */
#include "app/widgets/menu_builders.h"

#include "app/core/language.h"
#include "app/widgets/image_list.h"
#include "app/widgets/header_layout.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tag_chips.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QWidgetAction>

// Stands in a list of checked tags for the entry "without tags"; BuildTagsFilterMenu looks for it
// to tick that entry.
const QString UntaggedFilterName = QStringLiteral("_$_untagged_$_");

namespace {

// Names of the dynamic properties that hold an entry's tag and colour. Writers and readers must
// use the same ones, as an unknown name reads as "not set" without any error.
const char TagProperty[] = "qrvlTag";
const char ColorProperty[] = "qrvlColor";
constexpr int IconSize = 16;
const QColor CheckedBoxFrame(49, 157, 213);

QPixmap blankIcon()
{
    QPixmap pixmap(IconSize, IconSize);
    // A new QPixmap has undefined content, so it must be filled before anything is painted on part
    // of it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The category box; checked entries get a frame around it, as the menus of the other lists do.
QIcon categoryBoxIcon(TColor color)
{
    QIcon icon;
    // Draws one image for each check state. The frame colour fills all 16 by 16 pixels and the 10
    // pixel box starts at 3, so a 3 pixel border stays visible when the entry is checked.
    for (const bool checked : {false, true}) {
        QImage image(IconSize, IconSize, QImage::Format_ARGB32);
        image.fill(ToQColor(clWindow));
        QPainter p(&image);
        if (checked)
            p.fillRect(QRect(0, 0, IconSize, IconSize), CheckedBoxFrame);
        DrawCategoryBox(p, 3, 3, IconSize - 6, color);
        p.end();
        icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, checked ? QIcon::On : QIcon::Off);
    }
    return icon;
}

QIcon listColorIcon(TColor color)
{
    QPixmap pixmap = blankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ToQColor(color));
    PaintRoundedRect(p, QRect(5, 1, 6, 13), 5, color);
    return QIcon(pixmap);
}

QIcon swatchIcon(TColor color)
{
    QPixmap pixmap = blankIcon();
    QPainter p(&pixmap);
    // The adjusted shade covers 14 by 14 pixels and the colour itself the inner 12 by 12, which
    // leaves a one pixel edge that sets the swatch off from the menu.
    p.fillRect(QRect(1, 1, IconSize - 2, IconSize - 2), ToQColor(AdjustColorLuminance(color, -40)));
    p.fillRect(QRect(2, 2, IconSize - 4, IconSize - 4), ToQColor(color));
    return QIcon(pixmap);
}

QIcon tagChipIcon(TColor color)
{
    QPixmap pixmap = blankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // clNone marks a tag without a colour of its own; it gets a light grey chip with a slightly
    // darker grey for the outline call.
    p.setBrush(color == clNone ? QColor(0xF2, 0xF2, 0xF2) : ToQColor(color));
    PaintRoundedRect(p, QRect(0, 3, IconSize, 10), 7, color == clNone ? TColor(0xE0E0E0) : color);
    return QIcon(pixmap);
}

// Creates the action as a child of the menu but does not insert it; the caller chooses the place.
// The parent matters later, because removeAction deletes only actions whose parent is the menu.
QAction *newAction(QMenu *menu, const QString &text, qint64 tag, const TMenuClick &onClick)
{
    auto *action = new QAction(text, menu);
    SetMenuItemTag(action, tag);
    // The handler is copied into the connection, so the caller's object may go away. With an empty
    // handler the entry does nothing when clicked, as the account headers need.
    if (onClick)
        QObject::connect(action, &QAction::triggered, menu, [onClick, action] { onClick(action); });
    return action;
}

QActionGroup *radioGroup(QMenu *menu)
{
    auto *group = new QActionGroup(menu);
    // ExclusiveOptional allows at most one tick and also none, which the builders need when no
    // value is known. It also lets the user click a ticked entry off, so a handler can receive an
    // action that is no longer checked.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    return group;
}

void makeRadio(QAction *action, QActionGroup *group, bool checked)
{
    action->setCheckable(true);
    // The action joins the group before it is ticked, so that the group can untick the one checked
    // before it.
    action->setActionGroup(group);
    action->setChecked(checked);
}

// Removes actions from the menu; the menu's own are deleted once control returns to the event
// loop, since a builder may run inside the click handler of an action it removes.
void removeAction(QMenu *menu, QAction *action)
{
    // The action leaves the menu at once, so positions and counts read afterwards are already the
    // new ones; only its deletion waits. Actions with another parent are taken out but stay alive.
    menu->removeAction(action);
    if (action->parent() == menu)
        action->deleteLater();
}

// Removes the actions from index from up to but not including to. Both ends are clamped, so a
// short menu is harmless: with one action, a limit of size - 2 is -1 and nothing is removed.
void removeRange(QMenu *menu, int from, int to)
{
    // A copy of the list, so the indexes keep their meaning while actions leave the menu.
    const QList<QAction *> actions = menu->actions();
    for (int i = std::max(0, from); i < std::min(to, int(actions.size())); ++i)
        removeAction(menu, actions.at(i));
}

void clearMenu(QMenu *menu)
{
    removeRange(menu, 0, int(menu->actions().size()));
    // The actions just removed still belong to their group until the event loop deletes them. A
    // group therefore goes only in a later call, once it has become empty.
    for (QActionGroup *group : menu->findChildren<QActionGroup *>(QString(), Qt::FindDirectChildrenOnly))
        if (group->actions().isEmpty())
            group->deleteLater();
}

// Returns the index of the first separator, or -1 when there is none. An ordinary action with the
// text "-" counts as one too.
int firstSeparator(const QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i)
        if (actions.at(i)->isSeparator() || actions.at(i)->text() == QLatin1String("-"))
            return i;
    return -1;
}

int priorityIconIndex(int priority)
{
    // Priorities 3, 2, 1 give images 8, 9, 10 and -1, -2, -3 give 11, 12, 13. Priority 0 gives -1,
    // for which imageListIcon returns an empty icon.
    return priority > 0 ? 11 - priority : priority < 0 ? 10 - priority : -1;
}

QIcon imageListIcon(const TImageList *list, int index)
{
    if (!list || index < 0 || index >= list->Count())
        return {};
    return QIcon(QPixmap::fromImage(list->Image(index)));
}

bool isChecked(const QStringList &checked, const QString &value, bool first)
{
    // An empty list means that no filter is set, so every entry shows as ticked. Otherwise ids are
    // compared as text: with "3" alone in the list, only the entry with id 3 is ticked.
    return checked.isEmpty() || (first && checked.contains(QStringLiteral("0"))) || checked.contains(value);
}

// A grid of colour swatches inside a menu: clicking one reports its colour through the action.
class ColorPaletteAction : public QWidgetAction
{
public:
    ColorPaletteAction(QMenu *menu, TColor current, bool showCurrent, const TMenuClick &onClick)
        : QWidgetAction(menu), m_menu(menu), m_current(current), m_showCurrent(showCurrent),
          m_onClick(onClick)
    {
        SetMenuItemTag(this, current);
    }

protected:
    QWidget *createWidget(QWidget *parent) override
    {
        static const TColor colors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                        0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
        auto *panel = new QWidget(parent);
        auto *grid = new QGridLayout(panel);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setSpacing(2);
        for (int i = 0; i < int(std::size(colors)); ++i) {
            auto *button = new QToolButton(panel);
            button->setIcon(swatchIcon(colors[i]));
            button->setAutoRaise(true);
            button->setCheckable(true);
            // When the current colour is already shown by another entry, m_showCurrent is false
            // and no swatch is marked.
            button->setChecked(m_showCurrent && colors[i] == m_current);
            const TColor color = colors[i];
            QObject::connect(button, &QToolButton::clicked, this, [this, color] {
                // The tag must be set before the handler runs, since the handler reads the chosen
                // colour from it. The menu closes last; even if the handler rebuilt the menu, this
                // action still exists, because its deletion is deferred.
                SetMenuItemTag(this, color);
                if (m_onClick)
                    m_onClick(this);
                m_menu->close();
            });
            // Sixteen colours in rows of eight: index 10 lands in row 1, column 2.
            grid->addWidget(button, i / 8, i % 8);
        }
        return panel;
    }

private:
    QMenu *m_menu;
    TColor m_current;
    bool m_showCurrent;
    TMenuClick m_onClick;
};

} // namespace

qint64 MenuItemTag(const QAction *action)
{
    // A null action and an action without a tag both give 0, so 0 alone does not prove that a tag
    // was set.
    return action ? action->property(TagProperty).toLongLong() : 0;
}

void SetMenuItemTag(QAction *action, qint64 tag)
{
    action->setProperty(TagProperty, tag);
}

TColor MenuItemColor(const QAction *action)
{
    const QVariant v = action ? action->property(ColorProperty) : QVariant();
    // Tests for a missing property first, because converting it would give 0, which is a colour
    // value in its own right (the palette's first entry).
    return v.isValid() ? TColor(v.toLongLong()) : clNone;
}

// Changes only the entries at the ends of the tree. An action that opens a submenu is left as it
// is, so the submenu can still be opened to look at its disabled entries.
void EnableMenuTree(QMenu *menu, bool enabled)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            EnableMenuTree(action->menu(), enabled);
        else
            action->setEnabled(enabled);
    }
}

void BuildPriorityMenu(QMenu *menu, const TMenuClick &onClick, bool enabled, std::optional<int> priority,
                       const TImageList *tableImages)
{
    // Entries are created only while the menu is empty. Later calls refresh texts, ticks and the
    // enabled state, so the handler and icons of the first call stay in use.
    if (menu->actions().isEmpty()) {
        QActionGroup *group = radioGroup(menu);
        for (int i = 0; i < 7; ++i) {
            QAction *a = newAction(menu, QString(), 3 - i, onClick);
            makeRadio(a, group, false);
            a->setIcon(imageListIcon(tableImages, priorityIconIndex(3 - i)));
            menu->addAction(a);
        }
    }
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size() && i < 7; ++i) {
        QAction *a = actions.at(i);
        a->setText(LangTextPart(865, i));
        // Entry i has the tag 3 - i, so priority 1 ticks entry 2. Without a priority, or with one
        // outside -3 to 3, nothing is ticked.
        a->setChecked(priority && *priority + i == 3);
        a->setEnabled(enabled);
    }
}

void BuildCompletionMenu(QMenu *menu, const TMenuClick &onClick, bool enabled, std::optional<int> completion)
{
    // The value of each position. -1 is the captioned first entry, and -2 marks a slot that stays
    // hidden unless the completion falls between its neighbours. Such a slot must never stand
    // first or last, because the code below reads the values on both sides of it.
    static const int table[] = {-1, 0, -2, 25, -2, 50, -2, 75, -2, 100};
    if (menu->actions().isEmpty()) {
        QActionGroup *group = radioGroup(menu);
        for (const int value : table) {
            QAction *a =
                newAction(menu, value >= 0 ? QStringLiteral("%1%").arg(value) : QString(), value, onClick);
            makeRadio(a, group, false);
            menu->addAction(a);
        }
        menu->actions().at(0)->setText(LangText(899));
    }
    const QList<QAction *> actions = menu->actions();
    for (int i = 0; i < actions.size() && i < int(std::size(table)); ++i) {
        QAction *a = actions.at(i);
        a->setEnabled(enabled);
        if (table[i] == -2) {
            // Shows a completion that lies between its two neighbours, so it can be seen ticked.
            const bool between = completion && *completion > table[i - 1] && *completion < table[i + 1];
            a->setVisible(between);
            if (between) {
                a->setText(QStringLiteral("%1%").arg(*completion));
                SetMenuItemTag(a, *completion);
            }
            a->setChecked(between);
        } else {
            a->setChecked(completion && *completion == table[i]);
        }
    }
}

// Rebuilds the whole menu on each call, so changed names, colours and categories show up. An id
// that is not in the list leaves every entry unticked.
void BuildCategoryMenu(QMenu *menu, const TMenuClick &onClick, const std::vector<TCategoryInfo> &categories,
                       qint64 currentId, bool enabled, const std::function<void()> &onEdit, bool mayEdit)
{
    clearMenu(menu);
    QActionGroup *group = radioGroup(menu);
    QAction *none = newAction(menu, LangTextPart(875, 0), 0, onClick);
    makeRadio(none, group, currentId == 0);
    menu->addAction(none);
    for (const TCategoryInfo &c : categories) {
        QAction *a = newAction(menu, c.Name, c.idCategory, onClick);
        makeRadio(a, group, c.idCategory == currentId);
        a->setIcon(categoryBoxIcon(c.Color));
        a->setProperty(ColorProperty, qint64(c.Color));
        a->setEnabled(enabled);
        menu->addAction(a);
    }
    if (mayEdit && onEdit) {
        menu->addSeparator();
        // The edit entry has the tag 0, just like "no category". It is created without onClick and
        // connected to onEdit alone, so the two cannot be confused.
        QAction *edit = newAction(menu, LangText(3203), 0, {});
        QObject::connect(edit, &QAction::triggered, menu, [onEdit] { onEdit(); });
        menu->addAction(edit);
    }
}

void BuildCategoryFilterMenu(QMenu *menu, const TMenuClick &onClick,
                             const std::vector<TCategoryInfo> &categories, const QStringList &checkedIds)
{
    // The last two actions belong to the caller and stay; everything before them is replaced. If
    // they were missing, the last two categories of the previous build would be kept in their
    // place.
    removeRange(menu, 0, int(menu->actions().size()) - 2);
    // The first of the kept actions, before which all entries go in order. In an empty menu this
    // is null and the entries are appended.
    QAction *before = menu->actions().value(0);
    QAction *none = newAction(menu, LangTextPart(875, 0), 0, onClick);
    none->setCheckable(true);
    none->setChecked(isChecked(checkedIds, QStringLiteral("0"), true));
    menu->insertAction(before, none);
    for (const TCategoryInfo &c : categories) {
        QAction *a = newAction(menu, c.Name, c.idCategory, onClick);
        a->setCheckable(true);
        a->setChecked(isChecked(checkedIds, QString::number(c.idCategory), false));
        a->setIcon(categoryBoxIcon(c.Color));
        a->setProperty(ColorProperty, qint64(c.Color));
        menu->insertAction(before, a);
    }
}

void BuildCategoryFilterSubmenu(QMenu *menu, const TMenuClick &onClick,
                                const std::vector<TCategoryInfo> &categories, const QStringList &checkedIds)
{
    // Keeps the first two and the last two actions. With four fixed ones, the "all" entry, a
    // separator and three categories there are nine, so indexes 2 to 6 are removed and the closing
    // pair moves up to index 2.
    removeRange(menu, 2, int(menu->actions().size()) - 2);
    QAction *before = menu->actions().size() > 2 ? menu->actions().at(2) : nullptr;
    // The padding becomes part of the action's text, so a handler should identify the entry by its
    // tag rather than compare names.
    const QString pad = QStringLiteral("   ");
    QAction *all = newAction(menu, LangText(1160) + pad, 0, onClick);
    all->setCheckable(true);
    all->setChecked(isChecked(checkedIds, QStringLiteral("0"), true));
    menu->insertAction(before, all);
    menu->insertSeparator(before);
    for (const TCategoryInfo &c : categories) {
        QAction *a = newAction(menu, c.Name + pad, c.idCategory, onClick);
        a->setCheckable(true);
        a->setChecked(isChecked(checkedIds, QString::number(c.idCategory), false));
        a->setProperty(ColorProperty, qint64(c.Color));
        a->setIcon(swatchIcon(c.Color));
        menu->insertAction(before, a);
    }
}

void BuildTagsFilterMenu(QMenu *menu, const TMenuClick &onClick, const QStringList &knownTags,
                         const QStringList &checkedTags)
{
    // The same frame as in BuildCategoryFilterSubmenu: two fixed actions before the tags and two
    // after them.
    removeRange(menu, 2, int(menu->actions().size()) - 2);
    QAction *before = menu->actions().size() > 2 ? menu->actions().at(2) : nullptr;
    QAction *untagged = newAction(menu, LangText(1161), 999, onClick);
    untagged->setCheckable(true);
    untagged->setChecked(checkedTags.isEmpty() || checkedTags.contains(UntaggedFilterName));
    menu->insertAction(before, untagged);
    menu->insertSeparator(before);
    for (const QString &tag : knownTags) {
        // All known tags share the tag value 0, so a handler tells them apart by their text; only
        // the "untagged" entry has a number of its own, 999.
        QAction *a = newAction(menu, tag, 0, onClick);
        a->setCheckable(true);
        a->setChecked(checkedTags.isEmpty() || checkedTags.contains(tag));
        const TColor color = TagColorHook ? TagColorHook(tag) : clNone;
        a->setProperty(ColorProperty, qint64(color));
        a->setIcon(tagChipIcon(color));
        menu->insertAction(before, a);
    }
}

namespace {

// Containers under disabled account headers, inserted before `before` (appended when null).
void addContainersByAccount(QMenu *menu, QAction *before, const TMenuClick &onClick, TContainerSource &source,
                            qint64 currentId, bool enabled, const QString &indent,
                            const std::function<bool(const TContainerInfo &)> &listed)
{
    std::vector<TContainerInfo> containers = source.containers();
    // Building the menu can change the data: when the source has no containers, it is asked to add
    // one, so that there is something to choose from.
    if (containers.empty())
        containers.push_back(source.addNewStored());
    QActionGroup *group = radioGroup(menu);
    ForEachContainerByAccount(
        source.accounts(), containers, currentId, listed,
        [&](const TAccountInfo &account) {
            QAction *header = newAction(menu, account.Name, 0, {});
            header->setEnabled(false);
            // Headers and entries all go before the same action, so they end up in the order in
            // which the callbacks run.
            menu->insertAction(before, header);
        },
        [&](const TContainerInfo &c) {
            QAction *a = newAction(menu, indent + c.Name, c.id, onClick);
            makeRadio(a, group, c.id == currentId);
            if (c.Color != clNone) {
                a->setIcon(indent.isEmpty() ? listColorIcon(c.Color) : categoryBoxIcon(c.Color));
                a->setProperty(ColorProperty, qint64(c.Color));
            }
            a->setEnabled(enabled);
            menu->insertAction(before, a);
        });
}

} // namespace

void BuildCalendarMenu(QMenu *menu, const TMenuClick &onClick, TContainerSource &calendars, qint64 currentId,
                       bool enabled)
{
    clearMenu(menu);
    // Offers only calendars of type ctTasks that can be written to.
    addContainersByAccount(menu, nullptr, onClick, calendars, currentId, enabled, QStringLiteral("   "),
                           [](const TContainerInfo &c) { return c.CalendarType == ctTasks && !c.ReadOnly; });
}

void BuildToDoListMenu(QMenu *menu, const TMenuClick &onClick, TContainerSource &lists, qint64 currentId,
                       bool enabled)
{
    const int separator = firstSeparator(menu);
    // Replaces what stands before the first separator and keeps the separator and everything after
    // it. In a menu without a separator the whole content is replaced and the new entries are
    // appended.
    removeRange(menu, 0, separator < 0 ? int(menu->actions().size()) : separator);
    QAction *before = separator < 0 ? nullptr : menu->actions().value(0);
    addContainersByAccount(menu, before, onClick, lists, currentId, enabled, QString(),
                           [](const TContainerInfo &c) { return !c.ReadOnly; });
}

void BuildTextColorMenu(QMenu *menu, const TMenuClick &onClick, TColor defaultColor, TColor currentColor,
                        const QString &defaultCaption)
{
    clearMenu(menu);
    // A caption given by the caller wins; otherwise the text depends on whether the default is "no
    // colour" or a real one.
    const QString caption = !defaultCaption.isEmpty() ? defaultCaption
                            : defaultColor == clNone  ? LangText(3715)
                                                      : LangText(3714);
    QAction *byDefault = newAction(menu, caption, defaultColor, onClick);
    byDefault->setCheckable(true);
    byDefault->setChecked(defaultColor == currentColor);
    menu->addAction(byDefault);
    // The palette marks the current colour only when it differs from the default, so the default
    // entry and a swatch are never marked together.
    menu->addAction(new ColorPaletteAction(menu, currentColor, currentColor != defaultColor, onClick));
    // Reports -1 in place of a colour, so a handler has to test for it before it uses the tag as
    // one.
    menu->addAction(newAction(menu, LangText(1437), -1, onClick));
}

// Sixteen colours followed by clNone. In BuildItemColorMenu the order of such a list is the order
// of the entries, and clNone gets a caption instead of a swatch.
const std::vector<TColor> ItemColorTable = {ColorFromRGB(0x9A, 0xC0, 0xE6),
                                            ColorFromRGB(0xF3, 0xD2, 0x75),
                                            ColorFromRGB(0x8A, 0xD2, 0xA0),
                                            ColorFromRGB(0xF4, 0xA6, 0xA6),
                                            ColorFromRGB(0xD6, 0xA6, 0xD3),
                                            ColorFromRGB(0x99, 0xD0, 0xDF),
                                            ColorFromRGB(0xF1, 0xB8, 0x7F),
                                            ColorFromRGB(0xF2, 0xA8, 0xD1),
                                            ColorFromRGB(0x9F, 0xB2, 0xE1),
                                            ColorFromRGB(0xB4, 0xAF, 0xDF),
                                            ColorFromRGB(0xD4, 0xB2, 0x98),
                                            ColorFromRGB(0xC1, 0xDA, 0x82),
                                            ColorFromRGB(0xAB, 0xD5, 0x8B),
                                            ColorFromRGB(0x88, 0xD4, 0xC2),
                                            ColorFromRGB(0xF1, 0xB5, 0xB5),
                                            ColorFromRGB(0xC3, 0xC9, 0xCF),
                                            clNone};

void BuildItemColorMenu(QMenu *menu, const TMenuClick &onClick, TColor currentColor,
                        const std::vector<TColor> &colors)
{
    clearMenu(menu);
    QActionGroup *group = radioGroup(menu);
    bool any = false;
    for (const TColor color : colors) {
        QAction *a = newAction(menu, color == clNone ? LangText(899) : QString(), color, onClick);
        makeRadio(a, group, color == currentColor);
        any = any || color == currentColor;
        if (color != clNone)
            a->setIcon(swatchIcon(color));
        menu->addAction(a);
    }
    QAction *more = newAction(menu, LangText(1437), -1, onClick);
    // A current colour that is not in the list ticks this last entry, so the menu still shows that
    // a colour outside the list is in use.
    makeRadio(more, group, !any);
    menu->addAction(more);
}

// Reuses the entries by position and creates only those that are missing, so the first four places
// of the menu belong to this builder.
void BuildStatusMenu(QMenu *menu, const TMenuClick &onClick, std::optional<TStatusMenuItem> item,
                     bool enabled, const TStatusMenuDatabase &database, const TImageList *tableImages)
{
    const bool withChange = database.MultiUser && item && !item->ReadOnly;
    const int count = withChange ? 4 : 3;
    QActionGroup *group = nullptr;
    for (int i = 0; i < 4; ++i) {
        QAction *a = menu->actions().value(i);
        if (!a) {
            // The fourth entry is created when it is first needed. After a call without it the
            // menu has three entries; a later call that needs it adds it, and from then on it is
            // shown or hidden.
            if (i >= count)
                break;
            if (!group && i < 3)
                group = radioGroup(menu);
            a = newAction(menu, QString(), i, onClick);
            if (i < 3)
                makeRadio(a, group, false);
            if (i == 1)
                a->setIcon(imageListIcon(tableImages, 1));
            menu->addAction(a);
        }
        a->setText(i < 3 ? LangTextPart(239, i) : LangText(3464));
        if (i < 3)
            a->setChecked(item && item->Status == i);
        // Status 2 is offered when custom default access meets more than one user. An item that
        // already has this status shows the entry anyway, so that its tick can be seen.
        if (i == 2)
            a->setVisible((database.DefaultAccessCustom && database.UserCount > 1) ||
                          (item && item->Status == 2));
        if (i == 3)
            a->setVisible(withChange);
    }
    EnableMenuTree(menu, enabled);
}

void BuildTagsMenu(QMenu *menu, const TMenuClick &onClick, const QStringList &knownTags,
                   const std::vector<const TTaggedItem *> &items, const QString &selectedIds)
{
    // The first five actions are fixed and stay; the tags after them are rebuilt.
    removeRange(menu, 5, int(menu->actions().size()));
    // Ids are matched whole: "12" is not among "112,120".
    const QStringList selected = selectedIds.split(u',', Qt::SkipEmptyParts);
    for (const QString &tag : knownTags) {
        QAction *a = newAction(menu, tag, 0, onClick);
        a->setCheckable(true);
        // A tag is ticked only if every selected item has it. With "12,15" selected and the tag on
        // item 12 alone, item 15 clears the tick and ends the search. If no item matches the
        // selection, the tick stays on.
        bool all = true;
        for (const TTaggedItem *item : items)
            if (item && selected.contains(QString::number(item->idItem())) && !item->HasTag(tag)) {
                all = false;
                break;
            }
        a->setChecked(all);
        // Both hooks are optional: without them the entries have no shortcut and get the grey chip
        // of an uncoloured tag.
        if (TagShortcutHook)
            a->setShortcut(ShortCutToKeySequence(TagShortcutHook(tag)));
        const TColor color = TagColorHook ? TagColorHook(tag) : clNone;
        a->setProperty(ColorProperty, qint64(color));
        a->setIcon(tagChipIcon(color));
        menu->addAction(a);
    }
}

void BuildColumnsPopup(QMenu *menu, const TMenuClick &onClick, const THeaderLayout &view)
{
    const int separator = firstSeparator(menu);
    removeRange(menu, 0, separator < 0 ? int(menu->actions().size()) : separator);
    // After the removal the separator stands first, so inserting before it keeps the columns in
    // order above the caller's entries.
    QAction *before = separator < 0 ? nullptr : menu->actions().value(0);
    int visible = 0;
    for (const THeaderColumn &f : view.Fields)
        visible += f.Visible;
    for (int i = 0; i < int(view.Fields.size()); ++i) {
        const THeaderColumn &f = view.Fields[size_t(i)];
        // The tag is the column's index in view.Fields, so it is valid only as long as the order
        // of the fields does not change.
        QAction *a = newAction(menu, f.Name, i, onClick);
        a->setCheckable(true);
        a->setChecked(f.Visible);
        // The last visible column stays: a list without columns shows nothing to click on.
        a->setEnabled(!(visible == 1 && f.Visible));
        menu->insertAction(before, a);
    }
}
