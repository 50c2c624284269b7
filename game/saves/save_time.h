#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Date and time texts of the track saves, always in the invariant form so that every device
// reads every other device's saves the same way.
namespace save_time {

// A local date and time, to the second.
struct DateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Orders date times: negative, zero or positive as this is earlier, equal or later.
    int Compare(const DateTime& other) const;
};

// The local clock; tests put a fixed time in its place.
DateTime Now();
void SetClockForTests(std::function<DateTime()> clock);

// "MM/dd/yyyy HH:mm:ss": the document's "time".
std::string TimeText(const DateTime& t);
// "MM/dd/yyyy HH:mm": the "daytime" of the document's "data".
std::string DayTimeText(const DateTime& t);
// "save-MMddyyyyHHmmss": a new save id.
std::string SaveIdText(const DateTime& t);

// Reads a TimeText back. Empty unless the text is exactly that form with a real date
// (month 1-12, a day that month has) and a time of day (hour 0-23, minute and second 0-59).
std::optional<DateTime> ParseTimeText(std::string_view text);

}  // namespace save_time
