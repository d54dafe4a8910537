#pragma once

// The plain texts of every live note's pages, shared by the notes window's find and replace run
// and its search box. Reading 2,000 pages costs seconds on a slow disk, so a worker thread reads
// them on a connection of its own and hands the finished texts to the user-interface thread; the
// window keeps them until its notes change (Drop) and asks again when it next needs them.
//
// Threading: the loader lives on the user-interface thread; its worker owns its connection and
// reaches the loader only through a queued call tied to the loader, so a result that arrives after
// the loader is gone is dropped. The destructor stops and joins the worker.

#include "modules/notes/core/note_find_rules.h"

#include <QHash>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class QThread;
class TDB;

struct TNoteFindTexts
{
    // By note id: its pages in page order.
    QHash<qint64, std::vector<Notes::TFindPageText>> Pages;
    // The thread that read them (never the user-interface thread).
    Qt::HANDLE LoadedOn = nullptr;
    int PageCount = 0;
};

class TNoteFindTextsLoader : public QObject
{
    Q_OBJECT
public:
    // DB must outlive the loader.
    explicit TNoteFindTextsLoader(TDB *DB, QObject *Parent = nullptr);
    ~TNoteFindTextsLoader() override;

    // Starts reading unless the texts are there or a read for the current notes runs; Ready tells
    // when they are.
    void Load();
    // The notes changed: the texts go, and a read still running for the old notes is dropped.
    void Drop();
    // Stops a running read (the window hides).
    void Cancel();

    bool Loaded() const { return m_texts != nullptr; }
    bool Loading() const { return m_thread != nullptr; }
    // Null until loaded. Holders keep their copy alive past a Drop.
    std::shared_ptr<const TNoteFindTexts> Texts() const { return m_texts; }

signals:
    void Ready();

private:
    void start();
    void finished(quint64 Generation, std::shared_ptr<const TNoteFindTexts> Texts);
    void join();

    TDB *m_db;
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    quint64 m_generation = 0;
    quint64 m_loadingGeneration = 0;
    bool m_wanted = false;
    std::shared_ptr<const TNoteFindTexts> m_texts;
};
