// The composer's format bar above the HTML body: its items in the order of the formatting groups,
// the four fold-out menus that take the items a narrow bar has no room for, the rows a wrapping bar
// uses, and the button chooser of a right click. What folds when is decided by the toolbar model
// (ui/richtext/editor/toolbar_layout.h) over the composer's own item table (core/format_logic.h);
// here it is only applied to the widgets.

#include "modules/message/html_edit_format.h"
#include "app/widgets/font_families.h"
#include "modules/message/message_edit_form.h"

#include "app/widgets/format_icons.h"

#include "modules/message/core/format_logic.h"
#include "ui/richtext/dialogs/emoji_list.h"
#include "ui/richtext/dialogs/toolbar_chooser.h"
#include "ui/richtext/editor/emoji_palette.h"
#include "ui/richtext/editor/toolbar_layout.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <climits>

namespace {

using ComposerFormat::TBarItem;

constexpr int barTxtFont = 453, barTxtFontSize = 454, barTxtFormatBar = 6270, barTxtEmoji = 546;
// Lengths in pixels at 96 DPI; Qt scales for the screen.
constexpr int barFontEntryHeight = 22, barFontEditWidth = 110, barFontListWidth = 300, barSizeEditWidth = 40,
              barSizeListWidth = 40;

// The font list draws each name in its own face, as tall as the entry allows; the list grows to
// the widest name drawn so far.
class TBarFontDelegate : public QStyledItemDelegate
{
public:
    TBarFontDelegate(QComboBox *Box) : QStyledItemDelegate(Box), m_box(Box) {}

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        size.setHeight(ScaleToDPI(barFontEntryHeight));
        return size;
    }
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem plain = Option;
        initStyleOption(&plain, Index);
        const QString name = plain.text;
        plain.text.clear();
        const QWidget *view = Option.widget;
        QStyle *style = view ? view->style() : m_box->style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, Painter, view);
        const int dpi = view ? view->logicalDpiY() : 96;
        QFont face(name);
        face.setPointSize(std::max(1, qRound((ScaleToDPI(barFontEntryHeight) - 3) * 72.0 / dpi) - 1));
        Painter->save();
        Painter->setFont(face);
        Painter->setPen(Option.palette.color(Option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        const QRect text = Option.rect.adjusted(2, 0, -2, 0);
        Painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
        Painter->restore();
        const int wide = QFontMetrics(face).horizontalAdvance(name) + 4;
        if (QAbstractItemView *list = m_box->view(); list && wide > list->minimumWidth()) {
            list->setMinimumWidth(wide);
            list->setMaximumWidth(wide + 1);
        }
    }

private:
    QComboBox *m_box;
};

QIcon barChevronIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.4));
    for (const qreal x : {4.0, 9.0}) {
        p.drawLine(QPointF(x, 4), QPointF(x + 4, 8));
        p.drawLine(QPointF(x + 4, 8), QPointF(x, 12));
    }
    return QIcon(pixmap);
}

bool barIsMenu(const TBarItem &Item)
{
    return Item.Class == ComposerFormat::bcFoldOut || Item.Class == ComposerFormat::bcLastMore;
}

} // namespace

// The bar's widgets by item name and what the layout keeps between runs.
class TComposerFormatBar : public QObject
{
public:
    TComposerFormatBar(TMessageEditForm &Form) : QObject(&Form), F(Form) {}

    TMessageEditForm &F;
    QList<QPair<QString, QAction *>> Items; // the bar's items in order (each a widget action)
    QHash<QString, QToolButton *> Menus;    // the fold-out menus' buttons
    QHash<QString, QList<QPair<QString, QAction *>>> Copies; // per menu: the item each copy stands for
    QList<QToolBar *> Rows;                                  // wrapped rows below the bar
    TToolbarModel Model;
    bool Busy = false;
    bool Gone = false; // the bar's widgets are being destroyed with the window

