// qrvl_bench_pgp [megabytes]: builds a keyring from 500 stored keys, then signs and encrypts a
// message (1 MB by default) with a 2048-bit RSA key pair from the store, beside gpg doing the same
// with the same key pair on the same file, in one run. gpg must decrypt our message.

#include "bench/common/bench_database.h"
#include "mail/pgp/pgp_generate.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_reader.h"
#include "mail/pgp/pgp_store.h"

#include <rnp/rnp.h>
#include <rnp/rnp_err.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// With the one RSA pair that main() stores first, this makes the 500 stored keys.
constexpr int FillerKeys = 499;
constexpr int Rounds = 3;
// Protects the generated pair, answers the password prompt on our side and is handed to gpg, so
// the three must agree.
const QString Passphrase = QStringLiteral("bench passphrase");

double seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Small keys fill the store quickly; the one 2048-bit RSA pair is the one that signs and encrypts.
void storeFillerKeys(TDB &DB)
{
    TPGPKeyring ring;
    TPGPKeyList list(&DB);
    for (int i = 0; i < FillerKeys; ++i) {
        const QByteArray uid = QStringLiteral("Filler %1 <filler%1@example.org>").arg(i).toUtf8();
        rnp_key_handle_t key = nullptr;
        // The key is made inside ring, so the handle is valid only while ring lives; it is
        // released below once its public part has been exported.
        if (rnp_generate_key_25519(ring.Handle(), uid.constData(), nullptr, &key) != RNP_SUCCESS)
            throw Exception(QStringLiteral("filler key %1 failed").arg(i));
        // A fresh keyring for each key, so that Key(0) is surely the key just exported.
        TPGPKeyring one;
        rnp_output_t out = nullptr;
        rnp_output_to_memory(&out, 0);
        rnp_key_export(key, out, RNP_KEY_EXPORT_PUBLIC | RNP_KEY_EXPORT_SUBKEYS);
        uint8_t *buf = nullptr;
        size_t len = 0;
        // With false, buf points into the memory of out instead of a copy. The QByteArray below
        // copies the bytes, and out is destroyed only after they are loaded.
        rnp_output_memory_get_buf(out, &buf, &len, false);
        one.Load(QByteArray(reinterpret_cast<const char *>(buf), qsizetype(len)));
        rnp_output_destroy(out);
        rnp_key_handle_destroy(key);
        list.Add()->AssignPublicKey(one, one.Key(0));
    }
    // The keys are gathered in the list first and stored together in a single call.
    list.StoreAll(false);
}

