/*
 * Shows and edits an HTML document in Qt WebEngine by way of a helper script injected into each
 * loaded document. Setters and commands become operations in a queue that pump runs in order,
 * while the plain getters read a mirror of the document's state, refreshed by the helper's answers
 * and reports. Documents are served from memory under a scheme of the program's own. A generation
 * number, raised with each document, lets late answers and notices be dropped. The request gate
 * and the page's navigation check decide what may load, and pass other links to the owner or the
 * program.
 */
#include "ui/richtext/html/web_browser.h"

#include "app/widgets/link_opening.h"
#include "ui/richtext/html/helper_script.h"
#include "ui/richtext/html/html_helpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMimeData>
#include <QPageLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <deque>
#include <unistd.h>

namespace {

const QByteArray DocumentScheme = QByteArrayLiteral("qrvl-doc");
const QByteArray CidScheme = QByteArrayLiteral("cid");
constexpr int HelperWorld = QWebEngineScript::ApplicationWorld;

// Views by the host name of their document URLs, so the scheme handler finds a document and the
// "cid:" parts of the message that asked for them.
QHash<QString, TWebBrowserPrivate *> &views()
{
    static QHash<QString, TWebBrowserPrivate *> map;
    return map;
}

// Builds the text of a call to the helper. The arguments are written as a JSON array whose outer
// brackets are cut off, so "select" with 3 and 8 gives qrvlHelper.select(3,8), and no arguments
// give empty brackets. JSON does the quoting of texts. Both parts go into one arg call, so a "%1"
// inside an argument is not taken for a place to fill.
QString scriptCall(const char *name, const QJsonArray &args = QJsonArray())
{
    const QByteArray json = QJsonDocument(args).toJson(QJsonDocument::Compact);
    return QStringLiteral("qrvlHelper.%1(%2)")
        .arg(QLatin1String(name), QString::fromUtf8(json.mid(1, json.size() - 2)));
}

bool isHttp(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

// The mirror of the document's state, as the helper last reported it.
struct TDocState
{
    // The helper's running number of this state. Within one generation applyState takes a whole
    // state only when its number is higher than this.
    qint64 seq = 0;
    // No document has the number -1, so the first state of a document is accepted whatever its
    // seq.
    int generation = -1;
    bool editing = false, modified = false;
    QString selType = QStringLiteral("None");
    // A position of -1 means none is known.
    int selStart = -1, selLength = 0;
    QString selText, text, bgColor, background, parentTag, fontName;
    qint64 textSeq = 0; // the state the text came with
    bool bold = false, italic = false, underline = false, strikeOut = false, bullets = false,
         numbering = false;
    int justify = 0, fontSize = 0, marks = 0, firstVisible = 0;
    TColor foreColor = clNone, backColor = clNone;
    // Command name to whether it can be used now; a name that is absent counts as not available.
    QVariantMap enabled;
    // Start position and text of each mirrored line.
    QList<QPair<int, QString>> lines;
};

// Serves both schemes for the views of the shared profile. Which view is meant follows from the
// request: the host of a document's address, or the host of the document that asks for a "cid:"
// part.
class TSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;
};

// Sees the requests of one page before they go out and blocks those its view does not permit.
class TRequestGate : public QWebEngineUrlRequestInterceptor
{
public:
    explicit TRequestGate(TWebBrowserPrivate *owner) : Owner(owner) {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    // Not owned. The gate is a child of the page, which the view's destructor deletes while the
    // private data still exists.
    TWebBrowserPrivate *Owner;
};

class TBrowserPage : public QWebEnginePage
{
public:
    TBrowserPage(QWebEngineProfile *profile, TWebBrowserPrivate *owner)
        : QWebEnginePage(profile), Owner(owner)
    {
    }
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    TWebBrowserPrivate *Owner;
};

// A link meant for a new window is never opened there: the page exists only to catch its address.
class TLinkCatcher : public QWebEnginePage
{
public:
    TLinkCatcher(QWebEngineProfile *profile, TWebBrowserPrivate *owner)
        : QWebEnginePage(profile), Owner(owner)
    {
    }
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override;
    // The catcher has no parent and can outlive the view, so this tells whether Owner may still be
    // used.
    QPointer<QObject> OwnerObject;
    TWebBrowserPrivate *Owner;
};

// The helper's messages arrive here over the web channel.
class TChannelHost : public QObject
{
    Q_OBJECT
public:
    explicit TChannelHost(TWebBrowserPrivate *owner) : Owner(owner) {}
    Q_INVOKABLE void report(const QString &event, const QString &stateJson);
    TWebBrowserPrivate *Owner;
};

// The state of one view, used by the page, the gate, the channel host and the scheme handler
// through plain pointers. They must be gone, or no longer find it, before it is destroyed.
struct TWebBrowserPrivate
{
    // One step of the queue. pump looks at load first, then at action, and otherwise runs the
    // script; done is called for scripts alone.
    struct Op
    {
        QString script;                             // run in the helper's world, or
        int action = -1;                            // a page action, or
        QString load;                               // a document to load
        std::function<void(const QVariant &)> done; // gets the call's value
    };

    TWebBrowser *q = nullptr;
    QWebEngineView *view = nullptr;
    TBrowserPage *page = nullptr;
    TRequestGate *gate = nullptr;
    QWebChannel *channel = nullptr;
    TChannelHost *channelHost = nullptr;
    QString hostName;
    // Number of the present document. Callbacks keep the number they started with and do nothing
    // when it has moved on.
    int generation = 0;
    QUrl currentUrl;
    // The present document as served to the engine; kept after loading, so that the same address
    // can be loaded again.
    QByteArray documentBytes;
    TCidResolver cidResolver;
    std::deque<Op> queue;
    // ready says the helper was injected into the present document; running says a script has yet
    // to answer. While running is set, pump starts nothing.
    bool ready = false, running = false;
    int pendingLoads = 0; // documents queued to load: until they have, the mirror is stale
    bool browseMode = true, forced = false, disableShell = false, allowRemote = false;
    int wantLines = 0; // 0 no line mirror, 1 the lines near the view, 2 every line
    int refused = 0;   // remote loads of the current document the gate refused
    TDocState state;
    QWidget *proxy = nullptr;
    bool cursorOverridden = false, settingCursor = false, resending = false;
    QCursor cursor;
    QHash<int, int> changedKeys; // key pressed → key the document was given instead
    // Asks for the body's text once the typing pauses (the reports of typing leave it out).
    QTimer *textTimer = nullptr;

