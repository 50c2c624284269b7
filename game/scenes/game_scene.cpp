#include "game/scenes/game_scene.h"

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/clips.h"
#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui_draw/control_look.h"
#include "game/assets/catalogue.h"
#include "game/build/grid_origin.h"
#include "game/cloud/match_played_report.h"
#include "game/build/button_control.h"
#include "game/build/grid_build.h"
#include "game/build/inventory_game.h"
#include "game/build/item_build.h"
#include "game/build/joystick_control.h"
#include "game/build/placing_swap.h"
#include "game/build/show_and_hide.h"
#include "game/build/placement_undo.h"
#include "game/build/remove_track.h"
#include "game/build/set_line_track.h"
#include "game/build/slot_item.h"
#include "game/build/spawn_random_object.h"
#include "game/camera/build_camera_framing.h"
#include "game/camera/camera_follow.h"
#include "game/camera/control_camera_race.h"
#include "game/camera/flythrough.h"
#include "game/camera/flythrough_key.h"
#include "game/camera/slider_zoom_in.h"
#include "game/camera/swiper_camera.h"
#include "game/race/car_ai.h"
#include "game/race/control_game_ui.h"
#include "game/race/player_car_status.h"
#include "game/race/race_templates.h"
#include "game/race/speed_plot.h"
#include "game/race/stack_increase_speed.h"
#include "game/shell/load_other_scene.h"
#include "game/shell/panel_tutorial.h"
#include "game/saves/adapter_object.h"
#include "game/saves/retry_track.h"
#include "game/saves/save_scene.h"
#include "game/scenes/results_record.h"
#include "game/scenes/start_join.h"
#include "game/shell/game_utils.h"
#include "game/ui/icons.h"
#include "game/ui/key_bindings.h"
#include "game/ui/scene_widgets.h"
#include "game/ui/shape_layout.h"
#include "game/ui/message_popups.h"

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;
using namespace scene_widgets;

namespace game_scene {

namespace {

// The grid's origin: at the scene origin in x and z (the controller's range is measured
// from there), raised so that the ground below the lowest level stays at height 0.
constexpr Vector3 kGridOrigin = kSceneGridOrigin;

// Interface colours: plain buttons, the go-ahead and the stop buttons, their labels.
constexpr Color kButtonBlue{0.16f, 0.45f, 0.85f, 0.92f};
constexpr Color kApplyGreen{0.15f, 0.75f, 0.30f, 0.95f};
constexpr Color kCancelRed{0.90f, 0.25f, 0.22f, 0.95f};
constexpr Color kSlotBack{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kDim{0.04f, 0.09f, 0.18f, 0.6f};
constexpr Color kCard{0.10f, 0.16f, 0.28f, 0.92f};

// The chase view in the camera rig's frame: behind and above the car, looking down at it.
constexpr Vector3 kChaseOffset{0.0f, 0.12f, -0.22f};
constexpr float kChasePitch = 25.0f;
// The zoom slider's range: a field of view from 80 (slider at 10) to 20 degrees (slider at 70).
constexpr float kZoomSliderMin = 10.0f;
constexpr float kZoomSliderMax = 70.0f;

// The first-run tutorial: three pages over a dimmed screen, "NEXT" through them, "OK" closes it.
const engine::Prefab& TutorialPrefab() {
    static const engine::Prefab prefab{"PanelTutorial", [](GameObject& root) {
        Stretch(root);
        root.AddComponent<ui::Image>().color = kDim;
        auto& tutorial = root.AddComponent<PanelTutorial>();
        // Each page names the controls it speaks of, with the keys that do the same on a desktop.
        const char* pages[][2] = {
            {"Tap a piece below to take it, move it with the arrows, turn it and press OK.",
             "Keys: arrows or WASD move, Q / E turn, PageUp / PageDown or R / F change level, Enter applies, Esc cancels."},
            {"Join the start gate to the finish gate with road. Stacks on the way speed the cars up.",
             "Drag on the grid to turn the view; the slider at the top zooms."},
            {"Press START and watch your car race the other one to the finish.", "Keys: Space starts the race, Esc pauses."}};
        int index = 0;
        for (const auto& page : pages) {
            GameObject& object = Child(root, "Page" + std::to_string(index++));
            Lay(object, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 600.0f}});
            object.AddComponent<ui::Image>().color = kCard;
            PlacedCaption(object, "Text", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -30.0f}, {840.0f, 330.0f}}, page[0], 48);
            PlacedCaption(object, "Keys", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 30.0f}, {840.0f, 200.0f}}, page[1], 34);
            tutorial.listPage.emplace_back(&object);
        }
        engine::Ref<PanelTutorial> ref(&tutorial);
        tutorial.buttonPrevious = &FlatButton(root, "BtnBack", {{0.5f, 0.5f}, {0.5f, 0.5f}, {-200.0f, -320.0f}, {360.0f, 130.0f}}, kButtonBlue,
                                              "BACK", 36, [ref] { if (PanelTutorial* live = ref.Get()) live->OnClickPrevious(); });
        tutorial.buttonNext = &FlatButton(root, "BtnNext", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, -320.0f}, {360.0f, 130.0f}}, kButtonBlue,
                                          "NEXT", 36, [ref] { if (PanelTutorial* live = ref.Get()) live->OnClickNext(); });
        tutorial.buttonOk = &FlatButton(root, "BtnOk", {{0.5f, 0.5f}, {0.5f, 0.5f}, {200.0f, -320.0f}, {360.0f, 130.0f}}, kApplyGreen, "OK", 36,
                                        [ref] { if (PanelTutorial* live = ref.Get()) live->OnClickOk(); });
    }};
    return prefab;
}

