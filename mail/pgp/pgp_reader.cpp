/*
 * Runs the OpenPGP library over a message, in either direction, and links its passphrase requests
 * to the user. The unwrap functions lead down to PGPReadMessage; that and PGPWriteMessage hang
 * passProvider on the keyring for the length of the call, and the library calls it back in the
 * middle of an execute. The provider asks through TPGPEvents, whose Cancelled, Prompts and Tag
 * carry the outcome past the library to the function that started it.
 */
#include "mail/pgp/pgp_reader.h"

#include "app/core/ansi.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "mail/pgp/pgp_store.h"
#include "mail/pgp/rnp_handles.h"

#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>

#include <cstring>

namespace {

constexpr int txtWrongPassword = 93;
constexpr int txtErrorCaption = 80;
constexpr int txtReadCaption = 4427;
constexpr int txtReadPrompt = 4428;
constexpr int txtSignCaption = 4429;
constexpr int txtSignPrompt = 4430;
constexpr int txtSignedBy = 6074;
constexpr int txtBadSignature = 6075;
constexpr int txtUnknownSigner = 6076;
// Passphrase attempts per message: the first and two more after a wrong one.
constexpr int MaxPassphraseRounds = 3;

TPGPPromptHooks &hooks()
{
    static TPGPPromptHooks h;
    return h;
}

// "%s" in order, as the language texts write their places.
QString formatText(QString Format, const QStringList &Args)
{
    // Arguments beyond the last place are dropped; places beyond the last argument keep their
    // "%s".
    for (const QString &arg : Args) {
        const qsizetype at = Format.indexOf(QStringLiteral("%s"));
        if (at < 0)
            break;
        Format.replace(at, 2, arg);
    }
    return Format;
}

QString decodeOutput(const QByteArray &Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder returns a proxy that decodes only when turned into a QString, so the type must
    // stay spelled out: with auto, hasError would be asked before any byte was read. A lone byte
    // E9 between ASCII letters, for example, sets the error, and the whole text is then read by
    // FromAnsi.
    const QString text = utf8(Bytes);
    if (!utf8.hasError())
        return text;
    return FromAnsi(Bytes);
}

struct TProviderContext
{
    TPGPEvents *Events;
    const TPGPKeyring *Keyring;
};

// Called by the library from inside an execute when it needs a secret key unlocked; false means no
// passphrase. A message encrypted with a passphrase alone comes without a key and is refused.
// After a cancel, further keys are refused without another prompt.
bool passProvider(rnp_ffi_t, void *Context, rnp_key_handle_t Key, const char *PgpContext, char Buffer[],
                  size_t Size)
{
    auto *ctx = static_cast<TProviderContext *>(Context);
    if (!Key || ctx->Events->Cancelled)
        return false;
    const QString keyID = RnpString(rnp_key_get_keyid, Key).toUpper();
    // Seven characters are compared, so a longer context that starts with "decrypt" counts as
    // reading too; anything else, null included, gets the signing texts.
    const bool reading = PgpContext && std::strncmp(PgpContext, "decrypt", 7) == 0;
    QString pass;
    if (!ctx->Events->KeyPassphrase(reading, *ctx->Keyring, keyID, pass))
        return false;
    const QByteArray bytes = pass.toUtf8();
    // The passphrase must fit with its closing zero and is refused rather than cut: a 256-byte
    // buffer takes 255 bytes of UTF-8, and a letter such as ü uses two of them.
    if (size_t(bytes.size()) + 1 > Size)
        return false;
    std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()) + 1);
    return true;
}

struct TRnpVerify
{
    ~TRnpVerify() { rnp_op_verify_destroy(Handle); }
    rnp_op_verify_t Handle = nullptr;
};

QList<TPGPSignatureCheck> signatureChecks(rnp_op_verify_t Op)
{
    QList<TPGPSignatureCheck> out;
    size_t count = 0;
    rnp_op_verify_get_signature_count(Op, &count);
    for (size_t i = 0; i < count; ++i) {
        rnp_op_verify_signature_t sig = nullptr;
        if (rnp_op_verify_get_signature_at(Op, i, &sig) != RNP_SUCCESS)
            continue;
        TPGPSignatureCheck check;
        const rnp_result_t status = rnp_op_verify_signature_get_status(sig);
        // An expired signature becomes pssInvalid like any other failed check; only a missing
        // public key is kept apart.
        check.Status = status == RNP_SUCCESS               ? pssValid
                       : status == RNP_ERROR_KEY_NOT_FOUND ? pssNoKey
                                                           : pssInvalid;
        uint32_t created = 0, expires = 0;
        rnp_op_verify_signature_get_times(sig, &created, &expires);
        check.Created = created;
        rnp_signature_handle_t handle = nullptr;
        if (rnp_op_verify_signature_get_handle(sig, &handle) == RNP_SUCCESS) {
            TRnpSignature owned(handle);
            check.SignerKeyID = RnpString(rnp_signature_get_keyid, handle).toUpper();
        }
        out.append(check);
    }
    return out;
}