    // A queued load already makes the mirror stale, so the getters answer as for no document from
    // the call of SetSource on.
    bool live() const { return ready && pendingLoads == 0; }
    // Loads are counted here and counted down in pump. Code that puts a load into the queue by
    // another way must count it itself.
    void enqueue(Op op)
    {
        if (!op.load.isEmpty())
            ++pendingLoads;
        queue.push_back(std::move(op));
        pump();
    }
    void call(const char *name, const QJsonArray &args = {}, std::function<void(const QVariant &)> done = {})
    {
        enqueue(Op{scriptCall(name, args), -1, QString(), std::move(done)});
    }
    void pump();
    void finishOp(int gen, const QVariant &value, const std::function<void(const QVariant &)> &done);
    void applyState(const QVariantMap &map);
    void loadFinished(bool ok);
    void onReport(const QString &event, const QString &json);
    QString forcedCss() const;
    void linkRequested(const QUrl &url, bool userClick);
    void remoteRefused();
    void watchProxy();
    QString selTypeNow() const { return live() ? state.selType : QStringLiteral("None"); }
    // Unlike live, this does not look at the queued loads.
    bool enabled(const char *name) const
    {
        return ready && state.enabled.value(QLatin1String(name)).toBool();
    }
};

namespace {

// Made on first use and owned by the application object; the QPointer notices when that has
// deleted it. The schemes' handler has to be installed on the profile itself, so one handler
// object stands for both.
QWebEngineProfile *sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // Off the record: nothing of a message is cached or stored on disk.
        profile = new QWebEngineProfile(qApp);
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        auto *handler = new TSchemeHandler(profile);
        profile->installUrlSchemeHandler(DocumentScheme, handler);
        profile->installUrlSchemeHandler(CidScheme, handler);
    }
    return profile;
}

// Reads Qt's own channel script from its resources and keeps it. If the file does not open, the
// text stays empty and the next call tries again.
QString channelScript()
{
    static QString text;
    if (text.isEmpty()) {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
    }
    return text;
}

} // namespace

// Custom schemes must be registered before the engine starts, which is why the constructor calls
// this ahead of everything else. A call at program start has the same effect, and later calls
// return at once.
void PrepareHtmlEngine()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QWebEngineUrlScheme document(DocumentScheme);
    // Host syntax gives each document address a host, by which the view is found; the "cid" scheme
    // below has a path only, which is the part's name.
    document.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    document.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(document);
    QWebEngineUrlScheme cid(CidScheme);
    cid.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    cid.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(cid);
}

void TSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.scheme() == QLatin1String(DocumentScheme)) {
        TWebBrowserPrivate *owner = views().value(url.host());
        // Only the present address is answered. A late request for the document before it has
        // another number in its path and fails.
        if (!owner || url != owner->currentUrl) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // As a child of the job the buffer lives as long as the reply needs it. It holds its own
        // bytes, so a new document may replace documentBytes meanwhile.
        auto *buffer = new QBuffer(job);
        buffer->setData(owner->documentBytes);
        job->reply(QByteArrayLiteral("text/html"), buffer);
        return;
    }
    // "cid:" parts belong to the message of the view that asks for them.
    TWebBrowserPrivate *owner = views().value(job->initiator().host());
    QByteArray data;
    QString mime;
    // Without a view, without a resolver, or when the resolver does not know the name, the part is
    // reported as not found, and data and mime are not used.
    if (!owner || !owner->cidResolver || !owner->cidResolver(url.path(), data, mime)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    job->reply(mime.toLatin1(), buffer);
}

// Lets the program's two schemes, "data" and "about" pass, and web addresses when remote content
// is allowed or the user follows a link inside the view. Whatever reaches the end is blocked,
// local files included.
void TRequestGate::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == QLatin1String(DocumentScheme) || scheme == QLatin1String(CidScheme) ||
        scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return;
    if (isHttp(url)) {
        if (Owner->allowRemote)
            return;
        // A link the user chose to follow inside the view; what the new page loads is gated again.
        if (Owner->disableShell && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
    }
    info.block(true);
    // What the message wanted from the web counts as hidden pictures for the owner's bar.
    if (info.firstPartyUrl() == Owner->currentUrl && scheme != QLatin1String("file"))
        Owner->remoteRefused();
}

// Asked before the page goes to an address. Its own document, jumps within it and, with
// disableShell, clicked web links go ahead; another address in the main frame is handed to
// linkRequested and the page stays where it is.
bool TBrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A page made of an address could be anything: never shown, never opened.
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("javascript"))
        return false;
    if (!isMainFrame)
        return url.scheme() == QLatin1String(DocumentScheme) && url.host() == Owner->hostName;
    // pump sets currentUrl before it calls load, so the view's own loads pass here.
    if (url == Owner->currentUrl)
        return true;
    // The comparison leaves the fragment out, and a fragment must be present.
    if (url.adjusted(QUrl::RemoveFragment) == Owner->currentUrl.adjusted(QUrl::RemoveFragment) &&
        url.hasFragment())
        return true; // a jump inside the document
    if (Owner->disableShell && isHttp(url) && type == NavigationTypeLinkClicked)
        return true;
    Owner->linkRequested(url, type == NavigationTypeLinkClicked);
    return false;
}

// The engine wants a page to put the new window's address into. The catcher gets it, passes it on
// and refuses to load it.
QWebEnginePage *TBrowserPage::createWindow(WebWindowType)
{
    auto *catcher = new TLinkCatcher(profile(), Owner);
    catcher->OwnerObject = Owner->q;
    // Dropped even when the engine never navigates it.
    QTimer::singleShot(30000, catcher, &QObject::deleteLater);
    return catcher;
}

// Reports the address as a click and ends the catcher, so it serves for a single address.
bool TLinkCatcher::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    if (OwnerObject)
        Owner->linkRequested(url, true);
    deleteLater();
    return false;
}

void TChannelHost::report(const QString &event, const QString &stateJson)
{
    Owner->onReport(event, stateJson);
}

// Decides what becomes of a link the page did not follow: a jump to a name in the document,
// nothing, or a notice to the owner and then the program's link opening.
void TWebBrowserPrivate::linkRequested(const QUrl &url, bool userClick)
{
    const QString link = url.toString();
    // The prefix has 12 characters, so "about:blank#top" scrolls to "top". This works without a
    // click and while editing too.
    if (link.startsWith(QLatin1String("about:blank#"))) {
        call("scrollToName", {link.mid(12)});
        return;
    }
    if (link.contains(QLatin1String("about:blank")) || link.contains(QLatin1String("http:///")))
        return;
    // Only a click of the user in a viewed message opens anything, and then through the
    // program's link rules, which ask before anything but web, mail and item links.
    if (!userClick || !q->BrowseMode())
        return;
    QPointer<TWebBrowser> guard(q);
    // Put off until the engine's call has returned, because the owner's handler or a question to
    // the user may change or delete the view. A handler that answers true has dealt with the link
    // itself.
    QTimer::singleShot(0, q, [guard, link] {
        if (!guard)
            return;
        if (guard->OnNavigationRequest && guard->OnNavigationRequest(link))
            return;
        OpenLinkTarget(link);
    });
}

// The count rises at once, while the notice waits for the event loop and then gives the count of
// that moment. Three pictures refused in a row can thus bring three notices that each say 3.
// Notices for a replaced document are dropped.
void TWebBrowserPrivate::remoteRefused()
{
    ++refused;
    // Told after the engine's call has returned, so the owner may change the view.
    QPointer<TWebBrowser> guard(q);
    const int gen = generation;
    QTimer::singleShot(0, q, [this, guard, gen] {
        if (guard && gen == generation && q->OnRemoteRefused)
            q->OnRemoteRefused(refused);
    });
}

