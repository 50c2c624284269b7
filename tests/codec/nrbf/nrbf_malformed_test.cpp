// Broken files: each gives an error that says what is wrong, never a crash, a hang or a huge
// allocation.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "codec/nrbf/nrbf_reader.h"
#include "codec/nrbf/nrbf_writer.h"
#include "codec/nrbf/record_classes.h"

namespace nrbf = codec::nrbf;
using nrbf::BinaryType;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using Bytes = std::vector<std::uint8_t>;

namespace {

enum class As { Document, Index, Info, List };

// The reader's reason for refusing the file read as `as`, or nothing when it was read.
std::optional<std::string> Outcome(As as, const Bytes& bytes) {
    auto reason = [](const auto& r) { return r ? std::nullopt : std::optional<std::string>(r.error().reason); };
    switch (as) {
        case As::Document: return reason(nrbf::ReadDocument(bytes));
        case As::Index: return reason(nrbf::ReadGameAdapterData(bytes));
        case As::Info: return reason(nrbf::ReadGamePlayData(bytes));
        case As::List: return reason(nrbf::ReadGameObjectDataList(bytes));
    }
    return std::nullopt;
}

std::string Reason(As as, const Bytes& bytes) { return Outcome(as, bytes).value_or(""); }

Bytes Stream(std::int32_t root, const std::function<void(nrbf::Writer&)>& body) {
    nrbf::Writer w;
    w.Header(root);
    body(w);
    w.MessageEnd();
    return w.Take();
}

const std::array<std::string_view, 3> kListNames = {"_items", "_size", "_version"};
const std::array<MemberType, 3> kListTypes = {MemberType::UserClass("GameObjectData[]", 2),
                                              MemberType::Of(PrimitiveType::Int32),
                                              MemberType::Of(PrimitiveType::Int32)};
const std::array<std::string_view, 2> kObjectNames = {"id", "objecttransform"};
const std::array<MemberType, 2> kObjectTypes = {MemberType::Of(PrimitiveType::Int32),
                                                MemberType::ArrayOf(PrimitiveType::Single)};

// The list's own record (id 1) with `_items` referring to `items`, then `rest`.
Bytes List(std::int32_t items, std::int32_t size, const std::function<void(nrbf::Writer&)>& rest) {
    return Stream(1, [&](nrbf::Writer& w) {
        w.Library(2, nrbf::kGameLibrary);
        w.ClassWithMembersAndTypes(1, "System.Collections.Generic.List`1[[GameObjectData, Assembly-CSharp]]",
                                   kListNames, kListTypes, 0);
        w.Reference(items);
        w.Int32(size);
        w.Int32(0);
        rest(w);
    });
}

// A GameObjectData record with id `id` whose transform member refers to `transform`.
void Object(nrbf::Writer& w, std::int32_t id, std::int32_t transform) {
    w.ClassWithMembersAndTypes(id, "GameObjectData", kObjectNames, kObjectTypes, 2);
    w.Int32(1);
    w.Reference(transform);
}

// One class `name` with one member `member` of type `type`, whose value `value` writes.
Bytes OneMember(std::string_view name, std::string_view member, MemberType type,
                const std::function<void(nrbf::Writer&)>& value) {
    return Stream(1, [&](nrbf::Writer& w) {
        w.Library(2, "Lib");
        const std::array<std::string_view, 1> names = {member};
        const std::array<MemberType, 1> types = {type};
        w.ClassWithMembersAndTypes(1, name, names, types, 2);
        value(w);
    });
}

Bytes PatchInt32(Bytes bytes, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
    return bytes;
}

// Offset of the first occurrence of `pattern`.
std::size_t Find(const Bytes& bytes, std::initializer_list<std::uint8_t> pattern) {
    auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return static_cast<std::size_t>(it - bytes.begin());
}

Bytes ValidList() {
    return nrbf::WriteGameObjectDataList(nrbf::GameObjectDataList::From(
        {{1, {0.1f, 0.2f, 0.3f, 0.0f, 90.0f, 0.0f}}, {2, {1, 2, 3, 4, 5, 6}}, {3, {6, 5, 4, 3, 2, 1}}}));
}

Bytes ValidInfo() {
    nrbf::GamePlayData d;
    d.daytime = std::string(140, 'd');  // two-byte length prefix
    d.distance = 12.5f;
    d.playerid = 1;
    d.sizexz = 8;
    d.sizey = 2;
    d.v0x = {1, 2};
    d.v0y = {3, 4};
    d.v0z = {5, 6};
    d.v1x = {7};
    d.v1y = {8};
    d.v1z = {9};
    return nrbf::WriteGamePlayData(d);
}

Bytes ValidIndex() { return nrbf::WriteGameAdapterData({{"record093004152025", "record101104162025"}}); }

// Records nested `depth` levels deep: classes of one untyped member holding the next class.
Bytes DeepClasses(int depth) {
    return Stream(1, [&](nrbf::Writer& w) {
        const std::array<std::string_view, 1> names = {"next"};
        for (int i = 1; i <= depth; ++i) w.ClassWithMembers(i, "Node", names, 0);
        w.ObjectNull();
    });
}

// Arrays nested `depth` levels deep, each holding the next inline.
Bytes DeepArrays(int depth) {
    return Stream(1, [&](nrbf::Writer& w) {
        for (int i = 1; i <= depth; ++i) w.ArraySingleObject(i, 1);
        w.ObjectNull();
    });
}

struct BadFile {
    const char* name;
    As as;
    Bytes bytes;
    // Part of the reason the reader must give.
    const char* reason;
};

std::vector<BadFile> BadFiles() {
    const Bytes list = ValidList();
    const std::size_t size_at = Find(list, {0x09, 3, 0, 0, 0}) + 5;
    return {
        // --- counts ---
        {"NegativeArrayLength", As::Document,
         Stream(1, [](nrbf::Writer& w) { w.ArraySinglePrimitive(1, -1, PrimitiveType::Single); }),
         "the array length is negative"},
        {"ArrayLongerThanTheFile", As::Document,
         Stream(1, [](nrbf::Writer& w) { w.ArraySinglePrimitive(1, 0x7FFFFFFF, PrimitiveType::Single); }),
         "array of 2147483647 elements needs more than the 1 bytes left"},
        {"HugeObjectArray", As::Index, Stream(1, [](nrbf::Writer& w) {
             w.ArraySingleString(1, 0x7FFFFFFF);
             w.ObjectNull();
         }),
         "more than 1048576 member values and array elements"},
        {"ObjectArrayEndsEarly", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.ArraySingleObject(1, 1000);
             w.ObjectNull();
         }),
         "MessageEnd (11) cannot stand for a member value"},
        {"HugeMemberCount", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.Raw(static_cast<std::uint8_t>(nrbf::RecordType::SystemClassWithMembers), 1);
             w.Int32(1);
             w.String("C");
             w.Int32(0x7FFFFFF0);
         }),
         "the member count 2147483632 needs more than the 1 bytes left"},
        {"NullRunPastTheArrayEnd", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.ArraySingleObject(1, 3);
             w.Nulls(5);
         }),
         "run of 5 nulls is longer than the 3 elements left"},
        {"NonPositiveNullCount", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.ArraySingleObject(1, 3);
             w.Raw(0x0E, 1);
             w.Int32(-4);
         }),
         "null count -4 is not positive"},
        {"HugeRectangularArrayOfNulls", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.Raw(0x07, 1);  // BinaryArray
             w.Int32(1);
             w.Raw(2, 1);  // rectangular
             w.Int32(2);
             w.Int32(65536);
             w.Int32(65536);
             w.Raw(static_cast<std::uint8_t>(BinaryType::Object), 1);
             w.Nulls(0x7FFFFFFF);
             w.Nulls(0x7FFFFFFF);
         }),
         "more than 1048576 member values and array elements"},
        {"RankNotFittingShape", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.Raw(0x07, 1);
             w.Int32(1);
             w.Raw(0, 1);  // single
             w.Int32(2);
         }),
         "rank 2 does not fit its shape"},
        {"ListCountAboveCapacity", As::List, PatchInt32(list, size_at, 5), "list count 5 lies outside its capacity 4"},
        {"NegativeListCount", As::List, PatchInt32(list, size_at, -1), "list count -1 lies outside"},
        {"StringPastTheEnd", As::Document, Bytes{0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, 100, 'a', 'b'},
         "file ends inside a string value: 100 bytes needed, 2 bytes left"},
        {"StringLengthOver31Bits", As::Document,
         Bytes{0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
         "does not fit in 31 bits"},

        // --- references ---
        {"ReferenceToNothing", As::Info, OneMember("GamePlayData", "daytime", MemberType::Plain(BinaryType::String),
                                                   [](nrbf::Writer& w) { w.Reference(99); }),
         "reference to object 99, which the stream never defines"},
        {"RootIsNothing", As::Document, Stream(5, [](nrbf::Writer& w) { w.ObjectString(1, "x"); }),
         "root object 5, which the stream never defines"},
        {"LayoutIsNothing", As::Document, Stream(1, [](nrbf::Writer& w) { w.ClassWithId(1, 42); }),
         "class layout 42"},
        {"LayoutDefinedAfterUse", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.ArraySingleObject(1, 2);
             w.ClassWithId(3, 2);
             w.ClassWithMembers(2, "C", {}, 0);
         }),
         "class layout 2"},
        {"ObjectDefinedTwice", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.ObjectString(1, "a");
             w.ObjectString(1, "b");
         }),
         "object id 1 is defined twice"},
        {"ObjectIdZero", As::Document, Stream(0, [](nrbf::Writer& w) { w.ObjectString(0, "a"); }), "object id 0"},
        {"LibraryIsNothing", As::Document, Stream(1, [](nrbf::Writer& w) { w.ClassWithMembers(1, "C", {}, 9); }),
         "library 9 is never defined"},
        {"LibraryDefinedTwice", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.Library(2, "A");
             w.Library(2, "B");
             w.ObjectString(1, "x");
         }),
         "library id 2 is defined twice"},

        // --- cycles ---
        {"ListHoldsItself", As::List, List(3, 1, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1, MemberType::UserClass("GameObjectData", 2));
             w.Reference(1);
         }),
         "reference cycle through object 1"},
        {"ItemsIsTheList", As::List, List(1, 0, [](nrbf::Writer&) {}), "reference cycle through object 1"},
        {"ItemsHoldTheirArray", As::List, List(3, 1, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1, MemberType::UserClass("GameObjectData", 2));
             w.Reference(3);
         }),
         "reference cycle through object 3"},
        {"TransformIsItsObject", As::List, List(3, 1, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1, MemberType::UserClass("GameObjectData", 2));
             w.Reference(4);
             Object(w, 4, 4);
         }),
         "reference cycle through object 4"},
        {"IdsHoldTheirArray", As::Index,
         OneMember("GameAdapterData", "saverecordid", MemberType::Plain(BinaryType::StringArray),
                   [](nrbf::Writer& w) {
                       w.Reference(3);
                       w.ArraySingleString(3, 1);
                       w.Reference(3);
                   }),
         "reference cycle through object 3"},
        {"RootIsItsOwnString", As::Info, OneMember("GamePlayData", "daytime", MemberType::Plain(BinaryType::String),
                                                   [](nrbf::Writer& w) { w.Reference(1); }),
         "reference cycle through object 1"},

        // --- record types ---
        {"UnknownTopLevelRecord", As::Document, Stream(1, [](nrbf::Writer& w) { w.Raw(19, 1); }),
         "unknown record type 19"},
        {"UnknownRecordByte255", As::Document, Stream(1, [](nrbf::Writer& w) { w.Raw(255, 1); }),
         "unknown record type 255"},
        {"UnknownMemberRecord", As::Document, Stream(1, [](nrbf::Writer& w) {
             const std::array<std::string_view, 1> names = {"m"};
             w.ClassWithMembers(1, "C", names, 0);
             w.Raw(20, 1);
         }),
         "unknown record type 20"},
        {"MethodCallRecord", As::Document, Stream(1, [](nrbf::Writer& w) { w.Raw(21, 1); }),
         "MethodCall (21) cannot stand at the top level"},
        {"HeaderAsMember", As::Document, Stream(1, [](nrbf::Writer& w) {
             w.ArraySingleObject(1, 1);
             w.Header(1);
         }),
         "SerializedStreamHeader (0) cannot stand for a member value"},
        {"NullRunAsMember", As::Document, Stream(1, [](nrbf::Writer& w) {
             const std::array<std::string_view, 1> names = {"m"};
             w.ClassWithMembers(1, "C", names, 0);
             w.Nulls(3);
         }),
         "can only stand in an array"},
        {"NoHeader", As::Document, Bytes{5, 1, 0, 0, 0}, "does not start with a stream header"},
        {"EmptyFile", As::Document, Bytes{}, "file ends inside the stream header"},
        {"FormatVersion2", As::Document, Bytes{0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0, 11},
         "unsupported format version 2.0"},
        {"NoEndRecord", As::Document, [] {
             Bytes b = Stream(1, [](nrbf::Writer& w) { w.ObjectString(1, "x"); });
             b.pop_back();
             return b;
         }(),
         "file ends inside a record type"},
        {"UnknownBinaryType", As::Document, OneMember("C", "m", MemberType::Plain(static_cast<BinaryType>(8)),
                                                      [](nrbf::Writer& w) { w.ObjectNull(); }),
         "a member type 8 is no binary type"},
        {"UnusedPrimitiveType4", As::Document,
         OneMember("C", "m", MemberType::Of(static_cast<PrimitiveType>(4)), [](nrbf::Writer& w) { w.Int32(0); }),
         "primitive type 4 is no value type"},
        {"StringAsRawPrimitive", As::Document,
         Stream(1, [](nrbf::Writer& w) { w.ArraySinglePrimitive(1, 1, PrimitiveType::String); }),
         "primitive type 18 is no value type"},
        {"BrokenUtf8Char", As::Document,
         OneMember("C", "m", MemberType::Of(PrimitiveType::Char), [](nrbf::Writer& w) { w.Raw(0xFFC3, 2); }),
         "a Char value is not UTF-8"},

        // --- nesting ---
        {"DeepClasses", As::Document, DeepClasses(100000), "records nest deeper than 64 levels"},
        {"DeepArrays", As::Document, DeepArrays(100000), "records nest deeper than 64 levels"},

        // --- shared references that expand ---
        {"OneTransformSharedByManyObjects", As::List, List(3, 1000, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1000, MemberType::UserClass("GameObjectData", 2));
             for (int i = 0; i < 1000; ++i) w.Reference(4);
             Object(w, 4, 5);
             w.ArraySinglePrimitive(5, 20000, PrimitiveType::Single);
             for (int i = 0; i < 20000; ++i) w.Single(0.0f);
         }),
         "references expand to more than 67108864 bytes"},
        {"OneIdSharedManyTimes", As::Index,
         OneMember("GameAdapterData", "saverecordid", MemberType::Plain(BinaryType::StringArray),
                   [](nrbf::Writer& w) {
                       w.Reference(3);
                       w.ArraySingleString(3, 10000);
                       w.ObjectString(4, std::string(10000, 'r'));
                       for (int i = 1; i < 10000; ++i) w.Reference(4);
                   }),
         "references expand to more than 67108864 bytes"},

        // --- types of our classes ---
        {"DistanceIsInt32", As::Info, [] {
             // Declare distance (the first Single after the string) as Int32.
             Bytes b = ValidInfo();
             b.at(Find(b, {0x0B, 0x08, 0x08, 0x08})) = 0x08;
             return b;
         }(),
         "GamePlayData.distance is no Single"},
        {"MemberMissing", As::Info, OneMember("GamePlayData", "daytime", MemberType::Plain(BinaryType::String),
                                              [](nrbf::Writer& w) { w.ObjectString(3, "x"); }),
         "GamePlayData has no member distance"},
        {"LaneOfDoubles", As::List, List(3, 1, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1, MemberType::UserClass("GameObjectData", 2));
             w.Reference(4);
             Object(w, 4, 5);
             w.ArraySinglePrimitive(5, 1, PrimitiveType::Double);
             w.Raw(0, 8);
         }),
         "GameObjectData.objecttransform is no array of Single"},
        {"TwoDimensionalTransform", As::List, List(3, 1, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1, MemberType::UserClass("GameObjectData", 2));
             w.Reference(4);
             Object(w, 4, 5);
             w.Raw(0x07, 1);
             w.Int32(5);
             w.Raw(2, 1);
             w.Int32(2);
             w.Int32(1);
             w.Int32(1);
             w.Raw(0, 1);
             w.Raw(static_cast<std::uint8_t>(PrimitiveType::Single), 1);
             w.Single(1.0f);
         }),
         "not a one-dimensional array starting at 0"},
        {"ItemOfAnotherClass", As::List, List(3, 1, [](nrbf::Writer& w) {
             w.BinaryArraySingle(3, 1, MemberType::UserClass("GameObjectData", 2));
             w.ClassWithMembers(4, "Intruder", {}, 2);
         }),
         "_items[0] is an object of class Intruder"},
        {"RootIsAString", As::Info, Stream(1, [](nrbf::Writer& w) { w.ObjectString(1, "GamePlayData"); }),
         "the root object is a string"},
        {"IndexIsGameData", As::Index, ValidInfo(), "the root object is an object of class GamePlayData"},
    };
}

