// The readers of room payloads on their own: the edges of what they take.

#include <gtest/gtest.h>

#include <string>

#include "game/online/room_payloads.h"

using nlohmann::ordered_json;
namespace payloads = Project::Networking::room_payloads;

namespace {

// Calls the payload readers directly, without a scene or a client, with values on both sides of
// their limits. The caller passes the limits in: the largest grid, the rerolls left or the number
// of characters. The json readers return a result that can be tested as a bool before its value is
// used, and the grid reader adds a reason, printed when a case fails.
struct SizeCase {
    ordered_json width;
    ordered_json levels;
    bool taken;
};

class GridSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(GridSizeTest, TakesOnlyWhatTheStartMenuMakes) {
    // 20 and 3 are the largest width and level count: 20 x 3 is taken, 22 x 1 and 20 x 4 are not.
    const auto size = payloads::ReadGridSize({{"sizexz", GetParam().width}, {"sizey", GetParam().levels}}, 20, 3);
    EXPECT_EQ(size.value.has_value(), GetParam().taken) << GetParam().width << " x " << GetParam().levels << ": " << size.reason;
    if (size) {
        // One layer more than the levels is counted: 4 x 1 has 4 * 4 * 2 = 32 cells.
        EXPECT_EQ(size.value->Cells(), size.value->width * size.value->width * (size.value->levels + 1));
    }
}

// Odd widths are refused, as is a number sent as a string. 1e12 does not fit an int, so it has to
// be refused before any conversion.
INSTANTIATE_TEST_SUITE_P(Edges, GridSizeTest,
                         ::testing::Values(SizeCase{4, 1, true}, SizeCase{20, 3, true}, SizeCase{6.9, 2.5, true}, SizeCase{22, 1, false},
                                           SizeCase{3, 1, false}, SizeCase{5, 1, false}, SizeCase{20, 4, false}, SizeCase{8, 0, false},
                                           SizeCase{1e12, 1, false}, SizeCase{-1e12, 1, false}, SizeCase{"8", 1, false}));

// Six cells a side run from -0.3 to 0.2, so 0.3 is already outside. The last argument allows
// height above zero, but not below it.
TEST(RoomPayloads, OnGridTakesEveryCellAndNothingBeside) {
    const payloads::GridSize grid{6, 1};
    EXPECT_TRUE(payloads::OnGrid(engine::Vector3(-0.3f, 0.0f, -0.3f), grid, false));
    EXPECT_TRUE(payloads::OnGrid(engine::Vector3(0.2f, 0.0f, 0.2f), grid, false));
    EXPECT_FALSE(payloads::OnGrid(engine::Vector3(0.3f, 0.0f, 0.0f), grid, false));
    EXPECT_FALSE(payloads::OnGrid(engine::Vector3(0.0f, 0.0f, -0.4f), grid, false));
    EXPECT_FALSE(payloads::OnGrid(engine::Vector3(0.0f, 0.08f, 0.0f), grid, false));
    EXPECT_TRUE(payloads::OnGrid(engine::Vector3(0.0f, 0.08f, 0.0f), grid, true));
    EXPECT_FALSE(payloads::OnGrid(engine::Vector3(0.0f, -0.08f, 0.0f), grid, true));
}

TEST(RoomPayloads, CutTextCountsCharactersNotBytes) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string shown;
        bool cut;
    } const cases[] = {
        {"hello", 5, "hello", false},
        {"hello!", 5, "hello", true},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9", true},
        {"a\xF0\x9F\x98\x80" "b", 2, "a\xF0\x9F\x98\x80", true},
        {"", 0, "", false},
    };
    for (const Case& c : cases) {
        bool cut = false;
        // Three two-byte letters with a limit of 2 keep four bytes, and a four-byte emoji counts
        // as one character. Text exactly at the limit is not reported as cut.
        EXPECT_EQ(payloads::CutText(c.text, c.limit, cut), c.shown) << c.text;
        EXPECT_EQ(cut, c.cut) << c.text;
    }
}

// A cost may use up all the rerolls left, but a missing "stack" is refused and not read as 0.
TEST(RoomPayloads, RerollCostsStayWithinTheRerollsLeft) {
    EXPECT_EQ(payloads::ReadRerollCost({{"stack", 1}}, 1).value, 1);
    EXPECT_EQ(payloads::ReadRerollCost({{"stack", 0}}, 0).value, 0);
    EXPECT_FALSE(payloads::ReadRerollCost({{"stack", 2}}, 1));
    EXPECT_FALSE(payloads::ReadRerollCost({{"stack", -1}}, 10));
    EXPECT_FALSE(payloads::ReadRerollCost(ordered_json::object(), 10));
}

}  // namespace
