#include "engine/render/gl_objects.h"

#include <memory>

namespace engine {

Mesh::GpuData& UploadMesh(Mesh& mesh) {
    Mesh::GpuData* gpu = mesh.gpu();
    if (!gpu) {
        auto created = std::make_shared<Mesh::GpuData>();
        glGenVertexArrays(1, &created->vao);
        glGenBuffers(1, &created->vertexBuffer);
        glGenBuffers(1, &created->indexBuffer);
        gpu = created.get();
        mesh.SetGpu(std::move(created));
    }
    glBindVertexArray(gpu->vao);
    if (gpu->version == mesh.version()) return *gpu;

    // One buffer: every position, then every normal, uv and colour.
    const std::size_t n = mesh.vertexCount();
    const bool hasNormals = mesh.normals().size() == n;
    const bool hasUV = mesh.uv().size() == n;
    const bool hasColors = mesh.colors().size() == n;
    const std::size_t normalsAt = n * sizeof(Vector3);
    const std::size_t uvAt = normalsAt + n * sizeof(Vector3);
    const std::size_t colorsAt = uvAt + n * sizeof(Vector2);
    const std::size_t total = colorsAt + (hasColors ? n * sizeof(Color) : 0);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(normalsAt), mesh.vertices().data());
    // A mesh without normals is lit as if it faced up; without uv it samples the corner.
    const std::vector<Vector3> up(hasNormals ? 0 : n, Vector3::up());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(normalsAt), static_cast<GLsizeiptr>(n * sizeof(Vector3)),
                    hasNormals ? mesh.normals().data() : up.data());
    const std::vector<Vector2> corner(hasUV ? 0 : n);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(uvAt), static_cast<GLsizeiptr>(n * sizeof(Vector2)),
                    hasUV ? mesh.uv().data() : corner.data());
    if (hasColors) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(colorsAt), static_cast<GLsizeiptr>(n * sizeof(Color)),
                        mesh.colors().data());
    }
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), reinterpret_cast<const void*>(normalsAt));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), reinterpret_cast<const void*>(uvAt));
    if (hasColors) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Color), reinterpret_cast<const void*>(colorsAt));
    } else {
        glDisableVertexAttribArray(3);
    }
    gpu->hasColors = hasColors;

    const std::vector<std::uint32_t> indices = mesh.triangles();
    gpu->ranges.clear();
    std::size_t first = 0;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const std::size_t count = mesh.GetTriangles(s).size();
        gpu->ranges.emplace_back(first, count);
        first += count;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    gpu->version = mesh.version();
    return *gpu;
}

GLuint UploadTexture(Texture2D& texture) {
    Texture2D::GpuData* gpu = texture.gpu();
    if (!gpu) {
        auto created = std::make_shared<Texture2D::GpuData>();
        glGenTextures(1, &created->texture);
        gpu = created.get();
        texture.SetGpu(std::move(created));
    }
    glBindTexture(GL_TEXTURE_2D, gpu->texture);
    if (gpu->version != texture.version()) {
        const bool rgb = texture.format() == TextureFormat::RGB24;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL reads rows bottom first, as the picture stores them.
        glTexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, texture.width(), texture.height(), 0, rgb ? GL_RGB : GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.rawData().data());
        if (texture.mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
        gpu->version = texture.version();
    }
    // Sampling state can change without a pixel change, so it is set on every bind.
    const GLint wrap = texture.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const bool point = texture.filterMode == FilterMode::Point;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    const GLint minFilter = texture.mipChain() ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR)
                                               : (point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    return gpu->texture;
}

}  // namespace engine