    QAction *item(const QString &Name) const
    {
        for (const auto &[name, action] : Items)
            if (name == Name)
                return action;
        return nullptr;
    }
    QToolBar *holder(QAction *A) const
    {
        if (F.FormatTB->actions().contains(A))
            return F.FormatTB;
        for (QToolBar *r : Rows)
            if (r->actions().contains(A))
                return r;
        return nullptr;
    }
    QToolBar *row(int Index)
    {
        if (Index == 0)
            return F.FormatTB;
        while (Rows.size() < Index) {
            auto *r = new QToolBar(F.FormatTB->parentWidget());
            r->setObjectName(QStringLiteral("FormatTBRow%1").arg(Rows.size() + 2));
            SetComposerTexts(r, {barTxtFormatBar});
            r->setMovable(false);
            r->setFloatable(false);
            r->setIconSize(F.FormatTB->iconSize());
            r->setToolButtonStyle(F.FormatTB->toolButtonStyle());
            r->setEnabled(F.FormatTB->isEnabled());
            r->installEventFilter(this);
            r->hide();
            if (auto *box = qobject_cast<QBoxLayout *>(F.FormatTB->parentWidget()->layout()))
                box->insertWidget(box->indexOf(F.FormatTB) + int(Rows.size()) + 1, r);
            Rows.append(r);
        }
        return Rows[Index - 1];
    }

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Gone)
            return false;
        const bool onBar = Watched == F.FormatTB || Rows.contains(qobject_cast<QToolBar *>(Watched));
        if (Watched == F.FormatTB &&
            (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent)) {
            // The rows below the bar come and go with it, whoever shows or hides it.
            F.ArrangeFormatBar();
        } else if (Event->type() == QEvent::Resize && !onBar) {
            F.ArrangeFormatBar(); // the text page: the room the bar has changed
        } else if (onBar && Event->type() == QEvent::ContextMenu) {
            // A right click anywhere on the bar or its rows opens the button chooser.
            F.FormatTBMouseDown(static_cast<QContextMenuEvent *>(Event)->globalPos());
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }
};

TToolbarModel ComposerFormatBarModel(const QHash<QString, int> &Widths)
{
    TToolbarModel model;
    for (const TBarItem &def : ComposerFormat::FormatBarItems())
        if (Widths.contains(def.Name))
            model.Items.append({def.Name, def.Id, def.Class, Widths.value(def.Name), true});
    for (const ComposerFormat::TBarGroup &def : ComposerFormat::FormatBarMenus()) {
        TToolbarModelMenu menu{def.Name, {}};
        for (const QString &name : def.Items) {
            const TBarItem *itemDef = ComposerFormat::FormatBarItem(name);
            if (!itemDef || !Widths.contains(name))
                continue;
            // In the last menu the items that live only there in one line are its own entries.
            const bool own =
                def.Name == QLatin1String("LastMoreSMI") && itemDef->Class == ComposerFormat::bcLastMoreOnly;
            menu.Children.append({name, itemDef->Id, own ? tlcLastMore : tlcNormal, 0, false});
        }
        model.Menus.append(menu);
    }
    return model;
}

QList<TToolbarFoldStep> ComposerFormatBarSteps()
{
    QList<TToolbarFoldStep> steps;
    for (const ComposerFormat::TBarGroup &step : ComposerFormat::FormatBarFoldSteps())
        steps.append({step.Items, step.Name});
    return steps;
}

