#pragma once

// The toolbar-button chooser: a drop-down that lists a toolbar's buttons as check boxes (checked:
// shown on the toolbar) and offers one row or several rows of buttons. Every click is reported at
// once, so the caller updates its toolbar and settings while the chooser stays open. It closes on a
// press outside it (a press on its open row list does not count) and frees itself. Only one chooser
// is open at a time. User-interface thread.

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;

// One entry of the chooser, in toolbar order.
struct TToolbarChoice
{
    enum TKind { ckButton, ckSeparator };
    TKind Kind = ckButton;
    QString Caption;
    QIcon Icon;
    int Id = 0;          // the command id the hidden list holds
    bool Visible = true; // shown on the toolbar now (used when no hidden list is given)
};

// Item: the check box the user clicked (its Tag is minus the command id); nullptr when the row
// mode changed.
using TToolbarPicked = std::function<void(QAbstractButton *Item)>;

class TSelTBItemsDialog : public QFrame
{
public:
    explicit TSelTBItemsDialog(QWidget *Parent = nullptr);

    QLabel *Label1 = nullptr;
    QFrame *Shape1 = nullptr;
    QWidget *ItemsTB = nullptr;
    QFrame *Shape2 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *NumRowsCB = nullptr;

    QList<QCheckBox *> CheckItems() const { return m_items; }
    void Fill(const QList<TToolbarChoice> &Items, const QStringList *Hidden);
    void NumRowsCBClick(int Index);

    TToolbarPicked FOnChange;
    bool *FMultiLine = nullptr;

private:
    QList<QCheckBox *> m_items;
};

// Opens the chooser with its top-left corner at At (screen coordinates; moved and shrunk into the
// desktop). MultiLine is the caller's row mode, changed in place; Hidden, when given, lists the
// ids of hidden buttons (otherwise an entry's Visible decides its check). Returns the open chooser.
TSelTBItemsDialog *PickToolbarButtons(const QPoint &At, const QList<TToolbarChoice> &Items,
                                      TToolbarPicked Changed, bool *MultiLine, const QStringList *Hidden);
// The open chooser, if any.
TSelTBItemsDialog *OpenToolbarChooser();
