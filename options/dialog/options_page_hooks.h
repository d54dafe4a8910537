#pragma once

// What the options pages ask of the windows above them and of the desktop. The members that the
// desktop answers (colour, font, folder and file choosers, opening an address) start filled with
// the standard dialogs and the shell; the members the main window or the web services answer are
// filled by program/ and, while empty, make their command answer neutrally (nothing offered,
// nothing changed). Tests replace members and restore them. User-interface thread only.
//
// Working copies the options dialog keeps while it is open travel as dynamic properties of the
// dialog widget (QStringList or QString), named as the dialog's fields: "FTodayTaskCategories",
// "FTodayToDoCategories", "FAttachmentKeywords", "FGoogleMeetEMail", "FGoogleMeetToken".

#include "app/core/colors.h"

#include <QString>

#include <functional>
#include <vector>

class QFont;
class QObject;
class QWidget;

// A language the translation service offers, named in the user-interface language.
struct TOptionsTranslateLanguage
{
    QString Code;
    QString Name;
};

struct TOptionsPageHooks
{
    std::function<bool(QWidget *Parent, TColor &Color)> ChooseColor;
    std::function<bool(QWidget *Parent, QFont &Font)> ChooseFont;
    // A folder, starting at Start; empty when cancelled.
    std::function<QString(QWidget *Parent, const QString &Start)> ChooseFolder;
    // A file of Filter ("*.wav *.mp3"), starting at Start; empty when cancelled.
    std::function<QString(QWidget *Parent, const QString &Start, const QString &Filter)> ChooseFile;
    // Hands an address (mailto:, file:) to the desktop.
    std::function<void(const QString &URL)> OpenURL;

    // Offline: asks whether to go online; true when online now (starts with the main window's).
    std::function<bool(QWidget *Parent)> CheckOnline;
    // Asks the update service; false when no newer version is offered (the user is told so).
    std::function<bool()> CheckNewVersion;
    // File > Password of the main window on the open database.
    std::function<void()> FilePassword;
    // Plays a .wav or .mp3 file (starts with the main window's player).
    std::function<void(const QString &FileName)> PlaySound;
    // The open database lies in a Dropbox folder.
    std::function<bool()> DatabaseOnDropbox;
    // The translation languages, and the code of the user-interface language.
    std::function<std::vector<TOptionsTranslateLanguage>()> TranslateLanguages;
    std::function<QString()> InterfaceLanguageCode;

    // The weather page's place services (program/ fills them from the web services). Each runs in
    // the background and calls Done once on the user-interface thread, also after a failure;
    // Done is dropped when Context is gone. 999 stands for a coordinate not known.
    // Place suggestions for Query, cities only, in the search Session (Offset: the caret): the
    // query, the suggestion texts and their place ids (CR LF between lines; both empty on failure).
    std::function<void(
        const QString &Session, const QString &Query, int Offset, QObject *Context,
        std::function<void(const QString &Query, const QString &Texts, const QString &PlaceIDs)> Done)>
        PlacesAutocomplete;
    // The position of a suggested place.
    std::function<void(const QString &Session, const QString &PlaceID, QObject *Context,
                       std::function<void(double Lat, double Lng)> Done)>
        PlaceDetails;
    // The device's position, when the desktop offers one.
    std::function<void(QObject *Context, std::function<void(double Lat, double Lng)> Done)> DevicePosition;
    // The position of the computer's public network address.
    std::function<void(QObject *Context, std::function<void(bool Found, double Lat, double Lng)> Done)>
        IPLocation;
    // The name of the place at a position (through the program's place cache).
    std::function<void(double Lat, double Lng, QObject *Context,
                       std::function<void(double Lat, double Lng, const QString &Place)> Done)>
        ReverseGeocode;
};

TOptionsPageHooks &OptionsPageHooks();
