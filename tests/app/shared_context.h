#pragma once

#include <string>

#include "engine/platform/offscreen_context.h"

// One OpenGL context for the whole test program, as the game has one for its whole run: the
// catalogue's meshes and pictures are made once per process and keep their GPU copies, which
// belong to the context that first drew them.
inline engine::OffscreenContext& SharedContext(int width, int height) {
    static engine::OffscreenContext context;
    static const bool opened = context.Open(width, height);
    (void)opened;
    return context;
}

// Whether the shared context is open, with its error otherwise.
inline bool OpenSharedContext(int width, int height, std::string& error) {
    engine::OffscreenContext& context = SharedContext(width, height);
    error = context.error();
    return error.empty();
}
