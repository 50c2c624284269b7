#include "game/cloud/raw_nonce.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

std::string RawNonce::GenerateRandomString(int length) {
    if (length <= 0) throw std::invalid_argument("Expected nonce to have positive length");
    std::string result;
    int remaining = length;
    while (remaining > 0) {
        // Sixteen bytes per round; a byte below the alphabet's size picks a character, the
        // others are dropped so that every character is equally likely.
        std::array<unsigned char, 16> bytes{};
        if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
            throw std::runtime_error("Unable to generate nonce: no secure random bytes");
        }
        for (unsigned char byte : bytes) {
            if (remaining == 0) break;
            if (byte < kAlphabet.size()) {
                result.push_back(kAlphabet[byte]);
                --remaining;
            }
        }
    }
    return result;
}

std::string RawNonce::GenerateSHA256NonceFromRawNonce(std::string_view rawNonce) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(rawNonce.data(), rawNonce.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0xF]);
    }
    return text;
}
