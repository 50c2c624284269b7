// The SDL functions the engine calls, forwarded to the SDL library opened on the first call:
// the program does not link SDL, so a game without a window or sound never loads it (nor the
// fifty libraries of video, sound and input back ends it pulls in).
#include <SDL.h>

#include "engine/services/late_library.h"

namespace {

engine::LateLibrary& Sdl() {
    static engine::LateLibrary library("libSDL2-2.0.so.0");
    return library;
}

}  // namespace

#define GRIDRACER_SDL_FORWARD(result, name, params, args)                             \
    extern "C" result SDLCALL name params {                                            \
        static auto* const real = Sdl().Function<decltype(::name)>(#name);             \
        return real args;                                                              \
    }

GRIDRACER_SDL_FORWARD(int, SDL_Init, (Uint32 flags), (flags))
GRIDRACER_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags))
GRIDRACER_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
GRIDRACER_SDL_FORWARD(void, SDL_Quit, (void), ())
GRIDRACER_SDL_FORWARD(const char*, SDL_GetError, (void), ())
GRIDRACER_SDL_FORWARD(void, SDL_free, (void* mem), (mem))
GRIDRACER_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
GRIDRACER_SDL_FORWARD(Uint64, SDL_GetPerformanceCounter, (void), ())
GRIDRACER_SDL_FORWARD(Uint64, SDL_GetPerformanceFrequency, (void), ())

GRIDRACER_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                      (title, x, y, w, h, flags))
GRIDRACER_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window))
GRIDRACER_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
GRIDRACER_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
GRIDRACER_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event))
GRIDRACER_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
GRIDRACER_SDL_FORWARD(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
GRIDRACER_SDL_FORWARD(int, SDL_GetCurrentDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))
GRIDRACER_SDL_FORWARD(int, SDL_SetClipboardText, (const char* text), (text))
GRIDRACER_SDL_FORWARD(char*, SDL_GetClipboardText, (void), ())
GRIDRACER_SDL_FORWARD(void, SDL_StartTextInput, (void), ())
GRIDRACER_SDL_FORWARD(void, SDL_StopTextInput, (void), ())
GRIDRACER_SDL_FORWARD(SDL_bool, SDL_IsTextInputActive, (void), ())
GRIDRACER_SDL_FORWARD(void, SDL_SetTextInputRect, (const SDL_Rect* rect), (rect))
GRIDRACER_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event))

GRIDRACER_SDL_FORWARD(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
GRIDRACER_SDL_FORWARD(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
GRIDRACER_SDL_FORWARD(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
GRIDRACER_SDL_FORWARD(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
GRIDRACER_SDL_FORWARD(SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
GRIDRACER_SDL_FORWARD(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
GRIDRACER_SDL_FORWARD(int, SDL_GL_SetSwapInterval, (int interval), (interval))
GRIDRACER_SDL_FORWARD(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))

GRIDRACER_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                      (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained, int allowed_changes),
                      (device, iscapture, desired, obtained, allowed_changes))
GRIDRACER_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
GRIDRACER_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
GRIDRACER_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), ())
