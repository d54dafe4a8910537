#pragma once

// The weather page's place box: typing searches places after a pause and lists the suggestions,
// a chosen suggestion is looked up for its position, remembered places are chosen from the list
// (or removed with their delete icon, the list staying open), and the last entry or the button
// locates the computer, naming the position through a reverse look-up. The box's list is the
// combo's own view, watched through an event filter. The place services come through
// OptionsPageHooks(); while one is empty its step does nothing. User-interface thread only.
//
// The chosen place travels as dynamic properties of the dialog ("FLocationName", "FLocationLat",
// "FLocationLng"), which the settings table writes back on OK; removed remembered places as
// "FRemovedWeatherPlaces" (their 1-based positions), dropped from the list when it is pruned.

#include "options/dialog/options_page_controls.h"
#include "options/dialog/options_pages.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QEvent;
class TabTimer;

inline constexpr double WeatherNoCoordinate = 999;

// A remembered place's value "latitude;longitude" in the fixed number format (or the user's):
// false without ";" (no place); a part that does not read as a number gives 999.
bool WeatherPlacePosition(const QString &Value, double &Lat, double &Lng);
// The text after a position label: the degrees with four decimals in the user's number format.
QString WeatherCoordinateText(double Value);
// The current-location entry: text 8214, with the looked-up place name in brackets when known.
QString WeatherCurrentLocationCaption(const QString &CachedName);
// The position must be named again: no name is cached, or it moved by more than 0.1 degree.
bool WeatherNeedsReverseLookup(double Lat, double Lng, const QString &CachedName, double CachedLat,
                               double CachedLng);
// While search results are shown, the entry at max(count - 1, 4) with text carries the
// attribution strip (so fewer than five entries carry none).
bool WeatherEntryHasStrip(int Index, int Count, bool Suggesting, bool HasText);
int WeatherEntryHeight(int TextHeight, int Index, int Count, bool Suggesting, bool HasText, int StripHeight);
// The delete icon of a remembered place: where it starts in an entry ending at Right, and whether
// X lies on it (the icon and 8 pixels after).
int WeatherDeleteIconLeft(int Right, int IconWidth);
bool WeatherDeleteIconHit(int X, int DeleteIconLeft, int IconWidth);

class TWeatherPageBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TWeatherPageBehaviour(TOptionsPageContext &ctx);
    ~TWeatherPageBehaviour() override;

    void AfterLoad() override;
    bool Check(QWidget **, QString *) override { return true; }
    void AfterApply() override {}

    void SetWeatherLocation(const QString &Name, double Lat, double Lng);
    void WeatherCBClick();
    void WeatherLocationCBChange();
    void WeatherLocationTimerTimer();
    void PlaceSuggestionsArrived(const QString &Query, const QString &Texts, const QString &PlaceIDs);
    void WeatherLocationCBDropDown();
    void WeatherLocationCBCloseUp();
    void PlaceDetailsArrived(double Lat, double Lng);
    // FromList: the list's last entry asked, so a failure leaves the current location unknown
    // instead of restoring the place chosen before.
    void WeatherLocBtnClick(bool FromList = false);
    void IPLocationDone(bool Found, double Lat, double Lng);
    void PlaceNameArrived(double Lat, double Lng, const QString &Place);
    void WeatherLocationCBEscape();
    void LocBugTimerTimer();
    void WeatherProviderLblLinkClick(const QString &Link);

    QString LocationName() const { return FLocationName; }
    double LocationLat() const { return FLocationLat; }
    double LocationLng() const { return FLocationLng; }
    QString PlaceSessionToken() const { return FPlaceSessionToken; }
    // Search results are shown (the remembered places are parked).
    bool Suggesting() const { return !FSavedItems.empty(); }
    // A location request is under way (device, network address or naming).
    bool Locating() const { return m_locating; }

    // What the list's painter asks.
    int DeleteIconLeft() const { return FDeleteIconLeft; }
    void SetDeleteIconLeft(int Left) { FDeleteIconLeft = Left; }
    QPoint MouseInList() const { return m_mouse; }
    bool ListOpen() const { return m_listOpen; }

private:
    bool listEvent(QObject *Watched, QEvent *Event);
    void entryActivated(int Index);
    void chooseNormalEntry(int Index);
    void setEntries(const std::vector<std::pair<QString, QVariant>> &Entries);
    std::vector<std::pair<QString, QVariant>> entries() const;
    void removeEntry(int Row);
    void restoreSavedItems();
    // The first entry selected and Text in the box, the caret kept.
    void selectFirstEntry(const QString &Text);
    void positionFound(double Lat, double Lng);
    void noPosition();
    void openStatus();
    void closeStatus();
    void showError(int Text, int Caption);
    void publish();

    TPageControls m_c;
    QComboBox *m_box = nullptr;
    std::unique_ptr<TabTimer> WeatherLocationTimer;
    std::unique_ptr<TabTimer> LocBugTimer;

    QString FLocationName;
    double FLocationLat = WeatherNoCoordinate;
    double FLocationLng = WeatherNoCoordinate;
    QString FPlaceSessionToken;
    QStringList FResultTexts;
    QStringList FResultPlaceIDs;
    std::vector<std::pair<QString, QVariant>> FSavedItems;
    QString FChosenText;
    QString FTextAtDropDown;
    int FDeleteIconLeft = 0;

    int m_chosen = -1;       // the entry picked while the list was open
    bool m_listOpen = false; // between the list's showing and its close-up
    bool m_escaping = false; // Escape closes the list: no close-up choice
    bool m_writing = false;  // the box's text is being set here, not typed
    bool m_statusOpen = false;
    bool m_locating = false;
    bool m_fromList = false;
    QString m_prevName;
    double m_prevLat = WeatherNoCoordinate;
    double m_prevLng = WeatherNoCoordinate;
    QPoint m_mouse{-1, -1};
};
