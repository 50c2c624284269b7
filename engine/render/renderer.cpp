#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/gl_objects.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/log.h"

namespace engine {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUVTransform;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vLightPosition;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vColor = aColor;
    vLightPosition = uLightViewProjection * world;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vLightPosition;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uUseTexture;
uniform bool uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform bool uUseShadow;
uniform float uShadowStrength;
uniform float uShadowTexel;
out vec4 fragColor;

float Lightness() {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four taps, each filtered by the hardware comparison, soften the edge.
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
    return sum * 0.25;
}

void main() {
    vec4 color = uColor * vColor;
    if (uUseTexture) color *= texture(uTexture, vUV);
    if (uLit) {
        vec3 n = normalize(vNormal);
        // Two-sided materials light their back faces as their own front.
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        if (uUseShadow && diffuse > 0.0) diffuse *= mix(1.0, Lightness(), uShadowStrength);
        color.rgb *= uAmbient + uLightColor * diffuse;
    }
    fragColor = color;
}
)";

constexpr const char* kDepthFragmentShader = R"(#version 330 core
void main() {}
)";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Line("Shader did not compile: ", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const char* vertexSource, const char* fragmentSource) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) return 0;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[2048] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        Log::Line("Shader program did not link: ", text);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Uniform locations of the shaded program.
struct Uniforms {
    GLint model, normalMatrix, viewProjection, lightViewProjection, uvTransform, color, texture, useTexture, lit,
        lightDirection, lightColor, ambient, shadowMap, useShadow, shadowStrength, shadowTexel;

    void Find(GLuint p) {
        model = glGetUniformLocation(p, "uModel");
        normalMatrix = glGetUniformLocation(p, "uNormalMatrix");
        viewProjection = glGetUniformLocation(p, "uViewProjection");
        lightViewProjection = glGetUniformLocation(p, "uLightViewProjection");
        uvTransform = glGetUniformLocation(p, "uUVTransform");
        color = glGetUniformLocation(p, "uColor");
        texture = glGetUniformLocation(p, "uTexture");
        useTexture = glGetUniformLocation(p, "uUseTexture");
        lit = glGetUniformLocation(p, "uLit");
        lightDirection = glGetUniformLocation(p, "uLightDirection");
        lightColor = glGetUniformLocation(p, "uLightColor");
        ambient = glGetUniformLocation(p, "uAmbient");
        shadowMap = glGetUniformLocation(p, "uShadowMap");
        useShadow = glGetUniformLocation(p, "uUseShadow");
        shadowStrength = glGetUniformLocation(p, "uShadowStrength");
        shadowTexel = glGetUniformLocation(p, "uShadowTexel");
    }
};

bool Visible(const MeshRenderer* r) {
    return r->isActiveAndEnabled() && r->mesh && r->mesh->vertexCount() > 0 && !r->sharedMaterials.empty();
}

const Light* ActiveLight() {
    for (const Light* light : Light::All()) {
        if (light->isActiveAndEnabled()) return light;
    }
    return nullptr;
}

// A soft round spot, the default look of a particle.
std::shared_ptr<Texture2D> MakeSpot() {
    constexpr int kSize = 32;
    auto spot = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32, true);
    spot->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float fade = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            spot->SetPixel(x, y, Color(1, 1, 1, fade * fade * (3.0f - 2.0f * fade)));
        }
    }
    return spot;
}

}  // namespace


struct Renderer::Gpu {
    GLuint program = 0;
    GLuint depthProgram = 0;
    Uniforms u{};
    GLint depthModel = -1, depthViewProjection = -1;
    GLuint shadowFramebuffer = 0;
    GLuint shadowTexture = 0;
    int shadowSize = 0;
    bool shadowReady = false;
    Matrix4x4 lightViewProjection;
    GLuint particleVao = 0;
    GLuint particleBuffer = 0;
    std::shared_ptr<Texture2D> spot;

    ~Gpu() {
        if (!GraphicsAvailable()) return;
        glDeleteProgram(program);
        glDeleteProgram(depthProgram);
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowTexture);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &particleBuffer);
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::EnsureGpu() {
    if (gpu_) return true;
    if (gpuFailed_) return false;
    auto gpu = std::make_unique<Gpu>();
    gpu->program = Link(kVertexShader, kFragmentShader);
    gpu->depthProgram = Link(kVertexShader, kDepthFragmentShader);
    if (!gpu->program || !gpu->depthProgram) {
        gpuFailed_ = true;
        return false;
    }
    gpu->u.Find(gpu->program);
    gpu->depthModel = glGetUniformLocation(gpu->depthProgram, "uModel");
    gpu->depthViewProjection = glGetUniformLocation(gpu->depthProgram, "uViewProjection");
    glGenVertexArrays(1, &gpu->particleVao);
    glGenBuffers(1, &gpu->particleBuffer);
    gpu->spot = MakeSpot();
    gpu_ = std::move(gpu);
    return true;
}

