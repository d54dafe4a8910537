#pragma once

// The keys that two commands of one window answer to at once, with the focus where it stands. Qt
// gives such a key to neither command: the key does nothing but warn of an ambiguous shortcut. A
// command counts while its action is enabled and visible and one of its places works as Qt
// decides it: a shown, enabled widget of the window, or for a window shortcut also a menu reached
// from one (a menu bar's, a tool bar's or another menu's). A window or application shortcut works
// wherever the focus is; a shortcut of a widget with children while the focus is in that widget or
// below it; a widget shortcut while the focus is on the widget itself. A shortcut of a widget
// reached only through a menu works while the focus is in the menu, which takes the keys itself,
// and a context menu reaches nothing while it is closed: both are left out. Nor does a key count
// that the focus widget takes for itself (Qt asks it first: a text box keeps Ctrl+A and Ctrl+Z).
// For tests of windows; widgets and the user-interface thread only.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QShortcut>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

namespace qrvltest {

// One text per key that more than one command of Window answers to with the focus on Focus (the
// application's focus widget when null): the key, then the commands (object name and text).
inline QStringList ShortcutClashes(QWidget *Window, const QWidget *Focus = nullptr)
{
    if (!Focus)
        Focus = QApplication::focusWidget();
    const auto shownInWindow = [Window](const QWidget *W) {
        return W->isVisible() && W->isEnabled() && W->window() == Window;
    };
    const auto focusIn = [&](const QWidget *W, bool Children) {
        return Focus && (Focus == W || (Children && W->isAncestorOf(Focus)));
    };
    // Whether one of an action's places works with the focus where it is.
    std::function<bool(const QAction *, Qt::ShortcutContext, int)> works =
        [&](const QAction *Action, Qt::ShortcutContext Context, int Depth) {
            const bool windowWide = Context == Qt::WindowShortcut || Context == Qt::ApplicationShortcut;
            if (Depth > 8)
                return false;
            for (const QObject *place : Action->associatedObjects()) {
                if (const auto *menu = qobject_cast<const QMenu *>(place)) {
                    if (windowWide && works(menu->menuAction(), Context, Depth + 1))
                        return true;
                } else if (const auto *widget = qobject_cast<const QWidget *>(place);
                           widget && shownInWindow(widget) &&
                           (windowWide || focusIn(widget, Context == Qt::WidgetWithChildrenShortcut))) {
                    return true;
                }
            }
            return false;
        };

    // Every action of the window's widgets and of the menus they lead to.
    QSet<QAction *> actions;
    std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &List) {
        for (QAction *action : List) {
            if (actions.contains(action))
                continue;
            actions.insert(action);
            if (QMenu *menu = action->menu())
                collect(menu->actions());
        }
    };
    collect(Window->actions());
    for (QWidget *widget : Window->findChildren<QWidget *>())
        collect(widget->actions());

    QMap<QString, QStringList> byKey;
    const auto add = [&](const QList<QKeySequence> &Keys, const QString &Command) {
        for (const QKeySequence &key : Keys)
            if (!key.isEmpty())
                byKey[key.toString(QKeySequence::PortableText)] << Command;
    };
    for (QAction *action : actions)
        if (action->isEnabled() && action->isVisible() && !action->shortcuts().isEmpty() &&
            works(action, action->shortcutContext(), 0))
            add(action->shortcuts(), action->objectName() + QStringLiteral(" (") + action->text() + u')');
    for (QShortcut *shortcut : Window->findChildren<QShortcut *>()) {
        const auto *parent = qobject_cast<const QWidget *>(shortcut->parent());
        const Qt::ShortcutContext context = shortcut->context();
        const bool windowWide = context == Qt::WindowShortcut || context == Qt::ApplicationShortcut;
        if (shortcut->isEnabled() && parent && shownInWindow(parent) &&
            (windowWide || focusIn(parent, context == Qt::WidgetWithChildrenShortcut)))
            add(shortcut->keys(),
                shortcut->objectName() + QStringLiteral(" (shortcut of ") + parent->objectName() + u')');
    }
    // A key the focus widget takes itself (a text box's Ctrl+A, Ctrl+Z) never reaches a command.
    const auto focusTakes = [&](const QString &Key) {
        const QKeySequence sequence = QKeySequence::fromString(Key, QKeySequence::PortableText);
        if (!Focus || sequence.isEmpty())
            return false;
        QKeyEvent override(QEvent::ShortcutOverride, sequence[0].key(), sequence[0].keyboardModifiers());
        override.ignore();
        QCoreApplication::sendEvent(const_cast<QWidget *>(Focus), &override);
        return override.isAccepted();
    };
    QStringList clashes;
    for (auto it = byKey.begin(); it != byKey.end(); ++it)
        if (it.value().size() > 1 && !focusTakes(it.key())) {
            QStringList commands = it.value();
            commands.sort();
            clashes << it.key() + QStringLiteral(": ") + commands.join(QStringLiteral(", "));
        }
    return clashes;
}

} // namespace qrvltest
