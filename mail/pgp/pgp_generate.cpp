/*
 * Creates a primary key and an encryption subkey with RNP and returns both as exported packets.
 * GeneratePGPKeyPair does the work on the calling thread in a keyring of its own: it checks the
 * values, makes the primary, binds the subkey to it and exports the two halves. TPGPKeyGenerator
 * runs that function on a worker thread and queues the outcome back to its own thread, where the
 * stored result and error are set before Finished is emitted. Those members are not touched by the
 * worker, so they need no lock.
 */
#include "mail/pgp/pgp_generate.h"

#include "app/core/language.h"
#include "mail/pgp/pgp_store.h"
#include "mail/pgp/rnp_handles.h"

#include <QDateTime>
#include <QThread>

#include <cmath>
#include <cstring>

namespace {

// Text numbers for LangText; PGPKeyParamsError returns them so that a caller can show the reason.
constexpr int txtEmptyPassphrase = 4461;
constexpr int txtExpiryNotAfterToday = 4462;
constexpr int MaxElgamalBits = 4096;

// The passphrase of the key being made: the subkey's binding is signed with the new primary key,
// whose secret part is already protected by then.
bool generationPassword(rnp_ffi_t, void *Context, rnp_key_handle_t, const char *, char Buffer[], size_t Size)
{
    // RNP expects a C string, so the terminator must fit too: 20 bytes of passphrase need a Size
    // of at least 21. False refuses the request instead of handing over a cut passphrase.
    const QByteArray &pass = *static_cast<const QByteArray *>(Context);
    if (size_t(pass.size()) + 1 > Size)
        return false;
    std::memcpy(Buffer, pass.constData(), size_t(pass.size()) + 1);
    return true;
}

// Frees the operation on each way out of generatePart, also when a check throws halfway.
struct TRnpGenerate
{
    ~TRnpGenerate() { rnp_op_generate_destroy(Handle); }
    rnp_op_generate_t Handle = nullptr;
};

// Makes the primary key when Primary is null, otherwise a subkey bound to Primary. The caller owns
// the returned handle.
rnp_key_handle_t generatePart(rnp_ffi_t Ffi, rnp_key_handle_t Primary, const char *Algorithm, int Bits,
                              const TPGPKeyParams &Params, const QByteArray &Pass, uint32_t Expiration,
                              std::initializer_list<const char *> Usages)
{
    TRnpGenerate op;
    if (Primary)
        RnpCheck(rnp_op_generate_subkey_create(&op.Handle, Ffi, Primary, Algorithm));
    else
        RnpCheck(rnp_op_generate_create(&op.Handle, Ffi, Algorithm));
    RnpCheck(rnp_op_generate_set_bits(op.Handle, uint32_t(Bits)));
    // User ids belong to the primary key; a subkey has none of its own.
    if (!Primary)
        RnpCheck(rnp_op_generate_set_userid(op.Handle, Params.UserName.toUtf8().constData()));
    // Seconds counted from the key's creation, with 0 for no expiry.
    RnpCheck(rnp_op_generate_set_expiration(op.Handle, Expiration));
    // The library presets usages that suit the algorithm; they are cleared so that just the listed
    // ones remain.
    RnpCheck(rnp_op_generate_clear_usage(op.Handle));
    for (const char *usage : Usages)
        RnpCheck(rnp_op_generate_add_usage(op.Handle, usage));
    RnpCheck(rnp_op_generate_set_protection_password(op.Handle, Pass.constData()));
    RnpCheck(rnp_op_generate_execute(op.Handle));
    rnp_key_handle_t key = nullptr;
    RnpCheck(rnp_op_generate_get_key(op.Handle, &key));
    return key;
}

} // namespace

int PGPKeyParamsError(const TPGPKeyParams &Params, TDateTime Today)
{
    if (Params.Passphrase.isEmpty())
        return txtEmptyPassphrase;
    // Whole days are compared: with Today 45000.2, an expiry of 45000.9 falls on the same day and
    // is refused, while 45001.0 passes.
    if (Params.Expires != 0 && std::floor(Params.Expires) <= std::floor(Today))
        return txtExpiryNotAfterToday;
    return 0;
}

int PGPPrimaryKeyBits(int KeyType, int KeySizeIndex)
{
    // The index is clamped to the table, so -1 reads entry 0 and 7 reads entry 3.
    const int size = PGPKeySizes[qBound(0, KeySizeIndex, 3)];
    return KeyType == 1 ? 1024 : size;
}

