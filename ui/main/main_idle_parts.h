#pragma once

// The idle pass's timers, icons and state machines, owned by the main window (main_form_idle.cpp).
// Private to ui/main.

#include "platform/desktop/notifications.h"
#include "platform/sound/sound_player.h"
#include "ui/main/main_form.h"
#include "ui/main/main_idle_logic.h"

#include <QDBusConnection>
#include <QDate>
#include <QSystemTrayIcon>
#include <QTimer>

#include <memory>

struct TMainForm::TIdleParts
{
    QTimer IdleTimer;
    QTimer ToastTimer;
    QTimer Win10MailTimer;
    QTimer ClearCBTimer;
    QTimer AutoSaveTimer;
    QTimer ReconnectTimer;
    TInputTracker Input;
    TTrayClickGate TrayGate;
    TToastQueue Toasts;
    TNewMailBatch Batch;
    TClipboardCountdown Countdown;
    bool FirstIdleDone = false;
    TBackupWatch Backup;
    QDate LastDate;
    std::unique_ptr<QSystemTrayIcon> TrayIcon;
    std::unique_ptr<QSystemTrayIcon> MailTrayIcon;
    std::unique_ptr<TDesktopNotifications> Notices;
    bool NoticesChecked = false;
    bool NoticeClickConnected = false;
    TSoundPlayer Sounds;
    bool NewMailImageWritten = false;
    bool DayCountsStale = false;

    TDesktopNotifications *notices()
    {
        if (!NoticesChecked) {
            NoticesChecked = true;
            // A private bus instead of the session's one: tests.
            const QString address = qEnvironmentVariable("QRVL_NOTIFICATION_BUS");
            Notices = std::make_unique<TDesktopNotifications>(
                address.isEmpty()
                    ? QDBusConnection::sessionBus()
                    : QDBusConnection::connectToBus(address, QStringLiteral("qrvl-notices ") + address),
                nullptr);
        }
        return Notices.get();
    }
};
