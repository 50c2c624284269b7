// A headless game, run as a player runs the command, opens neither the window system's library
// (SDL and its video, sound and input back ends) nor the HTTP library: loading them is most
// of what starting the program costs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The command's standard output and, after a line "--- loader ---", the loader's account of
// every library it opened (LD_DEBUG=files).
std::string RunGame(const std::string& arguments) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "gridracer_headless_libraries";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::filesystem::path loader = data / "loader.txt";
    const std::string command = "GRIDRACER_DATA_DIR=" + data.string() + " LD_DEBUG=files LD_DEBUG_OUTPUT=" + loader.string() + " " +
                                GRIDRACER_BINARY " " + arguments + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    out += "--- loader ---\n";
    // LD_DEBUG_OUTPUT appends the process id to the file name.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().filename().string().rfind("loader.txt", 0) != 0) continue;
        if (FILE* file = std::fopen(entry.path().c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) out.append(buffer, n);
            std::fclose(file);
        }
    }
    std::filesystem::remove_all(data);
    return out;
}

TEST(HeadlessLibraries, AHeadlessGameOpensNeitherSdlNorLibcurl) {
    for (const char* arguments : {"--headless --width 4 --seed 1", "--headless --frames 20"}) {
        const std::string out = RunGame(arguments);
        const std::string loader = out.substr(out.find("--- loader ---"));
        // The loader did report: the C library is always among what it opened.
        ASSERT_NE(loader.find("file=libc.so.6"), std::string::npos) << arguments << "\n" << out;
        EXPECT_EQ(loader.find("file=libSDL2"), std::string::npos) << arguments;
        EXPECT_EQ(loader.find("file=libcurl"), std::string::npos) << arguments;
    }
    // The game itself ran to its results.
    EXPECT_NE(RunGame("--headless --width 4 --seed 1").find("Total time"), std::string::npos);
}

}  // namespace
