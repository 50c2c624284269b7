#include "engine/core/object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextObjectId{1};
}

Object::Object() : id_(nextObjectId.fetch_add(1)), alive_(std::make_shared<Object*>(this)) {}

Object::~Object() { *alive_ = nullptr; }

}  // namespace engine
