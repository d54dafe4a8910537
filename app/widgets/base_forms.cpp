/*
 * Gives the program's windows their shared behaviour: coming to the front, toggling a custom-view
 * bar and running a dialog that blocks only its owner's window. While such a dialog runs, its
 * owner's top-level window stays in ModalOwnerHandles.
 */
#include "app/widgets/base_forms.h"

#include <QApplication>
#include <QScreen>

QList<QPointer<QWidget>> ModalOwnerHandles;

TSyncForm::TSyncForm(QWidget *parent, Qt::WindowFlags flags) : TLanguageForm(parent, flags)
{
}

bool TSyncForm::CustomBarVisible() const
{
    const QWidget *bar = findChild<QWidget *>(QStringLiteral("CustomizedPnl"));
    // isVisibleTo ignores whether the form itself is shown, so the answer also holds while the
    // form is hidden.
    return bar && bar->isVisibleTo(this) && !bar->isHidden();
}

void TSyncForm::setCustomBarVisible(bool visible)
{
    UpdateCustomizedPnl();
    if (QWidget *bar = findChild<QWidget *>(QStringLiteral("CustomizedPnl")))
        bar->setVisible(visible);
}

TAppWindowForm::TAppWindowForm(QWidget *owner, bool embedded)
    : TLanguageForm(embedded ? owner : nullptr, embedded ? Qt::Widget : Qt::Window), m_owner(owner)
{
}

void TAppWindowForm::Show()
{
    show();
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

TParentModalForm::TParentModalForm(QWidget *owner) : QDialog(owner)
{
}

namespace {

// Removes the owner from ModalOwnerHandles however the dialog ends.
struct ModalOwnerEntry
{
    explicit ModalOwnerEntry(QWidget *owner) : m_owner(owner) { ModalOwnerHandles.append(owner); }
    ~ModalOwnerEntry()
    {
        // Only one entry goes, so an owner with two nested dialogs stays listed until the outer
        // one ends.
        ModalOwnerHandles.removeOne(m_owner);
        // Null entries come from dialogs without an owner and from owners destroyed meanwhile.
        ModalOwnerHandles.removeAll(nullptr);
    }
    QPointer<QWidget> m_owner;
};

} // namespace

int TParentModalForm::ShowParentModal(bool doNotCenter)
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    ModalOwnerEntry entry(owner);
    if (!doNotCenter) {
        const QWidget *anchor = owner ? owner : QApplication::activeWindow();
        const QRect area = anchor ? anchor->frameGeometry() : screen()->availableGeometry();
        // The size must be settled before centring: a 300 by 200 dialog centred on (500, 400)
        // moves to (350, 300).
        adjustSize();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // Window modality blocks input to the owner chain only; the main window and other editors
    // stay usable. Without an owner the dialog is modal to the whole program.
    setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    const int result = exec();
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    return result;
}