// The race interface on the canvas: ControlGameUI with PlayerCarStatus, and its four panels in
// order (build controls, race display, results, pause menu). Answers the build controls, which
// the build screen fills; the build camera's touch panel and zoom slider are already in it.
GameObject& RaceInterface(GameObject& canvas, GameObject& cameraRig, ControlGameUI*& controlOut) {
    GameObject& uiObject = Child(canvas, "GameUI");
    Stretch(uiObject);
    GameObject& buildControls = Child(uiObject, "BuildControls");
    Stretch(buildControls);
    GameObject& raceDisplay = Child(uiObject, "RaceDisplay");
    Stretch(raceDisplay);
    GameObject& results = Child(uiObject, "ResultsPanel");
    Stretch(results);
    // Each finished race counts in the signed-in player's cloud document.
    results.AddComponent<MatchPlayedReport>();
    GameObject& pauseMenu = Child(uiObject, "PauseMenu");
    Stretch(pauseMenu);
    auto& control = uiObject.AddComponent<ControlGameUI>();
    controlOut = &control;
    control.panelTutorial = &TutorialPrefab();
    auto& status = uiObject.AddComponent<PlayerCarStatus>();
    const auto pause = Call(&control, &ControlGameUI::OnClickPauseMenu);

    // Build controls. The touch panel has no graphic: the buttons above it and taps on the
    // grid keep their touches, while a held finger turns the view.
    {
        GameObject& swipe = Child(buildControls, "BuildCameraTouch");
        auto& area = Stretch(swipe, 0.0f, kControlStripHeight);
        GameObject& zoomObject = Child(buildControls, "SliderZoom");
        Lay(zoomObject, {{0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -40.0f}, {320.0f, 80.0f}});
        zoomObject.AddComponent<ui::Image>().color = Color(1.0f, 1.0f, 1.0f, 0.35f);
        auto& slider = zoomObject.AddComponent<ui::Slider>();
        slider.direction = ui::SliderDirection::LeftToRight;
        slider.SetMinValue(kZoomSliderMin);
        slider.SetMaxValue(kZoomSliderMax);
        auto& zoom = zoomObject.AddComponent<SliderZoomIn>();
        auto& swiper = swipe.AddComponent<SwiperCamera>();
        swiper.objectRotate = &cameraRig;
        swiper.sliderzoom = &zoom;
        swiper.rectArea = &area;
        FlatButton(buildControls, "BtnPauseBuild", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -30.0f}, {130.0f, 130.0f}}, kButtonBlue, "", 36, pause);
    }

    // Race display: the clock, the boost indicator, the chase camera's touch panel, pause.
    {
        GameObject& touch = Child(raceDisplay, "RaceCameraTouch");
        auto& area = Stretch(touch);
        auto& turn = touch.AddComponent<ControlCameraRace>();
        turn.objectRotate = &cameraRig;
        turn.rectArea = &area;
        status.textCountTime = &PlacedCaption(raceDisplay, "TextCountTime", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {400.0f, 100.0f}},
                                            "0.0s", 64);
        // The boost chain runs down in the physics step until the last car is in, so its
        // indicator stays when the race display makes way for the results: were it hidden
        // with the display, the chain would stop when the player's car arrives and the other
        // car would keep its boost to the end. It lies under the interface's panels.
        GameObject& indicator = Child(canvas, "StackIndicator");
        indicator.transform().SetSiblingIndex(uiObject.transform().GetSiblingIndex());
        Lay(indicator, {{0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -30.0f}, {220.0f, 260.0f}});
        // The chain's panel is the indicator's second child; the first holds nothing that shows,
        // so that the caption comes and goes with the panel: only while a boost runs.
        Child(indicator, "Idle");
        GameObject& panel = Child(indicator, "Panel");
        Lay(panel, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {200.0f, 200.0f}});
        GameObject& ring = Child(panel, "Ring");
        Stretch(ring);
        {
            auto& image = ring.AddComponent<ui::Image>();
            image.color = Color(1.0f, 0.8f, 0.1f, 0.95f);
            image.fillMethod = ui::FillMethod::Radial360;
            image.raycastTarget = false;
        }
        Caption(panel, "Count", "0", 64);
        PlacedCaption(panel, "Caption", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, 60.0f}, {220.0f, 50.0f}}, "BOOST", 32);
        panel.SetActive(false);
        auto& chain = indicator.AddComponent<StackIncreaseSpeed>();
        // The chirp sounds from the interface itself: the other car may still collect stacks
        // after the race display has made way for the results.
        auto& chirp = uiObject.AddComponent<engine::AudioSource>();
        chirp.clip = engine::Synth::Collect();
        chirp.playOnAwake = false;
        chain.soundCollect = &chirp;
        FlatButton(raceDisplay, "BtnPauseRace", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -20.0f}, {110.0f, 110.0f}}, kButtonBlue, "", 36, pause);
        // The chase camera's two actions under the pause button: free look on and off (a
        // drag then turns the view for good), and back to the chase view.
        engine::Ref<CameraFollow> follow(cameraRig.GetComponent<CameraFollow>());
        FlatButton(raceDisplay, "BtnFreeLook", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -150.0f}, {110.0f, 110.0f}}, kButtonBlue, "", 36,
                   [follow] {
                       if (CameraFollow* live = follow.Get()) live->AllowFreeLook(!live->freeLook);
                   });
        FlatButton(raceDisplay, "BtnResetCamera", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -280.0f}, {110.0f, 110.0f}}, kButtonBlue, "", 36,
                   [follow] {
                       if (CameraFollow* live = follow.Get()) live->BackToChase();
                   });
    }
    raceDisplay.SetActive(false);

    // Results: place, then the captioned figures, the stacks and the gap, and the way out.
    {
        GameObject& card = Child(results, "Card");
        Lay(card, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 1400.0f}});
        card.AddComponent<ui::Image>().color = kCard;
        auto row = [](float top, float height) { return Place{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, top}, {820.0f, height}}; };
        status.text1st = &PlacedCaption(card, "Text1st", row(-40.0f, 180.0f), "", 120);
        status.textMaxSpeed = &PlacedCaption(card, "TextMaxSpeed", row(-240.0f, 90.0f), "Top speed", 52);
        status.textAverageSpeed = &PlacedCaption(card, "TextAverageSpeed", row(-330.0f, 90.0f), "Average speed", 52);
        status.textDistance = &PlacedCaption(card, "TextDistance", row(-420.0f, 90.0f), "Distance", 52);
        status.textTotalTime = &PlacedCaption(card, "TextTotalTime", row(-510.0f, 90.0f), "Total time", 52);
        status.textStackGet = &PlacedCaption(card, "TextStackGet", row(-600.0f, 90.0f), "", 52);
        status.textDistanceTwoPlayer = &PlacedCaption(card, "TextDistanceTwoPlayer", row(-690.0f, 90.0f), "", 52);
        // Captions of their own beside the two lines that are bare figures.
        auto& stacks = PlacedCaption(card, "CaptionStacks", {{0.0f, 1.0f}, {0.0f, 1.0f}, {60.0f, -600.0f}, {250.0f, 90.0f}}, "Stacks", 38);
        stacks.alignment = ui::TextAnchor::MiddleLeft;
        stacks.color = Color(0.75f, 0.82f, 0.92f, 1.0f);
        auto& gap = PlacedCaption(card, "CaptionGap", row(-770.0f, 50.0f), "gap to the other car", 34);
        gap.color = Color(0.75f, 0.82f, 0.92f, 1.0f);
        // Tagged as captions: the command line's results print the figures only.
        stacks.gameObject().SetTag("Caption");
        gap.gameObject().SetTag("Caption");
        // Both cars' speed over the race, drawn when the panel opens.
        GameObject& plot = Child(card, "SpeedPlot");
        Lay(plot, {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -840.0f}, {800.0f, 330.0f}});
        auto& plotImage = plot.AddComponent<ui::Image>();
        plotImage.raycastTarget = false;
        uiObject.AddComponent<SpeedPlot>().plot = &plotImage;
        auto& you = PlacedCaption(plot, "LegendYou", {{0.0f, 1.0f}, {0.0f, 1.0f}, {12.0f, -6.0f}, {200.0f, 44.0f}}, "you", 30);
        you.alignment = ui::TextAnchor::MiddleLeft;
        you.color = Color(1.0f, 0.84f, 0.2f, 1.0f);
        auto& other = PlacedCaption(plot, "LegendOther", {{1.0f, 1.0f}, {1.0f, 1.0f}, {-12.0f, -6.0f}, {260.0f, 44.0f}}, "other car", 30);
        other.alignment = ui::TextAnchor::MiddleRight;
        other.color = Color(0.5f, 0.7f, 1.0f, 1.0f);
        you.gameObject().SetTag("Caption");
        other.gameObject().SetTag("Caption");
        auto& leave = card.AddComponent<LoadOtherScene>();
        leave.sceneIndex = GameUtils::MenuIndex;
        // On the interface itself, which is there from the start: it takes the track as the
        // race starts, while the card is still hidden.
        auto& retry = uiObject.AddComponent<RetryTrack>();
        uiObject.AddComponent<LoadOtherScene>().sceneIndex = GameUtils::GameIndex;
        FlatButton(card, "BtnResultsMenu", {{0.5f, 0.0f}, {0.5f, 0.0f}, {-300.0f, 50.0f}, {240.0f, 130.0f}}, kApplyGreen, "MENU", 36,
               Call(&leave, &LoadOtherScene::OnLoadOtherScene));
        FlatButton(card, "BtnRetry", {{0.5f, 0.0f}, {0.5f, 0.0f}, {-40.0f, 50.0f}, {240.0f, 130.0f}}, kButtonBlue, "RETRY", 36,
                   Call(&retry, &RetryTrack::OnButtonRetry));
    }
    results.SetActive(false);

    // Pause menu: over whatever shows, with the way back, a fresh start and the way out.
    {
        pauseMenu.AddComponent<ui::Image>().color = kDim;
        PlacedCaption(pauseMenu, "Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 300.0f}, {800.0f, 160.0f}}, "PAUSED", 96);
        FlatButton(pauseMenu, "BtnResume", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 60.0f}, {420.0f, 140.0f}}, kApplyGreen, "RESUME", 36, pause);
        auto& leave = pauseMenu.AddComponent<LoadOtherScene>();
        leave.sceneIndex = GameUtils::MenuIndex;
        FlatButton(pauseMenu, "BtnRestart", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -120.0f}, {420.0f, 140.0f}}, kButtonBlue, "RESTART", 36,
                   Call(&leave, &LoadOtherScene::OnRestartScene));
        FlatButton(pauseMenu, "BtnPauseMenuExit", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, -300.0f}, {420.0f, 140.0f}}, kCancelRed, "MENU", 36,
               Call(&leave, &LoadOtherScene::OnLoadOtherScene));
    }
    pauseMenu.SetActive(false);

    // Desktop keys for the buttons on screen.
    {
        using engine::KeyCode;
        auto& keys = uiObject.AddComponent<KeyBindings>();
        keys.bindings = {
            {{KeyCode::UpArrow, KeyCode::W}, {"BtnMoveUp"}},
            {{KeyCode::DownArrow, KeyCode::S}, {"BtnMoveDown"}},
            {{KeyCode::LeftArrow, KeyCode::A}, {"BtnMoveLeft"}},
            {{KeyCode::RightArrow, KeyCode::D}, {"BtnMoveRight"}},
            // Seen from above, the left turn (+90 degrees) is clockwise: E, the right-hand key,
            // turns clockwise as its button's arrow shows.
            {{KeyCode::Q}, {"BtnTurnRight"}},
            {{KeyCode::E}, {"BtnTurnLeft"}},
            {{KeyCode::PageUp, KeyCode::R}, {"BtnLevelUp"}},
            {{KeyCode::PageDown, KeyCode::F}, {"BtnLevelDown"}},
            {{KeyCode::Return}, {"BtnApply", "BtnNext", "BtnOk"}},
            {{KeyCode::Escape}, {"BtnCancel", "BtnResume", "BtnPauseBuild", "BtnPauseRace"}},
            {{KeyCode::Space}, {"BtnStartRace"}},
        };
    }

    // The race start gathers the placed objects for a later record of the race,
    control.collectPlacedObjects = [] {
        if (AdapterObject* adapter = AdapterObject::Instance.Get()) {
            adapter->GetListObject();
            adapter->TakeRecordedRotations();
        }
        // The track as it starts, for Retry.
        if (RetryTrack* retry = RetryTrack::Instance.Get()) retry->TakeTrack();
    };
    // and hands the player's car to the chase camera.
    engine::Ref<CameraFollow> follow(cameraRig.GetComponent<CameraFollow>());
    control.followCar = [follow](CarAI* car) {
        if (CameraFollow* live = follow.Get(); live && car) live->SetLookObject(&car->gameObject(), true);
    };
    return buildControls;
}

