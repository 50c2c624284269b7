#include "engine/platform/sdl_window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/frame_pacer.h"
#include "engine/services/device.h"
#include "engine/services/log.h"
#include "engine/services/clipboard.h"
#include "engine/services/text_input.h"

namespace engine {
namespace {

KeyCode MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_F9: return KeyCode::F9;
        default: return KeyCode::None;
    }
}

// SDL measures from the top-left corner; the game measures from the bottom-left.
Vector2 ToScreen(float x, float y) { return {x, static_cast<float>(Screen::height()) - y}; }

}  // namespace

SdlWindow::~SdlWindow() {
    if (window_) {
        Clipboard::SetBackend({});
        TextInput::SetBackend({});
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_ || context_) SDL_Quit();
}

bool SdlWindow::Open(const std::string& title, int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Line("Could not start SDL: ", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Touch and mouse arrive separately; the game maps the mouse itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The asked size keeps its shape but shrinks to fit the screen the window opens on, with
    // room left for the desktop's panels and the window's frame.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const float fit = std::min({1.0f, 0.9f * static_cast<float>(usable.w) / static_cast<float>(width),
                                    0.9f * static_cast<float>(usable.h) / static_cast<float>(height)});
        width = std::max(1, static_cast<int>(static_cast<float>(width) * fit));
        height = std::max(1, static_cast<int>(static_cast<float>(height) * fit));
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Log::Line("Could not open the window: ", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Log::Line("Could not create an OpenGL 3.3 context: ", SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    Clipboard::SetBackend({[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                           [] {
                               char* text = SDL_GetClipboardText();
                               std::string copy = text ? text : "";
                               SDL_free(text);
                               return copy;
                           }});
    // SDL turns text input on with the video; it is on only while a text field has the focus
    // (a phone shows its keyboard then).
    TextInput::SetBackend({[] { SDL_StartTextInput(); }, [] { SDL_StopTextInput(); },
                           [window = window_](const TextInput::Area& area) {
                               // The interface draws in drawable pixels; SDL places the input
                               // method's window in window points (fewer on a high-density screen).
                               int pointsWide = 0, pointsHigh = 0, pixelsWide = 0, pixelsHigh = 0;
                               SDL_GetWindowSize(window, &pointsWide, &pointsHigh);
                               SDL_GL_GetDrawableSize(window, &pixelsWide, &pixelsHigh);
                               const float sx = pixelsWide > 0 ? static_cast<float>(pointsWide) / static_cast<float>(pixelsWide) : 1.0f;
                               const float sy = pixelsHigh > 0 ? static_cast<float>(pointsHigh) / static_cast<float>(pixelsHigh) : 1.0f;
                               SDL_Rect rect{static_cast<int>(static_cast<float>(area.x) * sx), static_cast<int>(static_cast<float>(area.y) * sy),
                                             static_cast<int>(static_cast<float>(area.width) * sx),
                                             static_cast<int>(static_cast<float>(area.height) * sy)};
                               SDL_SetTextInputRect(&rect);
                           }});
    int drawableWidth = width, drawableHeight = height;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    Screen::SetSize(drawableWidth, drawableHeight);
    Log::Line("OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)), " on ",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

bool SdlWindow::PumpEvents(Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        sawEvents_ = true;
        switch (event.type) {
            case SDL_QUIT: return false;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GL_GetDrawableSize(window_, &w, &h);
                    Screen::SetSize(w, h);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    engine.SetApplicationPaused(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    engine.SetApplicationPaused(false);
                }
                break;
            case SDL_MOUSEMOTION: {
                const Vector2 at = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                Input::InjectPointerMove(at);
                if (event.motion.state & SDL_BUTTON_LMASK) Input::InjectTouch(0, TouchPhase::Moved, at);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                const Vector2 at = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                const int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                Input::InjectPointerMove(at);
                Input::InjectMouseButton(button, down);
                // The mouse stands in for the first finger on a desktop.
                if (button == 0) Input::InjectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, at);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vector2 at{event.tfinger.x * static_cast<float>(Screen::width()),
                                 (1.0f - event.tfinger.y) * static_cast<float>(Screen::height())};
                const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                         : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                      : TouchPhase::Moved;
                // Finger ids above the mouse's finger 0.
                Input::InjectTouch(1 + static_cast<int>(event.tfinger.fingerId % 1000), phase, at);
                break;
            }
            case SDL_MOUSEWHEEL: {
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                Input::InjectScroll(Vector2{flip * static_cast<float>(event.wheel.x), flip * static_cast<float>(event.wheel.y)});
                break;
            }
            case SDL_TEXTINPUT: Input::InjectText(event.text.text); break;
            case SDL_TEXTEDITING: Input::InjectComposition(event.edit.text, event.edit.start); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Text fields time their own key repeats, the same on every platform.
                if (event.key.repeat == 0) {
                    const KeyCode key = MapKey(event.key.keysym.sym);
                    if (key != KeyCode::None) Input::InjectKey(key, event.type == SDL_KEYDOWN);
                }
                break;
            default: break;
        }
    }
    return true;
}

double SdlWindow::DisplayHz() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0.0;
    return static_cast<double>(mode.refresh_rate);
}

int SdlWindow::Run(Engine& engine, const std::function<void()>& afterFirstFrame) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto since = [frequency](Uint64 from) {
        return static_cast<double>(SDL_GetPerformanceCounter() - from) / frequency;
    };
    FramePacer pacer(DisplayHz());
    Uint64 last = SDL_GetPerformanceCounter();
    bool first = true;
    sawEvents_ = false;
    while (PumpEvents(engine) && !Device::quitRequested()) {
        const Uint64 start = SDL_GetPerformanceCounter();
        const float seconds = static_cast<float>(static_cast<double>(start - last) / frequency);
        last = start;
        const std::uint64_t movedBefore = Transform::latestChangeStamp();
        const bool input = sawEvents_;
        sawEvents_ = false;
        // The renderer module clears the window to the sky and draws the cameras.
        engine.Step(seconds);
        SDL_GL_SwapWindow(window_);
        if (first) {
            first = false;
            if (afterFirstFrame) afterFirstFrame();
        }
        const bool still = !input && Transform::latestChangeStamp() == movedBefore;
        const double rest = pacer.AfterFrame(since(start), still);
        // Input ends the rest at once.
        if (rest > 0.0005) SDL_WaitEventTimeout(nullptr, static_cast<int>(rest * 1000.0));
    }
    return 0;
}

}  // namespace engine
