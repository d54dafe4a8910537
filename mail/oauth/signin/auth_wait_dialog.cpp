#include "mail/oauth/signin/auth_wait_dialog.h"

#include "mail/engine/oauth_redirect.h"
#include "mail/oauth/oauth_providers.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/net_queries.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/startup_window.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

const int TextCaption = 6482;
const int TextWaiting = 4279;
const int TextPasteCode = 6691;
const int TextCancel = 11;
const int TextOK = 10;

QString queryValue(const QString &URL, const QString &Name)
{
    return QUrlQuery(QUrl(URL).query()).queryItemValue(Name, QUrl::FullyDecoded);
}

QString redirectURIOf(const QString &AuthorizeURL)
{
    return queryValue(AuthorizeURL, QStringLiteral("redirect_uri"));
}

bool isLoopbackRedirect(const QString &RedirectURI)
{
    const QUrl url(RedirectURI);
    return url.scheme() == u"http" && (url.host() == u"127.0.0.1" || url.host() == u"localhost");
}

// The hand-over of later starts goes to this window while it waits; the previous receiver comes
// back when it closes.
class THandOverScope
{
public:
    explicit THandOverScope(TAuthWaitDlg *Dialog) : m_previous(SignInWindowRedirect)
    {
        SignInWindowRedirect = [Dialog](const QString &url) { return Dialog->TakeHandOver(url); };
    }
    ~THandOverScope() { SignInWindowRedirect = m_previous; }

private:
    std::function<bool(const QString &)> m_previous;
};

} // namespace

TAuthWaitDlg::TAuthWaitDlg(const QString &AuthorizeURL, QWidget *parent)
    : QDialog(parent), FAuthorizeURL(AuthorizeURL), FState(queryValue(AuthorizeURL, QStringLiteral("state")))
{
    setWindowTitle(LangText(TextCaption));
    setModal(true);
    const bool pasted = redirectURIOf(AuthorizeURL) == u"oob";
    auto *layout = new QVBoxLayout(this);
    MainLbl = new QLabel(LangText(pasted ? TextPasteCode : TextWaiting), this);
    MainLbl->setWordWrap(true);
    MainLbl->setMinimumWidth(360);
    layout->addWidget(MainLbl);
    CodeEdit = new QLineEdit(this);
    CodeEdit->setVisible(pasted);
    layout->addWidget(CodeEdit);
    auto *buttons = new QDialogButtonBox(this);
    // The button box shows every button it holds, so OK joins it only for a pasted code.
    OKBtn = new QPushButton(LangText(TextOK), this);
    if (pasted)
        buttons->addButton(OKBtn, QDialogButtonBox::AcceptRole);
    else
        OKBtn->hide();
    OKBtn->setEnabled(false);
    CancelBtn = buttons->addButton(LangText(TextCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(CodeEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { OKBtn->setEnabled(!text.trimmed().isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        FResult = CodeEdit->text().trimmed();
        FAnswered = true;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TAuthWaitDlg::~TAuthWaitDlg() = default;

void TAuthWaitDlg::StartListener()
{
    if (Server)
        return;
    Server = new TOAuthRedirectListener(FAuthorizeURL, this);
    if (!Server->Listen())
        throw Exception(Server->ErrorString());
    connect(Server, &TOAuthRedirectListener::Redirected, this, &TAuthWaitDlg::RedirectReceived);
}

void TAuthWaitDlg::RedirectReceived(const QString &Target)
{
    // The first answer wins; a second browser request changes nothing.
    if (FAnswered)
        return;
    FAnswered = true;
    // A redirect with an error in place of a code closes the window too, with an empty result.
    FResult = queryValue(QStringLiteral("http://127.0.0.1") + Target, QStringLiteral("code"));
    raise();
    activateWindow();
    accept();
}

bool TAuthWaitDlg::TakeHandOver(const QString &URL)
{
    // Without a state of its own the authorize URL cannot be matched, and nothing is taken.
    if (FState.isEmpty() || queryValue(URL, QStringLiteral("state")) != FState)
        return false;
    FAnswered = true;
    FResult = URL.trimmed();
    raise();
    activateWindow();
    accept();
    return true;
}

QString WaitForAuthRedirect(const QString &AuthorizeURL, bool ForceLoopback)
{
    TAuthWaitDlg dialog(AuthorizeURL);
    if (ForceLoopback || isLoopbackRedirect(redirectURIOf(AuthorizeURL)))
        dialog.StartListener();
    THandOverScope handOver(&dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.Result() : QString();
}

QString GoogleSignInInBrowser(const QString &URL)
{
    const QString redirect = redirectURIOf(URL);
    if (isLoopbackRedirect(redirect)) {
        OpenLinkTarget(URL);
        return CodeFromRedirectText(WaitForAuthRedirect(URL, true));
    }
    // The custom scheme is this program's only while the window waits.
    const QString scheme = redirect.section(u':', 0, 0);
    RegisterAuthURLProtocol(scheme, QCoreApplication::applicationFilePath());
    QString answer;
    try {
        OpenLinkTarget(URL);
        answer = WaitForAuthRedirect(URL, false);
    } catch (...) {
        UnregisterAuthURLProtocol(scheme);
        throw;
    }
    UnregisterAuthURLProtocol(scheme);
    return CodeFromRedirectText(answer);
}

QString MicrosoftCodeFromRedirect(const QString &URL)
{
    OpenLinkTarget(URL);
    return CodeFromRedirectText(WaitForAuthRedirect(URL, true));
}

QString YahooCodeFromBrowser(const QString &URL)
{
    OpenLinkTarget(URL);
    return CodeFromRedirectText(WaitForAuthRedirect(URL, false));
}
