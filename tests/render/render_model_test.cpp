// The render model the front end draws from: textures with CPU pixels, material slots, the lists of
// enabled renderers, the main camera and its rays, line points. All of it works headless.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture2D.h"

namespace {

// Checks the state a renderer would read, without drawing anything. Texture writes go to CPU
// pixels and widen a changed rectangle, while a separate version number tells when to upload.
// Materials are shared by pointer until a renderer asks for its own copy. Listed searches the
// current Runtime's registry, so it needs a live Runtime, and it compares addresses only, so it
// may be given a renderer that has been destroyed. The fixture supplies that Runtime and a fixed
// screen size; the texture tests need neither.
bool Listed(MeshRenderer* r) {
    const auto& all = Runtime::Current().registry<MeshRenderer>().all();
    return std::find(all.begin(), all.end(), r) != all.end();
}

TEST(Texture2DTest, PixelsOutsideTheTextureFollowTheWrapMode) {
    auto t = Texture2D::Create(4, 2);
    // Each pixel gets a colour of its own, so equal colours below prove that the very same pixel
    // was read.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            t->SetPixel(x, y, Color{x / 4.0f, y / 2.0f, 0, 1});
    struct Case {
        Texture2D::WrapMode mode;
        // The pixel asked for, which may lie outside, and below it the one inside that should
        // answer.
        int x, y;
        int expectX, expectY;
    };
    // On a 4 by 2 texture Repeat takes (-1, -1) to (3, 1), which needs a modulus that stays
    // positive, as plain % would give -1. Clamp takes (9, -4) to the nearest edge pixel, (3, 0).
    for (const Case c :
         {Case{Texture2D::WrapMode::Repeat, 5, 0, 1, 0}, Case{Texture2D::WrapMode::Repeat, -1, -1, 3, 1},
          Case{Texture2D::WrapMode::Repeat, 8, 3, 0, 1}, Case{Texture2D::WrapMode::Clamp, 9, -4, 3, 0},
          Case{Texture2D::WrapMode::Clamp, -2, 7, 0, 1}}) {
        t->wrapMode = c.mode;
        // Pixels are stored row by row, so (3, 1) is at 1 * 4 + 3 = 7.
        EXPECT_EQ(t->GetPixel(c.x, c.y), t->GetPixels()[static_cast<std::size_t>(c.expectY * 4 + c.expectX)])
            << "pixel (" << c.x << ", " << c.y << ")";
    }
    // Writes land where reads do: a clamped write outside changes the edge pixel.
    t->SetPixel(-5, 0, Color::Red());
    // The last case left the texture on Clamp, so x = -5 was written to column 0.
    EXPECT_EQ(t->GetPixel(0, 0), Color::Red());
}

TEST(Texture2DTest, ApplyMarksTheUploadAndWholeImagesMustFit) {
    auto t = Texture2D::Create(2, 2);
    const auto before = t->version();
    t->SetPixel(1, 1, Color::Black());
    EXPECT_EQ(t->version(), before) << "writing pixels alone uploads nothing";
    t->Apply();
    EXPECT_GT(t->version(), before);
    // Three colours cannot fill four pixels: the call reports false and leaves the old image
    // whole.
    EXPECT_FALSE(t->SetPixels(std::vector<Color>(3, Color::Red())));
    EXPECT_EQ(t->GetPixel(1, 1), Color::Black());
    EXPECT_TRUE(t->SetPixels(std::vector<Color>(4, Color::Red())));
    EXPECT_EQ(t->GetPixel(1, 1), Color::Red());
    EXPECT_NE(Texture2D::Create(1, 1)->id(), t->id());
}

TEST(MaterialTest, NamedSlotsHoldTexturesSharedWithTheirUsers) {
    auto mat = Material::Create(Color::Rgb(40, 70, 132));
    EXPECT_FALSE(mat->HasTexture(Material::kDirtMask));
    auto mask = Texture2D::Create(8, 8);
    mat->SetTexture(Material::kDirtMask, mask);
    // The constant and the literal name the same slot.
    ASSERT_EQ(mat->GetTexture("_DirtMask"), mask);
    // The working copy a behaviour writes is the one drawn: no copy is taken.
    mask->SetPixel(0, 0, Color{0, 0.5f, 0, 1});
    EXPECT_FLOAT_EQ(mat->GetTexture("_DirtMask")->GetPixel(0, 0).g, 0.5f);
    mat->SetTexture(Material::kDirtMask, nullptr);
    EXPECT_FALSE(mat->HasTexture(Material::kDirtMask));
    EXPECT_FALSE(mat->drawsBlended());
    // Alpha below 1 is enough for blending; the transparent flag was not set here.
    mat->color.a = 0.5f;
    EXPECT_TRUE(mat->drawsBlended());
}

// A car's filler pulses the alpha of its own copy of the template's material every frame: the other
// cars keep theirs, and the copy is made once.
TEST(MaterialTest, ARendererTakesItsOwnCopyOnceAndLeavesTheSharedOneAlone) {
    Runtime rt;
    auto shared = Material::Create(Color::Rgb(250, 200, 0));
    shared->transparent = true;
    auto& filler = CreateGameObject("Filler").AddComponent<MeshRenderer>(Mesh::Box(), shared);
    auto& other = CreateGameObject("OtherFiller").AddComponent<MeshRenderer>(Mesh::Box(), shared);
    // The first call puts the copy in the renderer's material slot; later calls find it there and
    // return it.
    Material* own = filler.ownMaterial();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(filler.material.get(), own) << "drawn with its own copy";
    EXPECT_EQ(own->color, shared->color);
    EXPECT_TRUE(own->transparent);
    // Runs one step past zero because repeated subtraction may stop just above it; the clamp below
    // then makes the last alpha exactly 0.
    for (float a = 1.0f; a >= -0.05f; a -= 0.05f) {
        Material* pulsing = filler.ownMaterial();
        EXPECT_EQ(pulsing, own) << "one copy for the life of the renderer";
        Color c = pulsing->color;
        c.a = std::max(a, 0.0f);
        pulsing->color = c;
    }
    EXPECT_FLOAT_EQ(filler.material->color.a, 0.0f);
    EXPECT_FLOAT_EQ(filler.material->color.r, shared->color.r);
    EXPECT_FLOAT_EQ(other.material->color.a, 1.0f);
    EXPECT_EQ(other.material, shared);
    // A material given since is the one copied next.
    filler.material = Material::Create(Color::Red());
    // Assigning a material ends the old copy's use, so the next call copies the new one.
    EXPECT_EQ(filler.ownMaterial()->color, Color::Red());
    EXPECT_NE(filler.ownMaterial(), own);
    // With no material there is nothing to copy, so callers must expect null.
    EXPECT_EQ(CreateGameObject("Bare").AddComponent<MeshRenderer>().ownMaterial(), nullptr);
}

class RenderModelTest : public ::testing::Test {
protected:
    // The pixel checks depend on this size: (960, 540) is the centre only at 1920 by 1080.
    void SetUp() override { Screen::SetSize(1920, 1080); }
    Runtime rt;
};

TEST_F(RenderModelTest, OnlyShownEnabledRenderersAreListedForDrawing) {
    GameObject& parent = rt.CreateObject("Parent");
    GameObject& child = rt.CreateObject("Child", &parent.transform());
    auto& r = child.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::White()));
    EXPECT_TRUE(Listed(&r));
    parent.SetActive(false);
    EXPECT_FALSE(Listed(&r)) << "hiding a parent hides what is under it";
    parent.SetActive(true);
    EXPECT_TRUE(Listed(&r));
    r.SetEnabled(false);
    EXPECT_FALSE(Listed(&r));
    // Enabled again first, so that its absence after the next line is due to the destruction
    // alone.
    r.SetEnabled(true);
    rt.DestroyImmediate(child);
    EXPECT_FALSE(Listed(&r));
}

