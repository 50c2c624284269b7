#include "engine/ui_draw/ui_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/platform/offscreen_context.h"
#include "engine/render/camera_target.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/font_library.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr float kTolerance = 3.0f / 255.0f;
const Color kSky(0.2f, 0.6f, 0.9f, 1.0f);
const Color kRed(0.9f, 0.1f, 0.1f, 1.0f);
const Color kGreen(0.1f, 0.8f, 0.2f, 1.0f);

bool Near(const Color& a, const Color& b, float tolerance = kTolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// Every pixel of the block [x0, x1) x [y0, y1) (from the bottom-left) is close to expected.
::testing::AssertionResult RegionIs(const Texture2D& picture, int x0, int y0, int x1, int y1, const Color& expected) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color c = picture.GetPixel(x, y);
            if (!Near(c, expected)) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << c << ", expected " << expected;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

int DarkPixels(const Texture2D& picture, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color c = picture.GetPixel(x, y);
            if (c.r + c.g + c.b < 1.2f) ++count;
        }
    }
    return count;
}

// A real offscreen GL context, a camera that clears a render texture to the sky colour, and a
// screen-space canvas at one pixel per unit drawn by the interface renderer into the same texture.
class UiRendererScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context.Open(kWidth, kHeight)) << "The interface drawing tests need an offscreen OpenGL context "
                                                      "(SDL_VIDEODRIVER=offscreen on Mesa): "
                                                   << context.error();
        ASSERT_NE(ui_draw::FontLibrary::Shared(), nullptr) << ui_draw::FontLibrary::error();
        Screen::SetSize(kWidth, kHeight);
        ui = &engine.Module<ui_draw::UiRenderer>();
        auto& cameraObject = GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0, 0, -5});
        camera = &cameraObject.AddComponent<Camera>();
        camera->backgroundColor = kSky;
        target = std::make_shared<RenderTexture>(kWidth, kHeight);
        SetTargetTexture(*camera, target);
        ui->target = target;
        canvasObject = &GameObject::Create("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // An element with its bottom-left corner at (x, y) of its parent, size w x h.
    GameObject& Element(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto& object = GameObject::Create(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = object.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0, 0};
        rt.anchoredPosition = {x, y};
        rt.sizeDelta = {w, h};
        return object;
    }

    Image& Box(const std::string& name, float x, float y, float w, float h, const Color& color, GameObject* parent = nullptr) {
        auto& image = Element(name, x, y, w, h, parent).AddComponent<Image>();
        image.color = color;
        return image;
    }

    std::shared_ptr<Texture2D> Frame() {
        engine.Step(0.02f);
        return target->ReadPixelsRGB24();
    }

    Engine engine{{.headless = false, .screenWidth = kWidth, .screenHeight = kHeight}};
    OffscreenContext context;
    ui_draw::UiRenderer* ui = nullptr;
    Camera* camera = nullptr;
    std::shared_ptr<RenderTexture> target;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(UiRendererScene, ImageFillsItsRectangleAndNothingElse) {
    Box("Panel", 40, 30, 60, 50, kRed);
    const auto frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 40, 30, 100, 80, kRed));
    EXPECT_TRUE(RegionIs(*frame, 0, 0, kWidth, 30, kSky));
    EXPECT_TRUE(RegionIs(*frame, 0, 80, kWidth, kHeight, kSky));
    EXPECT_TRUE(RegionIs(*frame, 0, 30, 40, 80, kSky));
    EXPECT_TRUE(RegionIs(*frame, 100, 30, kWidth, 80, kSky));
    EXPECT_GT(ui->drawCalls(), 0);
}

