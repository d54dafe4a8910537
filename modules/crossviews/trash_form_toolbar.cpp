// The trash window's tool bar menu: remove the button under the mouse or open the customizer;
// either way the new layout is kept in the settings (empty while it is the default one).

#include "modules/crossviews/trash_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/toolbar_layout.h"
#include "ui/common/toolbar_customizer.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVariant>

#include <utility>

namespace {

// Ids passed to LangText for the two menu entries; their negated values become the actions' tags,
// so Remove carries -567.
enum : int {
    ttbTxtRemove = 567,
    ttbTxtCustomize = 544,
};
// Key of the dynamic property that carries the clicked tool bar action from CustToolbarPMPopup to
// RemoveToolbarItemClick.
const char ttbRemoveItem[] = "toolbarItem";

QString ttbDefaultLayout()
{
    return DefaultToolbarLayout(QStringLiteral("Trash"));
}

// Tells the rest of the program about a new layout. The callback is optional, and listeners that
// read the settings rely on them being written before this call.
void ttbToolbarChanged()
{
    if (TrashServices().ToolbarChanged)
        TrashServices().ToolbarChanged();
}

} // namespace

// TopTB, FilterTBSMI and LayoutPM must exist before this runs, since it tags their actions and
// hooks into the bar.
void TTrashForm::createToolbarMenu()
{
    // The filter and layout buttons form the second group, which the customizer keeps apart.
    for (auto [action, tag] : {std::pair{FilterTBSMI, -1924}, std::pair{LayoutPM->menuAction(), -6042}}) {
        SetTag(action, tag);
        SetToolbarGroupIndex(action, 2);
    }
    // An empty setting means the default, so the bar stays as it was built. A text equal to the
    // present layout is skipped too, which saves rebuilding the bar.
    const QString layout = Settings::Trash.MainToolbarOrder;
    if (!layout.isEmpty() && layout != ToolbarLayoutText(TopTB))
        ApplyToolbarLayout(TopTB, layout, false);

    CustToolbarPM = new QMenu(this);
    CustToolbarPM->setObjectName(QStringLiteral("CustToolbarPM"));
    RemoveTBItemMI = CustToolbarPM->addAction(LangText(ttbTxtRemove));
    RemoveTBItemMI->setObjectName(QStringLiteral("RemoveTBItemMI"));
    SetTag(RemoveTBItemMI, -ttbTxtRemove);
    connect(RemoveTBItemMI, &QAction::triggered, this, [this] { RemoveToolbarItemClick(); });
    CustToolbarMI = CustToolbarPM->addAction(LangText(ttbTxtCustomize));
    CustToolbarMI->setObjectName(QStringLiteral("CustToolbarMI"));
    SetTag(CustToolbarMI, -ttbTxtCustomize);
    connect(CustToolbarMI, &QAction::triggered, this, [this] { CustToolbarMIClick(); });
    TopTB->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup handler runs first because it decides whether the remove entry is visible. Pos is
    // relative to the tool bar, while popup() needs screen coordinates.
    connect(TopTB, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        CustToolbarPMPopup(Pos);
        CustToolbarPM->popup(TopTB->mapToGlobal(Pos));
    });
}

void TTrashForm::CustToolbarPMPopup(QPoint Pos)
{
    // Start from the hidden, empty state, so that an early return cannot leave the action of an
    // earlier right click behind.
    RemoveTBItemMI->setVisible(false);
    RemoveTBItemMI->setProperty(ttbRemoveItem, QVariant());
    QAction *under = TopTB->actionAt(Pos);
    // A click on empty space gives -1 and the fixed items are 0 and 1, so the first removable
    // position is 2.
    const int index = under ? int(TopTB->actions().indexOf(under)) : -1;
    // The empty-trash button and the separator after it belong to the window, not to the layout.
    if (index < 2 || TToolbarActions(TopTB).isSeparator(index))
        return;
    RemoveTBItemMI->setProperty(ttbRemoveItem, QVariant::fromValue(static_cast<QObject *>(under)));
    RemoveTBItemMI->setVisible(true);
}

void TTrashForm::RemoveToolbarItemClick()
{
    // A missing property yields a null item here. When nothing is removed, neither the settings
    // nor the listeners are touched.
    auto *item = qobject_cast<QAction *>(RemoveTBItemMI->property(ttbRemoveItem).value<QObject *>());
    if (!RemoveToolbarItem(TopTB, item))
        return;
    Settings::Trash.MainToolbarOrder = ToolbarLayoutText(TopTB);
    ttbToolbarChanged();
}

void TTrashForm::CustToolbarMIClick()
{
    // The customizer works on a copy of the flag, so cancelling leaves the stored one alone. A set
    // CustomizeToolbarHook takes the place of the dialog and receives the same arguments.
    bool hideText = Settings::Trash.MainToolbarHideText;
    const QString defaultLayout = ttbDefaultLayout();
    const bool confirmed = CustomizeToolbarHook ? CustomizeToolbarHook(TopTB, defaultLayout, hideText)
                                                : ShowToolbarCustomizer(TopTB, defaultLayout, hideText);
    if (!confirmed)
        return;
    Settings::Trash.MainToolbarHideText = hideText;
    Settings::Trash.MainToolbarOrder = ToolbarLayoutSetting(ToolbarLayoutText(TopTB), defaultLayout);
    ttbToolbarChanged();
}
