#include "game/shell/game_float.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

void ExpectVector(const engine::Vector3& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(GameFloatTest, WritesGeneralFormatWithSevenDigits) {
    EXPECT_EQ(GameFloat::GetString(0.1f), "0.1");
    EXPECT_EQ(GameFloat::GetString(1.6f), "1.6");
    EXPECT_EQ(GameFloat::GetString(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(GameFloat::GetString(12345678.0f), "1.234568E+07");
    EXPECT_EQ(GameFloat::GetString(-0.08f), "-0.08");

    EXPECT_EQ(GameFloat::GetArrayString(",", {0.1f, 1.6f, -2.0f}), "0.1,1.6,-2");
    EXPECT_EQ(GameFloat::GetArrayString("; ", {1.0f, 2.5f}), "1; 2.5");
    EXPECT_EQ(GameFloat::GetArrayString(",", {90.0f}), "90");

    EXPECT_EQ(GameFloat::GetVector3String({0.5f, -1.0f, 2.0f}), "0.5,-1,2");
    EXPECT_EQ(GameFloat::GetVector3String({1.0f / 3.0f, 1e-5f, 90.0f}), "0.3333333,1E-05,90");
}

TEST(GameFloatTest, ReadsNumbersAndRejectsOtherText) {
    EXPECT_EQ(GameFloat::GetFloat("0.5"), 0.5f);
    EXPECT_EQ(GameFloat::GetFloat(" -2 "), -2.0f);
    EXPECT_EQ(GameFloat::GetFloat("1.234568E+07"), 12345680.0f);
    for (const char* bad : {"", "abc", "1,5", "0.5f", "(1"}) {
        try {
            GameFloat::GetFloat(bad);
            ADD_FAILURE() << '"' << bad << "\" was read as a number";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "format error");
        }
    }

    EXPECT_EQ(GameFloat::GetArrayFloat({"0.1", "-2", "1E-05"}), (std::vector<float>{0.1f, -2.0f, 1e-5f}));
    EXPECT_TRUE(GameFloat::GetArrayFloat({}).empty());
    EXPECT_THROW(GameFloat::GetArrayFloat({"1", "two"}), std::invalid_argument);
}

TEST(GameFloatTest, ReadsOwnVectorTextAndTheEngineForm) {
    ExpectVector(GameFloat::GetVector3Float("0.5,-1,2"), 0.5f, -1.0f, 2.0f);
    ExpectVector(GameFloat::GetVector3Float("(0.5, -1, 2)"), 0.5f, -1.0f, 2.0f);
    ExpectVector(GameFloat::GetVector3Float("1,2,3,4"), 1.0f, 2.0f, 3.0f);

    const engine::Vector3 written{1.0f / 3.0f, -12345678.0f, 1e-5f};
    ExpectVector(GameFloat::GetVector3Float(GameFloat::GetVector3String(written)), 0.3333333f, -12345680.0f, 1e-5f);
}

TEST(GameFloatTest, VectorTextErrors) {
    EXPECT_THROW(GameFloat::GetVector3Float("1,2"), std::out_of_range);
    EXPECT_THROW(GameFloat::GetVector3Float("(1, 2)"), std::out_of_range);
    EXPECT_THROW(GameFloat::GetVector3Float("1,x,3"), std::invalid_argument);
    EXPECT_THROW(GameFloat::GetVector3Float("1,2,"), std::invalid_argument);
    // Parts are read in order: a bad first part is a format error even with parts missing.
    EXPECT_THROW(GameFloat::GetVector3Float("abc"), std::invalid_argument);
    EXPECT_THROW(GameFloat::GetVector3Float(""), std::invalid_argument);
    // Only a matching pair of parentheses is dropped.
    EXPECT_THROW(GameFloat::GetVector3Float("(1,2,3"), std::invalid_argument);
    EXPECT_THROW(GameFloat::GetVector3Float("1,2,3)"), std::invalid_argument);
}

}  // namespace
