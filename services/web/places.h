#pragma once

// Place search for the location boxes and the name of a position. Each request is a thread of its
// own that frees itself after calling its receiver once, on the user-interface thread, also
// offline, without a places key and after any failure (then with empty results or 999). The
// receiver copies what it needs during the call.
//
// The place cache file ("GeoCache.dat", UTF-8, CR LF lines "lat!lng=place", oldest first, at most
// 100) spares a request for a position within 0.1 degrees of one asked before; only the
// user-interface thread reads and writes it.

#include <QString>
#include <QThread>

#include <functional>

class TGooglePlacesAutocompleteThread : public QThread
{
public:
    using TResultEvent = std::function<void(TGooglePlacesAutocompleteThread *Sender)>;
    // Offset: the caret position in Query; 0 or less: none.
    TGooglePlacesAutocompleteThread(TResultEvent OnResult, const QString &SessionID, const QString &Query,
                                    int Offset, bool CitiesOnly);

    QString Query() const { return FQuery; }
    int Offset() const { return FOffset; }
    // One suggestion a line, and the place ids, both CR LF separated; built independently.
    QString Result() const { return FResult; }
    QString ResultIDs() const { return FResultIDs; }
    // The place id of each suggestion, line for line with Result: empty where the service named
    // none, so that a chosen line never looks up the place of another.
    QString ResultLineIDs() const { return FResultLineIDs; }

    // The request's address; the key's value stands in it, so it never goes to a log.
    QString RequestURL() const;

protected:
    void run() override;

private:
    QString FSessionID, FQuery;
    int FOffset;
    TResultEvent FOnResult;
    QString FResult, FResultIDs, FResultLineIDs;
    bool FCitiesOnly;
};

class TGooglePlacesGetDetailsThread : public QThread
{
public:
    using TResultEvent = std::function<void(TGooglePlacesGetDetailsThread *Sender)>;
    TGooglePlacesGetDetailsThread(TResultEvent OnResult, const QString &SessionID, const QString &PlaceID);

    QString PlaceID() const { return FPlaceID; }
    double ResultLat() const { return FResultLat; }
    double ResultLng() const { return FResultLng; }

protected:
    void run() override;

private:
    QString FSessionID, FPlaceID;
    TResultEvent FOnResult;
    double FResultLat = 999, FResultLng = 999;
};

class TGooglePlacesReverseThread : public QThread
{
public:
    using TResultEvent = std::function<void(TGooglePlacesReverseThread *Sender)>;
    // With a receiver the thread starts at once and frees itself; without one it is not started:
    // its owner calls JustExecute and frees it.
    TGooglePlacesReverseThread(TResultEvent OnResult, double ALat, double ALng, const QString &CacheFileName);

    // The work on the calling thread, which must not be the one the user-interface thread waits
    // for (the cache steps run there). SkipCache: ask the service even for a cached position, for
    // the country code that the cache does not keep.
    void JustExecute(bool SkipCache = false);

    QString Result() const { return FResult; }
    double Lat() const { return FLat; }
    double Lng() const { return FLng; }
    // Empty when the place came from the cache.
    QString CountryCode() const { return FCountryCode; }

protected:
    void run() override;

private:
    void work(bool SkipCache);
    void lookupCache();
    void storeCache();

    TResultEvent FOnResult;
    double FLat, FLng;
    QString FResult, FCacheFileName, FCountryCode;
};