TEST(NrbfMalformed, EachBrokenFileGivesItsReason) {
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        const std::string reason = Reason(bad.as, bad.bytes);
        EXPECT_NE(reason.find(bad.reason), std::string::npos) << "reason: " << (reason.empty() ? "(read fine)" : reason);
    }
}

TEST(NrbfMalformed, NestingUpToTheLimitIsFine) {
    EXPECT_EQ(Reason(As::Document, DeepClasses(64)), "");
    EXPECT_NE(Reason(As::Document, DeepClasses(65)), "");
}

struct ValidFile {
    const char* name;
    As as;
    Bytes bytes;
};

std::vector<ValidFile> ValidFiles() {
    return {{"index", As::Index, ValidIndex()}, {"info", As::Info, ValidInfo()}, {"list", As::List, ValidList()}};
}

TEST(NrbfMalformed, TruncatedAtEveryByteIsAnError) {
    for (const ValidFile& f : ValidFiles()) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(Reason(f.as, f.bytes), "");
        for (std::size_t n = 0; n < f.bytes.size(); ++n) {
            const Bytes cut(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            const std::string reason = Reason(f.as, cut);
            EXPECT_NE(reason.find("bytes left"), std::string::npos) << "cut at " << n << ": " << reason;
        }
    }
}

// Every byte of every valid file changed to a few other values: the reader either reads the
// file or says why not.
TEST(NrbfMalformed, AnySingleByteChangeIsReadOrRefused) {
    for (const ValidFile& f : ValidFiles()) {
        SCOPED_TRACE(f.name);
        for (std::size_t i = 0; i < f.bytes.size(); ++i) {
            for (std::uint8_t v : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0xFF},
                                   static_cast<std::uint8_t>(f.bytes[i] + 1)}) {
                Bytes changed = f.bytes;
                changed[i] = v;
                for (As as : {As::Document, f.as}) {
                    const auto outcome = Outcome(as, changed);
                    if (outcome) {
                        EXPECT_FALSE(outcome->empty()) << "byte " << i << " = " << int{v};
                    }
                }
            }
        }
    }
}

}  // namespace
