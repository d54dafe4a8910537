#pragma once

// The block ciphers a database can be enciphered with. Four are the published algorithms; three
// differ from them in fixed ways that existing databases depend on and that must never be "fixed":
// - TCipher_Rijndael with a key of 25..32 bytes uses its own 14-round key expansion;
// - TCipher_Twofish leaves out the one-bit rotations of the round and builds the odd round
//   subkeys as ROL(A + (B >> 1), 9);
// - TCipher_3TDES runs triple DES over 24-byte blocks with a word exchange between the stages.

#include "db/cipher/cipher.h"

class TCipher_Rijndael : public TCipher
{
public:
    static TCipherSizes GetSizes() { return {16, 32, 480}; }
    explicit TCipher_Rijndael(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_Rijndael"; }
    void Init(const void *Key, int Size, const void *IVector) override;
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;

private:
    int FRounds = 0;
};

class TCipher_Blowfish : public TCipher
{
public:
    static TCipherSizes GetSizes() { return {8, 56, 4168}; }
    explicit TCipher_Blowfish(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_Blowfish"; }
    // An empty key has no schedule and throws ECipherException(CipherErrorKeyLength).
    void Init(const void *Key, int Size, const void *IVector) override;
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;
};

class TCipher_1DES : public TCipher
{
public:
    static TCipherSizes GetSizes() { return {8, 8, 256}; }
    explicit TCipher_1DES(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_1DES"; }
    void Init(const void *Key, int Size, const void *IVector) override;
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;

protected:
    TCipher_1DES(const TCipherSizes &Sizes, std::shared_ptr<TProtection> AProtection);
};

// Encipher: encrypt K1, decrypt K2, encrypt K3, with K1..K3 the key bytes 0-7, 8-15, 16-23.
class TCipher_3DES : public TCipher_1DES
{
public:
    static TCipherSizes GetSizes() { return {8, 24, 768}; }
    explicit TCipher_3DES(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_3DES"; }
    void Init(const void *Key, int Size, const void *IVector) override;
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;

protected:
    TCipher_3DES(const TCipherSizes &Sizes, std::shared_ptr<TProtection> AProtection);
};

class TCipher_3TDES : public TCipher_3DES
{
public:
    static TCipherSizes GetSizes() { return {24, 24, 768}; }
    explicit TCipher_3TDES(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_3TDES"; }
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;
};

class TCipher_Twofish : public TCipher
{
public:
    static TCipherSizes GetSizes() { return {16, 32, 4256}; }
    explicit TCipher_Twofish(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_Twofish"; }
    void Init(const void *Key, int Size, const void *IVector) override;
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;
};

class TCipher_Square : public TCipher
{
public:
    static TCipherSizes GetSizes() { return {16, 16, 288}; }
    explicit TCipher_Square(std::shared_ptr<TProtection> AProtection = {});
    const char *ClassName() const override { return "TCipher_Square"; }
    void Init(const void *Key, int Size, const void *IVector) override;
    void EncipherBlock(void *Block) override;
    void DecipherBlock(void *Block) override;
};