// The build screen for both shapes, in canvas units (the canvas is 1080 wide in portrait and
// 1920 high in landscape). Portrait: the controls share the foot of the screen, at most a
// quarter of it, the small buttons and the zoom slider a strip at the top. Landscape: the
// placement controls in the two lower corners, the supply between them. The grid is framed
// in what is left (BuildCameraFraming).
constexpr float kTopStrip = 150.0f;
constexpr float kFootPortrait = 470.0f;
constexpr float kFootLandscape = 430.0f;
constexpr float kSideLandscape = 560.0f;

// Online, the room's cards take the top of the screen down to its chat (660 units).
constexpr float kRoomCards = 680.0f;

void LayOutBuildScreen(GameObject& canvas, GameObject& buildControls, GameObject& cameraRig, bool online) {
    // The grid fills what the controls leave free.
    auto& framing = buildControls.AddComponent<BuildCameraFraming>();
    if (engine::Transform* camera = cameraRig.transform().Find("Main Camera")) framing.camera = camera->gameObject().GetComponent<engine::Camera>();
    framing.scaler = canvas.GetComponent<ui::CanvasScaler>();
    if (engine::Transform* zoom = canvas.transform().Find("SliderZoom")) framing.sliderzoom = zoom->gameObject().GetComponent<SliderZoomIn>();
    const float top = online ? kRoomCards : kTopStrip;
    framing.portrait = {20.0f, kFootPortrait, 20.0f, top};
    framing.landscape = {kSideLandscape, kFootLandscape, kSideLandscape, top};

    auto& layout = canvas.AddComponent<ShapeLayout>();
    auto place = [&](const char* name, const Spot& portrait, const Spot& landscape) {
        engine::Transform* found = canvas.transform().Find(name);
        auto* rect = found ? found->gameObject().GetComponent<ui::RectTransform>() : nullptr;
        if (rect) layout.Add(*rect, portrait, landscape);
    };
    auto both = [&](const char* name, const Spot& spot) { place(name, spot, spot); };
    const Vector2 topRight{1.0f, 1.0f}, bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f}, bottom{0.5f, 0.0f};

    // The top strip, right to left: pause, save, share, undo; the zoom slider on the left.
    both("BtnPauseBuild", Spot::At(topRight, topRight, {-20.0f, -20.0f}, {110.0f, 110.0f}));
    // Online the room's cards hold the top: save and share stand under the way out.
    both("BtnSave", online ? Spot::At(topRight, topRight, {-30.0f, -480.0f}, {160.0f, 110.0f})
                           : Spot::At(topRight, topRight, {-150.0f, -20.0f}, {180.0f, 110.0f}));
    both("BtnShare", online ? Spot::At(topRight, topRight, {-210.0f, -480.0f}, {160.0f, 110.0f})
                            : Spot::At(topRight, topRight, {-350.0f, -20.0f}, {180.0f, 110.0f}));
    both("BtnUndo", Spot::At(topRight, topRight, {-550.0f, -20.0f}, {170.0f, 110.0f}));
    // Online the zoom slider sits between the room's ready and turn cards.
    // The race clock: under the top strip's buttons on a phone, between them on a wide screen.
    place("TextCountTime", Spot::At({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -150.0f}, {400.0f, 100.0f}),
          Spot::At({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {400.0f, 100.0f}));
    both("SliderZoom", online ? Spot::At({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {210.0f, 80.0f})
                              : Spot::At({0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -35.0f}, {320.0f, 80.0f}));

    // Taps on the open view: between the strips.
    place("RemoveArea", Spot::Span(0.0f, kFootPortrait, 0.0f, top), Spot::Span(0.0f, kFootLandscape, 0.0f, top));
    place("BuildCameraTouch", Spot::Span(0.0f, kFootPortrait, 0.0f, top), Spot::Span(0.0f, kFootLandscape, 0.0f, top));

    // The supply row: re-roll, the three slots, the remove tool; the race start above it.
    place("Inventory", Spot::At(bottom, bottom, {0.0f, 30.0f}, {600.0f, 190.0f}), Spot::At(bottom, bottom, {0.0f, 30.0f}, {600.0f, 190.0f}));
    place("BtnRandom", Spot::At(bottomLeft, bottomLeft, {30.0f, 35.0f}, {180.0f, 180.0f}),
          Spot::At(bottom, bottomRight, {-330.0f, 35.0f}, {180.0f, 180.0f}));
    place("ToggleRemove", Spot::At(bottomRight, bottomRight, {-30.0f, 35.0f}, {180.0f, 180.0f}),
          Spot::At(bottom, bottomLeft, {330.0f, 35.0f}, {180.0f, 180.0f}));
    both("BtnStartRace", Spot::At(bottom, bottom, {0.0f, 260.0f}, {440.0f, 150.0f}));
    // The results card's ways on, side by side: the menu, the same track again, the record.
    both("BtnSaveRecord", Spot::At(bottom, bottom, {260.0f, 50.0f}, {320.0f, 130.0f}));

    // While placing: the direction pad with the stick in its middle (portrait) or above it
    // (landscape) on the left, the turn, level, cancel and apply buttons on the right.
    place("DirectionButtons", Spot::At(bottomLeft, bottomLeft, {25.0f, 5.0f}, {460.0f, 460.0f}),
          Spot::At(bottomLeft, bottomLeft, {40.0f, 40.0f}, {420.0f, 420.0f}));
    place("Joystick", Spot::At(bottomLeft, {0.5f, 0.5f}, {255.0f, 235.0f}, {200.0f, 200.0f}),
          Spot::At(bottomLeft, {0.5f, 0.5f}, {250.0f, 680.0f}, {300.0f, 300.0f}));
    const float step = 170.0f;
    auto cluster = [&](const char* name, int column, int row) {
        // Columns counted from the right edge, rows from the foot.
        const Vector2 at{-30.0f - step * static_cast<float>(2 - column), 30.0f + step * static_cast<float>(row)};
        place(name, Spot::At(bottomRight, bottomRight, at, {150.0f, 150.0f}),
              Spot::At(bottomRight, bottomRight, at + Vector2(-10.0f, 10.0f), {150.0f, 150.0f}));
    };
    // The pad's buttons around its middle: wider apart in portrait, where the stick sits there.
    const struct {
        const char* name;
        float x, y;
    } padButtons[] = {{"BtnMoveUp", 0, 1},        {"BtnMoveDown", 0, -1},     {"BtnMoveRight", 1, 0},      {"BtnMoveLeft", -1, 0},
                      {"BtnMoveUpLeft", -1, 1},   {"BtnMoveUpRight", 1, 1},   {"BtnMoveDownRight", 1, -1}, {"BtnMoveDownLeft", -1, -1}};
    for (const auto& button : padButtons) {
        const Vector2 centre{0.5f, 0.5f};
        place(button.name, Spot::At(centre, centre, {165.0f * button.x, 165.0f * button.y}, {130.0f, 130.0f}),
              Spot::At(centre, centre, {140.0f * button.x, 140.0f * button.y}, {130.0f, 130.0f}));
    }
    cluster("BtnTurnRight", 0, 1);
    cluster("BtnTurnLeft", 1, 1);
    cluster("BtnLevelUp", 2, 1);
    cluster("BtnCancel", 0, 0);
    cluster("BtnApply", 1, 0);
    cluster("BtnLevelDown", 2, 0);
}

// Every build and race control carries its icon. The re-roll and remove controls show their
// name over the icon and their count (the first child, which the supply and the remove tool
// write) under it.
void AddIcons(GameObject& canvas) {
    const struct {
        const char* name;
        IconKind kind;
    } icons[] = {{"BtnMoveUp", IconKind::MoveUp},
                 {"BtnMoveDown", IconKind::MoveDown},
                 {"BtnMoveLeft", IconKind::MoveLeft},
                 {"BtnMoveRight", IconKind::MoveRight},
                 {"BtnMoveUpLeft", IconKind::MoveUpLeft},
                 {"BtnMoveUpRight", IconKind::MoveUpRight},
                 {"BtnMoveDownLeft", IconKind::MoveDownLeft},
                 {"BtnMoveDownRight", IconKind::MoveDownRight},
                 // Seen from above, the left turn (+90 degrees) goes clockwise.
                 {"BtnTurnLeft", IconKind::TurnClockwise},
                 {"BtnTurnRight", IconKind::TurnCounterClockwise},
                 {"BtnLevelUp", IconKind::LevelUp},
                 {"BtnLevelDown", IconKind::LevelDown},
                 {"BtnApply", IconKind::Apply},
                 {"BtnCancel", IconKind::Cancel},
                 {"BtnPauseBuild", IconKind::Pause},
                 {"BtnPauseRace", IconKind::Pause},
                 {"BtnFreeLook", IconKind::FreeLook},
                 {"BtnResetCamera", IconKind::ResetView}};
    for (const auto& icon : icons) {
        if (engine::Transform* control = canvas.transform().Find(icon.name)) AddIcon(control->gameObject(), icon.kind);
    }
    for (const auto& [name, caption, kind] : {std::tuple{"BtnRandom", "RE-ROLL", IconKind::Reroll}, std::tuple{"ToggleRemove", "REMOVE", IconKind::Remove}}) {
        engine::Transform* control = canvas.transform().Find(name);
        engine::Transform* count = control ? control->GetChild(0) : nullptr;
        if (!count) continue;
        if (auto* rect = count->gameObject().GetComponent<ui::RectTransform>()) {
            rect->anchorMin = Vector2(0.0f, 0.02f);
            rect->anchorMax = Vector2(1.0f, 0.3f);
            rect->sizeDelta = Vector2(0.0f, 0.0f);
            rect->anchoredPosition = Vector2(0.0f, 0.0f);
        }
        PlacedCaption(control->gameObject(), "Caption", {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -4.0f}, {176.0f, 40.0f}}, caption, 26);
        AddIcon(control->gameObject(), kind, 0.27f, 0.3f, 0.46f, 0.46f);
    }
    if (engine::Transform* start = canvas.transform().Find("BtnStartRace")) {
        AddIcon(start->gameObject(), IconKind::Start, 0.08f, 0.2f, 0.18f, 0.6f);
    }
}

