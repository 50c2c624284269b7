#include "game/saves/record_id.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "game/saves/record_files.h"

namespace record_id {

namespace {

bool Taken(const std::string& id, const std::vector<std::string>& listed) {
    if (std::find(listed.begin(), listed.end(), id) != listed.end()) return true;
    std::error_code ec;
    for (const auto& file : {record_files::InfoPath(id), record_files::DataPath(id)}) {
        if (file && std::filesystem::exists(*file, ec)) return true;
    }
    return false;
}

}  // namespace

std::string ForTime(const save_time::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "record%02d%02d%02d%02d%04d", t.hour, t.minute, t.month, t.day, t.year);
    return text;
}

std::string Unique(const std::string& id, const std::vector<std::string>& taken) {
    if (!Taken(id, taken)) return id;
    for (int n = 2;; ++n) {
        std::string next = id + "-" + std::to_string(n);
        if (!Taken(next, taken)) return next;
    }
}

}  // namespace record_id
