#pragma once

// The cloud file calls run on a worker's thread, as in a run: the WebDAV client waits for its
// transfers only there. What the call raised is raised again on the test's thread.

#include <exception>
#include <functional>
#include <thread>

inline void RunOnWorker(const std::function<void()> &call)
{
    std::exception_ptr raised;
    std::thread worker([&] {
        try {
            call();
        } catch (...) {
            raised = std::current_exception();
        }
    });
    worker.join();
    if (raised)
        std::rethrow_exception(raised);
}
