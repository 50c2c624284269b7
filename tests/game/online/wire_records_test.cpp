#include <gtest/gtest.h>

#include <string>

#include "codec/json/json_writer.h"
#include "game/online/wire_records.h"

using namespace Project::Networking;

namespace {

// Every record goes out with its members in order, floats in their shortest form, unset
// members as "", 0 and all-zero records.
TEST(WireRecords, MembersGoOutInOrderWithShortestFloats) {
    struct Case {
        nlohmann::ordered_json json;
        const char* text;
    };
    Player moving;
    moving.position = {0.1f, -0.08f, 1.25f};
    moving.rotationy = 270.0f;
    const Case cases[] = {
        {RoomGame{"", 8, 2, "FF8000"}.ToJson(), R"({"roomcode":"","sizexz":8,"sizey":2,"carcolor":"FF8000"})"},
        {ServerObject{"Straight", {}, {0.0f, 90.0f, 0.0f}, "abc"}.ToJson(),
         R"({"name":"Straight","position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":90,"z":0},"userid":"abc"})"},
        {moving.ToJson(), R"({"id":"","username":"","position":{"x":0.1,"y":-0.08,"z":1.25},"rotationy":270,"ismove":0,"hp":0})"},
        {Message{"", "hi"}.ToJson(), R"({"from":"","text":"hi"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(codec::json::Dump(c.json), c.text);
}

TEST(WireRecords, CarColourIsSixUpperCaseDigitsOfTheClampedRoundedChannels) {
    EXPECT_EQ(ColorText(engine::Color(1.0f, 0.5f, 0.0f)), "FF8000");
    EXPECT_EQ(ColorText(engine::Color(-1.0f, 2.0f, 0.2f)), "00FF33");
    EXPECT_EQ(ColorText(engine::Color(0.0f, 0.0f, 0.0f)), "000000");
}

TEST(WireRecords, IncomingMembersAreReadAsTheClientReadsThem) {
    const auto payload = nlohmann::ordered_json::parse(
        R"({"id":7,"code":"AB\"C","name":5,"isplayer":1.7,"low":-3,"bad":"2","position":{"x":0.5,"y":0,"z":-1}})");
    // Text members: the JSON text without quotes, so the number 7 reads as the text 7.
    EXPECT_EQ(wire::Text(payload, "id"), "7");
    EXPECT_EQ(wire::Text(payload, "missing"), std::nullopt);
    // Strings that must be strings end the handler otherwise.
    EXPECT_EQ(wire::String(payload, "name"), std::nullopt);
    // Numbers truncate toward zero; a number member holding a string reads as 0.
    EXPECT_EQ(wire::Integer(payload, "isplayer"), 1);
    EXPECT_EQ(wire::Integer(payload, "low"), -3);
    EXPECT_EQ(wire::Number(payload, "bad"), 0.0f);
    const auto position = wire::Vector(payload, "position");
    ASSERT_TRUE(position);
    EXPECT_FLOAT_EQ(position->x, 0.5f);
    EXPECT_FLOAT_EQ(position->z, -1.0f);
    EXPECT_EQ(wire::Vector(payload, "id"), std::nullopt);
}

}  // namespace
