#include "engine/math/rect.h"

#include <ostream>

#include "engine/math/format.h"

namespace engine {

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(x:" << math_detail::Shortest(r.x) << ", y:" << math_detail::Shortest(r.y)
              << ", width:" << math_detail::Shortest(r.width) << ", height:" << math_detail::Shortest(r.height) << ')';
}

}  // namespace engine
