#include "ui/richtext/editor/toolbar_layout.h"

#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/toolbar_picker.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"

#include <QAction>
#include <climits>
#include <QBoxLayout>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// The toolbar's items: name (action or widget), caption text number, layout class.
struct TItemDef
{
    const char *Name;
    int Id;
    int Class;
};
const TItemDef ItemDefs[] = {
    {"TBXToolbar2", 696, tlcNormal},
    {"Paste", 115, tlcNormal},
    {"Bold", 450, tlcNormal},
    {"Italic", 451, tlcNormal},
    {"Underline", 452, tlcNormal},
    {"Strike", 475, tlcNormal},
    {"SubscriptBtn", 457, tlcNormal},
    {"SuperscriptBtn", 458, tlcNormal},
    {"FontSizeUp", 19390, tlcNormal},
    {"FontSizeDown", 19391, tlcNormal},
    {"FontColorMI", 455, tlcNormal},
    {"BackColorMI", 456, tlcNormal},
    {"FontMoreSMI", 536, tlcOverflow},
    {"LeftBtn", 459, tlcNormal},
    {"CenterBtn", 460, tlcNormal},
    {"RightBtn", 461, tlcNormal},
    {"JustifyBtn", 462, tlcNormal},
    {"AlignSMI", 549, tlcOverflow},
    {"IndentLeftTBI", 463, tlcNormal},
    {"IndentRightTBI", 464, tlcNormal},
    {"ParaColorMI", 471, tlcNormal},
    {"PageColorMI", 19380, tlcNormal},
    {"ClearFormat", 19305, tlcNormal},
    {"ChBoxes", 19314, tlcNormal},
    {"BulletsBtn", 466, tlcNormal},
    {"NumberingBtn", 465, tlcNormal},
    {"ParaMoreSMI", 537, tlcOverflow},
    {"TBXToolbar3", 0, tlcNormal},
    {"Undo", 19300, tlcNormal},
    {"Redo", 19301, tlcNormal},
    {"InsImage", 19307, tlcNormal},
    {"InsHyperlink", 572, tlcNormal},
    {"InsAnchor", 19313, tlcNormal},
    {"InsDateTimeDialog", 19310, tlcLastMoreOnly},
    {"InsSymbol", 19311, tlcLastMoreOnly},
    {"InsHorLine", 19312, tlcLastMoreOnly},
    {"TableSMI", 145, tlcNormal},
    {"EmojiSMI", 19770, tlcNormal},
    {"LastMoreSMI", 548, tlcLastMore},
};

const TItemDef *itemDef(const QString &Name)
{
    for (const TItemDef &d : ItemDefs)
        if (Name == QLatin1String(d.Name))
            return &d;
    return nullptr;
}

// The copies each submenu holds.
struct TMenuDef
{
    const char *Name;
    std::initializer_list<const char *> Children;
};
const TMenuDef MenuDefs[] = {
    {"AlignSMI", {"LeftBtn", "RightBtn", "CenterBtn", "JustifyBtn"}},
    {"FontMoreSMI",
     {"FontSizeUp", "FontSizeDown", "Bold", "Italic", "Underline", "Strike", "SubscriptBtn", "SuperscriptBtn",
      "BackColorMI", "FontColorMI", "ParaColorMI", "ClearFormat"}},
    {"ParaMoreSMI",
     {"BulletsBtn", "NumberingBtn", "ChBoxes", "IndentLeftTBI", "IndentRightTBI", "LeftBtn", "RightBtn",
      "CenterBtn", "JustifyBtn"}},
    {"LastMoreSMI",
     {"TableSMI", "InsImage", "InsHyperlink", "InsAnchor", "InsDateTimeDialog", "InsSymbol", "InsHorLine",
      "PageColorMI"}},
};

