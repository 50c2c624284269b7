#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace net {

class FieldValue;

// Named fields of a document or of a map value.
using FieldMap = std::map<std::string, FieldValue>;
// Elements of an array value.
using FieldArray = std::vector<FieldValue>;

// A value of a kind the game does not build (timestamp, bytes, reference, geo point), kept as
// the service sent it so that a document read and written back loses nothing.
struct RawValue {
    // The whole value object, e.g. {"timestampValue": "2024-01-01T00:00:00Z"}.
    nlohmann::json json;
};

// One Firestore field value. Integers are 64-bit on the wire; the game writes 32-bit ones.
class FieldValue {
public:
    using Storage = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, FieldMap, FieldArray, RawValue>;

    FieldValue() : storage_(nullptr) {}
    FieldValue(std::nullptr_t) : storage_(nullptr) {}
    FieldValue(bool value) : storage_(value) {}
    FieldValue(std::int32_t value) : storage_(static_cast<std::int64_t>(value)) {}
    FieldValue(std::int64_t value) : storage_(value) {}
    FieldValue(double value) : storage_(value) {}
    FieldValue(std::string value) : storage_(std::move(value)) {}
    FieldValue(const char* value) : storage_(std::string(value)) {}
    FieldValue(FieldMap value) : storage_(std::move(value)) {}
    FieldValue(FieldArray value) : storage_(std::move(value)) {}
    FieldValue(RawValue value) : storage_(std::move(value)) {}

    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(storage_); }
    // Typed access: null when the value is of another kind.
    const bool* AsBool() const { return std::get_if<bool>(&storage_); }
    const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&storage_); }
    const double* AsDouble() const { return std::get_if<double>(&storage_); }
    const std::string* AsString() const { return std::get_if<std::string>(&storage_); }
    const FieldMap* AsMap() const { return std::get_if<FieldMap>(&storage_); }
    const FieldArray* AsArray() const { return std::get_if<FieldArray>(&storage_); }
    const Storage& Get() const { return storage_; }

    friend bool operator==(const FieldValue& a, const FieldValue& b);

private:
    Storage storage_;
};

// The wire form of one value: {"stringValue": ...}, {"integerValue": "12"}, {"mapValue": ...}.
nlohmann::json EncodeValue(const FieldValue& value);
// {"name": {value}, ...} for a document's or a map's "fields".
nlohmann::json EncodeFields(const FieldMap& fields);

// Reads one wire value; nullopt when it is not a well-formed value.
std::optional<FieldValue> DecodeValue(const nlohmann::json& json);
// Reads a "fields" object; a missing or null object is an empty map.
std::optional<FieldMap> DecodeFields(const nlohmann::json& json);

}  // namespace net
