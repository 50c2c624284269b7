// Captures drawn by the real renderer: the picture has the render target's size whatever the
// screen's, and a save carries it as a 256 x 256 JPEG.

#include <memory>

#include "codec/image/base64.h"
#include "codec/image/jpeg.h"
#include "engine/camera/camera.h"
#include "engine/core/screen.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/renderer.h"
#include "game/saves/read_screen.h"
#include "game/saves/save_scene.h"
#include "tests/game/saves/save_fixture.h"

using nlohmann::ordered_json;

namespace {

class CaptureTest : public SaveTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(context_.Open(540, 960)) << "needs an offscreen OpenGL context: " << context_.error();
        headless_ = false;
        SaveTest::SetUp();
        engine_->Module<engine::Renderer>();
    }
    engine::OffscreenContext context_;
};

}  // namespace

TEST_F(CaptureTest, CaptureHasTheTargetSizeAndTurnsTheCameraOffAgain) {
    OpenGame(4, 1, 3);
    engine::Camera* capture = ReadScreen::FindCaptureCamera();
    ASSERT_NE(capture, nullptr);
    EXPECT_FALSE(capture->gameObject().activeSelf());
    ASSERT_EQ(engine::GetTargetTexture(*capture)->width(), save_scene::kCaptureSize);
    ReadScreen& reader = *save().GetComponent<ReadScreen>();
    std::shared_ptr<engine::Texture2D> picture;
    int calls = 0;
    reader.StartCoroutine(reader.CaptureScreen([&](std::shared_ptr<engine::Texture2D> p) {
        ++calls;
        picture = std::move(p);
    }));
    EXPECT_TRUE(capture->gameObject().activeSelf());
    // Drawn in the first frame, read in the second, handed over in the third.
    Frame(2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(capture->gameObject().activeSelf());
    Frame();
    ASSERT_EQ(calls, 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), save_scene::kCaptureSize);
    EXPECT_EQ(picture->height(), save_scene::kCaptureSize);
    EXPECT_EQ(picture->format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(capture->gameObject().activeSelf());
    // The camera drew the scene: the sky colour of the main camera fills the top corners.
    const engine::Color sky = picture->GetPixel(2, save_scene::kCaptureSize - 3);
    EXPECT_NEAR(sky.b, 0.96f, 0.02f);
    EXPECT_NEAR(sky.r, 0.53f, 0.02f);
}

TEST_F(CaptureTest, SaveStoresA256JpegOnceThePictureIsTaken) {
    OpenGame(4, 1, 4);
    engine::GameObject* canvas = engine::GameObject::Find("Canvas");
    save().SaveGame();
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(save().pendingSaves(), 1);
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey(GameUtils::SaveTrack));
    Frame(3);
    EXPECT_EQ(save().pendingSaves(), 0);
    EXPECT_TRUE(canvas->activeSelf());
    const ordered_json doc = Collection()[save().saveId()];
    ASSERT_TRUE(doc.contains("img"));
    const auto bytes = base64::Decode(doc["img"].get<std::string>()).value();
    const auto decoded = jpeg::Decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 256);
    EXPECT_EQ(decoded->height, 256);
    // "img" is the last member.
    EXPECT_EQ((--doc.end()).key(), "img");
}

TEST_F(CaptureTest, TwoRoomSavesTakenTogetherKeepTheirOwnIds) {
    OpenGame(4, 1, 5);
    supply().isOnline = true;
    save().SaveGame();
    const std::string first = save().saveId();
    save().SaveGame();
    const std::string second = save().saveId();
    ASSERT_NE(first, second);
    Frame(4);
    EXPECT_EQ(save().pendingSaves(), 0);
    // Each picture lands on the save it was taken for, not on the newest id.
    const ordered_json collection = Collection();
    ASSERT_EQ(collection.size(), 2u);
    EXPECT_EQ(collection[first]["id"], first);
    EXPECT_EQ(collection[second]["id"], second);
    EXPECT_TRUE(collection[first].contains("img"));
    EXPECT_TRUE(collection[second].contains("img"));
}
