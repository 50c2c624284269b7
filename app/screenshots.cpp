#include "app/screenshots.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <tuple>
#include <optional>
#include <utility>
#include <vector>

#include "app/chat_samples.h"
#include "app/cloud_shots.h"
#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/png_writer.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/services/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/control_look.h"
#include "engine/ui_draw/ui_renderer.h"
#include "app/game_shots.h"
#include "app/online_shots.h"
#include "app/record_shots.h"
#include "game/online/panel_chat.h"
#include "game/scenes/scene_list.h"
#include "game/shell/game_utils.h"
#include "game/ui/scene_widgets.h"

namespace gridracer {
namespace {

using namespace engine;
using namespace scene_widgets;

// A light tile with a darker border: tiled once per cell it draws the build grid's lines.
std::shared_ptr<Texture2D> GridTile() {
    constexpr int kSize = 32;
    auto tile = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32, true);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool line = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            tile->SetPixel(x, y, line ? Color(0.55f, 0.62f, 0.70f) : Color(0.93f, 0.95f, 0.97f));
        }
    }
    return tile;
}

GameObject& Box(const char* name, const Vector3& at, const Vector3& size, std::shared_ptr<Material> material, float yaw = 0) {
    auto& object = GameObject::Create(name);
    object.transform().SetPosition(at);
    object.transform().SetEulerAngles({0, yaw, 0});
    object.transform().SetLocalScale(size);
    object.AddComponent<MeshRenderer>(primitives::Cube(), std::move(material));
    return object;
}

// A bright grid of 10 x 10 cells with a few coloured pieces, a see-through preview piece,
// a sparkling effect and the sun low enough to throw visible shadows.
void BuildLookScene() {
    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().intensity = 0.85f;

    auto grid = std::make_shared<Material>("Grid");
    grid->mainTexture = GridTile();
    grid->mainTextureScale = {10, 10};
    auto& ground = GameObject::Create("Ground");
    ground.transform().SetLocalScale({0.1f, 1, 0.1f});
    ground.AddComponent<MeshRenderer>(primitives::Plane(1), grid).castShadows = false;

    const Color colours[] = {Color(0.96f, 0.33f, 0.29f), Color(1.0f, 0.76f, 0.18f), Color(0.29f, 0.78f, 0.42f),
                             Color(0.25f, 0.56f, 0.96f), Color(0.69f, 0.40f, 0.92f)};
    for (int i = 0; i < 5; ++i) {
        const float x = -0.4f + 0.2f * static_cast<float>(i);
        Box("Piece", {x, 0.04f, 0.1f * static_cast<float>(i % 2)}, {0.18f, 0.08f, 0.18f},
            std::make_shared<Material>("Paint", colours[i]), 15.0f * static_cast<float>(i));
    }
    Box("Tower", {0.3f, 0.12f, -0.25f}, {0.1f, 0.24f, 0.1f}, std::make_shared<Material>("Tower", Color(0.95f, 0.95f, 0.95f)));

    auto preview = std::make_shared<Material>("CanBuild", Color(0.3f, 1.0f, 0.4f, 0.45f));
    preview->renderMode = RenderMode::Transparent;
    Box("Preview", {-0.2f, 0.04f, -0.25f}, {0.18f, 0.08f, 0.18f}, preview);

    auto& effect = GameObject::Create("Sparkles");
    effect.transform().SetPosition({0.3f, 0.25f, -0.25f});
    effect.transform().SetEulerAngles({-90, 0, 0});
    auto& particles = effect.AddComponent<ParticleSystem>();
    particles.startSpeed = 0.3f;
    particles.startSize = 0.03f;
    particles.startLifetime = 1.2f;
    particles.emissionRate = 40;
    particles.gravityModifier = 0.02f;
    particles.startColor = Color(1.0f, 0.9f, 0.3f, 1.0f);
    particles.endColor = Color(1.0f, 0.5f, 0.1f, 0.0f);
}

