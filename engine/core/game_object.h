#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A named, tagged node of a scene: a transform, an active flag and an ordered list of
// components. Created with GameObject::Create or by a prefab; owned by its parent or scene.
class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates a new active object at the root of the active scene (or under parent).
    static GameObject& Create(const std::string& name, Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // Own flag, and the flag combined with every ancestor's.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // True once Destroy has been called (the object is deleted at the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AttachComponent(std::move(component));
        return ref;
    }

    // The first component of type T (or derived from it). Answers are remembered per type
    // until a component is added or destroyed, so repeated lookups cost no cast.
    template <typename T>
    T* GetComponent() const {
        const void* key = LookupKey<T>();
        for (const Lookup& known : lookups_) {
            if (known.type == key) return static_cast<T*>(known.found);
        }
        T* found = nullptr;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_) {
                found = typed;
                break;
            }
        }
        if (lookups_.size() >= kLookupsKept) lookups_.clear();
        lookups_.push_back({key, found});
        return found;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_) found.push_back(typed);
        }
        return found;
    }

    // Depth-first search of this object and its descendants.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (std::size_t i = 0; i < transform_.childCount(); ++i) {
            if (T* found = transform_.GetChild(i)->gameObject().template GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->gameObject().template GetComponent<T>()) return found;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lookups over the active scene and the objects that survive scene loads.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    friend class Transform;
    friend class Engine;
    friend class SceneManager;
    friend class Component;

    GameObject(std::string name, Scene* scene);

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_) found.push_back(typed);
        }
        for (std::size_t i = 0; i < transform_.childCount(); ++i) {
            transform_.GetChild(i)->gameObject().CollectInChildren(found, includeInactive);
        }
    }

    void AttachComponent(std::unique_ptr<Component> component);
    // Components were added or are going: remembered lookups no longer hold.
    void ForgetLookups() { lookups_.clear(); }
    template <typename T>
    static const void* LookupKey() {
        static const char key = 0;
        return &key;
    }
    struct Lookup {
        const void* type;
        // The T* found (as void*, for types that are not components themselves), or null.
        void* found;
    };
    static constexpr std::size_t kLookupsKept = 16;
    mutable std::vector<Lookup> lookups_;
    // Some object was switched on or off or moved to another parent: every cached
    // activeInHierarchy is stale.
    static void NoteActiveStateChanged();
    static std::uint64_t activeGeneration_;
    void SetSceneRecursive(Scene* scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    mutable bool activeInHierarchyCache_ = true;
    mutable std::uint64_t activeCacheGeneration_ = 0;
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace engine