// Runs the queue from the front until something has to be waited for: a script's answer, or a
// document that is loading. Called after each new entry and after each answer, so the order of the
// owner's calls is kept.
void TWebBrowserPrivate::pump()
{
    while (!running && !queue.empty()) {
        Op &front = queue.front();
        // A load does not wait for ready: a newer document may replace one that is still loading.
        // Scripts and actions behind it wait until the helper is in.
        if (!front.load.isEmpty()) {
            Op op = std::move(front);
            queue.pop_front();
            --pendingLoads;
            ++generation;
            ready = false;
            refused = 0;
            currentUrl = QUrl(QStringLiteral("%1://%2/%3.html")
                                  .arg(QLatin1String(DocumentScheme), hostName)
                                  .arg(generation));
            // Drops the mark character that SetSource put in front. The byte order mark makes the
            // engine read the bytes as UTF-8 whatever character set the document's text names.
            documentBytes = QByteArray("\xEF\xBB\xBF") + op.load.mid(1).toUtf8();
            page->load(currentUrl);
            return;
        }
        if (!ready)
            return;
        Op op = std::move(front);
        queue.pop_front();
        if (op.action >= 0) {
            // A page action gives no answer to wait for, so the loop goes on at once and done is
            // not called.
            page->triggerAction(QWebEnginePage::WebAction(op.action));
            continue;
        }
        running = true;
        const int gen = generation;
        // The answer can come after the view has gone; testing guard first keeps finishOp from
        // touching freed data.
        QPointer<QWidget> guard(q);
        auto done = std::move(op.done);
        page->runJavaScript(op.script, HelperWorld, [this, guard, gen, done](const QVariant &value) {
            if (guard)
                finishOp(gen, value, done);
        });
    }
}

// Takes a script's answer, refreshes the mirror, then calls done and lets the queue go on. The
// mirror comes first, so done already sees the new state through the getters.
void TWebBrowserPrivate::finishOp(int gen, const QVariant &value,
                                  const std::function<void(const QVariant &)> &done)
{
    if (gen != generation)
        return; // the document was replaced meanwhile: the load reset the queue's state
    running = false;
    QVariant result = value;
    // The answer has one of three forms: a map alone is a state and leaves no value, a pair whose
    // second part is a map is value and state, and anything else is the value itself.
    if (value.typeId() == QMetaType::QVariantMap) {
        applyState(value.toMap());
        result = QVariant();
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (list.size() == 2 && list.at(1).typeId() == QMetaType::QVariantMap) {
            applyState(list.at(1).toMap());
            result = list.at(0);
        }
    }
    if (done)
        done(result);
    // After done, so that entries done puts at the front of the queue run next; ClearUndo relies
    // on this.
    pump();
}

// Makes a reported state the mirror unless it is stale. The new state is put together in a copy
// and takes the old one's place at the end.
void TWebBrowserPrivate::applyState(const QVariantMap &m)
{
    // A state of an earlier document, or older than the one held, is stale.
    const qint64 seq = m.value(QStringLiteral("seq")).toLongLong();
    const int gen = m.value(QStringLiteral("gen"), -1).toInt();
    const auto text = m.constFind(QStringLiteral("text"));
    if (gen != generation)
        return;
    // With state 7 held and its text from state 5, a late answer 6 that carries a text is refused
    // as a state, but its text is newer than 5 and is taken.
    if (state.generation == generation && seq <= state.seq) {
        // An answer overtaken by a later report still brings the text the later one left out
        // (the helper sends the text only when it changed).
        if (text != m.constEnd() && seq > state.textSeq) {
            state.text = text->toString();
            state.textSeq = seq;
        }
        return;
    }
    // A change notice brings the selection's place and the flags only: the rest stays as the last
    // whole state had it until the next one comes.
    const bool partial = m.value(QStringLiteral("partial")).toBool() && state.generation == gen;
    TDocState s = partial ? state : TDocState();
    s.seq = seq;
    s.generation = gen;
    // A field is written only when the report names it. Otherwise it keeps its default in a whole
    // state, or the former value in a partial one.
    const auto read = [&m](const char *Key, auto &Field, auto Convert) {
        const auto it = m.constFind(QLatin1String(Key));
        if (it != m.constEnd())
            Field = Convert(*it);
    };
    const auto toBool = [](const QVariant &v) { return v.toBool(); };
    const auto toInt = [](const QVariant &v) { return v.toInt(); };
    const auto toText = [](const QVariant &v) { return v.toString(); };
    // Null means no single colour is known, which must stay apart from black, whose value is 0.
    const auto toColor = [](const QVariant &v) {
        return v.isNull() || !v.isValid() ? clNone : TColor(v.toLongLong());
    };
    read("editing", s.editing, toBool);
    read("modified", s.modified, toBool);
    read("selType", s.selType, toText);
    read("selStart", s.selStart, toInt);
    read("selLength", s.selLength, toInt);
    read("selText", s.selText, toText);
    // The helper leaves the text out while it did not change, and from the reports of typing.
    if (text != m.constEnd()) {
        s.text = text->toString();
        s.textSeq = seq;
    } else if (state.generation == gen) {
        s.text = state.text;
        s.textSeq = state.textSeq;
    }
    read("bgColor", s.bgColor, toText);
    read("background", s.background, toText);
    read("parentTag", s.parentTag, toText);
    read("fontName", s.fontName, toText);
    read("bold", s.bold, toBool);
    read("italic", s.italic, toBool);
    read("underline", s.underline, toBool);
    read("strikeOut", s.strikeOut, toBool);
    read("bullets", s.bullets, toBool);
    read("numbering", s.numbering, toBool);
    read("justify", s.justify, toInt);
    read("fontSize", s.fontSize, toInt);
    read("marks", s.marks, toInt);
    read("firstVisible", s.firstVisible, toInt);
    read("foreColor", s.foreColor, toColor);
    read("backColor", s.backColor, toColor);
    read("enabled", s.enabled, [](const QVariant &v) { return v.toMap(); });
    // A report that names lines replaces the whole list, even with an empty one; entries that are
    // not pairs are left out.
    if (const auto lines = m.constFind(QStringLiteral("lines")); lines != m.constEnd()) {
        s.lines.clear();
        for (const QVariant &line : lines->toList()) {
            const QVariantList pair = line.toList();
            if (pair.size() == 2)
                s.lines.append({pair.at(0).toInt(), pair.at(1).toString()});
        }
    }
    state = std::move(s);
}

// The extra style for forced black and white, or an empty text when that is off. Under a dark look
// the text colour is fixed to black, as the program's light window text could not be read on white
// paper.
QString TWebBrowserPrivate::forcedCss() const
{
    if (!forced)
        return QString();
    if (IsStyleDark())
        return QStringLiteral("BODY {color:#000000}\r\na:visited{color:#800080}");
    return QStringLiteral("BODY {color:%1}").arg(ColorToCssHex(clWindowText));
}

