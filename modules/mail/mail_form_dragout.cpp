// Messages dragged out of the list become ".eml" files: one drag carries the list's own ids (the
// folder tree takes those) and the files, written before the drag starts, which a drop outside the
// window takes. The files go when the drag's data goes, after the drop.

#include "modules/mail/mail_form.h"

#include "app/core/exception.h"
#include "app/utils/file_utils.h"
#include "db/db_connection.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/message_list_model.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/dropper.h"

#include <QDir>
#include <QFile>
#include <QMimeData>

namespace {

// Another program may make a file of the chosen name between the check and the open; a few more
// names are tried then.
constexpr int DragOutNameAttempts = 20;

// Creates the file exclusively under the first free name made of Base; empty when none could be
// made.
QString createDragOutFile(const QString &Base, const QByteArray &Content)
{
    for (int attempt = 0; attempt < DragOutNameAttempts; ++attempt) {
        const QString name = UniqueFileName(Base);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (file.write(Content) != Content.size()) {
            file.close();
            file.remove();
            return QString();
        }
        return name;
    }
    return QString();
}

} // namespace

void TMailForm::createDragOut()
{
    MessageModel->OnDragData = [this](QMimeData *Data, const std::vector<qint64> &Ids) {
        // What a former drag left behind (its data may live on) goes first.
        DeleteDraggedMessageFiles();
        const QStringList files = GetDraggedMessageFiles(Ids);
        if (files.isEmpty())
            return;
        Data->setData(QStringLiteral("text/uri-list"), FileUriList(files));
        connect(Data, &QObject::destroyed, this, [this, files] {
            for (const QString &file : files)
                if (m_draggedFiles.removeOne(file))
                    QFile::remove(file);
        });
    };
}

QStringList TMailForm::GetDraggedMessageFiles(const std::vector<qint64> &Ids)
{
    if (!FDB || Ids.empty())
        return {};
    QString folder;
    try {
        folder = AttachmentTempFolder();
    } catch (const Exception &) {
        // No private folder to write into: the drag carries no files.
        return {};
    }
    TMessageList messages(FDB);
    messages.Load(joinIds(Ids));
    QStringList files;
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage *message = messages.Get(i);
        const QString subject = message->Subject().trimmed();
        const QString base =
            QDir(folder).filePath(SanitizeFileName(subject.isEmpty() ? QStringLiteral("message") : subject) +
                                  QStringLiteral(".eml"));
        const QString file = createDragOutFile(base, message->SourceFull());
        if (!file.isEmpty())
            files << file;
    }
    m_draggedFiles << files;
    return files;
}

void TMailForm::DeleteDraggedMessageFiles()
{
    for (const QString &file : std::as_const(m_draggedFiles))
        QFile::remove(file);
    m_draggedFiles.clear();
}
