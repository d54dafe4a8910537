/*
 * Collects page texts in the background and accepts them only if the notes have not changed
 * meanwhile. Load starts a worker that carries the current generation number and a cancel flag
 * shared by both threads; its result comes back to finished, which compares the numbers. Drop
 * raises the generation, so an outdated result is thrown away and, if texts are still wanted, read
 * anew.
 */
#include "modules/notes/note_find_texts.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"

#include <QThread>

namespace {

// Notes whose pages are read at a time: a cancelled read stops after at most this many.
constexpr int noteFindTextsChunk = 100;

std::shared_ptr<const TNoteFindTexts> readNoteFindTexts(const TDB &Source, const std::atomic<bool> &Cancel)
{
    auto texts = std::make_shared<TNoteFindTexts>();
    texts->LoadedOn = QThread::currentThreadId();
    // An exception must not leave the thread's function, so a failure yields an empty result
    // instead.
    try {
        std::unique_ptr<TDB> db = CloneDBConnection(Source);
        QStringList ids;
        {
            TNoteList all(db.get(), false);
            all.LoadAll();
            ids.reserve(all.Count());
            for (int i = 0; i < all.Count(); ++i)
                ids << QString::number(all.Items(i)->idItem());
        }
        // With 250 ids the reads take 100, 100 and 50. A cancelled run returns what it has so far;
        // Drop's new generation keeps that from being used.
        for (qsizetype from = 0; from < ids.size() && !Cancel; from += noteFindTextsChunk) {
            TNoteList part(db.get(), false);
            part.Load(ids.mid(from, noteFindTextsChunk).join(u','));
            part.LoadTabs(false);
            for (int i = 0; i < part.Count(); ++i) {
                TNote *note = part.Items(i);
                std::vector<Notes::TFindPageText> &pages = texts->Pages[note->idItem()];
                pages.reserve(size_t(note->Tabs().Count()));
                for (int j = 0; j < note->Tabs().Count(); ++j) {
                    const TNoteTab *page = note->Tabs().Items(j);
                    // The upper-case copy is made here, on the worker, once per page.
                    pages.push_back({page->idItem(), page->Text(), page->Text().toUpper()});
                }
                texts->PageCount += note->Tabs().Count();
            }
        }
    } catch (const std::exception &) {
        // The search then finds titles only; the next change of the notes reads again.
        texts->Pages.clear();
        texts->PageCount = 0;
    }
    return texts;
}

} // namespace

TNoteFindTextsLoader::TNoteFindTextsLoader(TDB *DB, QObject *Parent) : QObject(Parent), m_db(DB)
{
}

TNoteFindTextsLoader::~TNoteFindTextsLoader()
{
    // The flag goes first, or the join would wait for the complete read.
    if (m_cancel)
        m_cancel->store(true);
    join();
}

void TNoteFindTextsLoader::Load()
{
    m_wanted = true;
    if (m_texts || !m_db)
        return;
    // A read for notes that changed since it began restarts when it ends (finished).
    if (!m_thread)
        start();
}

void TNoteFindTextsLoader::Drop()
{
    ++m_generation;
    m_texts.reset();
    if (m_cancel)
        m_cancel->store(true);
}

void TNoteFindTextsLoader::Cancel()
{
    // Unlike Drop alone, this keeps finished from starting another read.
    m_wanted = false;
    Drop();
}

void TNoteFindTextsLoader::start()
{
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_loadingGeneration = m_generation;
    const TDB *source = m_db;
    m_thread.reset(QThread::create([this, source, cancel = m_cancel, generation = m_generation] {
        std::shared_ptr<const TNoteFindTexts> texts = readNoteFindTexts(*source, *cancel);
        QMetaObject::invokeMethod(
            this, [this, generation, texts] { finished(generation, texts); }, Qt::QueuedConnection);
    }));
    m_thread->start();
}

void TNoteFindTextsLoader::finished(quint64 Generation, std::shared_ptr<const TNoteFindTexts> Texts)
{
    // Frees the thread and its flag before start() may create new ones; until then Loading() stays
    // true.
    join();
    if (Generation != m_generation) {
        if (m_wanted)
            start();
        return;
    }
    m_texts = std::move(Texts);
    m_wanted = false;
    emit Ready();
}

void TNoteFindTextsLoader::join()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    m_cancel.reset();
}