// Takes the passphrase provider off the keyring again, however the operation ends.
struct TResetProvider
{
    rnp_ffi_t Ffi;
    ~TResetProvider() { rnp_ffi_set_pass_provider(Ffi, nullptr, nullptr); }
};

bool isSignatureOnlyFailure(rnp_result_t Result)
{
    return Result == RNP_ERROR_SIGNATURE_INVALID || Result == RNP_ERROR_KEY_NOT_FOUND ||
           Result == RNP_ERROR_SIGNATURE_EXPIRED;
}

} // namespace

// Replaces all three hooks together. ShowError and ForgetPassword may be left empty and are then
// skipped.
void SetPGPPromptHooks(TPGPPromptHooks Hooks)
{
    hooks() = std::move(Hooks);
}

// Tag and Cancelled stay set after the call, so an object belongs to one message: in a second one
// for the same key, the first prompt would pass for a repeat after a wrong passphrase.
bool TPGPEvents::KeyPassphrase(bool Reading, const TPGPKeyring &Keyring, const QString &KeyID,
                               QString &Passphrase)
{
    const TPGPKeyPart *key = Keyring.FindPart(KeyID);
    const QString id = key ? key->KeyID : QString();
    if (!id.isEmpty() && id == Tag) {
        if (hooks().ShowError)
            hooks().ShowError(Owner, LangText(txtWrongPassword), LangText(txtErrorCaption));
        // A remembered password has to go before the next question, or AskPassword could answer
        // with the same wrong one.
        if (hooks().ForgetPassword)
            hooks().ForgetPassword(id);
    }
    const QString prompt =
        formatText(LangText(Reading ? txtReadPrompt : txtSignPrompt), {PGPKeyDisplayName(key)});
    const QString caption = LangText(Reading ? txtReadCaption : txtSignCaption);
    // Counted before the question is put, so a cancelled prompt counts as well; PGPReadMessage
    // compares the number to learn whether anyone was asked.
    ++Prompts;
    Passphrase.clear();
    if (!hooks().AskPassword || !hooks().AskPassword(Owner, prompt, caption, id, Passphrase)) {
        Cancelled = true;
        Passphrase.clear();
        return false;
    }
    Tag = id;
    return true;
}

void TPGPEvents::Signatures(const TPGPKeyring &Keyring, const QList<TPGPSignatureCheck> &Checks)
{
    if (Checks.isEmpty())
        return;
    const TPGPSignatureCheck &first = Checks.first();
    const TPGPKeyPart *key = Keyring.FindPart(first.SignerKeyID);
    if (!key) {
        SignatureText = LangText(txtUnknownSigner);
        return;
    }
    SignatureValid = std::all_of(Checks.begin(), Checks.end(),
                                 [](const TPGPSignatureCheck &c) { return c.Status == pssValid; });
    if (SignatureValid) {
        const QDateTime created = QDateTime::fromSecsSinceEpoch(first.Created, Qt::UTC);
        SignatureText =
            formatText(LangText(txtSignedBy), {PGPKeyDisplayName(key), first.SignerKeyID,
                                               QLocale::system().toString(created, QLocale::ShortFormat)});
    } else
        SignatureText = formatText(LangText(txtBadSignature), {PGPKeyDisplayName(key)});
}

QByteArray PGPReadMessage(TPGPKeyring &Keyring, TPGPEvents &Events, const QByteArray &Data,
                          const TPGPSignaturesHandler &Signatures)
{
    TProviderContext context{&Events, &Keyring};
    rnp_ffi_set_pass_provider(Keyring.Handle(), passProvider, &context);
    // Declared after context and so destroyed before it, which keeps the library from holding a
    // pointer into a finished call.
    TResetProvider reset{Keyring.Handle()};
    rnp_result_t rc = RNP_ERROR_GENERIC;
    for (int round = 0; round < MaxPassphraseRounds; ++round) {
        const int promptsBefore = Events.Prompts;
        // Each round starts anew, since a failed one may have consumed input and written output.
        // op comes last so that it is destroyed while in and out still exist.
        TRnpInput in(Data);
        TRnpMemoryOutput out;
        TRnpVerify op;
        RnpCheck(rnp_op_verify_create(&op.Handle, Keyring.Handle(), in.Handle, out.Handle));
        rc = rnp_op_verify_execute(op.Handle);
        const QList<TPGPSignatureCheck> checks = signatureChecks(op.Handle);
        // The content is returned even when a signature is bad or its signer unknown; the handler
        // is how the caller hears of that.
        if (rc == RNP_SUCCESS || (isSignatureOnlyFailure(rc) && !checks.isEmpty())) {
            if (Signatures)
                Signatures(Keyring, checks);
            return out.Bytes();
        }
        // Asked, answered and still failing: the passphrase was wrong, so ask again.
        if (Events.Cancelled || Events.Prompts == promptsBefore)
            break;
    }
    // Tested before rc, which after a cancel holds only the library's own failure code.
    if (Events.Cancelled)
        throw EPGPError(QStringLiteral("Cancel"));
    throw EPGPError(QString::fromUtf8(rnp_result_to_string(rc)));
}

