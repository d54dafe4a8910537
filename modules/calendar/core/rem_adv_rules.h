#pragma once

// The advanced reminder dialog's choices without the dialog: the controls filled from a reminder
// and the remembered defaults, what is enabled, when ticking e-mail asks for a mail account, and
// what OK stores in the reminder and in the defaults. QtCore only.

#include <QString>
#include <QStringList>

namespace CalendarView {

// Sound kinds of a reminder: the two built-in sounds and a sound file.
enum TRemAdvSound { rsSecondSound = 0, rsFirstSound = 1, rsSoundFile = 2 };
// Reminder window: none, with no own text, with the own text.
enum TRemAdvMessage { rmNone = 0, rmWindow = 1, rmWindowWithText = 2 };

inline constexpr int RemAdvMessageMaxLength = 100;
// Texts of the dialog.
inline constexpr int RemAdvCaptionText = 880;
inline constexpr int RemAdvMessageHintText = 921;

// What the dialog edits of a reminder.
struct TRemAdvReminder
{
    int SoundType = rsFirstSound;
    QString SoundFile;
    int MessageType = rmWindow;
    QString MessageText;
    QString Email;
    QString RunProgram;
    bool operator==(const TRemAdvReminder &) const = default;
};

// The remembered defaults of the next reminder.
struct TRemAdvDefaults
{
    int SoundType = rsFirstSound;
    QString SoundFile;
    QString Email;
    bool operator==(const TRemAdvDefaults &) const = default;
};

// The controls' values.
struct TRemAdvControls
{
    // The sound list's third entry; empty when the list has two.
    QString SoundFileEntry;
    int SoundIndex = 0;
    bool MessageTicked = false;
    QString MessageText;
    bool EmailTicked = false;
    QString EmailText;
    bool RunTicked = false;
    QString RunText;
    bool operator==(const TRemAdvControls &) const = default;
};

TRemAdvControls RemAdvShow(const TRemAdvReminder &Reminder, const TRemAdvDefaults &Defaults);

// The sound list: the first and second sound's texts without their first "&", then the file.
QStringList RemAdvSoundEntries(const TRemAdvControls &Controls);

struct TRemAdvEnabled
{
    bool Sound = false; // sound list, its browse button and the message text
    bool Email = false; // the address
    bool Run = false;   // the program and its browse button
    bool OK = false;
    bool operator==(const TRemAdvEnabled &) const = default;
};
// EmailValid: the address edit's text passes the program's e-mail address test.
TRemAdvEnabled RemAdvEnabled(const TRemAdvControls &Controls, bool EmailValid);

// Ticking e-mail while no default mail account exists asks whether to set one up (text 6515).
bool RemAdvAsksForAccount(bool EmailJustTicked, qint64 DefaultAccountID);
// After that question: the box stays ticked only when a default account exists now.
bool RemAdvEmailStaysTicked(bool AnsweredYes, qint64 DefaultAccountAfter);

// The file name the sound browse dialog starts with: the selected entry's text.
QString RemAdvSoundBrowseName(const TRemAdvControls &Controls);
// A chosen sound file becomes the third entry (replacing one there) and is selected.
void RemAdvSoundChosen(TRemAdvControls &Controls, const QString &File);

struct TRemAdvResult
{
    TRemAdvReminder Reminder;
    TRemAdvDefaults Defaults;
};
// OK: the reminder as stored and the defaults remembered for the next one.
TRemAdvResult RemAdvOK(const TRemAdvReminder &Reminder, const TRemAdvControls &Controls,
                       const TRemAdvDefaults &Defaults);

} // namespace CalendarView