// Called after a failed load as well as a good one: the helper is needed in whatever document the
// engine then holds. When ready is already set, the present document has its helper and nothing is
// done.
void TWebBrowserPrivate::loadFinished(bool ok)
{
    Q_UNUSED(ok);
    if (ready)
        return;
    // The helper, and the channel it reports over, go into their own world of the new document;
    // the document's own scripts never run.
    QJsonObject config;
    config.insert(QStringLiteral("generation"), generation);
    config.insert(QStringLiteral("browse"), browseMode);
    config.insert(QStringLiteral("forcedCss"), forcedCss());
    // A new document knows nothing of earlier calls, so the settings kept on this side go in
    // again. The channel script stands first because the helper reports through it, and the parts
    // run as one script whose last value, that of init, is the answer.
    const QString script = channelScript() + QLatin1Char('\n') + QString::fromUtf8(FullHtmlHelperScript()) +
                           QLatin1Char('\n') + scriptCall("setWantLines", {wantLines}) + QLatin1Char(';') +
                           scriptCall("init", {config});
    const int gen = generation;
    QPointer<QWidget> guard(q);
    // ready opens the view for reports and running holds the queue back until init has answered,
    // so no call reaches a helper that is not set up.
    running = true;
    ready = true;
    page->runJavaScript(script, HelperWorld, [this, guard, gen](const QVariant &value) {
        if (!guard || gen != generation)
            return;
        finishOp(gen, value, {});
        watchProxy();
    });
}

// Entry for what the helper sends unasked. Messages with the prefix "msg:" go to the owner as they
// are; other events carry a state, which is applied before the owner's handlers run.
void TWebBrowserPrivate::onReport(const QString &event, const QString &json)
{
    if (!ready)
        return;
    if (event.startsWith(QLatin1String("msg:"))) {
        // The payload can be a bare value, while a JSON document needs an array or object at its
        // top: 5 is read as [5] and taken out again. mid(4) cuts the prefix off.
        if (q->OnHelperMessage)
            q->OnHelperMessage(event.mid(4),
                               QJsonDocument::fromJson("[" + json.toUtf8() + "]").array().at(0).toVariant());
        return;
    }
    const QVariantMap reported = QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap();
    applyState(reported);
    // Each such report starts the 300 ms anew. Reports at 0, 100 and 200 ms lead to one request,
    // at 500 ms.
    if (reported.value(QStringLiteral("textPending")).toBool())
        textTimer->start();
    // A change is told at once; the state with the formats and the lines follows as "edited" (after
    // changes) or "select" (after a move of the selection).
    if (event == QLatin1String("change") && q->OnChange)
        q->OnChange();
    if (event == QLatin1String("edited") && q->OnSpellRepaint)
        q->OnSpellRepaint();
    if ((event == QLatin1String("edited") || event == QLatin1String("select")) && q->OnDisplayChanged)
        q->OnDisplayChanged();
    if (event == QLatin1String("scroll")) {
        if (q->OnScroll)
            q->OnScroll();
        if (q->OnSpellRepaint)
            q->OnSpellRepaint();
    }
    if ((event == QLatin1String("repaint") || event == QLatin1String("ready")) && q->OnSpellRepaint)
        q->OnSpellRepaint();
}

// Key and mouse events go to the engine's inner widget, not to the view, so the event filter has
// to sit there. The engine may exchange that widget with a document, which is why this runs after
// each injection and carries an overriding cursor over.
void TWebBrowserPrivate::watchProxy()
{
    QWidget *current = view->focusProxy();
    if (current && current != proxy) {
        proxy = current;
        proxy->installEventFilter(q);
        if (cursorOverridden)
            proxy->setCursor(cursor);
    }
}

// Builds the chain from view to page, gate and channel, then loads an empty document. Connections
// come before that first load, since its end is what brings the helper in.
TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent), d(std::make_unique<TWebBrowserPrivate>())
{
    PrepareHtmlEngine();
    static int counter = 0;
    d->q = this;
    // Each view gets a host of its own, v1, v2 and so on. It is in lower case because QUrl turns
    // hosts to lower case and the map compares exactly.
    d->hostName = QStringLiteral("v%1").arg(++counter);
    views().insert(d->hostName, d.get());
    d->textTimer = new QTimer(this);
    d->textTimer->setSingleShot(true);
    d->textTimer->setInterval(300);
    // The answer to "state" brings the text that the reports of typing left out.
    connect(d->textTimer, &QTimer::timeout, this, [this] { d->call("state"); });
    d->view = new QWebEngineView(this);
    // Made with the shared profile and then given to the view as its child. Gate, channel and
    // channel host become children of the page, so deleting the view ends them all.
    d->page = new TBrowserPage(sharedProfile(), d.get());
    d->page->setParent(d->view);
    d->gate = new TRequestGate(d.get());
    d->gate->setParent(d->page);
    d->page->setUrlRequestInterceptor(d->gate);
    QWebEngineSettings *settings = d->page->settings();
    // This stops scripts in the page's main world only; the helper runs in another world and is
    // not affected.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    d->channelHost = new TChannelHost(d.get());
    d->channelHost->setParent(d->page);
    d->channel = new QWebChannel(d->page);
    d->channel->registerObject(QStringLiteral("host"), d->channelHost);
    // Tied to the helper's world, so the channel's transport does not exist for the page.
    d->page->setWebChannel(d->channel, HelperWorld);
    d->view->setPage(d->page);
    // The engine's own context menu never shows; the owner's context menu event gets the click.
    d->view->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->view);
    // Focus given to this widget goes on to the engine's view.
    setFocusProxy(d->view);
    QObject::connect(
        d->page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            // For documents from the queue pump has already raised the generation and set
            // currentUrl, so nothing happens here. For a followed link the same reset is done now,
            // before answers for the former page can arrive.
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                // A link followed inside the view (DisableShellExecuteOnURL) replaces the document too.
                if (info.url() != d->currentUrl && isHttp(info.url()) && d->disableShell) {
                    ++d->generation;
                    d->ready = false;
                    d->running = false;
                    d->currentUrl = info.url();
                }
                return;
            }
            // Endings of a replaced load carry an older address and are ignored, as is a load that
            // was merely stopped.
            if (info.url() == d->currentUrl && info.status() != QWebEngineLoadingInfo::LoadStoppedStatus)
                d->loadFinished(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        });
    QObject::connect(d->page, &QWebEnginePage::linkHovered, this, [this](const QString &url) {
        if (OnLinkHovered)
            OnLinkHovered(url);
    });
    // A renderer that died takes the document's state with it: the same document loads again.
    QObject::connect(d->page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        // The address stays, so the scheme handler finds the kept bytes under it again. The raised
        // generation shuts out answers of the dead renderer, and running must be cleared because
        // the call it stood for will not answer.
        ++d->generation;
        d->ready = false;
        d->running = false;
        d->page->load(d->currentUrl);
    });
    // The document always exists: an empty one until the owner loads another.
    SetSource(QString());
}

// Deletes the view by hand while d still exists, since page, gate and channel host point into it.
// Left to the QWidget destructor, the children would go after d.
TWebBrowser::~TWebBrowser()
{
    views().remove(d->hostName);
    // Calls still under way answer, if at all, for a document that is gone.
    d->queue.clear();
    ++d->generation;
    d->view->removeEventFilter(this);
    if (d->proxy)
        d->proxy->removeEventFilter(this);
    // The page goes before the profile it belongs to; the view is a child and would go later.
    delete d->view;
}

bool TWebBrowser::Busy() const
{
    return !d->live();
}

