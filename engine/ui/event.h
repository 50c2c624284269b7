#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// The listeners of one interface event (a click, a value change), called in the order they
// were added.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // A listener may add or remove listeners (or destroy the widget) while it runs, so the
    // call goes over a copy of the list.
    void Invoke(Args... args) const {
        const std::vector<Listener> copy = listeners_;
        for (const Listener& listener : copy) {
            if (listener) listener(args...);
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine::ui
