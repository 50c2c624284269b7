#include "game/saves/save_time.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace save_time {

namespace {

std::function<DateTime()>& TestClock() {
    static std::function<DateTime()> clock;
    return clock;
}

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string FourDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", value);
    return text;
}

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Reads exactly `count` decimal digits at text[at].
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

int DateTime::Compare(const DateTime& o) const {
    const std::array<int, 6> a{year, month, day, hour, minute, second};
    const std::array<int, 6> b{o.year, o.month, o.day, o.hour, o.minute, o.second};
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

DateTime Now() {
    if (TestClock()) return TestClock()();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void SetClockForTests(std::function<DateTime()> clock) { TestClock() = std::move(clock); }

std::string TimeText(const DateTime& t) { return DayTimeText(t) + ":" + TwoDigits(t.second); }

std::string DayTimeText(const DateTime& t) {
    return TwoDigits(t.month) + "/" + TwoDigits(t.day) + "/" + FourDigits(t.year) + " " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

std::string SaveIdText(const DateTime& t) {
    return "save-" + TwoDigits(t.month) + TwoDigits(t.day) + FourDigits(t.year) + TwoDigits(t.hour) + TwoDigits(t.minute) +
           TwoDigits(t.second);
}

std::optional<DateTime> ParseTimeText(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    DateTime t;
    if (!Digits(text, 0, 2, t.month) || !Digits(text, 3, 2, t.day) || !Digits(text, 6, 4, t.year) || !Digits(text, 11, 2, t.hour) ||
        !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second)) {
        return std::nullopt;
    }
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysIn(t.year, t.month)) return std::nullopt;
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

}  // namespace save_time
