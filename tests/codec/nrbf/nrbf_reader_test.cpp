// The reader accepts every record form a conforming writer may choose for our classes, not
// only the one our writer (and the platform's) uses.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string_view>

#include "codec/nrbf/nrbf_reader.h"
#include "codec/nrbf/nrbf_writer.h"
#include "codec/nrbf/record_classes.h"

namespace nrbf = codec::nrbf;
using nrbf::BinaryType;
using nrbf::MemberType;
using nrbf::PrimitiveType;

namespace {

constexpr std::int32_t kLib = 7;

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

void Floats(nrbf::Writer& w, std::initializer_list<float> values) {
    for (float f : values) w.Single(f);
}

nrbf::GamePlayData ExpectedPlay() {
    nrbf::GamePlayData d;
    d.daytime = "01/02/2025 03:04";
    d.distance = 42.5f;
    d.playerid = 1;
    d.sizexz = 10;
    d.sizey = 2;
    d.v0x = {1.0f, 2.0f};
    d.v0y = {3.0f};
    d.v0z = {};
    d.v1x = {4.0f};
    d.v1y = {5.0f};
    d.v1z = {6.0f, 7.0f, 8.0f};
    return d;
}

constexpr std::array<std::string_view, 11> kPlayNames = {"daytime", "distance", "playerid", "sizexz", "sizey", "v0x",
                                                         "v0y",     "v0z",      "v1x",      "v1y",    "v1z"};

// Untyped members: every value has its own record, primitives as MemberPrimitiveTyped; the
// string is a forward reference to a top-level string; arrays are BinaryArray records, some
// inline, some referenced; members come in another order than ours; the library is not ours.
std::vector<std::uint8_t> PlayUntyped() {
    nrbf::Writer w;
    w.Header(1);
    w.Library(kLib, "SomeGame, Version=3.0.0.0, Culture=neutral, PublicKeyToken=null");
    const std::array<std::string_view, 11> names = {"sizey", "v1z", "daytime", "distance", "playerid", "sizexz",
                                                    "v0x",   "v0y", "v0z",     "v1x",      "v1y"};
    w.ClassWithMembers(1, "GamePlayData", names, kLib);
    w.PrimitiveTyped(PrimitiveType::Int32, 2);
    w.BinaryArraySingle(20, 3, MemberType::Of(PrimitiveType::Single));  // v1z inline
    Floats(w, {6.0f, 7.0f, 8.0f});
    w.Reference(30);  // daytime, defined at the end
    w.PrimitiveTyped(PrimitiveType::Single, Bits(42.5f));
    w.PrimitiveTyped(PrimitiveType::Int32, 1);
    w.PrimitiveTyped(PrimitiveType::Int32, 10);
    w.Reference(21);
    w.Reference(22);
    w.ObjectNull();  // v0z: null reads as empty
    w.Reference(23);
    w.Reference(24);
    w.BinaryArraySingle(21, 2, MemberType::Of(PrimitiveType::Single));
    Floats(w, {1.0f, 2.0f});
    w.ArraySinglePrimitive(22, 1, PrimitiveType::Single);
    Floats(w, {3.0f});
    w.ArraySinglePrimitive(23, 1, PrimitiveType::Single);
    Floats(w, {4.0f});
    w.ArraySinglePrimitive(24, 1, PrimitiveType::Single);
    Floats(w, {5.0f});
    w.ObjectString(30, "01/02/2025 03:04");
    w.MessageEnd();
    return w.Take();
}

// Typed members with the arrays written inline instead of after the class.
std::vector<std::uint8_t> PlayInlineArrays() {
    nrbf::Writer w;
    w.Header(5, 0);
    w.Library(9, "Assembly-CSharp");
    const MemberType floats = MemberType::ArrayOf(PrimitiveType::Single);
    const std::array<MemberType, 11> types = {MemberType::Plain(BinaryType::String),
                                              MemberType::Of(PrimitiveType::Single),
                                              MemberType::Of(PrimitiveType::Int32),
                                              MemberType::Of(PrimitiveType::Int32),
                                              MemberType::Of(PrimitiveType::Int32),
                                              floats,
                                              floats,
                                              floats,
                                              floats,
                                              floats,
                                              floats};
    w.ClassWithMembersAndTypes(5, "GamePlayData", kPlayNames, types, 9);
    w.ObjectString(6, "01/02/2025 03:04");
    w.Single(42.5f);
    w.Int32(1);
    w.Int32(10);
    w.Int32(2);
    const std::array<std::vector<float>, 6> lanes = {std::vector<float>{1.0f, 2.0f}, {3.0f}, {}, {4.0f}, {5.0f},
                                                     {6.0f, 7.0f, 8.0f}};
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        w.ArraySinglePrimitive(10 + static_cast<std::int32_t>(i), static_cast<std::int32_t>(lanes[i].size()),
                               PrimitiveType::Single);
        for (float f : lanes[i]) w.Single(f);
    }
    w.MessageEnd();
    return w.Take();
}

