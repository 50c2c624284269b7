#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Sign in with Apple as the game uses it. Only Apple's own platforms offer it; a desktop build
// has no manager, so the login panel keeps its Apple button hidden.
struct AppleIdCredential {
    // The identity token and the authorization code as Apple hands them over: bytes.
    std::vector<unsigned char> identityToken;
    std::vector<unsigned char> authorizationCode;
    // The nickname of the full name, when Apple shared one.
    std::optional<std::string> fullNameNickname;
};

class AppleAuthManager {
public:
    virtual ~AppleAuthManager() = default;
    // Whether this platform has Sign in with Apple.
    static bool IsCurrentPlatformSupported() { return false; }
    // Apple's login with the full name and e-mail requested, for the hashed nonce and no state.
    // success gets the credential, or none for a credential of another kind.
    virtual void LoginWithAppleId(const std::string& hashedNonce, std::function<void(const std::optional<AppleIdCredential>&)> success,
                                  std::function<void(const std::string&)> error) = 0;
    // The quick login of an earlier Apple account.
    virtual void QuickLogin(const std::string& hashedNonce, std::function<void(const std::optional<AppleIdCredential>&)> success,
                            std::function<void(const std::string&)> error) = 0;
};
