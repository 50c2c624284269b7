#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Base of everything that lives in a scene and can be destroyed: game objects and components.
// A destroyed object stays in memory until the end of the frame; weak references (Ref) read
// null from the moment it is actually deleted.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the lifetime of the process; never reused.
    std::uint64_t InstanceId() const { return id_; }

    // The token weak references watch; cleared when the object is deleted.
    std::weak_ptr<Object*> AliveToken() const { return alive_; }

private:
    std::uint64_t id_;
    std::shared_ptr<Object*> alive_;
};

// A weak reference to a scene object or component: reads as null once the target is deleted.
// Scene wiring between objects is done with these.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U>
    Ref(const Ref<U>& other) { Reset(other.Get()); }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    T* Get() const {
        auto alive = token_.lock();
        if (!alive || *alive == nullptr) return nullptr;
        return target_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Reset(T* target) {
        target_ = target;
        token_ = target ? static_cast<const Object*>(target)->AliveToken() : std::weak_ptr<Object*>();
    }

    T* target_ = nullptr;
    std::weak_ptr<Object*> token_;
};

}  // namespace engine
