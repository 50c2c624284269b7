#include "engine/services/text_input.h"

#include <utility>

namespace engine {
namespace {

struct State {
    TextInput::Backend backend;
    bool active = false;
    TextInput::Area area;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void TextInput::Start() {
    State& s = Current();
    if (s.active) return;
    s.active = true;
    if (s.backend.start) s.backend.start();
}

void TextInput::Stop() {
    State& s = Current();
    if (!s.active) return;
    s.active = false;
    if (s.backend.stop) s.backend.stop();
}

bool TextInput::active() { return Current().active; }

void TextInput::SetCandidateArea(const Area& area) {
    State& s = Current();
    if (s.area == area) return;
    s.area = area;
    if (s.backend.setArea) s.backend.setArea(area);
}

TextInput::Area TextInput::candidateArea() { return Current().area; }

void TextInput::SetBackend(Backend backend) {
    State& s = Current();
    s.backend = std::move(backend);
    // A new backend starts in the state the game is in.
    if (s.active && s.backend.start) s.backend.start();
    if (!s.active && s.backend.stop) s.backend.stop();
}

}  // namespace engine