// The overflow steps in their order: the items that move and the submenu they move to.
struct TStep
{
    std::initializer_list<const char *> Names;
    const char *Menu;
};
const TStep Steps[] = {
    {{"JustifyBtn", "CenterBtn", "RightBtn", "LeftBtn"}, "AlignSMI"},
    {{"SubscriptBtn", "SuperscriptBtn"}, "FontMoreSMI"},
    {{"Strike"}, "FontMoreSMI"},
    {{"ChangeCase"}, "FontMoreSMI"},
    {{"IndentLeftTBI", "IndentRightTBI"}, "ParaMoreSMI"},
    {{"PageColorMI"}, "LastMoreSMI"},
    {{"InsAnchor"}, "LastMoreSMI"},
    {{"InsHyperlink"}, "LastMoreSMI"},
    {{"InsImage"}, "LastMoreSMI"},
    {{"ClearFormat"}, "FontMoreSMI"},
    {{"FontSizeUp", "FontSizeDown"}, "FontMoreSMI"},
    {{"AlignSMI", "JustifyBtn", "CenterBtn", "RightBtn", "LeftBtn"}, "ParaMoreSMI"},
    {{"BulletsBtn", "NumberingBtn", "ChBoxes"}, "ParaMoreSMI"},
    {{"TableSMI"}, "LastMoreSMI"},
    {{"AttachFile"}, "LastMoreSMI"},
    {{"ParaColorMI"}, "FontMoreSMI"},
    {{"BackColorMI"}, "FontMoreSMI"},
    {{"FontColorMI"}, "FontMoreSMI"},
    {{"Bold", "Italic", "Underline"}, "FontMoreSMI"},
};

bool isMenu(const TToolbarModelItem &Item)
{
    return Item.Class == tlcOverflow || Item.Class == tlcLastMore;
}

void settle(TToolbarModel &M, const QString &MenuName)
{
    TToolbarModelMenu *menu = M.Menu(MenuName);
    TToolbarModelItem *item = M.Item(MenuName);
    if (!menu || !item)
        return;
    QString single;
    int n = 0;
    for (const TToolbarModelItem &c : menu->Children)
        if (c.Visible) {
            ++n;
            single = c.Name;
        }
    item->Visible = n > 1;
    if (n == 1)
        if (TToolbarModelItem *back = M.Item(single))
            back->Visible = true;
}

void moveToSubmenu(TToolbarModel &M, const QString &Name, const QString &MenuName, const QSet<int> &Hidden)
{
    TToolbarModelItem *item = M.Item(Name);
    // A submenu that moves into another is no button the user hides.
    if (!item || (!isMenu(*item) && Hidden.contains(item->Id)))
        return;
    item->Visible = false;
    if (TToolbarModelMenu *menu = M.Menu(MenuName))
        for (TToolbarModelItem &c : menu->Children)
            if (c.Name == Name)
                c.Visible = true;
}

} // namespace

int TToolbarModel::NeededWidth() const
{
    int w = 0;
    for (const TToolbarModelItem &i : Items)
        if (i.Visible)
            w += i.Width;
    return w;
}

TToolbarModelItem *TToolbarModel::Item(const QString &Name)
{
    for (TToolbarModelItem &i : Items)
        if (i.Name == Name)
            return &i;
    return nullptr;
}

TToolbarModelMenu *TToolbarModel::Menu(const QString &Name)
{
    for (TToolbarModelMenu &m : Menus)
        if (m.Name == Name)
            return &m;
    return nullptr;
}

bool TToolbarModel::ChildVisible(const QString &MenuName, const QString &Name) const
{
    for (const TToolbarModelMenu &m : Menus)
        if (m.Name == MenuName)
            for (const TToolbarModelItem &c : m.Children)
                if (c.Name == Name)
                    return c.Visible;
    return false;
}

