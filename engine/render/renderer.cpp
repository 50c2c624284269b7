#include "engine/render/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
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
// Per instance: where the object stands, and how its normals turn.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat4 aNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUVTransform;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vLightPosition;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vNormal = mat3(aNormalMatrix) * aNormal;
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
uniform sampler2DShadow uMovingShadowMap;
uniform bool uUseShadow;
uniform bool uUseMovingShadow;
uniform vec4 uMovingArea;
uniform float uShadowStrength;
out vec4 fragColor;

float Lightness() {
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap per map: the linear filter of the comparison sampler already blends the four
    // nearest texels, which softens the edge. The settled casters and the moving ones have
    // maps of their own; the darker of the two wins.
    float lightness = texture(uShadowMap, p);
    // Outside the moving casters' area their map is clear: no need to read it there.
    if (uUseMovingShadow && all(greaterThanEqual(p.xy, uMovingArea.xy)) && all(lessThan(p.xy, uMovingArea.zw))) {
        lightness = min(lightness, texture(uMovingShadowMap, p));
    }
    return lightness;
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
    GLint viewProjection, lightViewProjection, uvTransform, color, texture, useTexture, lit,
        lightDirection, lightColor, ambient, shadowMap, movingShadowMap, useShadow, useMovingShadow, movingArea, shadowStrength;

    void Find(GLuint p) {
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
        movingShadowMap = glGetUniformLocation(p, "uMovingShadowMap");
        useShadow = glGetUniformLocation(p, "uUseShadow");
        useMovingShadow = glGetUniformLocation(p, "uUseMovingShadow");
        movingArea = glGetUniformLocation(p, "uMovingArea");
        shadowStrength = glGetUniformLocation(p, "uShadowStrength");
    }
};

// One drawn copy of a mesh: its model matrix and the matrix that turns its normals, as the
// vertex shader reads them from the instance buffer.
struct Instance {
    Matrix4x4 model;
    Matrix4x4 normal;
};

constexpr GLuint kModelAttribute = 4;
constexpr GLuint kNormalMatrixAttribute = 8;

// Points the bound vertex array's instance attributes at instances from `first` on.
void BindInstances(GLuint buffer, std::size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint column = 0; column < 4; ++column) {
        for (GLuint base : {kModelAttribute, kNormalMatrixAttribute}) {
            const std::size_t offset = first * sizeof(Instance) + (base == kModelAttribute ? 0 : sizeof(Matrix4x4)) + column * 4 * sizeof(float);
            glEnableVertexAttribArray(base + column);
            glVertexAttribPointer(base + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<const void*>(offset));
            glVertexAttribDivisor(base + column, 1);
        }
    }
}

// Vertex arrays without instance data (the particles) read one fixed identity instead.
void UseIdentityInstance() {
    for (GLuint column = 0; column < 4; ++column) {
        for (GLuint base : {kModelAttribute, kNormalMatrixAttribute}) {
            glDisableVertexAttribArray(base + column);
            glVertexAttrib4f(base + column, column == 0, column == 1, column == 2, column == 3);
        }
    }
}

void Upload(GLuint buffer, const std::vector<Instance>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
}

Instance InstanceOf(const MeshRenderer& r) {
    Instance instance;
    instance.model = r.transform().localToWorldMatrix();
    instance.normal = instance.model.Inverse().Transpose();
    return instance;
}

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
    GLint depthViewProjection = -1;
    // Model matrices of everything drawn, refilled for each pass.
    GLuint instanceBuffer = 0;
    std::vector<Instance> instances;
    // Depth of the settled casters alone, and which casters it holds.
    GLuint cacheFramebuffer = 0;
    GLuint cacheTexture = 0;
    std::vector<ShadowCaster> cachedCasters;
    bool cacheValid = false;
    // This frame's and the frame before's casters, ordered by renderer, to tell the settled
    // from the moving.
    std::vector<ShadowCaster> lastCasters;
    std::vector<ShadowCaster> earlierCasters;
    long long castersFrame = -1;
    // The box the light's projection is fitted around.
    Bounds box;
    bool hasBox = false;
    // Depth of the moving casters alone, redrawn every frame over what they covered before
    // (texels, x and y from, x and y to), so that the settled depth is never copied.
    GLuint shadowFramebuffer = 0;
    GLuint shadowTexture = 0;
    int shadowSize = 0;
    std::array<int, 4> movingArea{};
    bool movingDrawn = false;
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
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteFramebuffers(1, &cacheFramebuffer);
        glDeleteTextures(1, &cacheTexture);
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
    gpu->depthViewProjection = glGetUniformLocation(gpu->depthProgram, "uViewProjection");
    glGenVertexArrays(1, &gpu->particleVao);
    glGenBuffers(1, &gpu->particleBuffer);
    glGenBuffers(1, &gpu->instanceBuffer);
    gpu->spot = MakeSpot();
    gpu_ = std::move(gpu);
    return true;
}

