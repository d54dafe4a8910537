#pragma once

// What the main window's keyboard handling needs of windows above it and of the clock. An empty
// member keeps the least behaviour: no zoom to reset, the date and time in the locale's short form,
// the note history does not move. User-interface thread only.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TGlobalHotKeys;
class TSessionEnd;
class TSyncForm;

struct TMainKeyHooks
{
    // Resets the zoom of the mail preview or the note editor of that module window.
    std::function<void(TSyncForm *form, int module)> ResetZoom;
    // The date/time text to insert; with showDialog the user picks the format first. Empty: none.
    std::function<QString(QWidget *owner, bool showDialog)> PickDateTimeText;
    // One step back or forward in the notes module's history.
    std::function<void(TSyncForm *notes, bool forward)> NotesHistoryStep;
    // The options dialog opened at a page (empty: the default one); true on OK. reopen comes back
    // set when a changed choice needs the database opened again.
    std::function<bool(QWidget *owner, const QString &page, bool &reopen)> OpenOptionsDialog;
    // The weather place changed: the calendar module (or the Today module's event pane) drops its
    // cached weather and loads it again.
    std::function<void(TSyncForm *form, int module)> RefreshWeather;
    // Locates the computer again for the weather of the current location.
    std::function<void()> LocateWeatherPosition;
    // Milliseconds of a steady clock; tests set it.
    std::function<qint64()> Clock;
};
TMainKeyHooks &MainKeyHooks();

// The main window's global hot keys and session watch; empty: the desktop's own (tests set them).
extern std::function<std::unique_ptr<TGlobalHotKeys>()> GlobalHotKeysFactory;
// May return null: no session watch.
extern std::function<std::unique_ptr<TSessionEnd>(QObject *parent)> SessionEndFactory;
