/*
 * Shows the release history in a single window that renders the text without fetching anything.
 * ShowUpdateWindow reads the wanted size from the history, builds the form and hands the text to
 * its browser, or brings back the form that already exists. Resource requests end in the empty
 * answers of the document and the browser, and a clicked link has to pass HistoryLinkOpens before
 * it leaves the program.
 */
#include "ui/main/auto_update_form.h"

#include "app/core/exception.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

enum : int { txtClose = 41, txtCaption = 2621 };

constexpr int DesignWidth = 392;
constexpr int DesignHeight = 286;
constexpr int BottomMargin = 72;

// The QPointer turns null when the form deletes itself on close, so the next ShowUpdateWindow
// builds a new one.
QPointer<TAutoUpdateForm> &theWindow()
{
    static QPointer<TAutoUpdateForm> window;
    return window;
}

int sizeNumber(const QString &History, qsizetype At)
{
    bool ok = false;
    const int value = History.mid(At, 3).toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(History.mid(At, 3)));
    return value;
}

} // namespace

QVariant THistoryDocument::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    ++FAsked;
    return {};
}

THistoryBrowser::THistoryBrowser(QWidget *parent)
    : QTextBrowser(parent), FDocument(new THistoryDocument(this))
{
    setDocument(FDocument);
    // With links switched off the browser does not navigate by itself; a click only emits
    // anchorClicked, and the handler below decides.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (HistoryLinkOpens(url))
            OpenLinkTarget(url.toString());
    });
}

QVariant THistoryBrowser::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

bool HistoryLinkOpens(const QUrl &Url)
{
    // The host test also turns away relative links and forms such as "http:page", which have a
    // scheme but no host.
    const QString scheme = Url.scheme().toLower();
    return Url.isValid() && !Url.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

TAutoUpdateForm::TAutoUpdateForm(QWidget *owner) : TAppWindowForm(owner)
{
    setObjectName(QStringLiteral("TAutoUpdateForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetTag(this, -txtCaption);
    // The children do not exist yet; Qt holds back a hidden widget's resize event until it is
    // shown, so resizeEvent finds them.
    resize(DesignWidth, DesignHeight);
    WebBrowser1 = new THistoryBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtClose);
    CancelBtn->setDefault(true);
    connect(CancelBtn, &QPushButton::clicked, this, &TAutoUpdateForm::CancelBtnClick);
    TranslateComponent(this);
}

TAutoUpdateForm::~TAutoUpdateForm() = default;

void TAutoUpdateForm::CancelBtnClick()
{
    close();
}

void TAutoUpdateForm::resizeEvent(QResizeEvent *event)
{
    TAppWindowForm::resizeEvent(event);
    WebBrowser1->setGeometry(2, 2, width() - 4, height() - 2 - BottomMargin);
    constexpr int ButtonWidth = 90, ButtonHeight = 25;
    // The button is centred in the bottom strip: at the design size of 392 x 286 it sits at x 290
    // and y 237.
    CancelBtn->setGeometry(width() - ButtonWidth - 12,
                           height() - BottomMargin + (BottomMargin - ButtonHeight) / 2, ButtonWidth,
                           ButtonHeight);
}

TAutoUpdateForm *UpdateWindow()
{
    return theWindow();
}

QSize HistoryWindowSize(const QString &History, const QSize &Desktop)
{
    const qsizetype at = History.indexOf(QLatin1String("<!--"));
    if (at < 0)
        return {};
    // For "<!--900x700-->" the width is read at offset 4 and the height at offset 8; a 1024 x 768
    // desktop then limits them to 819 x 614.
    const int width = sizeNumber(History, at + 4);
    const int height = sizeNumber(History, at + 8);
    return {std::min(width, Desktop.width() * 8 / 10), std::min(height, Desktop.height() * 8 / 10)};
}

void ShowUpdateWindow(const QString &History)
{
    QPointer<TAutoUpdateForm> &window = theWindow();
    if (!window) {
        QSize desktop(1920, 1080);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            desktop = screen->virtualSize();
        // Read before the form is created, so a malformed size raises its exception without
        // leaving a half-built window behind.
        const QSize size = HistoryWindowSize(History, desktop);
        auto *form = new TAutoUpdateForm;
        form->WebBrowser1->setHtml(History);
        if (size.isValid())
            form->resize(size);
        window = form;
    }
    if (window->isMinimized())
        window->showNormal();
    window->Show();
}
