#include "net/cloud/firestore_value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace net {

bool operator==(const FieldValue& a, const FieldValue& b) {
    if (a.storage_.index() != b.storage_.index()) return false;
    if (const RawValue* raw = std::get_if<RawValue>(&a.storage_)) return raw->json == std::get<RawValue>(b.storage_).json;
    if (const double* x = std::get_if<double>(&a.storage_)) {
        const double y = std::get<double>(b.storage_);
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    return std::visit(
        [&b](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, RawValue> || std::is_same_v<T, double>) {
                return false;  // handled above
            } else {
                return x == std::get<T>(b.storage_);
            }
        },
        a.storage_);
}

nlohmann::json EncodeValue(const FieldValue& value) {
    using nlohmann::json;
    return std::visit(
        [](const auto& x) -> json {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return json{{"nullValue", nullptr}};
            } else if constexpr (std::is_same_v<T, bool>) {
                return json{{"booleanValue", x}};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                // Integers travel as decimal text (int64 in JSON).
                return json{{"integerValue", std::to_string(x)}};
            } else if constexpr (std::is_same_v<T, double>) {
                // JSON has no NaN or infinities; the service spells them as strings.
                if (std::isnan(x)) return json{{"doubleValue", "NaN"}};
                if (std::isinf(x)) return json{{"doubleValue", x > 0 ? "Infinity" : "-Infinity"}};
                return json{{"doubleValue", x}};
            } else if constexpr (std::is_same_v<T, std::string>) {
                return json{{"stringValue", x}};
            } else if constexpr (std::is_same_v<T, FieldMap>) {
                return json{{"mapValue", json{{"fields", EncodeFields(x)}}}};
            } else if constexpr (std::is_same_v<T, FieldArray>) {
                json values = json::array();
                for (const FieldValue& element : x) values.push_back(EncodeValue(element));
                return json{{"arrayValue", json{{"values", values}}}};
            } else {
                return x.json;
            }
        },
        value.Get());
}

nlohmann::json EncodeFields(const FieldMap& fields) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, value] : fields) out[name] = EncodeValue(value);
    return out;
}

std::optional<FieldMap> DecodeFields(const nlohmann::json& json) {
    FieldMap fields;
    if (json.is_null()) return fields;
    if (!json.is_object()) return std::nullopt;
    for (const auto& [name, wire] : json.items()) {
        std::optional<FieldValue> value = DecodeValue(wire);
        if (!value) return std::nullopt;
        fields.emplace(name, std::move(*value));
    }
    return fields;
}

std::optional<FieldValue> DecodeValue(const nlohmann::json& json) {
    if (!json.is_object() || json.size() != 1) return std::nullopt;
    const auto entry = json.begin();
    const std::string& kind = entry.key();
    const nlohmann::json& body = entry.value();
    if (kind == "nullValue") return FieldValue(nullptr);
    if (kind == "booleanValue") {
        if (!body.is_boolean()) return std::nullopt;
        return FieldValue(body.get<bool>());
    }
    if (kind == "integerValue") {
        if (body.is_number_integer()) return FieldValue(body.get<std::int64_t>());
        if (!body.is_string()) return std::nullopt;
        const std::string& text = body.get_ref<const std::string&>();
        std::int64_t number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
        return FieldValue(number);
    }
    if (kind == "doubleValue") {
        if (body.is_number()) return FieldValue(body.get<double>());
        if (body.is_string()) {
            const std::string& text = body.get_ref<const std::string&>();
            if (text == "NaN") return FieldValue(std::numeric_limits<double>::quiet_NaN());
            if (text == "Infinity") return FieldValue(std::numeric_limits<double>::infinity());
            if (text == "-Infinity") return FieldValue(-std::numeric_limits<double>::infinity());
        }
        return std::nullopt;
    }
    if (kind == "stringValue") {
        if (!body.is_string()) return std::nullopt;
        return FieldValue(body.get<std::string>());
    }
    if (kind == "mapValue") {
        if (!body.is_object()) return std::nullopt;
        auto fields = DecodeFields(body.contains("fields") ? body["fields"] : nlohmann::json());
        if (!fields) return std::nullopt;
        return FieldValue(std::move(*fields));
    }
    if (kind == "arrayValue") {
        if (!body.is_object()) return std::nullopt;
        FieldArray values;
        if (auto it = body.find("values"); it != body.end()) {
            if (!it->is_array()) return std::nullopt;
            for (const auto& element : *it) {
                auto value = DecodeValue(element);
                if (!value) return std::nullopt;
                values.push_back(std::move(*value));
            }
        }
        return FieldValue(std::move(values));
    }
    if (kind == "timestampValue" || kind == "bytesValue" || kind == "referenceValue" || kind == "geoPointValue") {
        return FieldValue(RawValue{json});
    }
    return std::nullopt;
}

}  // namespace net
