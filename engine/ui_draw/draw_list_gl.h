#pragma once

#include "engine/math/matrix4x4.h"

struct ImDrawList;

namespace engine::ui_draw {

// Draws ImGui draw lists with our own OpenGL 3.3 code: one small shader (position, texture
// coordinate, colour; the texture sampled and multiplied by the colour), a vertex and an index
// buffer refilled per list, and the commands' clip rectangles as scissor boxes. Texture ids
// in the lists are GL texture names.
class DrawListGl {
public:
    DrawListGl() = default;
    ~DrawListGl();
    DrawListGl(const DrawListGl&) = delete;
    DrawListGl& operator=(const DrawListGl&) = delete;

    // Compiles the shader and makes the buffers on first use. False without a graphics
    // context or when the driver refused the shader.
    bool Ensure();

    // Draws list with toClip taking draw-list coordinates to clip space. With scissor the clip
    // rectangles are framebuffer pixels counted from the top of a framebuffer of that height;
    // without it they are ignored (lists drawn in 3D). Blending is on and culling off; depth
    // testing is left as the caller set it. Returns the number of draw calls made.
    int Draw(const ImDrawList& list, const Matrix4x4& toClip, bool scissor, int framebufferHeight);

private:
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    int toClipLocation_ = -1;
    int textureLocation_ = -1;
    bool failed_ = false;
};

}  // namespace engine::ui_draw
