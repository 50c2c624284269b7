#pragma once

#include <memory>

#include "engine/render/texture2d.h"

namespace engine {

// An off-screen picture a camera draws into: a colour buffer (RGBA8) and a depth buffer of a
// fixed size. The GPU objects are made on first use; without a graphics context the texture
// is only its size.
class RenderTexture {
public:
    // Sizes below 1 count as 1.
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int depthBits() const { return depthBits_; }

    // A new RGB24 picture of this size holding the rendered pixels, rows bottom first like
    // every Texture2D. Black when nothing could be read (no graphics context).
    std::shared_ptr<Texture2D> ReadPixelsRGB24() const;
    // Copies the rendered pixels into picture (from its bottom-left corner, as far as both
    // sizes reach). Returns false, leaving the picture untouched, without a graphics context.
    bool ReadPixels(Texture2D& picture) const;

    // Makes the framebuffer (creating it on first use) the drawing target and sets the
    // viewport to its size. False without a graphics context or when the GPU refused it.
    bool Bind() const;
    // The framebuffer object, 0 before the first Bind.
    unsigned framebuffer() const { return framebuffer_; }
    // The colour texture the camera drew, 0 before the first Bind.
    unsigned colorTexture() const { return color_; }

private:
    bool Create() const;

    int width_;
    int height_;
    int depthBits_;
    mutable unsigned framebuffer_ = 0;
    mutable unsigned color_ = 0;
    mutable unsigned depth_ = 0;
    mutable bool failed_ = false;
};

}  // namespace engine
