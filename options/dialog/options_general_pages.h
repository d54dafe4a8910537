#pragma once

// The behaviour of the general pages' controls: backup (with the cloud space check before OK),
// auto save, appearance (colour combos, line colours, font preview), proxy, the general page's
// start module, update check and logs folder, the Dropbox state, the security locks, trash
// cleaning and the password clipboard countdown. Each behaviour finds its controls by name under
// the dialog and skips what is missing. User-interface thread only.

#include "options/dialog/options_cloud_quota.h"
#include "options/dialog/options_page_controls.h"
#include "options/dialog/options_pages.h"

#include "app/core/colors.h"

#include <QObject>

#include <span>

#include <memory>

class QComboBox;
class QTimer;
class TDatabase;
class TFontPreview;

class TBackupPageBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TBackupPageBehaviour(TOptionsPageContext &ctx);

    void AfterLoad() override;
    // Stops OK when the cloud backup space is short and the user was told so (message empty).
    bool Check(QWidget **field, QString *message) override;
    void AfterApply() override {}

    void BackupFolderRBClick();
    void BrowseBtnClick();
    void BackupBtnClick();
    void BackupAuthBtnClick();
    void BackupSizeLBURLClick();
    void BackupTimerTimer();
    void UpdateBackupControls();
    void UpdateBackupStatus();
    // What follows the space check's answer when the space suffices (a shortage is told first):
    // nothing more (the size link), OK again (through the context's Resubmit), or the backup.
    enum class TAfterQuota { Show, ResumeOK, StartBackup };
    // Starts reading the cloud account's space on a worker while the status window shows; true
    // when it started, and Then follows the answer. Without Force only when a check is due (the
    // context's BackupCheckNeeded), which it consumes.
    bool CheckCloudBackupSpace(bool Force, TAfterQuota Then = TAfterQuota::Show);
    bool QuotaCheckRunning() const { return m_quotaRunning; }

    QTimer *BackupTimer() const { return m_timer; }

private:
    TDatabase *backupDatabase() const;
    void quotaAnswered(const TCloudQuota &Quota);
    void startBackup();

    TPageControls m_c;
    QTimer *m_timer;
    bool m_busy = false;
    bool m_quotaRunning = false, m_quotaForce = false;
    TAfterQuota m_quotaThen = TAfterQuota::Show;
    // The answer came for OK: the resubmitted OK stops at the copies (the space is short, the user
    // was told) or goes on without asking again (it suffices).
    bool m_shortageTold = false, m_spaceConfirmed = false;
};

class TGeneralPagesBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TGeneralPagesBehaviour(TOptionsPageContext &ctx);
    ~TGeneralPagesBehaviour() override;

    void AfterLoad() override;
    bool Check(QWidget **, QString *) override { return true; }
    void AfterApply() override {}

    void ColorCBSelect(QComboBox *combo, int index);
    void GridLinesColorCBSelect(QComboBox *combo, int index);
    void GridLinesColorDefBtnClick();
    void AlternateLinesColorDefBtnClick();
    void FontSizeCBChange();
    void ProxyCBClick();
    void ProxyTypeCBChange();
    void ProxyAuthCBClick();
    void StartModuleRBClick();
    void CheckUpdBtnClick();
    void LogBrowseBtnClick();
    void LockMinModulesCBLClickCheck(QObject *sender);
    void CleaningCBClick();
    void AutoPurgeEdChange();
    void PassClearCBCBClick();

    TFontPreview *FontPreview() const { return m_preview; }

private:
    void connectColorCombos();
    void connectProxy();
    void connectLocks();
    // Refills a line-colour combo with its table and the look's own colour; the default is in use.
    void resetLineColor(const char *comboName, std::span<const TColor> colors, TColor color,
                        const char *buttonName);

    TPageControls m_c;
    TFontPreview *m_preview = nullptr;
    bool m_busy = false;
};