// While no document is live the answer is the mode last asked for, which the next document will
// start in.
bool TWebBrowser::BrowseMode() const
{
    return d->live() ? !d->state.editing : d->browseMode;
}

// Remembered for later documents and sent to the present one. The callback may use this without a
// guard, because pump drops the answer once the view is gone.
void TWebBrowser::SetBrowseMode(bool Value)
{
    d->browseMode = Value;
    // Live spelling shows no marks in a viewed message and lays them again once it is editable.
    d->call("setBrowse", {Value}, [this](const QVariant &) {
        if (OnSpellRepaint)
            OnSpellRepaint();
    });
}

bool TWebBrowser::Modified() const
{
    return d->live() && d->state.modified;
}

void TWebBrowser::SetModified(bool Value)
{
    d->call("setModified", {Value});
}

// Queues the document; the getters read as empty until it has loaded and earlier entries have run.
// Calls made after this act on the new document.
void TWebBrowser::SetSource(const QString &HTML)
{
    QString html = HTML;
    if (d->forced) {
        static const QRegularExpression windowText(QStringLiteral("color: ?windowtext"),
                                                   QRegularExpression::CaseInsensitiveOption);
        // Makes "color:windowtext" and "color: windowtext" black. This is done as the document is
        // handed over, so turning the forced colours on later leaves the loaded text as it is.
        html.replace(windowText, QStringLiteral("color:black"));
    }
    if (html.isEmpty())
        html = QStringLiteral("<html><head></head><body></body></html>");
    // The first character only marks the operation as a load (an empty text is a document too).
    d->enqueue(TWebBrowserPrivate::Op{QString(), -1, QLatin1Char('L') + html, {}});
}

// The markup is not mirrored, so it is asked for in turn with the queue and includes the effect of
// calls made before.
void TWebBrowser::Source(std::function<void(const QString &)> Done)
{
    d->call("source", {}, [Done](const QVariant &v) {
        if (Done)
            Done(v.toString());
    });
}

// May trail the typing until the timer has fetched the text again.
QString TWebBrowser::Text() const
{
    return d->live() ? d->state.text : QString();
}

TColor TWebBrowser::BgColor() const
{
    return d->live() ? CssHexToColor(d->state.bgColor) : clNone;
}

// Both "no colour" values go to the helper as an empty text.
void TWebBrowser::SetBgColor(TColor Color)
{
    d->call("setBgColor", {Color == clNone || Color == clDefault ? QString() : ColorToCssHex(Color)});
}

QString TWebBrowser::Background() const
{
    return d->live() ? d->state.background : QString();
}

void TWebBrowser::SetBackground(const QString &Value)
{
    d->call("setBackground", {Value});
}

bool TWebBrowser::ForcedBWColors() const
{
    return d->forced;
}

// The style goes into the present document at once and into later ones through loadFinished.
void TWebBrowser::SetForcedBWColors(bool Value)
{
    d->forced = Value;
    d->call("setForced", {d->forcedCss()});
}

// Works the style out anew, for use after the program's colours have changed.
void TWebBrowser::CheckColor()
{
    d->call("setForced", {d->forcedCss()});
}

bool TWebBrowser::DisableShellExecuteOnURL() const
{
    return d->disableShell;
}
void TWebBrowser::SetDisableShellExecuteOnURL(bool Value)
{
    d->disableShell = Value;
}
bool TWebBrowser::AllowRemoteContent() const
{
    return d->allowRemote;
}
// The gate reads this at each request. It fetches nothing that was already refused, so it belongs
// before SetSource.
void TWebBrowser::SetAllowRemoteContent(bool Value)
{
    d->allowRemote = Value;
}
// Asked while the document loads, so it too must be set before SetSource.
void TWebBrowser::SetCidResolver(TCidResolver Resolver)
{
    d->cidResolver = std::move(Resolver);
}
int TWebBrowser::RefusedRemoteLoads() const
{
    return d->refused;
}

// Runs a named function of the helper through "callOwn", with the arguments kept together as one
// array. Done gets Ok false and no value when the answer is not the expected map. The answer must
// come paired with a state: finishOp would take a map on its own for a state.
void TWebBrowser::CallHelper(const QString &Name, const QVariantList &Args,
                             std::function<void(bool Ok, const QVariant &Value)> Done)
{
    d->call("callOwn", {Name, QJsonArray::fromVariantList(Args)}, [Done](const QVariant &v) {
        const QVariantMap answer = v.toMap();
        if (Done)
            Done(answer.value(QStringLiteral("ok")).toBool(), answer.value(QStringLiteral("value")));
    });
}

void TWebBrowser::HighlightWords(const QStringList &Words, std::function<void(int Count)> Done)
{
    // The braces make the word list one single argument. A call that fails counts as no words
    // found.
    CallHelper(QStringLiteral("highlight"), {Words}, [Done](bool Ok, const QVariant &Value) {
        if (Done)
            Done(Ok ? Value.toInt() : 0);
    });
}

void TWebBrowser::ClearHighlight()
{
    CallHelper(QStringLiteral("clearHighlight"), {});
}

// -1 tells a view without a live document from a caret at the start, which is 0.
int TWebBrowser::SelStart() const
{
    return d->live() ? d->state.selStart : -1;
}
// Like the other setters this only queues the change; the getter shows it once the helper has
// answered.
void TWebBrowser::SetSelStart(int Value)
{
    d->call("setSelStart", {Value});
}
int TWebBrowser::SelLength() const
{
    return d->live() ? d->state.selLength : -1;
}
void TWebBrowser::SetSelLength(int Value)
{
    d->call("setSelLength", {Value});
}
// Takes an end position, not a length: 4 and 7 select three characters.
void TWebBrowser::SetSel(int Start, int End)
{
    d->call("select", {Start, End});
}
// Empty for a selected object such as a picture, as for no selection.
QString TWebBrowser::SelText() const
{
    return d->selTypeNow() == QLatin1String("Text") ? d->state.selText : QString();
}
void TWebBrowser::SetSelText(const QString &Value)
{
    d->call("setSelText", {Value});
}

void TWebBrowser::SelHTML(std::function<void(const QString &)> Done)
{
    d->call("selHTML", {}, [Done](const QVariant &v) {
        if (Done)
            Done(v.toString());
    });
}

void TWebBrowser::SetSelHTML(const QString &Value)
{
    InsertHTML(Value);
}

bool TWebBrowser::CanInsertHTML() const
{
    return d->live() && d->state.editing;
}

void TWebBrowser::InsertHTML(const QString &HTML, std::function<void(bool)> Done)
{
    d->call("insertHTML", {HTML}, [Done](const QVariant &v) {
        if (Done)
            Done(v.toBool());
    });
}

// The point is in the document widget's coordinates. A link to a local file comes back as a path
// with forward slashes.
void TWebBrowser::HrefAtPoint(const QPoint &Point, std::function<void(const QString &)> Done)
{
    d->call("hrefAt", {Point.x(), Point.y()}, [Done](const QVariant &v) {
        if (Done)
            Done(UrlToFilePath(v.toString(), false));
    });
}

