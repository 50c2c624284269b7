#include "engine/services/late_library.h"

#include <dlfcn.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// zlib: on every machine the game builds on, and not linked into this test.
constexpr const char* kZlib = "libz.so.1";

bool Loaded(const char* file) {
    void* handle = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// The library is opened by the first call into it, not before, and the function it answers is
// the library's own.
TEST(LateLibrary, OpensTheLibraryOnTheFirstCallAndAnswersItsFunction) {
    ASSERT_FALSE(Loaded(kZlib)) << "the test needs a library the program has not loaded yet";
    engine::LateLibrary zlib(kZlib);
    EXPECT_FALSE(Loaded(kZlib));
    auto* version = zlib.Function<decltype(::zlibVersion)>("zlibVersion");
    EXPECT_TRUE(Loaded(kZlib));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::strncmp(version(), "1.", 2), 0) << version();
    // A second function comes from the same library.
    auto* crc = zlib.Function<decltype(::crc32)>("crc32");
    const char text[] = "123456789";
    EXPECT_EQ(crc(0, reinterpret_cast<const Bytef*>(text), 9), 0xCBF43926u);
}

// A library or a function that is not there ends the program with a line that names it (as the
// loader does for a library missing at start), never a crash on a null function.
TEST(LateLibraryDeathTest, AMissingLibraryOrFunctionEndsTheProgramWithItsName) {
    EXPECT_EXIT(engine::LateLibrary("libgridracer-no-such-library.so.0").Function<void()>("Anything"), testing::ExitedWithCode(127),
                "cannot open libgridracer-no-such-library.so.0");
    EXPECT_EXIT(engine::LateLibrary(kZlib).Function<void()>("gridracer_no_such_function"), testing::ExitedWithCode(127),
                "libz.so.1 has no gridracer_no_such_function");
}

}  // namespace