TEST(NrbfReader, AcceptsOtherConformingLayoutsOfGameData) {
    for (const auto& bytes : {PlayUntyped(), PlayInlineArrays()}) {
        auto r = nrbf::ReadGamePlayData(bytes);
        ASSERT_TRUE(r) << r.error().reason;
        EXPECT_EQ(*r, ExpectedPlay());
    }
}

// A list whose backing array is an ArraySingleObject with objects written inline, others
// referenced forward and backward, layouts reused, the library declared just before its first
// use inside the array, and every kind of null record.
TEST(NrbfReader, AcceptsOtherConformingLayoutsOfTheList) {
    nrbf::Writer w;
    w.Header(1);
    const std::array<std::string_view, 3> list_names = {"_items", "_size", "_version"};
    const std::array<MemberType, 3> list_types = {MemberType::Plain(BinaryType::ObjectArray),
                                                  MemberType::Of(PrimitiveType::Int32),
                                                  MemberType::Of(PrimitiveType::Int32)};
    w.ClassWithMembersAndTypes(1, "System.Collections.Generic.List`1[[GameObjectData, Other, Version=1.0.0.0]]",
                               list_names, list_types, 0);
    w.Reference(2);
    w.Int32(4);
    w.Int32(77);
    w.ArraySingleObject(2, 300);
    w.Library(kLib, "Other, Version=1.0.0.0");
    const std::array<std::string_view, 2> names = {"id", "objecttransform"};
    const std::array<MemberType, 2> types = {MemberType::Of(PrimitiveType::Int32),
                                             MemberType::ArrayOf(PrimitiveType::Single)};
    w.ClassWithMembersAndTypes(10, "GameObjectData", names, types, kLib);  // slot 0, inline
    w.Int32(100);
    w.Reference(50);
    w.ObjectNull();       // slot 1: empty within the count
    w.Reference(11);      // slot 2: forward
    w.ClassWithId(12, 10);  // slot 3, inline, reusing the layout
    w.Int32(102);
    w.ObjectNull();   // its transform: null reads as empty
    w.Nulls(39);      // slots 4..42: ObjectNullMultiple256
    w.Nulls(256);     // slots 43..298: ObjectNullMultiple
    w.Reference(10);  // slot 299: the same object as slot 0
    w.ClassWithId(11, 10);
    w.Int32(101);
    w.Reference(51);
    w.ArraySinglePrimitive(50, 6, PrimitiveType::Single);
    Floats(w, {1, 2, 3, 4, 5, 6});
    w.ArraySinglePrimitive(51, 1, PrimitiveType::Single);
    Floats(w, {9});
    w.MessageEnd();
    // Bytes after the end record are not ours to judge.
    auto bytes = w.Take();
    bytes.push_back(0xEE);

    auto r = nrbf::ReadGameObjectDataList(bytes);
    ASSERT_TRUE(r) << r.error().reason;
    ASSERT_EQ(r->_items.size(), 300u);
    EXPECT_EQ(r->_size, 4);
    EXPECT_EQ(r->_version, 77);
    const nrbf::GameObjectData first{100, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(r->_items[0], first);
    EXPECT_FALSE(r->_items[1]);
    EXPECT_EQ(r->_items[2], (nrbf::GameObjectData{101, {9}}));
    EXPECT_EQ(r->_items[3], (nrbf::GameObjectData{102, {}}));
    for (std::size_t i = 4; i < 299; ++i) EXPECT_FALSE(r->_items[i]) << i;
    EXPECT_EQ(r->_items[299], first);
    EXPECT_EQ(r->Objects().size(), 3u);
}

TEST(NrbfReader, AcceptsStringArraysWithSharedAndNullStrings) {
    nrbf::Writer w;
    w.Header(1);
    w.Library(2, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    const std::array<std::string_view, 1> names = {"saverecordid"};
    const std::array<MemberType, 1> types = {MemberType::Plain(BinaryType::StringArray)};
    w.ClassWithMembersAndTypes(1, "GameAdapterData", names, types, 2);
    w.Reference(3);
    w.BinaryArraySingle(3, 5, MemberType::Plain(BinaryType::String));
    w.ObjectString(4, "record000001012025");
    w.Reference(4);   // the same string again
    w.Reference(20);  // forward, to a top-level string
    w.ObjectNull();   // a null id reads as empty
    w.ObjectString(5, "r\xc3\xa9");
    w.ObjectString(20, "record235912312024");
    w.MessageEnd();
    auto r = nrbf::ReadGameAdapterData(w.Take());
    ASSERT_TRUE(r) << r.error().reason;
    EXPECT_EQ(r->saverecordid, (std::vector<std::string>{"record000001012025", "record000001012025",
                                                         "record235912312024", "", "r\xc3\xa9"}));
}

// Every primitive type in one class: a size wrong by one byte would shift every later member.
TEST(NrbfReader, ReadsEveryPrimitiveType) {
    struct Member {
        std::string_view name;
        PrimitiveType type;
        std::uint64_t bits;
    };
    const std::array<Member, 15> members = {{
        {"b", PrimitiveType::Boolean, 1},
        {"u8", PrimitiveType::Byte, 0xAB},
        {"c1", PrimitiveType::Char, 'A'},
        {"c2", PrimitiveType::Char, 0xE9},     // 2 UTF-8 bytes
        {"c3", PrimitiveType::Char, 0x4E2D},   // 3 UTF-8 bytes
        {"d", PrimitiveType::Double, std::bit_cast<std::uint64_t>(-2.5)},
        {"i16", PrimitiveType::Int16, 0x8001},
        {"i64", PrimitiveType::Int64, 0x0102030405060708ull},
        {"s8", PrimitiveType::SByte, 0x80},
        {"f", PrimitiveType::Single, Bits(0.1f)},
        {"ts", PrimitiveType::TimeSpan, 600000000},
        {"dt", PrimitiveType::DateTime, 0x48D0000000000000ull},
        {"u16", PrimitiveType::UInt16, 0xFFFF},
        {"u32", PrimitiveType::UInt32, 0xFFFFFFFF},
        {"u64", PrimitiveType::UInt64, 0xFFFFFFFFFFFFFFFEull},
    }};
    std::vector<std::string_view> names;
    std::vector<MemberType> types;
    for (const Member& m : members) {
        names.push_back(m.name);
        types.push_back(MemberType::Of(m.type));
    }
    names.push_back("money");
    types.push_back(MemberType::Of(PrimitiveType::Decimal));
    names.push_back("last");
    types.push_back(MemberType::Of(PrimitiveType::Int32));

    nrbf::Writer w;
    w.Header(1);
    w.ClassWithMembersAndTypes(1, "Everything", names, types, 0);
    for (const Member& m : members) {
        if (m.type == PrimitiveType::Char) {
            if (m.bits < 0x80) w.Raw(m.bits, 1);
            else if (m.bits == 0xE9) w.Raw(0xA9C3, 2);
            else w.Raw(0xADB8E4, 3);
        } else {
            w.Raw(m.bits, nrbf::FixedSize(m.type));
        }
    }
    w.String("12.50");
    w.Int32(-123456);
    w.MessageEnd();

    auto doc = nrbf::ReadDocument(w.Take());
    ASSERT_TRUE(doc) << doc.error().reason;
    const auto& root = std::get<nrbf::ClassObject>(doc->Root());
    EXPECT_EQ(root.layout->name, "Everything");
    EXPECT_EQ(doc->LibraryOf(*root.layout), "");
    for (const Member& m : members) {
        const nrbf::Value* v = root.Member(m.name);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->IsPrimitive(m.type)) << m.name;
        EXPECT_EQ(v->bits, m.bits) << m.name;
    }
    const nrbf::Value* money = root.Member("money");
    ASSERT_TRUE(money && money->IsPrimitive(PrimitiveType::Decimal));
    EXPECT_EQ(doc->decimals.at(money->bits), "12.50");
    EXPECT_EQ(root.Member("last")->AsInt32(), -123456);
}

}  // namespace
