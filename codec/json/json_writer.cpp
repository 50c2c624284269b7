#include "codec/json/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "codec/json/utf8.h"

namespace codec::json {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8


template <typename BasicJson>
void DumpValue(std::string& out, const BasicJson& value) {
    using nlohmann::detail::value_t;
    switch (value.type()) {
        case value_t::null:
        case value_t::discarded:
        case value_t::binary:
            out += "null";
            return;
        case value_t::boolean:
            out += value.template get<bool>() ? "true" : "false";
            return;
        case value_t::number_integer: {
            char buffer[24];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                              value.template get<std::int64_t>());
            out.append(buffer, result.ptr);
            return;
        }
        case value_t::number_unsigned: {
            char buffer[24];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer,
                                              value.template get<std::uint64_t>());
            out.append(buffer, result.ptr);
            return;
        }
        case value_t::number_float:
            AppendNumber(out, value.template get<double>());
            return;
        case value_t::string:
            AppendString(out, value.template get_ref<const std::string&>());
            return;
        case value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ',';
                first = false;
                DumpValue(out, element);
            }
            out += ']';
            return;
        }
        case value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                AppendString(out, it.key());
                out += ':';
                DumpValue(out, it.value());
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

void AppendString(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < value.size()) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            std::size_t skip = 1;
            const std::size_t length = Utf8SequenceLength(value, i, &skip);
            if (length == 0) {
                out += kReplacement;
                i += skip;
            } else {
                out.append(value.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0x0F];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // std::to_chars without a format gives the shortest text that round-trips to this float.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const float narrow = static_cast<float>(value);
    if (std::isfinite(narrow) && static_cast<double>(narrow) == value) {
        AppendFloat(out, narrow);
        return;
    }
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void DumpTo(std::string& out, const nlohmann::ordered_json& value) { DumpValue(out, value); }
void DumpTo(std::string& out, const nlohmann::json& value) { DumpValue(out, value); }

std::string Dump(const nlohmann::ordered_json& value) {
    std::string out;
    DumpValue(out, value);
    return out;
}

std::string Dump(const nlohmann::json& value) {
    std::string out;
    DumpValue(out, value);
    return out;
}

}  // namespace codec::json
