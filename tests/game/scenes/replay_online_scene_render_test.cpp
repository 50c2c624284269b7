#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/png_writer.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/services/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui_draw/ui_renderer.h"
#include "game/online/network_client.h"
#include "game/race/car_ai.h"
#include "game/race/start_point.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_manager.h"
#include "game/ui/scene_widgets.h"
#include "game/shell/game_utils.h"
#include "tests/support/recorded_race.h"
#include "tests/support/temp_data_folder.h"

using engine::Color;
namespace palette = scene_widgets::palette;

namespace {

struct Screen {
    int width;
    int height;
};

// The replay or online game scene drawn with its interface into a picture at a phone and a
// desktop size, which is also written next to the test (scene4-540x960.png, ...) for people
// to look at.
class ReplayOnlineRenderTest : public ::testing::TestWithParam<Screen> {
protected:
    static void SetUpTestSuite() { RecordedRace::Id(); }

    void SetUp() override {
        width_ = GetParam().width;
        height_ = GetParam().height;
        folder_ = std::make_unique<TempDataFolder>("scenes34-render");
        ASSERT_TRUE(context_.Open(width_, height_)) << "needs an offscreen OpenGL context: " << context_.error();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineOptions{.headless = false, .screenWidth = width_, .screenHeight = height_});
        engine_->Module<engine::Renderer>();
        interface_ = &engine_->Module<engine::ui_draw::UiRenderer>();
        scene_list::RegisterAll();
    }
    void TearDown() override {
        engine_.reset();
        folder_.reset();
    }

    void Render(int scene) {
        engine::SceneManager::LoadScene(scene);
        engine_->Step(1.0f / 60.0f);
        Draw("scene" + std::to_string(scene));
    }

    // Draws the running scene into picture_ (and a file named after what, with the size).
    void Draw(const std::string& what) {
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        target_ = std::make_shared<engine::RenderTexture>(width_, height_);
        engine::SetTargetTexture(*camera, target_);
        interface_->target = target_;
        engine_->Step(1.0f / 60.0f);
        picture_ = target_->ReadPixelsRGB24();
        ASSERT_NE(picture_, nullptr);
        engine::png::Write(what + "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".png", *picture_);
    }

    // The colour at a point of a named element: u and v are shares of its width and height
    // from its lower left corner.
    Color AtElement(const std::string& name, float u = 0.5f, float v = 0.5f) const {
        engine::GameObject* object = engine::GameObject::Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object) return Color::black();
        const engine::Rect r = object->GetComponent<engine::ui::RectTransform>()->rect();
        return picture_->GetPixel(static_cast<int>(r.x + r.width * u), static_cast<int>(r.y + r.height * v));
    }

    static void ExpectNear(const Color& seen, const Color& expected, float tolerance, const std::string& what) {
        EXPECT_NEAR(seen.r, expected.r, tolerance) << what;
        EXPECT_NEAR(seen.g, expected.g, tolerance) << what;
        EXPECT_NEAR(seen.b, expected.b, tolerance) << what;
    }

    // The 3D view: sky along the top edge above the panels, lit green ground lower down.
    // groundRow: the share of the height (from the bottom) where the ground shows; none when
    // negative.
    void ExpectStage(float groundRow = 0.4f) const {
        ExpectNear(picture_->GetPixel(width_ / 2, height_ - 5), palette::kSky, 0.04f, "sky");
        if (groundRow < 0.0f) return;
        const Color ground = picture_->GetPixel(width_ / 2, static_cast<int>(static_cast<float>(height_) * groundRow));
        EXPECT_GT(ground.g, ground.r + 0.1f) << "ground";
        EXPECT_GT(ground.g, ground.b + 0.1f) << "ground";
        EXPECT_GT(ground.g, 0.3f) << "ground";
    }

    // Where a label's plate stands on screen: the box around its projected corners.
    struct Box {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    };
    static Box OnScreen(const engine::GameObject& label) {
        Box box;
        const auto* canvas = label.GetComponent<engine::ui::Canvas>();
        EXPECT_NE(canvas, nullptr) << "the label has no canvas, and the interface draws canvases only";
        if (!canvas) return box;
        for (const float u : {-0.5f, 0.5f}) {
            for (const float v : {-0.5f, 0.5f}) {
                const engine::Vector3 corner = label.transform().TransformPoint(engine::Vector3(u * canvas->size.x, v * canvas->size.y, 0.0f));
                const engine::Vector3 at = engine::Camera::main()->WorldToScreenPoint(corner);
                EXPECT_GT(at.z, 0.0f) << "the label is behind the camera";
                box.x0 = std::min(box.x0, static_cast<int>(at.x));
                box.y0 = std::min(box.y0, static_cast<int>(at.y));
                box.x1 = std::max(box.x1, static_cast<int>(at.x));
                box.y1 = std::max(box.y1, static_cast<int>(at.y));
            }
        }
        return box;
    }

