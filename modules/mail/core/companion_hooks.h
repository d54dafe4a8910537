#pragma once

// What the preview's companions (the invitation panel, the follow-up dialog and the translation
// bar) need of subsystems above the mail window: the iCalendar reader and import, the calendar's
// reminder settings, the translation service and the options window. program/ fills the members
// at start-up; the mail view's tests fill what they use. An empty member means "not available":
// the panel then shows no meeting details and imports nothing, the advanced reminder button and
// the settings link are disabled, and no language is detected.
// User-interface thread only; the service callbacks are called back on it too.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QObject;
class QWidget;
class TDB;
class TReminder;

// The meeting of an invitation, reply or cancellation: its first event, else its first to-do.
struct TInvitationMeeting
{
    QString Summary, Location, Participants, Organizer, Description;
    TDateTime Start = 0, End = 0;
};

// A language the translation service translates: its code and its name in the user's language.
struct TTranslateLanguage
{
    QString Code, Name;
};

struct TMailCompanionHooks
{
    // ---- iCalendar (the import lies above the mail window)
    // Reads the calendar's lines; false when they cannot be parsed or hold neither an event nor a
    // to-do.
    std::function<bool(const QStringList &Lines, TInvitationMeeting &Meeting)> ReadMeeting;
    // Imports the accepted invitation's events and to-dos into the calendar and the to-do lists
    // (the user's own answer already written into the lines); throws on a failure.
    std::function<void(TDB &DB, const QStringList &Lines)> ImportInvitation;
    // The ";"-separated parameter list with NAME=VALUE set in place of a part of that name, or
    // appended.
    std::function<QString(const QString &Params, const QString &Name, const QString &Value)> ReplaceiCalParam;
    // Folds the lines in place: at most 75 octets of UTF-8 a line, continuation lines beginning
    // with a blank, never cutting inside a character.
    std::function<void(QStringList &Lines)> FoldiCalLines;

    // ---- calendar module: the advanced settings of one reminder, changed in place; true on OK.
    std::function<bool(QWidget *Owner, TReminder &Reminder)> EditReminderAdvanced;

    // ---- translation service (background requests; Context drops a callback whose receiver is
    // gone). Detection answers the comma list of the codes it can translate, empty after a
    // failure; a translation answers the text, empty after a failure.
    std::function<void(QObject *Context, const QString &Text, qint64 idMessage,
                       std::function<void(qint64 idMessage, const QString &Codes)> Done)>
        DetectLanguage;
    std::function<void(QObject *Context, const QString &Text, const QString &Source, const QString &Target,
                       bool HTML, qint64 idMessage,
                       std::function<void(qint64 idMessage, const QString &Source, const QString &Target,
                                          const QString &Text)>
                           Done)>
        Translate;
    // The target language code ("TranslationLanguage", else the user-interface language's, else "en").
    std::function<QString()> DefaultTranslateLanguage;
    // The languages the service translates, sorted by their shown names.
    std::function<std::vector<TTranslateLanguage>()> TranslateLanguages;

    // ---- the options window, opened at the translation settings.
    std::function<void(QWidget *Owner)> OpenTranslationOptions;
};
TMailCompanionHooks &MailCompanionHooks();
