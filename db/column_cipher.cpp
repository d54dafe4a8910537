#include "db/column_cipher.h"

#include "app/utils/digests.h"
#include "db/cipher/block_ciphers.h"

namespace {

template <class T> std::shared_ptr<TCipher> create(const QByteArray &password)
{
    return TCipher::Create<T>(password);
}

struct TCipherChoice
{
    std::shared_ptr<TCipher> (*Create)(const QByteArray &);
    THashClass KeyHash;
};

// Indexed by TABSCryptoAlgorithm.
const TCipherChoice CipherChoices[] = {
    {create<TCipher_Rijndael>, &THash_RipeMD128::Class}, {create<TCipher_Rijndael>, &THash_RipeMD256::Class},
    {create<TCipher_1DES>, &THash_RipeMD128::Class},     {create<TCipher_3TDES>, &THash_RipeMD128::Class},
    {create<TCipher_Blowfish>, &THash_RipeMD256::Class}, {create<TCipher_Twofish>, &THash_RipeMD128::Class},
    {create<TCipher_Twofish>, &THash_RipeMD256::Class},  {create<TCipher_Square>, &THash_RipeMD128::Class},
};

} // namespace

bool CipherOfferedForNewPassword(int CryptoAlg)
{
    return CryptoAlg >= 0 && CryptoAlg < int(std::size(CipherChoices)) && CryptoAlg != craDES_Single &&
           CryptoAlg != craDES_Triple;
}

std::shared_ptr<TCipher> CreateDBCipher(int CryptoAlg, const QByteArray &Password)
{
    if (CryptoAlg < 0 || CryptoAlg >= int(std::size(CipherChoices)))
        return nullptr;
    const TCipherChoice &choice = CipherChoices[CryptoAlg];
    std::shared_ptr<TCipher> cipher = choice.Create(Password);
    cipher->SetHashClass(choice.KeyHash);
    cipher->InitKey(Password, cipher->Vector());
    return cipher;
}

qint64 PasswordHash(const QString &Password)
{
    return TextHashID(Password);
}
