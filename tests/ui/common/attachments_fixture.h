#pragma once

// What the attachments frame's tests share: a real database with a note to carry the files, a
// private temporary folder of the program, and files written for the test.

#include "ui/common/attachments_frame.h"

#include "app/core/program_folders.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/notes.h"
#include "tests/items/schema_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

inline void writeTestFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class AttachmentsFixture : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        m_savedTemp = TempFolder;
        m_savedViewMode = AttachmentViewMode;
        TempFolder = m_dir.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempFolder);
        AttachmentsFrameHooks = {};
        std::fill(std::begin(AttachmentFilesViewModules), std::end(AttachmentFilesViewModules), false);
        note = newNote();
    }
    void TearDown() override
    {
        // The view mode and the drag source are the program's: a test that sets them must not
        // leave them to the next.
        AttachmentViewMode = m_savedViewMode;
        AttachmentDragSourceID = 0;
        TempFolder = m_savedTemp;
        TempFilesToDelete.clear();
        SchemaDatabaseTest::TearDown();
    }

    qint64 newNote()
    {
        TNoteList notes(db.get(), false);
        TNote *n = notes.AddNew();
        n->SetTitle(QStringLiteral("note with files"));
        n->Store(false);
        return n->idItem();
    }
    // The stored rows of a parent, with their bytes.
    std::unique_ptr<TAttachmentList> stored(qint64 parent)
    {
        auto list = std::make_unique<TAttachmentList>(db.get(), parent);
        LoadAttachments(*list, true);
        return list;
    }
    QStringList storedNames(qint64 parent)
    {
        QStringList names;
        auto list = stored(parent);
        for (int i = 0; i < list->Count(); ++i)
            names << list->Get(i)->FileName();
        names.sort();
        return names;
    }
    QStringList storedNames() { return storedNames(note); }
    // A file of the test's own, outside the program's folders.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.path() + QStringLiteral("/files/") + name;
        writeTestFile(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_savedTemp;
    int m_savedViewMode = 1;
    qint64 note = 0;
};

// The icon strip's stand-in: a frame of the other kind that records what reaches it.
class TTestIconsFrame : public QWidget, public TAttachmentsFrame
{
public:
    explicit TTestIconsFrame(QWidget *parent) : QWidget(parent), list(nullptr, 0) {}
    TAttachmentList &GetAttachments() override { return list; }
    bool IsReadOnly() const override { return false; }
    void AddBtnClick() override {}
    void LanguageChanged() override {}
    void Load(TDB *, qint64, bool, bool) override {}
    void Load(TQRVLItem *, bool, bool) override {}
    void Done() override {}
    void AddFiles(const QString &, bool) override {}
    void AddFiles(const QStringList &, int, bool) override {}
    void UpdateAttachments() override { ++updates; }
    void RegisterDragDropTargets() override { registered = true; }
    void RevokeDragDropTargets() override { registered = false; }
    void DropTargetEvent(QEvent *event) override
    {
        events << event->type();
        if (onEvent)
            onEvent(event);
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            for (const QUrl &url : drop->mimeData()->urls())
                dropped << url.toLocalFile();
        }
        event->accept();
    }
    QWidget *FrameWidget() override { return this; }
    void SetNoDrops(bool) override {}

    TAttachmentList list;
    std::function<void(QEvent *)> onEvent;
    QList<QEvent::Type> events;
    QStringList dropped;
    bool registered = false;
    int updates = 0;
};
