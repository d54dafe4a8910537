/*
 * A line edit for renaming in place that reports how the edit ends through callbacks: Enter,
 * Escape, loss of focus, or a mouse press elsewhere in the program, seen by an application-wide
 * event filter. The owner decides what each means and calls Release to retire the box.
 */
#include "ui/tabs/tab_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

TTabEdit::TTabEdit(QWidget *parent) : QLineEdit(parent)
{
    // A press anywhere else in the program ends the rename.
    qApp->installEventFilter(this);
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (OnTextChange)
            OnTextChange(text);
    });
}

TTabEdit::~TTabEdit()
{
    // Covers a box deleted without Release; removing the filter a second time does nothing.
    qApp->removeEventFilter(this);
}

// Runs a copy of the handler, because the handler may call Release, which clears OnExit.
void TTabEdit::Exit()
{
    if (auto handler = OnExit)
        handler();
}

void TTabEdit::Release()
{
    if (m_released)
        return;
    m_released = true;
    // The handlers are cleared before hide, which can take the focus away and so lead to Exit.
    OnCancel = nullptr;
    OnEscape = nullptr;
    OnEnter = nullptr;
    OnExit = nullptr;
    OnTextChange = nullptr;
    qApp->removeEventFilter(this);
    hide();
    // Deletion waits for the event loop, since Release may be running inside one of the box's own
    // event handlers.
    deleteLater();
}

void TTabEdit::keyPressEvent(QKeyEvent *event)
{
    // Copies: the handler may release the box.
    if (event->key() == Qt::Key_Escape) {
        if (auto handler = OnEscape)
            handler();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto handler = OnEnter)
            handler();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TTabEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    Exit();
}

bool TTabEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_released && isVisible()) {
        // The filter also sees objects that are not widgets, such as windows; the cast gives null
        // for them and they are passed over.
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inside = widget && (widget == this || isAncestorOf(widget)) &&
                            rect().contains(mapFromGlobal(mouse->globalPosition().toPoint()));
        // Presses on the owning strip itself select tabs, which commits through the selection.
        const bool onOwner = widget == parentWidget();
        if (widget && widget->isWidgetType() && !inside && !onOwner) {
            if (auto handler = OnCancel)
                handler();
        }
    }
    return QLineEdit::eventFilter(watched, event);
}
