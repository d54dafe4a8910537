// Punycode against the samples of RFC 3492 section 7.1 and Python's "punycode" codec, the
// capacity and counting rules of the encoder, and the envelope form of addresses.

#include "mail/engine/international_names.h"

#include "tests/items/english_texts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray punycode(const QString &Text, const std::vector<unsigned char> &Flags = {})
{
    const auto *units = reinterpret_cast<const char16_t *>(Text.utf16());
    int length = 0;
    EXPECT_EQ(EncodePunycode(int(Text.size()), units, length, nullptr, Flags.empty() ? nullptr : Flags.data()),
              pcSuccess);
    QByteArray out(length, '#');
    int capacity = length;
    EXPECT_EQ(EncodePunycode(int(Text.size()), units, capacity, out.data(), Flags.empty() ? nullptr : Flags.data()),
              pcSuccess);
    EXPECT_EQ(capacity, length) << "the counting pass and the writing pass agree";
    return out.left(capacity);
}

TEST(PunycodeTest, EncodesTheReferenceSamples)
{
    const struct
    {
        QString Input;
        QByteArray Expected;
    } cases[] = {
        // RFC 3492 7.1 (A) Arabic, (B) Chinese, (D) Czech, (L) Japanese with ASCII.
        {QStringLiteral("ليهمابتكلموشعربي؟"), "egbpdaj6bu4bxfgehfvwxn"},
        {QStringLiteral("他们为什么不说中文"), "ihqwcrb4cv8a8dqg056pqjye"},
        {QStringLiteral("Pročprostěnemluvíčesky"), "Proprostnemluvesky-uyb24dma41a"},
        {QStringLiteral("3年B組金八先生"), "3B-ww4c5e180e575a65lsy2b"},
        // Python's codec.
        {QStringLiteral("Bücher"), "Bcher-kva"},
        {QStringLiteral("münchen-straße"), "mnchen-strae-v9a90b"},
        // Outside the Basic Multilingual Plane: the two surrogate units, each a code point.
        {QStringLiteral("😀a"), "a-7f4gp1m"},
        // Only basic characters: the label and the delimiter.
        {QStringLiteral("abc"), "abc-"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(punycode(c.Input), c.Expected) << c.Input.toStdString();
}

TEST(PunycodeTest, CaseFlagsSetTheCaseOfBasicCharactersAndDigits)
{
    // "3年B組金八先生" with every flag off: the basic "B" becomes lower case.
    EXPECT_EQ(punycode(QStringLiteral("3年B組金八先生"), std::vector<unsigned char>(8, 0)),
              "3b-ww4c5e180e575a65lsy2b");
    // A flag on the non-basic character makes its last digit upper case.
    EXPECT_EQ(punycode(QStringLiteral("Bücher"), {1, 1, 0, 0, 0, 0}), "Bcher-kvA");
}

TEST(PunycodeTest, TooSmallAnOutputReportsBigOutput)
{
    const QString text = QStringLiteral("Bücher");
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    char out[16];
    const struct
    {
        int Capacity;
        int Status;
    } cases[] = {
        {9, pcSuccess},   // "Bcher-kva" exactly
        {8, pcBigOutput}, // one short in the digits
        {5, pcBigOutput}, // the basic characters need two more bytes each time
        {0, pcBigOutput},
    };
    for (const auto &c : cases) {
        int length = c.Capacity;
        EXPECT_EQ(EncodePunycode(int(text.size()), units, length, out, nullptr), c.Status) << c.Capacity;
        if (c.Status == pcSuccess)
            EXPECT_EQ(QByteArray(out, length), "Bcher-kva");
    }
}

TEST(InternationalAddressTest, EncodesOnlyTheDomainLabelsThatNeedIt)
{
    const struct
    {
        QString Address;
        QByteArray Expected;
    } cases[] = {
        {QStringLiteral("Anna.Berg@example.org"), "Anna.Berg@example.org"},
        {QStringLiteral("anna@mail.bücher.example"), "anna@mail.xn--bcher-kva.example"},
        // Upper-case ASCII inside a non-ASCII label keeps its case.
        {QStringLiteral("anna@Bücher.example"), "anna@xn--Bcher-kva.example"},
        // Empty labels stay empty.
        {QStringLiteral("anna@bücher..example."), "anna@xn--bcher-kva..example."},
        // Without "@" or "." the text is one label.
        {QStringLiteral("bücher"), "xn--bcher-kva"},
        // A quoted mailbox name with an "@" of its own: only the part after the last "@" is domain.
        {QStringLiteral("\"a@b\"@bücher.example"), "\"a@b\"@xn--bcher-kva.example"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeInternationalAddress(c.Address), c.Expected) << c.Address.toStdString();
}

TEST(InternationalAddressTest, AMailboxNameOutsideASCIIIsRefused)
{
    EnglishTexts english;
    try {
        EncodeInternationalAddress(QStringLiteral("jörg@example.org"));
        FAIL() << "no error";
    } catch (const EInternationalMailbox &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("jörg@example.org"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ASCII")));
    }
}

} // namespace
