#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// One entry of a WebChannel frame: the array id and its payload.
struct WebChannelEntry {
    // Increasing number the server gives every entry; sent back as AID on reconnects.
    std::int64_t arrayId = 0;
    // The payload: ["c", sid, ...], ["noop"], ["close"], or [message object].
    nlohmann::json payload;
};

// Splits a WebChannel response body into entries. The body is a sequence of frames, each a
// decimal length, a newline and a JSON array of [arrayId, payload] pairs. The length counts
// UTF-16 code units of the decoded text (as browsers read it), not bytes. Text may arrive in
// any split; incomplete frames wait for more.
class WebChannelReader {
public:
    // Adds body text. Appends every entry of the frames it completed to `out`. Returns false
    // when the text is not WebChannel framing; the reader is then unusable until Reset.
    bool Feed(std::string_view text, std::vector<WebChannelEntry>& out);

    // Forgets buffered text, for a new response.
    void Reset();

private:
    std::string buffer_;
    bool broken_ = false;
};

}  // namespace net
