#pragma once

#include <string>
#include <string_view>

// The nonce for Sign in with Apple: a random text whose SHA-256 goes to Apple while the text
// itself goes to Firebase, which checks that the two belong together.
struct RawNonce {
    // The 64 characters a nonce is made of (no upper-case W).
    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvwxyz-._";

    // length characters of kAlphabet from a cryptographically secure source. Throws
    // std::invalid_argument("Expected nonce to have positive length") for a length below 1,
    // and std::runtime_error when the system has no random bytes to give.
    static std::string GenerateRandomString(int length);

    // SHA-256 of the UTF-8 bytes of rawNonce as 64 lower-case hexadecimal digits.
    static std::string GenerateSHA256NonceFromRawNonce(std::string_view rawNonce);
};
