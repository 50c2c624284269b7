/*
 * Works out the next played-match counts from a stored document, without any network access.
 * CountMatch keeps a count for the current day and one for all time under "Match" and returns the
 * changed document. It returns nothing when a stored part has an unexpected type, so the caller
 * can leave the data alone. FieldText turns stored scalars into text, which lets counts saved as
 * strings or numbers be read the same way.
 */
#include "game/cloud/match_counter.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace match_counter {

namespace {

using net::FieldMap;
using net::FieldValue;

// The count plus one, or empty when the stored count does not read as a 32-bit whole number.
std::optional<std::int32_t> NextCount(const FieldValue& count) {
    const std::optional<std::string> text = FieldText(count);
    if (!text || text->empty()) return std::nullopt;
    std::int32_t value = 0;
    // The whole text must be the number: "12" gives 13, while "12a", "1.5" and "+3" are refused.
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    // Adding one to the largest value would overflow a signed integer, which is undefined.
    if (value == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return value + 1;
}

}  // namespace

// Maps and other non-scalar values give no text. Doubles use the shortest form that reads back the
// same, so 3.0 becomes "3" and still passes as a count.
std::optional<std::string> FieldText(const FieldValue& value) {
    if (const std::string* text = value.AsString()) return *text;
    if (const std::int64_t* number = value.AsInteger()) return std::to_string(*number);
    if (const double* number = value.AsDouble()) {
        char buffer[64];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *number);
        if (error != std::errc()) return std::nullopt;
        return std::string(buffer, end);
    }
    if (const bool* flag = value.AsBool()) return *flag ? "True" : "False";
    return std::nullopt;
}

// Works on its own copy, so a refusal halfway leaves no partly counted result. With 5 matches on
// an earlier day and 40 in all, the next match gives 1 for today and 41 in all.
std::optional<FieldMap> CountMatch(FieldMap document, const std::string& today) {
    auto matchIt = document.find("Match");
    if (matchIt == document.end()) {
        document["Match"] = FieldMap{{"Day", FieldMap{{"count", std::int32_t{1}}, {"day", today}}},
                                     {"All", FieldMap{{"count", std::int32_t{1}}}}};
        return document;
    }
    const FieldMap* readMatch = matchIt->second.AsMap();
    if (!readMatch) return std::nullopt;
    FieldMap match = *readMatch;

    if (auto dayIt = match.find("Day"); dayIt == match.end()) {
        match["Day"] = FieldMap{{"day", today}, {"count", std::int32_t{1}}};
    } else {
        const FieldMap* readDay = dayIt->second.AsMap();
        if (!readDay) return std::nullopt;
        FieldMap day = *readDay;
        const auto dayText = day.count("day") ? FieldText(day.at("day")) : std::nullopt;
        // The stored day only has to contain today's text, so a longer stamp with the same date
        // still counts as today.
        if (dayText && dayText->find(today) != std::string::npos) {
            if (auto count = day.find("count"); count != day.end()) {
                const auto next = NextCount(count->second);
                if (!next) return std::nullopt;
                day["count"] = *next;
            } else {
                day["count"] = std::int32_t{1};
            }
        } else {
            // A new day, or one that cannot be read, starts again at 1 whatever the old count
            // held.
            day["day"] = today;
            day["count"] = std::int32_t{1};
        }
        match["Day"] = std::move(day);
    }

    // The total has no day and is never reset; a missing one starts at 1 even when the day's count
    // is higher.
    if (auto allIt = match.find("All"); allIt == match.end()) {
        match["All"] = FieldMap{{"count", std::int32_t{1}}};
    } else {
        const FieldMap* readAll = allIt->second.AsMap();
        if (!readAll) return std::nullopt;
        FieldMap all = *readAll;
        if (auto count = all.find("count"); count != all.end()) {
            const auto next = NextCount(count->second);
            if (!next) return std::nullopt;
            all["count"] = *next;
        } else {
            all["count"] = std::int32_t{1};
        }
        match["All"] = std::move(all);
    }
    // Put back only after both counts have succeeded, so they move together.
    document["Match"] = std::move(match);
    return document;
}

}  // namespace match_counter
