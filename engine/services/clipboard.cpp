#include "engine/services/clipboard.h"

#include <utility>

namespace engine {

namespace {

std::string& OwnText() {
    static std::string text;
    return text;
}

Clipboard::Backend& Current() {
    static Clipboard::Backend backend;
    return backend;
}

}  // namespace

void Clipboard::SetText(const std::string& text) {
    if (Current().set) Current().set(text);
    else OwnText() = text;
}

std::string Clipboard::GetText() { return Current().get ? Current().get() : OwnText(); }

void Clipboard::SetBackend(Backend backend) { Current() = std::move(backend); }

}  // namespace engine
