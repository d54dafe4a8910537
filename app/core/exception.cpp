/*
 * Records the call stack when an exception is constructed and turns it into readable lines on
 * request. The constructor stores raw addresses, and stack() later resolves and demangles them.
 * ExceptionClassName gives the readable type name of any standard exception.
 */
#include "app/core/exception.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <typeinfo>
#include <memory>

Exception::Exception(const QString &message) : m_message(message), m_utf8(message.toUtf8())
{
    // Only the addresses are taken here (cheap); names are looked up when a report asks for them.
    void *frames[64];
    const int n = backtrace(frames, 64);
    // Entry 0 is this constructor, so the trace starts at its caller.
    m_frames.assign(frames + 1, frames + n);
}

Exception::~Exception() = default;

const char *Exception::what() const noexcept
{
    // The text was encoded at construction, so nothing is converted here; the pointer lives as
    // long as the exception.
    return m_utf8.constData();
}

QStringList Exception::stack() const
{
    QStringList lines;
    if (m_frames.empty())
        return lines;
    // The strings share one block with the pointer array, so a single free releases everything. On
    // failure it is null, and the lines show addresses alone.
    std::unique_ptr<char *, decltype(&std::free)> symbols(
        backtrace_symbols(m_frames.data(), static_cast<int>(m_frames.size())), &std::free);
    for (size_t i = 0; i < m_frames.size(); ++i) {
        // "module(mangled+offset) [address]": show the address and the demangled routine.
        QString line = symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QString();
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
        QString routine;
        // "app(_Z3foov+0x12)" yields "_Z3foov", shown as "foo()"; with no name before the plus,
        // the whole line is shown.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = -1;
            std::unique_ptr<char, decltype(&std::free)> demangled(
                abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
            routine = status == 0 && demangled ? QString::fromLatin1(demangled.get()) : QString::fromLatin1(mangled);
        }
        lines << QStringLiteral("[%1] %2").arg(quintptr(m_frames[i]), 16, 16, QLatin1Char('0')).arg(routine.isEmpty() ? line : routine);
    }
    return lines;
}

// typeid on a reference to a polymorphic type gives the thrown class, not std::exception.
QString ExceptionClassName(const std::exception &e)
{
    int status = -1;
    const char *mangled = typeid(e).name();
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}
