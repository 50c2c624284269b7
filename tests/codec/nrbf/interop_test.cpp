// Record files against the platform's own BinaryFormatter (Mono): files it writes are read by
// us field for field and rewritten byte for byte, and files we write are read by it field for
// field and survive a round trip through it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codec/nrbf/record_classes.h"
#include "tests/codec/nrbf/interop_support.h"

namespace {

using namespace nrbf_interop;

// Rewrites a file with our writer after reading it with our reader.
std::vector<std::uint8_t> Rewrite(const std::string& kind, const std::vector<std::uint8_t>& bytes) {
    if (kind == "index") return nrbf::WriteGameAdapterData(*nrbf::ReadGameAdapterData(bytes));
    if (kind == "info") return nrbf::WriteGamePlayData(*nrbf::ReadGamePlayData(bytes));
    return nrbf::WriteGameObjectDataList(*nrbf::ReadGameObjectDataList(bytes));
}

// We read a null string or array as an empty one.
std::string NullsAsEmpty(std::string dump) {
    const std::array<std::pair<std::string, std::string>, 2> swaps = {
        std::pair<std::string, std::string>{" null\n", " 0\n"},
        std::pair<std::string, std::string>{"daytime 0\n", "daytime s:\n"}};
    for (const auto& [from, to] : swaps) {
        for (std::size_t at = dump.find(from); at != std::string::npos; at = dump.find(from, at + to.size())) {
            dump.replace(at, from.size(), to);
        }
    }
    return dump;
}

class Interop : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v mono >/dev/null 2>&1") != 0 || !fs::exists(kInteropExe)) {
            GTEST_FAIL() << "The interop tests need Mono: install mono-mcs, mono-runtime and libmono-corlib4.5-cil "
                            "(scripts/packages/nrbf.txt, run scripts/setup) and rebuild so that "
                         << kInteropExe << " is compiled.";
        }
    }
    TempDir dir_{"nrbf-interop"};
};

struct PlatformFixture {
    const char* name;
    const char* kind;
    // The platform wrote nulls that we read as empty strings and arrays.
    bool has_nulls;
    // The platform shared one instance between two slots, which we write twice; byte equality
    // cannot hold then.
    bool shares_instances;
};

const PlatformFixture kPlatformFixtures[] = {
    {"index", "index", false, true},          {"index_empty", "index", false, false},
    {"index_null", "index", true, false},     {"info", "info", false, false},
    {"info_text", "info", false, false},      {"info_empty_lanes", "info", false, false},
    {"info_null", "info", true, false},       {"list3cap4", "list", false, false},
    {"list_empty", "list", false, false},     {"list_grown", "list", false, false},
    {"list_wide", "list", false, false},      {"list_shared", "list", false, true},
    {"list_nulls", "list", false, false},
};

TEST_F(Interop, PlatformFilesReadFieldForField) {
    const RunResult w = RunInterop(dir_, {"write-all", dir_.path().string()});
    ASSERT_EQ(w.status, 0) << w.err;
    for (const PlatformFixture& f : kPlatformFixtures) {
        SCOPED_TRACE(f.name);
        const auto bytes = ReadBytes(dir_.path() / (std::string(f.name) + ".bin"));
        ASSERT_FALSE(bytes.empty());
        std::string expected = ReadText(dir_.path() / (std::string(f.name) + ".txt"));
        if (f.has_nulls) expected = NullsAsEmpty(expected);
        EXPECT_EQ(DumpFile(f.kind, bytes), expected);
    }
}

TEST_F(Interop, PlatformFilesRewriteByteForByte) {
    const RunResult w = RunInterop(dir_, {"write-all", dir_.path().string()});
    ASSERT_EQ(w.status, 0) << w.err;
    for (const PlatformFixture& f : kPlatformFixtures) {
        if (f.has_nulls || f.shares_instances) continue;
        SCOPED_TRACE(f.name);
        const auto bytes = ReadBytes(dir_.path() / (std::string(f.name) + ".bin"));
        ASSERT_EQ(DumpFile(f.kind, bytes).rfind("error", 0), std::string::npos);
        EXPECT_EQ(Rewrite(f.kind, bytes), bytes);
    }
}

// --- our files through the platform ---

struct OurCase {
    std::string name;
    std::string kind;
    std::vector<std::uint8_t> bytes;
    std::string dump;
    // True when the bytes read back equal the original value.
    std::function<bool(const std::vector<std::uint8_t>&)> same;
};

void PrintTo(const OurCase& c, std::ostream* os) { *os << c.name; }

template <typename T, typename W, typename R>
OurCase Make(std::string name, std::string kind, T value, W write, R read) {
    OurCase c{std::move(name), std::move(kind), write(value, nrbf::kGameLibrary), Dump(value), {}};
    c.same = [value, read](const std::vector<std::uint8_t>& b) {
        auto r = read(b, nrbf::Limits{});
        return r.ok() && Dump(*r) == Dump(value);
    };
    return c;
}

