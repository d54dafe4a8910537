/*
 * Carries a reminder through its dialog and back. RemAdvShow fills the controls from the reminder
 * and the defaults, the enabling, account and sound functions answer while the controls change,
 * and RemAdvOK turns the controls into a new reminder and new defaults. A position in the sound
 * list is not the stored sound kind: position 0 is rsFirstSound (1) and position 1 is
 * rsSecondSound (0), so both directions convert explicitly.
 */
#include "modules/calendar/core/rem_adv_rules.h"

#include "app/core/language.h"

namespace CalendarView {

namespace {

const int remAdvTxtFirstSound = 883;
const int remAdvTxtSecondSound = 882;
const int remAdvFileIndex = 2;

QString remAdvWithoutAccel(QString Text)
{
    const qsizetype amp = Text.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        Text.remove(amp, 1);
    return Text;
}

// The selected entry is the file only when the list has one.
bool remAdvFileSelected(const TRemAdvControls &Controls)
{
    return Controls.SoundIndex == remAdvFileIndex && !Controls.SoundFileEntry.isEmpty();
}

} // namespace

TRemAdvControls RemAdvShow(const TRemAdvReminder &Reminder, const TRemAdvDefaults &Defaults)
{
    TRemAdvControls controls;
    // A file kind without a file name offers the remembered file instead of an empty entry.
    if (Reminder.SoundType == rsSoundFile && !Reminder.SoundFile.isEmpty())
        controls.SoundFileEntry = Reminder.SoundFile;
    else
        controls.SoundFileEntry = Defaults.SoundFile;
    // A file kind with neither an own nor a remembered file falls back to the first sound, because
    // the list then has no third entry.
    if (Reminder.SoundType == rsSecondSound)
        controls.SoundIndex = 1;
    else if (Reminder.SoundType == rsSoundFile && !controls.SoundFileEntry.isEmpty())
        controls.SoundIndex = remAdvFileIndex;
    else
        controls.SoundIndex = 0;
    controls.MessageTicked = Reminder.MessageType > rmNone;
    controls.MessageText = Reminder.MessageType == rmWindowWithText ? Reminder.MessageText : QString();
    controls.EmailTicked = !Reminder.Email.isEmpty();
    controls.EmailText = controls.EmailTicked ? Reminder.Email : Defaults.Email;
    controls.RunTicked = !Reminder.RunProgram.isEmpty();
    controls.RunText = Reminder.RunProgram;
    return controls;
}

QStringList RemAdvSoundEntries(const TRemAdvControls &Controls)
{
    QStringList entries{remAdvWithoutAccel(LangText(remAdvTxtFirstSound)),
                        remAdvWithoutAccel(LangText(remAdvTxtSecondSound))};
    if (!Controls.SoundFileEntry.isEmpty())
        entries << Controls.SoundFileEntry;
    return entries;
}

TRemAdvEnabled RemAdvEnabled(const TRemAdvControls &Controls, bool EmailValid)
{
    TRemAdvEnabled enabled;
    enabled.Sound = Controls.MessageTicked;
    enabled.Email = Controls.EmailTicked;
    enabled.Run = Controls.RunTicked;
    // At least one action must be ticked, and a ticked e-mail needs a valid address. A bad address
    // behind an unticked box does not block OK.
    enabled.OK = (Controls.MessageTicked || Controls.EmailTicked || Controls.RunTicked) &&
                 (!Controls.EmailTicked || EmailValid);
    return enabled;
}

bool RemAdvAsksForAccount(bool EmailJustTicked, qint64 DefaultAccountID)
{
    return EmailJustTicked && DefaultAccountID == 0;
}

bool RemAdvEmailStaysTicked(bool AnsweredYes, qint64 DefaultAccountAfter)
{
    return AnsweredYes && DefaultAccountAfter != 0;
}

QString RemAdvSoundBrowseName(const TRemAdvControls &Controls)
{
    const QStringList entries = RemAdvSoundEntries(Controls);
    // An index of -1, or of 2 while the list has two entries, gives an empty name.
    return Controls.SoundIndex >= 0 && Controls.SoundIndex < entries.size() ? entries[Controls.SoundIndex]
                                                                            : QString();
}

void RemAdvSoundChosen(TRemAdvControls &Controls, const QString &File)
{
    // An empty name leaves the earlier entry and selection in place.
    if (File.isEmpty())
        return;
    Controls.SoundFileEntry = File;
    Controls.SoundIndex = remAdvFileIndex;
}

TRemAdvResult RemAdvOK(const TRemAdvReminder &Reminder, const TRemAdvControls &Controls,
                       const TRemAdvDefaults &Defaults)
{
    // Starting from copies keeps what the controls do not overwrite, such as the old sound file
    // when the file entry is empty.
    TRemAdvResult result{Reminder, Defaults};
    TRemAdvReminder &r = result.Reminder;
    if (Controls.SoundIndex == 1)
        r.SoundType = rsSecondSound;
    else if (remAdvFileSelected(Controls))
        r.SoundType = rsSoundFile;
    else
        r.SoundType = rsFirstSound;
    // Stored even when a built-in sound is selected, and then remembered in the defaults below as
    // well.
    if (!Controls.SoundFileEntry.isEmpty())
        r.SoundFile = Controls.SoundFileEntry;
    if (!Controls.MessageTicked)
        r.MessageType = rmNone;
    else
        r.MessageType = Controls.MessageText.isEmpty() ? rmWindow : rmWindowWithText;
    // The text is stored even with the window off; MessageType decides whether RemAdvShow brings
    // it back.
    r.MessageText = Controls.MessageText.left(RemAdvMessageMaxLength);
    r.Email = Controls.EmailTicked ? Controls.EmailText.trimmed() : QString();
    r.RunProgram = Controls.RunTicked ? Controls.RunText : QString();

    result.Defaults.SoundType = r.SoundType;
    // Empty values do not erase remembered ones: unticking e-mail clears the reminder's address
    // but leaves the default.
    if (!r.SoundFile.isEmpty())
        result.Defaults.SoundFile = r.SoundFile;
    if (!r.Email.isEmpty())
        result.Defaults.Email = r.Email;
    return result;
}

} // namespace CalendarView