void BuildWorld(GameObject*& cameraRig) {
    // The camera's pivot over the grid's centre: build gestures turn it, its heading turns the
    // direction buttons, and in the race it chases the player's car with the camera.
    cameraRig = &GameObject::Create("CameraRig");
    cameraRig->transform().SetPosition(kGridOrigin);
    // Camera over the grid, looking down at it from the low-z side, under a bright sky.
    GameObject& cameraObject = GameObject::Create("Main Camera", &cameraRig->transform());
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition(Vector3(0.0f, 1.3f, -1.1f));
    cameraObject.transform().LookAt(kGridOrigin);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.backgroundColor = Color(0.53f, 0.78f, 0.96f, 1.0f);
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 100.0f;
    // The sun, high and from behind the viewer's left shoulder.
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetEulerAngles(Vector3(50.0f, 30.0f, 0.0f));
    sun.AddComponent<engine::Light>().intensity = 0.8f;
    // Chase view: behind and above the car, looking a little down at it.
    auto& follow = cameraRig->AddComponent<CameraFollow>();
    follow.cameraFirstPos = kChaseOffset;
    follow.cameraFirstRot = engine::Quaternion::Euler(kChasePitch, 0.0f, 0.0f);
}

// Desktop testing: F9 flies the camera rig with the keyboard (Flythrough), and F9 again puts
// the view back. Meanwhile the screen's desktop keys, which share the arrows and WASD, and the
// chase camera rest.
void AddFlythrough(GameObject& cameraRig, GameObject& canvas) {
    auto& fly = cameraRig.AddComponent<Flythrough>();
    if (engine::Transform* camera = cameraRig.transform().Find("Main Camera")) fly.mycamera = camera->gameObject().GetComponent<engine::Camera>();
    if (GameObject* sun = GameObject::Find("Directional Light")) {
        fly.sun = sun;
        const Vector3 angles = sun->transform().eulerAngles();
        fly.sunX = angles.x;
        fly.sunY = angles.y;
        fly.sunZ = angles.z;
    }
    // Per frame, for a grid of cells 0.1 wide: a cell in about half a second, then four and
    // fifteen times that.
    fly.baseSpeed = 0.004f;
    fly.runSpeed = 0.016f;
    fly.dashSpeed = 0.06f;
    fly.moveSpeed = fly.baseSpeed;
    fly.SetEnabled(false);
    auto& key = cameraRig.AddComponent<FlythroughKey>();
    key.fly = &fly;
    if (engine::Transform* ui = canvas.transform().Find("GameUI")) key.restWhileFlying.emplace_back(ui->gameObject().GetComponent<KeyBindings>());
    key.restWhileFlying.emplace_back(cameraRig.GetComponent<CameraFollow>());
}

}  // namespace

