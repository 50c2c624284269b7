#pragma once

// Runs the record files' interop program on Mono (the platform's own BinaryFormatter) and
// dumps record values in its format, so that a test compares the two sides' readings as text.
// The including target defines NRBF_INTEROP_DIR, the folder of Interop.exe.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "codec/nrbf/record_classes.h"
#include "tests/support/temp_dir.h"

namespace nrbf_interop {

namespace nrbf = codec::nrbf;
namespace fs = std::filesystem;

inline const fs::path kInteropExe = fs::path(NRBF_INTEROP_DIR) / "Interop.exe";

inline std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the C# program with the given arguments.
inline RunResult RunInterop(const TempDir& dir, const std::vector<std::string>& args) {
    const fs::path out = dir.path() / "stdout.txt";
    const fs::path err = dir.path() / "stderr.txt";
    std::string cmd = "mono " + Quote(kInteropExe.string());
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    RunResult r;
    r.status = std::system(cmd.c_str());
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

// --- dumps in the C# program's format ---

inline std::string Text(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out = "s:";
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string Bits(float f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "f:%08x", std::bit_cast<std::uint32_t>(f));
    return buf;
}

inline std::string Floats(const std::vector<float>& v) {
    std::string out = std::to_string(v.size());
    for (float f : v) out += " " + Bits(f);
    return out;
}

inline std::string Dump(const nrbf::GameAdapterData& d) {
    std::string out = "GameAdapterData\nsaverecordid " + std::to_string(d.saverecordid.size()) + "\n";
    for (const std::string& s : d.saverecordid) out += " " + Text(s) + "\n";
    return out;
}

inline std::string Dump(const nrbf::GamePlayData& d) {
    std::string out = "GamePlayData\n";
    out += "daytime " + Text(d.daytime) + "\n";
    out += "distance " + Bits(d.distance) + "\n";
    out += "playerid " + std::to_string(d.playerid) + "\n";
    out += "sizexz " + std::to_string(d.sizexz) + "\n";
    out += "sizey " + std::to_string(d.sizey) + "\n";
    out += "v0x " + Floats(d.v0x) + "\n";
    out += "v0y " + Floats(d.v0y) + "\n";
    out += "v0z " + Floats(d.v0z) + "\n";
    out += "v1x " + Floats(d.v1x) + "\n";
    out += "v1y " + Floats(d.v1y) + "\n";
    out += "v1z " + Floats(d.v1z) + "\n";
    return out;
}

inline std::string Dump(const nrbf::GameObjectDataList& l) {
    std::string out = "List capacity " + std::to_string(l._items.size()) + " size " + std::to_string(l._size) +
                      " version " + std::to_string(l._version) + "\n";
    for (const auto& slot : l._items) {
        if (!slot) {
            out += " null\n";
        } else {
            out += " id " + std::to_string(slot->id) + " transform " + Floats(slot->objecttransform) + "\n";
        }
    }
    return out;
}

// Our dump of a file, or the reader's error.
inline std::string DumpFile(const std::string& kind, const std::vector<std::uint8_t>& bytes) {
    if (kind == "index") {
        auto r = nrbf::ReadGameAdapterData(bytes);
        return r ? Dump(*r) : "error: " + r.error().reason;
    }
    if (kind == "info") {
        auto r = nrbf::ReadGamePlayData(bytes);
        return r ? Dump(*r) : "error: " + r.error().reason;
    }
    auto r = nrbf::ReadGameObjectDataList(bytes);
    return r ? Dump(*r) : "error: " + r.error().reason;
}

// Whether Mono and the compiled program are there.
inline bool Available() { return std::system("command -v mono >/dev/null 2>&1") == 0 && fs::exists(kInteropExe); }

}  // namespace nrbf_interop
