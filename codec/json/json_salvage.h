#pragma once

// Reading what is still readable of a damaged JSON object (a stored file with one bad byte,
// a file cut short), member by member, for texts whose members stand on their own: the
// settings file (one member per setting) and the track save collection (one member per save).
//
// The text is read from its start until the first damage, and from its end backwards (the
// members' bounds found by their brackets and quotes, each member then read forwards) down
// to the damage, so that one bad byte costs only the member it is in. Strings are read
// leniently: invalid UTF-8 and bad escapes become U+FFFD, control characters are taken as
// they stand. Nesting deeper than the bound is refused as in Read: such a member is lost,
// never built.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace codec::json {

struct SalvageOptions {
    // The deepest nesting a member may reach, the object itself counted as level 1.
    std::size_t maxDepth = 8;
    // A quote that nothing which may follow a string follows is read as part of the string
    // where a member is otherwise lost. For texts that carry JSON inside strings (the
    // settings file): one bad byte on an escape would otherwise lose the whole string.
    bool mendStrayQuotes = false;
};

// One member that was read.
template <typename BasicJson>
struct SalvagedMember {
    std::string key;
    BasicJson value;
    // The text ended inside this member: value holds what was there, containers closed.
    bool cutShort = false;
    // Some of its text was replaced or taken as it stood (see above).
    bool mended = false;
};

template <typename BasicJson>
struct SalvageResult {
    // The members that were read, in text order.
    std::vector<SalvagedMember<BasicJson>> members;
    // Damaged stretches of the text whose members were left out.
    std::size_t lostParts = 0;
    // The text ended before the object closed.
    bool cutShort = false;
};

SalvageResult<nlohmann::json> Salvage(std::string_view text, const SalvageOptions& options);
SalvageResult<nlohmann::ordered_json> SalvageOrdered(std::string_view text, const SalvageOptions& options);

}  // namespace codec::json
