/*
 * Turns the domain part of a mail address into ASCII, label by label. EncodeInternationalAddress
 * cuts the text at its last "@", lets only an ASCII mailbox name through and hands each label to
 * EncodeAddressLabel. That calls EncodePunycode twice, once to count and once to write into a
 * buffer of the counted size. No state is kept here between calls.
 */
#include "mail/engine/international_names.h"

#include "app/core/ansi.h"
#include "app/core/language.h"

#include <limits>

namespace {

constexpr quint32 Base = 36, TMin = 1, TMax = 26, Skew = 38, Damp = 700, InitialBias = 72,
                  InitialN = 128;
constexpr char Delimiter = '-';
constexpr quint32 MaxInt = std::numeric_limits<quint32>::max();

bool isBasic(quint32 c)
{
    return c < 0x80;
}

// 0..25 are "a".."z" (upper case with Upper), 26..35 are "0".."9".
char encodeDigit(quint32 d, bool Upper)
{
    // 75 is added for letters only: d = 0 gives 22 + 75 = 97, "a", and d = 26 gives 48, "0".
    return char(d + 22 + 75 * (d < 26) - (quint32(Upper) << 5));
}

// A basic code point forced to upper case with Upper, else to lower case; other characters as
// they are.
char encodeBasic(quint32 c, bool Upper)
{
    // The unsigned difference tests both ends of the range at once: "A" (65) minus 97 wraps to a
    // huge value and fails.
    if (c - 97 < 26)
        c -= 32;
    if (!Upper && c - 65 < 26)
        c += 32;
    return char(c);
}

// Derives the next bias from the delta just written. adapt(745, 6, true): 745 / 700 = 1, 1 / 6
// adds 0, the loop is skipped and 36 * 1 / 39 gives 0.
quint32 adapt(quint32 Delta, quint32 NumPoints, bool FirstTime)
{
    Delta = FirstTime ? Delta / Damp : Delta >> 1;
    Delta += Delta / NumPoints;
    quint32 k = 0;
    for (; Delta > ((Base - TMin) * TMax) / 2; k += Base)
        Delta /= Base - TMin;
    return k + (Base - TMin + 1) * Delta / (Delta + Skew);
}

} // namespace

int EncodePunycode(int InputLength, const char16_t *Input, int &OutputLength, char *Output,
                   const unsigned char *CaseFlags)
{
    const bool counting = Output == nullptr;
    const quint32 maxOut = counting ? MaxInt : quint32(OutputLength);
    quint32 out = 0;
    const auto put = [&](char c) {
        if (!counting)
            Output[out] = c;
        ++out;
    };
    for (int j = 0; j < InputLength; ++j) {
        if (isBasic(Input[j])) {
            // Asks for two free places so that the delimiter below, which has no test of its own,
            // still fits.
            if (!counting && maxOut - out < 2)
                return pcBigOutput;
            put(CaseFlags ? encodeBasic(Input[j], CaseFlags[j] != 0) : char(Input[j]));
        }
    }
    const quint32 b = out;
    quint32 h = out;
    if (b > 0)
        put(Delimiter);

    quint32 n = InitialN, delta = 0, bias = InitialBias;
    while (h < quint32(InputLength)) {
        quint32 m = MaxInt;
        for (int j = 0; j < InputLength; ++j)
            if (Input[j] >= n && Input[j] < m)
                m = Input[j];
        // Tested by division before the product is formed, since the multiplication could wrap
        // unnoticed.
        if (m - n > (MaxInt - delta) / (h + 1))
            return pcOverflow;
        delta += (m - n) * (h + 1);
        n = m;
        for (int j = 0; j < InputLength; ++j) {
            if (Input[j] < n && ++delta == 0)
                return pcOverflow;
            if (Input[j] != n)
                continue;
            // For "bücher", delta is (252 - 128) * 6, plus 1 for the "b" before the "ü": 745. The
            // digits are 10, 21 and a closing 0, "kva", so the whole output is "bcher-kva".
            quint32 q = delta;
            for (quint32 k = Base;; k += Base) {
                if (!counting && out >= maxOut)
                    return pcBigOutput;
                const quint32 t = k <= bias ? TMin : k >= bias + TMax ? TMax : k - bias;
                if (q < t)
                    break;
                put(encodeDigit(t + (q - t) % (Base - t), false));
                q = (q - t) / (Base - t);
            }
            if (!counting && out >= maxOut)
                return pcBigOutput;
            // The last digit is below t, so at most 25 and a letter, which can carry the case
            // flag.
            put(encodeDigit(q, CaseFlags && CaseFlags[j] != 0));
            bias = adapt(delta, h + 1, h == b);
            delta = 0;
            ++h;
        }
        ++delta;
        ++n;
    }
    OutputLength = int(out);
    return pcSuccess;
}

QByteArray EncodeAddressLabel(const QString &Label)
{
    if (Label.isEmpty())
        return QByteArray();
    const auto *units = reinterpret_cast<const char16_t *>(Label.utf16());
    int length = 0;
    // An all-ASCII label counts one more than its size, for the delimiter: "mail" gives 5.
    if (EncodePunycode(int(Label.size()), units, length, nullptr, nullptr) != pcSuccess ||
        length == Label.size() + 1)
        return ToAnsi(Label);
    QByteArray encoded(length, '\0');
    if (EncodePunycode(int(Label.size()), units, length, encoded.data(), nullptr) != pcSuccess)
        return ToAnsi(Label);
    encoded.truncate(length);
    return "xn--" + encoded;
}

QByteArray EncodeInternationalAddress(const QString &Text)
{
    const qsizetype at = Text.lastIndexOf(QLatin1Char('@'));
    QByteArray result;
    if (at >= 0) {
        const QString mailbox = Text.left(at);
        for (const QChar c : mailbox)
            if (c.unicode() >= 0x80)
                throw EInternationalMailbox(LangText(6309).replace(QStringLiteral("%s"), Text));
        // Lossless, since the loop above has let only ASCII pass.
        result = mailbox.toLatin1() + '@';
    }
    const QStringList labels = Text.mid(at + 1).split(QLatin1Char('.'));
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i > 0)
            result += '.';
        result += EncodeAddressLabel(labels[i]);
    }
    return result;
}
