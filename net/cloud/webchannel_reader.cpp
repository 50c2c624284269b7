#include "net/cloud/webchannel_reader.h"

#include "net/cloud/cloud_json.h"

namespace net {

namespace {

// Frames larger than this are refused rather than buffered without end.
constexpr std::size_t kMaxFrameUnits = 64u << 20;

// Byte length of the UTF-8 sequence that starts with `lead`, and the UTF-16 units it decodes to.
void SequenceSize(unsigned char lead, std::size_t& bytes, std::size_t& units) {
    if (lead < 0x80) { bytes = 1; units = 1; }
    else if ((lead & 0xE0) == 0xC0) { bytes = 2; units = 1; }
    else if ((lead & 0xF0) == 0xE0) { bytes = 3; units = 1; }
    else if ((lead & 0xF8) == 0xF0) { bytes = 4; units = 2; }
    else { bytes = 1; units = 1; }  // a stray byte decodes to one replacement character
}

}  // namespace

void WebChannelReader::Reset() {
    buffer_.clear();
    broken_ = false;
}

bool WebChannelReader::Feed(std::string_view text, std::vector<WebChannelEntry>& out) {
    if (broken_) return false;
    buffer_.append(text);
    std::size_t pos = 0;
    for (;;) {
        // Line breaks between frames are allowed.
        while (pos < buffer_.size() && (buffer_[pos] == '\n' || buffer_[pos] == '\r')) ++pos;
        const std::size_t newline = buffer_.find('\n', pos);
        if (newline == std::string::npos) {
            // Only digits may be waiting for their newline.
            for (std::size_t i = pos; i < buffer_.size(); ++i) {
                if (buffer_[i] < '0' || buffer_[i] > '9' || i - pos > 10) return broken_ = true, false;
            }
            break;
        }
        std::size_t units = 0;
        if (newline == pos) return broken_ = true, false;
        for (std::size_t i = pos; i < newline; ++i) {
            if (buffer_[i] < '0' || buffer_[i] > '9' || i - pos > 10) return broken_ = true, false;
            units = units * 10 + static_cast<std::size_t>(buffer_[i] - '0');
        }
        if (units > kMaxFrameUnits) return broken_ = true, false;

        // Walk `units` UTF-16 units of text after the newline.
        std::size_t end = newline + 1;
        std::size_t counted = 0;
        while (counted < units && end < buffer_.size()) {
            std::size_t bytes = 0;
            std::size_t seqUnits = 0;
            SequenceSize(static_cast<unsigned char>(buffer_[end]), bytes, seqUnits);
            end += bytes;
            counted += seqUnits;
        }
        if (counted < units || end > buffer_.size()) break;  // frame not complete yet

        nlohmann::json frame =
            ParseReply(std::string_view(buffer_).substr(newline + 1, end - newline - 1), kMaxChannelFrameDepth);
        if (!frame.is_array()) return broken_ = true, false;
        for (auto& entry : frame) {
            if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number_integer()) return broken_ = true, false;
            out.push_back(WebChannelEntry{entry[0].get<std::int64_t>(), std::move(entry[1])});
        }
        pos = end;
    }
    buffer_.erase(0, pos);
    return true;
}

}  // namespace net