// A settings card over the 3D scene, laid out for a 1080 x 1920 phone and scaled to fit any
// window: a panel with a title, a button, a toggle, a slider at 0.3 and an input field showing
// its placeholder.
ui::InputField& BuildLookCanvas() {
    const Color ink(0.16f, 0.20f, 0.28f, 1.0f);
    const Color soft(0.55f, 0.60f, 0.68f, 1.0f);
    const Color accent(0.15f, 0.55f, 1.0f, 1.0f);

    auto& root = GameObject::Create("Canvas");
    root.AddComponent<ui::Canvas>();
    auto& scaler = root.AddComponent<ui::CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    scaler.matchMode = ui::ScreenMatchMode::Expand;

    Panel(Placed(root, "Shadow", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -14}, {880, 1060}}), Color(0.05f, 0.10f, 0.20f, 0.18f), 56);
    auto& card = Placed(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {860, 1040}});
    Panel(card, Color::white(), 52);

    auto& header = Placed(card, "Header", {{0.5f, 1}, {0.5f, 0.5f}, {0, -110}, {780, 180}});
    Panel(header, accent, 40);
    Write(Filling(header, "Title"), "<b>Grid <size=104>Racer</size></b>", 76, Color::white(), ui::TextAnchor::MiddleCenter);
    Write(Placed(card, "Subtitle", {{0.5f, 1}, {0.5f, 0.5f}, {0, -255}, {780, 60}}), "Build a track, then race it!", 40, soft,
          ui::TextAnchor::MiddleCenter);

    // The darker copy under the button is drawn first, so the button sits on it.
    Panel(Placed(card, "ButtonShadow", {{0.5f, 0}, {0.5f, 0.5f}, {0, 112}, {700, 150}}), Color(0.88f, 0.47f, 0.06f, 1), 44);
    auto& button = Placed(card, "StartButton", {{0.5f, 0}, {0.5f, 0.5f}, {0, 120}, {700, 150}});
    Panel(button, Color(1.0f, 0.66f, 0.16f, 1), 44);
    button.AddComponent<ui::Button>();
    Write(Filling(button, "Label"), "Start race", 58, Color::white(), ui::TextAnchor::MiddleCenter, true);

    auto& toggle = Placed(card, "SoundToggle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {700, 100}});
    toggle.AddComponent<ui::Toggle>().SetIsOnWithoutNotify(true);
    Write(Placed(toggle, "Label", {{0, 0.5f}, {0.5f, 0.5f}, {380, 0}, {560, 100}}), "Sound effects", 46, ink, ui::TextAnchor::MiddleLeft);

    Write(Placed(card, "ZoomLabel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {700, 60}}), "Zoom", 46, ink, ui::TextAnchor::MiddleLeft);
    auto& slider = Placed(card, "ZoomSlider", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {660, 70}});
    slider.AddComponent<ui::Slider>().SetValueWithoutNotify(0.3f);

    auto& field = Placed(card, "WidthField", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -170}, {700, 120}});
    Panel(field, Color(0.94f, 0.96f, 0.99f, 1), 30);
    auto& input = field.AddComponent<ui::InputField>();
    input.contentType = ui::ContentType::IntegerNumber;
    auto& typed = Write(Filling(field, "Text", 30), "", 46, ink, ui::TextAnchor::MiddleLeft);
    auto& hint = Write(Filling(field, "Placeholder", 30), "Track width (4-20)", 46, soft, ui::TextAnchor::MiddleLeft);
    input.textComponent = &typed;
    input.placeholder = &hint;
    return input;
}

// A small sign floating over the tower, drawn in the scene through the camera and turned to
// face it.
void BuildLookSign(Camera& camera) {
    auto& root = GameObject::Create("Sign");
    root.transform().SetPosition({0.3f, 0.33f, -0.25f});
    root.transform().SetRotation(camera.transform().rotation());
    root.transform().SetLocalScale({0.0011f, 0.0011f, 0.0011f});
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.worldSpace = true;
    canvas.size = {150, 56};
    canvas.worldCamera = &camera;
    auto& plate = Filling(root, "Plate");
    Panel(plate, Color(0.29f, 0.78f, 0.42f, 1.0f), 20);
    Write(Filling(plate, "Label"), "<b>FINISH</b>", 30, Color::white(), ui::TextAnchor::MiddleCenter);
}

