#include "include_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Our own tree: the files and the headers they include have a direction everywhere.
TEST(SourceTreeTest, NoFilesIncludeEachOtherInACircle) {
    const include_graph::Graph graph = include_graph::Read(GRIDRACER_SOURCE_DIR);
    ASSERT_GT(graph.size(), 100u) << "the tree was not found at " << GRIDRACER_SOURCE_DIR;
    EXPECT_EQ(include_graph::Circles(graph), std::vector<std::string>{});
}

}  // namespace
