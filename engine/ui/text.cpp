#include "engine/ui/text.h"

#include <charconv>

namespace engine::ui {
namespace {

enum class TagKind { None, BoldOpen, BoldClose, SizeOpen, SizeClose };

struct Tag {
    TagKind kind = TagKind::None;
    std::size_t length = 0;
    int size = 0;
};

// The tag starting at text[at] ('<'), or kind None when the brackets hold anything else.
Tag ReadTag(std::string_view text, std::size_t at) {
    const std::size_t end = text.find('>', at);
    if (end == std::string_view::npos) return {};
    const std::string_view body = text.substr(at + 1, end - at - 1);
    const std::size_t length = end - at + 1;
    if (body == "b") return {TagKind::BoldOpen, length, 0};
    if (body == "/b") return {TagKind::BoldClose, length, 0};
    if (body == "/size") return {TagKind::SizeClose, length, 0};
    constexpr std::string_view sizePrefix = "size=";
    if (body.substr(0, sizePrefix.size()) == sizePrefix) {
        const std::string_view number = body.substr(sizePrefix.size());
        int value = 0;
        const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error == std::errc{} && ptr == number.data() + number.size() && !number.empty() && value > 0) {
            return {TagKind::SizeOpen, length, value};
        }
    }
    return {};
}

}  // namespace

std::vector<TextRun> Text::ParseRichText(std::string_view text, int baseFontSize, bool baseBold) {
    std::vector<TextRun> runs;
    // Nesting depth of bold and the stack of sizes; a closing tag with nothing open is shown
    // as text, as a stray bracket would be.
    int boldDepth = 0;
    std::vector<int> sizes;
    std::string current;
    auto flush = [&](bool bold, int size) {
        if (current.empty()) return;
        if (!runs.empty() && runs.back().bold == bold && runs.back().fontSize == size) {
            runs.back().text += current;
        } else {
            runs.push_back(TextRun{current, bold, size});
        }
        current.clear();
    };
    auto style = [&] { return std::pair<bool, int>{baseBold || boldDepth > 0, sizes.empty() ? baseFontSize : sizes.back()}; };

    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const Tag tag = ReadTag(text, i);
            bool consumed = true;
            const auto [bold, size] = style();
            switch (tag.kind) {
                case TagKind::BoldOpen: flush(bold, size); ++boldDepth; break;
                case TagKind::BoldClose:
                    if (boldDepth > 0) { flush(bold, size); --boldDepth; } else { consumed = false; }
                    break;
                case TagKind::SizeOpen: flush(bold, size); sizes.push_back(tag.size); break;
                case TagKind::SizeClose:
                    if (!sizes.empty()) { flush(bold, size); sizes.pop_back(); } else { consumed = false; }
                    break;
                case TagKind::None: consumed = false; break;
            }
            if (consumed) {
                i += tag.length;
                continue;
            }
        }
        current += text[i];
        ++i;
    }
    const auto [bold, size] = style();
    flush(bold, size);
    return runs;
}

std::string Text::StripTags(std::string_view text) {
    std::string plain;
    for (const TextRun& run : ParseRichText(text, 0, false)) plain += run.text;
    return plain;
}

std::string Text::PlainText() const { return richText ? StripTags(text) : text; }

std::vector<TextRun> Text::Runs() const {
    if (!richText) return text.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{TextRun{text, bold, fontSize}};
    return ParseRichText(text, fontSize, bold);
}

}  // namespace engine::ui