// Renders the real menu scene (or another scene) at one screen size into a PNG file, with the
// car colour panel open when asked; false when it cannot be written.
bool WriteMenuShot(const std::string& path, int width, int height, bool colourPanel,
                   std::optional<cloud_shots::Look> cloudLook = std::nullopt, int scene = GameUtils::MenuIndex,
                   const std::function<void()>& stage = {}) {
    engine::Engine engine({.headless = false, .screenWidth = width, .screenHeight = height});
    engine.Module<engine::Renderer>();
    auto& interface = engine.Module<ui_draw::UiRenderer>();
    scene_list::RegisterAll();
    engine::SceneManager::LoadScene(scene);
    engine.Step(0.02f);
    engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        std::cerr << "gridracer: scene " << scene << " has no main camera\n";
        return false;
    }
    auto target = std::make_shared<engine::RenderTexture>(width, height);
    engine::SetTargetTexture(*camera, target);
    interface.target = target;
    engine.Step(0.02f);
    if (colourPanel) {
        engine::GameObject* button = engine::GameObject::Find("ColorButton");
        if (auto* press = button ? button->GetComponent<ui::Button>() : nullptr) press->Press();
    }
    if (cloudLook) cloud_shots::Stage(*cloudLook);
    if (stage) stage();
    engine.StepFrames(2, 0.02f);
    return engine::png::Write(path, *target->ReadPixelsRGB24());
}

// Writes every picture into folder; the process exit code.
int WriteAll(const std::string& folder);

}  // namespace

int WriteScreenshots(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "gridracer: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }
    // The pictures show a fresh install, whatever this user has stored, and store nothing in
    // the user's own data folder; the tutorial counts as read so that it covers no view.
    std::string pattern = (std::filesystem::temp_directory_path() / "gridracer-screenshots-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "gridracer: cannot create a temporary data folder: " << std::strerror(errno) << "\n";
        return 1;
    }
    const std::filesystem::path dataFolder = pattern;
    setenv("GRIDRACER_DATA_DIR", dataFolder.c_str(), 1);
    engine::SettingsStore::Default().SetInt("hadTut", 1);
    const int code = WriteAll(folder);
    std::filesystem::remove_all(dataFolder, error);
    return code;
}

namespace {

// Every scene is drawn at these screen sizes; the size is part of each file's name.
constexpr std::pair<int, int> kShotSizes[] = {{540, 960}, {1280, 720}, {1920, 1080}};

int WriteAll(const std::string& folder) {
    engine::OffscreenContext context;
    if (!context.Open()) {
        std::cerr << "gridracer: " << context.error() << "\n";
        return 1;
    }
    std::cout << "OpenGL " << context.description() << "\n";

    // The menu and its colour panel at a phone, a laptop and a desktop size.
    for (const auto& [width, height] : kShotSizes) {
        for (const bool colourPanel : {false, true}) {
            const std::string file = std::string(colourPanel ? "menu_colour_" : "menu_") + std::to_string(width) + "x" + std::to_string(height) + ".png";
            const std::string path = (std::filesystem::path(folder) / file).string();
            if (!WriteMenuShot(path, width, height, colourPanel)) {
                std::cerr << "gridracer: cannot write " << path << "\n";
                return 1;
            }
            std::cout << path << "\n";
        }
    }
    // The signed-in account corner with the cloud save panel open, its progress, questions and
    // messages, and the warning before a guest signs out.
    using cloud_shots::Look;
    for (const Look look : {Look::Panel, Look::Progress, Look::DownloadQuestion, Look::UploadQuestion, Look::EmptyCopy,
                            Look::Unreachable, Look::GuestLogOut}) {
        for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
            const std::string file =
                std::string("menu_") + cloud_shots::Name(look) + "_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
            const std::string path = (std::filesystem::path(folder) / file).string();
            if (!WriteMenuShot(path, width, height, false, look)) {
                std::cerr << "gridracer: cannot write " << path << "\n";
                return 1;
            }
            std::cout << path << "\n";
        }
    }

