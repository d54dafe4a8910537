/*
 * Decodes a folder of PNG files on a worker thread and publishes them as one sorted list.
 * StartLoading creates the loader, whose run fills a vector of its own and queues it to the
 * dialog; loadDone then stores it, sets the flags and calls OnLoaded. The loader never touches the
 * dialog's list or flags, so these need no lock.
 */
#include "ui/richtext/dialogs/emoji_list.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace {

class TEmojiLoadThread : public QThread
{
public:
    TEmojiLoadThread(const QString &Folder, TEmojiDialog *Target,
                     std::function<void(std::vector<TEmoji>)> Done)
        : m_folder(Folder), m_target(Target), m_done(std::move(Done))
    {
    }

protected:
    void run() override
    {
        std::vector<TEmoji> list;
        const QStringList names = QDir(m_folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            QFile file(QDir(m_folder).filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                return;
            TEmoji e;
            e.Name = name.chopped(4);
            e.PNGData = file.readAll();
            if (!e.Picture.loadFromData(e.PNGData, "PNG"))
                return; // a damaged set: no hand-over, the dialog stays loading
            list.push_back(std::move(e));
        }
        // The hand-over runs on the dialog's thread; it is dropped when the dialog is gone.
        QMetaObject::invokeMethod(
            m_target, [done = m_done, list = std::move(list)]() mutable { done(std::move(list)); },
            Qt::QueuedConnection);
    }

private:
    QString m_folder;
    TEmojiDialog *m_target;
    std::function<void(std::vector<TEmoji>)> m_done;
};

} // namespace

TEmojiDialog::TEmojiDialog(QObject *Parent) : QObject(Parent) {}

TEmojiDialog::~TEmojiDialog()
{
    // The loader keeps a raw pointer to this dialog and posts to it at the end of run, so the
    // thread must finish before the object goes away.
    if (FThread)
        FThread->wait();
}

TEmojiDialog &TEmojiDialog::Instance()
{
    static TEmojiDialog dialog;
    return dialog;
}

QThread *TEmojiDialog::Loader() const
{
    return FThread.data();
}

void TEmojiDialog::StartLoading()
{
    if (FLoaded || FLoading)
        return;
    auto *thread = new TEmojiLoadThread(Folder, this, [this](std::vector<TEmoji> List) { loadDone(std::move(List)); });
    // The thread object deletes itself once finished, and FThread, being a QPointer, then reads as
    // null.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    FThread = thread;
    FLoading = true;
    thread->start();
}

void TEmojiDialog::loadDone(std::vector<TEmoji> List)
{
    FList = std::move(List);
    // An empty folder hands over an empty list: nothing is loaded, but loading ends and OnLoaded
    // still runs, so a later StartLoading tries again.
    FLoaded = !FList.empty();
    FLoading = false;
    if (FLoaded) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(FList.begin(), FList.end(),
                         [&collator](const TEmoji &a, const TEmoji &b) { return collator.compare(a.Name, b.Name) < 0; });
    }
    if (OnLoaded)
        OnLoaded(*this);
}

uint EmojiCodePoint(const QString &Name)
{
    const int sep = Name.indexOf(u'_');
    if (sep < 0)
        return 0;
    // For "0001_1f600" the digits are "1f600"; five is odd, so "01f600" is read, giving 128512.
    QString hex = Name.mid(sep + 1);
    if (hex.size() % 2 != 0)
        hex.prepend(u'0');
    bool ok = false;
    const uint code = hex.toUInt(&ok, 16);
    return ok ? code : 0;
}

void DrawEmojiSmooth(QPainter &Painter, const QImage &Picture, const QRect &Target)
{
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.drawImage(Target, Picture);
    Painter.restore();
}