TToolbarModel EditorToolbarModel(const QHash<QString, int> &Widths)
{
    TToolbarModel m;
    for (const TItemDef &d : ItemDefs)
        m.Items.append({QLatin1String(d.Name), d.Id, d.Class, Widths.value(QLatin1String(d.Name)), true});
    for (const TMenuDef &d : MenuDefs) {
        TToolbarModelMenu menu{QLatin1String(d.Name), {}};
        const bool last = QLatin1String(d.Name) == QLatin1String("LastMoreSMI");
        for (const char *child : d.Children) {
            const TItemDef *def = itemDef(QLatin1String(child));
            // In the last submenu the copies of the buttons that live only there stand in class 100.
            const int cls = last && def && def->Class == tlcLastMoreOnly ? tlcLastMore : tlcNormal;
            menu.Children.append({QLatin1String(child), def ? def->Id : 0, cls, 0, false});
        }
        m.Menus.append(menu);
    }
    return m;
}

const QList<TToolbarFoldStep> &EditorToolbarSteps()
{
    static const QList<TToolbarFoldStep> steps = [] {
        QList<TToolbarFoldStep> list;
        for (const TStep &step : Steps) {
            TToolbarFoldStep s;
            for (const char *name : step.Names)
                s.Names.append(QLatin1String(name));
            s.Menu = QLatin1String(step.Menu);
            list.append(s);
        }
        return list;
    }();
    return steps;
}

void LayoutToolbarModel(TToolbarModel &M, const QSet<int> &Hidden, bool MultiLine, int Available)
{
    LayoutToolbarModel(M, Hidden, MultiLine, Available, EditorToolbarSteps());
}

void LayoutToolbarModel(TToolbarModel &M, const QSet<int> &Hidden, bool MultiLine, int Available,
                        const QList<TToolbarFoldStep> &Steps)
{
    if (MultiLine) {
        for (TToolbarModelItem &i : M.Items)
            i.Visible = !isMenu(i) && !Hidden.contains(i.Id);
        return;
    }
    for (TToolbarModelMenu &menu : M.Menus)
        for (TToolbarModelItem &c : menu.Children)
            c.Visible = c.Class == tlcLastMore && !Hidden.contains(c.Id);
    for (TToolbarModelItem &i : M.Items) {
        if (i.Class == tlcLastMoreOnly || i.Class == tlcOverflow)
            i.Visible = false;
        else if (i.Class == tlcLastMore)
            i.Visible = true;
        else
            i.Visible = !Hidden.contains(i.Id);
    }
    settle(M, QStringLiteral("LastMoreSMI"));
    for (const TToolbarFoldStep &step : Steps) {
        if (M.NeededWidth() <= Available)
            break;
        for (const QString &name : step.Names)
            moveToSubmenu(M, name, step.Menu, Hidden);
        settle(M, step.Menu);
    }
}

QList<int> WrapToolbarRows(const TToolbarModel &Model, int Available)
{
    QList<int> rows;
    int row = 0, used = 0;
    for (const TToolbarModelItem &i : Model.Items) {
        if (!i.Visible) {
            rows.append(-1);
            continue;
        }
        if (used > 0 && used + i.Width > Available) {
            ++row;
            used = 0;
        }
        rows.append(row);
        used += i.Width;
    }
    return rows;
}

QStringList ToolbarOverflowItems(const TToolbarModel &Model, int Available, int MoreWidth)
{
    if (Model.NeededWidth() <= Available)
        return {};
    QStringList behind;
    int used = 0;
    for (const TToolbarModelItem &i : Model.Items) {
        if (!i.Visible)
            continue;
        if (behind.isEmpty() && used + i.Width <= Available - MoreWidth)
            used += i.Width;
        else
            behind << i.Name;
    }
    return behind;
}