namespace {

// A depth texture for shadow maps and the framebuffer that draws into it.
void MakeDepthTarget(GLuint& texture, GLuint& framebuffer, int size) {
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!framebuffer) glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

Bounds Around(const std::vector<ShadowCaster>& casters) {
    Bounds box = casters.front().renderer->worldBounds();
    for (const ShadowCaster& c : casters) {
        const Bounds b = c.renderer->worldBounds();
        box.Encapsulate(b.min());
        box.Encapsulate(b.max());
    }
    return box;
}

// The texels of a size x size light map that the casters' boxes cover, with a texel to
// spare on each side: x and y from (inclusive), x and y to (exclusive).
std::array<int, 4> TexelsCovered(const std::vector<ShadowCaster>& casters, const Matrix4x4& lightViewProjection, int size) {
    float lowX = 1.0f, lowY = 1.0f, highX = -1.0f, highY = -1.0f;
    for (const ShadowCaster& c : casters) {
        const Bounds b = c.renderer->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p{b.center.x + ((corner & 1) ? b.extents.x : -b.extents.x), b.center.y + ((corner & 2) ? b.extents.y : -b.extents.y),
                            b.center.z + ((corner & 4) ? b.extents.z : -b.extents.z)};
            const Vector4 clip = lightViewProjection * Vector4(p.x, p.y, p.z, 1.0f);
            lowX = std::min(lowX, clip.x);
            lowY = std::min(lowY, clip.y);
            highX = std::max(highX, clip.x);
            highY = std::max(highY, clip.y);
        }
    }
    const auto texel = [size](float ndc, float spare) {
        return std::clamp(static_cast<int>(std::floor((ndc * 0.5f + 0.5f) * static_cast<float>(size) + spare)), 0, size);
    };
    return {texel(lowX, -1.0f), texel(lowY, -1.0f), texel(highX, 2.0f), texel(highY, 2.0f)};
}

std::array<int, 4> Union(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

void Scissor(const std::array<int, 4>& area) { glScissor(area[0], area[1], std::max(area[2] - area[0], 0), std::max(area[3] - area[1], 0)); }

bool Contains(const Bounds& outer, const Bounds& inner) {
    const Vector3 a = outer.min(), b = outer.max(), c = inner.min(), d = inner.max();
    return c.x >= a.x && c.y >= a.y && c.z >= a.z && d.x <= b.x && d.y <= b.y && d.z <= b.z;
}

}  // namespace

void Renderer::DrawCasters(const std::vector<ShadowCaster>& casters) {
    Gpu& g = *gpu_;
    if (casters.empty()) return;
    // Every copy of one mesh is one instanced draw.
    std::vector<const ShadowCaster*> drawn;
    for (const ShadowCaster& c : casters) drawn.push_back(&c);
    std::stable_sort(drawn.begin(), drawn.end(), [](const ShadowCaster* a, const ShadowCaster* b) { return a->mesh < b->mesh; });
    g.instances.clear();
    for (const ShadowCaster* c : drawn) g.instances.push_back({c->model, c->model});
    Upload(g.instanceBuffer, g.instances);
    for (std::size_t first = 0; first < drawn.size();) {
        Mesh& mesh = *drawn[first]->renderer->mesh;
        std::size_t end = first + 1;
        while (end < drawn.size() && drawn[end]->mesh == &mesh) ++end;
        const Mesh::GpuData& gpu = UploadMesh(mesh);
        std::size_t indices = 0;
        for (const auto& range : gpu.ranges) indices += range.second;
        BindInstances(g.instanceBuffer, first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - first));
        ++drawCalls_;
        drawnInstances_ += static_cast<int>(end - first);
        first = end;
    }
}

namespace {

// Shadowed frames a caster stands still before its depth joins the cache.
constexpr int kSettleFrames = 20;

}  // namespace

