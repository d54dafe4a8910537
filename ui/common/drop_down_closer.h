#pragma once

// While a drop-down of a control shows: closes it on a button press outside the control and the
// drop-down, and when the control's window moves, is resized or loses the activation. A platform
// that activates the drop-down itself gets the activation handed back to the control's window.

#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class TDropDownCloser : public QObject
{
public:
    TDropDownCloser(QWidget *control, QWidget *dropDown, std::function<void()> close);
    ~TDropDownCloser() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_dropDown;
    std::function<void()> m_close;
    QRect m_formGeometry;
};

// The base of the controls' candidate lists: a frameless tool-tip window (never activated, on any
// platform) that selects the row under the mouse. Each control's list decides what a click does.
class TDropDownListBase : public QListWidget
{
public:
    explicit TDropDownListBase(QWidget *owner);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};