    // The labels over the cars in this frame: the picture shows each one's white letters, and
    // its plate changes what is seen where it stands; drawn without them, the same moment
    // shows neither. No label covers another.
    void ExpectLabelsDrawn(const std::vector<engine::GameObject*>& labels, const std::string& what) {
        engine::Time::SetTimeScale(0.0f);
        Draw(what + "-labels");
        const std::shared_ptr<engine::Texture2D> withLabels = picture_;
        std::vector<Box> boxes;
        for (const engine::GameObject* label : labels) boxes.push_back(OnScreen(*label));
        for (engine::GameObject* label : labels) label->SetActive(false);
        Draw(what + "-no-labels");
        for (engine::GameObject* label : labels) label->SetActive(true);
        engine::Time::SetTimeScale(1.0f);

        const auto white = [](const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
        for (std::size_t car = 0; car < boxes.size(); ++car) {
            SCOPED_TRACE(what + ", car " + std::to_string(car));
            const Box& box = boxes[car];
            // A plate a few letters wide at least, on screen.
            EXPECT_GT(box.x1 - box.x0, width_ / 30);
            EXPECT_GT(box.y1 - box.y0, height_ / 80);
            int letters = 0, lettersWithout = 0, changed = 0, seen = 0;
            for (int y = std::max(box.y0, 0); y <= std::min(box.y1, height_ - 1); ++y) {
                for (int x = std::max(box.x0, 0); x <= std::min(box.x1, width_ - 1); ++x) {
                    const Color a = withLabels->GetPixel(x, y);
                    const Color b = picture_->GetPixel(x, y);
                    ++seen;
                    letters += white(a);
                    lettersWithout += white(b);
                    changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.15f;
                }
            }
            ASSERT_GT(seen, 0) << "the label is off the screen";
            EXPECT_GT(letters, lettersWithout + 20) << "no letters over the car";
            EXPECT_GT(changed, seen * 7 / 10) << "no plate over the car";
        }
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            for (std::size_t b = a + 1; b < boxes.size(); ++b) {
                const int across = std::min(boxes[a].x1, boxes[b].x1) - std::max(boxes[a].x0, boxes[b].x0);
                const int up = std::min(boxes[a].y1, boxes[b].y1) - std::max(boxes[a].y0, boxes[b].y0);
                EXPECT_FALSE(across > 0 && up > 0) << what << ": one label covers the other";
            }
        }
    }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<TempDataFolder> folder_;
    engine::OffscreenContext context_;
    std::unique_ptr<engine::Engine> engine_;
    engine::ui_draw::UiRenderer* interface_ = nullptr;
    std::shared_ptr<engine::RenderTexture> target_;
    std::shared_ptr<engine::Texture2D> picture_;
};

TEST_P(ReplayOnlineRenderTest, TheOnlineSceneShowsItsStagePanelsAndButtons) {
    Render(GameUtils::GameOnlineIndex);
    // Without a room the grid has no size, so its ground is not there to see.
    ExpectStage(-1.0f);
    // Button faces in their colours (left of their captions), cards white, fields light grey.
    ExpectNear(AtElement("BtnSend", 0.08f, 0.5f), palette::kAccent, 0.04f, "send button");
    ExpectNear(AtElement("BtnBackToMenu", 0.05f, 0.5f), palette::kAccent, 0.04f, "back button");
    ExpectNear(AtElement("ReadyArea", 0.5f, 0.05f), Color(1.0f, 1.0f, 1.0f), 0.06f, "ready card");
    ExpectNear(AtElement("ChatScroll", 0.5f, 0.5f), palette::kField, 0.06f, "chat list");
    // Out of the player's turn the countdown ring is empty: the card shows through it.
    ExpectNear(AtElement("CountdownRing", 0.5f, 0.95f), Color(1.0f, 1.0f, 1.0f), 0.06f, "empty countdown ring");
    ExpectNear(AtElement("WaitingLine", 0.03f, 0.5f), Color(1.0f, 1.0f, 1.0f), 0.06f, "waiting line");
}