int PGPSubkeyBits(int KeyType, int KeySizeIndex)
{
    const int size = PGPKeySizes[qBound(0, KeySizeIndex, 3)];
    return KeyType == 1 ? qMin(size, MaxElgamalBits) : size;
}

int PGPExpiryDays(TDateTime Expires, TDateTime Today)
{
    if (Expires == 0)
        return 0;
    // The time of day is dropped on both sides: from 45000.75 to 45010.25 is 10 days, which
    // GeneratePGPKeyPair turns into 864000 seconds.
    return int(std::lround(std::floor(Expires) - std::floor(Today)));
}

TPGPKeyPair GeneratePGPKeyPair(const TPGPKeyParams &Params)
{
    const TDateTime today = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
    // Start makes the same check, but direct callers of this function come past here alone.
    if (const int error = PGPKeyParamsError(Params, today))
        throw EPGPError(LangText(error));
    if (Params.KeyType != 0 && Params.KeyType != 1)
        throw EPGPError(QStringLiteral("Unknown key type %1.").arg(Params.KeyType));
    const uint32_t expiration = uint32_t(PGPExpiryDays(Params.Expires, today)) * 86400u;
    QByteArray pass = Params.Passphrase.toUtf8();
    // A keyring of its own: the worker touches nothing the caller holds.
    TPGPKeyring ring;
    // Set before the subkey is made, since that step needs the protected primary to sign. The
    // provider keeps a pointer to pass, which is declared before ring and so outlives it.
    rnp_ffi_set_pass_provider(ring.Handle(), generationPassword, &pass);
    const bool rsa = Params.KeyType == 0;
    TRnpKey primary(generatePart(ring.Handle(), nullptr, rsa ? "RSA" : "DSA",
                                 PGPPrimaryKeyBits(Params.KeyType, Params.KeySizeIndex), Params, pass,
                                 expiration, {"sign", "certify"}));
    TRnpKey sub(generatePart(ring.Handle(), primary.Handle, rsa ? "RSA" : "ELGAMAL",
                             PGPSubkeyBits(Params.KeyType, Params.KeySizeIndex), Params, pass, expiration,
                             {"encrypt"}));
    TPGPKeyPair pair;
    pair.idKey = PGPKeyIDToInt(RnpString(rnp_key_get_keyid, primary.Handle));
    TRnpMemoryOutput pub;
    // Exporting from the primary with the subkeys flag puts both keys into one block of packets.
    RnpCheck(rnp_key_export(primary.Handle, pub.Handle, RNP_KEY_EXPORT_PUBLIC | RNP_KEY_EXPORT_SUBKEYS));
    TRnpMemoryOutput sec;
    RnpCheck(rnp_key_export(primary.Handle, sec.Handle, RNP_KEY_EXPORT_SECRET | RNP_KEY_EXPORT_SUBKEYS));
    pair.PublicData = pub.Bytes();
    pair.SecretData = sec.Bytes();
    pass.fill('\0');
    return pair;
}

TPGPKeyGenerator::TPGPKeyGenerator(QObject *parent) : QObject(parent)
{
}

TPGPKeyGenerator::~TPGPKeyGenerator()
{
    // The worker uses this object and cannot be interrupted, so destruction blocks until the
    // generation has ended.
    if (m_thread)
        m_thread->wait();
}

bool TPGPKeyGenerator::Running() const
{
    // Tells about the thread alone; the result is there once Finished has been emitted, not as
    // soon as this turns false.
    return m_thread && m_thread->isRunning();
}

bool TPGPKeyGenerator::Start(const TPGPKeyParams &Params)
{
    if (Running())
        return false;
    // A QThread must have finished completely before reset() below destroys it.
    if (m_thread)
        m_thread->wait();
    m_result = {};
    m_error.clear();
    if (const int error =
            PGPKeyParamsError(Params, qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()))) {
        m_error = LangText(error);
        return false;
    }
    m_thread.reset(QThread::create([this, Params] {
        TPGPKeyPair pair;
        QString error;
        // An exception that left the thread function would end the program, so it is carried back
        // as text and pair stays empty.
        try {
            pair = GeneratePGPKeyPair(Params);
        } catch (const Exception &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // Back on the generator's thread: the result is handed over there only.
        QMetaObject::invokeMethod(
            this,
            [this, pair, error] {
                m_result = pair;
                m_error = error;
                emit Finished(error.isEmpty());
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
    return true;
}