namespace {

// The "››" button's tip and accessible name.
const int moreButtonText = 19775;

struct TMenuButtonDef
{
    const char *Name;
    int TextNo;
    const char *After; // the item it follows on the toolbar; empty: the end
};
const TMenuButtonDef MenuButtons[] = {
    {"FontMoreSMI", 536, "BackColorMI"},
    {"AlignSMI", 549, "JustifyBtn"},
    {"ParaMoreSMI", 537, "NumberingBtn"},
    {"LastMoreSMI", 548, ""},
};

QString itemName(QToolBar *Bar, QAction *A)
{
    if (!A->objectName().isEmpty())
        return A->objectName();
    QWidget *w = Bar->widgetForAction(A);
    return w ? w->objectName() : QString();
}

QHash<TRichEditFrame *, TToolbarLayouter *> &layouters()
{
    static QHash<TRichEditFrame *, TToolbarLayouter *> map;
    return map;
}

} // namespace

TToolbarLayouter::TToolbarLayouter(TRichEditFrame &Frame) : F(Frame)
{
    QToolBar *bar = F.TBXToolbar1;
    for (QAction *a : bar->actions()) {
        m_items.append({itemName(bar, a), a});
        // The button chooser knows the buttons by their tags: the caption's text number, negated.
        QObject *tagged =
            qobject_cast<QWidgetAction *>(a) ? static_cast<QObject *>(bar->widgetForAction(a)) : a;
        const TItemDef *d = itemDef(m_items.last().first);
        if (tagged && d && d->Id && Tag(tagged) == 0)
            SetTag(tagged, -d->Id);
    }
    for (const TMenuButtonDef &def : MenuButtons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QLatin1String(def.Name));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setText(LangText(def.TextNo));
        SetTag(button, -def.TextNo);
        auto *menu = new QMenu(button);
        button->setMenu(menu);
        m_menus.insert(QLatin1String(def.Name), button);
        qsizetype at = m_items.size();
        for (qsizetype i = 0; i < m_items.size(); ++i)
            if (*def.After && m_items[i].first == QLatin1String(def.After))
                at = i + 1;
        QAction *before = at < m_items.size() ? m_items[at].second : nullptr;
        QAction *action = before ? bar->insertWidget(before, button) : bar->addWidget(button);
        m_items.insert(at, {QLatin1String(def.Name), action});
    }
    // The copies: each runs its toolbar item (a button with a menu lends it its menu).
    for (const TMenuDef &def : MenuDefs) {
        QMenu *menu = m_menus.value(QLatin1String(def.Name))->menu();
        for (const char *child : def.Children) {
            QAction *original = nullptr;
            for (const auto &item : m_items)
                if (item.first == QLatin1String(child))
                    original = item.second;
            if (!original)
                continue;
            const TItemDef *d = itemDef(QLatin1String(child));
            auto *copy = menu->addAction(d ? LangText(d->Id) : QString(child));
            copy->setObjectName(QLatin1String(child) + QStringLiteral("Copy"));
            auto *button = qobject_cast<QWidgetAction *>(original)
                               ? qobject_cast<QToolButton *>(bar->widgetForAction(original))
                               : nullptr;
            if (button) {
                // The button's own menu opens where the copy was chosen; sharing it as a submenu
                // would tie its enabled state to the copy's visibility.
                if (button->popupMode() == QToolButton::InstantPopup && button->menu())
                    QObject::connect(copy, &QAction::triggered, button,
                                     [button] { button->menu()->popup(QCursor::pos()); });
                else
                    QObject::connect(copy, &QAction::triggered, button, &QToolButton::click);
            } else {
                QObject::connect(copy, &QAction::triggered, original, &QAction::trigger);
            }
            m_copies[QLatin1String(def.Name)].append({QLatin1String(child), copy});
        }
    }
    // Last on the line: what does not fit even when every group is folded.
    m_more = new QToolButton(bar);
    m_more->setObjectName(QStringLiteral("ToolbarMoreBtn"));
    m_more->setText(QStringLiteral("\u203A\u203A"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto *moreMenu = new QMenu(m_more);
    moreMenu->setObjectName(QStringLiteral("ToolbarMoreMenu"));
    m_more->setMenu(moreMenu);
    QObject::connect(moreMenu, &QMenu::aboutToShow, m_more, [this] { fillMoreMenu(); });
    m_moreAction = bar->addWidget(m_more);
    m_moreAction->setVisible(false);
}

QStringList TToolbarLayouter::OverflowItems() const
{
    QStringList names;
    for (const auto &item : m_overflow)
        names << item.first;
    return names;
}

void TToolbarLayouter::fillMoreMenu()
{
    QMenu *menu = m_more->menu();
    menu->clear();
    // The states as the toolbar would show them now (the insert commands follow the focus).
    F.UpdateActions();
    for (const auto &[name, action] : m_overflow) {
        const TItemDef *d = itemDef(name);
        if (!d || (d->Class != tlcOverflow && d->Class != tlcLastMore)) {
            addMoreEntry(menu, name, action);
            continue;
        }
        // A group's submenu: its buttons stand in the menu themselves, one step from the button.
        menu->addSeparator();
        for (const auto &[child, copy] : m_copies.value(name))
            if (copy->isVisible())
                addMoreEntry(menu, child, copy);
        menu->addSeparator();
    }
}

void TToolbarLayouter::addMoreEntry(QMenu *Menu, const QString &Name, QAction *Action)
{
    // A copy stands for its toolbar item, which shows its own state (checked, enabled).
    QAction *original = Action;
    for (const auto &[name, action] : m_items)
        if (name == Name)
            original = action;
    auto *widgetAction = qobject_cast<QWidgetAction *>(original);
    if (!widgetAction) {
        if (original->isVisible())
            Menu->addAction(original);
        return;
    }
    auto *button = qobject_cast<QToolButton *>(widgetAction->defaultWidget());
    if (!button) {
        // The style box has the styles' submenu of the context menu as its menu form; the font
        // boxes have none.
        if (Name == QLatin1String("TBXToolbar3"))
            if (auto *styles = F.findChild<QMenu *>(QStringLiteral("StyleSMI")); styles && !styles->isEmpty())
                Menu->addMenu(styles)->setEnabled(F.CurrentPage() && !F.ActiveEditor()->isReadOnly());
        return;
    }
    const TItemDef *d = itemDef(Name);
    QString caption = d && d->Id ? LangText(d->Id) : button->text();
    // A button folded into a group is disabled with its hidden toolbar item; what it does
    // (format, insert) needs a page that takes changes, and each command checks that itself.
    const bool writable = F.CurrentPage() && !F.ActiveEditor()->isReadOnly();
    if (QMenu *sub = button->menu()) {
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        QAction *entry = Menu->addMenu(sub);
        entry->setText(caption);
        entry->setIcon(button->icon());
        entry->setEnabled(writable);
        return;
    }
    QAction *entry = Menu->addAction(button->icon(), caption);
    entry->setEnabled(writable);
    QObject::connect(entry, &QAction::triggered, button, &QToolButton::click);
}

QToolBar *TToolbarLayouter::holder(QAction *A) const
{
    if (F.TBXToolbar1->actions().contains(A))
        return F.TBXToolbar1;
    // Hidden rows too: a hidden widget item may stay on a row that has nothing else to show.
    for (QToolBar *t : m_rows)
        if (t->actions().contains(A))
            return t;
    return nullptr;
}

QList<QToolBar *> TToolbarLayouter::Rows() const
{
    QList<QToolBar *> rows{F.TBXToolbar1};
    for (QToolBar *r : m_rows)
        if (!r->isHidden())
            rows.append(r);
    return rows;
}

QToolBar *TToolbarLayouter::HolderOf(const QString &Name) const
{
    for (const auto &[name, action] : m_items)
        if (name == Name)
            return holder(action);
    return nullptr;
}

QToolBar *TToolbarLayouter::row(int Index)
{
    QToolBar *bar = F.TBXToolbar1;
    if (Index == 0)
        return bar;
    while (m_rows.size() < Index) {
        // A further row right below the ones before it, looking and enabled like the toolbar.
        auto *r = new QToolBar(bar->parentWidget());
        r->setObjectName(QStringLiteral("TBXToolbar1Row%1").arg(m_rows.size() + 2));
        r->setIconSize(bar->iconSize());
        r->setToolButtonStyle(bar->toolButtonStyle());
        r->setEnabled(bar->isEnabled());
        r->hide();
        if (m_rowFilter)
            r->installEventFilter(m_rowFilter);
        if (auto *box = qobject_cast<QBoxLayout *>(bar->parentWidget()->layout()))
            box->insertWidget(box->indexOf(bar) + int(m_rows.size()) + 1, r);
        m_rows.append(r);
    }
    QToolBar *r = m_rows[Index - 1];
    r->show();
    return r;
}

void TToolbarLayouter::FollowEnabled()
{
    for (QToolBar *r : m_rows)
        r->setEnabled(F.TBXToolbar1->isEnabled());
}

void TToolbarLayouter::LayoutToolbar()
{
    if (m_busy)
        return;
    m_busy = true;
    QToolBar *bar = F.TBXToolbar1;
    bar->setUpdatesEnabled(false);
    // The combos have fixed edit widths; their lists may be wider than the edits.
    const struct
    {
        QComboBox *Box;
        int Edit, List;
    } combos[] = {{F.FontsCB, 110, 300}, {F.FontSizeCB, 40, 40}, {F.StyleCB, 110, 160}};
    for (const auto &c : combos) {
        c.Box->setFixedWidth(ScaleToDPI(c.Edit));
        c.Box->view()->setMinimumWidth(ScaleToDPI(c.List));
    }
    // Widths of what stands on a toolbar now (captions change with the language); the others
    // keep the width they had when last seen.
    const int spacing = bar->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, bar);
    for (const auto &[name, action] : m_items)
        if (QToolBar *on = holder(action))
            if (QWidget *w = on->widgetForAction(action))
                m_widths.insert(name, w->sizeHint().width() + spacing);
    QHash<QString, int> widths;
    // A command without a handler is not offered at all; the widget items show by this layout.
    for (const auto &[name, action] : m_items)
        widths.insert(
            name, qobject_cast<QWidgetAction *>(action) || action->isVisible() ? m_widths.value(name) : 0);
    m_model = EditorToolbarModel(widths);
    QSet<int> hidden;
    for (const QString &id : Settings::Notes.ToolbarHideItems)
        hidden.insert(id.toInt());
    const bool multiLine = Settings::Notes.ToolbarMultiLine;
    const int extension = bar->style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, bar);
    const int handle = bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar);
    const int margins = 2 * bar->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, bar);
    // Wrapped rows never need the toolbar's own extension button.
    const int available = bar->contentsRect().width() - handle - margins - (multiLine ? 0 : extension);
    LayoutToolbarModel(m_model, hidden, multiLine, available);
    // The row of each item, -1 when not shown. Rows wrap in the toolbar's own order; items
    // outside the model (added by other commands) always show.
    TToolbarModel ordered;
    for (const auto &[name, action] : m_items) {
        const TToolbarModelItem *m = m_model.Item(name);
        ordered.Items.append(m ? *m : TToolbarModelItem{name, 0, tlcNormal, widths.value(name), true});
    }
    const QList<int> wrapped = WrapToolbarRows(ordered, multiLine ? available : INT_MAX);
    QHash<QAction *, int> rowOf;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        rowOf.insert(m_items[i].second, wrapped[i]);
    // On one line, what does not fit goes behind the "››" button instead of past the edge.
    QSet<QAction *> behind;
    m_overflow.clear();
    if (!multiLine) {
        const QStringList names =
            ToolbarOverflowItems(ordered, available, m_more->sizeHint().width() + spacing);
        for (const auto &[name, action] : m_items)
            if (names.contains(name)) {
                behind.insert(action);
                m_overflow.append({name, action});
            }
    }
    m_more->setToolTip(LangText(moreButtonText));
    m_more->setAccessibleName(LangText(moreButtonText));
    const auto asWidget = [](QAction *a) { return qobject_cast<QWidgetAction *>(a); };
    // The commands' own actions, whose visibility the frame sets by their handlers, come off the
    // toolbars and go back in order; a widget item moves only when its row changes, and a hidden
    // one stays where it is and only hides.
    QHash<QAction *, QToolBar *> target;
    // An item behind the "››" button leaves the toolbars but stays visible: its widget stays
    // enabled, and so do the menus it opens from the button's menu.
    for (const auto &[name, action] : m_items) {
        const int r = rowOf.value(action);
        QToolBar *now = holder(action);
        if (behind.contains(action))
            target.insert(action, nullptr);
        else
            target.insert(action, r < 0 ? (asWidget(action) ? now : nullptr) : this->row(r));
        if (now && (!asWidget(action) || target.value(action) != now))
            now->removeAction(action);
    }
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        QAction *action = m_items[i].second;
        QToolBar *to = target.value(action);
        if (asWidget(action))
            action->setVisible(rowOf.value(action) >= 0);
        if (!to || holder(action) == to)
            continue;
        QAction *before = nullptr;
        for (qsizetype j = i + 1; j < m_items.size() && !before; ++j)
            if (to->actions().contains(m_items[j].second))
                before = m_items[j].second;
        to->insertAction(before, action);
    }
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        bool used = false;
        for (QAction *a : m_rows[r]->actions())
            used = used || a->isVisible();
        m_rows[r]->setVisible(used);
    }
    for (auto it = m_copies.cbegin(); it != m_copies.cend(); ++it)
        for (const auto &[name, copy] : it.value())
            copy->setVisible(m_model.ChildVisible(it.key(), name));
    // Items coming back were put at the end: the "››" button stays last.
    if (bar->actions().constLast() != m_moreAction) {
        bar->removeAction(m_moreAction);
        bar->addAction(m_moreAction);
    }
    m_moreAction->setVisible(!m_overflow.isEmpty());
    bar->setUpdatesEnabled(true);
    bar->update();
    m_busy = false;
}

