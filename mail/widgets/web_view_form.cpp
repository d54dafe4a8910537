/*
 * Runs the browser sign-in as a modal dialog and returns the authorization code.
 * QueryAuthorizationCode lends the form its log and blocks in exec, while the first show queues
 * FormShow, which starts the listener and then the browser. The listener's Redirected signal leads
 * through RedirectReceived to CheckForCode, and a code found there ends the dialog with 1. Logged
 * URLs are cut at the "?".
 */
#include "mail/widgets/web_view_form.h"

#include "mail/engine/oauth_redirect.h"
#include "mail/engine/outlook_com.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/log_files.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const int TextCaption = 6482;
const int TextWaiting = 6483;
const int TextCancel = 11;

// The authorize URL without its query, which holds the state and the code challenge.
QString withoutQuery(const QString &url)
{
    return url.section(u'?', 0, 0);
}

} // namespace

std::function<bool(const QUrl &URL)> TWebViewForm::OpenBrowser = [](const QUrl &url) {
    return QDesktopServices::openUrl(url);
};

TWebViewForm::TWebViewForm(const QString &URL, QWidget *parent)
    : QDialog(parent), FStartURL(URL), FListener(new TOAuthRedirectListener(URL, this))
{
    setWindowTitle(LangText(TextCaption));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    FWaitLabel = new QLabel(LangText(TextWaiting), this);
    FWaitLabel->setWordWrap(true);
    FWaitLabel->setMinimumWidth(360);
    layout->addWidget(FWaitLabel);
    auto *buttons = new QDialogButtonBox(this);
    FCancelButton = buttons->addButton(LangText(TextCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Cancel ends with 2, while Escape or the title bar's close button goes through QDialog's own
    // reject and gives 0. The caller accepts only 1, so both count as failure.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(2); });
    connect(FListener, &TOAuthRedirectListener::Redirected, this, &TWebViewForm::RedirectReceived);
}

TWebViewForm::~TWebViewForm() = default;

void TWebViewForm::AddLog(const QString &Text)
{
    if (FLog)
        FLog->Add(Text);
}

void TWebViewForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events; the flag starts the sign-in once per form.
    if (!FShown) {
        FShown = true;
        // After the window is on screen, so that a browser that answers at once finds it ready.
        QTimer::singleShot(0, this, &TWebViewForm::FormShow);
    }
}

void TWebViewForm::FormShow()
{
    // The listener must be up before the browser opens, or a quick redirect would find nobody at
    // the address.
    if (!FListener->Listen()) {
        AddLog(QStringLiteral("Sign-in listener: ") + FListener->ErrorString());
        done(2);
        return;
    }
    // StrictMode makes a malformed URL invalid instead of letting QUrl mend it. An empty
    // OpenBrowser counts as a failed start.
    if (!OpenBrowser || !OpenBrowser(QUrl(FStartURL, QUrl::StrictMode))) {
        AddLog(QStringLiteral("No web browser opened ") + withoutQuery(FStartURL));
        done(2);
    }
}

bool TWebViewForm::CheckForCode(const QString &Text)
{
    if (!FCode.isEmpty() || FChecking)
        return false;
    FChecking = true;
    AddLog(QStringLiteral("Check for code in: ") + Text.section(u'?', 0, 0));
    const QString lower = Text.toLower();
    // The search runs on the lower-case copy but the value is cut from Text, so the code keeps its
    // case. Both markers are six characters long, hence at + 6: "/?state=x&Code=Ab%2Fc&y=1" gives
    // "Ab/c".
    int at = lower.indexOf(QLatin1StringView("?code="));
    if (at < 0)
        at = lower.indexOf(QLatin1StringView("&code="));
    bool found = false;
    if (at < 0) {
        FCode.clear();
    } else {
        FCode = QUrl::fromPercentEncoding(Text.mid(at + 6).section(u'&', 0, 0).toLatin1());
        // An empty value counts as no code; FCode stays empty, so a later redirect can still
        // deliver one.
        found = !FCode.isEmpty();
    }
    FChecking = false;
    return found;
}

void TWebViewForm::RedirectReceived(const QString &Target)
{
    // A target with neither a code nor "access_denied" leaves the dialog open and waiting.
    if (CheckForCode(Target))
        done(1);
    else if (Target.toLower().contains(QLatin1StringView("access_denied")))
        done(2);
}

QString QueryAuthorizationCode(const QString &URL)
{
    if (OutlookComLog)
        OutlookComLog->Add(QStringLiteral("Start query code by URL: ") + withoutQuery(URL));
    TWebViewForm form(URL);
    form.FLog = OutlookComLog;
    if (form.exec() != 1)
        throw Exception(QStringLiteral("Authorization failed"));
    if (form.FLog)
        form.FLog->Add(QStringLiteral("Got code: ***"));
    return form.FCode;
}

void RegisterGraphSignIn()
{
    TOutlookCom::QueryAuthorizationCodeHook = QueryAuthorizationCode;
}
