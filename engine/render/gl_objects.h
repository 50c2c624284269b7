#pragma once

// The GPU copies of meshes and textures. Only the renderer's own files include this.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/texture2d.h"

namespace engine {

struct Mesh::GpuData {
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::uint64_t version = 0;
    // First index and index count of each sub-mesh in the index buffer.
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    bool hasColors = false;

    ~GpuData() {
        // A context that is gone took its objects with it.
        if (!GraphicsAvailable()) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
};

struct Texture2D::GpuData {
    GLuint texture = 0;
    std::uint64_t version = 0;

    ~GpuData() {
        if (GraphicsAvailable()) glDeleteTextures(1, &texture);
    }
};

// Makes the GPU copy current (uploading on first use or after a change). Need a context.
Mesh::GpuData& UploadMesh(Mesh& mesh);
GLuint UploadTexture(Texture2D& texture);

}  // namespace engine
