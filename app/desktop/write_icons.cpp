// Writes the game's icon into the hicolor theme layout below a folder, at build time:
// FOLDER/hicolor/NxN/apps/gridracer.png for every installed size.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/desktop/app_icon.h"
#include "engine/render/png_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gridracer_icons FOLDER\n";
        return 2;
    }
    for (const int size : app_icon::kSizes) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / "hicolor" / (edge + "x" + edge) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const auto bytes = engine::png::Encode(size, size, 4, app_icon::Draw(size));
        std::ofstream out(folder / "gridracer.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "gridracer_icons: cannot write " << (folder / "gridracer.png").string() << "\n";
            return 1;
        }
    }
    return 0;
}