TEST_F(UiRendererScene, FillAmountShowsItsShareOfTheImage) {
    // The image covers [40, 120) x [20, 100); each case names a block that must be filled and
    // one that must stay empty, away from the cut so anti-aliasing does not matter.
    struct Case {
        FillMethod method;
        float amount;
        int filled[4];
        int empty[4];
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0.5f, {40, 20, 80, 100}, {80, 20, 120, 100}},
        {FillMethod::Vertical, 0.25f, {40, 20, 120, 40}, {40, 40, 120, 100}},
        // A quarter turn clockwise from twelve o'clock: the top-right quadrant.
        {FillMethod::Radial360, 0.25f, {82, 62, 118, 98}, {40, 20, 78, 100}},
        {FillMethod::Radial360, 0.25f, {82, 62, 118, 98}, {80, 20, 120, 58}},
        {FillMethod::Horizontal, 0.0f, {0, 0, 0, 0}, {40, 20, 120, 100}},
    };
    Image& image = Box("Bar", 40, 20, 80, 80, kGreen);
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        const auto frame = Frame();
        SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.method) << " amount " << c.amount);
        EXPECT_TRUE(RegionIs(*frame, c.filled[0], c.filled[1], c.filled[2], c.filled[3], kGreen));
        EXPECT_TRUE(RegionIs(*frame, c.empty[0], c.empty[1], c.empty[2], c.empty[3], kSky));
    }
}

TEST_F(UiRendererScene, SpriteIsDrawnUprightAndTinted) {
    // Rows are stored bottom first: the bottom row red, the top row green.
    auto sprite = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32);
    sprite->filterMode = FilterMode::Point;
    sprite->SetPixel(0, 0, Color::red());
    sprite->SetPixel(1, 0, Color::red());
    sprite->SetPixel(0, 1, Color::green());
    sprite->SetPixel(1, 1, Color::green());
    sprite->Apply();
    Image& image = Box("Picture", 20, 20, 80, 80, Color(1, 1, 1, 1));
    image.sprite = sprite;
    auto frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 22, 22, 98, 58, Color::red()));
    EXPECT_TRUE(RegionIs(*frame, 22, 62, 98, 98, Color::green()));
    image.color = Color(0.5f, 0.5f, 0.5f, 1);
    frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 22, 22, 98, 58, Color(0.5f, 0, 0, 1)));
}

TEST_F(UiRendererScene, TextDrawsDarkPixelsOnlyInsideItsRectangle) {
    auto& label = Element("Label", 20, 30, 120, 50).AddComponent<Text>();
    label.text = "<b>Go</b> <size=30>race</size>";
    label.fontSize = 24;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color(0.1f, 0.1f, 0.1f, 1);
    const auto frame = Frame();
    EXPECT_GT(DarkPixels(*frame, 20, 30, 140, 80), 150);
    EXPECT_EQ(DarkPixels(*frame, 0, 0, kWidth, 30), 0);
    EXPECT_EQ(DarkPixels(*frame, 0, 80, kWidth, kHeight), 0);
    EXPECT_EQ(DarkPixels(*frame, 0, 30, 20, 80), 0);
    EXPECT_EQ(DarkPixels(*frame, 140, 30, kWidth, 80), 0);
}

TEST_F(UiRendererScene, BoldTextCoversMoreThanRegular) {
    auto& label = Element("Label", 10, 30, 140, 60).AddComponent<Text>();
    label.text = "Records";
    label.fontSize = 26;
    label.color = Color::black();
    const int regular = DarkPixels(*Frame(), 10, 30, 150, 90);
    label.bold = true;
    const int bold = DarkPixels(*Frame(), 10, 30, 150, 90);
    EXPECT_GT(regular, 0);
    EXPECT_GT(bold, regular + regular / 5);
}

TEST_F(UiRendererScene, LaterSiblingsAndHigherCanvasesDrawOnTop) {
    Box("First", 20, 20, 80, 80, kRed);
    GameObject& second = Box("Second", 60, 40, 80, 40, kGreen).gameObject();
    auto frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 62, 42, 98, 78, kGreen));
    EXPECT_TRUE(RegionIs(*frame, 22, 22, 58, 98, kRed));

    second.transform().SetSiblingIndex(0);
    frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 62, 42, 98, 78, kRed));
    EXPECT_TRUE(RegionIs(*frame, 102, 42, 138, 78, kGreen));

    // A canvas switched on later but with a lower order stays below.
    auto& lowObject = GameObject::Create("Low");
    auto& low = lowObject.AddComponent<Canvas>();
    low.sortingOrder = -1;
    const Color blue(0.1f, 0.1f, 0.9f, 1);
    Box("Under", 0, 0, kWidth, kHeight, blue, &lowObject);
    frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 62, 42, 98, 78, kRed));
    EXPECT_TRUE(RegionIs(*frame, 2, 2, 18, 118, blue));
    low.sortingOrder = 1;
    frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 2, 2, kWidth - 2, kHeight - 2, blue));
}

