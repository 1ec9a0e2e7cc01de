// A waiting customer's head-up as the player at the counter sees it: one card, the product's icon
// inside it (no picture of its own in the world), and the whole card on the screen under the display's
// top row (the experience bar, the trades and energy), in a landscape and an upright phone's window.
#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiLayout.h"
#include "player/FirstPersonController.h"
#include "shop/Customer.h"
#include "shop/Spawner.h"

namespace {

class CustomerHeadUpTest : public CoreTest {};

TEST_F(CustomerHeadUpTest, OneCardWithTheIconInsideUnderTheDisplaysTopRow) {
    Returning({{"C_CASH", 1000}, {"C_GOLD", 10}, {"C_LEVEL", 2}, {"TutorialFinish", 1}});
    Start();
    rt.RunGameSeconds(5.5, 0.02f);
    ASSERT_FALSE(hub->spawner->spawned.empty());
    Customer* c = hub->spawner->spawned[0]->GetComponent<Customer>();
    for (int i = 0; i < 60 * 50 && !c->isReady; ++i)
        rt.Step(0.02f);
    ASSERT_TRUE(c->isReady);
    GameObject& headUp = *c->headUp;
    ASSERT_TRUE(headUp.activeInHierarchy());

    // The icon is the card's: an image in it showing the product's picture, and no sprite drawn in the
    // world beside the card.
    const GameObject& icon = Object("ProductIcon");
    ASSERT_TRUE(icon.transform().IsChildOf(headUp.transform()));
    const Image* picture = icon.GetComponent<Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite, c->productToTrade->productIcon.SpriteName());
    EXPECT_GT(picture->color.a, 0.0f);
    for (const auto& o : rt.activeScene().objects()) {
        if (!o->transform().IsChildOf(headUp.transform())) continue;
        if (const SpriteRenderer* s = o->GetComponent<SpriteRenderer>()) {
            EXPECT_FALSE(s->isActiveAndEnabled()) << o->name << " draws in the world";
        }
    }
    const UIRectArea card = Object("HeadUpBack").GetComponent<UIRect>()->CanvasRect();
    for (const char* part : {"ProductIcon", "HeadUpText", "PatienceRing"}) {
        const UIRectArea r = Object(part).GetComponent<UIRect>()->CanvasRect();
        EXPECT_TRUE(r.min.x >= card.min.x && r.max.x <= card.max.x && r.min.y >= card.min.y &&
                    r.max.y <= card.max.y)
            << part << " outside the card";
    }

    // The player on the shop floor 1.4 m behind the customer at its counter, looking level at it.
    Transform& body = Object("Player").transform();
    const glm::vec3 at = c->transform().position();
    const glm::vec3 ahead =
        glm::normalize(glm::vec3(c->transform().forward().x, 0, c->transform().forward().z));
    body.SetPosition(at - ahead * 1.4f);
    body.SetRotation(Transform::LookRotation(ahead));
    Object("PlayerCameraRoot").transform().SetLocalEulerAngles(glm::vec3(0.0f));
    rt.RunFrames(2, 0.02f);
    const CameraPose eye = Camera::main()->pose();
    const Canvas& canvas = *headUp.GetComponent<Canvas>();
    const glm::vec2 half = canvas.referenceResolution * canvas.worldScale * 0.5f;
    for (const glm::ivec2 window : {glm::ivec2(1280, 720), glm::ivec2(480, 720)}) {
        SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
        const glm::vec2 size(window);
        // The display's top row ends under the trades and energy badges.
        float topRow = 0.0f;
        for (const char* name : {"XpBar", "TargetBadge", "EnergyBadge"})
            topRow = std::max(topRow,
                              ui_layout::ElementWindowRect(*Object(name).GetComponent<UIRect>(), size).max.y);
        const float limit = 1.0f - topRow / size.y;  // viewport y, up from the bottom
        const glm::vec3 middle = headUp.transform().position();
        const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), middle - eye.position));
        for (const glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
            const glm::vec3 p = middle + right * corner.x * half.x + glm::vec3(0, corner.y * half.y, 0);
            const glm::vec3 v = Camera::WorldToViewport(eye, size.x / size.y, p);
            EXPECT_GT(v.z, 0.0f);
            EXPECT_GT(v.x, 0.0f) << "corner " << corner.x << "," << corner.y;
            EXPECT_LT(v.x, 1.0f) << "corner " << corner.x << "," << corner.y;
            EXPECT_LT(v.y, limit) << "corner " << corner.x << "," << corner.y << " under the top row";
        }
        // Over the customer's head, not over its face.
        EXPECT_GT(middle.y - half.y, at.y + 1.78f);
    }
}

}  // namespace
