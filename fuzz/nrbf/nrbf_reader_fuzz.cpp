// Fuzz target for the record file reader: any input is read or refused with a reason, and a
// file that reads as one of the record classes writes back to bytes that read the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "codec/nrbf/nrbf_reader.h"
#include "codec/nrbf/record_classes.h"

namespace nrbf = codec::nrbf;

namespace {

// Our writer's bytes for a value read from the input must read again and write identically.
template <typename Read, typename Write>
void CheckRewrite(std::span<const std::uint8_t> input, Read read, Write write) {
    auto first = read(input, nrbf::Limits{});
    if (!first) {
        if (first.error().reason.empty()) std::abort();
        return;
    }
    const std::vector<std::uint8_t> bytes = write(*first, nrbf::kGameLibrary);
    auto second = read(bytes, nrbf::Limits{});
    if (!second) std::abort();
    if (write(*second, nrbf::kGameLibrary) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    auto doc = nrbf::ReadDocument(input);
    if (!doc && doc.error().reason.empty()) std::abort();
    CheckRewrite(input, nrbf::ReadGameAdapterData, nrbf::WriteGameAdapterData);
    CheckRewrite(input, nrbf::ReadGamePlayData, nrbf::WriteGamePlayData);
    CheckRewrite(input, nrbf::ReadGameObjectDataList, nrbf::WriteGameObjectDataList);
    return 0;
}
