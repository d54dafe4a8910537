// The contacts window's top toolbar (the column filter's button, the user's layout, its menu with
// the remove entry and the customizer) and the quick-filter bar's captions, shown as far as the
// bar's width allows.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_view_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "ui/common/table_pictures.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace {

// The number of the entry's text in the language files. The entry's tag holds it negated, and
// CustToolbarPMPopup looks the text up by it at each opening.
enum : int {
    tlbTxtRemove = 567,
};

// Property of the remove entry: the toolbar item it removes.
const char tlbRemoveItem[] = "toolbarItem";
// A button whose caption never shows carries a negative help context.
const char tlbHelpContext[] = "helpContext";

// Runs the bar's caption fitting whenever the bar changes size.
class TlbResizeWatch : public QObject
{
public:
    // The watched widget becomes the parent and so owns the watcher, which is why setupToolbar can
    // create one and keep no pointer. The callback has to stay callable for as long as that widget
    // lives.
    TlbResizeWatch(QWidget *Watched, std::function<void()> OnResize)
        : QObject(Watched), m_onResize(std::move(OnResize))
    {
        Watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // Qt sends the resize event after the geometry has changed, so the callback already reads
        // the new width.
        if (Event->type() == QEvent::Resize)
            m_onResize();
        // False passes the event on; true would keep the bar from handling its own resize.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

enum class TlbPicture { Pin, Tag, Clip, Phone, Mail, House };

// The quick filters' small pictures, drawn in the bar's ink so that both looks show them.
QIcon tlbFilterIcon(TlbPicture Picture, const QColor &Ink)
{
    // All coordinates below lie in this 16 by 16 square. A new pixmap starts with undefined
    // content, hence the transparent fill before painting.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (Picture) {
    case TlbPicture::Pin:
        p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
        p.drawLine(QPointF(8, 8.2), QPointF(8, 14.5));
        break;
    case TlbPicture::Tag:
        p.drawPolygon(QPolygonF(
            {QPointF(2.5, 2.5), QPointF(8.5, 2.5), QPointF(14, 8), QPointF(8, 14), QPointF(2.5, 8.5)}));
        p.drawEllipse(QPointF(5.5, 5.5), 1, 1);
        break;
    // This picture is a ready pixmap that the pen cannot colour, so the ink only picks the
    // variant: white ink (lightness 255) passes true, black ink (0) passes false.
    case TlbPicture::Clip:
        // The lists' own attachment picture.
        p.drawPixmap(0, 0, TableIconPixmap(TablePicture::picAttachment, Ink.lightness() > 128));
        break;
    case TlbPicture::Phone:
        p.drawRoundedRect(QRectF(4.5, 1.5, 7, 13), 1.5, 1.5);
        p.drawLine(QPointF(7, 12), QPointF(9, 12));
        break;
    case TlbPicture::Mail:
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
        break;
    case TlbPicture::House:
        p.drawPolyline(QPolygonF({QPointF(1.5, 8), QPointF(8, 2), QPointF(14.5, 8)}));
        p.drawPolyline(
            QPolygonF({QPointF(3.5, 6.5), QPointF(3.5, 14), QPointF(12.5, 14), QPointF(12.5, 6.5)}));
        p.drawRect(QRectF(6.5, 10, 3, 4));
        break;
    }
    // The painter must let go of the pixmap before the icon takes its copy.
    p.end();
    return QIcon(pixmap);
}

} // namespace

// Needs FilterAction and the menus of setupViewMenu: CustToolbarMI, made there, is shared with the
// context menu built here.
void TContactsForm::setupToolbar()
{
    // The column filter's button after what the toolbar holds already; the user's layout, else the
    // default one, then arranges them.
    if (!TopTB->actions().contains(FilterAction))
        TopTB->addAction(FilterAction);
    const QString defaultLayout = DefaultToolbarLayout(QStringLiteral("Contacts"));
    const QString layout =
        Settings::Contacts.MainToolbarOrder.isEmpty() ? defaultLayout : Settings::Contacts.MainToolbarOrder;
    // A bar that already stands in the wanted order is left as it is.
    if (layout != ToolbarLayoutText(TopTB))
        ApplyToolbarLayout(TopTB, layout, false);
    TopTB->setToolButtonStyle(Settings::Contacts.MainToolbarHideText ? Qt::ToolButtonIconOnly
                                                                     : Qt::ToolButtonTextOnly);

    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(QString());
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    SetTag(RemoveTBItemMI, -tlbTxtRemove);
    connect(RemoveTBItemMI, &QAction::triggered, this, [this] { RemoveToolbarItemClick(); });
    if (CustToolbarMI)
        CustToolbarPM->addAction(CustToolbarMI);
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    // The remove entry is prepared before the menu opens, because its text and visibility depend
    // on the item under the mouse.
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });

    // The quick-filter bar: each filter's picture, its caption while there is room; the pin shows
    // its picture only.
    const std::pair<QToolButton *, TlbPicture> pictures[] = {
        {QFPinBtn, TlbPicture::Pin},         {QFTagsBtn, TlbPicture::Tag},
        {QFAttachmentBtn, TlbPicture::Clip}, {QFPhonesBtn, TlbPicture::Phone},
        {QFEMailsBtn, TlbPicture::Mail},     {QFAddressesBtn, TlbPicture::House},
    };
    // The colour is painted into the pixmaps, so the pictures keep the ink that the palette has at
    // this point.
    const QColor ink = QuickFilterTB->palette().color(QPalette::WindowText);
    for (const auto &[button, picture] : pictures) {
        button->setIcon(tlbFilterIcon(picture, ink));
        button->setToolButtonStyle(button == QFPinBtn ? Qt::ToolButtonIconOnly
                                                      : Qt::ToolButtonTextBesideIcon);
    }
    // QuickFilterTBResize reads a negative value as "no caption", so the pin stays a bare picture
    // however wide the bar gets.
    QFPinBtn->setProperty(tlbHelpContext, -1);
    // With the width ignored, the captions put no demand on the window's layout. The bar's width
    // is then the room it is given, which the fitting relies on.
    QuickFilterTB->setSizePolicy(QSizePolicy::Ignored, QuickFilterTB->sizePolicy().verticalPolicy());
    new TlbResizeWatch(QuickFilterTB, [this] { QuickFilterTBResize(); });
}

