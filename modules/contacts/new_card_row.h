#pragma once

// One row of the new-style card: a panel holding the field's name, its value editor and, for
// phones, addresses and check lists, a button. Rows of the names, phones, internet and address
// sections live as long as the window and are refilled for each contact.

#include <QWidget>

class QLabel;
class QToolButton;
class TDateFieldFrame;

class TNewCardRow : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The field of the row; the head field for every row of an address.
    qint32 Tag = 0;
    QLabel *Label = nullptr;
    // The value editor: a rich-text frame, a line edit, a combo box, a check box, a label (yes/no
    // values) or a panel with the value and its "..." button (check lists, membership).
    QWidget *Editor = nullptr;
    // The editor's own field: the part of an address (the row's Tag names its head).
    qint32 EditorTag = 0;
    QToolButton *Button = nullptr;
    // The reminder frame of a date row (only its date picker shows).
    TDateFieldFrame *DateFrame = nullptr;
};
