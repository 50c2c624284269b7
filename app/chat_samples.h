#pragma once

#include <array>
#include <string_view>

// Chat lines in every script the game draws (Latin with accents, Greek, Cyrillic, Hebrew,
// Arabic, Chinese, Japanese, Korean, emoji), shown in the chat_scripts pictures and checked
// against the font chain by the tests.
namespace chat_samples {

inline constexpr std::array<std::string_view, 6> kLines = {
    "Café déjà vu · Καλημέρα κόσμε",
    "Привет, мир! · שלום עולם",
    "مرحبا بالعالم، سباق رائع",
    "你好，世界！こんにちは",
    "안녕하세요, 좋은 경주",
    "Good race 😀🏁🚗👍",
};

}  // namespace chat_samples
