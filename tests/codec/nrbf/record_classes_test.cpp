// The record classes through our own writer and reader.

#include <gtest/gtest.h>

#include <stdexcept>

#include "codec/nrbf/record_classes.h"

namespace nrbf = codec::nrbf;

namespace {

nrbf::GameObjectData Piece(int id, float x) { return {id, {x, 0.0f, x, 0.0f, 90.0f, 0.0f}}; }

TEST(RecordClasses, IndexRoundTripsInOrder) {
    for (const auto& ids : std::vector<std::vector<std::string>>{
             {}, {"record101104162025"}, {"record093004152025", "record101104162025", "record101104162025-2"}}) {
        const nrbf::GameAdapterData d{ids};
        auto r = nrbf::ReadGameAdapterData(nrbf::WriteGameAdapterData(d));
        ASSERT_TRUE(r) << r.error().reason;
        EXPECT_EQ(*r, d);
    }
}

TEST(RecordClasses, GameDataRoundTripsEveryField) {
    nrbf::GamePlayData d;
    d.daytime = "04/16/2025 10:11";
    d.distance = 87.25f;
    d.playerid = 1;
    d.sizexz = 20;
    d.sizey = 3;
    // Different lengths per array catch a writer that mixes them up.
    d.v0x = {0.1f, 0.2f, 0.3f};
    d.v0y = {0.08f};
    d.v0z = {};
    d.v1x = {-1.0f, -2.0f};
    d.v1y = {1e-45f, 3.4e38f, -0.0f, 5.0f};
    d.v1z = {7.0f};
    auto r = nrbf::ReadGamePlayData(nrbf::WriteGamePlayData(d));
    ASSERT_TRUE(r) << r.error().reason;
    EXPECT_EQ(*r, d);
}

TEST(RecordClasses, ListGrowsLikeThePlatformList) {
    struct Case {
        int count;
        std::size_t capacity;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 4}, Case{3, 4}, Case{4, 4}, Case{5, 8}, Case{17, 32}}) {
        std::vector<nrbf::GameObjectData> objects;
        for (int i = 0; i < c.count; ++i) objects.push_back(Piece(i, 0.1f * static_cast<float>(i)));
        const auto list = nrbf::GameObjectDataList::From(objects);
        EXPECT_EQ(list._items.size(), c.capacity) << c.count;
        EXPECT_EQ(list._size, c.count);
        EXPECT_EQ(list.Objects(), objects);
        auto r = nrbf::ReadGameObjectDataList(nrbf::WriteGameObjectDataList(list));
        ASSERT_TRUE(r) << r.error().reason;
        EXPECT_EQ(*r, list);
    }
}

TEST(RecordClasses, ListKeepsEmptySlotsAndObjectsSkipsThem) {
    nrbf::GameObjectDataList list;
    list._items.resize(600);  // long null runs need ObjectNullMultiple
    list._items[0] = Piece(1, 0.5f);
    list._items[2] = Piece(2, 0.7f);
    list._items[599] = Piece(3, 0.9f);  // past the count: kept in the file, not an object of the list
    list._size = 3;
    list._version = 12;
    auto r = nrbf::ReadGameObjectDataList(nrbf::WriteGameObjectDataList(list));
    ASSERT_TRUE(r) << r.error().reason;
    EXPECT_EQ(*r, list);
    EXPECT_EQ(r->Objects(), (std::vector<nrbf::GameObjectData>{Piece(1, 0.5f), Piece(2, 0.7f)}));
}

TEST(RecordClasses, WriterRefusesCountOutsideCapacity) {
    auto list = nrbf::GameObjectDataList::From({Piece(1, 0.0f)});
    list._size = 5;
    EXPECT_THROW(nrbf::WriteGameObjectDataList(list), std::invalid_argument);
    list._size = -1;
    EXPECT_THROW(nrbf::WriteGameObjectDataList(list), std::invalid_argument);
}

TEST(RecordClasses, EachReaderRefusesTheOtherFiles) {
    const auto index = nrbf::WriteGameAdapterData({{"record101104162025"}});
    const auto info = nrbf::WriteGamePlayData({});
    const auto list = nrbf::WriteGameObjectDataList(nrbf::GameObjectDataList::From({Piece(1, 0.0f)}));
    EXPECT_FALSE(nrbf::ReadGameAdapterData(info));
    EXPECT_FALSE(nrbf::ReadGameAdapterData(list));
    EXPECT_FALSE(nrbf::ReadGamePlayData(index));
    EXPECT_FALSE(nrbf::ReadGamePlayData(list));
    EXPECT_FALSE(nrbf::ReadGameObjectDataList(index));
    auto r = nrbf::ReadGameObjectDataList(info);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().reason.find("GamePlayData"), std::string::npos) << r.error().reason;
}

TEST(RecordClasses, LibraryNameIsWrittenAndAnyIsAccepted) {
    const std::string other = "Game, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null";
    const auto list = nrbf::GameObjectDataList::From({Piece(4, 1.0f)});
    const auto bytes = nrbf::WriteGameObjectDataList(list, other);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("System.Collections.Generic.List`1[[GameObjectData, " + other + "]]"), std::string::npos);
    auto r = nrbf::ReadGameObjectDataList(bytes);
    ASSERT_TRUE(r) << r.error().reason;
    EXPECT_EQ(*r, list);

    const auto ours = nrbf::WriteGamePlayData({});
    EXPECT_NE(std::string(ours.begin(), ours.end()).find(std::string(nrbf::kGameLibrary)), std::string::npos);
}

}  // namespace
