#pragma once

// TMessagesSubForm: the Today page's mail folders, grouped by account, each with its unread count;
// a click shows the folder or account in the mail module. New mail reported by the mail engine
// (meTodayNewMail) is merged per folder and recounted one folder per 200 ms tick, so a burst makes
// one recount instead of a rebuild. Reports reach the pane only while it is shown; a hidden pane is
// rebuilt by its next UpdateData. User-interface thread only.

#include "app/widgets/base_forms.h"
#include "modules/crossviews/core/today_rules.h"

#include <memory>
#include <vector>

class QLabel;
class QStandardItemModel;
class QTimer;
class QTreeView;
class TDB;
class TMailFolderView;

class TMessagesSubForm : public TSyncForm
{
    Q_OBJECT
public:
    TMessagesSubForm(QWidget *Parent, TDB &DB);
    ~TMessagesSubForm() override;

    void UpdateData() override;
    void LanguageChanged() override;

    TMailFolderView &FolderView() const { return *FFolderView; }
    const std::vector<TTodayMailRow> &Rows() const { return FRows; }
    QTreeView *List() const { return MessVT; }
    // The sum of the visible rows' heights, which the Today window sizes the column by.
    int RowsHeight() const;

    // The handler of meTodayNewMail: the folder waits for its recount.
    void WMTodayNewMail(qint64 idFolder);

signals:
    // A folder's counts were read again after new mail.
    void FolderRecounted(qint64 idFolder);
    // The pane was rebuilt after new mail for a folder it did not know.
    void Rebuilt();

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    void UpdateMessagesTimerTimer();
    void MessVTMouseUp(const QModelIndex &Index);

    TDB &FDB;
    std::unique_ptr<TMailFolderView> FFolderView;
    std::vector<TTodayMailRow> FRows;
    TTodayPendingFolders FPendingFolders;
    QLabel *MessagesCaptionLbl = nullptr;
    QTreeView *MessVT = nullptr;
    QStandardItemModel *FModel = nullptr;
    QTimer *UpdateMessagesTimer = nullptr;
};
