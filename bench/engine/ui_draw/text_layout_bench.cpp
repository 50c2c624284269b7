// How long a chat message of 200 characters in mixed scripts takes to lay out (bidi levels,
// shaping from the font chain, wrapping), as the chat does for each message it shows.
// Prints "text layout: N us per message".

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/chat_samples.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8_text.h"
#include "engine/ui_draw/font_chain.h"
#include "engine/ui_draw/font_library.h"
#include "engine/ui_draw/text_layout.h"

int main() {
    using namespace engine;
    if (!ui_draw::FontLibrary::Shared() || !ui_draw::FontChain::Shared()) {
        std::fprintf(stderr, "text layout: fonts unavailable: %s\n", ui_draw::FontLibrary::error().c_str());
        return 1;
    }
    // Every sample line in turn, cut to 200 characters.
    std::string all;
    for (int round = 0; ui::utf8::Count(all) < 200; ++round) all += std::string(chat_samples::kLines[round % chat_samples::kLines.size()]) + " ";
    const std::string message(ui::utf8::Head(all, 200));
    const std::vector<ui::TextRun> runs{{message, false, 28}};
    const auto layOut = [&] { return ui_draw::LayOutText(runs, 28, false, ui::TextAnchor::UpperLeft, Rect(0, 0, 440, 2000), 1.0f, 1.0f); };
    // The first layout meets every character for the first time.
    const ui_draw::TextLayout first = layOut();
    constexpr int kRounds = 2000;
    std::size_t lines = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) lines += layOut().runs.size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("text layout: %.0f us per message\n", seconds / kRounds * 1e6);
    std::fprintf(stderr, "(%zu characters in %zu runs, %.0f units tall at 440 wide)\n", ui::utf8::Count(message), lines / kRounds, first.height);
    return 0;
}
