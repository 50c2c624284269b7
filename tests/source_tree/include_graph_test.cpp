#include "include_graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>

#include "tests/support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A small tree: a.cpp uses b, b.cpp uses a through its folder-relative name, c only includes
// its own header and a; the build tree and node_modules hold a circle of their own.
class IncludeGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(root_ / "lib/a.h", "#pragma once\n");
        Write(root_ / "lib/a.cpp", "#include \"lib/a.h\"\n#include \"lib/b.h\"\n#include <vector>\n");
        Write(root_ / "lib/b.h", "#pragma once\n");
        Write(root_ / "lib/b.cpp", "#include \"b.h\"\n  #  include \"a.h\"\n");
        Write(root_ / "lib/c.h", "#pragma once\n#include \"lib/a.h\"\n");
        Write(root_ / "lib/c.cpp", "#include \"lib/c.h\"\n");
        Write(root_ / "build/CMakeCache.txt", "");
        Write(root_ / "build/x.cpp", "#include \"build/y.h\"\n");
        Write(root_ / "build/y.cpp", "#include \"build/x.h\"\n");
        Write(root_ / "build/x.h", "");
        Write(root_ / "build/y.h", "");
        Write(root_ / "server/node_modules/p.cpp", "#include \"q.h\"\n");
        Write(root_ / "server/node_modules/q.cpp", "#include \"p.h\"\n");
    }
    TempDataFolder folder_{"include-graph"};
    fs::path root_ = folder_.path();
};

TEST_F(IncludeGraphTest, ACppAndItsHeaderAreOneNodeAndOnlyQuotedIncludesCount) {
    const include_graph::Graph graph = include_graph::Read(root_);
    const include_graph::Graph expected{{"lib/a", {"lib/b"}}, {"lib/b", {"lib/a"}}, {"lib/c", {"lib/a"}}};
    EXPECT_EQ(graph, expected);
}

TEST_F(IncludeGraphTest, NamesTheCircleAsAWalk) {
    EXPECT_EQ(include_graph::Circles(include_graph::Read(root_)), (std::vector<std::string>{"lib/a -> lib/b -> lib/a"}));
}

TEST_F(IncludeGraphTest, AGraphWithADirectionHasNoCircle) {
    Write(root_ / "lib/b.cpp", "#include \"b.h\"\n");
    EXPECT_TRUE(include_graph::Circles(include_graph::Read(root_)).empty());
}

// The circles still to undo, each as the files that reach each other through it. One may
// lose files, never gain any; a circle outside them, or a group mended but still listed, fails.
const std::vector<std::set<std::string>> kCirclesToUndo{
    // An object, the components it holds and the transform that holds its children.
    {"engine/core/component", "engine/core/game_object", "engine/core/transform"},
};

bool Within(const std::set<std::string>& group, const std::set<std::string>& allowed) {
    return std::includes(allowed.begin(), allowed.end(), group.begin(), group.end());
}

// Our own tree: the files and the headers they include have a direction everywhere but in the
// circles still listed above.
TEST(SourceTreeTest, NoFilesIncludeEachOtherInANewCircle) {
    const include_graph::Graph graph = include_graph::Read(GRIDRACER_SOURCE_DIR);
    ASSERT_GT(graph.size(), 100u) << "the tree was not found at " << GRIDRACER_SOURCE_DIR;
    const auto groups = include_graph::Groups(graph);
    const auto circles = include_graph::Circles(graph);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const bool listed = std::any_of(kCirclesToUndo.begin(), kCirclesToUndo.end(),
                                        [&](const auto& allowed) { return Within(groups[i], allowed); });
        EXPECT_TRUE(listed) << "include circle: " << circles[i];
    }
    for (const auto& allowed : kCirclesToUndo) {
        const bool stillThere = std::any_of(groups.begin(), groups.end(), [&](const auto& group) { return Within(group, allowed); });
        EXPECT_TRUE(stillThere) << "the circle of " << *allowed.begin() << " is undone: take it off the list";
    }
}

}  // namespace