void TWebBrowser::ImgAtPoint(const QPoint &Point, std::function<void(const QString &)> Done)
{
    d->call("imgAt", {Point.x(), Point.y()}, [Done](const QVariant &v) {
        if (Done)
            Done(v.isNull() ? QString() : v.toString());
    });
}

int TWebBrowser::GetCurrentScale() const
{
    // Rounded, not cut: 1.15 * 100 falls just short of 115 and would show as 114.
    return qRound(d->page->zoomFactor() * 100);
}

// Answers with the scale the page has afterwards, which need not be Percent when the engine does
// not take the value.
int TWebBrowser::ScaleSet(int Percent)
{
    d->page->setZoomFactor(Percent / 100.0);
    return GetCurrentScale();
}

void TWebBrowser::ScaleReset()
{
    ScaleSet(100);
}

// The arrow stands for no override and gives the cursor back to the engine. If the inner widget
// does not exist yet, watchProxy sets the cursor on it later.
void TWebBrowser::SetCursor(const QCursor &Cursor)
{
    d->cursor = Cursor;
    d->cursorOverridden = Cursor.shape() != Qt::ArrowCursor;
    setCursor(Cursor);
    if (d->proxy) {
        // Marks the change as our own, so the CursorChange branch of eventFilter leaves it alone.
        d->settingCursor = true;
        if (d->cursorOverridden)
            d->proxy->setCursor(Cursor);
        else
            d->proxy->unsetCursor();
        d->settingCursor = false;
    }
}

QWidget *TWebBrowser::DocumentWidget() const
{
    return d->proxy;
}

// Asks for the state at the end of the queue, so Done runs after what was queued before and with a
// fresh mirror.
void TWebBrowser::WhenIdle(std::function<void()> Done)
{
    d->call("state", {}, [Done](const QVariant &) {
        if (Done)
            Done();
    });
}

// Replaces the view's document with HTML and prints that. The layout is copied into the callbacks,
// as the caller's object may be gone by then.
void TWebBrowser::PrintToPdf(const QString &HTML, const QPageLayout &Layout,
                             std::function<void(const QByteArray &Pdf)> Done)
{
    SetSource(HTML);
    QPointer<TWebBrowser> guard(this);
    // Runs once the document has loaded, pictures included; a later document takes its turn after.
    const int gen = d->generation + d->pendingLoads;
    // With generation 3 and one load waiting, gen is 4, the number pump will give it. If pump
    // started it at once, the generation is 4 already and nothing is pending. Should another
    // document be in place by now, nothing is printed and Done is not called.
    WhenIdle([this, guard, gen, Layout, Done] {
        if (!guard || gen != d->generation)
            return;
        d->page->printToPdf(
            [guard, Done](const QByteArray &Pdf) {
                if (guard && Done)
                    Done(Pdf);
            },
            Layout);
    });
}

// --- Editing commands ------------------------------------------------------------------------------

namespace {
std::function<void(const QVariant &)> ignoreResult()
{
    return {};
}
} // namespace

// Queues an editing command and has the value true, which says the command was queued, not that it
// took effect. The ## drops the comma when a command has no argument.
#define QRVL_EXEC(name, ...) (d->call("exec", {QStringLiteral(name), ##__VA_ARGS__}, ignoreResult()), true)

bool TWebBrowser::CanSelectAll() const
{
    return d->enabled("selectAll");
}
bool TWebBrowser::SelectAll()
{
    return QRVL_EXEC("selectAll");
}
bool TWebBrowser::CanCut() const
{
    return d->enabled("cut");
}
bool TWebBrowser::CanCopy() const
{
    return d->enabled("copy");
}
// Needs both the document's consent and something on the clipboard, which is looked at on each
// call.
bool TWebBrowser::CanPaste() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return d->enabled("paste") && data && !data->formats().isEmpty();
}

// Cut, copy and paste go to the engine as page actions, but through the queue, so they keep their
// place among the calls made before them.
bool TWebBrowser::CutToClipboard()
{
    if (!CanCut())
        return false;
    d->enqueue(TWebBrowserPrivate::Op{QString(), QWebEnginePage::Cut, QString(), {}});
    return true;
}

// Does not consult CanCopy; true means the action was queued.
bool TWebBrowser::CopyToClipboard()
{
    d->enqueue(TWebBrowserPrivate::Op{QString(), QWebEnginePage::Copy, QString(), {}});
    return true;
}

bool TWebBrowser::PasteFromClipboard()
{
    if (!d->enabled("paste"))
        return false;
    d->enqueue(TWebBrowserPrivate::Op{QString(), QWebEnginePage::Paste, QString(), {}});
    return true;
}

bool TWebBrowser::CanIncreaseIndentation() const
{
    return d->enabled("indent");
}
bool TWebBrowser::CanDecreaseIndentation() const
{
    return d->enabled("outdent");
}
bool TWebBrowser::IncreaseIndentation()
{
    return CanIncreaseIndentation() && QRVL_EXEC("indent");
}
bool TWebBrowser::DecreaseIndentation()
{
    return CanDecreaseIndentation() && QRVL_EXEC("outdent");
}
bool TWebBrowser::CanSetFontName() const
{
    return d->enabled("fontName");
}
QString TWebBrowser::FontName() const
{
    return d->live() ? d->state.fontName : QString();
}
void TWebBrowser::SetFontName(const QString &Value)
{
    QRVL_EXEC("fontName", Value);
}
bool TWebBrowser::CanSetFontHTMLSize() const
{
    return d->enabled("fontSize");
}
THTMLFontSize TWebBrowser::FontHTMLSize() const
{
    return d->live() ? THTMLFontSize(d->state.fontSize) : 0;
}
void TWebBrowser::SetFontHTMLSize(THTMLFontSize Value)
{
    QRVL_EXEC("fontSize", int(Value));
}
TColor TWebBrowser::ForeColor() const
{
    return d->live() ? d->state.foreColor : clNone;
}

void TWebBrowser::SetForeColor(TColor Value)
{
    // The values that mean "the usual text colour" take the colour off instead of writing a fixed
    // one into the document.
    if (Value == clNone || Value == clDefault || Value == clWindowText)
        d->call("removeForeColor");
    else
        QRVL_EXEC("foreColor", ColorToCssHex(Value));
}

TColor TWebBrowser::BackColor() const
{
    return d->live() ? d->state.backColor : clNone;
}

void TWebBrowser::SetBackColor(TColor Value)
{
    // Removing the colour is done by setting "transparent".
    QRVL_EXEC("hiliteColor",
              Value == clNone || Value == clDefault ? QStringLiteral("transparent") : ColorToCssHex(Value));
}

