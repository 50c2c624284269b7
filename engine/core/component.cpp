#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

Component::~Component() {
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->StopCoroutines(*this);
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!awoken_ || !owner_->activeInHierarchy()) return;
    if (value && !enableNotified_) {
        enableNotified_ = true;
        OnEnable();
    } else if (!value && enableNotified_) {
        enableNotified_ = false;
        OnDisable();
    }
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
