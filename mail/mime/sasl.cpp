/*
 * Logs a mail client in through SASL. AuthenticateWith gathers the mechanism names from the
 * server's capability lines, narrows the configured entries to those on offer and gives them one
 * after another to RunSASLExchange until one succeeds. The exchange talks to the server only
 * through TIdSASLClient and gets the reply codes as lists of strings, so one loop serves protocols
 * with different codes. Entries hold plain pointers, so a mechanism must stay alive while a list
 * that refers to it is in use.
 */
#include "mail/mime/sasl.h"

#include "mail/mime/coders.h"

#include <algorithm>

TIdSASL::~TIdSASL() = default;

QString TIdSASL::ChallengeResponse(const QString &, const QString &, const QString &)
{
    // The default answer to a further challenge is empty. XOAUTH2 needs just that: a server that
    // rejects the token sends the error as a challenge and gives its failing reply after the empty
    // response.
    return {};
}

void TIdSASL::AuthenticationDone()
{
}

bool TIdSASL::ReadyToStart()
{
    // AuthenticateWith passes over a mechanism that returns false here without sending anything
    // for it.
    return true;
}

bool TIdSASL::OfferedBy(const QStringList &AMechanisms) const
{
    return AMechanisms.contains(MechanismName(), Qt::CaseInsensitive);
}

QString TIdSASL::MechanismName() const
{
    // CollectMechanisms adds no empty words, so a mechanism that overrides neither this nor
    // OfferedBy does not become a candidate.
    return {};
}

TMyOAuth2SASL::TMyOAuth2SASL(const QString &AUser, const QString &AAccessToken)
    : FUser(AUser), FAccessToken(AAccessToken)
{
}

QString TMyOAuth2SASL::InitialResponse(const QString &, const QString &, const QString &)
{
    // A byte of value 1 ends each field and one more ends the response: "user=", the user, 1,
    // "auth=Bearer ", the token, 1, 1.
    return QStringLiteral("user=") + FUser + QChar(1) + QStringLiteral("auth=Bearer ") + FAccessToken +
           QChar(1) + QChar(1);
}

QString TMyOAuth2SASL::MechanismName() const
{
    return QStringLiteral("XOAUTH2");
}

QString TIdSASLListEntry::DisplayName() const
{
    return SASL ? SASL->MechanismName() : QStringLiteral("TIdSASLListEntry");
}

TIdSASLClient::~TIdSASLClient() = default;

TIdSASLEntries::TIdSASLEntries() = default;
TIdSASLEntries::~TIdSASLEntries() = default;

TIdSASLListEntry *TIdSASLEntries::AddEntry()
{
    // Each entry is allocated on its own, so the pointer given out stays valid when the vector
    // grows.
    m_entries.push_back(std::make_unique<TIdSASLListEntry>());
    return m_entries.back().get();
}

TIdSASLListEntry *TIdSASLEntries::GetItem(qsizetype AIndex) const
{
    return m_entries.at(size_t(AIndex)).get();
}

void TIdSASLEntries::Assign(const TIdSASLEntries &ASource)
{
    // Assigning a list to itself would otherwise clear the very entries it is about to copy.
    if (&ASource == this)
        return;
    m_entries.clear();
    for (const auto &entry : ASource.m_entries)
        AddEntry()->Assign(*entry);
}

void TIdSASLEntries::RemoveMechanism(const TIdSASL *AMechanism)
{
    std::erase_if(m_entries, [AMechanism](const auto &entry) { return entry->SASL == AMechanism; });
}

void TIdSASLEntries::RequireEntries() const
{
    if (std::none_of(m_entries.begin(), m_entries.end(), [](const auto &entry) { return entry->SASL; }))
        throw EIdSASLMechNeeded(QStringLiteral("Need SASL mechanisms to login with it!!"));
}

void TIdSASLEntries::CollectMechanisms(const QStringList &ACapabilities, QStringList &AList,
                                       const QString &AKeyword)
{
    const qsizetype length = AKeyword.size();
    for (const QString &line : ACapabilities) {
        if (line.size() <= length || !line.startsWith(AKeyword, Qt::CaseInsensitive))
            continue;
        // The character after the keyword must be a separator, so with "AUTH" a line such as
        // "AUTHX LOGIN" is not taken for a list of mechanisms.
        const QChar separator = line.at(length);
        if (separator != QLatin1Char(' ') && separator != QLatin1Char('='))
            continue;
        // Turning "=" into a space lets one split serve both styles: "AUTH=LOGIN PLAIN" and "AUTH
        // LOGIN PLAIN" each give LOGIN and PLAIN.
        const QString rest = line.mid(length).toUpper().replace(QLatin1Char('='), QLatin1Char(' '));
        for (const QString &word : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!AList.contains(word))
                AList.append(word);
    }
}

std::vector<TIdSASL *> TIdSASLEntries::Candidates(const QStringList &AServerMechanisms) const
{
    std::vector<TIdSASL *> candidates;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        TIdSASL *mechanism = (*it)->SASL;
        // Two entries may point at the same mechanism; without the search a refused login would be
        // sent a second time.
        if (mechanism && mechanism->OfferedBy(AServerMechanisms) &&
            std::find(candidates.begin(), candidates.end(), mechanism) == candidates.end())
            candidates.push_back(mechanism);
    }
    return candidates;
}

