#pragma once

#include <memory>

#include "engine/core/object.h"

namespace engine {

// The current provider of interface T in the running scenes, for as long as the object that
// provides it lives: how a part reaches a service of a component above it without knowing
// that component. The latest Set wins, as a scene's static Instance does.
template <typename T>
class Provider {
public:
    // The provider, or null once its owner is gone or while there is none.
    static T* Get() {
        const auto alive = owner_.lock();
        return alive && *alive ? provider_ : nullptr;
    }
    static void Set(T& provider, const Object& owner) {
        provider_ = &provider;
        owner_ = owner.AliveToken();
    }

private:
    static inline T* provider_ = nullptr;
    static inline std::weak_ptr<Object*> owner_;
};

}  // namespace engine