    // The online game scene as a room shows it before the game server answers.
    for (const auto& [width, height] : kShotSizes) {
        const std::string path = (std::filesystem::path(folder) / ("online_" + std::to_string(width) + "x" + std::to_string(height) + ".png")).string();
        if (!WriteMenuShot(path, width, height, false, std::nullopt, GameUtils::GameOnlineIndex)) {
            std::cerr << "gridracer: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path << "\n";
    }

    // A chat in every script the game draws, newest at the top.
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1280, 720}}) {
        const std::string path =
            (std::filesystem::path(folder) / ("chat_scripts_" + std::to_string(width) + "x" + std::to_string(height) + ".png")).string();
        const auto fillChat = [] {
            Project::Game::PanelChat* chat = Project::Game::PanelChat::instance.Get();
            if (!chat) return;
            for (auto line = chat_samples::kLines.rbegin(); line != chat_samples::kLines.rend(); ++line) {
                chat->OnPullText(line == chat_samples::kLines.rbegin() ? "You" : "Player 2", std::string(*line));
            }
        };
        if (!WriteMenuShot(path, width, height, false, std::nullopt, GameUtils::GameOnlineIndex, fillChat)) {
            std::cerr << "gridracer: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path << "\n";
    }

    // The game scene on its supply, while placing, racing, paused, showing the results and
    // the first-run tutorial, at every size.
    for (const auto& [width, height] : kShotSizes) {
        std::string error;
        const std::vector<std::string> paths = game_shots::Write(folder, width, height, error);
        if (paths.empty()) {
            std::cerr << "gridracer: game scene at " << width << "x" << height << ": " << error << "\n";
            return 1;
        }
        for (const std::string& path : paths) std::cout << path << "\n";
    }

    // The race records: the records panel in the menu and a replay, phone and desktop.
    {
        std::string error;
        const std::vector<std::string> paths = record_shots::Write(folder, error);
        if (paths.empty()) {
            std::cerr << "gridracer: race records: " << error << "\n";
            return 1;
        }
        for (const std::string& path : paths) std::cout << path << "\n";
    }

    // The online room: the menu's room panel with a code, the online scene on both turns.
    {
        std::string error;
        const std::vector<std::string> paths = online_shots::Write(folder, error);
        if (paths.empty()) {
            std::cerr << "gridracer: online room: " << error << "\n";
            return 1;
        }
        for (const std::string& path : paths) std::cout << path << "\n";
    }

    struct Shot {
        const char* file;
        int width;
        int height;
        // With the interface's look-test card over the scene.
        bool canvas = false;
    };
    const Shot shots[] = {{"render_scene_1280x720.png", 1280, 720},
                          {"render_scene_540x960.png", 540, 960},
                          {"ui_canvas_1280x720.png", 1280, 720, true},
                          {"ui_canvas_540x960.png", 540, 960, true}};
    for (const Shot& shot : shots) {
        engine::Engine engine({.headless = false, .screenWidth = shot.width, .screenHeight = shot.height});
        auto& renderer = engine.Module<engine::Renderer>();
        BuildLookScene();
        auto& cameraObject = engine::GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0, 0.75f, -0.95f});
        cameraObject.transform().LookAt({0, 0, 0});
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.fieldOfView = 50;
        camera.backgroundColor = renderer.skyColor;
        auto target = std::make_shared<engine::RenderTexture>(shot.width, shot.height);
        engine::SetTargetTexture(camera, target);
        ui::InputField* field = nullptr;
        if (shot.canvas) {
            engine.Module<ui_draw::UiRenderer>().target = target;
            field = &BuildLookCanvas();
            BuildLookSign(camera);
        }
        // Let the effect fill up before the picture is taken.
        engine.StepFrames(39, 0.02f);
        // Focused on the last frame, the field shows its caret.
        if (field) field->ActivateInputField();
        engine.Step(0.02f);
        const auto picture = target->ReadPixelsRGB24();
        const std::string path = (std::filesystem::path(folder) / shot.file).string();
        if (!engine::png::Write(path, *picture)) {
            std::cerr << "gridracer: cannot write " << path << "\n";
            return 1;
        }
        std::cout << path << "\n";
    }
    return 0;
}

}  // namespace

}  // namespace gridracer