void TMessageEditForm::BuildFormatBar()
{
    auto *bar = new TComposerFormatBar(*this);
    FFormatBar = bar;
    QWidget *page = findChild<QWidget *>(QStringLiteral("TextTS"));
    FormatTB = new QToolBar(page);
    FormatTB->setObjectName(QStringLiteral("FormatTB"));
    SetComposerTexts(FormatTB, {barTxtFormatBar});
    FormatTB->setMovable(false);
    FormatTB->setFloatable(false);
    FormatTB->setIconSize(QSize(16, 16));
    FormatTB->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FormatTB->hide();
    if (auto *box = page ? qobject_cast<QBoxLayout *>(page->layout()) : nullptr)
        box->insertWidget(0, FormatTB);
    FormatTB->installEventFilter(bar);
    connect(FormatTB, &QObject::destroyed, bar, [bar] { bar->Gone = true; });
    // The page the bar stands on has its new width only after the page control's resize event.
    if (page)
        page->installEventFilter(bar);

    const auto button = [this](const QString &Name, int Id) {
        auto *b = new QToolButton(FormatTB);
        b->setObjectName(Name);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::TabFocus);
        if (Id)
            SetTag(b, -Id);
        return b;
    };
    const auto named = [this](const QString &Name) {
        return findChild<QAction *>(Name, Qt::FindDirectChildrenOnly);
    };

    for (const TBarItem &def : ComposerFormat::FormatBarItems()) {
        QWidget *widget = nullptr;
        if (def.Name == QLatin1String("FirstSMI")) {
            // Paste with its neighbours in the drop-down; commands the window lacks are left out.
            QAction *paste = named(QStringLiteral("Paste"));
            if (!paste)
                continue;
            QToolButton *b = button(def.Name, def.Id);
            b->setDefaultAction(paste);
            SetComposerTexts(b, {def.Id});
            b->setPopupMode(QToolButton::MenuButtonPopup);
            auto *menu = new QMenu(b);
            menu->setObjectName(QStringLiteral("FirstSMIMenu"));
            for (const char *name : {"Cut", "Copy", "PastePlain"})
                if (QAction *a = named(QLatin1String(name)))
                    menu->addAction(a);
            b->setMenu(menu);
            widget = b;
        } else if (def.Name == QLatin1String("FontsCB")) {
            FontsCB = new QComboBox(FormatTB);
            FontsCB->setObjectName(def.Name);
            FontsCB->setEditable(true);
            FontsCB->setInsertPolicy(QComboBox::NoInsert);
            FontsCB->addItems(EditorFontFamilies());
            FontsCB->setItemDelegate(new TBarFontDelegate(FontsCB));
            SetComposerTexts(FontsCB, {barTxtFont});
            SetComposerTexts(FontsCB->lineEdit(), {barTxtFont});
            connect(FontsCB, &QComboBox::activated, this, [this] { FontsCBChange(); });
            widget = FontsCB;
        } else if (def.Name == QLatin1String("FontSizeCB")) {
            FontSizeCB = new QComboBox(FormatTB);
            FontSizeCB->setObjectName(def.Name);
            FontSizeCB->addItems(ComposerFormat::FontSizeItems());
            FontSizeCB->setCurrentIndex(-1);
            SetComposerTexts(FontSizeCB, {barTxtFontSize});
            connect(FontSizeCB, &QComboBox::activated, this, [this] { FontSizeCBChange(); });
            widget = FontSizeCB;
        } else if (barIsMenu(def)) {
            QToolButton *b = button(def.Name, def.Id);
            // A narrow chevron; the caption (the window sets it from the tag) is its tip.
            b->setPopupMode(QToolButton::InstantPopup);
            b->setIcon(barChevronIcon());
            b->setText(LangText(def.Id));
            b->setToolTip(LangText(def.Id));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
            SetComposerTexts(b, {def.Id});
            auto *menu = new QMenu(b);
            menu->setObjectName(def.Name + QStringLiteral("Menu"));
            b->setMenu(menu);
            bar->Menus.insert(def.Name, b);
            widget = b;
        } else if (def.Name == QLatin1String("FontColorMI") || def.Name == QLatin1String("BackColorMI")) {
            const bool highlight = def.Name == QLatin1String("BackColorMI");
            QToolButton *b = button(def.Name + QStringLiteral("Btn"), def.Id);
            b->setPopupMode(QToolButton::MenuButtonPopup);
            b->setToolTip(LangText(def.Id));
            SetComposerTexts(b, {def.Id});
            auto *menu = new QMenu(b);
            menu->setObjectName(def.Name + QStringLiteral("BtnMenu"));
            b->setMenu(menu);
            connect(menu, &QMenu::aboutToShow, this,
                    [this, menu, highlight] { ColorMIPopup(menu, highlight); });
            connect(b, &QToolButton::clicked, this, [this, highlight] {
                if (highlight)
                    BackColorBtnClick();
                else
                    FontColorBtnClick();
            });
            // The button is on exactly when its command is.
            if (QAction *command = named(def.Name)) {
                b->setEnabled(command->isEnabled());
                connect(command, &QAction::changed, b, [this, b, command] {
                    if (b->isEnabled() != command->isEnabled()) {
                        b->setEnabled(command->isEnabled());
                        RefreshColorIcons();
                    }
                });
            }
            widget = b;
        } else {
            QAction *command = named(def.Name);
            if (!command)
                continue; // a command of another part that this window does not have yet
            QToolButton *b = button(def.Name + QStringLiteral("Btn"), def.Id);
            b->setDefaultAction(command);
            SetComposerTexts(b, {def.Id});
            widget = b;
        }
        QAction *placed = FormatTB->addWidget(widget);
        placed->setObjectName(def.Name + QStringLiteral("Item"));
        if (def.Id)
            SetTag(placed, -def.Id);
        bar->Items.append({def.Name, placed});
    }

    // The emoji palette stands before the last fold-out menu. It is no folding item: the layout
    // leaves it in place and counts its width off the room of the others.
    {
        QToolButton *b = button(QStringLiteral("EmojiSMI"), barTxtEmoji);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setIcon(FormatGlyphIcon(TFormatGlyph::Emoji));
        b->setToolTip(LangText(barTxtEmoji));
        SetComposerTexts(b, {barTxtEmoji});
        auto *menu = new QMenu(b);
        menu->setObjectName(QStringLiteral("EmojiSMIMenu"));
        auto *cells = new QWidgetAction(menu);
        auto *palette = new TEmojiPalette(TEmojiDialog::Instance(), menu);
        palette->setAccessibleName(LangText(barTxtEmoji));
        palette->OnCellClick = [this, menu](int Index) {
            menu->close();
            EmojiTPCellClick(Index);
        };
        cells->setDefaultWidget(palette);
        menu->addAction(cells);
        // The set may have come in since the palette took its size.
        connect(menu, &QMenu::aboutToShow, palette,
                [palette] { palette->setFixedSize(palette->sizeHint()); });
        b->setMenu(menu);
        EmojiSMI = FormatTB->insertWidget(bar->item(QStringLiteral("LastMoreSMI")), b);
        EmojiSMI->setObjectName(QStringLiteral("EmojiSMIItem"));
    }

    // The fold-out menus hold a copy of each item they may take; a copy runs its item and is on
    // exactly when the item is (checked with it too).
    for (const ComposerFormat::TBarGroup &def : ComposerFormat::FormatBarMenus()) {
        QToolButton *holder = bar->Menus.value(def.Name);
        if (!holder)
            continue;
        QMenu *menu = holder->menu();
        for (const QString &name : def.Items) {
            const TBarItem *itemDef = ComposerFormat::FormatBarItem(name);
            if (!itemDef || !bar->item(name))
                continue;
            QAction *copy = menu->addAction(LangText(itemDef->Id));
            copy->setObjectName(name + QStringLiteral("Copy"));
            SetTag(copy, -itemDef->Id);
            if (name == QLatin1String("FontColorMI") || name == QLatin1String("BackColorMI")) {
                const bool highlight = name == QLatin1String("BackColorMI");
                auto *colours = new QMenu(menu);
                colours->setObjectName(name + QStringLiteral("CopyMenu"));
                copy->setMenu(colours);
                connect(colours, &QMenu::aboutToShow, this,
                        [this, colours, highlight] { ColorMIPopup(colours, highlight); });
            } else if (QAction *command = named(name)) {
                copy->setIcon(command->icon());
                copy->setCheckable(command->isCheckable());
                connect(copy, &QAction::triggered, command, [command] { command->trigger(); });
            }
            bar->Copies[def.Name].append({name, copy});
        }
        connect(menu, &QMenu::aboutToShow, this, [bar, name = def.Name] {
            for (const auto &[itemName, copy] : bar->Copies.value(name)) {
                auto *placed = qobject_cast<QWidgetAction *>(bar->item(itemName));
                auto *b = qobject_cast<QToolButton *>(placed ? placed->defaultWidget() : nullptr);
                copy->setEnabled(b ? (b->defaultAction() ? b->defaultAction()->isEnabled() : b->isEnabled())
                                   : true);
                if (copy->isCheckable() && b && b->defaultAction())
                    copy->setChecked(b->defaultAction()->isChecked());
            }
        });
    }
    RefreshColorIcons();
}

