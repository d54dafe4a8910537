/*
 * Asks a places web service for suggestions while typing, for the coordinates of a chosen place
 * and for the place name at given coordinates. Each kind of request is a thread object that builds
 * its query, sends it through plGet, picks the fields it needs from the JSON and then calls
 * OnResult through RunOnUiThread, also after a failure. The reverse lookup first searches a small
 * text file of earlier answers and adds new ones to it. That file holds one "lat!lng=name" entry
 * per line, the newest last.
 */
#include "services/web/places.h"

#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "app/utils/internet.h"
#include "services/web/web_services.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cmath>

namespace {

using TPlJson = nlohmann::json;

constexpr int PlCacheLines = 100;
// In degrees, applied to latitude and longitude separately; 0.1 degrees of latitude is about 11
// km.
constexpr double PlCacheReach = 0.1;
// Lies outside the range of real coordinates, so it can stand for "none".
constexpr double PlNone = 999;

TPlJson plParse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Parsed without exceptions: malformed text gives a discarded value, which plGet turns into
    // false.
    return TPlJson::parse(utf8.begin(), utf8.end(), nullptr, false);
}

// Empty for a missing name, a value that is not a string, or a parent that is not an object, so
// callers need not check first.
QString plText(const TPlJson &object, const char *name)
{
    if (!object.is_object())
        return QString();
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

bool plHas(const TPlJson &object, const char *name)
{
    // The order matters: operator[] on a constant object requires the name to exist, so contains
    // must come before it.
    return object.is_object() && object.contains(name) && object[name].is_string();
}

QString plEncode(const QString &text)
{
    return PercentEncodeURL(text.toUtf8());
}

// Nothing is asked without a key.
bool plGet(const QString &pathAndQuery, TPlJson &answer)
{
    if (Settings::WebServices.PlacesKey.isEmpty())
        return false;
    // The key is appended as a further parameter, so pathAndQuery must already hold a question
    // mark and at least one parameter.
    QString text;
    if (!WebDownloadText(Settings::WebServices.PlacesURL + pathAndQuery + QStringLiteral("&key=") +
                             plEncode(Settings::WebServices.PlacesKey),
                         text))
        return false;
    answer = plParse(text);
    // True means only that the answer was readable JSON; its shape is for the caller to check.
    return !answer.is_discarded();
}

QStringList plReadCache(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Each line is written with a closing line break, so splitting leaves an empty last entry,
    // which goes here. A missing or unreadable file gives an empty list.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void plWriteCache(const QString &fileName, const QStringList &lines)
{
    // QSaveFile replaces the old file only on commit, so an interrupted write leaves the previous
    // cache in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QString &line : lines)
        file.write((line + QStringLiteral("\r\n")).toUtf8());
    file.commit();
}

double plCoordinate(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : PlNone;
}

QString plName(const QString &line)
{
    return line.section(u'=', 0, 0);
}

} // namespace

TGooglePlacesAutocompleteThread::TGooglePlacesAutocompleteThread(TResultEvent OnResult,
                                                                 const QString &SessionID,
                                                                 const QString &Query, int Offset,
                                                                 bool CitiesOnly)
    : FSessionID(SessionID), FQuery(Query), FOffset(Offset), FOnResult(std::move(OnResult)),
      FCitiesOnly(CitiesOnly)
{
    // The object frees itself once the thread has finished, so the creator must not keep using the
    // pointer after OnResult. Starting comes last because run reads the members set above.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

QString TGooglePlacesAutocompleteThread::RequestURL() const
{
    QString url = QStringLiteral("/maps/api/place/autocomplete/json?input=") + plEncode(FQuery) +
                  QStringLiteral("&sessiontoken=") + FSessionID;
    if (FCitiesOnly)
        url += QStringLiteral("&types=(cities)");
    // An offset of 0 or less is left out of the request.
    if (FOffset > 0)
        url += QStringLiteral("&offset=") + QString::number(FOffset);
    return url;
}

void TGooglePlacesAutocompleteThread::run()
{
    TPlJson answer;
    // An exception leaving run would end the program, so the JSON access stays inside the try.
    try {
        if (plGet(RequestURL(), answer) && answer.is_object() && answer.contains("predictions") &&
            answer["predictions"].is_array())
            for (const TPlJson &prediction : answer["predictions"]) {
                if (plHas(prediction, "description")) {
                    const bool first = FResult.isEmpty();
                    FResult +=
                        (first ? QString() : QStringLiteral("\r\n")) + plText(prediction, "description");
                    // Keeps the ids in step with the lines of FResult by adding an empty line for
                    // a missing id. Descriptions A with id 1, B without one and C with id 3 give
                    // "1", "", "3" here, while FResultIDs gets just 1 and 3.
                    FResultLineIDs +=
                        (first ? QString() : QStringLiteral("\r\n")) +
                        (plHas(prediction, "place_id") ? plText(prediction, "place_id") : QString());
                }
                if (plHas(prediction, "place_id"))
                    FResultIDs += (FResultIDs.isEmpty() ? QString() : QStringLiteral("\r\n")) +
                                  plText(prediction, "place_id");
            }
    } catch (const std::exception &) {
        // An answer of another shape: no suggestions.
    }
    RunOnUiThread([this] {
        if (FOnResult)
            FOnResult(this);
    });
}

TGooglePlacesGetDetailsThread::TGooglePlacesGetDetailsThread(TResultEvent OnResult, const QString &SessionID,
                                                             const QString &PlaceID)
    : FSessionID(SessionID), FPlaceID(PlaceID), FOnResult(std::move(OnResult))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TGooglePlacesGetDetailsThread::run()
{
    TPlJson answer;
    try {
        if (plGet(QStringLiteral("/maps/api/place/details/json?place_id=") + plEncode(FPlaceID) +
                      QStringLiteral("&fields=geometry&sessiontoken=") + FSessionID,
                  answer)) {
            // A missing step on the path yields the null default; an answer that is no object
            // throws and ends in the catch below.
            const TPlJson location = answer.value("/result/geometry/location"_json_pointer, TPlJson());
            if (location.is_object()) {
                if (location.contains("lat") && location["lat"].is_number())
                    FResultLat = location["lat"].get<double>();
                if (location.contains("lng") && location["lng"].is_number())
                    FResultLng = location["lng"].get<double>();
            }
        }
    } catch (const std::exception &) {
        // Clears both, so that an error after the latitude was read does not leave half a
        // position.
        FResultLat = FResultLng = PlNone;
    }
    RunOnUiThread([this] {
        if (FOnResult)
            FOnResult(this);
    });
}

TGooglePlacesReverseThread::TGooglePlacesReverseThread(TResultEvent OnResult, double ALat, double ALng,
                                                       const QString &CacheFileName)
    : FOnResult(std::move(OnResult)), FLat(ALat), FLng(ALng), FCacheFileName(CacheFileName)
{
    // Without a callback no thread starts and the object does not free itself: the caller owns it
    // and runs the lookup with JustExecute.
    if (!FOnResult)
        return;
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

// Works on the calling thread and returns when the lookup is done. Use it on an object built
// without a callback, as a started thread would write the same result members.
void TGooglePlacesReverseThread::JustExecute(bool SkipCache)
{
    work(SkipCache);
}

void TGooglePlacesReverseThread::run()
{
    work(false);
}

void TGooglePlacesReverseThread::work(bool SkipCache)
{
    FResult.clear();
    FCountryCode.clear();
    try {
        // FResult is read right after this, so the call must not return before lookupCache has
        // run. Cache reads and writes both go through RunOnUiThread, which keeps lookups on
        // different threads from mixing their changes to the file.
        RunOnUiThread([this] { lookupCache(); });
        if (SkipCache || FResult.isEmpty()) {
            // With SkipCache the search has still run, so its hit is dropped here; if the request
            // then fails, the result stays empty.
            FResult.clear();
            TPlJson answer;
            if (plGet(QStringLiteral("/maps/api/geocode/json?latlng=") + WebNumber(FLat, 6) + u',' +
                          WebNumber(FLng, 6) + QStringLiteral("&result_type=locality"),
                      answer)) {
                // Points into answer, so it is valid only while answer lives unchanged.
                const TPlJson *first = nullptr;
                if (answer.is_object() && answer.contains("results") && answer["results"].is_array() &&
                    !answer["results"].empty())
                    first = &answer["results"][0];
                if (first && first->is_object() && first->contains("address_components") &&
                    (*first)["address_components"].is_array())
                    for (const TPlJson &component : (*first)["address_components"]) {
                        // value throws on anything but an object, hence the check before it.
                        const TPlJson types =
                            component.is_object() ? component.value("types", TPlJson()) : TPlJson();
                        if (types.is_array() &&
                            std::find(types.begin(), types.end(), "country") != types.end() &&
                            plHas(component, "short_name"))
                            FCountryCode = plText(component, "short_name");
                    }
                if (first)
                    FResult = plText(*first, "formatted_address");
                // An answer without a name becomes "?", which is cached too, so nearby lookups
                // find it instead of asking again. A failed request skips this and stores nothing.
                if (FResult.isEmpty())
                    FResult = QStringLiteral("?");
                RunOnUiThread([this] { storeCache(); });
            }
        }
    } catch (const std::exception &) {
        // The cache and the answer are only a help: a failure leaves what was found.
    }
    RunOnUiThread([this] {
        if (FOnResult)
            FOnResult(this);
    });
}

void TGooglePlacesReverseThread::lookupCache()
{
    if (FCacheFileName.isEmpty() || !QFile::exists(FCacheFileName))
        return;
    QStringList lines = plReadCache(FCacheFileName);
    // Drops lines whose name part has no exclamation mark or starts with one, so the split below
    // has text before the mark. Going backwards keeps the remaining indexes valid after a removal.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (plName(lines[i]).indexOf(u'!') < 1)
            lines.removeAt(i);
    // From the end, so the newest entry within reach wins, not the nearest. For 48.15/11.55 an
    // entry 48.1!11.6 matches, as both differences are about 0.05.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        const QString name = plName(lines[i]);
        const int p = int(name.indexOf(u'!'));
        const double lat = plCoordinate(name.left(p));
        // Entries with unreadable numbers are skipped but stay in the file.
        if (lat == PlNone)
            continue;
        const double lng = plCoordinate(name.mid(p + 1));
        if (lng == PlNone)
            continue;
        // Everything after the first equals sign, so a name may itself contain one.
        const QString value = lines[i].section(u'=', 1);
        if (std::abs(lat - FLat) <= PlCacheReach && std::abs(lng - FLng) <= PlCacheReach &&
            !value.isEmpty()) {
            FResult = value;
            break;
        }
    }
    plWriteCache(FCacheFileName, lines);
}

void TGooglePlacesReverseThread::storeCache()
{
    if (FCacheFileName.isEmpty())
        return;
    QStringList lines = plReadCache(FCacheFileName);
    const QString key = WebShortNumber(FLat) + u'!' + WebShortNumber(FLng);
    // Removing the same key before appending avoids duplicates and moves a refreshed place to the
    // end, where it is found first and dropped last.
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (plName(lines[i]).compare(key, Qt::CaseInsensitive) == 0)
            lines.removeAt(i);
    lines.append(key + u'=' + FResult);
    // The oldest lines go first: with 100 lines stored, a new place makes 101 and the first is
    // removed.
    while (lines.size() > PlCacheLines)
        lines.removeFirst();
    plWriteCache(FCacheFileName, lines);
}
