#include "game/build/spawn_random_object.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "game/build/grid_build.h"
#include "game/shell/game_manager.h"

using engine::Random;
using engine::Vector3;

void SpawnRandomObject::Awake() {
    GridBuild* grid = GetComponent<GridBuild>();
    if (!grid) return;
    engine::Ref<SpawnRandomObject> self(this);
    grid->spawnStacks = [self] {
        if (SpawnRandomObject* live = self.Get()) live->SpawnRandom();
    };
}

void SpawnRandomObject::SpawnRandom() {
    const GameManager* app = GameManager::Instance.Get();
    const int width = app ? app->CurrentXZ() : 4;
    const int levels = app ? app->CurrentY() : 1;
    const int count = levels * (width * width / 50);
    lengthStack = engine::Mathf::Clamp(count, 0, 100);
    if (count <= 0) return;
    GridBuild* grid = GridBuild::Instance.Get();
    if (!grid || !stackObject) return;
    for (int n = 0; n < lengthStack; ++n) {
        const Vector3 o = grid->transform().position();
        const float half = grid->SizeXZ() * 0.5f;
        const float x = Random::Range(o.x - half + 0.1f, o.x + half - 0.1f);
        const float y = Random::Range(o.y, o.y + grid->SizeY() - 0.08f);
        const float z = Random::Range(o.z - half + 0.1f, o.z + half - 0.1f);
        engine::Instantiate(*stackObject, grid->StackContainer(), grid->GetNearestPointOnGrid(Vector3(x, y, z)),
                            engine::Quaternion::identity());
    }
}
