#pragma once

// The options window: a tree of pages on the left, the chosen page on the right. Shown, it copies
// every program-wide setting into its page's control (the settings table, options_settings.h);
// OK or Apply first checks every entered value and then copies them back into the in-memory
// settings and applies what must take effect at once. It never writes the settings file: the
// caller does that when OpenOptionsDialog reports that settings were applied.
// User-interface thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDB;
class TThreadParam;
class TThreadParamList;
class TCalendarList;
class TOptionsPageBehaviour;
struct TOptionsPageContext;

// The key of the page shown first (a page's object name, or a sync profile id in decimal); the
// dialog updates it when it hides, so the next showing starts where the user left.
extern QString LastOptionsPage;

// What the window asks of the windows above it; program/ fills these. An empty member answers
// neutrally: nothing is applied, every password check passes.
struct TOptionsDialogHooks
{
    // The sync scheduler loads the stored profiles again.
    std::function<void()> UpdateSyncScheduler;
    // The main window restyles itself for the new theme (called once, queued, after OK).
    std::function<void()> ApplyTheme;
    // The database password check before the security page opens; false refuses the page.
    std::function<bool()> DBCheckPassword;
    // The main window drops the shared categories of deleted Google profiles.
    std::function<void()> DeleteGoogleSharedCategories;
    // After Apply: the main window takes the new font size and refreshes its windows.
    std::function<void()> AfterApply;
    // The Google Meet account the main window holds for the open database (e-mail, refresh
    // token), read when the window shows and handed back by OK.
    std::function<void(QString &email, QString &token)> GoogleMeetAccount;
    std::function<void(const QString &email, const QString &token)> SetGoogleMeetAccount;
    // A usage event of the program's statistics.
    std::function<void(const QString &name, const QString &value)> PostUsageEvent;
};
TOptionsDialogHooks &OptionsDialogHooks();

// The message boxes the window shows (text, caption, MB_ flags; the pressed button's ID); tests
// answer them. Empty: the program's own centred message box.
extern std::function<int(QWidget *owner, const QString &text, const QString &caption, unsigned flags)>
    OptionsMessageBox;

// A page of the window in page order: its object name, caption and the module it belongs to.
struct TOptionsPageInfo
{
    const char *Name; // the page's object name
    int TextId;       // caption; 0: FixedCaption
    const char *FixedCaption;
    int Module; // the page shows only while this module is enabled; -1 always
};

class TOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // db may be null (no database open): no profiles, no database parameters.
    TOptionsDialog(TDB *db, QWidget *parent);
    ~TOptionsDialog() override;

    bool Applied() const { return FApplied; }
    bool ModulesChanged() const { return FModulesChanged; }
    bool ProfilesChanged() const { return FProfilesChanged; }
    bool Updating() const { return FUpdating; }

    QTreeWidget *ContentsVT() const { return m_tree; }
    QPushButton *OKBtn() const { return m_ok; }
    QPushButton *ApplyBtn() const { return m_apply; }
    QPushButton *CancelBtn() const { return m_cancel; }
    // The page shown now (its object name), or "SyncTS" for a profile.
    QString CurrentPageName() const;
    // Focuses the tree node of a page key; false when the key has no node.
    bool ShowPageKey(const QString &key);

    void FormShow();
    void FormHide();
    // The OK steps; false when a step stopped (the dialog stays open).
    bool OKBtnClick();
    void ApplyBtnClick();
    void UpdateButtons();

    // The sync profile page (options_dialog_profile.cpp): fills the page from a profile's node,
    // and writes it back into the shown profile when the node is left and on OK (false keeps the
    // node). Virtual so that a test can stand in a page that refuses.
    virtual bool StoreSyncProfile();
    virtual void ShowSyncProfile(TThreadParam *profile);

    static const std::vector<TOptionsPageInfo> &Pages();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildPages();
    void buildTree();
    bool pageShown(int page) const;
    void focusChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    bool checkEntries();
    void refuse(QWidget *field, const QString &message);
    bool askDefaultReminder();
    void applyTheme();
    void applyPortableIntegration();
    void storeProfiles();
    QString nodeKey(QTreeWidgetItem *node) const;
    void connectProfilePage();
    void SyncParamChange(bool fromControl);
    void SyncPassEntrCBClick();
    void RunEveryCBClick();
    void RunEveryEdChange();
    void DirectionRBClick();
    void SyncDeleteBtnClick();
    void SyncDelAllBtnClick();

    TDB *FDB;
    bool FApplied = false;
    bool FUpdating = false;
    bool FModulesChanged = false;
    bool FProfilesChanged = false;
    bool FShown = false;
    bool FBackupCheckNeeded = false;
    // The button whose press a waiting check repeats: Apply, or else OK.
    bool m_resubmitApply = false;
    bool FResetGoogleSync = false;
    bool FPhoneNotice = false;
    std::unique_ptr<TThreadParamList> FProfiles;
    TThreadParam *FShownProfile = nullptr;
    std::unique_ptr<TCalendarList> FCalendars;
    QTreeWidgetItem *FSubscriptionsNode = nullptr;
    QStringList FCollapsedItems;
    QStringList FTodayTaskCategories;
    QStringList FTodayToDoCategories;
    QStringList FAttachmentKeywords;
    QString FGoogleMeetEMail;
    QString FGoogleMeetToken;
    QString FDesktopLink;
    QString FStartMenuFolder;

    QTreeWidget *m_tree = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_logsLink = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
    std::unique_ptr<TOptionsPageContext> m_context;
    std::vector<std::unique_ptr<TOptionsPageBehaviour>> m_behaviours;
};

// Opens the window modally at startPage ("Cloud" and "Sync:<id>" name profile nodes too). True
// when OK or Apply applied settings; modulesChanged tells whether a module was switched on or off.
bool OpenOptionsDialog(TDB *db, QWidget *owner, bool &modulesChanged, const QString &startPage = QString());
