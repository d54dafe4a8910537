#pragma once

// The customizer of a module window's toolbar: which commands show, in which order and group,
// where gaps go, and whether buttons show their texts. It works on its two lists and touches the
// toolbar only on OK (Reset reads the default from the toolbar and puts it straight back).
// User-interface thread only.

#include "app/widgets/base_forms.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QListWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolBar;

// A list whose start and second-group entries ignore mouse presses, so they never become current
// by a click.
class TToolbarEntryListBox : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class TCustomizeToolbarDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TCustomizeToolbarDialog(QToolBar *Toolbar, const QString &DefaultLayout, QWidget *owner = nullptr);

    QLabel *Label1, *Label2;
    TToolbarEntryListBox *DisabledItemsLB, *EnabledItemsLB;
    QPushButton *IncludeBtn, *ExcludeBtn, *MoveUpBtn, *MoveDownBtn, *ResetBtn;
    QCheckBox *HideTextCB;
    QPushButton *OKBtn, *CancelBtn;

    const TToolbarEntries &ShownEntries() const { return m_shown; }
    const TToolbarEntries &HiddenEntries() const { return m_hidden; }

    void FillLists();
    // Lays the toolbar out as the shown list says.
    void RebuildToolbar();

public slots:
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void MoveUpBtnClick();
    void MoveDownBtnClick();
    void ResetBtnClick();
    void UpdateControls();

private:
    void EnabledItemsLBClick(int Row);
    void readSelection();
    void showLists(int ShownCurrent);
    void moveCurrent(int Step);
    QString entryText(const TToolbarEntry &Entry) const;

    QToolBar *FToolbar;
    QString FDefaultLayout;
    int FLastIndex = -1;
    TToolbarEntries m_shown, m_hidden;
    bool m_showing = false;
};

// True on OK: the toolbar is then laid out anew and HideText holds the dialog's choice.
bool ShowToolbarCustomizer(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText);
