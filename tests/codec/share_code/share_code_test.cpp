#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec/image/base64.h"
#include "codec/share_code/share_code.h"

namespace {

using share_code::Cell;
using share_code::Placed;
using share_code::Track;

Track GatesOnly(int width, int levels) {
    Track t;
    t.width = width;
    t.levels = levels;
    t.playerId = 1;
    t.start = {0, {0, 3, 0}, 1};
    t.finish = {0, {width - 1, 2, levels - 1}, 3};
    return t;
}

// A winding walk of `count` pieces from the start gate over free cells, the way a track grows.
Track Winding(int width, int levels, int count, std::uint32_t seed) {
    Track t = GatesOnly(width, levels);
    std::mt19937 random(seed);
    std::vector<bool> taken(static_cast<std::size_t>(width * width * levels));
    auto index = [&](const Cell& c) { return static_cast<std::size_t>((c.level * width + c.column) * width + c.row); };
    taken[index(t.start.cell)] = taken[index(t.finish.cell)] = true;
    Cell at = t.start.cell;
    const Cell steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    while (static_cast<int>(t.pieces.size()) < count) {
        const Cell& s = steps[random() % 6];
        Cell next{at.column + s.column, at.row + s.row, at.level + s.level};
        if (next.column < 0 || next.column >= width || next.row < 0 || next.row >= width || next.level < 0 || next.level >= levels) continue;
        at = next;
        if (taken[index(at)]) continue;
        taken[index(at)] = true;
        t.pieces.push_back({static_cast<int>(random() % 11), at, static_cast<int>(random() % 4)});
    }
    for (int i = 0; i < 12; ++i) t.stacks.push_back({static_cast<int>(random() % width), static_cast<int>(random() % width), 0});
    return t;
}

// A code built by hand from a payload, for payloads the encoder never writes.
std::string Code(std::uint8_t version, const std::vector<std::uint8_t>& payload, std::uint32_t crcFix = 0) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> packed(deflateBound(&s, payload.size()));
    s.next_in = const_cast<Bytef*>(payload.data());
    s.avail_in = static_cast<uInt>(payload.size());
    s.next_out = packed.data();
    s.avail_out = static_cast<uInt>(packed.size());
    deflate(&s, Z_FINISH);
    packed.resize(s.total_out);
    deflateEnd(&s);
    std::vector<std::uint8_t> bytes{version};
    for (std::size_t n = packed.size(); ; n >>= 7) {
        bytes.push_back(static_cast<std::uint8_t>((n & 0x7f) | (n >= 0x80 ? 0x80 : 0)));
        if (n < 0x80) break;
    }
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()))) ^ crcFix;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return base64::EncodeUrlSafe(bytes);
}

std::string Error(const std::string& code) {
    const auto result = share_code::Decode(code);
    EXPECT_FALSE(result.track.has_value()) << code;
    return result.error;
}

}  // namespace

TEST(ShareCode, EveryPieceKindAndTurnComesBack) {
    Track t = GatesOnly(20, 3);
    for (int kind = 0; kind < 11; ++kind) {
        for (int turns = 0; turns < 4; ++turns) t.pieces.push_back({kind, {kind + 2, turns * 4, turns % 3}, turns});
    }
    t.stacks = {{0, 0, 0}, {19, 19, 2}, {5, 5, 1}, {5, 5, 1}};
    const auto code = share_code::Encode(t);
    ASSERT_TRUE(code.error.empty()) << code.error;
    const auto back = share_code::Decode(code.code);
    ASSERT_TRUE(back.track.has_value()) << back.error;
    EXPECT_EQ(*back.track, t);
}

TEST(ShareCode, KeepsTheSmallestAndLargestGridsAndBothCars) {
    for (const auto& [width, levels] : {std::pair{4, 1}, {20, 3}}) {
        for (int player : {0, 1}) {
            Track t = GatesOnly(width, levels);
            t.playerId = player;
            const auto back = share_code::Decode(share_code::Encode(t).code);
            ASSERT_TRUE(back.track.has_value()) << back.error;
            EXPECT_EQ(*back.track, t);
        }
    }
}

TEST(ShareCode, TwoHundredPiecesOnTheLargestGridFitInAThousandCharacters) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const Track t = Winding(20, 3, 200, seed);
        const auto code = share_code::Encode(t);
        ASSERT_TRUE(code.error.empty());
        EXPECT_LE(code.code.size(), 1000u) << "seed " << seed;
        EXPECT_EQ(share_code::Decode(code.code).track.value(), t);
    }
}

