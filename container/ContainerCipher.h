#pragma once
// The container's block cipher: Rijndael with its own key expansion, keyed by the RIPEMD-256 digest of
// the password, chained so that every message starts again from the same initial vector.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "container/ContainerHash.h"
#include "platform/Exceptions.h"

namespace kvd {

class ECipherException : public Exception {
public:
    using Exception::Exception;
};

class TCipher : public TProtection {
public:
    ~TCipher() override;

    // Hashes Password and sets the key from the digest; an empty password sets nothing.
    void InitKey(const std::string& Password);
    // Sets the key bytes directly (Length 16, 24 or 32; longer keys are cut to 32).
    void InitKeyBytes(const uint8_t* Key, int Length);

    // In-place chaining of a whole message of any length, continuing from the current feedback.
    void EncodeBuffer(void* Buffer, size_t Length);
    void DecodeBuffer(void* Buffer, size_t Length);

    bool Initialized() const { return FInitialized; }

    // The single-block functions under the current key.
    virtual void EncodeBlock(const uint8_t* In, uint8_t* Out) const = 0;
    virtual void DecodeBlock(const uint8_t* In, uint8_t* Out) const = 0;
    // Count independent blocks; In and Out do not overlap.
    virtual void DecodeBlocks(const uint8_t* In, uint8_t* Out, size_t Count) const;

protected:
    TCipher(int BlockSize, int MaxKeySize, int ScheduleSize);
    virtual void SetupKey(const uint8_t* Key, int Length) = 0;
    virtual std::unique_ptr<THash> CreateHash() const = 0;
    void WipeAll();
    void CheckInitialized() const;

    const int FBlockSize;
    const int FMaxKeySize;
    const int FScheduleSize;
    uint8_t FMode = 0;   // the one chaining described in EncodeBuffer
    uint8_t* FVector;    // initial vector V
    uint8_t* FFeedback;  // chaining register F
    uint8_t* FBuffer;    // keystream block for a final partial block
    uint8_t* FUser;      // key schedule
    bool FInitialized = false;
    std::unique_ptr<THash> FHash;

private:
    std::unique_ptr<uint8_t[]> FStorage;
};

class TCipher_Rijndael : public TCipher {
public:
    TCipher_Rijndael();
    // Keys the cipher with Password (its bytes as stored, no terminator).
    explicit TCipher_Rijndael(const std::string& Password);
    ~TCipher_Rijndael() override;

    const char* ClassName() const override { return "TCipher_Rijndael"; }
    void EncodeBlock(const uint8_t* In, uint8_t* Out) const override;
    void DecodeBlock(const uint8_t* In, uint8_t* Out) const override;
    void DecodeBlocks(const uint8_t* In, uint8_t* Out, size_t Count) const override;
    // The CPU's AES instructions are used where present; false forces the portable code.
    void SetCpuInstructions(bool Allowed);

    int Rounds() const { return FRounds; }
    // Encryption round-key word i (0 .. 4 x (Rounds + 1) - 1), the key bytes 4i .. 4i+3 as a
    // big-endian number, as key expansions are usually printed.
    uint32_t RoundKeyWord(int i) const;

protected:
    void SetupKey(const uint8_t* Key, int Length) override;
    std::unique_ptr<THash> CreateHash() const override;

private:
    uint32_t* EncKeys() const { return reinterpret_cast<uint32_t*>(FUser); }
    uint32_t* DecKeys() const { return reinterpret_cast<uint32_t*>(FUser) + 60; }
    int FRounds = 0;
    bool FUseAesNi = false;
};

}  // namespace kvd
