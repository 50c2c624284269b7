// The frame: which cameras draw, into what, in which order.

#include <algorithm>

#include <epoxy/gl.h>

#include "engine/camera/camera.h"
#include "engine/core/screen.h"
#include "engine/render/camera_target.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"

namespace engine {

RenderView Renderer::ViewOf(const Camera& camera) const {
    RenderView view;
    view.worldToCamera = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    view.clearColor = camera.backgroundColor;
    const std::shared_ptr<RenderTexture> texture = GetTargetTexture(camera);
    view.target = texture.get();
    view.width = texture ? texture->width() : Screen::width();
    view.height = texture ? texture->height() : Screen::height();
    return view;
}

void Renderer::Render() {
    if (!GraphicsAvailable()) return;
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    Camera* main = Camera::main();
    bool windowDrawn = false;
    for (Camera* camera : cameras) {
        const std::shared_ptr<RenderTexture> texture = GetTargetTexture(*camera);
        if (texture) {
            // The projection must fit the texture even if someone resized the camera's target.
            if (camera->pixelWidth() != texture->width() || camera->pixelHeight() != texture->height()) {
                camera->SetTargetSize(texture->width(), texture->height());
            }
            DrawView(ViewOf(*camera));
        } else if (camera == main && Screen::width() > 0 && Screen::height() > 0) {
            windowDrawn = DrawView(ViewOf(*camera));
        }
    }
    if (!windowDrawn && Screen::width() > 0 && Screen::height() > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        glClearColor(skyColor.r, skyColor.g, skyColor.b, skyColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Leave the window bound for whatever draws over the scene (the interface).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(Screen::width(), 0), std::max(Screen::height(), 0));
}

}  // namespace engine