TEST(ShareCode, TextIsUrlSafe) {
    const std::string code = share_code::Encode(Winding(12, 2, 60, 7)).code;
    for (char c : code) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
}

TEST(ShareCode, EncoderRefusesTracksOutsideTheirGrid) {
    Track t = GatesOnly(8, 2);
    t.pieces.push_back({3, {8, 0, 0}, 0});
    EXPECT_FALSE(share_code::Encode(t).error.empty());
    t.pieces = {{11, {1, 1, 0}, 0}};
    EXPECT_FALSE(share_code::Encode(t).error.empty());
    t = GatesOnly(7, 1);
    EXPECT_FALSE(share_code::Encode(t).error.empty());
}

TEST(ShareCode, EveryCutOfACodeIsRefused) {
    const std::string code = share_code::Encode(Winding(8, 2, 30, 3)).code;
    for (std::size_t n = 0; n < code.size(); ++n) {
        const std::string error = Error(code.substr(0, n));
        EXPECT_FALSE(error.empty()) << n;
    }
    EXPECT_EQ(Error(code.substr(0, code.size() - 2)), "This track code is cut short: copy the whole code and try again");
}

TEST(ShareCode, EveryChangedCharacterIsRefusedOrReadsTheSame) {
    const Track t = Winding(8, 2, 30, 5);
    const std::string code = share_code::Encode(t).code;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (std::size_t i = 1; i < code.size(); ++i) {
        std::string changed = code;
        changed[i] = alphabet[(alphabet.find(code[i]) + 1 + i % 60) % 64];
        const auto result = share_code::Decode(changed);
        // The last character's low bits carry no data; any other change must be caught.
        if (result.track) EXPECT_EQ(*result.track, t) << i;
        else EXPECT_FALSE(result.error.empty());
    }
}

TEST(ShareCode, RefusalsSayWhyInWords) {
    // width 8, levels 1, player 0, gates at cells 0 and 7, no pieces, no stacks
    const std::vector<std::uint8_t> good = {8, 1, 0, 0, 0, 7, 0, 0, 0};
    ASSERT_TRUE(share_code::Decode(Code(1, good)).track.has_value());
    struct Case {
        std::string code;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "This is not a track code: copy the whole code and try again"},
        {"hello world!", "This is not a track code: copy the whole code and try again"},
        {Code(0, good), "This is not a track code: copy the whole code and try again"},
        {Code(2, good), "This track code comes from a newer version of the game"},
        {Code(1, good, 1), "This track code is damaged: copy it again"},
        {Code(1, {8, 1, 0, 0, 0, 7, 0, 0, 0, 0}), "This track code is damaged: copy it again"},
        {Code(1, {8, 1, 0, 0, 0, 7, 0, 0}), "This track code is damaged: copy it again"},
        {Code(1, {5, 1, 0, 0, 0, 7, 0, 0, 0}), "This track code names a grid size the game does not build"},
        {Code(1, {8, 4, 0, 0, 0, 7, 0, 0, 0}), "This track code names a grid size the game does not build"},
        {Code(1, {8, 1, 2, 0, 0, 7, 0, 0, 0}), "This track code names a grid size the game does not build"},
        // finish gate on cell 64 of an 8 x 8 grid of one level
        {Code(1, {8, 1, 0, 0, 0, 64, 0, 0, 0}), "This track code places something outside its grid"},
        // one piece two cells below the start gate's cell 0
        {Code(1, {8, 1, 0, 0, 0, 7, 0, 1, 3, 0, 0}), "This track code places something outside its grid"},
        {Code(1, {8, 1, 0, 0, 0, 7, 0, 1, 2, 44, 0}), "This track code names a piece the game does not have"},
        {Code(1, {8, 1, 0, 0, 0, 7, 0, 0, 1, 0x80, 0x01}), "This track code places something outside its grid"},
        // a piece count beyond the grid's cells
        {Code(1, {8, 1, 0, 0, 0, 7, 0, 65}), "This track code is damaged: copy it again"},
    };
    for (const Case& c : cases) EXPECT_EQ(Error(c.code), c.error) << c.code;
}

TEST(ShareCode, ACodeThatInflatesBeyondAnyTrackIsRefused) {
    const std::vector<std::uint8_t> huge(200000, 0);
    EXPECT_EQ(Error(Code(1, huge)), "This track code is damaged: copy it again");
}
