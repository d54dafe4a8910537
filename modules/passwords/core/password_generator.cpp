#include "modules/passwords/core/password_generator.h"

#include "app/start/settings.h"

#include <openssl/rand.h>

#include <QStringView>

#include <algorithm>
#include <array>

namespace {

constexpr QStringView passGenUpper = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr QStringView passGenLower = u"abcdefghijklmnopqrstuvwxyz";
constexpr QStringView passGenDigits = u"0123456789";

// A draw takes whole bytes, at most four, as few as reach the pool's size.
constexpr int passGenMaxDrawBytes = 4;
constexpr int passGenMinBlockDraws = 64;
constexpr int passGenMaxBlockDraws = 512;

QString passGenWithout(QStringView Chars, const QString &Excluded)
{
    QString kept;
    kept.reserve(Chars.size());
    for (const QChar c : Chars)
        if (!Excluded.contains(c))
            kept += c;
    return kept;
}

// Positions below Bound, each equally likely: a draw of k bytes is a number below 256^k, and one
// at or above the largest multiple of Bound below 256^k is thrown away, so the remainder is
// unbiased. Bytes are fetched in blocks of whole draws, so a source's stream splits into draws
// the same way however the blocks fall.
class TPassGenDrawer
{
public:
    TPassGenDrawer(qsizetype Bound, int Draws, const TRandomBytes &Source)
        : m_source(Source), m_bound(quint64(Bound))
    {
        quint64 range = 256;
        m_drawBytes = 1;
        while (range < m_bound && m_drawBytes < passGenMaxDrawBytes) {
            range *= 256;
            ++m_drawBytes;
        }
        m_limit = range - range % m_bound;
        // A fetch costs about the same up to a few hundred bytes: one is room for a password with
        // a quarter of its draws thrown away and a second attempt.
        m_blockBytes = m_drawBytes * std::clamp(3 * Draws, passGenMinBlockDraws, passGenMaxBlockDraws);
    }

    qsizetype Next()
    {
        for (;;) {
            if (m_used + m_drawBytes > m_filled)
                fill();
            quint64 value = 0;
            for (int i = 0; i < m_drawBytes; ++i)
                value = (value << 8) | m_block[size_t(m_used++)];
            if (value < m_limit)
                return qsizetype(value % m_bound);
        }
    }

private:
    void fill()
    {
        if (!m_source(m_block.data(), m_blockBytes))
            throw ERandomSourceError(QStringLiteral("The random source delivered no bytes for a password"));
        m_filled = m_blockBytes;
        m_used = 0;
    }

    const TRandomBytes &m_source;
    quint64 m_bound;
    quint64 m_limit = 0;
    int m_drawBytes = 1;
    int m_blockBytes = 0;
    int m_filled = 0;
    int m_used = 0;
    std::array<unsigned char, passGenMaxDrawBytes * passGenMaxBlockDraws> m_block;
};

bool passGenContainsAny(const QString &Text, const QString &Chars)
{
    return std::any_of(Text.begin(), Text.end(), [&Chars](QChar c) { return Chars.contains(c); });
}

} // namespace

bool SystemRandomBytes(unsigned char *Buffer, int Count)
{
    return RAND_bytes(Buffer, Count) == 1;
}

QString MakeRandomPassword(bool Upper, bool Lower, bool Digits, bool Special, int Length,
                           const QString &Specials, const QString &Excluded, const TRandomBytes &RandomBytes)
{
    const std::array<bool, 4> selected = {Upper, Lower, Digits, Special};
    const std::array<QString, 4> pools = {
        Upper ? passGenWithout(passGenUpper, Excluded) : QString(),
        Lower ? passGenWithout(passGenLower, Excluded) : QString(),
        Digits ? passGenWithout(passGenDigits, Excluded) : QString(),
        Special ? passGenWithout(Specials, Excluded) : QString(),
    };
    const QString pool = pools[0] + pools[1] + pools[2] + pools[3];
    if (pool.isEmpty() || Length <= 0)
        return QString();
    const auto classCount = std::count(selected.begin(), selected.end(), true);

    static const TRandomBytes systemSource = SystemRandomBytes;
    TPassGenDrawer draw(pool.size(), Length, RandomBytes ? RandomBytes : systemSource);
    for (;;) {
        QString result(Length, Qt::Uninitialized);
        for (QChar &c : result)
            c = pool[draw.Next()];
        if (Length < classCount)
            return result;
        const bool covered = std::all_of(pools.begin(), pools.end(), [&result](const QString &classPool) {
            return classPool.isEmpty() || passGenContainsAny(result, classPool);
        });
        if (covered)
            return result;
    }
}

QString MakeDefaultPassword()
{
    const Settings::TPassGenSection &gen = Settings::PassGen;
    const Settings::TPasswordsSection &passwords = Settings::Passwords;
    return MakeRandomPassword(gen.Upper, gen.Lower, gen.Numbers, gen.Special, gen.Length, passwords.SpecChars,
                              passwords.Exclude ? passwords.Excluded : QString());
}