bool TWebBrowser::Bold() const
{
    return d->live() && d->state.bold;
}
bool TWebBrowser::Italic() const
{
    return d->live() && d->state.italic;
}
bool TWebBrowser::Underline() const
{
    return d->live() && d->state.underline;
}
bool TWebBrowser::StrikeOut() const
{
    return d->live() && d->state.strikeOut;
}
// Hands over the state that is wanted, whereas ToggleBold sends the bare command and first checks
// that it is available. The other formats and the two lists follow the same pattern.
void TWebBrowser::SetBold(bool Value)
{
    d->call("setToggle", {QStringLiteral("bold"), Value});
}
void TWebBrowser::SetItalic(bool Value)
{
    d->call("setToggle", {QStringLiteral("italic"), Value});
}
void TWebBrowser::SetUnderline(bool Value)
{
    d->call("setToggle", {QStringLiteral("underline"), Value});
}
void TWebBrowser::SetStrikeOut(bool Value)
{
    d->call("setToggle", {QStringLiteral("strikeThrough"), Value});
}
bool TWebBrowser::CanToggleBold() const
{
    return d->enabled("bold");
}
bool TWebBrowser::CanToggleItalic() const
{
    return d->enabled("italic");
}
bool TWebBrowser::CanToggleUnderline() const
{
    return d->enabled("underline");
}
bool TWebBrowser::CanToggleStrikeOut() const
{
    return d->enabled("strikeThrough");
}
// False when the mirror says the command is not available; nothing is queued then.
bool TWebBrowser::ToggleBold()
{
    return CanToggleBold() && QRVL_EXEC("bold");
}
bool TWebBrowser::ToggleItalic()
{
    return CanToggleItalic() && QRVL_EXEC("italic");
}
bool TWebBrowser::ToggleUnderline()
{
    return CanToggleUnderline() && QRVL_EXEC("underline");
}
bool TWebBrowser::ToggleStrikeOut()
{
    return CanToggleStrikeOut() && QRVL_EXEC("strikeThrough");
}
bool TWebBrowser::Bullets() const
{
    return d->live() && d->state.bullets;
}
bool TWebBrowser::Numbering() const
{
    return d->live() && d->state.numbering;
}
void TWebBrowser::SetBullets(bool Value)
{
    d->call("setToggle", {QStringLiteral("insertUnorderedList"), Value});
}
void TWebBrowser::SetNumbering(bool Value)
{
    d->call("setToggle", {QStringLiteral("insertOrderedList"), Value});
}
bool TWebBrowser::CanToggleBullets() const
{
    return d->enabled("insertUnorderedList");
}
bool TWebBrowser::CanToggleNumbering() const
{
    return d->enabled("insertOrderedList");
}
bool TWebBrowser::ToggleBullets()
{
    return CanToggleBullets() && QRVL_EXEC("insertUnorderedList");
}
bool TWebBrowser::ToggleNumbering()
{
    return CanToggleNumbering() && QRVL_EXEC("insertOrderedList");
}
TJustify TWebBrowser::Justify() const
{
    return d->live() ? TJustify(d->state.justify) : JustifyNone;
}

void TWebBrowser::SetJustify(TJustify Value)
{
    // Indexed by the value of TJustify, so the order must match the enumeration: 2 sends
    // "justifyCenter". The empty first entry belongs to JustifyNone, for which nothing is sent.
    static const char *const names[] = {"", "justifyLeft", "justifyCenter", "justifyRight", "justifyFull"};
    if (Value != JustifyNone)
        d->call("exec", {QLatin1String(names[Value])});
}

bool TWebBrowser::CanJustifyLeft() const
{
    return d->enabled("justifyLeft") && d->state.parentTag != QLatin1String("hr");
}
bool TWebBrowser::CanJustifyCenter() const
{
    return d->enabled("justifyCenter") && d->state.parentTag != QLatin1String("hr");
}
bool TWebBrowser::CanJustifyRight() const
{
    return d->enabled("justifyRight") && d->state.parentTag != QLatin1String("hr");
}

// A selected table or rule as a whole cannot be justified; with a text selection the command's own
// availability decides.
bool TWebBrowser::CanJustifyFull() const
{
    if (!d->enabled("justifyFull"))
        return false;
    return d->state.selType != QLatin1String("Control") ||
           (d->state.parentTag != QLatin1String("table") && d->state.parentTag != QLatin1String("hr"));
}

bool TWebBrowser::CanUndo() const
{
    return d->enabled("undo");
}
bool TWebBrowser::CanRedo() const
{
    return d->enabled("redo");
}
bool TWebBrowser::Undo()
{
    return CanUndo() && QRVL_EXEC("undo");
}
bool TWebBrowser::Redo()
{
    return CanRedo() && QRVL_EXEC("redo");
}
// ClearUndo reloads the document, so this asks for an editable document that has changes and steps
// to undo.
bool TWebBrowser::CanClearUndo() const
{
    return d->live() && d->state.editing && CanUndo() && Modified();
}

bool TWebBrowser::ClearUndo()
{
    if (!CanClearUndo())
        return false;
    // The engine keeps its undo history for the life of a document: the same content loaded anew
    // starts without one. Caret, selection and the modified flag are put back afterwards.
    const int start = SelStart(), length = SelLength();
    const bool modified = Modified();
    QPointer<TWebBrowser> guard(this);
    // The source is read first; when it arrives, three entries go to the front of the queue, last
    // one first, so they run as load, select, setModified. At the front they come before calls
    // made meanwhile, which then act on the new document. A start of 4 and a length of 3 select 4
    // to 7.
    d->call("source", {}, [this, guard, start, length, modified](const QVariant &v) {
        if (!guard)
            return;
        d->queue.push_front(TWebBrowserPrivate::Op{scriptCall("setModified", {modified}), -1, QString(), {}});
        d->queue.push_front(TWebBrowserPrivate::Op{
            scriptCall("select", {start, start + qMax(0, length)}), -1, QString(), {}});
        d->queue.push_front(TWebBrowserPrivate::Op{QString(), -1, QLatin1Char('L') + v.toString(), {}});
        // Counted by hand because push_front goes round enqueue. No pump is needed: finishOp calls
        // it when this callback returns.
        ++d->pendingLoads;
    });
    return true;
}

bool TWebBrowser::CanInsertImage() const
{
    return d->enabled("insertImage");
}
bool TWebBrowser::CanFind() const
{
    return d->live();
}

// --- Lines and marks ---------------------------------------------------------------------------------

void TWebBrowser::SetLineMirror(bool On, bool WholeDocument)
{
    // Kept in d as well, so that loadFinished can pass it to each later document.
    d->wantLines = !On ? 0 : WholeDocument ? 2 : 1;
    d->call("setWantLines", {d->wantLines});
}

// Counts the lines the mirror holds, which depends on the mode set with SetLineMirror.
int TWebBrowser::GetLineCount() const
{
    return d->live() ? int(d->state.lines.size()) : 0;
}

int TWebBrowser::LineIndex(int Line) const
{
    return d->live() && Line >= 0 && Line < d->state.lines.size() ? d->state.lines.at(Line).first : -1;
}

QString TWebBrowser::GetLine(int Line) const
{
    return d->live() && Line >= 0 && Line < d->state.lines.size() ? d->state.lines.at(Line).second
                                                                  : QString();
}

int TWebBrowser::LineFromChar(int Position) const
{
    int line = 0;
    for (int i = 1; d->live() && i < d->state.lines.size() && d->state.lines.at(i).first <= Position; ++i)
        line = i;
    return line;
}

int TWebBrowser::GetFirstVisibleLine() const
{
    return d->live() ? d->state.firstVisible : 0;
}

