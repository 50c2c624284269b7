#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"

namespace engine {
class Camera;
}

// Marks the capture camera's object; no behaviour.
class CaptureGame : public engine::Component {};

// Track pictures for the saves: renders the scene through the capture camera (the camera on
// the main camera's first child, drawing into its own render target), shrinks the picture
// and turns it into text, and turns such text back into a picture. Sits beside SaveRaceTrack.
class ReadScreen : public engine::Component {
public:
    using PictureCallback = std::function<void(std::shared_ptr<engine::Texture2D> picture)>;

    // Runs over three frames: turns the capture camera on for the rest of this frame, reads
    // its picture in the next one (the engine draws after the end-of-frame step) and turns
    // it off, and hands the picture over a frame later. With nothing to draw
    // with (headless, no capture camera or no render target) the callback gets null at once.
    engine::Coroutine CaptureScreen(PictureCallback callback);

    // The capture camera of the current scene, or null.
    static engine::Camera* FindCaptureCamera();

    // A new RGB24 picture of the target's size holding its pixels (black when nothing can be
    // read).
    static std::shared_ptr<engine::Texture2D> toTexture2D(const engine::RenderTexture& rTex);
    // A w x h picture in source's format, with mip levels; destination pixel (x, y) is the
    // bilinear sample of source at (x / w, y / h).
    static std::shared_ptr<engine::Texture2D> ScaleTexture(const engine::Texture2D& source, int targetWidth, int targetHeight);
    // Base64 of a quality-75 JPEG of the picture; empty when it cannot be encoded.
    static std::string TextureToString(const engine::Texture2D& tex);
    // The picture from TextureToString text, in the image's own size; null (with a log line)
    // when the text is not base64 of a JPEG.
    static std::shared_ptr<engine::Texture2D> StringToSprite(const std::string& binary);
};