void TMessageEditForm::ArrangeFormatBar()
{
    TComposerFormatBar *bar = FFormatBar;
    if (!bar || bar->Busy || bar->Gone || !FormatTB)
        return;
    bar->Busy = true;
    FormatTB->setUpdatesEnabled(false);
    FontsCB->setFixedWidth(ScaleToDPI(barFontEditWidth));
    FontsCB->view()->setMinimumWidth(std::max(FontsCB->view()->minimumWidth(), ScaleToDPI(barFontListWidth)));
    // The design's width is that of a box whose arrow is narrow: here the style's arrow takes more,
    // and the number must still show whole beside it.
    FontSizeCB->setFixedWidth(std::max(ScaleToDPI(barSizeEditWidth), FontSizeCB->sizeHint().width()));
    FontSizeCB->view()->setMinimumWidth(ScaleToDPI(barSizeListWidth));

    // Captions follow the language: the buttons without a command show theirs as tips, the
    // menus' copies as text.
    for (const auto &[name, placed] : bar->Items)
        if (auto *wa = qobject_cast<QWidgetAction *>(placed))
            if (auto *b = qobject_cast<QToolButton *>(wa->defaultWidget());
                b && !b->defaultAction() && Tag(b))
                b->setToolTip(LangText(-Tag(b)));
    for (const auto &copies : std::as_const(bar->Copies))
        for (const auto &[name, copy] : copies)
            copy->setText(LangText(-Tag(copy)));

    // The model of the items this window has, with the widths their widgets ask for.
    const int spacing = FormatTB->style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, FormatTB);
    QHash<QString, int> widths;
    for (const auto &[name, placed] : bar->Items) {
        auto *wa = qobject_cast<QWidgetAction *>(placed);
        QWidget *w = wa ? wa->defaultWidget() : nullptr;
        // A box of fixed width asks for more than it gets.
        widths.insert(name, w ? std::min(w->sizeHint().width(), w->maximumWidth()) + spacing : 0);
    }
    bar->Model = ComposerFormatBarModel(widths);
    QSet<int> hidden;
    for (const QString &id : Settings::MsgEdit.ToolbarHideItems)
        hidden.insert(id.toInt());
    const bool multiLine = Settings::MsgEdit.ToolbarMultiLine;
    QStyle *style = FormatTB->style();
    const int margins = 2 * style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, FormatTB) +
                        2 * style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, FormatTB);
    const int extension = style->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, FormatTB);
    QWidget *page = FormatTB->parentWidget();
    QWidget *emoji = EmojiSMI && EmojiSMI->isVisible() ? FormatTB->widgetForAction(EmojiSMI) : nullptr;
    const int available = page->contentsRect().width() - margins - (multiLine ? 0 : extension) -
                          (emoji ? emoji->sizeHint().width() + spacing : 0);
    LayoutToolbarModel(bar->Model, hidden, multiLine, available, ComposerFormatBarSteps());

    // Each item onto its row (one row unless the bar wraps); a hidden item stays where it is.
    const QList<int> rows = WrapToolbarRows(bar->Model, multiLine ? available : INT_MAX);
    for (qsizetype i = 0; i < bar->Items.size(); ++i) {
        QAction *placed = bar->Items[i].second;
        const int r = rows.value(i, -1);
        QToolBar *now = bar->holder(placed);
        QToolBar *to = r < 0 ? now : bar->row(r);
        if (to && now != to) {
            if (now)
                now->removeAction(placed);
            QAction *before = nullptr;
            for (qsizetype j = i + 1; j < bar->Items.size() && !before; ++j)
                if (to->actions().contains(bar->Items[j].second))
                    before = bar->Items[j].second;
            to->insertAction(before, placed);
        }
        placed->setVisible(r >= 0);
    }
    const bool barShown = FormatTB->isVisibleTo(this);
    for (QToolBar *r : bar->Rows) {
        bool used = false;
        for (QAction *a : r->actions())
            used = used || a->isVisible();
        r->setVisible(barShown && used);
    }
    for (auto it = bar->Copies.cbegin(); it != bar->Copies.cend(); ++it)
        for (const auto &[name, copy] : it.value())
            copy->setVisible(bar->Model.ChildVisible(it.key(), name));
    FormatTB->setUpdatesEnabled(true);
    FormatTB->update();
    bar->Busy = false;
}