// The interface draws the canvases the registry knows: one switched off or destroyed is gone
// at once, one switched on again goes above those of its order, a canvas inside another is
// drawn once with it, and a canvas that survives scene loads is drawn too.
TEST_F(UiRendererScene, CanvasesComeAndGoAsTheyAreSwitchedOnAndOff) {
    Box("Red", 0, 0, kWidth, kHeight, kRed);
    auto& greenObject = GameObject::Create("Green");
    auto& green = greenObject.AddComponent<Canvas>();
    Box("Fill", 0, 0, kWidth, kHeight, kGreen, &greenObject);
    EXPECT_TRUE(RegionIs(*Frame(), 0, 0, kWidth, kHeight, kGreen));

    canvas->SetEnabled(false);
    canvas->SetEnabled(true);
    EXPECT_TRUE(RegionIs(*Frame(), 0, 0, kWidth, kHeight, kRed)) << "switched on again, it lies above its equals";

    canvasObject->SetActive(false);
    EXPECT_TRUE(RegionIs(*Frame(), 0, 0, kWidth, kHeight, kGreen));

    // Half transparent: a canvas drawn twice would show darker than one drawn once.
    const Color see(0.1f, 0.1f, 0.9f, 0.5f);
    auto& nested = GameObject::Create("Nested", &greenObject.transform());
    nested.AddComponent<Canvas>();
    Box("Glass", 0, 0, kWidth / 2, kHeight, see, &nested);
    const auto once = Frame();
    EXPECT_TRUE(RegionIs(*once, 2, 2, kWidth / 2 - 2, kHeight - 2, Color(0.1f, 0.45f, 0.55f, 1.0f)));

    SceneManager::DontDestroyOnLoad(greenObject);
    EXPECT_TRUE(RegionIs(*Frame(), kWidth / 2 + 2, 2, kWidth - 2, kHeight - 2, kGreen)) << "the persistent scene's canvas";

    green.SetEnabled(false);
    EXPECT_TRUE(RegionIs(*Frame(), 0, 0, kWidth, kHeight, kSky));
    green.SetEnabled(true);
    engine.Destroy(greenObject);
    EXPECT_TRUE(RegionIs(*Frame(), 0, 0, kWidth, kHeight, kSky));
}

TEST_F(UiRendererScene, InactiveElementsAndTheirChildrenAreNotDrawn) {
    Image& parent = Box("Parent", 20, 20, 60, 60, kRed);
    Box("Child", 10, 10, 20, 20, kGreen, &parent.gameObject());
    parent.gameObject().SetActive(false);
    const auto frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 0, 0, kWidth, kHeight, kSky));
}

TEST_F(UiRendererScene, ButtonThatCannotBeUsedIsGreyedOut) {
    Image& face = Box("Button", 20, 20, 60, 60, Color::white());
    auto& button = face.gameObject().AddComponent<Button>();
    EXPECT_TRUE(RegionIs(*Frame(), 22, 22, 78, 78, Color::white()));
    button.interactable = false;
    const Color c = Frame()->GetPixel(50, 50);
    // Half see-through grey over the sky.
    EXPECT_TRUE(Near(c, Color(0.78f * 0.5f + kSky.r * 0.5f, 0.78f * 0.5f + kSky.g * 0.5f, 0.78f * 0.5f + kSky.b * 0.5f, 1), 4.0f / 255.0f)) << c;
}

