/*
 * Each wrapper takes one library handle, destroys it in its destructor and refuses copying, so a
 * handle has exactly one owner and is released when an exception unwinds too. The sources built
 * from memory throw EPGPError when they can't be made, whereas text getters and key lookups report
 * failure as an empty string or a null Handle.
 */
#pragma once

// Owning wrappers of the OpenPGP library's handles, for the sources of this folder only (the
// library's header stays out of the public headers).

#include "mail/pgp/pgp_keyring.h"

#include <rnp/rnp.h>
#include <rnp/rnp_err.h>

#include <QByteArray>
#include <QString>

inline void RnpCheck(rnp_result_t Result)
{
    if (Result != RNP_SUCCESS)
        throw EPGPError(QString::fromUtf8(rnp_result_to_string(Result)));
}

// A text that the library allocates, copied and released.
template <class Getter, class... Args> QString RnpString(Getter Get, Args... args)
{
    // Get must take the char ** as its last parameter. A failed call or a null text gives a null
    // QString instead of an exception.
    char *text = nullptr;
    if (Get(args..., &text) != RNP_SUCCESS || !text)
        return {};
    const QString out = QString::fromUtf8(text);
    rnp_buffer_destroy(text);
    return out;
}

struct TRnpInput
{
    explicit TRnpInput(const QByteArray &Data) : m_data(Data)
    {
        // The last argument tells the library not to copy, so it reads straight from m_data, which
        // must live as long as Handle. The destructor body destroys Handle before the member goes.
        RnpCheck(rnp_input_from_memory(&Handle, reinterpret_cast<const uint8_t *>(m_data.constData()),
                                       size_t(m_data.size()), false));
    }
    ~TRnpInput() { rnp_input_destroy(Handle); }
    TRnpInput(const TRnpInput &) = delete;
    TRnpInput &operator=(const TRnpInput &) = delete;
    rnp_input_t Handle = nullptr;

private:
    QByteArray m_data;
};

struct TRnpMemoryOutput
{
    TRnpMemoryOutput() { RnpCheck(rnp_output_to_memory(&Handle, 0)); }
    ~TRnpMemoryOutput() { rnp_output_destroy(Handle); }
    TRnpMemoryOutput(const TRnpMemoryOutput &) = delete;
    TRnpMemoryOutput &operator=(const TRnpMemoryOutput &) = delete;
    QByteArray Bytes() const
    {
        uint8_t *buf = nullptr;
        size_t len = 0;
        if (rnp_output_memory_get_buf(Handle, &buf, &len, false) != RNP_SUCCESS)
            return {};
        // The buffer still belongs to the output, hence the deep copy, which outlives this object.
        return QByteArray(reinterpret_cast<const char *>(buf), qsizetype(len));
    }
    rnp_output_t Handle = nullptr;
};

struct TRnpKey
{
    TRnpKey(rnp_ffi_t Ffi, const char *By, const QString &Value)
    {
        // The result isn't checked: after a failed lookup Handle is still null, so test it before
        // use.
        rnp_locate_key(Ffi, By, Value.toLatin1().constData(), &Handle);
    }
    explicit TRnpKey(rnp_key_handle_t H) : Handle(H) {}
    ~TRnpKey() { rnp_key_handle_destroy(Handle); }
    TRnpKey(const TRnpKey &) = delete;
    TRnpKey &operator=(const TRnpKey &) = delete;
    rnp_key_handle_t Handle = nullptr;
};

struct TRnpSignature
{
    explicit TRnpSignature(rnp_signature_handle_t H) : Handle(H) {}
    ~TRnpSignature() { rnp_signature_handle_destroy(Handle); }
    TRnpSignature(const TRnpSignature &) = delete;
    TRnpSignature &operator=(const TRnpSignature &) = delete;
    rnp_signature_handle_t Handle = nullptr;
};
