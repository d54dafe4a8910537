/*
 * Detects the language of a text or translates it, with one worker thread per request and trPost
 * as the common way to the service. The HTML functions share trScan and IsTranslatableRun:
 * splitting yields the runs to send, and merging walks the same HTML again and puts translations
 * in by order alone, so both must judge runs alike. A request thread stores its outcome in FResult
 * before it calls the receiver through RunOnUiThread.
 */
#include "services/web/translation.h"

#include "app/core/log_files_history.h"
#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "app/utils/internet.h"
#include "app/utils/internet_http.h"
#include "services/web/web_services.h"

#include <nlohmann/json.hpp>

#include <QBuffer>

#include <optional>

namespace {

using TTrJson = nlohmann::json;

const QString TrJsonType = QStringLiteral("application/json; charset=UTF-8");
constexpr int TrTimeout = 10000;

// Walks the runs of an HTML text. Tags, comments and entities are not interpreted: a tag is
// anything from "<" to the next ">", and a style or script element is any tag whose text begins
// so, up to its closing tag. With Out set, every character outside the runs is copied there, and
// each run is replaced by what OnRun gives.
template <class OnRun> void trScan(const QString &HTML, OnRun &&onRun, QString *Out)
{
    // The scan starts in text, so words before the first tag form a run. If onRun gives back what
    // it gets, Out ends up equal to HTML.
    bool inText = true, inStyle = false, inScript = false;
    QString run;
    const qsizetype n = HTML.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = HTML[i];
        if (!inText || inStyle || inScript) {
            if (Out)
                Out->append(c);
            if (c != u'>')
                continue;
            if (inStyle || inScript) {
                // "</style>" is 8 characters ending at i, hence i - 7; the script test takes 9
                // from i - 8. In "<style>p{}</style>" the ">" at 6 does not end the element, the
                // one at 17 does.
                if (inStyle && i >= 7 &&
                    HTML.mid(i - 7, 8).compare(QLatin1String("</style>"), Qt::CaseInsensitive) == 0) {
                    run.clear();
                    inText = true;
                    inStyle = inScript = false;
                    continue;
                }
                if (!inScript || i < 8)
                    continue;
                if (HTML.mid(i - 8, 9).compare(QLatin1String("</script>"), Qt::CaseInsensitive) != 0)
                    continue;
            }
            run.clear();
            inText = true;
            inStyle = inScript = false;
        } else if (c == u'<') {
            // onRun also gets empty runs, as between "<b>" and "<i>", so its callers filter with
            // IsTranslatableRun.
            const QString replaced = onRun(run);
            if (Out)
                Out->append(replaced).append(c);
            run.clear();
            if (HTML.mid(i, 6).compare(QLatin1String("<style"), Qt::CaseInsensitive) == 0)
                inStyle = true;
            if (HTML.mid(i, 7).compare(QLatin1String("<script"), Qt::CaseInsensitive) == 0)
                inScript = true;
            inText = false;
        } else {
            run.append(c);
        }
    }
    // Text after the last tag is copied without asking onRun. If the HTML ends inside a tag, run
    // is empty here, as the tag's characters were copied one by one.
    if (Out)
        Out->append(run);
}

TTrJson trParse(const QByteArray &utf8)
{
    return TTrJson::parse(utf8.begin(), utf8.end(), nullptr, false);
}

std::string trUtf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

