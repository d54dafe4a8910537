#pragma once

// The tree picker: a borderless drop-down under (or above) a parent button that picks the parent
// of a to-do, a note or a password group among the items of its list, notebook or all groups,
// with a search box. The item itself and everything below it are never offered.
//
// The caller creates it with its own window as Owner, sets Item, ListID, Anchor and OnClose, and
// calls ShowAsDropDown, which returns at once. Any press outside, Esc or Cancel closes it with
// ModalResult left 0; OK, Enter or a double-click with QDialog::Accepted and SelectedID the chosen
// parent (0: none). OnClose runs once as it closes; the caller then deletes it later
// (deleteLater), forgets it, and calls Closed() on its TPickerReopenGuard so that the press on
// the parent button that closed it does not open it again. User-interface thread only.

#include "ui/common/tree_form_logic.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TItemListView;
class TQRVLItem;

class TTreeForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTreeForm(QWidget *Owner);
    ~TTreeForm() override;

    // Set by the caller: the item whose parent is picked (not owned), the to-do list or notebook
    // whose items are offered (not used for password groups), the control it drops down from.
    TQRVLItem *Item = nullptr;
    qint32 ListID = 0;
    QWidget *Anchor = nullptr;
    // The chosen parent, 0 for none; preset from the item when the picker opens.
    qint64 SelectedID = 0;
    int ModalResult = 0;
    std::function<void(TTreeForm &Picker)> OnClose;

    QLineEdit *SearchEd;
    QTreeWidget *TreeVT;
    QPushButton *OKBtn, *CancelBtn;
    QMenu *TreePM;
    QAction *OpenMI;

    void ShowAsDropDown();

    TTreeFormKind Kind() const { return m_kind; }
    bool ShownAbove() const { return FShownAbove; }
    // The offered items in the view's order (a test looks at them beside the tree).
    const QList<TPickCandidate> &Candidates() const { return m_candidates; }
    // The item id of a tree row; 0 for the "no parent" entry.
    qint64 RowID(const QTreeWidgetItem *Row) const;

public slots:
    void OKBtnClick();
    void CancelBtnClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void FillTree();
    void TreeVTFocusChanged();
    void TreeVTMouseMove(QPoint Pos);
    void TreePMPopup();
    void OpenMIClick();
    void loadCandidates();

    TTreeFormKind m_kind = TTreeFormKind::None;
    std::unique_ptr<TItemListView> FView;
    // The view's items after pruning, and what the rules need of each.
    QList<TQRVLItem *> m_items;
    QList<TPickCandidate> m_candidates;
    QSet<qint64> m_pagesLoaded;
    QString FSearchText;
    bool FShownAbove = false;
    bool m_shown = false;
    bool m_closing = false;
    Qt::Edges m_resizeEdges;
};
