/*
 * Attaches a spare connection in the background and runs one part of a read on it while the caller
 * runs the other. Open leaves the running attempt in m_opening, usable moves its result into m_db,
 * and Share asks usable before it starts its helper thread.
 */
#include "modules/crossviews/core/second_connection.h"

#include "db/db_connection.h"
#include "db/db_events.h"

#include <chrono>
#include <exception>
#include <thread>

TSecondConnection::TSecondConnection(TDB &Main) : m_main(Main)
{
    // Exclusive work on the file waits for no attachment of ours.
    TDBEvents::RegisterEvent(dbeStopThreads, this, [this] { Drop(); });
}

TSecondConnection::~TSecondConnection()
{
    TDBEvents::UnregisterEvents(this);
    Drop();
}

void TSecondConnection::Open()
{
    // The captures below are evaluated on the caller's thread, so the attaching thread makes no
    // call on m_main.
    if (m_db || m_opening.valid() || !m_main.Connected())
        return;
    // The thread reads the file as the main connection does.
    m_opening =
        std::async(std::launch::async, [params = m_main.DBParams(), name = m_main.DatabaseName(),
                                        password = m_main.Password(), algorithm = m_main.CryptoAlg()] {
            try {
                auto db = std::make_unique<TDB>();
                db->SetDBParams(params);
                db->Open(name);
                db->SetPassword(password, algorithm);
                return db;
            } catch (const std::exception &) {
                // The reads then stay on the main connection.
                return std::unique_ptr<TDB>();
            }
        });
}

bool TSecondConnection::Ready() const
{
    if (m_db)
        return true;
    return m_opening.valid() && m_opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void TSecondConnection::Drop()
{
    // A running attach is not cancelled but waited for; clearing the future then also discards a
    // connection that usable never took.
    if (m_opening.valid())
        m_opening.wait();
    m_opening = {};
    m_db.reset();
}

TDB *TSecondConnection::usable()
{
    // get() leaves the future invalid, so after a failed attach (null) Open can start another
    // attempt.
    if (!m_db && m_opening.valid() &&
        m_opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        m_db = m_opening.get();
    if (m_db && (!m_main.Connected() || m_db->DatabaseName() != m_main.DatabaseName() ||
                 m_db->Password() != m_main.Password() || m_db->CryptoAlg() != m_main.CryptoAlg()))
        m_db.reset();
    return m_db.get();
}

TSecondConnection::TShared TSecondConnection::Share(const std::function<void(TDB &)> &Theirs,
                                                    const std::function<void()> &Ours)
{
    TDB *db = usable();
    if (!db)
        return TShared::NotReady;
    // An exception leaving a thread function would end the program, so it is carried out here and
    // looked at only after the join.
    std::exception_ptr failure;
    std::thread helper([&] {
        try {
            Theirs(*db);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    try {
        Ours();
    } catch (...) {
        // The helper uses locals of this call by reference and a joinable thread must not be
        // destroyed, so it is joined before the exception goes on.
        helper.join();
        throw;
    }
    helper.join();
    if (failure) {
        // Its attachment broke: a later Open attaches again.
        m_db.reset();
        return TShared::TheirsFailed;
    }
    return TShared::Done;
}