QString UnwrapPGPTextWith(TPGPKeyring &Keyring, TPGPEvents &Events, const QString &Text, bool &Success,
                          const TPGPSignaturesHandler &Signatures)
{
    Success = false;
    try {
        const QString result = decodeOutput(PGPReadMessage(Keyring, Events, Text.toUtf8(), Signatures));
        // True means that the text was recovered, not that its signatures hold. A cancel is
        // swallowed below like any other failure, but Events.Cancelled still shows it.
        Success = true;
        return result;
    } catch (...) {
        return Text;
    }
}

QString UnwrapPGPText(TDB *Database, QObject *Owner, const QString &Text, bool &Success,
                      const TPGPSignaturesHandler &Signatures)
{
    Success = false;
    // Spares ordinary texts the database read and the keyring; a block of another kind, such as a
    // public key, comes back unchanged too.
    if (!Text.contains(QStringLiteral("BEGIN PGP MESSAGE")) &&
        !Text.contains(QStringLiteral("BEGIN PGP SIGNED MESSAGE")))
        return Text;
    try {
        TPGPKeyring keyring;
        PGPKeyringFromDatabase(Database, keyring);
        TPGPEvents events(Owner);
        return UnwrapPGPTextWith(keyring, events, Text, Success, Signatures);
    } catch (...) {
        Success = false;
        return Text;
    }
}

QString UnwrapPGPTextSimple(TDB *Database, QObject *Owner, const QString &Text)
{
    bool success = false;
    return UnwrapPGPText(Database, Owner, Text, success, {});
}

namespace {

struct TRnpEncrypt
{
    ~TRnpEncrypt() { rnp_op_encrypt_destroy(Handle); }
    rnp_op_encrypt_t Handle = nullptr;
};
struct TRnpSign
{
    ~TRnpSign() { rnp_op_sign_destroy(Handle); }
    rnp_op_sign_t Handle = nullptr;
};

} // namespace

QByteArray PGPWriteMessage(TPGPKeyring &Keyring, TPGPEvents &Events, const QByteArray &Data,
                           const QStringList &RecipientKeyIDs, const QString &SignerKeyID)
{
    TProviderContext context{&Events, &Keyring};
    rnp_ffi_set_pass_provider(Keyring.Handle(), passProvider, &context);
    TResetProvider reset{Keyring.Handle()};

    TRnpInput in(Data);
    TRnpMemoryOutput out;
    std::unique_ptr<TRnpKey> signer;
    if (!SignerKeyID.isEmpty()) {
        // Held outside the branches so that the key handle outlives the operation that uses it.
        signer = std::make_unique<TRnpKey>(Keyring.Handle(), "keyid", SignerKeyID);
        if (!signer->Handle)
            throw EPGPError(QStringLiteral("The signing key %1 is not in the keyring.").arg(SignerKeyID));
    }
    rnp_result_t rc;
    // Without recipients the result is a cleartext signature, its text still readable; with them
    // the signature, if asked for, goes inside the encrypted message.
    if (RecipientKeyIDs.isEmpty()) {
        if (!signer)
            throw EPGPError(QStringLiteral("Nothing to sign or encrypt with."));
        TRnpSign op;
        RnpCheck(rnp_op_sign_cleartext_create(&op.Handle, Keyring.Handle(), in.Handle, out.Handle));
        RnpCheck(rnp_op_sign_add_signature(op.Handle, signer->Handle, nullptr));
        // The result is kept for later, because a cancelled prompt makes this fail too and must be
        // reported as "Cancel" first.
        rc = rnp_op_sign_execute(op.Handle);
    } else {
        TRnpEncrypt op;
        RnpCheck(rnp_op_encrypt_create(&op.Handle, Keyring.Handle(), in.Handle, out.Handle));
        for (const QString &id : RecipientKeyIDs) {
            TRnpKey key(Keyring.Handle(), "keyid", id);
            if (!key.Handle)
                throw EPGPError(QStringLiteral("The key %1 is not in the keyring.").arg(id));
            RnpCheck(rnp_op_encrypt_add_recipient(op.Handle, key.Handle));
        }
        if (signer)
            RnpCheck(rnp_op_encrypt_add_signature(op.Handle, signer->Handle, nullptr));
        // Encrypted output is binary by default, and the version header added at the end needs an
        // armour line to follow.
        RnpCheck(rnp_op_encrypt_set_armor(op.Handle, true));
        rc = rnp_op_encrypt_execute(op.Handle);
    }
    if (Events.Cancelled)
        throw EPGPError(QStringLiteral("Cancel"));
    RnpCheck(rc);
    return AddArmourVersionHeader(out.Bytes());
}