void Renderer::DrawShadowMap(const Light& light) {
    Gpu& g = *gpu_;
    g.shadowReady = false;
    // Fit the light's box around everything that casts a shadow.
    bool any = false;
    Bounds casters;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!Visible(r) || !r->castShadows) continue;
        const Bounds b = r->worldBounds();
        if (!any) {
            casters = b;
            any = true;
        } else {
            casters.Encapsulate(b.min());
            casters.Encapsulate(b.max());
        }
    }
    if (!any) return;
    if (g.shadowSize != shadowMapSize) {
        if (!g.shadowTexture) glGenTextures(1, &g.shadowTexture);
        glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!g.shadowFramebuffer) glGenFramebuffers(1, &g.shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTexture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        g.shadowSize = shadowMapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return;

    const Vector3 direction = light.direction().normalized();
    const float radius = std::max(casters.extents.magnitude(), 0.01f);
    const Vector3 eye = casters.center - direction * (radius * 2.0f);
    const Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::forward() : Vector3::up();
    g.lightViewProjection = Matrix4x4::Ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) *
                            Matrix4x4::LookAt(eye, casters.center, up);

    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both faces, pushed back a little, so surfaces do not shadow themselves in stripes.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(g.depthProgram);
    glUniformMatrix4fv(g.depthViewProjection, 1, GL_FALSE, g.lightViewProjection.data());
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!Visible(r) || !r->castShadows) continue;
        // See-through looks cast no shadow.
        if (std::all_of(r->sharedMaterials.begin(), r->sharedMaterials.end(), [](const auto& m) { return !m || m->transparent(); })) continue;
        const Matrix4x4 model = r->transform().localToWorldMatrix();
        glUniformMatrix4fv(g.depthModel, 1, GL_FALSE, model.data());
        Mesh::GpuData& mesh = UploadMesh(*r->mesh);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(r->mesh->triangles().size()), GL_UNSIGNED_INT, nullptr);
        (void)mesh;
        ++drawCalls_;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    g.shadowReady = true;
}

namespace {

// True when the box lies wholly outside one side of the view volume: every corner is beyond
// the same clip plane. Boxes that straddle a corner of the volume are kept (drawn needlessly
// but never dropped wrongly).
bool OutsideView(const Matrix4x4& viewProjection, const Bounds& box) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 p{box.center.x + ((corner & 1) ? box.extents.x : -box.extents.x),
                        box.center.y + ((corner & 2) ? box.extents.y : -box.extents.y),
                        box.center.z + ((corner & 4) ? box.extents.z : -box.extents.z)};
        const Vector4 c = viewProjection * Vector4(p.x, p.y, p.z, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int plane : outside) {
        if (plane == 8) return true;
    }
    return false;
}

}  // namespace