QString trText(const TTrJson &object, const char *name)
{
    if (!object.is_object())
        return QString();
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

// The first translation's text of an answer element; none when the element has no translation.
std::optional<QString> trFirstTranslation(const TTrJson &element)
{
    // The tests go from the outside in, since [] on a const JSON value requires the key or index
    // to exist. An empty "text" still counts as a translation, unlike a missing one.
    if (!element.is_object() || !element.contains("translations"))
        return std::nullopt;
    const TTrJson &translations = element["translations"];
    if (!translations.is_array() || translations.empty() || !translations[0].is_object() ||
        !translations[0].contains("text") || !translations[0]["text"].is_string())
        return std::nullopt;
    return trText(translations[0], "text");
}

// One request to the service; the answer's JSON, or nothing after any failure (which leaves a
// line naming the request and the status, never the key or the text).
std::optional<TTrJson> trPost(const QString &What, const QString &PathAndQuery, const TTrJson &Body)
{
    const TWebAccess access = WebServicesAccess();
    if (access.Offline || Settings::WebServices.TranslationKey.isEmpty())
        return std::nullopt;
    THTTPClient client;
    ConfigureHTTPClient(client, access.Proxy);
    client.HandleRedirects = true;
    client.ConnectTimeout = client.ReadTimeout = TrTimeout;
    client.RequestHeaders = {QStringLiteral("Ocp-Apim-Subscription-Key: ") +
                                 Settings::WebServices.TranslationKey,
                             QStringLiteral("Accept: ") + TrJsonType};
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    try {
        client.Post(Settings::WebServices.TranslationURL + PathAndQuery,
                    QByteArray::fromStdString(Body.dump()), TrJsonType, answer);
    } catch (const EHTTPError &e) {
        AddLogLine(QStringLiteral("Translation %1 failed (HTTP %2)").arg(What).arg(e.ResponseCode()));
        return std::nullopt;
    }
    TTrJson parsed = trParse(answer.data());
    // The callers walk the answer as an array, so a valid JSON object, such as an error
    // description, counts as a failure too.
    if (parsed.is_discarded() || !parsed.is_array()) {
        AddLogLine(QStringLiteral("Translation %1: an answer of another form (%2)")
                       .arg(What, client.ResponseHeader(QStringLiteral("Content-Type"))));
        return std::nullopt;
    }
    return parsed;
}

bool trSupported(const TTrJson &entry)
{
    return entry.is_object() && entry.contains("isTranslationSupported") &&
           entry["isTranslationSupported"].is_boolean() && entry["isTranslationSupported"].get<bool>();
}

} // namespace

bool IsTranslatableRun(const QString &Text)
{
    // For " 7. " first becomes 1 and last 2: two characters are enough, but without a letter the
    // run is refused. Blank or empty text leaves a length of 0.
    qsizetype first = 0, last = Text.size() - 1;
    while (first <= last && Text[first].unicode() <= 32)
        ++first;
    while (last >= first && Text[last].unicode() <= 32)
        --last;
    if (last - first + 1 < 2)
        return false;
    // toUcs4 joins surrogate pairs, so letters beyond the 16-bit range are recognised.
    for (const char32_t c : Text.mid(first, last - first + 1).toUcs4())
        if (QChar::isLetter(c))
            return true;
    return false;
}

// "<p>Hello</p><p>7</p>" gives 5, because "7" is too short to count. Without Out the returned
// string is ignored.
int HTMLTextLength(const QString &HTML)
{
    qsizetype length = 0;
    trScan(
        HTML,
        [&](const QString &run) {
            if (IsTranslatableRun(run))
                length += run.size();
            return QString();
        },
        nullptr);
    return int(length);
}

QStringList SplitHTMLTextRuns(const QString &HTML)
{
    QStringList runs;
    trScan(
        HTML,
        [&](const QString &run) {
            if (IsTranslatableRun(run))
                runs.append(run);
            return QString();
        },
        nullptr);
    return runs;
}

// For "<p>One</p>-<p>Two</p>" with "Eins" and "Zwei", the "-" is not translatable and takes no
// entry, so the result is "<p>Eins</p>-<p>Zwei</p>". If Runs is used up early, the remaining runs
// keep their own text.
QString MergeHTMLTextRuns(const QString &HTML, QStringList &Runs)
{
    QString out;
    out.reserve(HTML.size());
    trScan(
        HTML,
        [&](const QString &run) {
            return IsTranslatableRun(run) && !Runs.isEmpty() ? Runs.takeFirst() : run;
        },
        &out);
    for (const QString &rest : Runs)
        out.append(rest);
    Runs.clear();
    return out;
}

