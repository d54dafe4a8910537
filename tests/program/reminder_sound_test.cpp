// The sound of a due reminder, wired as start-up wires it: the scheduler asks the main window's
// player, which plays the program's own chime unless the reminder names a file of the user's that
// exists.

#include "tests/program/calendar_program_fixture.h"

#include "app/core/datetime.h"
#include "items/modules/reminders.h"
#include "platform/sound/sound_player.h"
#include "program/crossviews_setup.h"
#include "tests/common/wait_until.h"

#include <QApplication>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace {

class ReminderSoundTest : public CalendarProgramTest
{
protected:
    void SetUp() override
    {
        CalendarProgramTest::SetUp();
        InstallCrossViewsServices();
    }
    void TearDown() override
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("ReminderForm"))
                window->hide();
        CalendarProgramTest::TearDown();
    }
    // An event of the next hour whose reminder falls due a second from now.
    void storeDueReminder(const QString &Title, qint8 SoundType, const QString &SoundFile)
    {
        const TDateTime now = NowDateTime();
        TTaskList list(&form->Database(), false);
        TTask *event = list.AddNew();
        event->SetTitle(Title);
        event->SetidCalendar(EnsureDefaultCalendar(form->Database(), 0, false));
        event->SetStartTime(now + 1.0 / 24);
        event->SetEndTime(now + 2.0 / 24);
        TReminder *r = event->Reminders().AddNew();
        r->SetTime(now + 1.0 / qrvl::SecondsPerDay);
        r->SetSoundType(SoundType);
        r->SetSoundFile(SoundFile);
        event->Store(false);
    }
};

TEST_F(ReminderSoundTest, ADueReminderPlaysTheShippedChimeUnlessItsOwnFileExists)
{
    // The user's own sound: a short silent wave beside the database.
    const QString own = dir.filePath(QStringLiteral("own.wav"));
    {
        QFile f(QStringLiteral(":/sounds/") + QLatin1String(DefaultSoundName));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray wave = f.readAll();
        wave.replace(44, wave.size() - 44, QByteArray(wave.size() - 44, '\0'));
        QFile out(own);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wave);
    }
    const QUrl chime(QStringLiteral("qrc:/sounds/DefaultSound.wav"));
    form->resize(1000, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_EQ(form->Sounds().WaveEffect(), nullptr) << "nothing played before a reminder";

    const struct
    {
        const char *title;
        qint8 soundType;
        QString soundFile;
        QUrl played;
    } cases[] = {
        {"Dentist", 1, QString(), chime},
        {"Own sound", 2, own, QUrl::fromLocalFile(own)},
        {"Lost sound", 2, dir.filePath(QStringLiteral("gone.wav")), chime},
    };
    for (const auto &c : cases) {
        storeDueReminder(QString::fromLatin1(c.title), c.soundType, c.soundFile);
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            const QSoundEffect *effect = form->Sounds().WaveEffect();
            return effect && effect->source() == c.played && effect->status() == QSoundEffect::Ready;
        })) << c.title
            << ": "
            << (form->Sounds().WaveEffect() ? form->Sounds().WaveEffect()->source().toString().toStdString()
                                            : std::string("no sound"));
    }
}

} // namespace