TEST_F(RenderModelTest, TheMainCameraIsTheFirstShownOneMarkedOrTagged) {
    GameObject& a = rt.CreateObject("Overview");
    a.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr) << "an unmarked, untagged camera is not the main one";
    GameObject& eye = rt.CreateObject("Eye");
    eye.tag = "MainCamera";
    Camera& tagged = eye.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &tagged);
    eye.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& other = rt.CreateObject("Other");
    Camera& marked = other.AddComponent<Camera>();
    // Set after the camera was added, so the flag has to be read when main is asked for, not when
    // the component is made.
    marked.isMain = true;
    EXPECT_EQ(Camera::main(), &marked);
}

TEST_F(RenderModelTest, RaysAndScreenPointsAgreeWithTheView) {
    GameObject& eye = rt.CreateObject("Eye");
    eye.transform().SetPosition({1, 2, 3});
    eye.transform().SetEulerAngles({0, 90, 0});  // looking along +X
    Camera& cam = eye.AddComponent<Camera>();
    const Ray centre = cam.ViewportPointToRay({0.5f, 0.5f, 0.0f});
    EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
    // Rays start on the near plane, not at the eye, so the origin is ahead of x = 1 by the near
    // distance.
    EXPECT_NEAR(centre.origin.x, 1.0f + cam.nearClipPlane, 1e-5f);
    // The top of the view leans up by half the field of view; the right edge turns toward -Z (right of +X).
    const Ray top = cam.ViewportPointToRay({0.5f, 1.0f, 0.0f});
    // The direction has unit length, so the arcsine of its y is its elevation; the field of view
    // is thus vertical and in degrees.
    EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), cam.fieldOfView * 0.5f, 1e-3f);
    const Ray right = cam.ViewportPointToRay({1.0f, 0.5f, 0.0f});
    EXPECT_LT(right.direction.z, 0.0f);
    for (const glm::vec2 pixel : {glm::vec2(960, 540), glm::vec2(100, 900), glm::vec2(1900, 20)}) {
        const Ray ray = cam.ScreenPointToRay(pixel);
        // Any point ahead on the ray projects back to its pixel, so the distance of 7 is
        // arbitrary.
        const glm::vec3 back = cam.WorldToScreenPoint(ray.GetPoint(7.0f));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        EXPECT_GT(back.z, 0.0f);
    }
    // The point is 6 units behind an eye at x = 1 that looks along +X. Only the sign of z shows
    // this, so check it before using x and y.
    EXPECT_LT(cam.WorldToScreenPoint({-5, 2, 3}).z, 0.0f) << "a point behind the eye";
}

