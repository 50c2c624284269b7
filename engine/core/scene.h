#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its number, name and ordered root objects.
class Scene {
public:
    Scene(int buildIndex, std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    std::size_t rootCount() const { return roots_.size(); }
    GameObject* GetRoot(std::size_t index) const;
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class Transform;
    friend class GameObject;
    friend class Engine;
    friend class SceneManager;

    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// How a numbered scene is made. prepare (optional) runs on the background loader and may
// report its progress from 0 to 1; build runs on the main thread and creates the objects.
struct SceneDefinition {
    std::string name;
    std::function<void(const std::function<void(float)>& reportProgress)> prepare;
    std::function<void(Scene& scene)> build;
};

// The state of an asynchronous scene load, polled once per frame by its caller.
class AsyncOperation {
public:
    // 0 to 0.9 while loading; 0.9 until the switch; 1 once the new scene is running.
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    // When false the load stops at 0.9 and waits; setting it true lets the switch happen.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> prepared_{false};
};

}  // namespace engine
