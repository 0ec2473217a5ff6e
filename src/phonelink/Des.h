#pragma once
// Single DES (FIPS 46-3) on 64-bit blocks. The phone app enciphers its link messages with it, so the
// cipher must match the standard bit for bit. A Des object holds the 16 round keys of one key; every
// caller makes its own, so the threads that encipher never share state.
#include <array>
#include <cstdint>

class Des {
public:
    // key: the 64-bit key, bit 1 of the standard being the most significant bit; parity bits are ignored.
    explicit Des(std::uint64_t key);

    std::uint64_t encryptBlock(std::uint64_t block) const;
    std::uint64_t decryptBlock(std::uint64_t block) const;

private:
    std::uint64_t crypt(std::uint64_t block, bool decrypt) const;

    std::array<std::uint64_t, 16> m_subkeys{};   // 48 bits each, in the low bits
};
