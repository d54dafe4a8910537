#pragma once

// A translation service that answers when the test says: the detection and translation requests
// are kept with their callbacks (late, for another message, or empty answers are the test's to
// give). Mixed into a companions fixture: Install in SetUp, Restore in TearDown.

#include "tests/common/wait_until.h"

#include "app/start/settings.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/companion_hooks.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

namespace mailviewtest {

// A stored plain-text message from Hans with the body, read, in the folder of the account.
inline qint64 storeTranslateMessage(TDB &DB, qint32 idAccount, qint64 Folder, const char *Subject,
                                    const QByteArray &Body)
{
    TMessageList list(&DB);
    TMessage *message = list.AddNew();
    message->SetSourceText("From: Hans <hans@example.de>\r\nTo: me@example.org\r\nSubject: " +
                           QByteArray(Subject) + "\r\nMessage-ID: <" + QByteArray(Subject) +
                           "@example.de>\r\nContent-Type: text/plain; charset=utf-8\r\n"
                           "Content-Transfer-Encoding: 8bit\r\n\r\n" +
                           Body);
    message->SetidAccount(idAccount);
    message->SetidFolder(qint32(Folder));
    message->SetUnread(false);
    message->SetStatus(msNew);
    list.Store(false);
    return message->idItem();
}

class TTranslationFake
{
protected:
    struct TDetectCall
    {
        qint64 Id = 0;
        QString Text;
        std::function<void(qint64, const QString &)> Done;
    };
    struct TTranslateCall
    {
        qint64 Id = 0;
        QString Text, Source, Target;
        bool Html = false;
        std::function<void(qint64, const QString &, const QString &, const QString &)> Done;
    };

    // Translation on, the service's hooks pointing here, the options window not available.
    void installTranslationFake()
    {
        m_savedHooks = MailCompanionHooks();
        Settings::Mail.TranslationEnabled = true;
        TMailCompanionHooks &hooks = MailCompanionHooks();
        hooks.DetectLanguage = [this](QObject *, const QString &Text, qint64 Id,
                                      std::function<void(qint64, const QString &)> Done) {
            detects.push_back({Id, Text, std::move(Done)});
        };
        hooks.Translate =
            [this](QObject *, const QString &Text, const QString &Source, const QString &Target, bool Html,
                   qint64 Id,
                   std::function<void(qint64, const QString &, const QString &, const QString &)> Done) {
                translations.push_back({Id, Text, Source, Target, Html, std::move(Done)});
            };
        hooks.DefaultTranslateLanguage = [this] { return target; };
        hooks.TranslateLanguages = [] {
            return std::vector<TTranslateLanguage>{{"nl", "Dutch"},      {"en", "English"},
                                                   {"fr", "French"},     {"de", "German"},
                                                   {"pt", "Portuguese"}, {"pt-BR", "Portuguese (Brazil)"}};
        };
        hooks.OpenTranslationOptions = {};
    }
    void restoreTranslationHooks() { MailCompanionHooks() = m_savedHooks; }

    // The detection request for the message, once the display asked for it.
    TDetectCall *waitDetect(qint64 Id)
    {
        TDetectCall *found = nullptr;
        qrvltest::waitUntil([&] {
            for (TDetectCall &call : detects)
                if (call.Id == Id)
                    found = &call;
            return found != nullptr;
        });
        return found;
    }
    int detectsFor(qint64 Id) const
    {
        return int(
            std::count_if(detects.begin(), detects.end(), [&](const TDetectCall &c) { return c.Id == Id; }));
    }

    std::vector<TDetectCall> detects;
    std::vector<TTranslateCall> translations;
    QString target = QStringLiteral("en");

private:
    TMailCompanionHooks m_savedHooks;
};

} // namespace mailviewtest