OurCase IndexCase(std::string name, std::vector<std::string> ids) {
    return Make(std::move(name), "index", nrbf::GameAdapterData{std::move(ids)}, nrbf::WriteGameAdapterData,
                nrbf::ReadGameAdapterData);
}

OurCase InfoCase(std::string name, nrbf::GamePlayData d) {
    return Make(std::move(name), "info", std::move(d), nrbf::WriteGamePlayData, nrbf::ReadGamePlayData);
}

OurCase ListCase(std::string name, nrbf::GameObjectDataList l) {
    return Make(std::move(name), "list", std::move(l), nrbf::WriteGameObjectDataList, nrbf::ReadGameObjectDataList);
}

std::vector<OurCase> OurCases() {
    std::vector<OurCase> cases;
    cases.push_back(IndexCase("RecordIndex", {"record093004152025", "record101104162025", "record101104162025-2"}));
    cases.push_back(IndexCase("EmptyRecordIndex", {}));

    nrbf::GamePlayData info;
    info.daytime = "04/16/2025 10:11";
    info.distance = 87.25f;
    info.playerid = 1;
    info.sizexz = 8;
    info.sizey = 2;
    info.v0x = {0.05f, 0.1f, -0.0f, 3.4e38f};
    info.v0y = {0.0f, 0.08f, 0.16f, 1e-45f};
    info.v0z = {0.05f, 0.15f, 0.25f, -7.5f};
    info.v1x = {0.25f, 0.3f};
    info.v1y = {0.0f, 0.0f};
    info.v1z = {1.0f, 2.0f};
    cases.push_back(InfoCase("GameData", info));

    nrbf::GamePlayData empty_lanes;
    empty_lanes.daytime = "12/31/2024 23:59";
    empty_lanes.sizexz = 20;
    empty_lanes.sizey = 3;
    cases.push_back(InfoCase("EmptyLanes", empty_lanes));

    nrbf::GamePlayData long_lanes = info;
    long_lanes.daytime = std::string(200, 'y') + " \xc3\xa9\xe4\xb8\xad\xf0\x9f\x8f\x81";  // 2-byte length prefix, UTF-8
    long_lanes.v0x.clear();
    for (int i = 0; i < 1000; ++i) long_lanes.v0x.push_back(static_cast<float>(i) * 0.01f);
    long_lanes.v0y.assign(1000, 0.08f);
    long_lanes.v0z.assign(1000, -0.5f);
    cases.push_back(InfoCase("LongLanesAndText", long_lanes));

    cases.push_back(ListCase("ThreeObjectsCapacityFour",
                             nrbf::GameObjectDataList::From({{3, {0.05f, 0.0f, 0.05f, 0.0f, 90.0f, 0.0f}},
                                                             {12, {0.15f, 0.08f, 0.25f, 0.0f, 270.0f, 0.0f}},
                                                             {-1, {1.0f, 2.0f, 3.0f, 359.5f, 0.0f, 180.0f}}})));
    cases.push_back(ListCase("EmptyList", nrbf::GameObjectDataList::From({})));
    std::vector<nrbf::GameObjectData> five;
    for (int i = 0; i < 5; ++i) five.push_back({i, {0.1f * static_cast<float>(i), 0.0f, 0.0f, 0.0f, 90.0f, 0.0f}});
    cases.push_back(ListCase("FiveObjectsCapacityEight", nrbf::GameObjectDataList::From(five)));

    nrbf::GameObjectDataList wide;
    wide._items.resize(300);
    wide._items[0] = nrbf::GameObjectData{7, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}};
    wide._items[1] = nrbf::GameObjectData{8, {}};
    wide._size = 2;
    wide._version = 41;
    cases.push_back(ListCase("WideCapacity", wide));

    nrbf::GameObjectDataList holes;
    holes._items.resize(6);
    holes._items[1] = nrbf::GameObjectData{5, {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f}};
    holes._items[4] = nrbf::GameObjectData{6, {0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f}};
    holes._size = 5;
    holes._version = 9;
    cases.push_back(ListCase("EmptySlotsWithinCount", holes));
    return cases;
}

class OurFiles : public Interop, public ::testing::WithParamInterface<OurCase> {};

// The platform reads our file field for field, writes it again, and we read its file back to the
// same value.
TEST_P(OurFiles, PlatformReadsThemAndRoundTrips) {
    const OurCase& c = GetParam();
    const fs::path ours = dir_.path() / "ours.bin";
    const fs::path theirs = dir_.path() / "theirs.bin";
    WriteBytes(ours, c.bytes);
    const RunResult r = RunInterop(dir_, {"copy", c.kind, ours.string(), theirs.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.dump);
    const auto back = ReadBytes(theirs);
    EXPECT_TRUE(c.same(back)) << DumpFile(c.kind, back);
    // What the platform writes for our value is what we wrote.
    EXPECT_EQ(back, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(RecordFiles, OurFiles, ::testing::ValuesIn(OurCases()),
                         [](const ::testing::TestParamInfo<OurCase>& info) { return info.param.name; });

}  // namespace