void TIdSASLEntries::AuthenticateWith(const QString &ACommand, const QString &AHost,
                                      const QString &AProtocolName, const QStringList &AOkReplies,
                                      const QStringList &AContinueReplies, TIdSASLClient &AClient,
                                      const QStringList &ACapabilities, const QString &AKeyword) const
{
    RequireEntries();
    QStringList offered;
    CollectMechanisms(ACapabilities, offered, AKeyword);
    const std::vector<TIdSASL *> candidates = Candidates(offered);
    if (candidates.empty())
        throw EIdSASLNotSupported(QStringLiteral("Doesn't support AUTH or the specified SASL handlers!!"));

    std::unique_ptr<TIdEncoderMIME> encoder;
    std::unique_ptr<TIdDecoderMIME> decoder;
    std::exception_ptr firstFailure;
    for (TIdSASL *mechanism : candidates) {
        if (!mechanism->ReadyToStart())
            continue;
        if (!encoder) {
            encoder = std::make_unique<TIdEncoderMIME>();
            decoder = std::make_unique<TIdDecoderMIME>();
        }
        // Only a false result moves on to the next candidate. An exception, such as a lost
        // connection, leaves the loop and ends the whole login.
        if (RunSASLExchange(*mechanism, ACommand, AHost, AProtocolName, AOkReplies, AContinueReplies, AClient,
                            *encoder, *decoder))
            return;
        // The error is taken at once because the client keeps only its last reply, which the next
        // attempt overwrites.
        if (!firstFailure)
            firstFailure = AClient.SASLReplyError();
    }
    if (firstFailure)
        std::rethrow_exception(firstFailure);
    // This is reached only when ReadyToStart turned down every candidate, as any exchange that ran
    // has either returned or left a failure.
    throw EIdSASLNotReady(QStringLiteral("The specified SASL handlers are not ready!!"));
}

namespace {

constexpr int MaxChallenges = 32;

QString encodeResponse(TIdEncoderMIME &AEncoder, const QString &AResponse)
{
    return QString::fromLatin1(AEncoder.EncodeData(TextToBytes(AResponse, TIdTextEncoding::EightBit)));
}

QString decodeChallenge(TIdDecoderMIME &ADecoder, const QString &AText)
{
    QString text = AText;
    // White space at the end of the reply text is no part of the base64 data, so it is cut off
    // before decoding.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return BytesToText(DecodeWithDecoder(ADecoder, text), TIdTextEncoding::EightBit);
}

} // namespace

bool RunSASLExchange(TIdSASL &ASASL, const QString &ACommand, const QString &AHost,
                     const QString &AProtocolName, const QStringList &AOkReplies,
                     const QStringList &AContinueReplies, TIdSASLClient &AClient, TIdEncoderMIME &AEncoder,
                     TIdDecoderMIME &ADecoder)
{
    // The command carries the mechanism name alone; the initial response waits for the server's
    // continuation. A reply that is final already returns below without AuthenticationDone, since
    // the mechanism has not been asked for a response yet.
    QString code = AClient.SASLCommand(ACommand + QLatin1Char(' ') + ASASL.MechanismName());
    if (AOkReplies.contains(code))
        return true;
    if (!AContinueReplies.contains(code))
        return false;

    bool done = false;
    try {
        QString challenge = decodeChallenge(ADecoder, AClient.SASLReplyText());
        code = AClient.SASLCommand(
            encodeResponse(AEncoder, ASASL.InitialResponse(challenge, AHost, AProtocolName)));
        // Round counts the continuations after the initial response: rounds 0 to 31 are answered,
        // and the thirty-third request raises.
        for (int round = 0; AContinueReplies.contains(code); ++round) {
            // A server that only ever asks again would hold the login for good.
            if (round == MaxChallenges)
                throw EIdSASLException(
                    QStringLiteral("The server asked for more than %1 SASL responses.").arg(MaxChallenges));
            challenge = decodeChallenge(ADecoder, AClient.SASLReplyText());
            code = AClient.SASLCommand(
                encodeResponse(AEncoder, ASASL.ChallengeResponse(challenge, AHost, AProtocolName)));
        }
        done = AOkReplies.contains(code);
    } catch (...) {
        // From the first challenge on, AuthenticationDone runs on the failing path as well as the
        // normal one, so a mechanism can drop what it holds for the exchange.
        ASASL.AuthenticationDone();
        throw;
    }
    ASASL.AuthenticationDone();
    return done;
}

QString SASLSecretOf(const QString &ALine)
{
    const QStringList words = ALine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    // "AUTH PLAIN abc" gives "abc", while "AUTH LOGIN" has only two words and gives nothing.
    if (words.first().compare(QLatin1String("AUTH"), Qt::CaseInsensitive) == 0 ||
        words.first().compare(QLatin1String("AUTHENTICATE"), Qt::CaseInsensitive) == 0)
        return words.size() > 2 ? words.mid(2).join(QLatin1Char(' ')) : QString();
    // "*" cancels, "=" is an empty response.
    return ALine == QLatin1String("*") || ALine == QLatin1String("=") ? QString() : ALine;
}
