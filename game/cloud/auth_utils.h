#pragma once

// Sign-in kinds, as stored under "LOGGED_TYPE".
struct AuthUtils {
    // Stored-setting key of the sign-in kind.
    static constexpr const char* kLoggedType = "LOGGED_TYPE";
    // Stored-setting key of the nickname from an Apple credential.
    static constexpr const char* kAppleName = "applename";

    static constexpr int NONE = 0;
    // E-mail and Facebook belong to the table but are never written.
    static constexpr int EM = 1;
    static constexpr int GG = 2;
    static constexpr int FB = 3;
    static constexpr int GUEST = 4;
    static constexpr int APPLE = 5;
};
