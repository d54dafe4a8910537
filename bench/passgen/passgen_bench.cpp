// The spread of default passwords (see README.md): a million of MakeDefaultPassword with the
// default settings, the per-character Shannon entropy of their character frequencies × 10, beside
// pwgen making as many secure passwords of the same length and classes, in one run.
// Usage: qrvl_bench_passgen [count] (default 1,000,000).

#include "modules/passwords/core/password_generator.h"

#include "app/start/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The run stops unless the default settings ask for this length. The same number is passed to
// pwgen and later turns bits a character into bits a password, so both sides stay comparable.
constexpr int passGenBenchLength = 10;

// Characters counted by code; the default pool and pwgen's are ASCII.
struct TCharCounts
{
    // One slot for each value a UTF-16 unit can take, so add() can index without a range check. At
    // 8 bytes a slot the table is 512 KiB in each object.
    std::array<qint64, 65536> counts{};
    qint64 total = 0;
    qint64 wrongLength = 0;

    void add(QStringView Password)
    {
        // A password of another length is still counted in the frequencies; main() ends with 1
        // after both sides have been printed if there was one.
        if (Password.size() != passGenBenchLength)
            ++wrongLength;
        for (const QChar c : Password)
            ++counts[c.unicode()];
        total += Password.size();
    }
    double entropyPerCharacter() const
    {
        double h = 0;
        // Unused characters are skipped because log2(0) is not finite and would turn the sum into
        // NaN. Two characters seen equally often give p = 0.5 each and h = 1 bit. With nothing
        // added the result is 0, and total is never divided by.
        for (const qint64 n : counts)
            if (n > 0) {
                const double p = double(n) / double(total);
                h -= p * std::log2(p);
            }
        return h;
    }
    int distinct() const
    {
        int d = 0;
        for (const qint64 n : counts)
            d += n > 0 ? 1 : 0;
        return d;
    }
};

void printSide(const char *Name, const TCharCounts &Counts, qint64 Passwords, double Seconds)
{
    std::printf("%s: %lld passwords in %.3f s, %.0f passwords/s, %d distinct characters, %.4f bits a "
                "character\n",
                Name, Passwords, Seconds, double(Passwords) / Seconds, Counts.distinct(),
                Counts.entropyPerCharacter());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    ResetSettings();
    if (Settings::PassGen.Length != passGenBenchLength) {
        std::fprintf(stderr, "passgen: the default length is not %d\n", passGenBenchLength);
        return 1;
    }

    // This pool serves only the printed line; the generator does not get it from here. The set
    // below drops repeats, so a special character that is also in the list counts once.
    const QString pool = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") +
                         Settings::Passwords.SpecChars;
    const int poolSize = int(QSet<QChar>(pool.begin(), pool.end()).size());
    // The figure is what a password would hold if every pool character were equally likely: 72
    // characters would give 10 x log2 72 = 61.70 bits.
    std::printf("pool: %d characters (%lld special), %d x log2 %d = %.2f bits\n", poolSize,
                qint64(Settings::Passwords.SpecChars.size()), passGenBenchLength, poolSize,
                passGenBenchLength * std::log2(double(poolSize)));

    TCharCounts ours;
    QElapsedTimer timer;
    timer.start();
    // The timed span includes the counting in add(), not just the making of the passwords.
    for (qint64 i = 0; i < count; ++i)
        ours.add(MakeDefaultPassword());
    const double oursSeconds = double(timer.nsecsElapsed()) / 1e9;
    printSide("ours", ours, count, oursSeconds);

    QProcess pwgen;
    timer.restart();
    // One password a line (-1), fully random (-s), with capitals, digits and symbols (-cny). The
    // time runs from the process's start until its whole output has been read.
    pwgen.start(QStringLiteral("pwgen"), {QStringLiteral("-s"), QStringLiteral("-cny"), QStringLiteral("-1"),
                                          QString::number(passGenBenchLength), QString::number(count)});
    if (!pwgen.waitForFinished(-1) || pwgen.exitStatus() != QProcess::NormalExit || pwgen.exitCode() != 0) {
        std::fprintf(stderr, "passgen: pwgen did not run (Debian package pwgen)\n");
        return 1;
    }
    const QByteArray out = pwgen.readAllStandardOutput();
    const double pwgenSeconds = double(timer.nsecsElapsed()) / 1e9;
    TCharCounts theirs;
    qint64 pwgenPasswords = 0;
    // The output ends with a newline, so split() yields an empty last piece; counting it would
    // report a password of the wrong length.
    for (const QByteArray &line : out.split('\n'))
        if (!line.isEmpty()) {
            theirs.add(QString::fromLatin1(line));
            ++pwgenPasswords;
        }
    printSide("pwgen", theirs, pwgenPasswords, pwgenSeconds);
    if (ours.wrongLength != 0 || theirs.wrongLength != 0 || pwgenPasswords != count) {
        std::fprintf(stderr, "passgen: %lld of ours and %lld of pwgen's are not %d long, pwgen made %lld\n",
                     ours.wrongLength, theirs.wrongLength, passGenBenchLength, pwgenPasswords);
        return 1;
    }

    // Multiplying by the length treats the positions as independent and alike, so this measures
    // character frequencies and would not show a pattern between neighbouring characters.
    const double oursBits = ours.entropyPerCharacter() * passGenBenchLength;
    const double pwgenBits = theirs.entropyPerCharacter() * passGenBenchLength;
    std::printf("passgen: ours %.2f bits, pwgen %.2f bits, ratio %.4f\n", oursBits, pwgenBits,
                oursBits / pwgenBits);
    return 0;
}