TEST_P(ReplayOnlineRenderTest, TheReplaySceneShowsItsStageClockAndControls) {
    RecordedRace::CopyInto(folder_->path());
    engine::GameObject::Create("GameManager").AddComponent<GameManager>().currentRecordId = RecordedRace::Id();
    Render(GameUtils::GameRecordIndex);
    ExpectNear(picture_->GetPixel(width_ / 2, height_ - 5), palette::kSky, 0.04f, "sky");
    ExpectNear(AtElement("BtnPlayPause", 0.05f, 0.5f), palette::kGo, 0.04f, "play button");
    ExpectNear(AtElement("BtnRestart", 0.05f, 0.5f), palette::kApply, 0.04f, "restart button");
    ExpectNear(AtElement("RaceDisplay", 0.05f, 0.5f), Color(1.0f, 1.0f, 1.0f), 0.06f, "race display");
    // The chosen speed is marked in the accent colour, the others light.
    ExpectNear(AtElement("BtnSpeed1x", 0.05f, 0.5f), palette::kAccent, 0.04f, "chosen speed");
    ExpectNear(AtElement("BtnSpeed4x", 0.05f, 0.5f), palette::kField, 0.04f, "other speed");
}

TEST_P(ReplayOnlineRenderTest, AReplayWithoutItsFilesShowsTheMessageCard) {
    engine::GameObject::Create("GameManager").AddComponent<GameManager>().currentRecordId = "record000001012026";
    Render(GameUtils::GameRecordIndex);
    ExpectNear(AtElement("UnplayableCard", 0.5f, 0.95f), Color(1.0f, 1.0f, 1.0f), 0.06f, "message card");
    ExpectNear(AtElement("BtnBackToMenu", 0.05f, 0.5f), palette::kAccent, 0.04f, "back button");
}

// "You" and "Other" are drawn over the two cars, in the build view and in the race.
TEST_P(ReplayOnlineRenderTest, TheCarsNameLabelsAreDrawnOverTheCars) {
    using Project::Networking::NetworkClient;
    engine::SceneManager::LoadScene(GameUtils::MenuIndex);
    engine_->Step(0.02f);
    auto& client = engine::GameObject::Create("NetworkClient").AddComponent<NetworkClient>();
    client.autoConnect = false;
    client.loadMenuOnStart = false;
    engine_->Step(0.02f);
    const auto handle = [&](const std::string& event, const nlohmann::ordered_json& payload) {
        client.HandleForTest(event, nlohmann::ordered_json::array({payload}));
        engine_->Step(0.02f);
    };
    // The start gate on the far edge (the cars stand side by side across the build view) and
    // on the left edge (one behind the other); the race starts from the second.
    struct Gate {
        float x, z, yaw;
    };
    std::vector<engine::GameObject*> labels;
    int room = 0;
    for (const Gate gate : {Gate{0.0f, 0.2f, 0.0f}, Gate{-0.3f, 0.0f, -90.0f}}) {
        // Ids of the room's own: the room client keeps those it has seen.
        const std::string ids = std::to_string(++room);
        SCOPED_TRACE("start gate at " + std::to_string(gate.x) + ", " + std::to_string(gate.z));
        // A room of its own each time: a room takes one gate of each kind.
        handle("joinGame", {{"sizexz", 6}, {"sizey", 1}});
        engine::SceneManager::LoadScene(GameUtils::GameOnlineIndex);
        engine_->StepFrames(2, 0.02f);
        handle("spawnObject", {{"name", "StartGate"}, {"id", "start" + ids}, {"userid", "server"},
                               {"position", {{"x", gate.x}, {"y", 0}, {"z", gate.z}}}, {"rotationy", gate.yaw}});
        handle("spawnObject", {{"name", "FinishGate"}, {"id", "finish" + ids}, {"userid", "server"},
                               {"position", {{"x", 0.2}, {"y", 0}, {"z", -0.2}}}, {"rotationy", 90}});
        handle("startGame", {{"isplayer", 1}, {"carcolor0", "FF3B30"}, {"carcolor1", "2E7DFF"}});
        ASSERT_NE(StartPoint::Instance.Get(), nullptr);
        labels.clear();
        for (int car = 0; car < 2; ++car) {
            CarAI* driver = StartPoint::Instance->GetPlayers(car);
            ASSERT_NE(driver, nullptr);
            ASSERT_NE(driver->canvasUI.Get(), nullptr);
            labels.push_back(driver->canvasUI.Get());
        }
        // Both labels read over the cars on their start slots.
        engine_->StepFrames(60, 0.02f);
        ExpectLabelsDrawn(labels, "scene4-build");
    }
    // The chase view, behind the cars.
    handle("startRace", nullptr);
    engine_->StepFrames(30, 0.02f);
    ExpectLabelsDrawn(labels, "scene4-race");
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayOnlineRenderTest, ::testing::Values(Screen{540, 960}, Screen{1280, 720}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
