#pragma once

// The properties box of the modules: for a stored item its creation and change times (for a
// contact the last mails exchanged with it, for a message its size) and the page of its earlier
// versions, which can be previewed and restored; for a mail folder or account its messages and
// storage counted live, the server quota, show-unread and the auto-archive settings; for a trash
// entry its creation, change and deletion times. ShowItemProperties and ShowDeletedItemProperties
// open it.
//
// User-interface thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "items/core/item_types.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class TDB;
class TDeletedItem;
class THistoryList;
class TListTreeView;
class TMailCountThread;
class TMailPropertiesObject;
class TQRVLItem;
class TTreeModel;
class THistoryTreeRow;

class TPropertiesDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TPropertiesDialog(QWidget *owner = nullptr);
    ~TPropertiesDialog() override;

    // One of the three; the objects stay the caller's. DB is the database whose earlier versions
    // the history page lists.
    void SetItem(TQRVLItem *Item, TDB *DB);
    void SetMailObject(TMailPropertiesObject *Object);
    void SetDeletedItem(TDeletedItem *Entry, TDB *DB);

    int HistorySort() const { return FHistorySort; }
    // A last-mail link: with Alt the message is selected in the mail module, else opened.
    void OpenLastMail(const QString &Link, bool Alt);
    bool Counting() const;

    QTabWidget *PageControl1;
    QWidget *GeneralTS;
    QLabel *Label1, *CreatedLab, *Label2, *UpdatedLab, *Label5, *DeletedLab;
    QLabel *Label3, *RecDateLB, *Label4, *SentDateLB;
    QCheckBox *ShowUnreadCB;
    QGroupBox *QuotaGB;
    QLabel *QuotaLab;
    QProgressBar *QuotaPB;
    QWidget *HistoryTS;
    QLabel *NoHistLab;
    TListTreeView *HistoryVT;
    QPushButton *RestoreBtn, *PreviewBtn, *SettingsBtn;
    QWidget *AutoArchiveTS;
    QLabel *Label6;
    QRadioButton *NotAtchiveRB, *ArchiveRB, *MoveArchiveRB, *DeleteRB;
    QSpinBox *AutoDelUD;
    QPushButton *OKBtn;
    QTimer *Timer1;

public slots:
    void FormActivate();
    void OKBtnClick();
    void RecDateLBLinkClick(const QString &Link);
    void Timer1Timer();
    void ArchiveRBClick();
    void AutoDelEdChange();
    void HistoryVTHeaderClick(int Column);
    void UpdateHistoryButtons();
    void PreviewBtnClick();
    void RestoreBtnClick();
    void SettingsBtnClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

signals:
    // The last count ended (or stopped), its totals shown.
    void CountDone();

private:
    void buildGeneralPage();
    void buildHistoryPage();
    void buildAutoArchivePage();
    void showTimes(TDateTime Created, TDateTime Changed);
    void showLastContact(TQRVLItem &Contact);
    void prepareHistory(qint64 idItem, TDB *DB);
    void FillHistory();
    void ApplyHistorySort();
    void prepareMailObject();
    void showCountTexts(const QString &Suffix);
    void countFinished();
    int focusedVersion() const;

    TQRVLItem *FItem = nullptr;
    TMailPropertiesObject *FMail = nullptr;
    TDeletedItem *FEntry = nullptr;
    qint64 FidItem = 0;
    TDB *FHistoryDB = nullptr;
    int FPhase = 0;
    std::unique_ptr<THistoryList> FHistory;
    std::vector<std::unique_ptr<THistoryTreeRow>> FHistoryRows;
    TTreeModel *FHistoryModel = nullptr;
    int FHistorySort = -2;
    std::unique_ptr<TMailCountThread> FCount;
    qint64 FOwnSize = 0;
    bool FCountRunning = false;
    bool FMailPrepared = false;
    bool FClosing = false;
};

// A time as the box shows it: the program's short date and long time.
QString PropertiesDateTimeText(TDateTime Value);

// What the box asks of windows above it, replaceable by them (and by tests). Unset members do
// nothing: no last mail is known, no preview opens, no options window opens.
struct TPropertiesDialogHooks
{
    // The last message sent to and received from the contact's addresses (times 0 when none).
    std::function<void(TDB &DB, TQRVLItem &Contact, TDateTime &Sent, TDateTime &Received, qint64 &SentId,
                       qint64 &ReceivedId)>
        LastContactDate;
    // The modal editor of the kind showing the stored version idHistory of the item.
    std::function<void(QWidget *Owner, TItemType Kind, qint64 idItem, qint32 idHistory)> ShowVersion;
    // The options window at the named page.
    std::function<void(const QString &PageName)> OpenOptionsDialog;
};
TPropertiesDialogHooks &PropertiesDialogHooks();

// Shows the properties of a stored item, or of a mail folder or account, modal.
void ShowItemProperties(QWidget *Owner, TQRVLItem *Item);
void ShowItemProperties(QWidget *Owner, TMailPropertiesObject *Object);
// Shows the properties of a trash entry.
void ShowDeletedItemProperties(QWidget *Owner, TDeletedItem *Entry);
