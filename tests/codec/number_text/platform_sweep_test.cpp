// Our float texts against the platform's own runtime (Mono): the default text, "{0:0.0}" and
// "{0:0}" of random bit patterns, game-like values and exact halves, value for value.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codec/number_text/number_text.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(FLOAT_TEXT_DIR) / "FloatText.exe";

// The values of the sweep: a third random bit patterns (every range, denormals, NaNs and
// infinities among them), a third values as the game makes them (positions, speeds and times
// in a few hundred units, hundredths and their halves), a third exact halves at the 7th
// significant digit or at the first place after the point.
std::vector<float> SweepValues(std::uint32_t seed, int count) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> game(-1000.0f, 1000.0f);
    std::uniform_int_distribution<int> whole(1'000'000, 8'388'607);
    std::uniform_int_distribution<int> sixtyfourths(-640'000, 640'000);
    std::vector<float> values;
    values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        switch (i % 6) {
            case 0:
            case 1: values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random()))); break;
            case 2: values.push_back(game(random)); break;
            case 3: values.push_back(std::round(game(random) * 100.0f) / 100.0f + 0.005f); break;
            case 4: values.push_back(static_cast<float>(whole(random)) + 0.5f); break;
            default: values.push_back(static_cast<float>(sixtyfourths(random)) / 64.0f); break;
        }
    }
    return values;
}

TEST(PlatformSweepTest, TextsMatchThePlatformsRuntime) {
    ASSERT_EQ(std::system("command -v mono >/dev/null 2>&1"), 0)
        << "mono is not installed: run scripts/setup (it installs scripts/packages/nrbf.txt)";
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram << " was not built: mcs is missing; run scripts/setup and build again";

    const std::uint32_t seed = std::random_device{}();
    SCOPED_TRACE("sweep seed " + std::to_string(seed));
    const std::vector<float> values = SweepValues(seed, 300'000);

    TempDir dir("float-text");
    const fs::path in = dir.path() / "bits.txt";
    const fs::path out = dir.path() / "texts.txt";
    {
        std::ofstream bits(in);
        for (float value : values) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08x\n", std::bit_cast<std::uint32_t>(value));
            bits << hex;
        }
    }
    const std::string command = "mono '" + kProgram.string() + "' <'" + in.string() + "' >'" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream texts(out);
    std::string line;
    std::size_t i = 0;
    int mismatches = 0;
    for (; std::getline(texts, line) && i < values.size(); ++i) {
        const float value = values[i];
        const std::string ours = codec::FormatGeneral(value) + "\t" + codec::FormatFixed(value, 1) + "\t" +
                                 codec::FormatFixed(value, 0);
        if (ours != line && ++mismatches <= 20) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08x", std::bit_cast<std::uint32_t>(value));
            ADD_FAILURE() << hex << ": the platform writes \"" << line << "\", we write \"" << ours << "\"";
        }
    }
    EXPECT_EQ(i, values.size()) << "the platform's program wrote fewer lines than values";
    EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}

}  // namespace