namespace {

// Lays the toolbar out again whenever the frame's width changes.
class TResizeWatch : public QObject
{
public:
    TResizeWatch(TToolbarLayouter &L, TRichEditFrame &F) : QObject(&F), m_l(L), m_f(F) {}
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const bool own = Watched == m_f.TBXToolbar1;
        if (own && Event->type() == QEvent::Resize)
            m_l.LayoutToolbar();
        else if (own && Event->type() == QEvent::EnabledChange)
            m_l.FollowEnabled();
        else if (Event->type() == QEvent::ContextMenu) {
            // The chooser stays open without blocking; its picks lay the toolbar out again later,
            // after the button the click came from has handled this event.
            TBXToolbar1MouseDown(m_f, static_cast<QContextMenuEvent *>(Event)->globalPos());
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TToolbarLayouter &m_l;
    TRichEditFrame &m_f;
};

} // namespace

void AttachToolbarLayout(TRichEditFrame &Frame)
{
    auto *layouter = new TToolbarLayouter(Frame);
    layouters().insert(&Frame, layouter);
    auto *watch = new TResizeWatch(*layouter, Frame);
    Frame.TBXToolbar1->installEventFilter(watch);
    layouter->SetRowFilter(watch);
    QObject::connect(&Frame, &QObject::destroyed, [f = &Frame, layouter] {
        layouters().remove(f);
        delete layouter;
    });
    Frame.AddPageLoadStep([layouter](TRichEditFrame &, TNoteTab &) { layouter->LayoutToolbar(); });
}

TToolbarLayouter *ToolbarLayouter(TRichEditFrame &Frame)
{
    return layouters().value(&Frame);
}
