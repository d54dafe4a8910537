// The search indicator: while a fill with a find text runs, the main window's third status panel
// says "Searching" with one to three dots more every half second, so a long search shows life.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/search_edit.h"

namespace {

constexpr int txtSearching = 8507;
constexpr int SearchingPanel = 3;
constexpr int SearchingMaxDots = 3;

void setSearchingText(const QString &Text)
{
    if (MailModuleHooks().SetStatusText)
        MailModuleHooks().SetStatusText(SearchingPanel, Text);
}

} // namespace

void TMailForm::startSearchIndicator()
{
    m_searchDots = 0;
    if (!SearchTimer.isActive() && !FindCB->text().isEmpty())
        SearchTimer.start(500);
}

void TMailForm::stopSearchIndicator()
{
    if (!SearchTimer.isActive())
        return;
    SearchTimer.stop();
    // A reload that follows at once runs its own indicator.
    if (!FReloadPending)
        setSearchingText(QString());
}

void TMailForm::SearchTimerTimer()
{
    const std::function<bool()> &mainTextRuns = MailModuleHooks().StatusTextRunning;
    if (!mainTextRuns || !mainTextRuns())
        setSearchingText(LangText(txtSearching) + QString(m_searchDots, u'.'));
    m_searchDots = m_searchDots >= SearchingMaxDots ? 0 : m_searchDots + 1;
}
