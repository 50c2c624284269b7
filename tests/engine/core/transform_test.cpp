#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

using namespace engine;

namespace {

class TransformTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(TransformTest, WorldPoseFollowsParentChain) {
    GameObject& parent = GameObject::Create("p");
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("c", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});

    // +z of the parent is +x in the world; scale 2 doubles the offset.
    EXPECT_TRUE(Vector3::Approx(child.transform().position(), {3, 0, 0}));
    EXPECT_TRUE(Vector3::Approx(child.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Vector3::Approx(parent.transform().InverseTransformPoint({3, 0, 0}), {0, 0, 1}));

    child.transform().SetPosition({1, 0, 4});
    EXPECT_TRUE(Vector3::Approx(child.transform().localPosition(), {-2, 0, 0}, 1e-4f));
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnlessAsked) {
    GameObject& a = GameObject::Create("a");
    a.transform().SetPosition({5, 0, 0});
    a.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    GameObject& b = GameObject::Create("b");
    b.transform().SetPosition({0, 1, 0});
    b.transform().SetRotation(Quaternion::Euler(0, 10, 0));

    b.transform().SetParent(&a.transform());
    EXPECT_TRUE(Vector3::Approx(b.transform().position(), {0, 1, 0}, 1e-5f));
    EXPECT_TRUE(Quaternion::Approx(b.transform().rotation(), Quaternion::Euler(0, 10, 0), 1e-5f));

    GameObject& c = GameObject::Create("c");
    c.transform().SetLocalPosition({0, 0, 1});
    c.transform().SetParent(&a.transform(), false);
    EXPECT_TRUE(Vector3::Approx(c.transform().localPosition(), {0, 0, 1}));

    b.transform().SetParent(nullptr);
    EXPECT_EQ(b.transform().parent(), nullptr);
    EXPECT_TRUE(Vector3::Approx(b.transform().position(), {0, 1, 0}, 1e-5f));
}

TEST_F(TransformTest, ChildrenKeepOrderAndSiblingIndexMoves) {
    GameObject& parent = GameObject::Create("p");
    for (const char* name : {"c0", "c1", "c2", "c3"}) GameObject::Create(name, &parent.transform());
    auto names = [&] {
        std::string all;
        for (std::size_t i = 0; i < parent.transform().childCount(); ++i) all += parent.transform().GetChild(i)->gameObject().name() + " ";
        return all;
    };
    EXPECT_EQ(names(), "c0 c1 c2 c3 ");
    parent.transform().GetChild(3)->SetSiblingIndex(0);
    EXPECT_EQ(names(), "c3 c0 c1 c2 ");
    parent.transform().GetChild(0)->SetAsLastSibling();
    EXPECT_EQ(names(), "c0 c1 c2 c3 ");
    parent.transform().GetChild(1)->SetSiblingIndex(99);
    EXPECT_EQ(names(), "c0 c2 c3 c1 ");
    EXPECT_EQ(parent.transform().GetChild(4), nullptr);
    EXPECT_EQ(parent.transform().GetChild(2)->GetSiblingIndex(), 2u);
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a.transform());
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST_F(TransformTest, FindByNameTagAndChildLookups) {
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b", &a.transform());
    b.SetTag("Player");
    GameObject& hidden = GameObject::Create("hidden");
    hidden.SetTag("Player");
    hidden.SetActive(false);
    EXPECT_EQ(GameObject::Find("b"), &b);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), std::vector<GameObject*>{&b});
    EXPECT_EQ(a.transform().Find("b"), &b.transform());
}

}  // namespace
