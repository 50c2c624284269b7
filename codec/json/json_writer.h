#pragma once

// Compact JSON text for everything the game sends or stores as JSON.
//
// The wire and the save files carry single-precision values. nlohmann's own dump() writes the
// double a float was widened to, so 0.1f leaves as 0.10000000149011612 and a reader on the other
// side sees a number the game never had. This writer prints every number that is exactly a
// 32-bit float as the shortest text that reads back as that same float (0.1f -> 0.1).
//
// How to build a payload: fill an nlohmann::ordered_json as usual, storing the game's floats
// directly (`obj["x"] = position.x;`), then serialise with codec::json::Dump(obj) instead of
// obj.dump(). Members keep their insertion order; the output has no spaces.
//
// The rules, per value:
//   - float-typed numbers that are exactly representable as float: shortest float text
//     ("0.1", "3", "-0", "1e+20");
//   - other float-typed numbers (real doubles such as 0.1 typed as a double literal): shortest
//     double text, so nothing is lost;
//   - integers as integers; NaN and infinities, which JSON cannot hold, as null (as nlohmann);
//   - strings escaped as JSON requires; invalid UTF-8 bytes become U+FFFD rather than failing
//     halfway through a payload.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace codec::json {

// The compact text of a value, floats written as described above.
std::string Dump(const nlohmann::ordered_json& value);
std::string Dump(const nlohmann::json& value);

// Appends the compact text of a value to out.
void DumpTo(std::string& out, const nlohmann::ordered_json& value);
void DumpTo(std::string& out, const nlohmann::json& value);

// Appends value as a JSON string literal, quotes included.
void AppendString(std::string& out, std::string_view value);

// Appends the shortest text that reads back as the same float ("null" for NaN or infinity).
void AppendFloat(std::string& out, float value);

// Appends a number stored as a double: the float form when the double is exactly a float,
// otherwise the shortest text that reads back as the same double.
void AppendNumber(std::string& out, double value);

}  // namespace codec::json
