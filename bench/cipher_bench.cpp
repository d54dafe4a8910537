// Enciphering throughput of the column cipher per algorithm, beside the outside library's speed for
// the nearest standard algorithm, for short column values and for large blobs.

#include "db/cipher/block_ciphers.h"

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Coder = std::function<void(unsigned char *data, int size)>;

const QByteArray Password = "benchmark password";
constexpr double MinSeconds = 0.3;

// MB/s of repeated calls of code over buffers of size bytes.
double throughput(const Coder &code, int size)
{
    std::vector<unsigned char> data(size, 0x5A);
    long long bytes = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 64; ++i)
            code(data.data(), size);
        bytes += 64LL * size;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < MinSeconds);
    return bytes / elapsed / 1e6;
}

// Each value is coded as the database codes it: key set-up from the password, then the buffer.
template <class T> Coder ours(THashClass hash)
{
    auto cipher = TCipher::Create<T>(Password);
    cipher->SetHashClass(hash);
    return [cipher](unsigned char *data, int size) {
        cipher->InitKey(Password, cipher->Vector());
        cipher->EncodeBuffer(data, data, size);
    };
}

// The outside library with a key set-up per call too, so both columns pay for keying each value
// (ours also hashes the password).
Coder evpCbc(const EVP_CIPHER *type)
{
    return [type](unsigned char *data, int size) {
        static const unsigned char key[32] = {1, 2, 3}, iv[16] = {};
        EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
        int len = 0;
        EVP_EncryptInit_ex(ctx, type, nullptr, key, iv);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        EVP_EncryptUpdate(ctx, data, &len, data, size);
        EVP_CIPHER_CTX_free(ctx);
    };
}

Coder desCbc()
{
    return [](unsigned char *data, int size) {
        DES_cblock key = {1, 2, 3, 4, 5, 6, 7, 8}, iv = {};
        DES_key_schedule ks;
        DES_set_key_unchecked(&key, &ks);
        DES_ncbc_encrypt(data, data, size, &ks, &iv, DES_ENCRYPT);
    };
}

Coder desEde3Cbc()
{
    return [](unsigned char *data, int size) {
        DES_cblock k1 = {1}, k2 = {2}, k3 = {3}, iv = {};
        DES_key_schedule s1, s2, s3;
        DES_set_key_unchecked(&k1, &s1);
        DES_set_key_unchecked(&k2, &s2);
        DES_set_key_unchecked(&k3, &s3);
        DES_ede3_cbc_encrypt(data, data, size, &s1, &s2, &s3, &iv, DES_ENCRYPT);
    };
}

Coder blowfishCbc()
{
    return [](unsigned char *data, int size) {
        static const unsigned char key[32] = {1, 2, 3};
        unsigned char iv[8] = {};
        BF_KEY ks;
        BF_set_key(&ks, 32, key);
        BF_cbc_encrypt(data, data, size, &ks, iv, BF_ENCRYPT);
    };
}

struct Algorithm
{
    const char *name;
    Coder ours;
    const char *outsideName;
    Coder outside; // empty when the outside library has no such cipher
};

} // namespace

int main()
{
    const std::vector<Algorithm> algorithms = {
        {"Rijndael-128", ours<TCipher_Rijndael>(&THash_RipeMD128::Class), "AES-128-CBC",
         evpCbc(EVP_aes_128_cbc())},
        {"Rijndael-256", ours<TCipher_Rijndael>(&THash_RipeMD256::Class), "AES-256-CBC",
         evpCbc(EVP_aes_256_cbc())},
        {"DES", ours<TCipher_1DES>(&THash_RipeMD128::Class), "DES-CBC", desCbc()},
        {"3DES (24-byte)", ours<TCipher_3TDES>(&THash_RipeMD128::Class), "DES-EDE3-CBC", desEde3Cbc()},
        {"Blowfish", ours<TCipher_Blowfish>(&THash_RipeMD256::Class), "BF-CBC", blowfishCbc()},
        {"Twofish-128", ours<TCipher_Twofish>(&THash_RipeMD128::Class), "-", {}},
        {"Twofish-256", ours<TCipher_Twofish>(&THash_RipeMD256::Class), "-", {}},
        {"Square", ours<TCipher_Square>(&THash_RipeMD128::Class), "-", {}},
    };
    struct Size
    {
        const char *label;
        int bytes;
    };
    // The summary: 256-bit Rijndael, the strongest standard cipher offered, on 1 MB blobs.
    double summaryOurs = 0, summaryOutside = 0;
    for (const Size size : {Size{"64-byte values", 64}, Size{"1 MB blobs", 1 << 20}}) {
        std::printf("\n%s (MB/s; each value keyed from the password as the database does)\n", size.label);
        std::printf("%-16s %10s   %-13s %10s %8s\n", "algorithm", "ours", "outside", "MB/s", "ratio");
        for (const Algorithm &a : algorithms) {
            const double mine = throughput(a.ours, size.bytes);
            if (!a.outside) {
                std::printf("%-16s %10.1f   %-13s %10s %8s\n", a.name, mine, a.outsideName, "-", "-");
                continue;
            }
            const double theirs = throughput(a.outside, size.bytes);
            std::printf("%-16s %10.1f   %-13s %10.1f %8.2f\n", a.name, mine, a.outsideName, theirs,
                        mine / theirs);
            std::fflush(stdout);
            if (size.bytes == 1 << 20 && std::string_view(a.name) == "Rijndael-256") {
                summaryOurs = mine;
                summaryOutside = theirs;
            }
        }
    }
    std::printf("\nRijndael-256 beside AES-256-CBC on 1 MB blobs:\n");
    std::printf("cipher: ours %.1f MB/s, openssl %.1f MB/s, ratio %.2f\n", summaryOurs, summaryOutside,
                summaryOutside > 0 ? summaryOurs / summaryOutside : 0.0);
    return 0;
}
