#pragma once

// The accessibility tree as a screen reader meets it: what it can reach, what it operates and by
// which name. For GoogleTest tests of windows (needs a QApplication).

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace qrvltest {

inline bool hasPressAction(QAccessibleInterface *iface)
{
    const QAccessibleActionInterface *actions = iface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Whether a user operates the element: then it needs a name of its own.
inline bool isInteractive(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::PageTab:
        return true;
    default:
        break;
    }
    // Anything else that can be pressed, such as a text panel that opens a window.
    return hasPressAction(iface);
}

// One line for a failure message: role, name, value and the object behind it.
inline QString describeAccessible(QAccessibleInterface *iface)
{
    QString object;
    for (QAccessibleInterface *at = iface; at && object.isEmpty(); at = at->parent())
        if (at->object())
            object = QString::fromLatin1(at->object()->metaObject()->className()) + u' ' +
                     at->object()->objectName() + (at == iface ? QString() : QStringLiteral(" (inside)"));
    return QStringLiteral("role %1 name \"%2\" value \"%3\" of %4")
        .arg(int(iface->role()))
        .arg(iface->text(QAccessible::Name), iface->text(QAccessible::Value), object);
}

// Whether a user cannot reach the element: a closed menu counts as shown, and so do its entries
// unless their command is hidden.
inline bool hidden(QAccessibleInterface *iface)
{
    if (const auto *action = qobject_cast<QAction *>(iface->object()))
        return !action->isVisible();
    return iface->role() != QAccessible::PopupMenu && iface->state().invisible;
}

// Calls visit for root and everything below it that a user can reach, in child order. Hidden
// parts are left out, except the entries of a closed menu: they show when it opens.
inline void walkAccessible(QAccessibleInterface *root,
                           const std::function<void(QAccessibleInterface *)> &visit)
{
    std::set<QAccessibleInterface *> seen;
    const std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *iface,
                                                                      int depth) {
        if (!iface || !iface->isValid() || depth > 40 || !seen.insert(iface).second)
            return;
        if (hidden(iface))
            return;
        visit(iface);
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), depth + 1);
    };
    walk(root, 0);
}

// What a screen reader could not tell apart: shown, enabled elements a user operates with no name,
// or named only by the value they hold.
inline QStringList unnamedControls(QAccessibleInterface *root)
{
    QStringList found;
    walkAccessible(root, [&](QAccessibleInterface *iface) {
        if (!isInteractive(iface) || iface->state().disabled)
            return;
        const QString name = iface->text(QAccessible::Name).trimmed();
        const QString value = iface->text(QAccessible::Value).trimmed();
        if (name.isEmpty() || (!value.isEmpty() && name == value))
            found << describeAccessible(iface);
    });
    return found;
}

// Whether the element is a button to the eye: a push button, a button with a menu, or a toggle
// (a tool or push button that stays down; a check box of its own is not one).
inline bool isButton(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
        return true;
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return qobject_cast<QAbstractButton *>(iface->object()) && !iface->object()->inherits("QCheckBox") &&
               !iface->object()->inherits("QRadioButton");
    default:
        return false;
    }
}

// The buttons a user sees with no name a screen reader could speak, greyed ones too: a greyed
// button is still read out.
inline QStringList unnamedButtons(QAccessibleInterface *root)
{
    QStringList found;
    walkAccessible(root, [&](QAccessibleInterface *iface) {
        if (isButton(iface) && iface->text(QAccessible::Name).trimmed().isEmpty())
            found << describeAccessible(iface);
    });
    return found;
}

// A label's caption as a screen reader reads it: a QLabel, or the button that stands as the label
// of a field it picks, without the "&" of its accelerator.
inline QString spokenCaption(const QWidget *label)
{
    QString text;
    if (const auto *l = qobject_cast<const QLabel *>(label))
        text = l->text();
    else if (const auto *b = qobject_cast<const QAbstractButton *>(label))
        text = b->text();
    return text.replace(QLatin1String("&&"), QString(QChar(1))).remove(u'&').replace(QChar(1), u'&');
}

// Fields (first) whose accessible name is not the caption of their label (second).
inline QStringList misnamedFields(const std::vector<std::pair<QWidget *, QWidget *>> &fields)
{
    QStringList found;
    for (const auto &[field, label] : fields) {
        const QString expected = spokenCaption(label);
        const QString name = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
        if (expected.isEmpty() || name != expected)
            found << QStringLiteral("%1 %2: \"%3\", its label says \"%4\"")
                         .arg(QLatin1String(field->metaObject()->className()), field->objectName(), name,
                              expected);
    }
    return found;
}

} // namespace qrvltest