void TMessageEditForm::FormatBarItemToggled(QAction *Item, bool Checked)
{
    if (Item && Tag(Item) != 0) {
        const QString id = QString::number(-Tag(Item));
        Settings::MsgEdit.ToolbarHideItems.removeAll(id);
        if (!Checked)
            Settings::MsgEdit.ToolbarHideItems.append(id);
    }
    ArrangeFormatBar();
}

void TMessageEditForm::FormatTBMouseDown(const QPoint &GlobalPos)
{
    TComposerFormatBar *bar = FFormatBar;
    if (!bar)
        return;
    // The items the user may hide, a separator where a fold-out menu ends a group.
    QList<TToolbarChoice> choices;
    for (const TBarItem &def : ComposerFormat::FormatBarItems()) {
        if (barIsMenu(def)) {
            if (!choices.isEmpty() && choices.last().Kind != TToolbarChoice::ckSeparator)
                choices.append({TToolbarChoice::ckSeparator, {}, {}, 0, true});
            continue;
        }
        QAction *placed = bar->item(def.Name);
        if (def.Id == 0 || !placed)
            continue;
        QIcon icon;
        if (auto *wa = qobject_cast<QWidgetAction *>(placed))
            if (auto *b = qobject_cast<QToolButton *>(wa->defaultWidget()))
                icon = b->icon();
        choices.append({TToolbarChoice::ckButton, LangText(def.Id), icon, def.Id, true});
    }
    while (!choices.isEmpty() && choices.last().Kind == TToolbarChoice::ckSeparator)
        choices.removeLast();
    QPointer<TMessageEditForm> self(this);
    PickToolbarButtons(
        GlobalPos + QPoint(8, 8), choices,
        [self](QAbstractButton *Picked) {
            if (!self || !self->FFormatBar)
                return;
            QAction *placed = nullptr;
            if (Picked)
                for (const auto &[name, action] : self->FFormatBar->Items)
                    if (Tag(action) == Tag(Picked))
                        placed = action;
            self->FormatBarItemToggled(placed, Picked && Picked->isChecked());
        },
        &Settings::MsgEdit.ToolbarMultiLine, &Settings::MsgEdit.ToolbarHideItems);
}