QByteArray runGpg(const QString &Home, const QStringList &Args, const QByteArray &Input = {})
{
    QProcess p;
    // The separate home directory keeps the user's own keyring out of the run. Loopback mode lets
    // gpg take the passphrase from the command line, where it would otherwise open a prompt.
    p.start(QStringLiteral("gpg"),
            QStringList{QStringLiteral("--homedir"), Home, QStringLiteral("--batch"), QStringLiteral("--yes"),
                        QStringLiteral("--pinentry-mode"), QStringLiteral("loopback"),
                        QStringLiteral("--disable-dirmngr"), QStringLiteral("--passphrase"), Passphrase} +
                Args);
    p.write(Input);
    // gpg reads standard input to its end when it decrypts, so without this it would wait for more
    // and the wait below would never return.
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Exception(QStringLiteral("gpg failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
    return p.readAllStandardOutput();
}

QByteArray message(int Megabytes)
{
    QByteArray data;
    data.reserve(Megabytes * 1024 * 1024);
    for (int line = 0; data.size() < Megabytes * 1024 * 1024; ++line)
        data += QStringLiteral("Line %1 of the message: Grüße, the quick brown fox, %2\r\n")
                    .arg(line)
                    .arg(quint64(line) * 2654435761u % 1000003u)
                    .toUtf8();
    // The last line usually overshoots; cutting it gives exactly the requested size, even if that
    // splits a line or a UTF-8 character.
    data.truncate(Megabytes * 1024 * 1024);
    return data;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi() gives 0 for text that is no number, so that, zero and negative sizes all become 1 MB.
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    try {
        TBenchDatabase database;
        TPGPKeyParams params;
        params.UserName = QStringLiteral("Bench Signer <signer@example.org>");
        params.Passphrase = Passphrase;
        params.KeySizeIndex = 1;
        const TPGPKeyPair pair = GeneratePGPKeyPair(params);
        {
            TPGPKeyring ring;
            ring.Load(pair.PublicData + pair.SecretData);
            TPGPKeyList list(&database.DB());
            list.Add()->AssignPublicKey(ring, ring.Key(0));
            list.StoreAll(false);
        }
        storeFillerKeys(database.DB());

        QElapsedTimer timer;
        // Started before the keyring exists, so its construction counts as part of the build.
        timer.start();
        TPGPKeyring ring;
        PGPKeyringFromDatabase(&database.DB(), ring);
        std::printf("keyring build: %d stored keys in %.1f ms\n", ring.Count(), seconds(timer) * 1000);

        // The signer shares the keyring with the filler keys, so it is looked up by its ID instead
        // of by position.
        const int index = ring.IndexOfID(pair.idKey);
        if (index < 0)
            throw Exception(QStringLiteral("the signing key is not in the keyring"));
        const TPGPPublicKey &key = ring.Key(index);
        // Signing uses the primary key and encryption this first subkey; gpg is given the same two
        // below.
        const QString subkey = key.Subkeys.at(0).KeyID;
        const QByteArray data = message(megabytes);

        TPGPPromptHooks hooks;
        // Stands in for the password dialog, so that unlocking the secret key does not wait for a
        // user.
        hooks.AskPassword = [](QObject *, const QString &, const QString &, const QString &, QString &p) {
            p = Passphrase;
            return true;
        };
        SetPGPPromptHooks(hooks);
        // Larger than any real round, so the first one replaces it; the fastest round is kept.
        double ours = 1e9;
        QByteArray ourMessage;
        for (int r = 0; r < Rounds; ++r) {
            TPGPEvents events(nullptr);
            timer.restart();
            ourMessage = PGPWriteMessage(ring, events, data, {subkey}, key.KeyID);
            ours = std::min(ours, seconds(timer));
        }

        QTemporaryDir home;
        // gpg warns about a home directory that others can enter.
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        runGpg(home.path(), {QStringLiteral("--import")},
               ring.ExportPublic(pair.idKey, true) + ring.ExportSecret(pair.idKey, true));
        const QString input = home.filePath(QStringLiteral("message.txt"));
        const QString output = home.filePath(QStringLiteral("message.asc"));
        QFile in(input);
        if (!in.open(QIODevice::WriteOnly) || in.write(data) != data.size())
            throw Exception(QStringLiteral("cannot write ") + input);
        // Closing flushes the file, so gpg reads the complete message in the rounds below.
        in.close();
        double theirs = 1e9;
        for (int r = 0; r < Rounds; ++r) {
            timer.restart();
            // An imported key has no trust yet, and a batch run cannot ask about it, hence the
            // trust model. The exclamation mark makes gpg use exactly this subkey. From the second
            // round on, --yes in runGpg() lets it overwrite the output. Each round includes the
            // process's start and the file access.
            runGpg(home.path(), {QStringLiteral("--trust-model"), QStringLiteral("always"),
                                 QStringLiteral("--armor"), QStringLiteral("--local-user"), key.KeyID,
                                 QStringLiteral("--recipient"), subkey + u'!', QStringLiteral("--output"),
                                 output, QStringLiteral("--sign"), QStringLiteral("--encrypt"), input});
            theirs = std::min(theirs, seconds(timer));
        }
        // Checks the message of the last round byte for byte, outside the timing.
        if (runGpg(home.path(), {QStringLiteral("--decrypt")}, ourMessage) != data)
            throw Exception(QStringLiteral("gpg did not decrypt our message to the original"));
        // gpg leaves an agent running for this home directory; it is stopped before the directory
        // is removed.
        QProcess::execute(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home.path(),
                                                      QStringLiteral("--kill"), QStringLiteral("all")});
        const double mb = double(data.size()) / (1024.0 * 1024.0);
        // The ratio divides the times the other way round, so above 1 means we are faster: 0.02 s
        // against 0.05 s for 1 MB is 50 against 20 MB/s, ratio 2.50.
        std::printf("pgp_sign_encrypt: ours %.2f MB/s, gpg %.2f MB/s, ratio %.2f\n", mb / ours, mb / theirs,
                    theirs / ours);
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
