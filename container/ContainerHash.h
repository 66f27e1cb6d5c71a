#pragma once
// Hashes of the container's key setup: the MD4-family base with 64-byte buffering and padding, and
// RIPEMD-256 on top of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvd {

// Common base of ciphers and hashes.
class TProtection {
public:
    virtual ~TProtection() = default;
    virtual const char* ClassName() const = 0;
};

class THash : public TProtection {
public:
    virtual void Init() = 0;
    virtual void Calc(const void* Data, size_t Length) = 0;
    virtual void Done() = 0;
    virtual int DigestSize() const = 0;
    // The digest after Done(); writable so the owner can overwrite it in place.
    virtual uint8_t* DigestKey() = 0;

    // Init, Calc over the bytes, Done; returns the digest bytes.
    std::vector<uint8_t> CalcBuffer(const void* Data, size_t Length);
    std::vector<uint8_t> CalcString(const std::string& s) { return CalcBuffer(s.data(), s.size()); }
};

// 64-byte blocks, little-endian words, padding with 0x80, zeros and the 64-bit bit count.
class THash_MD4 : public THash {
public:
    THash_MD4();
    ~THash_MD4() override;
    const char* ClassName() const override { return "THash_MD4"; }
    void Init() override;
    void Calc(const void* Data, size_t Length) override;
    void Done() override;
    int DigestSize() const override { return 16; }
    uint8_t* DigestKey() override { return reinterpret_cast<uint8_t*>(FDigest); }

protected:
    virtual void SetInitialValues();
    virtual void Transform(const uint32_t* Block);

    uint32_t FDigest[8] = {};

private:
    uint8_t FBuffer[64] = {};
    size_t FBufferCount = 0;
    uint64_t FCount = 0;  // bytes hashed
};

class THash_RipeMD256 : public THash_MD4 {
public:
    const char* ClassName() const override { return "THash_RipeMD256"; }
    int DigestSize() const override { return 32; }

protected:
    void SetInitialValues() override;
    void Transform(const uint32_t* Block) override;
};

// Overwrites Length bytes in a way the optimiser keeps.
void SecureWipe(void* Data, size_t Length);

}  // namespace kvd
