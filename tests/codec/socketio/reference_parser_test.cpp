// Checks the codec against the reference socket.io-parser that the game server runs: what we
// encode, it decodes to the intended packet; what it encodes, we read the same way; and what
// it refuses, we refuse too.

#include <string>

#include <gtest/gtest.h>

#include "codec/socketio/socketio_packet.h"
#include "tests/net/socketio/node_process.h"

namespace {

namespace sio = codec::socketio;
using nlohmann::json;
using nlohmann::ordered_json;

class ReferenceParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        node_ = std::make_unique<sio_test::NodeProcess>(sio_test::SourceDir() +
                                                        "/tests/codec/socketio/reference_parser.js");
        ASSERT_EQ(node_->WaitForPort(), 0) << "reference parser script did not start";
        cursor_ = 1;
    }

    json Ask(const json& request) {
        node_->Send(request.dump());
        json answer = node_->WaitFor([](const json&) { return true; }, std::chrono::seconds(10), &cursor_);
        EXPECT_FALSE(answer.is_null()) << "no answer to " << request.dump();
        return answer;
    }

    std::unique_ptr<sio_test::NodeProcess> node_;
    std::size_t cursor_ = 0;
};

TEST_F(ReferenceParserTest, ReferenceDecodesWhatWeEncode) {
    ordered_json position;
    position["x"] = 0.1f;
    position["y"] = 0.08f;
    position["z"] = -2.5f;
    ordered_json object;
    object["name"] = "Straight \"long\"";
    object["position"] = position;
    object["hp"] = 0;

    struct Case {
        std::string text;
        json expected;  // the reference decoder's packet
    };
    const Case cases[] = {
        {sio::EncodeConnect(), json{{"type", 0}, {"nsp", "/"}}},
        {sio::EncodeDisconnect(), json{{"type", 1}, {"nsp", "/"}}},
        {sio::EncodeEvent("startGame"), json{{"type", 2}, {"nsp", "/"}, {"data", {"startGame"}}}},
        {sio::EncodeEvent("updatePosition", object),
         json{{"type", 2},
              {"nsp", "/"},
              {"data", json::array({"updatePosition", json::parse(R"({"name":"Straight \"long\"",
                  "position":{"x":0.1,"y":0.08,"z":-2.5},"hp":0})")})}}},
    };
    for (const auto& c : cases) {
        const json answer = Ask({{"decode", c.text}});
        ASSERT_TRUE(answer.value("ok", false)) << c.text << ": " << answer.dump();
        EXPECT_EQ(answer["packet"], c.expected) << c.text;
    }
}

TEST_F(ReferenceParserTest, WeReadWhatTheReferenceEncodes) {
    const json packets[] = {
        json{{"type", 0}, {"nsp", "/"}, {"data", {{"sid", "abc"}}}},
        json{{"type", 1}, {"nsp", "/"}},
        json{{"type", 2}, {"nsp", "/"}, {"data", {"register", {{"id", "x1"}}}}},
        json{{"type", 2}, {"nsp", "/"}, {"id", 42}, {"data", {"ask", 1, "two", nullptr}}},
        json{{"type", 2}, {"nsp", "/admin"}, {"data", {"ev"}}},
        json{{"type", 3}, {"nsp", "/"}, {"id", 7}, {"data", {"ok"}}},
        json{{"type", 4}, {"nsp", "/"}, {"data", {{"message", "Not authorized"}}}},
        json{{"type", 2}, {"nsp", "/"}, {"data", {"text", "tab\t \"q\" ✓"}}},
    };
    for (const auto& expected : packets) {
        const json answer = Ask({{"encode", expected}});
        ASSERT_EQ(answer["encoded"].size(), 1u) << answer.dump();
        const std::string text = answer["encoded"][0].get<std::string>();
        const auto packet = sio::ParsePacket(text);
        ASSERT_TRUE(packet.ok()) << text << ": " << packet.error();
        EXPECT_EQ(static_cast<int>(packet.value().type) - '0', expected["type"].get<int>()) << text;
        EXPECT_EQ(packet.value().nsp, expected["nsp"].get<std::string>()) << text;
        if (expected.contains("id")) {
            EXPECT_EQ(packet.value().ackId, expected["id"].get<std::uint64_t>()) << text;
        } else {
            EXPECT_FALSE(packet.value().ackId.has_value()) << text;
        }
        const json data = json::parse(packet.value().data.dump());
        EXPECT_EQ(data, expected.contains("data") ? expected["data"] : json()) << text;
    }
}

TEST_F(ReferenceParserTest, WeRefuseWhatTheReferenceRefuses) {
    const std::string texts[] = {
        "", "7", "2", "2[", "2{}", "2[]", R"(2["disconnect"])", R"(2["a"]x)", "1{}", "0[]", "4",
        R"(2[null])", R"(2["a",)", "3{}", "0\"x\"", "9[]", R"(2/admin["a"])",
    };
    for (const auto& text : texts) {
        const json answer = Ask({{"decode", text}});
        if (answer.value("ok", true)) continue;  // only what the reference refuses
        EXPECT_FALSE(sio::ParsePacket(text).ok())
            << "the reference refuses '" << text << "' (" << answer["error"] << ") but we accept it";
    }
}

}  // namespace