TEST_F(RenderModelTest, LinePointsGrowShrinkAndFollowTheirSpace) {
    GameObject& rope = rt.CreateObject("Rope");
    rope.transform().SetPosition({0, 1, 0});
    auto& line = rope.AddComponent<LineRenderer>();
    line.SetPositionCount(3);
    line.SetPosition(1, {1, 0, 0});
    line.SetPosition(7, {9, 9, 9});  // ignored
    EXPECT_EQ(line.positionCount(), 3);
    EXPECT_EQ(line.GetPosition(1), glm::vec3(1, 0, 0));
    // Reading past the end gives zero, and the ignored write above did not grow the line.
    EXPECT_EQ(line.GetPosition(7), glm::vec3(0.0f));
    line.SetPositionCount(2);
    EXPECT_EQ(line.positionCount(), 2);
    // Shrinking drops points from the end and keeps the rest as they were.
    EXPECT_EQ(line.GetPosition(1), glm::vec3(1, 0, 0));
    // World space is the default, so the rope's own position is not added.
    EXPECT_EQ(line.WorldPositions()[1], glm::vec3(1, 0, 0));
    line.useWorldSpace = false;
    // Now the points are local: (1, 0, 0) under an object at (0, 1, 0) comes out at (1, 1, 0).
    EXPECT_EQ(line.WorldPositions()[1], glm::vec3(1, 1, 0));
}

}  // namespace

namespace {

// A texture remembers the rectangle written since its last upload, so a brush stroke re-sends only
// the pixels it touched; the bytes are what the GPU is given.
TEST(TextureRegionTest, OnlyWhatWasWrittenIsSentAgain) {
    auto t = Texture2D::Create(8, 4);
    EXPECT_EQ(t->TakeChanged().width, 8) << "a new texture is sent whole";
    // Taking the region also clears it, so a caller that takes it must upload it or the change is
    // lost.
    EXPECT_TRUE(t->TakeChanged().empty());
    t->SetPixel(2, 1, Color{1, 0, 0, 1});
    t->SetPixel(5, 3, Color{0, 0.5f, 0, 1});
    // One rectangle holds both writes: columns 2 to 5 make 4 and rows 1 to 3 make 3, untouched
    // pixels between them included.
    const Texture2D::Region r = t->TakeChanged();
    EXPECT_EQ(r.x, 2);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 3);
    std::vector<std::uint8_t> bytes;
    t->CopyBytes(r, bytes);
    // Four bytes a pixel with no padding between rows, 48 in all.
    ASSERT_EQ(bytes.size(), 4u * 3u * 4u);
    EXPECT_EQ(bytes[0], 255);  // (2, 1) red
    EXPECT_EQ(bytes[1], 0);
    const std::size_t last = ((2 * 4) + 3) * 4;  // (5, 3): row 2 of the region, column 3
    // Byte 45 is the green of the last pixel: 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(bytes[last + 1], 128);
    t->SetPixel(-1, 0, Color::Black());  // wraps to the last column
    // Reading changed leaves the region pending, unlike taking it, so the full write below widens
    // it from column 7 to all 8.
    EXPECT_EQ(t->changed().x, 7);
    EXPECT_TRUE(t->SetPixels(std::vector<Color>(32, Color::White())));
    EXPECT_EQ(t->changed().width, 8);
}

}  // namespace
