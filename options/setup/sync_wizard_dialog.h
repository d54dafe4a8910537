#pragma once

// TSyncWizardDialog: the modal wizard that sets up one sync connection. Page 0 chooses the modules
// (and takes a login), page 1 waits for the Google sign-in, page 2 pairs a phone, page 3 names the
// profile and its schedule; Finish stores the profile and, for the Google, iCloud and Microsoft
// kinds with mail, a mail account (sync_wizard_store.h). The sign-ins run in the system browser;
// their codes come back through mail/oauth/signin's wait window, which checks the state.
// User-interface thread only.

#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "mail/oauth/oauth_providers.h"
#include "options/setup/sync_wizard_store.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;
class ISyncPairingServer;
class TCalendarList;
class TDB;

class TSyncWizardDialog : public QDialog
{
    Q_OBJECT
public:
    TSyncWizardDialog(TDB *Database, TSyncType Kind, int ModuleFilter, QWidget *parent = nullptr);
    ~TSyncWizardDialog() override;

    int ActivePage() const;
    TSyncType Kind() const { return FKind; }

    void NextBtnClick();
    void PrevBtnClick();
    void UpdateBtn();
    void RunEveryCBClick();
    void RunEveryEdChange();
    void iPhoneDeviceNotify();
    void AndroidDeviceNotify();
    void TagText2URLClick(const QString &Link);
    // The profile's item kinds from the boxes (mail is not one of them).
    TItemTypes CheckedItemTypes() const;
    QString PhoneProfileName() const;
    // What the pages hold, as Finish stores it.
    TSyncWizardChoice Choice() const;
    // The pages the step list shows, in order.
    QList<int> Steps() const;
    // Ids stored by Finish (0: none).
    qint32 NewProfileID() const { return FNewProfileID; }
    qint32 NewAccountID() const { return FNewAccountID; }

    QListWidget *StepsLB;
    QStackedWidget *PageControl1;
    QPushButton *PrevBtn, *NextBtn, *CancelBtn;
    // Page 0.
    QLabel *OutlComLab, *Label9, *Label20;
    QWidget *TasksPan, *TasksParamPan, *LoginPan, *PassPan;
    QCheckBox *TasksCB, *ToDosCB, *NotesCB, *ContCB, *MailCB;
    QComboBox *DateRangeFromCB, *DateRangeToCB, *CalendarsCB;
    QLabel *Label2, *Label3, *iCloudPassLab;
    QLineEdit *LoginEd, *PassEd;
    // Page 1.
    QLabel *Label10, *TagText1;
    QLineEdit *GoogleCodeEd;
    // Page 2.
    QLabel *Label19, *TagText2, *TagText3, *TagText4;
    QWidget *AndrPan;
    QLineEdit *AndrCompNameEd, *AndrIPsEd;
    // Page 3.
    QLabel *Label12;
    QLineEdit *NameEd;
    QWidget *DirectionPan, *RunPan, *AndrTextPan, *LocalAccPan;
    QGroupBox *DirectionGB;
    QRadioButton *Direction1RB, *Direction2RB, *Direction3RB;
    QCheckBox *AndrAttachmCB, *SyncNowCB, *OnStartCB, *OnExitCB, *RunEveryCB, *LocalAccCB;
    QLabel *AndrSyncLab;
    QSpinBox *RunEveryEd;

private:
    void buildPages();
    QWidget *buildPage0();
    QWidget *buildPage3();
    bool pageEnabled(int Page) const;
    void setActivePage(int Page);
    void advance();
    void setUpPage0();
    void setUpPage2();
    void setUpPage3();
    void startPairingServer(ISyncPairingServer &Server, quint16 FirstPort);
    void deviceNotify(ISyncPairingServer *Server, int Question, bool &Confirmed);
    void finish();
    // The sign-in steps of a Next press; false ends the press.
    bool signInSteps();
    bool googlePage0();
    bool googlePage1();
    bool microsoftPage0(bool IMAPMode);
    void waitForGoogleCode();
    QString boxScopes() const;
    bool anyBoxChecked() const;

    TDB *FDB;
    // -1 until the first advance enters page 0.
    int FActivePage = -1;
    TSyncType FKind;
    int FModuleFilter;
    QString FGoogleEmail, FMicrosoftEmail;
    QString FAccessToken, FRefreshToken;
    // The boxes the held tokens were granted for; the authorize URL of other boxes differs.
    QString FSignedInScopes;
    TOAuthSession FSession;
    QString FAuthorizeURL;
    std::unique_ptr<ISyncPairingServer> FiPhoneServer, FAndroidServer;
    bool FiPhoneConfirmed = false, FAndroidConfirmed = false;
    qint32 FNewProfileID = 0, FNewAccountID = 0;
    bool FIMAPRetry = false, FIMAPMode = false;
    std::unique_ptr<TCalendarList> FCalendars;
};

// The wizard for a kind, modal; true when it stored something.
bool RunSyncWizard(TDB *Database, TSyncType Kind, int Filter, QWidget *Owner = nullptr);