TEST_F(UiRendererScene, WorldSpaceCanvasIsDrawnThroughTheCamera) {
    canvasObject->SetActive(false);
    // 100 x 100 units at 1/100 scale: a 1 x 1 panel at the origin, 5 units in front of the camera.
    auto& worldObject = GameObject::Create("Sign");
    worldObject.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    auto& world = worldObject.AddComponent<Canvas>();
    world.worldSpace = true;
    world.size = {100, 100};
    world.worldCamera = camera;
    auto& panel = GameObject::Create("Panel", &worldObject.transform());
    auto& rt = panel.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {0.5f, 1};
    rt.sizeDelta = {0, 0};
    panel.AddComponent<Image>().color = kRed;
    const auto frame = Frame();
    // The left half of the panel lies left of the centre of the picture.
    EXPECT_TRUE(RegionIs(*frame, kWidth / 2 - 4, kHeight / 2 - 2, kWidth / 2 - 2, kHeight / 2 + 2, kRed));
    EXPECT_TRUE(RegionIs(*frame, kWidth / 2 + 2, kHeight / 2 - 2, kWidth / 2 + 4, kHeight / 2 + 2, kSky));
    EXPECT_TRUE(RegionIs(*frame, 0, 0, 4, 4, kSky));
}

TEST_F(UiRendererScene, SliderFillEndsAtItsValue) {
    // 100 units long from x = 30, 40 high: the handle (radius 18.4) travels from x = 48.4 to
    // 111.6, so a value of 0.3 puts its centre and the end of the fill at x = 67.4.
    auto& slider = Element("Slider", 30, 40, 100, 40).AddComponent<Slider>();
    slider.SetValueWithoutNotify(0.3f);
    const ui_draw::ControlStyle& style = ui->style;
    auto frame = Frame();
    // Along the track's middle row, clear of the handle (radius 0.46 of the height).
    EXPECT_TRUE(RegionIs(*frame, 32, 59, 46, 61, style.accent));
    EXPECT_TRUE(RegionIs(*frame, 88, 59, 128, 61, style.track));
    slider.SetValueWithoutNotify(1.0f);
    frame = Frame();
    EXPECT_TRUE(RegionIs(*frame, 32, 59, 90, 61, style.accent));
}

TEST_F(UiRendererScene, ToggleBoxShowsItsState) {
    // A 50 x 50 toggle: its box is the middle 40 x 40.
    auto& toggle = Element("Toggle", 20, 20, 50, 50).AddComponent<Toggle>();
    const ui_draw::ControlStyle& style = ui->style;
    // Just inside the box's left edge, away from the rounded corners and the tick.
    EXPECT_TRUE(RegionIs(*Frame(), 30, 40, 32, 50, style.face));
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_TRUE(RegionIs(*Frame(), 30, 40, 32, 50, style.accent));
    auto& look = toggle.gameObject().AddComponent<ui_draw::ControlLook>();
    look.visible = false;
    EXPECT_TRUE(RegionIs(*Frame(), 20, 20, 70, 70, kSky));
}

TEST_F(UiRendererScene, FocusedFieldShowsACaret) {
    GameObject& fieldObject = Element("Field", 20, 30, 120, 40);
    auto& field = fieldObject.AddComponent<InputField>();
    auto& label = Element("Text", 10, 0, 100, 40, &fieldObject).AddComponent<Text>();
    label.fontSize = 20;
    label.alignment = TextAnchor::MiddleLeft;
    field.textComponent = &label;
    const auto accentPixels = [&](const Texture2D& frame) {
        int count = 0;
        for (int y = 30; y < 70; ++y) {
            for (int x = 20; x < 140; ++x) count += Near(frame.GetPixel(x, y), ui->style.accent, 0.05f) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(accentPixels(*Frame()), 0);
    field.ActivateInputField();
    EXPECT_GT(accentPixels(*Frame()), 20);
}

TEST(UiRendererHeadless, DrawsNothingWithoutAGraphicsContext) {
    Engine engine({.headless = true});
    auto& ui = engine.Module<ui_draw::UiRenderer>();
    auto& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    engine.Step(0.02f);
    EXPECT_FALSE(ui.Draw(nullptr));
    EXPECT_EQ(ui.drawCalls(), 0);
}