// Hides the remove entry and forgets its item first, then brings both back if the item under Pos
// may go. An earlier opening's item therefore cannot linger.
void TContactsForm::CustToolbarPMPopup(QPoint Pos)
{
    RemoveTBItemMI->setText(LangText(tlbTxtRemove));
    RemoveTBItemMI->setVisible(false);
    RemoveTBItemMI->setProperty(tlbRemoveItem, QVariant());
    QAction *under = TopTB->actionAt(Pos);
    // Empty space on the bar gives -1, and the separator test below is then skipped.
    const int index = under ? int(TopTB->actions().indexOf(under)) : -1;
    if (!Contacts::ContactsToolbarItemRemovable(index,
                                                index >= 0 && TToolbarActions(TopTB).isSeparator(index)))
        return;
    // Stored as a QObject pointer, the type RemoveToolbarItemClick reads back before casting to an
    // action.
    RemoveTBItemMI->setProperty(tlbRemoveItem, QVariant::fromValue(static_cast<QObject *>(under)));
    RemoveTBItemMI->setVisible(true);
}

void TContactsForm::RemoveToolbarItemClick()
{
    // With no item stored, the cast yields null and RemoveToolbarItem is handed that. When it
    // reports false, neither the setting nor the main window hears of the click.
    auto *item = qobject_cast<QAction *>(RemoveTBItemMI->property(tlbRemoveItem).value<QObject *>());
    if (!RemoveToolbarItem(TopTB, item))
        return;
    Settings::Contacts.MainToolbarOrder = ToolbarLayoutText(TopTB);
    if (ContactsServices().ModuleToolbarChanged)
        ContactsServices().ModuleToolbarChanged();
}

void TContactsForm::CustToolbarMIClick()
{
    // The dialog works on a copy, so cancelling leaves the stored switch alone.
    bool hideText = Settings::Contacts.MainToolbarHideText;
    const QString defaultLayout = DefaultToolbarLayout(QStringLiteral("Contacts"));
    // A hook, when set, answers in place of the dialog.
    const bool confirmed = CustomizeToolbarHook ? CustomizeToolbarHook(TopTB, defaultLayout, hideText)
                                                : ShowToolbarCustomizer(TopTB, defaultLayout, hideText);
    if (!confirmed)
        return;
    Settings::Contacts.MainToolbarHideText = hideText;
    TopTB->setToolButtonStyle(hideText ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    // The layout is read back from the bar itself. The default goes along because setupToolbar
    // takes an empty setting to mean the default layout.
    Settings::Contacts.MainToolbarOrder = ToolbarLayoutSetting(ToolbarLayoutText(TopTB), defaultLayout);
    if (ContactsServices().ModuleToolbarChanged)
        ContactsServices().ModuleToolbarChanged();
}

// Takes captions away until the buttons fit, then gives back those that have room. Returns early
// while the bar or the pin does not exist.
void TContactsForm::QuickFilterTBResize()
{
    QToolBar *bar = QuickFilterTB;
    if (!bar || !QFPinBtn)
        return;
    // The bar hides the buttons that overflow it: whether one counts is its action's visibility.
    std::vector<std::pair<QAction *, QToolButton *>> buttons;
    // Separators and other widgets fail the cast and are left out.
    for (QAction *action : bar->actions())
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            buttons.emplace_back(action, button);
    const auto need = [bar] { return ToolbarNeededWidth(bar); };
    // Rebuilt on every call, since each switch changes a button's style. Hidden buttons stay in
    // the list, so an index into it is also an index into buttons.
    const auto items = [&] {
        QList<Contacts::TCaptionItem> list;
        for (const auto &[action, button] : buttons)
            list.append({action->isVisible(), button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon,
                         button->property(tlbHelpContext).toInt() < 0});
        return list;
    };
    const int room = bar->width();
    while (need() > room) {
        const int at = Contacts::CaptionItemToSwitch(items(), true);
        // No caption is left to take away: the bar stays too narrow and the loop must end.
        if (at < 0)
            break;
        buttons[size_t(at)].second->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    for (;;) {
        const int at = Contacts::CaptionItemToSwitch(items(), false);
        if (at < 0)
            break;
        QToolButton *button = buttons[size_t(at)].second;
        // The caption's text width plus 12 pixels must fit as well. With 180 pixels of room and
        // 150 needed, a 40 pixel caption would take 202 and stays off; a 15 pixel one takes 177
        // and comes back.
        if (room < need() + button->fontMetrics().horizontalAdvance(button->text()) + 12)
            break;
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}
