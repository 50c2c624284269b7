#include "engine/ui/utf8_text.h"

namespace engine::ui::utf8 {

std::size_t SequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

char32_t Decode(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = SequenceLength(lead);
    if (length == 1) return lead < 0x80 ? lead : U'\uFFFD';
    if (at + length > text.size()) {
        length = 1;
        return U'\uFFFD';
    }
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return U'\uFFFD';
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's end are not characters.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
        length = 1;
        return U'\uFFFD';
    }
    return value;
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t Count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i = Next(text, i)) ++n;
    return n;
}

std::size_t Next(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    std::size_t length = 1;
    Decode(text, at, length);
    return at + length;
}

std::size_t Previous(std::string_view text, std::size_t at) {
    if (at == 0) return 0;
    std::size_t back = at - 1;
    // Continuation bytes belong to the character before them; at most three of them.
    while (back > 0 && at - back < 4 && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
    return Next(text, back) == at ? back : at - 1;
}

std::string_view Head(std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < limit && at < text.size(); ++n) at = Next(text, at);
    return text.substr(0, at);
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t c = Decode(text, i, length);
        if (!IsControl(c) && !(c == U'\uFFFD' && length == 1 && static_cast<unsigned char>(text[i]) >= 0x80)) {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace engine::ui::utf8
