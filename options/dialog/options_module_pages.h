#pragma once

// The behaviour of the module pages' controls: the default reminder of the calendar page, the
// font buttons of the notes and mail pages, the coupled boxes and numbers of the mail pages, the
// notification sound, the translation languages, the spam filter reset, the Today page's category
// and folder buttons, the Google Meet account and the weather place list. User-interface thread
// only.

#include "options/dialog/options_page_controls.h"
#include "options/dialog/options_pages.h"

#include <QObject>

class QComboBox;
class QLineEdit;

class TModulePagesBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TModulePagesBehaviour(TOptionsPageContext &ctx);

    void AfterLoad() override;
    bool Check(QWidget **, QString *) override { return true; }
    // Stores the translation choices and prunes the weather place list.
    void AfterApply() override;

    void TasksDefReminderCBClick(int index);
    void TasksDefReminderCBDropDown();
    void FontBtnClick(QLineEdit *edit);
    void MailSendImmCBClick();
    void MailKeywordsBtnClick();
    void MailPlayBtnClick();
    void MailSoundBrowseBtnClick();
    void FillTranslationLanguages();
    void MailTransEnabledCBClick();
    void MailTransNeverLBClick();
    void MailTransNeverRemoveBtnClick();
    void SpamResetBtnClick();
    void CategoriesBtnClick(const char *property);
    void FoldersBtnClick();
    void UpdateGoogleMeetPage();
    void GoogleMeetingUnauthBtnClick();
    void FillWeatherLocations();

private:
    TPageControls m_c;
    bool m_busy = false;
    // The translation languages were known when the page was filled, so OK may store its lists.
    bool m_languagesShown = false;
};
