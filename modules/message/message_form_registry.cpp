// The message windows by message id, and the ways a message comes into one.

#include "modules/message/message_form.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "db/db_events.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {

// Keeps a list of open message windows and finds them by a key made from the message id, so
// showing a message twice brings up the same window. Messages from a stream or file get an empty
// key: they are listed, and so closed with the rest, but not found by id. InitMessageWindows must
// create the list before a window is added; CloseMessageWindows, run before the database closes,
// frees the windows and the list. Change notices reach the windows through the event queue.
constexpr int msgRegTxtTooLarge = 19810;

// The open windows; the registry key is each window's own (previous and next change it). Only the
// user-interface thread reads or changes it: worker threads queue their notices there.
struct TMsgRegistry
{
    // Guarded pointers turn null when a window is destroyed, so loops over the list have to test
    // each entry.
    std::vector<QPointer<TMessageForm>> Windows;
};

std::unique_ptr<TMsgRegistry> &msgRegistry()
{
    // A null pointer means not initialised, or already closed; InitMessageWindows can then set it
    // up again.
    static std::unique_ptr<TMsgRegistry> registry;
    return registry;
}

// Its address identifies this registration; the value is not used.
const int msgRegEventKey = 0;

TMessageForm *msgRegFind(const QString &Key)
{
    // An empty key would otherwise match the first window opened from a stream.
    if (!msgRegistry() || Key.isEmpty())
        return nullptr;
    for (const QPointer<TMessageForm> &window : msgRegistry()->Windows)
        if (window && window->RegistryKey() == Key)
            return window;
    return nullptr;
}

void msgRegAdd(TMessageForm *Window)
{
    msgRegistry()->Windows.emplace_back(Window);
}

void msgRegNotice(const QString &Text)
{
    if (MessageWindowNotice())
        MessageWindowNotice()(Text);
    else
        ShowAppMessageBox(Text, QString(), MB_OK | MB_ICONWARNING);
}

} // namespace

std::function<void(const QString &Text)> &MessageWindowNotice()
{
    // Handed out by reference so that a caller can assign its own handler; while it is empty, a
    // message box is shown.
    static std::function<void(const QString &)> notice;
    return notice;
}

void InitMessageWindows(TDB *)
{
    if (msgRegistry())
        return;
    msgRegistry() = std::make_unique<TMsgRegistry>();
    TDBEvents::RegisterEvent(dbeBeforeClose, &msgRegEventKey, [] { CloseMessageWindows(); });
}

void CloseMessageWindows()
{
    if (!msgRegistry())
        return;
    // Each window leaves the registry while it is destroyed: free a copy.
    const std::vector<QPointer<TMessageForm>> windows = msgRegistry()->Windows;
    for (const QPointer<TMessageForm> &window : windows)
        delete window.data();
    // Dropped only after the windows are gone, because ForgetMessageWindow still uses the list
    // during their destruction.
    msgRegistry().reset();
}

void ForgetMessageWindow(TMessageForm *Window)
{
    if (!msgRegistry())
        return;
    // Entries that have already become null are cleared out along with the given window.
    std::erase_if(msgRegistry()->Windows,
                  [Window](const QPointer<TMessageForm> &entry) { return !entry || entry == Window; });
}

void ShowMessageWindow(TDB *DB, qint32 AccountId, qint64 MessageId)
{
    InitMessageWindows(DB);
    if (TMessageForm *window = msgRegFind(QString::number(MessageId))) {
        // Removes just the minimized flag, so a window that was maximized before comes back
        // maximized.
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->Show();
        window->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    auto *window = new TMessageForm(DB);
    // Account and key are set before Show, since the window treats account 0 or an empty key as a
    // message that is not stored.
    window->FidAccount = AccountId;
    window->SetRegistryKey(QString::number(MessageId));
    msgRegAdd(window);
    window->Show();
}

void ShowMessageWindowFromStream(TDB *DB, QIODevice &Stream)
{
    InitMessageWindows(DB);
    auto *window = new TMessageForm(DB);
    TMessage *message = window->FMessages->AddNew();
    // A sequential stream cannot seek and is read from where it stands; others are rewound first.
    // If rewinding fails, the window opens without source text.
    if (Stream.isSequential() || Stream.seek(0))
        message->SetSourceText(Stream.readAll());
    message->LoadAttachmentsFromMessage();
    window->SetRegistryKey(QString());
    msgRegAdd(window);
    window->Show();
}

bool ShowMessageWindowFromFile(TDB *DB, const QString &FileName, qint64 MaxSize)
{
    if (!HasMailAccount(DB, false))
        return false;
    const QString shown = QFileInfo(FileName).fileName();
    // Shifting by 20 turns bytes into whole mebibytes, rounded down: 26214400 is shown as 25.
    const QString tooLarge = LangText(msgRegTxtTooLarge)
                                 .replace(QStringLiteral("%s"), shown)
                                 .replace(QStringLiteral("%d"), QString::number(MaxSize >> 20));
    QFile file(FileName);
    // A missing file has size 0 and passes this test; the open below then reports the error.
    if (file.size() > MaxSize) {
        msgRegNotice(tooLarge);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        msgRegNotice(shown + QStringLiteral(": ") + file.errorString());
        return false;
    }
    // A file that grows while it is read is refused as well.
    QByteArray bytes = file.read(MaxSize + 1);
    // Reading one byte past the limit is enough to detect the excess: with a limit of 1000, at
    // most 1001 bytes are read, and getting 1001 means refusal.
    if (bytes.size() > MaxSize) {
        msgRegNotice(tooLarge);
        return false;
    }
    // The buffer refers to the bytes without owning them, which works because the stream is read
    // in full before the call returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ShowMessageWindowFromStream(DB, buffer);
    return true;
}

void NotifyMessageWindowChanged(qint64 MessageId)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The lookup happens inside the queued call, on the application object's thread. A window
    // closed in the meantime is simply not found.
    QMetaObject::invokeMethod(
        app,
        [MessageId] {
            if (TMessageForm *window = msgRegFind(QString::number(MessageId)))
                window->LoadMessage();
        },
        Qt::QueuedConnection);
}

void NotifyMessageWindowsAttachmentsChanged()
{
    if (!msgRegistry())
        return;
    for (const QPointer<TMessageForm> &window : msgRegistry()->Windows) {
        if (!window)
            continue;
        // Each frame needs an event of its own, because postEvent takes ownership and the queue
        // deletes it after delivery.
        if (window->AttachmFilesFrame1)
            QCoreApplication::postEvent(window->AttachmFilesFrame1,
                                        new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
        if (window->AttachmFilesFrame2)
            QCoreApplication::postEvent(window->AttachmFilesFrame2,
                                        new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
    }
}

TMessageForm *FindMessageWindow(qint64 MessageId)
{
    // Null when no window shows this id.
    return msgRegFind(QString::number(MessageId));
}
