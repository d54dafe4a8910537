#pragma once

// The edit box laid over a tab face while its caption is renamed in place. The owner wires the
// handlers; the box only turns keys, focus loss and presses elsewhere into them. It is never
// deleted inside one of its own handlers: Release() detaches it and frees it from the event loop.

#include <QLineEdit>

#include <functional>

class TTabEdit : public QLineEdit
{
public:
    explicit TTabEdit(QWidget *parent);
    ~TTabEdit() override;

    std::function<void()> OnCancel;  // a press elsewhere (ends the rename as a commit)
    std::function<void()> OnEscape;  // Escape
    std::function<void()> OnEnter;   // Enter or Return
    std::function<void()> OnExit;    // the box loses the focus, or the selection moves away
    std::function<void(const QString &)> OnTextChange;

    // Ends the rename as the box losing the focus does; the selection protocol calls it before it
    // asks OnChanging.
    void Exit();
    // Cuts every handler and frees the box later.
    void Release();
    bool Released() const { return m_released; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_released = false;
};