// An answer that is not a pair of numbers becomes the point (0, 0).
void TWebBrowser::PosFromChar(int Position, std::function<void(const QPoint &)> Done)
{
    d->call("posFromChar", {Position}, [Done](const QVariant &v) {
        const QVariantList xy = v.toList();
        if (Done)
            Done(xy.size() == 2 ? QPoint(xy.at(0).toInt(), xy.at(1).toInt()) : QPoint());
    });
}

void TWebBrowser::CharFromPos(const QPoint &Point, std::function<void(int)> Done)
{
    d->call("charFromPoint", {Point.x(), Point.y()}, [Done](const QVariant &v) {
        if (Done)
            Done(v.toInt());
    });
}

void TWebBrowser::AddSpellingMark(int Start, int End)
{
    d->call("addMark", {Start, End});
}
void TWebBrowser::ClearSpellingMarks()
{
    d->call("clearMarks");
}
int TWebBrowser::SpellingMarkCount() const
{
    return d->live() ? d->state.marks : 0;
}

void TWebBrowser::CenterSelection()
{
    d->call("centerSelection");
}

void TWebBrowser::SetSpellingMarks(const QList<TSpellingRange> &Ranges,
                                   std::function<void(const QList<QRect> &)> Done)
{
    // Each range travels as start, end and whether to draw it.
    QJsonArray list;
    for (const TSpellingRange &r : Ranges)
        list.append(QJsonArray{r.Start, r.End, r.Draw});
    QJsonArray args; // braces around one array would copy it instead of nesting it
    args.append(list);
    d->call("setMarks", args, [this, Done](const QVariant &v) {
        // The page measures in its own pixels, which the zoom scales.
        const qreal zoom = d->page->zoomFactor();
        // Keeps one entry per box of the answer, an empty rectangle where there is none, so the
        // places in the list still match. At a zoom of 1.5 the corners (10, 20) and (30, 40)
        // become (15, 30) and (45, 60); fractions widen the rectangle outwards.
        QList<QRect> boxes;
        for (const QVariant &box : v.toList()) {
            const QVariantList b = box.toList();
            boxes << (b.size() == 4 ? QRectF(QPointF(b.at(0).toReal(), b.at(1).toReal()) * zoom,
                                             QPointF(b.at(2).toReal(), b.at(3).toReal()) * zoom)
                                          .toAlignedRect()
                                    : QRect());
        }
        if (Done)
            Done(boxes);
    });
}

// --- Keyboard and mouse --------------------------------------------------------------------------

namespace {

// The text a replaced key would type. Keys outside printable ASCII, or pressed with Ctrl or Alt,
// type nothing.
QString textForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key < 0x20 || key > 0x7E || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return QString();
    // Qt's letter keys have the code of the capital, so without Shift the letter is made small.
    const QChar ch(key);
    return (modifiers & Qt::ShiftModifier) ? QString(ch.toUpper()) : QString(ch.toLower());
}

} // namespace

// Watches the engine's inner widget and offers its keys, mouse events and context menu to the
// owner first. Returning true keeps an event from the engine; a break lets it go on.
bool TWebBrowser::eventFilter(QObject *Watched, QEvent *Event)
{
    // A key sent again by the code below comes through here a second time and must pass untouched.
    if (Watched != d->proxy || d->resending)
        return QWidget::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::ShortcutOverride: {
        // Ctrl+N is the program's: the engine must not take it for itself.
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_N && (key->modifiers() & Qt::ControlModifier) &&
            !(key->modifiers() & Qt::AltModifier)) {
            // Left ignored, the event lets the shortcut system deliver the key to the program.
            key->ignore();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(Event);
        const bool press = Event->type() == QEvent::KeyPress;
        int code = key->key();
        if (press) {
            if (OnKeyDown)
                OnKeyDown(code, key->modifiers());
        } else {
            // The release must match what the document saw pressed. If A was turned into B, the
            // release of A is looked up and goes out as B.
            code = d->changedKeys.value(key->key(), code);
            if (OnKeyUp)
                OnKeyUp(code, key->modifiers());
        }
        // A replaced key gets the text of the new one; an untouched key keeps its own, which may
        // depend on the keyboard layout.
        QString text = code == key->key() ? key->text() : textForKey(code, key->modifiers());
        // The owner may change the text or empty it, and an empty one swallows the key.
        if (press && code != 0 && !text.isEmpty() && OnKeyPress) {
            OnKeyPress(text);
            if (text.isEmpty())
                return true;
        }
        // A code of 0 is the owner's way to swallow the key.
        if (code == 0)
            return true;
        // An event cannot be altered on its way, so a changed key is sent as a new event and the
        // original is held back. The replacement is remembered on the press and forgotten on the
        // release.
        if (code != key->key() || text != key->text()) {
            if (press)
                d->changedKeys.insert(key->key(), code);
            else
                d->changedKeys.remove(key->key());
            QKeyEvent changed(Event->type(), code, key->modifiers(), text, key->isAutoRepeat());
            d->resending = true;
            QCoreApplication::sendEvent(d->proxy, &changed);
            d->resending = false;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint point = mouse->position().toPoint();
        // Positions left of or above the document, as in a drag that leaves it, are not told to
        // the owner.
        if (point.x() < 0 || point.y() < 0)
            break;
        if (Event->type() == QEvent::MouseButtonPress && OnMouseDown)
            OnMouseDown(mouse->button(), mouse->modifiers(), point);
        else if (Event->type() == QEvent::MouseButtonRelease && OnMouseUp)
            OnMouseUp(mouse->button(), mouse->modifiers(), point);
        else if (Event->type() == QEvent::MouseMove && OnMouseMove)
            OnMouseMove(mouse->modifiers(), point);
        break;
    }
    case QEvent::ContextMenu: {
        if (!OnContextMenu)
            break;
        auto *menu = static_cast<QContextMenuEvent *>(Event);
        // The event ends when this function returns, long before the helper answers, so its
        // positions are copied now.
        TContextTarget target;
        target.Point = menu->pos();
        target.GlobalPoint = menu->globalPos();
        QPointer<TWebBrowser> guard(this);
        CallHelper(QStringLiteral("contextAt"), {target.Point.x(), target.Point.y()},
                   [guard, target](bool Ok, const QVariant &Value) mutable {
                       if (!guard || !guard->OnContextMenu)
                           return;
                       // If the helper cannot tell what lies at the point, the owner still gets
                       // the click, with no picture, link or selection.
                       const QVariantMap map = Ok ? Value.toMap() : QVariantMap();
                       target.ImageSource = map.value(QStringLiteral("image")).toString();
                       target.Link = map.value(QStringLiteral("link")).toString();
                       target.HasSelection = map.value(QStringLiteral("selection")).toBool();
                       guard->OnContextMenu(target);
                   });
        // The event stops here at once; the owner shows its menu when the answer arrives.
        return true;
    }
    case QEvent::CursorChange:
        // The engine sets its own cursor as the mouse moves; an overriding cursor wins.
        if (d->cursorOverridden && !d->settingCursor && d->proxy->cursor().shape() != d->cursor.shape()) {
            // Setting the cursor raises this same event again, and the flag ends the circle.
            d->settingCursor = true;
            d->proxy->setCursor(d->cursor);
            d->settingCursor = false;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(Watched, Event);
}

#include "web_browser.moc"
