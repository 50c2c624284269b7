#include "game/saves/read_screen.h"

#include <vector>

#include "codec/image/base64.h"
#include "codec/image/jpeg.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/render/camera_target.h"
#include "engine/render/graphics.h"
#include "engine/services/log.h"

using engine::Texture2D;
using engine::TextureFormat;

namespace {

constexpr int kJpegQuality = 75;

}  // namespace

engine::Camera* ReadScreen::FindCaptureCamera() {
    engine::Camera* main = engine::Camera::main();
    if (!main) return nullptr;
    engine::Transform* first = main->transform().GetChild(0);
    return first ? first->gameObject().GetComponent<engine::Camera>() : nullptr;
}

engine::Coroutine ReadScreen::CaptureScreen(PictureCallback callback) {
    engine::Camera* camera = FindCaptureCamera();
    const std::shared_ptr<engine::RenderTexture> target = camera ? engine::GetTargetTexture(*camera) : nullptr;
    if (!engine::GraphicsAvailable() || !target) {
        if (callback) callback(nullptr);
        co_return;
    }
    engine::Ref<engine::GameObject> cameraObject(&camera->gameObject());
    auto picture = std::make_shared<Texture2D>(target->width(), target->height(), TextureFormat::RGB24, false);
    cameraObject->SetActive(true);
    co_await engine::EndOfFrame{};
    // The engine draws right after the end-of-frame step: the finished picture is there
    // from the next frame on.
    co_await engine::NextFrame{};
    bool read = false;
    if (engine::GameObject* live = cameraObject.Get()) {
        if (std::shared_ptr<Texture2D> frame = toTexture2D(*target); frame) {
            picture->rawData() = frame->rawData();
            read = true;
        }
        live->SetActive(false);
    }
    picture->Apply();
    co_await engine::NextFrame{};
    if (callback) callback(read ? picture : nullptr);
}

std::shared_ptr<Texture2D> ReadScreen::toTexture2D(const engine::RenderTexture& rTex) {
    auto picture = std::make_shared<Texture2D>(rTex.width(), rTex.height(), TextureFormat::RGB24, false);
    rTex.ReadPixels(*picture);
    picture->Apply();
    return picture;
}

std::shared_ptr<Texture2D> ReadScreen::ScaleTexture(const Texture2D& source, int targetWidth, int targetHeight) {
    auto result = std::make_shared<Texture2D>(targetWidth, targetHeight, source.format(), true);
    const int w = result->width();
    const int h = result->height();
    std::vector<engine::Color> colors(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const float stepU = 1.0f / static_cast<float>(w);
    const float stepV = 1.0f / static_cast<float>(h);
    for (std::size_t p = 0; p < colors.size(); ++p) {
        const int x = static_cast<int>(p % static_cast<std::size_t>(w));
        const int y = static_cast<int>(p / static_cast<std::size_t>(w));
        colors[p] = source.GetPixelBilinear(stepU * static_cast<float>(x), stepV * static_cast<float>(y));
    }
    result->SetPixels(colors);
    result->Apply();
    return result;
}

std::string ReadScreen::TextureToString(const Texture2D& tex) {
    const auto bytes = jpeg::Encode(tex.rawData(), tex.width(), tex.height(), tex.bytesPerPixel(), kJpegQuality, true);
    if (!bytes) {
        engine::Log::Line("Track saves: the picture of ", tex.width(), "x", tex.height(), " could not be encoded");
        return {};
    }
    return base64::Encode(*bytes);
}

std::shared_ptr<Texture2D> ReadScreen::StringToSprite(const std::string& binary) {
    const auto bytes = base64::Decode(binary);
    if (!bytes) {
        engine::Log::Info("Track saves: a picture text is not base64; the card keeps its own picture");
        return nullptr;
    }
    const auto decoded = jpeg::Decode(*bytes);
    if (!decoded) {
        engine::Log::Info("Track saves: a picture text is not a JPEG; the card keeps its own picture");
        return nullptr;
    }
    auto picture = std::make_shared<Texture2D>(decoded->width, decoded->height, TextureFormat::RGB24, false);
    // Our pictures keep the bottom row first; the JPEG brings the top row first.
    const std::size_t row = static_cast<std::size_t>(decoded->width) * 3;
    std::vector<std::uint8_t>& pixels = picture->rawData();
    for (int y = 0; y < decoded->height; ++y) {
        const std::size_t from = static_cast<std::size_t>(decoded->height - 1 - y) * row;
        std::copy_n(decoded->pixels.begin() + static_cast<std::ptrdiff_t>(from), row, pixels.begin() + static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(row));
    }
    picture->name = "SavePicture";
    picture->Apply();
    return picture;
}
