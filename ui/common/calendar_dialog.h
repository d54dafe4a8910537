#pragma once

// The properties box of a calendar, a note tree or a to-do list: name, colour (16 preset cells,
// a custom colour in the last cell, or none), account, status, read-only and, for calendars, the
// default reminder. ShowCalendarProperties opens it; the box stores the object itself on OK.
//
// User-interface thread only.

#include "app/core/colors.h"
#include "app/widgets/base_forms.h"
#include "ui/common/calendar_logic.h"

#include <QLabel>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TAccountList;
class TCalendar;
class TQRVLItem;
class TTreeInfo;

// The 16 colour cells in two rows of eight.
class TColorCellsView : public QWidget
{
    Q_OBJECT
public:
    explicit TColorCellsView(QWidget *parent = nullptr);
    TColorCells Cells;
    QRect CellRect(int Cell) const;
    int CellAt(const QPoint &Pos) const;
    QSize sizeHint() const override;

signals:
    void Picked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A focusable link text that draws a focus frame while it has the focus; Enter or Space click it.
class TFocusLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TFocusLinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class TCalendarDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TCalendarDialog(QWidget *owner = nullptr);
    ~TCalendarDialog() override;

    // Loads the object's values into the box (FormShow).
    void SetObject(TQRVLItem *Obj);

    QWidget *Panel1;
    QLineEdit *NameEd;
    TColorCellsView *ColorsLV;
    TFocusLinkLabel *CustomLbl;
    TFocusLinkLabel *NoneLbl;
    QLabel *Label3;
    QComboBox *AccountsCB;
    QComboBox *StatusCB;
    QCheckBox *ReadOnlyCB;
    QLabel *Label4;
    QComboBox *DefReminderCB;
    QCheckBox *DontShowRemCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

public slots:
    void accept() override;
    void NoneLblClick();
    void CustomLblClick();
    void ReadOnlyCBClick();
    void StatusCBChange();
    void DefReminderCBClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Enter or Space on the colours or a link acts on it; true when it did.
    bool applyEnterTo(QWidget *Focus);
    void repaintColors();
    bool store();

    TQRVLItem *FObj = nullptr;
    TCalendar *FCalendar = nullptr;
    TTreeInfo *FTree = nullptr;
    std::unique_ptr<TAccountList> FAccounts;
    int FCustomStatusIndex = -1;
};

// The two questions the box asks in windows of their own, replaceable by the main window (and by
// tests): the colour dialog (a colour dialog preset to Colour by default) and the custom reminder
// lead (the compact reminder time box by default). Each returns true on OK.
struct TCalendarDialogHooks
{
    std::function<bool(QWidget *Owner, TColor &Colour)> PickColor;
    std::function<bool(QWidget *Owner, double &LeadDays)> AskLead;
};
TCalendarDialogHooks &CalendarDialogHooks();

// True on OK, after the object was stored (and a renamed or recoloured subscription's sync
// profiles followed it).
bool ShowCalendarProperties(QWidget *Owner, TQRVLItem *Obj);
