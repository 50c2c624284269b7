#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"

namespace engine {

enum class TextureFormat {
    // Four 8-bit channels: red, green, blue, alpha.
    RGBA32,
    // Three 8-bit channels: red, green, blue (alpha reads as 1).
    RGB24,
};

// What a sample outside 0..1 reads.
enum class TextureWrapMode { Repeat, Clamp };
// How the GPU samples between texels.
enum class FilterMode { Point, Bilinear };

// A picture of 8-bit channels, rows stored bottom row first (texture coordinate (0, 0) is the
// bottom-left corner). Pixels live on the CPU; the GPU copy is made on the first draw after
// Apply or any pixel change, so a texture works with no graphics context.
class Texture2D {
public:
    // Black with alpha 0 (RGBA32) or plain black (RGB24). width and height below 1 count as 1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // Shown in logs.
    std::string name;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }

    // Paints the pixels the first time anything reads or changes them (the renderer included),
    // not now: a picture made at start-up that is never drawn, as without a window, costs
    // nothing. A paint still waiting is replaced.
    void PaintOnFirstUse(std::function<void(Texture2D&)> paint);

    // Pixel (x, y) counted from the bottom-left; coordinates outside the picture follow
    // wrapMode.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& color);
    // All pixels, row by row from the bottom row.
    std::vector<Color> GetPixels() const;
    // Throws std::invalid_argument unless there is exactly one colour per pixel.
    void SetPixels(const std::vector<Color>& colors);
    // Fills a block; the block must lie inside the picture (std::out_of_range otherwise).
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);

    // Bilinear sample at normalised coordinates. Texel centres sit at ((i + 0.5) / width,
    // (j + 0.5) / height); the four nearest texels are weighed by distance, and neighbours
    // past the border follow wrapMode (wrapping round, or repeating the edge texel).
    Color GetPixelBilinear(float u, float v) const;

    // The raw bytes, bottom row first; changing them through rawData needs Apply.
    const std::vector<std::uint8_t>& rawData() const {
        Painted();
        return pixels_;
    }
    std::vector<std::uint8_t>& rawData() {
        Painted();
        return pixels_;
    }
    // Marks the pixels as changed so the next draw uploads them (and rebuilds mip levels).
    void Apply() {
        Painted();
        ++version_;
    }
    std::uint64_t version() const {
        Painted();
        return version_;
    }

    // The GPU copy, made and released by the renderer's code (gl_objects); null until the
    // first draw. Shared ownership lets this side hold it without knowing the GPU's types.
    struct GpuData;
    GpuData* gpu() const { return gpu_.get(); }
    void SetGpu(std::shared_ptr<GpuData> data);

private:
    // Runs a waiting paint.
    void Painted() const {
        if (paint_) PaintNow();
    }
    void PaintNow() const;
    std::size_t Offset(int x, int y) const;
    int WrapX(int x) const;
    int WrapY(int y) const;

    int width_;
    int height_;
    TextureFormat format_;
    bool mipChain_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 1;
    std::shared_ptr<GpuData> gpu_;
    // Pixels are the picture's contents, and reading them paints them first.
    mutable std::function<void(Texture2D&)> paint_;
};

}  // namespace engine
