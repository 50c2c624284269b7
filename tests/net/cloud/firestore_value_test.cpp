#include "net/cloud/firestore_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nlohmann::json;
using net::FieldArray;
using net::FieldMap;
using net::FieldValue;

TEST(FirestoreValueTest, EncodesEachKindInTheWireForm) {
    struct Case {
        FieldValue value;
        json wire;
    };
    const std::vector<Case> cases = {
        {FieldValue("text"), json{{"stringValue", "text"}}},
        {FieldValue(std::int32_t{7}), json{{"integerValue", "7"}}},
        {FieldValue(std::numeric_limits<std::int32_t>::min()), json{{"integerValue", "-2147483648"}}},
        {FieldValue(std::numeric_limits<std::int32_t>::max()), json{{"integerValue", "2147483647"}}},
        {FieldValue(1.5), json{{"doubleValue", 1.5}}},
        {FieldValue(std::numeric_limits<double>::infinity()), json{{"doubleValue", "Infinity"}}},
        {FieldValue(true), json{{"booleanValue", true}}},
        {FieldValue(nullptr), json{{"nullValue", nullptr}}},
        {FieldValue(FieldMap{{"count", FieldValue(1)}}),
         json{{"mapValue", {{"fields", {{"count", {{"integerValue", "1"}}}}}}}}},
        {FieldValue(FieldMap{}), json{{"mapValue", {{"fields", json::object()}}}}},
        {FieldValue(FieldArray{FieldValue("a"), FieldValue(2)}),
         json{{"arrayValue", {{"values", {{{"stringValue", "a"}}, {{"integerValue", "2"}}}}}}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::EncodeValue(c.value), c.wire) << c.wire.dump();
        auto back = net::DecodeValue(c.wire);
        ASSERT_TRUE(back.has_value()) << c.wire.dump();
        EXPECT_TRUE(*back == c.value) << c.wire.dump();
    }
}

TEST(FirestoreValueTest, NaNTravelsAsText) {
    EXPECT_EQ(net::EncodeValue(FieldValue(std::nan(""))), (json{{"doubleValue", "NaN"}}));
    auto back = net::DecodeValue(json{{"doubleValue", "NaN"}});
    ASSERT_TRUE(back && back->AsDouble());
    EXPECT_TRUE(std::isnan(*back->AsDouble()));
}

TEST(FirestoreValueTest, DecodesWhatTheServiceSends) {
    // Integers as text or as numbers, maps without "fields", kinds the game does not build.
    auto integer = net::DecodeValue(json{{"integerValue", "9007199254740993"}});
    ASSERT_TRUE(integer && integer->AsInteger());
    EXPECT_EQ(*integer->AsInteger(), 9007199254740993LL);
    auto number = net::DecodeValue(json{{"integerValue", 12}});
    ASSERT_TRUE(number && number->AsInteger());
    EXPECT_EQ(*number->AsInteger(), 12);
    auto emptyMap = net::DecodeValue(json{{"mapValue", json::object()}});
    ASSERT_TRUE(emptyMap && emptyMap->AsMap());
    EXPECT_TRUE(emptyMap->AsMap()->empty());
    const json stamp = {{"timestampValue", "2024-05-01T10:00:00.123Z"}};
    auto raw = net::DecodeValue(stamp);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(net::EncodeValue(*raw), stamp) << "kept as it came, so a rewrite loses nothing";
}

TEST(FirestoreValueTest, RefusesMalformedValues) {
    const std::vector<json> bad = {
        json{{"integerValue", "12abc"}},
        json{{"integerValue", ""}},
        json{{"integerValue", "99999999999999999999"}},
        json{{"stringValue", 3}},
        json{{"booleanValue", "true"}},
        json{{"doubleValue", "fast"}},
        json{{"mapValue", {{"fields", {{"x", {{"unknownValue", 1}}}}}}}},
        json{{"stringValue", "a"}, {"integerValue", "1"}},
        json("plain"),
    };
    for (const json& wire : bad) EXPECT_FALSE(net::DecodeValue(wire).has_value()) << wire.dump();
}

}  // namespace
