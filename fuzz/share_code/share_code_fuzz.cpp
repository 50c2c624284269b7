// Feeds arbitrary text to the share code reader. It must never crash, must give a reason for
// every refusal, and a code it accepts must write back to a code that reads the same track.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "codec/share_code/share_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const share_code::DecodeResult result = share_code::Decode(text);
    if (!result.track) {
        if (result.error.empty()) std::abort();
        return 0;
    }
    const share_code::EncodeResult again = share_code::Encode(*result.track);
    if (!again.error.empty()) std::abort();
    const share_code::DecodeResult back = share_code::Decode(again.code);
    if (!back.track || !(*back.track == *result.track)) std::abort();
    return 0;
}