TATDetectLanguageThread::TATDetectLanguageThread(TDoneEvent OnDone, const QString &Text, qint64 ItemID)
    : FOnDone(std::move(OnDone)), FText(Text), FItemID(ItemID)
{
    // The connection and the members are in place before start, because run may begin at once.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TATDetectLanguageThread::run()
{
    FResult.clear();
    if (WebServicesAccess().Offline)
        return;
    try {
        // The nested braces build an array with one object, whose only key is "Text".
        const TTrJson body = TTrJson::array({{{"Text", trUtf8(FText)}}});
        const std::optional<TTrJson> answer =
            trPost(QStringLiteral("detect"), QStringLiteral("/detect?api-version=3.0"), body);
        QStringList codes;
        // The element and its alternatives are read by the same fields. A supported "de" with a
        // supported alternative "nl" gives "de,nl".
        const auto add = [&](const TTrJson &entry) {
            const QString code = trText(entry, "language");
            if (trSupported(entry) && !code.isEmpty())
                codes.append(code);
        };
        if (answer)
            for (const TTrJson &element : *answer) {
                add(element);
                if (element.is_object() && element.contains("alternatives") &&
                    element["alternatives"].is_array())
                    for (const TTrJson &alternative : element["alternatives"])
                        add(alternative);
            }
        FResult = codes.join(u',');
    } catch (const std::exception &) {
        FResult.clear();
    }
    // Reached after success, failure and a missing key alike. The object is deleted once the
    // thread has finished, so the receiver must not keep the pointer.
    RunOnUiThread([this] {
        if (FOnDone)
            FOnDone(this);
    });
}

TATranslateThread::TATranslateThread(TDoneEvent OnDone, const QString &Text, const QString &FromLang,
                                     const QString &ToLang, bool IsHTML, qint64 ItemID)
    : FOnDone(std::move(OnDone)), FText(Text), FFromLang(FromLang), FToLang(ToLang), FIsHTML(IsHTML),
      FItemID(ItemID)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TATranslateThread::run()
{
    FResult.clear();
    if (WebServicesAccess().Offline)
        return;
    try {
        TTrJson body = TTrJson::array();
        QStringList runs;
        bool ask = true;
        if (FIsHTML) {
            runs = SplitHTMLTextRuns(FText);
            qsizetype joined = 0;
            // The sum counts 2 more for each run: two runs of 24998 characters make 50000, which
            // is not below TranslateHTMLLimit, so nothing is asked.
            for (const QString &run : runs)
                joined += run.size() + 2;
            // Without runs, or with too much text for one request, there is nothing to translate:
            // the original must not come back as its own translation.
            ask = !runs.isEmpty() && joined < TranslateHTMLLimit;
            if (ask)
                for (const QString &run : runs)
                    body.push_back({{"Text", trUtf8(run)}});
        } else {
            body.push_back({{"Text", trUtf8(FText)}});
        }
        QString path = QStringLiteral("/translate?api-version=3.0&to=") + PercentEncodeURL(FToLang.toUtf8()) +
                       QStringLiteral("&from=") + PercentEncodeURL(FFromLang.toUtf8());
        // The runs still carry their entities, such as "&amp;", so the service has to read them as
        // HTML.
        if (FIsHTML)
            path += QStringLiteral("&textType=html");
        const std::optional<TTrJson> answer =
            ask ? trPost(QStringLiteral("translate"), path, body) : std::nullopt;
        if (answer && FIsHTML) {
            // Every run gets its own answer element: one without a translation keeps its run as
            // it was instead of pulling the later translations onto the wrong text.
            QStringList translated;
            bool any = false;
            // Indexes past the end of a short answer count as untranslated. translated gets as
            // many entries as runs, so the merge has none left to append.
            for (qsizetype i = 0; i < runs.size(); ++i) {
                const std::optional<QString> text =
                    i < qsizetype(answer->size()) ? trFirstTranslation((*answer)[size_t(i)]) : std::nullopt;
                any = any || text.has_value();
                translated.append(text ? *text : runs[i]);
            }
            // If no run got a translation, merging would give back the original text, so FResult
            // stays empty.
            if (any)
                FResult = MergeHTMLTextRuns(FText, translated);
        } else if (answer && !answer->empty()) {
            // Plain text was sent as a single entry, so only the first element matters.
            FResult = trFirstTranslation((*answer)[0]).value_or(QString());
        }
    } catch (const std::exception &) {
        FResult.clear();
    }
    RunOnUiThread([this] {
        if (FOnDone)
            FOnDone(this);
    });
}
