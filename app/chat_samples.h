#pragma once

#include <array>
#include <string_view>

// One chat line per script the game draws, shown in the chat_scripts pictures and checked
// against the font chain by the tests.
namespace chat_samples {

inline constexpr std::array<std::string_view, 9> kLines = {
    "Café déjà vu, señor Ångström",
    "Καλημέρα κόσμε, αγώνας",
    "Привет, мир! Ёлка",
    "שלום עולם, מרוץ טוב",
    "مرحبا بالعالم، سباق رائع",
    "你好，世界！赛道很好",
    "こんにちは、カタカナのコース",
    "안녕하세요, 좋은 경주",
    "Good race 😀🏁🚗👍",
};

}  // namespace chat_samples
