#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/transform.h"

namespace engine {
namespace {

std::vector<Light*>& Registry() {
    static std::vector<Light*> all;
    return all;
}

}  // namespace

Light::Light() { Registry().push_back(this); }

Light::~Light() {
    auto& all = Registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Light*>& Light::All() { return Registry(); }

Vector3 Light::direction() const { return transform().forward(); }

}  // namespace engine