void Build(engine::Scene&) { BuildScreen(false); }

Screen BuildScreen(bool online) {
    race::InstallTemplateHooks();
    GameObject* cameraRig = nullptr;
    BuildWorld(cameraRig);

    // The ground under the grid: touching it sends a car back to its start slot.
    // Cells are centred on the lattice points, which reach half a cell further to the low
    // side than to the high side: the planes stand half a cell toward the low corner so that
    // each texture tile frames exactly one cell.
    const float halfCell = GridBuild::size * 0.5f;
    GameObject& ground = GameObject::Create("Ground");
    ground.SetTag("outTrack");
    ground.transform().SetPosition(Vector3(kGridOrigin.x - halfCell, kGridOrigin.y - 0.02f, kGridOrigin.z - halfCell));
    ground.AddComponent<engine::MeshRenderer>(engine::primitives::Plane(1), catalogue::GroundMaterial()).castShadows = false;
    {
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.center = Vector3(0.0f, -0.05f, 0.0f);
        box.size = Vector3(10.0f, 0.1f, 10.0f);
    }
    GameObject& gridPlane = GameObject::Create("GridPlane");
    gridPlane.transform().SetPosition(Vector3(kGridOrigin.x - halfCell, kGridOrigin.y, kGridOrigin.z - halfCell));
    auto gridMaterial = catalogue::GridMaterial();
    {
        auto& renderer = gridPlane.AddComponent<engine::MeshRenderer>(catalogue::GridPlaneMesh(), gridMaterial);
        renderer.castShadows = false;
    }

    // The grid: placement display, placed objects (with the path builder), stacks.
    GameObject& gridObject = GameObject::Create("Grid");
    gridObject.transform().SetPosition(kGridOrigin);
    Child(gridObject, "PlacementDisplay").SetActive(false);
    Child(gridObject, "Objects").AddComponent<SetLineTrack>();
    Child(gridObject, "Stacks");
    auto& grid = gridObject.AddComponent<GridBuild>();
    grid.startPoint = &catalogue::StartGatePrefab();
    grid.endPoint = &catalogue::FinishGatePrefab();
    grid.plane = &ground;
    grid.gridPlane = &gridPlane;
    grid.gridMaterial = gridMaterial;
    gridObject.AddComponent<SpawnRandomObject>().stackObject = &catalogue::StackPrefab();

    // The placement controller: preview holder, the five footprint groups, idle effect.
    GameObject& controllerObject = GameObject::Create("ItemBuild");
    controllerObject.transform().SetPosition(kGridOrigin);
    Child(controllerObject, "Preview");
    GameObject& footprints = Child(controllerObject, "CellChecks");
    for (int kind = 0; kind < 5; ++kind) {
        GameObject& group = Child(footprints, "CellCheck" + std::to_string(kind));
        int marker = 0;
        for (const Vector3& offset : FootprintOffsets(static_cast<SlotType>(kind))) {
            GameObject& m = Child(group, "Marker" + std::to_string(marker++));
            m.transform().SetLocalPosition(Vector3(offset.x * GridBuild::size, offset.y * GridBuild::high, offset.z * GridBuild::size));
        }
    }
    {
        // A slow shimmer rising from the cursor's cell while no piece is in hand.
        GameObject& idle = Child(controllerObject, "IdleEffect");
        idle.transform().SetLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));
        auto& effect = idle.AddComponent<engine::ParticleSystem>();
        effect.startSpeed = 0.05f;
        effect.startSize = 0.01f;
        effect.startLifetime = 1.0f;
        effect.emissionRate = 12.0f;
        effect.coneAngle = 30.0f;
        effect.startColor = Color(0.6f, 0.95f, 1.0f, 0.9f);
        effect.endColor = Color(0.6f, 0.95f, 1.0f, 0.0f);
    }
    auto& controller = controllerObject.AddComponent<ItemBuild>();
    controller.cameraVelocity = cameraRig;
    // One instance of each look for the whole scene: every preview and see-through piece
    // shares it.
    controller.matCanBuild = catalogue::CanBuildLook();
    controller.matCantBuild = catalogue::CantBuildLook();
    controller.arrowMesh = catalogue::DrivingArrowMesh();
    controller.arrowMaterial = catalogue::DrivingArrowMaterial();
    controller.transparentMaterial = {catalogue::SeeThroughMaterial()};

    // The build screen, laid out for a 1080 x 1920 portrait screen and scaled to the device.
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    {
        auto& scaler = canvasObject.AddComponent<ui::CanvasScaler>();
        scaler.referenceResolution = Vector2(1080.0f, 1920.0f);
        // The whole portrait layout stays on screen on any shape, a desktop window included.
        scaler.matchMode = ui::ScreenMatchMode::Expand;
    }
    // Taps here may remove pieces: everything above the bottom control strip. It has no
    // graphic, so it takes no touches away from the 3D view.
    GameObject& removeArea = Child(canvasObject, "RemoveArea");
    auto& removeRect = Stretch(removeArea, 0.0f, kControlStripHeight);
    ControlGameUI* raceControl = nullptr;
    GameObject& buildControls = RaceInterface(canvasObject, *cameraRig, raceControl);
    AddFlythrough(*cameraRig, canvasObject);

    // The bottom strip. Children in order: the supply, re-roll, remove toggle, race start
    // (the supply hides the fourth while a piece is in hand).
    GameObject& buildPanel = Child(buildControls, "BuildPanel");
    Stretch(buildPanel);
    GameObject& inventoryObject = Child(buildPanel, "Inventory");
    Lay(inventoryObject, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {600.0f, 200.0f}});
    std::vector<ui::Button*> slotButtons;
    for (int slot = 0; slot < 3; ++slot) {
        GameObject& slotObject = Child(inventoryObject, "ItemSlot" + std::to_string(slot));
        Lay(slotObject, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-200.0f + 200.0f * static_cast<float>(slot), 0.0f}, {180.0f, 180.0f}});
        auto& item = slotObject.AddComponent<SlotItem>();
        slotObject.AddComponent<ui::Image>().color = kSlotBack;
        auto& button = slotObject.AddComponent<ui::Button>();
        button.onClick.AddListener(Call(&item, &SlotItem::OnClickUseItem));
        slotButtons.push_back(&button);
    }
    auto& inventory = inventoryObject.AddComponent<InventoryGame>();
    inventory.trackObject = catalogue::PiecePointers();

    auto& reroll = FlatButton(buildPanel, "BtnRandom", {{0.0f, 0.0f}, {0.0f, 0.0f}, {30.0f, 50.0f}, {180.0f, 180.0f}}, kButtonBlue, "", 36,
                          Call(&inventory, &InventoryGame::OnClickSpawnRandomItem));
    // First child: the counter.
    Caption(reroll.gameObject(), "Text", "", 40);
    inventory.btnRandom = &reroll;

    GameObject& toggleObject = Child(buildPanel, "ToggleRemove");
    Lay(toggleObject, {{1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f, 50.0f}, {180.0f, 180.0f}});
    toggleObject.AddComponent<ui::Image>().color = kCancelRed;
    Caption(toggleObject, "Text", "", 40);
    GameObject& checkmark = Child(toggleObject, "Checkmark");
    Lay(checkmark, {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, -22.0f}, {180.0f, 14.0f}});
    {
        auto& mark = checkmark.AddComponent<ui::Image>();
        mark.color = Color(1.0f, 0.85f, 0.1f, 1.0f);
        mark.raycastTarget = false;
    }
    checkmark.SetActive(false);
    auto& toggle = toggleObject.AddComponent<ui::Toggle>();
    // The tool's state shows as the bar along its top, not as a checkbox over its count.
    toggleObject.AddComponent<engine::ui_draw::ControlLook>().visible = false;
    auto& remover = toggleObject.AddComponent<RemoveTrack>();
    remover.toggleRemoveTrack = &toggle;
    {
        engine::Ref<RemoveTrack> ref(&remover);
        engine::Ref<GameObject> mark(&checkmark);
        toggle.onValueChanged.AddListener([ref, mark](bool on) {
            if (GameObject* live = mark.Get()) live->SetActive(on);
            if (RemoveTrack* live = ref.Get()) live->OnToggleRemoveChanged();
        });
    }
    remover.removeRect = &removeRect;
    inventory.btnRemove = &toggle;
    // Shown while no piece is in hand: the race start (wired by the race code).
    auto& startRace = FlatButton(buildPanel, "BtnStartRace", {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 260.0f}, {360.0f, 110.0f}}, kApplyGreen,
                             "START", 36, Call(raceControl, &ControlGameUI::ButtonStartRace));
    for (ui::Button* button : slotButtons) remover.BtnsDisableToggleRemove.emplace_back(button);
    remover.BtnsDisableToggleRemove.emplace_back(&reroll);
    remover.BtnsDisableToggleRemove.emplace_back(&startRace);

    // The placement buttons, right of the screen above the strip; shown while placing.
    GameObject& trackButtons = Child(buildControls, "TrackButtons");
    Stretch(trackButtons);
    auto right = [](float column, float row) {
        return Place{{1.0f, 0.0f}, {1.0f, 0.0f}, {-30.0f - 180.0f * column, kControlStripHeight + 40.0f + 180.0f * row}, {160.0f, 160.0f}};
    };
    FlatButton(trackButtons, "BtnApply", right(0, 0), kApplyGreen, "", 36, Call(&controller, &ItemBuild::OnButtonApply));
    FlatButton(trackButtons, "BtnCancel", right(1, 0), kCancelRed, "", 36, Call(&controller, &ItemBuild::OnButtonCancel));
    FlatButton(trackButtons, "BtnLevelUp", right(0, 1), kButtonBlue, "", 36, Call(&controller, &ItemBuild::MoveObjectUp));
    FlatButton(trackButtons, "BtnLevelDown", right(1, 1), kButtonBlue, "", 36, Call(&controller, &ItemBuild::MoveObjectDown));
    FlatButton(trackButtons, "BtnTurnLeft", right(1, 2), kButtonBlue, "", 36, Call(&controller, &ItemBuild::RotationObjectLeft));
    FlatButton(trackButtons, "BtnTurnRight", right(0, 2), kButtonBlue, "", 36, Call(&controller, &ItemBuild::RotationObjectRight));
    controller.trackButtonUI = &trackButtons;
    auto& supplyRow = buildControls.AddComponent<ShowAndHide>();
    supplyRow.showObjects = {&buildPanel};
    supplyRow.hideObjects = {&trackButtons};
    buildControls.AddComponent<PlacingSwap>().supplyRow = &supplyRow;
    // Undo beside them, shown whenever the last placement can be taken back.
    auto& undo = buildControls.AddComponent<PlacementUndo>();
    undo.btnUndo = &FlatButton(buildControls, "BtnUndo", right(2, 0), kButtonBlue, "UNDO", 32, Call(&undo, &PlacementUndo::OnButtonUndo));

    // The direction pad, left of the screen above the strip: eight steps around its centre.
    GameObject& directionObject = Child(trackButtons, "DirectionButtons");
    Lay(directionObject, {{0.0f, 0.0f}, {0.0f, 0.0f}, {30.0f, kControlStripHeight + 40.0f}, {420.0f, 420.0f}});
    auto& directions = directionObject.AddComponent<ButtonControl>();
    auto pad = [](float x, float y) { return Place{{0.5f, 0.5f}, {0.5f, 0.5f}, {140.0f * x, 140.0f * y}, {130.0f, 130.0f}}; };
    FlatButton(directionObject, "BtnMoveUp", pad(0, 1), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnUp));
    FlatButton(directionObject, "BtnMoveDown", pad(0, -1), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnDown));
    FlatButton(directionObject, "BtnMoveRight", pad(1, 0), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnRight));
    FlatButton(directionObject, "BtnMoveLeft", pad(-1, 0), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnLeft));
    FlatButton(directionObject, "BtnMoveUpLeft", pad(-1, 1), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnUpLeft));
    FlatButton(directionObject, "BtnMoveUpRight", pad(1, 1), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnUpRight));
    FlatButton(directionObject, "BtnMoveDownRight", pad(1, -1), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnDownRight));
    FlatButton(directionObject, "BtnMoveDownLeft", pad(-1, -1), kButtonBlue, "", 36, Call(&directions, &ButtonControl::OnBtnDownLeft));

    // The thumb stick above the direction pad: background first, thumb second.
    GameObject& stick = Child(trackButtons, "Joystick");
    Lay(stick, {{0.0f, 0.0f}, {0.5f, 0.5f}, {240.0f, kControlStripHeight + 680.0f}, {360.0f, 360.0f}});
    GameObject& background = Child(stick, "Background");
    Stretch(background);
    background.AddComponent<ui::Image>().color = Color(1.0f, 1.0f, 1.0f, 0.35f);
    GameObject& thumb = Child(stick, "Thumb");
    Lay(thumb, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f}});
    {
        auto& knob = thumb.AddComponent<ui::Image>();
        knob.color = Color(1.0f, 1.0f, 1.0f, 0.85f);
        knob.raycastTarget = false;
    }
    stick.AddComponent<JoystickControl>();
    trackButtons.SetActive(false);

    Screen screen{&canvasObject, &buildControls, &controllerObject, raceControl};
    if (online) {
        grid.isOnline = true;
        controller.isOnline = true;
        inventory.isOnline = true;
        raceControl->panelTutorial = nullptr;
        // The room starts the race, keeps no pause and places (and never removes) the pieces.
        startRace.gameObject().SetActive(false);
        toggleObject.SetActive(false);
        if (engine::Transform* pause = buildControls.transform().Find("BtnPauseBuild")) pause->gameObject().SetActive(false);
        GameObject* raceDisplay = raceControl->Panel(1);
        if (engine::Transform* pause = raceDisplay ? raceDisplay->transform().Find("BtnPauseRace") : nullptr) pause->gameObject().SetActive(false);
        AddIcons(canvasObject);
        if (engine::Transform* retry = canvasObject.transform().Find("BtnRetry")) retry->gameObject().SetActive(false);
        // Both players keep the room's track and its race's record as offline. A save opened
        // from the menu is not the room's track: the room never loads one.
        save_scene::AddToGameScene(gridObject, canvasObject);
        grid.loadGame = nullptr;
        grid.newSave = nullptr;
        if (GameObject* results = raceControl->Panel(2)) results_record::AddToResults(*results);
        LayOutBuildScreen(canvasObject, buildControls, *cameraRig, true);
        return screen;
    }
    start_join::Add(gridObject, startRace, buildControls);
    // Track saves: the save button, the capture camera, and opening a chosen save.
    save_scene::AddToGameScene(gridObject, canvasObject);
    // Race records: saved from the results panel.
    if (GameObject* results = raceControl->Panel(2)) results_record::AddToResults(*results);
    message_popups::Add(canvasObject);
    AddIcons(canvasObject);
    LayOutBuildScreen(canvasObject, buildControls, *cameraRig, false);
    return screen;
}

void Register() { engine::SceneManager::Register(GameUtils::GameIndex, engine::SceneDefinition{"Game", nullptr, Build}); }

}  // namespace game_scene
