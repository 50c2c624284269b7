#include "engine/render/texture2d.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/gl_objects.h"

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

void Texture2D::SetGpu(std::unique_ptr<GpuData> data) { gpu_ = std::move(data); }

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
    const std::uint8_t* p = pixels_.data() + Offset(x, y);
    const float a = format_ == TextureFormat::RGB24 ? 1.0f : static_cast<float>(p[3]) / 255.0f;
    return {static_cast<float>(p[0]) / 255.0f, static_cast<float>(p[1]) / 255.0f, static_cast<float>(p[2]) / 255.0f, a};
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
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

GLuint UploadTexture(Texture2D& texture) {
    Texture2D::GpuData* gpu = texture.gpu();
    if (!gpu) {
        auto created = std::make_unique<Texture2D::GpuData>();
        glGenTextures(1, &created->texture);
        gpu = created.get();
        texture.SetGpu(std::move(created));
    }
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    if (gpu->version != texture.version()) {
        const bool rgb = texture.format() == TextureFormat::RGB24;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL reads rows bottom first, as the picture stores them.
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, texture.width(), texture.height(), 0, rgb ? GL_RGB : GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.rawData().data());
        if (texture.mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
        gpu->version = texture.version();
    }
    // Sampling state can change without a pixel change, so it is set on every bind.
    const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool point = texture.filterMode == FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint minFilter = texture.mipChain() ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                               : (point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    return gpu->texture;
}

}  // namespace engine
