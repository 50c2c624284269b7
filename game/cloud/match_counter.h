#pragma once

#include <optional>
#include <string>

#include "net/cloud/firestore_value.h"

// The played-match counter of the "User" document: "Match" holds "Day" (the UTC day and the
// matches on it) and "All" (matches in total).
namespace match_counter {

// The document after one more match on `today` ("yyyy-MM-dd"); every other field stays as read.
// Empty when the document cannot be counted on: "Match", "Day" or "All" that is not a map, or
// a count that is not a 32-bit whole number (or would overflow one).
std::optional<net::FieldMap> CountMatch(net::FieldMap document, const std::string& today);

// A field's value as text, the way the counter and the version check read them: strings as
// they are, whole numbers in decimal, other numbers in their shortest form. Empty for maps,
// arrays, null and the service's own kinds.
std::optional<std::string> FieldText(const net::FieldValue& value);

}  // namespace match_counter