bool Renderer::DrawView(const RenderView& view) {
    drawCalls_ = 0;
    if (!GraphicsAvailable() || view.width <= 0 || view.height <= 0) return false;
    if (!EnsureGpu()) return false;
    Gpu& g = *gpu_;

    const Light* light = ActiveLight();
    const bool castShadows = shadows && light && light->shadows && light->shadowStrength > 0.0f;
    if (castShadows) {
        DrawShadowMap(*light);
    } else {
        g.shadowReady = false;
    }

    if (view.target) {
        if (!view.target->Bind()) return false;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, view.width, view.height);
    }
    glDepthMask(GL_TRUE);
    glClearColor(view.clearColor.r, view.clearColor.g, view.clearColor.b, view.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Our meshes wind their front faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    const Matrix4x4 viewProjection = view.projection * view.worldToCamera;
    const Vector3 eye = view.worldToCamera.Inverse().GetPosition();
    glUseProgram(g.program);
    glUniformMatrix4fv(g.u.viewProjection, 1, GL_FALSE, viewProjection.data());
    glUniformMatrix4fv(g.u.lightViewProjection, 1, GL_FALSE, g.lightViewProjection.data());
    glUniform3f(g.u.ambient, ambientColor.r, ambientColor.g, ambientColor.b);
    if (light) {
        const Vector3 d = light->direction().normalized();
        glUniform3f(g.u.lightDirection, d.x, d.y, d.z);
        const Color c = light->color * light->intensity;
        glUniform3f(g.u.lightColor, c.r, c.g, c.b);
        glUniform1f(g.u.shadowStrength, std::clamp(light->shadowStrength, 0.0f, 1.0f));
    } else {
        glUniform3f(g.u.lightDirection, 0, -1, 0);
        glUniform3f(g.u.lightColor, 0, 0, 0);
    }
    glUniform1i(g.u.texture, 0);
    glUniform1i(g.u.shadowMap, 1);
    glUniform1f(g.u.shadowTexel, g.shadowSize > 0 ? 1.0f / static_cast<float>(g.shadowSize) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowReady ? g.shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);

    // Each sub-mesh of each renderer is one draw; see-through ones wait for the opaque.
    struct Item {
        MeshRenderer* renderer;
        int subMesh;
        Material* material;
        float distance;
    };
    std::vector<Item> opaque, blended;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!Visible(r) || OutsideView(viewProjection, r->worldBounds())) continue;
        const int count = r->mesh->subMeshCount();
        const float distance = (r->worldBounds().center - eye).sqrMagnitude();
        for (int s = 0; s < count; ++s) {
            const auto index = static_cast<std::size_t>(std::min<int>(s, static_cast<int>(r->sharedMaterials.size()) - 1));
            Material* m = r->sharedMaterials[index].get();
            if (!m || r->mesh->GetTriangles(s).empty()) continue;
            (m->transparent() ? blended : opaque).push_back({r, s, m, distance});
        }
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    const auto draw = [&](const Item& item) {
        const Material& m = *item.material;
        const Matrix4x4 model = item.renderer->transform().localToWorldMatrix();
        const Matrix4x4 normalMatrix = model.Inverse().Transpose();
        glUniformMatrix4fv(g.u.model, 1, GL_FALSE, model.data());
        glUniformMatrix4fv(g.u.normalMatrix, 1, GL_FALSE, normalMatrix.data());
        glUniform4f(g.u.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform4f(g.u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform1i(g.u.lit, m.lit && light ? 1 : 0);
        glUniform1i(g.u.useShadow, g.shadowReady && item.renderer->receiveShadows ? 1 : 0);
        if (m.mainTexture) {
            UploadTexture(*m.mainTexture);
            glUniform1i(g.u.useTexture, 1);
        } else {
            glUniform1i(g.u.useTexture, 0);
        }
        if (m.cullBackFaces) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
        Mesh::GpuData& mesh = UploadMesh(*item.renderer->mesh);
        if (!mesh.hasColors) glVertexAttrib4f(3, 1, 1, 1, 1);
        const auto [first, count] = mesh.ranges[static_cast<std::size_t>(item.subMesh)];
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
        ++drawCalls_;
    };

    glDisable(GL_BLEND);
    for (const Item& item : opaque) draw(item);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Item& item : blended) draw(item);
    DrawParticles(view);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return true;
}

void Renderer::DrawParticles(const RenderView& view) {
    Gpu& g = *gpu_;
    // The camera's right and up axes in the world: the first two rows of the view matrix.
    const Vector3 right{view.worldToCamera(0, 0), view.worldToCamera(0, 1), view.worldToCamera(0, 2)};
    const Vector3 up{view.worldToCamera(1, 0), view.worldToCamera(1, 1), view.worldToCamera(1, 2)};
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector2 uv;
        Color color;
    };
    std::vector<Vertex> vertices;
    glDisable(GL_CULL_FACE);
    glUniformMatrix4fv(g.u.model, 1, GL_FALSE, Matrix4x4::identity().data());
    glUniformMatrix4fv(g.u.normalMatrix, 1, GL_FALSE, Matrix4x4::identity().data());
    glUniform1i(g.u.lit, 0);
    glUniform1i(g.u.useShadow, 0);
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
        vertices.clear();
        for (const auto& p : ps->particles()) {
            const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const Vertex corners[4] = {{p.position - r - u, {}, {0, 0}, p.color},
                                       {p.position + r - u, {}, {1, 0}, p.color},
                                       {p.position + r + u, {}, {1, 1}, p.color},
                                       {p.position - r + u, {}, {0, 1}, p.color}};
            vertices.insert(vertices.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
        }
        const Material* m = ps->material.get();
        const Color tint = m ? m->color : Color::white();
        glUniform4f(g.u.color, tint.r, tint.g, tint.b, tint.a);
        glUniform4f(g.u.uvTransform, 1, 1, 0, 0);
        UploadTexture(m && m->mainTexture ? *m->mainTexture : *g.spot);
        glUniform1i(g.u.useTexture, 1);
        glBindVertexArray(g.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.particleBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++drawCalls_;
    }
}

}  // namespace engine
