#pragma once

// The pop-up under a list's column header that picks which values of the column stay visible: a
// search over the values, a check list (or a year/month/day tree for dates) and, for the tags
// column, any-of or all-of. Borderless, resized by its edges, closed as Cancel when it loses
// activation; it frees itself on close. The module window fills Variants, calls ShowVariants,
// shows it, and on OnClose with ModalResult OK writes Result() into its filter lines
// (SetFilterColumnLines). User-interface thread only.

#include "ui/common/filter_variants.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFilterForm : public QWidget
{
    Q_OBJECT
public:
    explicit TFilterForm(QWidget *parent = nullptr);
    ~TFilterForm() override;

    QLabel *WaitLBL, *Label1;
    QComboBox *LogicCB;
    QLineEdit *SearchEd;
    QListWidget *VariantsLB;
    QTreeWidget *VariantsVT;
    QPushButton *OKBtn, *CancelBtn;

    // Filled by the caller before ShowVariants.
    TFilterVariants Variants;
    qint32 FFieldID = 0;
    bool FDates = false;
    // Date mode: each value's Number is its day already (0 for the empty value), so the day
    // tree need not read the texts back into days.
    bool FDayNumbers = false;

    // QDialog::Accepted after OK, else Rejected.
    int ModalResult = 0;
    // The chosen values and flags after OK (empty: no filter on the column).
    const QStringList &Result() const { return m_result; }
    // Called once as the pop-up closes, before it is freed.
    std::function<void(TFilterForm *)> OnClose;

    void ShowVariants();
    void FillVariants();
    // Places the pop-up under a list's column: its right edge on the column's, its top on Top's
    // (the list or its rows), kept on the screen where it would fall off the left only in part.
    void PlaceUnderColumn(const class QHeaderView *Header, int Column, const QWidget *Top);
    // Takes the column's filter lines as the chosen values, keep mode and all-of choice, lays out
    // the values and shows the pop-up.
    void ShowWithLines(const QStringList &Lines, qint32 FieldID, const QString &EmptyText);

public slots:
    void OKBtnClick();
    void CancelBtnClick();
    void UpdateButtons();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fillDates();
    void buildMonthDays(QTreeWidgetItem *month);
    void VariantsLBClickCheck(QListWidgetItem *item);
    void VariantsVTChecked();
    void showEntryStates();

    TFilterEntries m_entries;
    QList<TFilterVariants::TDayGroup> m_groups;
    // Per day group its item, null while its month was never opened.
    QList<QTreeWidgetItem *> m_dayItems;
    // Per month of the tree its item and its day groups, in day order.
    struct TMonthDays
    {
        QTreeWidgetItem *Item = nullptr;
        QList<int> Groups;
        bool Built = false;
    };
    QList<TMonthDays> m_months;
    // Per day group its month's place in m_months (-1 for the empty date).
    QList<int> m_groupMonth;
    QTreeWidgetItem *m_root = nullptr;
    QString FSearchText;
    QStringList m_result;
    int FResizeEdges = 0;
    bool m_filling = false;
    bool m_closing = false;
};
