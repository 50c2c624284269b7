#include "engine/math/vector4.h"

#include <ostream>

#include "engine/math/format.h"

namespace engine {

std::ostream& operator<<(std::ostream& os, const Vector4& v) {
    return os << '(' << math_detail::Shortest(v.x) << ", " << math_detail::Shortest(v.y) << ", "
              << math_detail::Shortest(v.z) << ", " << math_detail::Shortest(v.w) << ')';
}

}  // namespace engine
