#include "engine/core/component.h"

#include "engine/core/runtime.h"

// What a component reads of the object that holds it (name, tag, activity) is in
// hierarchy.cpp, where objects are known.

namespace engine {

Component::~Component() {
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->StopCoroutines(*this);
}

void Component::FixedUpdate() { NoteUnused(kNoFixedUpdate); }
void Component::Update() { NoteUnused(kNoUpdate); }
void Component::LateUpdate() { NoteUnused(kNoLateUpdate); }

void Component::NoteUnused(Unused step) {
    if (unusedSteps_ & step) return;
    unusedSteps_ = static_cast<std::uint8_t>(unusedSteps_ | step);
    Runtime::NoteHierarchyChanged();
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    return Runtime::Current().StartCoroutine(std::move(routine), this);
}

void Component::StopCoroutine(const CoroutineHandle& handle) { handle.Stop(); }

void Component::StopAllCoroutines() { Runtime::Current().StopCoroutines(*this); }

}  // namespace engine
