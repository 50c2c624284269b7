#include "engine/render/texture2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>


namespace engine {
namespace {

std::uint8_t ToByte(float channel) {
    const float clamped = std::clamp(channel, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), mipChain_(mipChain) {
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * static_cast<std::size_t>(bytesPerPixel()), 0);
}

Texture2D::~Texture2D() = default;

void Texture2D::PaintOnFirstUse(std::function<void(Texture2D&)> paint) { paint_ = std::move(paint); }

void Texture2D::PaintNow() const {
    // Taken out first: the paint itself sets pixels.
    const std::function<void(Texture2D&)> paint = std::move(paint_);
    paint_ = nullptr;
    paint(const_cast<Texture2D&>(*this));
}

void Texture2D::SetGpu(std::shared_ptr<GpuData> data) { gpu_ = std::move(data); }

int Texture2D::WrapX(int x) const {
    if (wrapMode == TextureWrapMode::Clamp) return std::clamp(x, 0, width_ - 1);
    const int m = x % width_;
    return m < 0 ? m + width_ : m;
}

int Texture2D::WrapY(int y) const {
    if (wrapMode == TextureWrapMode::Clamp) return std::clamp(y, 0, height_ - 1);
    const int m = y % height_;
    return m < 0 ? m + height_ : m;
}

std::size_t Texture2D::Offset(int x, int y) const {
    return (static_cast<std::size_t>(WrapY(y)) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(WrapX(x))) *
           static_cast<std::size_t>(bytesPerPixel());
}

Color Texture2D::GetPixel(int x, int y) const {
    Painted();
    const std::uint8_t* p = pixels_.data() + Offset(x, y);
    const float a = format_ == TextureFormat::RGB24 ? 1.0f : static_cast<float>(p[3]) / 255.0f;
    return {static_cast<float>(p[0]) / 255.0f, static_cast<float>(p[1]) / 255.0f, static_cast<float>(p[2]) / 255.0f, a};
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
    Painted();
    std::uint8_t* p = pixels_.data() + Offset(x, y);
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    if (format_ == TextureFormat::RGBA32) p[3] = ToByte(color.a);
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> colors;
    colors.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) colors.push_back(GetPixel(x, y));
    }
    return colors;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        throw std::invalid_argument("Texture2D::SetPixels: colour count differs from the pixel count");
    }
    SetPixels(0, 0, width_, height_, colors);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || x + blockWidth > width_ || y + blockHeight > height_) {
        throw std::out_of_range("Texture2D::SetPixels: block outside the picture");
    }
    if (colors.size() != static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight)) {
        throw std::invalid_argument("Texture2D::SetPixels: colour count differs from the block size");
    }
    std::size_t i = 0;
    for (int row = 0; row < blockHeight; ++row) {
        for (int column = 0; column < blockWidth; ++column) SetPixel(x + column, y + row, colors[i++]);
    }
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Texel space with texel centres on whole numbers.
    const float x = u * static_cast<float>(width_) - 0.5f;
    const float y = v * static_cast<float>(height_) - 0.5f;
    const float fx0 = std::floor(x);
    const float fy0 = std::floor(y);
    const float tx = x - fx0;
    const float ty = y - fy0;
    const int x0 = static_cast<int>(fx0);
    const int y0 = static_cast<int>(fy0);
    const Color bottom = Mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    const Color top = Mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Mix(bottom, top, ty);
}


}  // namespace engine
