#pragma once

#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class Runtime;
class GameObject;

// Numbered scenes: registration, synchronous and asynchronous loads, and the objects that
// survive loads. A load switches scenes at the start of a frame, never inside a step.
class SceneManager {
public:
    explicit SceneManager(Runtime& runtime);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static void Register(int buildIndex, SceneDefinition definition);
    static bool IsRegistered(int buildIndex);

    // Switches to the scene at the start of the next frame.
    static void LoadScene(int buildIndex);
    // Prepares the scene on the background loader; the switch follows in the first frame
    // after preparation ends and allowSceneActivation is true. Null for an unknown number.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static Scene& GetActiveScene();
    // The scene that holds objects surviving loads.
    static Scene& PersistentScene();
    // Moves the root of this object (with everything under it) into the persistent scene.
    static void DontDestroyOnLoad(GameObject& object);

    // Called by the engine at the start of a frame.
    void ProcessPendingLoad();

private:
    struct PendingLoad {
        int buildIndex = -1;
        std::shared_ptr<AsyncOperation> operation;
        std::thread loader;
    };

    void SwitchTo(int buildIndex, AsyncOperation* operation);
    static std::map<int, SceneDefinition>& Registry();

    Runtime& runtime_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<PendingLoad>> pending_;

    friend class Engine;
};

void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