void Renderer::DrawShadowMap(const Light& light) {
    Gpu& g = *gpu_;
    g.shadowReady = false;
    // Casters that have stood still for some frames are settled: their depth is kept in the
    // cache and drawn again only when they change. The rest (the cars) are drawn every frame
    // into a map of their own, which the shading reads beside the cache.
    std::vector<ShadowCaster> casters, settled, moving;
    for (const MeshRenderer* r : MeshRenderer::All()) {
        if (!Visible(r) || !r->castShadows) continue;
        // See-through looks cast no shadow.
        if (std::all_of(r->sharedMaterials.begin(), r->sharedMaterials.end(), [](const auto& m) { return !m || m->transparent(); })) continue;
        casters.push_back({r, r->mesh.get(), r->transform().localToWorldMatrix()});
    }
    if (casters.empty()) return;
    // Compared with the last frame, not the last view: several views in one frame (a capture
    // camera, the menu's cards) see the same casters settled or moving.
    if (Time::frameCount() != g.castersFrame) {
        g.castersFrame = Time::frameCount();
        std::swap(g.earlierCasters, g.lastCasters);
    }
    // A caster settles only after standing still for a while: the cars stand still in the
    // frames that run no physics step, and caching them there would redraw the whole cache
    // twice (with them, then without) every few frames.
    for (ShadowCaster& c : casters) {
        const auto was = std::lower_bound(g.earlierCasters.begin(), g.earlierCasters.end(), c, ShadowCaster::ByRenderer);
        c.stillFrames = was != g.earlierCasters.end() && *was == c ? was->stillFrames + 1 : 0;
        (c.stillFrames >= kSettleFrames ? settled : moving).push_back(c);
    }
    g.lastCasters = casters;
    std::sort(g.lastCasters.begin(), g.lastCasters.end(), ShadowCaster::ByRenderer);

    if (g.shadowSize != shadowMapSize) {
        MakeDepthTarget(g.shadowTexture, g.shadowFramebuffer, shadowMapSize);
        MakeDepthTarget(g.cacheTexture, g.cacheFramebuffer, shadowMapSize);
        g.shadowSize = shadowMapSize;
        // A new map holds anything: the whole of it is cleared before the first use.
        g.movingArea = {0, 0, shadowMapSize, shadowMapSize};
        g.movingDrawn = true;
        g.cachedCasters.clear();
        g.cacheValid = false;
    }

    // The light's box holds every caster. It is kept while the settled casters stay the same
    // and what moves stays inside it, so that the cars driving about do not move it.
    const Bounds all = Around(casters);
    const bool inside = g.hasBox && Contains(g.box, all);
    if (!inside || settled != g.cachedCasters) {
        g.box = all;
        g.hasBox = true;
    }
    const Bounds& box = g.box;
    const Vector3 direction = light.direction().normalized();
    const float radius = std::max(box.extents.magnitude(), 0.01f);
    const Vector3 eye = box.center - direction * (radius * 2.0f);
    const Vector3 up = std::fabs(direction.y) > 0.99f ? Vector3::forward() : Vector3::up();
    const Matrix4x4 lightViewProjection = Matrix4x4::Ortho(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) *
                                          Matrix4x4::LookAt(eye, box.center, up);

    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Both faces, pushed back a little, so surfaces do not shadow themselves in stripes.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(g.depthProgram);
    glUniformMatrix4fv(g.depthViewProjection, 1, GL_FALSE, lightViewProjection.data());

    // With no settled casters the cache holds a clear map, whatever the light's box.
    const bool cacheHolds = g.cacheValid && settled == g.cachedCasters &&
                            (settled.empty() || std::equal(lightViewProjection.m, lightViewProjection.m + 16, g.lightViewProjection.m));
    if (!cacheHolds) {
        glBindFramebuffer(GL_FRAMEBUFFER, g.cacheFramebuffer);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return;
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawCasters(settled);
        g.cachedCasters = settled;
        g.cacheValid = true;
        if (!settled.empty()) ++shadowCacheRedraws_;
    }
    g.lightViewProjection = lightViewProjection;

    // The moving casters' map is cleared only where they stood the last time and stand now.
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFramebuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return;
    const std::array<int, 4> area = moving.empty() ? std::array<int, 4>{} : TexelsCovered(moving, lightViewProjection, shadowMapSize);
    glEnable(GL_SCISSOR_TEST);
    if (g.movingDrawn) {
        Scissor(moving.empty() ? g.movingArea : Union(g.movingArea, area));
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    g.movingArea = area;
    g.movingDrawn = !moving.empty();
    if (g.movingDrawn) {
        Scissor(area);
        DrawCasters(moving);
    }
    glDisable(GL_SCISSOR_TEST);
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
    drawnInstances_ = 0;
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
    glUniform1i(g.u.movingShadowMap, 2);
    glUniform1i(g.u.useMovingShadow, g.shadowReady && g.movingDrawn ? 1 : 0);
    const float texel = 1.0f / static_cast<float>(std::max(g.shadowSize, 1));
    glUniform4f(g.u.movingArea, static_cast<float>(g.movingArea[0]) * texel, static_cast<float>(g.movingArea[1]) * texel,
                static_cast<float>(g.movingArea[2]) * texel, static_cast<float>(g.movingArea[3]) * texel);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowReady ? g.cacheTexture : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.shadowReady ? g.shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);

    // Each sub-mesh of each renderer is one copy to draw; opaque copies of one sub-mesh in one
    // look are drawn together, see-through ones one by one from back to front.
    struct Item {
        MeshRenderer* renderer;
        int subMesh;
        Material* material;
        float distance;
    };
    std::vector<Item> opaque, blended;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!Visible(r)) continue;
        const Bounds bounds = r->worldBounds();
        if (OutsideView(viewProjection, bounds)) continue;
        const int count = r->mesh->subMeshCount();
        const float distance = (bounds.center - eye).sqrMagnitude();
        for (int s = 0; s < count; ++s) {
            const auto index = static_cast<std::size_t>(std::min<int>(s, static_cast<int>(r->sharedMaterials.size()) - 1));
            Material* m = r->sharedMaterials[index].get();
            if (!m || r->mesh->GetTriangles(s).empty()) continue;
            (m->transparent() ? blended : opaque).push_back({r, s, m, distance});
        }
    }
    // Same look, then same mesh and sub-mesh, side by side: one state change and one draw each.
    // Batches and the copies in each go nearest first, so that the depth test turns away what
    // lies behind before it is shaded.
    const auto key = [](const Item& i) { return std::make_tuple(i.material, i.renderer->mesh.get(), i.subMesh, i.renderer->receiveShadows); };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) {
        return key(a) != key(b) ? key(a) < key(b) : a.distance < b.distance;
    });
    {
        struct Run {
            std::size_t first, end;
        };
        std::vector<Run> runs;
        for (std::size_t first = 0; first < opaque.size();) {
            std::size_t end = first + 1;
            while (end < opaque.size() && key(opaque[end]) == key(opaque[first])) ++end;
            runs.push_back({first, end});
            first = end;
        }
        std::stable_sort(runs.begin(), runs.end(), [&](const Run& a, const Run& b) { return opaque[a.first].distance < opaque[b.first].distance; });
        std::vector<Item> ordered;
        ordered.reserve(opaque.size());
        for (const Run& run : runs) ordered.insert(ordered.end(), opaque.begin() + static_cast<std::ptrdiff_t>(run.first), opaque.begin() + static_cast<std::ptrdiff_t>(run.end));
        opaque = std::move(ordered);
    }
    std::stable_sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

    g.instances.clear();
    for (const std::vector<Item>* list : {&opaque, &blended}) {
        for (const Item& item : *list) g.instances.push_back(InstanceOf(*item.renderer));
    }
    Upload(g.instanceBuffer, g.instances);

    // Draws items [first, first + count) of the instance buffer, all copies of the first one.
    const auto draw = [&](const Item& item, std::size_t first, std::size_t count) {
        const Material& m = *item.material;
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
        BindInstances(g.instanceBuffer, first);
        const auto [firstIndex, indices] = mesh.ranges[static_cast<std::size_t>(item.subMesh)];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)), static_cast<GLsizei>(count));
        ++drawCalls_;
        drawnInstances_ += static_cast<int>(count);
    };

    glDisable(GL_BLEND);
    for (std::size_t first = 0; first < opaque.size();) {
        std::size_t end = first + 1;
        while (end < opaque.size() && key(opaque[end]) == key(opaque[first])) ++end;
        draw(opaque[first], first, end - first);
        first = end;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < blended.size(); ++i) draw(blended[i], opaque.size() + i, 1);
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
        UseIdentityInstance();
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
