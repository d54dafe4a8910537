#pragma once

// A second connection on another one's file, login and data password, for reads that two
// connections share at once: the engine answers each connection on its own, so two halves of a
// long read take about half the time.
//
// Opening attaches on a thread of its own, beside the user's work; reads use the connection once
// it is there. It is let go when the database's threads stop (closing the file, a restore), when the
// owner drops it, and at a read when the main connection's file, login or data password changed.
// The owner's thread only: the helper runs on a thread while the owner waits for it.

#include <functional>
#include <future>
#include <memory>

class TDB;

class TSecondConnection
{
public:
    explicit TSecondConnection(TDB &Main);
    ~TSecondConnection();
    TSecondConnection(const TSecondConnection &) = delete;
    TSecondConnection &operator=(const TSecondConnection &) = delete;

    // Starts attaching unless open or attaching.
    void Open();
    // Whether Share can hand work to the second connection now.
    bool Ready() const;
    // Lets the connection go; one still attaching is waited for.
    void Drop();
    enum class TShared {
        NotReady,    // nothing ran: the caller reads it all itself
        Done,        // both parts ran
        TheirsFailed // Ours ran; the connection was let go and the caller reads Theirs' part itself
    };
    // Runs Theirs on the second connection on a thread while Ours runs here, and waits for both.
    TShared Share(const std::function<void(TDB &)> &Theirs, const std::function<void()> &Ours);

private:
    TDB *usable();

    TDB &m_main;
    std::unique_ptr<TDB> m_db;
    std::future<std::unique_ptr<TDB>> m_opening;
};
