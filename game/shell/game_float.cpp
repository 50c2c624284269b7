#include "game/shell/game_float.h"

#include <stdexcept>

#include "codec/number_text/number_text.h"

std::string GameFloat::GetString(float value) { return codec::FormatGeneral(value, 7); }

std::string GameFloat::GetArrayString(std::string_view separator, const std::vector<float>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += separator;
        out += GetString(values[i]);
    }
    return out;
}

std::string GameFloat::GetVector3String(const engine::Vector3& value) {
    return GetString(value.x) + "," + GetString(value.y) + "," + GetString(value.z);
}

float GameFloat::GetFloat(std::string_view value) {
    float out = 0.0f;
    if (!codec::ParseFloat(value, out)) throw std::invalid_argument("format error");
    return out;
}

std::vector<float> GameFloat::GetArrayFloat(const std::vector<std::string>& values) {
    std::vector<float> out;
    out.reserve(values.size());
    for (const std::string& text : values) out.push_back(GetFloat(text));
    return out;
}

engine::Vector3 GameFloat::GetVector3Float(std::string_view value) {
    if (value.starts_with("(") && value.ends_with(")")) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        size_t comma = value.find(',', start);
        parts.push_back(value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    // Parts are read in order, so a bad first part reports a format error even when parts
    // are also missing.
    float xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        if (i >= parts.size()) throw std::out_of_range("fewer than three vector components");
        xyz[i] = GetFloat(parts[i]);
    }
    return {xyz[0], xyz[1], xyz[2]};
}
