#include "engine/render/render_texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/render/graphics.h"
#include "engine/services/log.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depthBits_(depthBits) {}

RenderTexture::~RenderTexture() {
    if (framebuffer_ == 0 || !GraphicsAvailable()) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

bool RenderTexture::Create() const {
    if (framebuffer_ != 0) return true;
    if (failed_) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depthBits_ > 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, depthBits_ > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Line("Render texture ", width_, "x", height_, " is not usable on this GPU");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
        framebuffer_ = color_ = depth_ = 0;
        failed_ = true;
        return false;
    }
    return true;
}

bool RenderTexture::Bind() const {
    if (!GraphicsAvailable() || !Create()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    return true;
}

bool RenderTexture::ReadPixels(Texture2D& picture) const {
    if (!Bind()) return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels gives the bottom row first, the order pictures keep.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const int w = std::min(width_, picture.width());
    const int h = std::min(height_, picture.height());
    const int bpp = picture.bytesPerPixel();
    auto& out = picture.rawData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* src = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
            std::uint8_t* dst = out.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width()) + static_cast<std::size_t>(x)) * static_cast<std::size_t>(bpp);
            std::memcpy(dst, src, static_cast<std::size_t>(bpp));
        }
    }
    picture.Apply();
    return true;
}

std::shared_ptr<Texture2D> RenderTexture::ReadPixelsRGB24() const {
    auto picture = std::make_shared<Texture2D>(width_, height_, TextureFormat::RGB24);
    ReadPixels(*picture);
    return picture;
}

}  // namespace engine
