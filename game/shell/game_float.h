#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector3.h"

// Float and vector texts of the save document, in the invariant culture: the general format
// with at most 7 significant digits.
class GameFloat {
public:
    GameFloat() = delete;

    // "0.1", "1.6", "0.3333333", "1.234568E+07".
    static std::string GetString(float value);
    // The texts of all values joined by separator, in order.
    static std::string GetArrayString(std::string_view separator, const std::vector<float>& values);
    // "x,y,z" with the GetString texts and no spaces.
    static std::string GetVector3String(const engine::Vector3& value);

    // Throws std::invalid_argument ("format error") on text that is not a number.
    static float GetFloat(std::string_view value);
    // Every text parsed with GetFloat, same order and length.
    static std::vector<float> GetArrayFloat(const std::vector<std::string>& values);
    // Reads "x,y,z" and the engine's vector text "(x, y, z)": surrounding parentheses are
    // dropped, the text is split at every ",", the first three parts are x, y and z.
    // Throws std::invalid_argument on a part that is not a number and std::out_of_range when
    // there are fewer than three parts.
    static engine::Vector3 GetVector3Float(std::string_view value);
};
