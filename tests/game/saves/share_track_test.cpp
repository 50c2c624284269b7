// Share codes of track saves: a save's code opens the same track in another game, and codes
// whose pieces cannot stand as written are refused before anything is built or stored.

#include <algorithm>
#include <vector>

#include "game/assets/catalogue.h"
#include "game/build/id_game_object.h"
#include "game/saves/share_track.h"
#include "tests/game/saves/save_fixture.h"

using nlohmann::ordered_json;
using share_code::Placed;

namespace {

share_code::Track Gates(int width, int levels) {
    share_code::Track t;
    t.width = width;
    t.levels = levels;
    t.playerId = 1;
    t.start = {0, {0, 1, 0}, 1};
    t.finish = {0, {width - 1, width - 2, levels - 1}, 3};
    return t;
}

// Every piece kind in every turn on a 20 x 20 x 3 grid, far enough apart that no two
// footprints meet, and stacks on three levels.
share_code::Track EveryKindAndTurn() {
    share_code::Track t = Gates(20, 3);
    for (int kind = 0; kind < catalogue::kPieceCount; ++kind) {
        for (int turns = 0; turns < 4; ++turns) {
            const int spot = kind * 4 + turns;
            t.pieces.push_back({kind, {2 + (spot % 6) * 3, 2 + (spot / 6 % 6) * 3, spot / 36}, turns});
        }
    }
    t.stacks = {{3, 4, 0}, {10, 10, 1}, {17, 2, 2}};
    return t;
}

std::string CodeOf(const share_code::Track& t) {
    const share_code::EncodeResult encoded = share_code::Encode(t);
    EXPECT_TRUE(encoded.error.empty()) << encoded.error;
    return encoded.code;
}

}  // namespace

TEST_F(SaveTest, ACodeOpensTheSameTrackAndItsSaveGivesTheSameCodeBack) {
    const share_code::Track track = EveryKindAndTurn();
    ASSERT_EQ(share_track::CheckFootprints(track), share_track::FootprintFault::none);
    const share_track::DocumentResult opened = share_track::DocumentOfCode(CodeOf(track), GameUtils::SaveTrack);
    ASSERT_TRUE(opened.error.empty()) << opened.error;
    EXPECT_EQ(Stored(), "");

    OpenGame(8, 1, 3, opened.document);
    EXPECT_EQ(grid().WidthCells(), 20);
    EXPECT_EQ(grid().LevelsChosen(), 3);
    EXPECT_EQ(StartPoint::Instance.Get()->playerId, 1);
    // A fresh supply: three offers, one from each group, and both counters full.
    EXPECT_LT(supply().randomItemsIndex[0], 2);
    EXPECT_GE(supply().randomItemsIndex[2], 5);
    EXPECT_EQ(supply().GetRandomLength(), 10);
    EXPECT_EQ(remover().GetRemoveLength(), 10);
    EXPECT_EQ(save().saveId(), "save-12222026201005");

    // What the scene holds now is what the code said, piece for piece.
    const ordered_json rebuilt = save().BuildDocument();
    std::string error;
    const auto back = share_track::TrackOfDocument(rebuilt, error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(*back, track);
    EXPECT_EQ(share_track::CodeOfDocument(rebuilt).code, CodeOf(track));
}

TEST_F(SaveTest, APlayedTrackSurvivesTheCodeWithEveryPlaceAndTurn) {
    OpenGame(10, 2, 11);
    const ordered_json original = save().BuildDocument();
    const share_track::CodeResult code = share_track::CodeOfDocument(original);
    ASSERT_TRUE(code.error.empty()) << code.error;
    const share_track::DocumentResult opened = share_track::DocumentOfCode(code.code, GameUtils::SaveTrack);
    ASSERT_TRUE(opened.error.empty()) << opened.error;

    // Gates, stacks and the player's car come through with the very same positions and turns.
    const auto entries = [](const ordered_json& doc, const char* member) {
        std::vector<std::string> list;
        for (const auto& [key, entry] : doc[member].items()) {
            if (entry["id"] != catalogue::kStackId || std::string(member) == "stack") list.push_back(entry.dump());
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    EXPECT_EQ(entries(opened.document, "track"), entries(original, "track"));
    EXPECT_EQ(entries(opened.document, "stack"), entries(original, "stack"));
    EXPECT_EQ(opened.document["data"]["playerid"], original["data"]["playerid"]);
    EXPECT_EQ(opened.document["data"]["sizexz"], 10);
    EXPECT_EQ(opened.document["data"]["sizey"], 2);
}

TEST_F(SaveTest, AnOpenedCodeGetsAnIdNoStoredSaveHas) {
    Store(R"({"save-12222026201005":{}})");
    const share_track::DocumentResult opened = share_track::DocumentOfCode(CodeOf(Gates(8, 1)), GameUtils::SaveTrack);
    ASSERT_TRUE(opened.error.empty());
    EXPECT_EQ(opened.document["id"], "save-12222026201005-2");
}

TEST_F(SaveTest, CodesWhosePiecesCannotStandAreRefusedAndNothingIsStored) {
    struct Case {
        const char* what;
        std::vector<Placed> pieces;
        const char* error;
    };
    // Gates at (0, 1, 0) and (7, 6, 0) of an 8 x 8 grid of two levels.
    const std::vector<Case> cases = {
        {"two straights on one cell", {{0, {3, 3, 0}, 0}, {0, {3, 3, 0}, 1}}, "This track code has pieces that overlap"},
        {"a piece on the start gate", {{1, {0, 1, 0}, 0}}, "This track code has pieces that overlap"},
        {"a long straight over a curve", {{2, {4, 4, 0}, 0}, {1, {4, 5, 0}, 0}}, "This track code has pieces that overlap"},
        {"a wide curve over a straight", {{5, {4, 4, 0}, 1}, {0, {4, 3, 0}, 0}}, "This track code has pieces that overlap"},
        {"a slope into the piece above", {{4, {2, 2, 0}, 0}, {0, {2, 2, 1}, 0}}, "This track code has pieces that overlap"},
        {"a long straight off the last row", {{2, {4, 7, 0}, 0}}, "This track code has a piece that reaches outside its grid"},
        {"a wide curve off the low column", {{5, {0, 4, 0}, 2}}, "This track code has a piece that reaches outside its grid"},
    };
    for (const Case& c : cases) {
        share_code::Track t = Gates(8, 2);
        t.finish.cell = {7, 6, 0};
        t.pieces = c.pieces;
        const share_track::DocumentResult opened = share_track::DocumentOfCode(CodeOf(t), GameUtils::SaveTrack);
        EXPECT_TRUE(opened.document.is_null()) << c.what;
        EXPECT_EQ(opened.error, c.error) << c.what;
    }
    EXPECT_EQ(share_track::DocumentOfCode("not a code!", GameUtils::SaveTrack).error,
              "This is not a track code: copy the whole code and try again");
    EXPECT_EQ(Stored(), "");
}

TEST_F(SaveTest, ASaveWithoutItsGatesHasNoCode) {
    OpenGame(8, 1, 4);
    ordered_json doc = save().BuildDocument();
    ordered_json track = ordered_json::object();
    std::size_t n = 0;
    for (const auto& [key, entry] : doc["track"].items()) {
        if (entry["id"] != catalogue::kFinishGateId) track[std::to_string(n++)] = entry;
    }
    doc["track"] = track;
    EXPECT_EQ(share_track::CodeOfDocument(doc).error, "This save cannot be shared: it needs one start gate and one finish gate");
}
