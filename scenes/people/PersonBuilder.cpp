/*
 * Builds people from simple solids: a Body gives the proportions, BuildSkeleton turns them into a
 * joint hierarchy, and a Dresser hangs skin, hair, clothes and accessories on those joints.
 * BuildPersonModel makes one skeleton per model and one Preset per outfit on it, each preset
 * holding six parts whose pieces start hidden. The pieces are also handed to a RigidSkin, which
 * refers to joints by their index in kPersonJoints. Meshes and materials come from the caller's
 * PersonKit, keyed by body and shape name or by colour, so figures built with the same kit share
 * them.
 */
#include "scenes/people/PersonBuilder.h"

#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Transform.h"
#include "platform/anim/Avatar.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RigidSkin.h"
#include "shop/DynamicSkins.h"

namespace {

constexpr int kMale = 0;
constexpr float kCloth = 0.009f;  // how far clothes stand off the skin they cover

const Color kEyeWhite = Color::Rgb(248, 248, 244);
const Color kPupil = Color::Rgb(38, 32, 30);

// A body's proportions: the joints' offsets from their parents and the girths of its parts. The torso
// radii are (x, z) half-widths; the limbs' are (top, bottom).
struct Body {
    // Prefixes the mesh keys, so the two bodies never share a shape in the kit; Top also tells the
    // female body by the first letter being 'f'.
    const char* key;
    float hips, spine, chest, neck, head;  // heights of the spine's joints above their parents
    glm::vec2 shoulder;                    // the upper arms' (x, y) from the chest
    float upperArm, lowerArm, hand;        // lengths
    glm::vec2 leg;                         // the upper legs' (x, y) from the hips
    // The hips' height has to equal the leg's sum, or the soles leave the ground: his 0.05 + 0.43
    // + 0.42 + 0.07 = 0.97, hers 0.05 + 0.41 + 0.40 + 0.07 = 0.93. The 0.05 is the drop in leg.y.
    float upperLeg, lowerLeg, ankle;       // ankle: the foot joint's height over the sole
    glm::vec2 waist, chestTop, pelvis;
    glm::vec2 upperArmR, lowerArmR, thighR, calfR;
    float neckR;
    glm::vec3 skull;  // the head's semi-axes
    float shoeScale;
};

// He stands 1.78 m with broad shoulders over narrow hips; she stands 1.70 m, her shoulders narrower
// than her hips, her limbs and head a little finer.
const Body kMaleBody{"m",
                     0.97f,
                     0.10f,
                     0.20f,
                     0.22f,
                     0.07f,
                     {0.215f, 0.175f},
                     0.29f,
                     0.25f,
                     0.18f,
                     {0.095f, -0.05f},
                     0.43f,
                     0.42f,
                     0.07f,
                     {0.15f, 0.10f},
                     {0.195f, 0.115f},
                     {0.155f, 0.10f},
                     {0.05f, 0.042f},
                     {0.042f, 0.034f},
                     {0.075f, 0.055f},
                     {0.053f, 0.04f},
                     0.055f,
                     {0.104f, 0.124f, 0.114f},
                     1.0f};
// Values go by position in the order of Body's fields, so two swapped floats would still compile.
// The spine's heights add up to 1.48 for the head joint; the skull's centre at 0.10 and its
// semi-axis of 0.12 bring that to 1.70 m.
const Body kFemaleBody{"f",
                       0.93f,
                       0.095f,
                       0.19f,
                       0.20f,
                       0.065f,
                       {0.19f, 0.165f},
                       0.27f,
                       0.235f,
                       0.16f,
                       {0.10f, -0.05f},
                       0.41f,
                       0.40f,
                       0.07f,
                       {0.125f, 0.09f},
                       {0.155f, 0.10f},
                       {0.175f, 0.11f},
                       {0.042f, 0.036f},
                       {0.036f, 0.03f},
                       {0.07f, 0.05f},
                       {0.048f, 0.036f},
                       0.046f,
                       {0.099f, 0.12f, 0.109f},
                       0.92f};

const glm::vec3 kSkullCentre{0.0f, 0.10f, 0.005f};

glm::mat4 At(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f),
             glm::vec3 scale = glm::vec3(1.0f)) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(Transform::Euler(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), scale);
}

// Builds one person's pieces: every piece is a renderer on a joint, listed in the part it belongs to.
class Dresser {
public:
    Dresser(Scene& scene, PersonKit& kit, const Body& body, std::map<std::string, Transform*>& joints)
        : scene_(scene), kit_(kit), b_(body), joints_(joints) {}

    // The front of the face (z) at (x, y) of the head joint: features sit on it.
    float FaceZ(float x, float y) const {
        const glm::vec3 s = b_.skull;
        const float dx = x / s.x, dy = (y - kSkullCentre.y) / s.y;
        // Solves the ellipsoid for its front surface: his skull at (0, 0.10) gives 0.005 + 0.114 =
        // 0.119. Outside the skull's outline the clamp to zero keeps the root real and returns the
        // centre plane.
        const float skull = kSkullCentre.z + s.z * std::sqrt(std::max(0.0f, 1.0f - dx * dx - dy * dy));
        // The chin below: a smaller ellipsoid forward of the skull.
        const glm::vec3 chinC{0.0f, 0.032f, 0.018f}, chinR{s.x * 0.66f, 0.05f, s.z * 0.74f};
        // The chin's centre and radii repeat those of the second ellipsoid in Skin's head mesh;
        // change both together, or features placed on the chin sink into the face or float off it.
        const float cx = x / chinR.x, cy = (y - chinC.y) / chinR.y;
        const float q = 1.0f - cx * cx - cy * cy;
        // The foremost surface wins: for him at (0, 0.032) the skull reaches 0.100 and the chin
        // 0.102, so the chin counts. With q at or below zero the point is outside the chin's
        // outline, and the skull alone decides.
        return q > 0.0f ? std::max(skull, chinC.z + chinR.z * std::sqrt(q)) : skull;
    }

    // Looks the shape up under the body's key, such as "m:head", and runs make at once if it is
    // not there yet, which is why makers may capture locals by reference. A key must change with
    // everything its mesh depends on besides the body; with a reused key the first mesh is
    // returned and the new maker is ignored.
    MeshRef Shape(const std::string& key, const std::function<MeshRef()>& make) {
        return kit_.MeshFor(std::string(b_.key) + ":" + key, make);
    }
    // A limb's covering from its joint downward: `length` long, radii (top, bottom), starting `from`
    // below the joint.
    MeshRef Limb(const std::string& key, glm::vec2 radii, float length) {
        // Frustum takes the bottom radius first, so the (top, bottom) pair is swapped here.
        // Callers move the mesh down by half its length to bring its upper end to the joint.
        return Shape(key, [=] { return Mesh::Frustum(glm::vec2(radii.y), glm::vec2(radii.x), length, 8); });
    }

    // The figure's skin draws every piece as one mesh (RigidSkin.h); its joints are kPersonJoints in order.
    void SetSkin(RigidSkin* skin) { skin_ = skin; }
    // The position in kPersonJoints is also the position in the skin's joints list, which
    // BuildPersonModel fills in the same order. It compares text, not pointers, because Pair
    // passes names it has just put together. Add looks the name up in the joints map first, and
    // that throws on an unknown one.
    static int JointIndex(const char* joint) {
        for (std::size_t i = 0; i < kPersonJoints.size(); ++i)
            if (std::string_view(kPersonJoints[i].name) == joint) return static_cast<int>(i);
        return -1;
    }

    // Has to run before the first Add, which writes through this pointer. The list must stay where
    // it is while the part is being dressed.
    void Begin(std::vector<Ref<GameObject>>& pieces, const std::string& prefix) {
        pieces_ = &pieces;
        prefix_ = prefix;
    }
    GameObject& Add(const char* joint, const std::string& name, MeshRef mesh, Color colour, glm::vec3 at,
                    glm::vec3 euler = glm::vec3(0.0f)) {
        GameObject& o = scene_.CreateObject(prefix_ + name, joints_.at(joint));
        o.transform().localPosition = at;
        if (euler != glm::vec3(0.0f)) o.transform().localRotation = Transform::Euler(euler);
        MeshRenderer& piece = o.AddComponent<MeshRenderer>(std::move(mesh), kit_.Paint(colour));
        if (skin_) skin_->Adopt(piece, JointIndex(joint), nearOnly_);
        // Pieces start hidden, since a model carries the pieces of all its outfits on one skeleton
        // and showing them together would put every garment on at once.
        o.SetActive(false);
        pieces_->push_back(Ref<GameObject>(o));
        return o;
    }
    // The same piece on both sides of the body: `at` is the right side's (+x); the left one mirrors it
    // (and its mesh, when the shape itself is not symmetric).
    void Pair(const char* limb, const std::string& name, MeshRef mesh, Color colour, glm::vec3 at,
              bool mirrorMesh = false) {
        Add(("Right" + std::string(limb)).c_str(), "Right" + name, mesh, colour, at);
        MeshRef left = mesh;
        if (mirrorMesh) left = kit_.Mirrored(mesh);
        Add(("Left" + std::string(limb)).c_str(), "Left" + name, left, colour, {-at.x, at.y, at.z});
    }

    void Skin(const Outfit& o);
    void Hair(const Outfit& o);
    void Top(const Outfit& o);
    void Bottom(const Outfit& o);
    void Shoes(const Outfit& o);
    void Misc(const Outfit& o);

private:
    void Sleeves(const Garment<TopStyle>& top, float upperFraction, bool lower);

    Scene& scene_;
    PersonKit& kit_;
    const Body& b_;
    std::map<std::string, Transform*>& joints_;
    std::vector<Ref<GameObject>>* pieces_ = nullptr;
    std::string prefix_;
    RigidSkin* skin_ = nullptr;
    // Pieces added while this is set show only close up (the skin's coarse version leaves them out).
    bool nearOnly_ = false;
};

// Adds the head, face, neck and hands for every outfit, and the arms and legs according to what
// the clothes leave bare. The head, eyes and pupils have their offsets from the head joint merged
// into their meshes, so those pieces sit at the joint's origin.
void Dresser::Skin(const Outfit& o) {
    const glm::vec3 s = b_.skull;
    MeshRef head = Shape("head", [&] {
        const float noseY = 0.095f, noseZ = FaceZ(0.0f, noseY);
        return Mesh::Merge(
            {{Mesh::Ellipsoid(s, 10), At(kSkullCentre)},
             {Mesh::Ellipsoid({s.x * 0.66f, 0.05f, s.z * 0.74f}, 8), At({0.0f, 0.032f, 0.018f})},
             {Mesh::TaperedBox({0.032f, 0.04f}, {0.014f, 0.012f}, 0.05f, {0.0f, -0.014f}),
              At({0.0f, noseY, noseZ + 0.002f})},
             {Mesh::Ellipsoid({0.014f, 0.03f, 0.02f}, 6), At({s.x, 0.10f, -0.005f})},
             {Mesh::Ellipsoid({0.014f, 0.03f, 0.02f}, 6), At({-s.x, 0.10f, -0.005f})}},
            "Head");
    });
    Add("Head", "Head", head, o.skin, {0, 0, 0});
    // Eyes big enough to read from across the shop: whites with dark pupils, a mouth a shade darker
    // than the skin.
    const float eyeX = s.x * 0.38f, eyeY = 0.125f, eyeZ = FaceZ(eyeX, eyeY) - 0.003f;
    MeshRef whites = Shape("eyes", [&] {
        MeshRef eye = Mesh::Ellipsoid({0.019f, 0.014f, 0.01f}, 8);
        return Mesh::Merge({{eye, At({eyeX, eyeY, eyeZ})}, {eye, At({-eyeX, eyeY, eyeZ})}}, "Eyes");
    });
    // The whites' centres sit 3 mm inside the face, with a half-depth of 10 mm. The pupils are 7
    // mm further forward with a half-depth of 6 mm, so they stand 3 mm proud of the whites instead
    // of vanishing inside them.
    MeshRef pupils = Shape("pupils", [&] {
        MeshRef pupil = Mesh::Ellipsoid({0.0105f, 0.011f, 0.006f}, 6);
        return Mesh::Merge({{pupil, At({eyeX, eyeY - 0.001f, eyeZ + 0.007f})},
                            {pupil, At({-eyeX, eyeY - 0.001f, eyeZ + 0.007f})}},
                           "Pupils");
    });
    Add("Head", "Eyes", whites, kEyeWhite, {0, 0, 0});
    Add("Head", "Pupils", pupils, kPupil, {0, 0, 0});
    const float mouthY = 0.056f;
    Add("Head", "Mouth",
        Shape("mouth",
              [] {
                  return Mesh::TaperedBox({0.044f, 0.012f}, {0.04f, 0.012f}, 0.011f);
              }),
        Color{o.skin.r * 0.78f, o.skin.g * 0.52f, o.skin.b * 0.52f, 1.0f},
        {0.0f, mouthY, FaceZ(0.0f, mouthY) - 0.002f});

    Add("Neck", "Neck",
        Shape("neck",
              [&] { return Mesh::Frustum(glm::vec2(b_.neckR), glm::vec2(b_.neckR * 0.95f), 0.13f, 8); }),
        o.skin, {0.0f, 0.03f, 0.0f});
    // Skin that the outfit's clothes cover whole is left out: nobody sees it, and a shop full of
    // people would draw it every frame. Long sleeves cover the arms to the wrist; trousers and leggings
    // the legs to just above the ankle (the shin's skin stays for the gap over the shoe).
    const bool longSleeves =
        o.top.style == TopStyle::Shirt || o.top.style == TopStyle::Jacket || o.top.style == TopStyle::Jumper;
    const bool longLegs = o.bottom.style == BottomStyle::Trousers || o.bottom.style == BottomStyle::Leggings;
    // T-shirts and dresses have short sleeves, so the whole arm is built, including the stretch
    // under the sleeve. The styles tested above must match the long Sleeves calls in Top, or bare
    // arms go missing.
    if (!longSleeves) {
        Pair("UpperArm", "UpperArmSkin", Limb("upperArm", b_.upperArmR, b_.upperArm), o.skin,
             {0, -b_.upperArm * 0.5f, 0});
        // Each piece is rigid on its own joint, so a bent elbow would open a wedge between the two
        // arm frustums; a ball slightly wider than the forearm's top fills it. The knee below
        // works the same way.
        Pair("LowerArm", "ElbowSkin",
             Shape("elbow", [&] { return Mesh::Ellipsoid(glm::vec3(b_.lowerArmR.x * 1.05f), 6); }), o.skin,
             {0, 0, 0});
        Pair("LowerArm", "LowerArmSkin", Limb("lowerArm", b_.lowerArmR, b_.lowerArm), o.skin,
             {0, -b_.lowerArm * 0.5f, 0});
    }
    // A hand hanging from the wrist, palm to the thigh, thumb forward.
    const float k = b_.hand / 0.18f;
    MeshRef hand = Shape("hand", [&] {
        return Mesh::Merge({{Mesh::TaperedBox({0.032f * k, 0.085f * k}, {0.034f * k, 0.068f * k}, 0.09f * k),
                             At({0, -0.045f * k, 0})},
                            {Mesh::TaperedBox({0.024f * k, 0.07f * k}, {0.03f * k, 0.084f * k}, 0.075f * k),
                             At({0, -0.125f * k, 0.004f})},
                            {Mesh::TaperedBox({0.02f * k, 0.022f * k}, {0.026f * k, 0.028f * k}, 0.065f * k),
                             At({-0.01f * k, -0.055f * k, 0.042f * k}, {-18.0f, 0.0f, 0.0f})}},
                           "Hand");
    });
    // The thumb sits off centre in x, so the left hand needs a mirrored mesh and not just a
    // mirrored position.
    Pair("Hand", "Hand", hand, o.skin, {0, 0, 0}, true);
    if (!longLegs) {
        Pair("UpperLeg", "UpperLegSkin", Limb("thigh", b_.thighR, b_.upperLeg), o.skin,
             {0, -b_.upperLeg * 0.5f, 0});
        Pair("LowerLeg", "KneeSkin",
             Shape("knee", [&] { return Mesh::Ellipsoid(glm::vec3(b_.calfR.x * 1.05f), 6); }), o.skin,
             {0, 0, 0});
    }
    // Under trousers the shin's skin shows only in the gap over the shoe: from a few metres the gap is
    // too thin to see, and the simplified calf would poke through the simplified trouser leg.
    nearOnly_ = longLegs;
    Pair("LowerLeg", "LowerLegSkin", Limb("calf", b_.calfR, b_.lowerLeg), o.skin,
         {0, -b_.lowerLeg * 0.5f, 0});
    // Cleared at once: Misc is dressed after the body with the same dresser, and its pieces would
    // otherwise be marked as close-up ones too.
    nearOnly_ = false;
}

void Dresser::Hair(const Outfit& o) {
    const glm::vec3 s = b_.skull;
    const Color c = o.hair.colour;
    // Brows in the hair's colour on every style, the bald one too.
    const float browX = s.x * 0.4f, browY = 0.147f;
    MeshRef brows = Shape("brows", [&] {
        MeshRef brow = Mesh::TaperedBox({0.04f, 0.012f}, {0.036f, 0.01f}, 0.01f);
        const float z = FaceZ(browX, browY);
        return Mesh::Merge(
            {{brow, At({browX, browY, z}, {0, 0, -8})}, {brow, At({-browX, browY, z}, {0, 0, 8})}}, "Brows");
    });
    Add("Head", "Brows", brows, c, {0, 0, 0});
    // Stretches the skull into a cap and sets it back so the face stays clear: his short cap
    // reaches y = 0.125 + 0.124 * 0.93 = 0.240, above the skull's 0.224, but its front is at z =
    // 0.099, behind the skull's 0.119.
    auto cap = [&](const char* key, glm::vec3 scale, glm::vec3 at) {
        Add("Head", "Hair", Shape(key, [&] { return Mesh::Ellipsoid(s * scale, 10); }), c, at);
    };
    switch (o.hair.style) {
        case HairStyle::Short:
            cap("hair.short", {1.07f, 0.93f, 1.03f}, {0.0f, 0.125f, -0.018f});
            break;
        case HairStyle::Buzz:
            cap("hair.buzz", {1.03f, 0.9f, 1.0f}, {0.0f, 0.119f, -0.012f});
            break;
        // Quiff, ponytail and bun reuse the "hair.short" cap. Their scale must stay equal to the
        // one in Short, since the kit keeps the mesh of whichever style is built first.
        case HairStyle::Quiff:
            cap("hair.short", {1.07f, 0.93f, 1.03f}, {0.0f, 0.125f, -0.018f});
            Add("Head", "Quiff",
                Shape("hair.quiff",
                      [] {
                          return Mesh::Ellipsoid({0.07f, 0.04f, 0.06f}, 8);
                      }),
                c, {0.0f, 0.215f, 0.045f}, {-15.0f, 0.0f, 0.0f});
            break;
        // A flattened cap, 0.45 of the skull's height: for him it spans y = 0.029 to 0.141 and
        // sits 0.03 back, which leaves a rim of hair round the sides and back and the crown bare.
        case HairStyle::Bald:
            cap("hair.bald", {1.05f, 0.45f, 1.02f}, {0.0f, 0.085f, -0.03f});
            break;
        case HairStyle::Bob:
        case HairStyle::Long:
            cap("hair.bob", {1.15f, 1.0f, 1.07f}, {0.0f, 0.112f, -0.03f});
            if (o.hair.style == HairStyle::Long)
                Add("Head", "HairBack",
                    Shape("hair.long",
                          [] {
                              return Mesh::TaperedBox({0.2f, 0.05f}, {0.21f, 0.09f}, 0.25f);
                          }),
                    c, {0.0f, -0.045f, -0.075f});
            break;
        case HairStyle::Ponytail:
            cap("hair.short", {1.07f, 0.93f, 1.03f}, {0.0f, 0.125f, -0.018f});
            Add("Head", "Ponytail",
                Shape("hair.tail",
                      [] {
                          return Mesh::Ellipsoid({0.04f, 0.1f, 0.04f}, 8);
                      }),
                c, {0.0f, 0.075f, -0.15f}, {25.0f, 0.0f, 0.0f});
            break;
        case HairStyle::Bun:
            cap("hair.short", {1.07f, 0.93f, 1.03f}, {0.0f, 0.125f, -0.018f});
            Add("Head", "Bun",
                Shape("hair.bun",
                      [] {
                          return Mesh::Ellipsoid({0.055f, 0.05f, 0.055f}, 8);
                      }),
                c, {0.0f, 0.205f, -0.085f});
            break;
    }
}

// Covers the shoulder and the upper arm as far as upperFraction, and with lower set the elbow and
// forearm too. Top passes 0.25 for a dress, 0.5 for a T-shirt and 1 for long sleeves.
void Dresser::Sleeves(const Garment<TopStyle>& top, float upperFraction, bool lower) {
    const glm::vec2 r = b_.upperArmR + glm::vec2(kCloth);
    Pair("UpperArm", "ShoulderCap",
         Shape("shoulder",
               [&] {
                   return Mesh::Ellipsoid({r.x + 0.002f, r.x * 0.75f, r.x + 0.002f}, 8);
               }),
         top.colour, {0, -0.035f, 0});
    const float length = b_.upperArm * upperFraction;
    // Takes the sleeve's lower radius from the arm's own taper at that length: for him r is
    // (0.059, 0.051), so half a sleeve ends at 0.055. Using r.y directly would narrow a short
    // sleeve too early.
    const glm::vec2 sleeveR{r.x, r.x + (r.y - r.x) * upperFraction};
    // The percentage goes into the key, as in "sleeve50", so two fractions that truncate to the
    // same percent would share one mesh.
    Pair("UpperArm", "Sleeve",
         Limb("sleeve" + std::to_string(static_cast<int>(upperFraction * 100)), sleeveR + glm::vec2(0.002f),
              length),
         top.colour, {0, -length * 0.5f, 0});
    if (!lower) return;
    const glm::vec2 lr = b_.lowerArmR + glm::vec2(kCloth);
    Pair("LowerArm", "Elbow",
         Shape("sleeve.elbow", [&] { return Mesh::Ellipsoid(glm::vec3(lr.x * 1.08f), 6); }), top.colour,
         {0, 0, 0});
    Pair("LowerArm", "Forearm", Limb("sleeve.lower", lr, b_.lowerArm * 0.96f), top.colour,
         {0, -b_.lowerArm * 0.48f, 0});
}

// The belly hangs on the spine joint and the chest on the chest joint, both with the radii
// b_.waist where they meet, so the cloth has no step there. Each style then adds its sleeves and
// trimmings.
void Dresser::Top(const Outfit& o) {
    const Garment<TopStyle>& t = o.top;
    const bool female = b_.key[0] == 'f';
    const float sy = b_.shoulder.y;
    const float yokeTop = sy + 0.065f;
    // The torso as one piece of cloth from the belly to the neck; a woman's chest is fuller.
    const float bellyLow = -0.07f;
    Add("Spine", "Belly",
        Shape("belly", [&] { return Mesh::Frustum(b_.waist * 1.03f, b_.waist, b_.chest - bellyLow, 10); }),
        t.colour, {0, (b_.chest + bellyLow) * 0.5f, 0});
    MeshRef chest = Shape("chest", [&] {
        const glm::vec2 neck{b_.neckR + 0.022f, b_.neckR + 0.014f};
        std::vector<Mesh::Placed> parts{
            {Mesh::Frustum(b_.waist, b_.chestTop, sy, 10), At({0, sy * 0.5f, 0})},
            {Mesh::Frustum(b_.chestTop, neck, yokeTop - sy, 10), At({0, (sy + yokeTop) * 0.5f, 0})}};
        // Pushes a flat ellipsoid through the front at 60 % of the shoulder height. Its centre
        // lies 18 mm behind the cloth there and its half-depth is 30 mm, so it bulges out 12 mm:
        // 0.096 - 0.018 + 0.03 = 0.108.
        if (female) {
            const float z = b_.waist.y + (b_.chestTop.y - b_.waist.y) * 0.6f - 0.018f;
            parts.push_back({Mesh::Ellipsoid({0.12f, 0.07f, 0.03f}, 12), At({0.0f, sy * 0.6f, z})});
        }
        return Mesh::Merge(parts, "Chest");
    });
    Add("Chest", "Chest", chest, t.colour, {0, 0, 0});
    const float frontZ = std::max(b_.waist.y, b_.chestTop.y);
    // The height is part of the mesh but not of the key, so each height needs a key of its own.
    auto neckRing = [&](const char* key, float height, Color colour) {
        Add("Chest", "Neckline",
            Shape(key,
                  [&] {
                      return Mesh::Frustum(glm::vec2(b_.neckR + 0.02f), glm::vec2(b_.neckR + 0.013f), height,
                                           10);
                  }),
            colour, {0, yokeTop - 0.004f, 0});
    };
    switch (t.style) {
        case TopStyle::TShirt:
            Sleeves(t, 0.5f, false);
            neckRing("neck.tshirt", 0.018f, t.trim);
            break;
        case TopStyle::Shirt:
            Sleeves(t, 1.0f, true);
            neckRing("neck.collar", 0.04f, t.colour);
            Add("Chest", "Tie",
                Shape("tie",
                      [] {
                          return Mesh::Merge(
                              {{Mesh::TaperedBox({0.03f, 0.016f}, {0.036f, 0.016f}, 0.03f), At({0, 0, 0})},
                               {Mesh::TaperedBox({0.055f, 0.008f}, {0.028f, 0.008f}, 0.25f),
                                At({0, -0.14f, -0.004f})}},
                              "Tie");
                      }),
                t.trim, {0, sy + 0.015f, frontZ + 0.004f}, {-4.0f, 0.0f, 0.0f});
            break;
        case TopStyle::Jacket: {
            Sleeves(t, 1.0f, true);
            // Open at the front over a shirt in the trim colour, long enough to cover the hips.
            Add("Chest", "ShirtFront",
                Shape("jacket.front",
                      [&] {
                          // Narrow at the bottom (0.035) and wide at the top (0.13), which draws
                          // the V of an open jacket without cutting the chest mesh.
                          return Mesh::TaperedBox({0.035f, 0.01f}, {0.13f, 0.01f}, sy + 0.03f);
                      }),
                t.trim, {0, (sy + 0.03f) * 0.5f + 0.01f, frontZ + 0.001f});
            Add("Hips", "JacketHem",
                Shape("jacket.hem",
                      [&] {
                          return Mesh::Frustum(b_.pelvis * 1.08f + glm::vec2(0.01f), b_.waist * 1.07f, 0.16f,
                                               10);
                      }),
                t.colour, {0, -0.02f, 0});
            Add("Chest", "Buttons",
                Shape("jacket.buttons",
                      [] {
                          MeshRef button = Mesh::Ellipsoid({0.012f, 0.012f, 0.006f}, 6);
                          return Mesh::Merge({{button, At({0, 0, 0})}, {button, At({0, -0.08f, -0.004f})}},
                                             "Buttons");
                      }),
                Color{t.colour.r * 0.4f, t.colour.g * 0.4f, t.colour.b * 0.4f, 1.0f},
                {0, -0.0f, b_.waist.y + 0.012f});
            break;
        }
        case TopStyle::Jumper:
            Sleeves(t, 1.0f, true);
            neckRing("neck.jumper", 0.03f, t.trim);
            Add("Spine", "Hem",
                Shape("jumper.hem",
                      [&] { return Mesh::Frustum(b_.waist * 1.06f, b_.waist * 1.05f, 0.045f, 10); }),
                t.trim, {0, bellyLow + 0.02f, 0});
            Pair("LowerArm", "Cuff",
                 Shape("jumper.cuff",
                       [&] {
                           return Mesh::Frustum(glm::vec2(b_.lowerArmR.y + 0.014f),
                                                glm::vec2(b_.lowerArmR.y + 0.014f), 0.03f, 8);
                       }),
                 t.trim, {0, -b_.lowerArm * 0.93f, 0});
            break;
        case TopStyle::Dress:
            Sleeves(t, 0.25f, false);
            // The 0.235 is half the skirt's 0.47, so the top edge lies 0.06 above the hip joint
            // and the hem 0.41 below it, 0.05 above her knee joint. Depth is widened more than
            // width (1.45 against 1.2), which leaves room for legs swinging forward and back.
            Add("Hips", "DressSkirt",
                Shape("dress.skirt",
                      [&] {
                          return Mesh::Frustum({b_.pelvis.x * 1.2f, b_.pelvis.y * 1.45f}, b_.waist * 1.04f,
                                               0.47f, 12);
                      }),
                t.colour, {0, 0.06f - 0.235f, 0});
            // Hides the seam between belly and skirt: on her it spans 0.0575 to 0.0925 above the
            // hip joint, and the skirt's top edge is at 0.06. Its wider radius keeps it outside
            // both.
            Add("Spine", "Belt",
                Shape("dress.belt",
                      [&] { return Mesh::Frustum(b_.waist * 1.06f, b_.waist * 1.05f, 0.035f, 10); }),
                t.trim, {0, -0.02f, 0});
            break;
    }
}

void Dresser::Bottom(const Outfit& o) {
    const Garment<BottomStyle>& g = o.bottom;
    // Every bottom gets a pelvis, whose top edge at 0.05 overlaps the belly's lower edge (0.03
    // above the hips for him, 0.025 for her). Both edges have the radii waist * 1.03, so the waist
    // closes without a step or a gap.
    Add("Hips", "Pelvis",
        Shape("pelvis", [&] { return Mesh::Frustum(b_.pelvis, b_.waist * 1.03f, 0.18f, 10); }), g.colour,
        {0, -0.04f, 0});
    const glm::vec2 thigh = b_.thighR + glm::vec2(kCloth), calf = b_.calfR + glm::vec2(kCloth);
    switch (g.style) {
        case BottomStyle::Trousers:
        case BottomStyle::Leggings: {
            // Added to kCloth: trousers stand 9 + 4 = 13 mm off the thigh, leggings 9 - 5 = 4 mm.
            // The meshes depend on it, so the two cuts need the separate key stems below.
            const float loose = g.style == BottomStyle::Trousers ? 0.004f : -0.005f;
            const std::string k = g.style == BottomStyle::Trousers ? "trousers" : "leggings";
            Pair("UpperLeg", "TrouserLeg", Limb(k + ".thigh", thigh + glm::vec2(loose), b_.upperLeg),
                 g.colour, {0, -b_.upperLeg * 0.5f, 0});
            Pair("LowerLeg", "Knee",
                 Shape(k + ".knee", [&] { return Mesh::Ellipsoid(glm::vec3(calf.x + loose + 0.004f), 6); }),
                 g.colour, {0, 0, 0});
            // The lower radius gets loose * 2 + 0.004 on top of the cloth: 12 mm more for
            // trousers, 6 mm less for leggings. The length stops at 97 % of the shin, about 13 mm
            // above his foot joint, and 0.485 is half of that.
            Pair("LowerLeg", "TrouserShin",
                 Limb(k + ".calf", calf + glm::vec2(loose, loose * 2.0f + 0.004f), b_.lowerLeg * 0.97f),
                 g.colour, {0, -b_.lowerLeg * 0.485f, 0});
            break;
        }
        case BottomStyle::Shorts: {
            const float length = b_.upperLeg * 0.55f;
            Pair("UpperLeg", "ShortsLeg", Limb("shorts", thigh + glm::vec2(0.006f, 0.012f), length), g.colour,
                 {0, -length * 0.5f, 0});
            break;
        }
        // Built like the dress's skirt but shorter: from 0.05 above the hip joint to 0.36 below
        // it, with 0.205 as half the 0.41 height.
        case BottomStyle::Skirt:
            Add("Hips", "Skirt",
                Shape("skirt",
                      [&] {
                          return Mesh::Frustum({b_.pelvis.x * 1.18f, b_.pelvis.y * 1.42f}, b_.waist * 1.05f,
                                               0.41f, 12);
                      }),
                g.colour, {0, 0.05f - 0.205f, 0});
            break;
    }
}

void Dresser::Shoes(const Outfit& o) {
    const Garment<ShoeStyle>& g = o.shoes;
    // The foot joint is 0.07 above the ground at rest, so a sole whose underside is at -0.07
    // stands on y = 0.
    const float k = b_.shoeScale, sole = -b_.ankle;  // the sole's underside, in the foot joint's space
    struct Cut {
        glm::vec2 bottom, top;
        float height, soleHeight;
    };
    Cut cut{{0.095f, 0.25f}, {0.08f, 0.12f}, 0.075f, 0.016f};
    if (g.style == ShoeStyle::Trainers) cut = {{0.105f, 0.26f}, {0.09f, 0.13f}, 0.08f, 0.028f};
    if (g.style == ShoeStyle::Flats) cut = {{0.085f, 0.23f}, {0.07f, 0.14f}, 0.045f, 0.01f};
    const std::string key = "shoe" + std::to_string(static_cast<int>(g.style));
    const float toe = 0.055f * k;  // the shoe sits forward of the ankle
    // The upper is stacked on the sole: with the first cut the sole spans -0.07 to -0.054 and the
    // shoe -0.054 to 0.021. Heights are not multiplied by k, so the stack is the same for both
    // bodies.
    Pair("Foot", "Shoe",
         Shape(key,
               [&] {
                   return Mesh::TaperedBox(cut.bottom * k, cut.top * k, cut.height, {0.0f, -0.05f * k});
               }),
         g.colour, {0, sole + cut.soleHeight + cut.height * 0.5f, toe});
    Pair("Foot", "Sole",
         Shape(key + ".sole",
               [&] {
                   return Mesh::TaperedBox((cut.bottom + glm::vec2(0.008f)) * k,
                                           (cut.bottom + glm::vec2(0.008f)) * k, cut.soleHeight);
               }),
         g.trim, {0, sole + cut.soleHeight * 0.5f, toe});
    // The shaft is on the foot joint, so it turns with the foot and not with the shin; it reaches
    // from 0.04 below that joint to 0.16 above it.
    if (g.style == ShoeStyle::Boots)
        Pair("Foot", "BootShaft",
             Shape("boot.shaft",
                   [&] {
                       return Mesh::Frustum(glm::vec2(b_.calfR.y + 0.02f), glm::vec2(b_.calfR.y + 0.024f),
                                            0.2f, 8);
                   }),
             g.colour, {0, 0.06f, 0});
}

void Dresser::Misc(const Outfit& o) {
    const Garment<MiscStyle>& g = o.misc;
    const glm::vec3 s = b_.skull;
    switch (g.style) {
        case MiscStyle::None:
            break;
        case MiscStyle::Glasses: {
            // The same eye position as in Skin (0.38 of the skull's half-width, 0.125 up), so the
            // frames stay round the eyes; if the eyes move, this has to move with them.
            const float x = s.x * 0.38f, y = 0.125f, z = FaceZ(x, y) + 0.01f;
            MeshRef glasses = Shape("glasses", [&] {
                std::vector<Mesh::Placed> bars;
                // Four thin bars make each frame, with no lens between them. The fifth is the
                // temple, which runs 0.11 back along the head: for him from z = 0.118 to 0.008,
                // where it reaches the ear.
                for (float side : {-1.0f, 1.0f}) {
                    const float cx = side * x;
                    bars.push_back({Mesh::Box({0.048f, 0.008f, 0.006f}), At({cx, y + 0.019f, z})});
                    bars.push_back({Mesh::Box({0.048f, 0.007f, 0.006f}), At({cx, y - 0.018f, z})});
                    bars.push_back({Mesh::Box({0.007f, 0.044f, 0.006f}), At({cx + side * 0.024f, y, z})});
                    bars.push_back({Mesh::Box({0.007f, 0.044f, 0.006f}), At({cx - side * 0.024f, y, z})});
                    bars.push_back({Mesh::Box({0.006f, 0.007f, 0.11f}),
                                    At({side * (s.x + 0.004f), y + 0.012f, z - 0.055f})});
                }
                bars.push_back({Mesh::Box({0.03f, 0.006f, 0.006f}), At({0, y + 0.006f, z})});
                return Mesh::Merge(bars, "Glasses");
            });
            Add("Head", "Glasses", glasses, g.colour, {0, 0, 0});
            break;
        }
        case MiscStyle::Beard:
            Add("Head", "Beard",
                Shape("beard",
                      [&] {
                          return Mesh::Ellipsoid({s.x * 0.86f, 0.066f, s.z * 0.78f}, 10);
                      }),
                g.colour, {0, 0.042f, 0.036f});
            // A beard is drawn with the moustache as well, in the same colour, so these two cases
            // must stay next to each other.
            [[fallthrough]];
        case MiscStyle::Moustache:
            Add("Head", "Moustache",
                Shape("moustache",
                      [] {
                          return Mesh::TaperedBox({0.064f, 0.018f}, {0.048f, 0.016f}, 0.016f);
                      }),
                g.colour, {0, 0.074f, FaceZ(0.0f, 0.074f) + 0.002f});
            break;
        case MiscStyle::Earrings:
            Add("Head", "Earrings",
                Shape("earrings",
                      [&] {
                          MeshRef ring = Mesh::Ellipsoid(glm::vec3(0.011f), 6);
                          return Mesh::Merge({{ring, At({s.x + 0.006f, 0.062f, -0.002f})},
                                              {ring, At({-s.x - 0.006f, 0.062f, -0.002f})}},
                                             "Earrings");
                      }),
                g.colour, {0, 0, 0});
            break;
        case MiscStyle::Necklace:
            Add("Chest", "Necklace",
                Shape("necklace",
                      [&] {
                          std::vector<Mesh::Placed> beads;
                          MeshRef bead = Mesh::Ellipsoid(glm::vec3(0.011f), 6);
                          const float r = b_.neckR + 0.028f;
                          // Nine beads from -80 to 80 degrees in steps of 20, an open arc across
                          // the front. The middle one (a = 0) hangs lowest and furthest forward;
                          // for her that is y = 0.17, z = 0.086, while the outer two rise to y =
                          // 0.199 beside the neck.
                          for (int i = 0; i <= 8; ++i) {
                              const float a = glm::radians(-80.0f + 20.0f * static_cast<float>(i));
                              beads.push_back(
                                  {bead, At({r * std::sin(a), b_.shoulder.y + 0.04f - 0.035f * std::cos(a),
                                             r * std::cos(a) + 0.012f})});
                          }
                          return Mesh::Merge(beads, "Necklace");
                      }),
                g.colour, {0, 0, 0});
            break;
        case MiscStyle::Watch:
            Add("LeftLowerArm", "Watch",
                Shape("watch",
                      [&] {
                          const float r = b_.lowerArmR.y + 0.006f;
                          return Mesh::Merge(
                              {{Mesh::Frustum(glm::vec2(r), glm::vec2(r), 0.022f, 8), At({0, 0, 0})},
                               {Mesh::Box({0.01f, 0.03f, 0.03f}), At({-r, 0, 0})}},
                              "Watch");
                      }),
                g.colour, {0, -b_.lowerArm * 0.88f, 0});
            break;
        // The cap does not replace the hair, which is a part of its own, so it is a little larger
        // than the short cut: its top is at 0.249 for him against the hair's 0.240.
        case MiscStyle::Cap:
            Add("Head", "Cap",
                Shape("cap",
                      [&] {
                          return Mesh::Ellipsoid({s.x * 1.1f, s.y * 0.62f, s.z * 1.07f}, 10);
                      }),
                g.colour, {0, 0.172f, -0.008f});
            Add("Head", "CapBrim",
                Shape("cap.brim",
                      [] {
                          return Mesh::TaperedBox({0.15f, 0.1f}, {0.15f, 0.1f}, 0.012f);
                      }),
                g.colour, {0, 0.168f, s.z + 0.02f}, {-8.0f, 0.0f, 0.0f});
            break;
        case MiscStyle::Backpack: {
            const float sy = b_.shoulder.y;
            Add("Chest", "Backpack",
                Shape("backpack",
                      [] {
                          return Mesh::TaperedBox({0.26f, 0.13f}, {0.23f, 0.1f}, 0.34f);
                      }),
                g.colour, {0, sy * 0.45f, -(b_.chestTop.y + 0.06f)});
            // Halfway up to the shoulders the chest's half-depth is the mean of the waist's and
            // the chest top's, and the straps are centred at that height. The 6 mm is half a
            // strap's thickness, so its back face lies on the cloth.
            const float frontZ = (b_.waist.y + b_.chestTop.y) * 0.5f + 0.006f;
            Add("Chest", "Straps",
                Shape("backpack.straps",
                      [&] {
                          MeshRef strap = Mesh::Box({0.035f, sy + 0.06f, 0.012f});
                          return Mesh::Merge({{strap, At({0.085f, sy * 0.5f, frontZ})},
                                              {strap, At({-0.085f, sy * 0.5f, frontZ})}},
                                             "Straps");
                      }),
                g.trim, {0, 0, 0});
            break;
        }
    }
}

// Creates the joints in a rest pose with arms and legs hanging straight down, and returns them by
// name. Offsets are relative to the parent joint, which is why the lower arm's offset is the upper
// arm's length.
std::map<std::string, Transform*> BuildSkeleton(Scene& scene, Transform& root, const Body& b) {
    const std::map<std::string, glm::vec3> offsets{
        {"Hips", {0, b.hips, 0}},
        {"Spine", {0, b.spine, 0}},
        {"Chest", {0, b.chest, 0}},
        {"Neck", {0, b.neck, 0}},
        {"Head", {0, b.head, 0}},
        {"LeftUpperArm", {-b.shoulder.x, b.shoulder.y, 0}},
        {"RightUpperArm", {b.shoulder.x, b.shoulder.y, 0}},
        {"LeftLowerArm", {0, -b.upperArm, 0}},
        {"RightLowerArm", {0, -b.upperArm, 0}},
        {"LeftHand", {0, -b.lowerArm, 0}},
        {"RightHand", {0, -b.lowerArm, 0}},
        {"LeftUpperLeg", {-b.leg.x, b.leg.y, 0}},
        {"RightUpperLeg", {b.leg.x, b.leg.y, 0}},
        {"LeftLowerLeg", {0, -b.upperLeg, 0}},
        {"RightLowerLeg", {0, -b.upperLeg, 0}},
        {"LeftFoot", {0, -b.lowerLeg, 0}},
        {"RightFoot", {0, -b.lowerLeg, 0}},
    };
    std::map<std::string, Transform*> joints;
    for (const PersonJoint& j : kPersonJoints) {
        // Parents must come before their children in kPersonJoints, and each name there needs an
        // entry in offsets; otherwise at throws. A joint without a parent hangs from the model's
        // root.
        Transform* parent = j.parent ? joints.at(j.parent) : &root;
        GameObject& o = scene.CreateObject(j.name, parent);
        o.transform().localPosition = offsets.at(j.name);
        joints[j.name] = &o.transform();
    }
    return joints;
}

}  // namespace

MeshRef PersonKit::MeshFor(const std::string& key, const std::function<MeshRef()>& make) {
    MeshRef& m = meshes_[key];
    if (!m) m = make();
    return m;
}

// Found by the source mesh's address, so the source has to stay alive as long as the kit; meshes
// from MeshFor do, because the kit holds them.
MeshRef PersonKit::Mirrored(const MeshRef& mesh) {
    MeshRef& m = mirrored_[mesh.get()];
    if (!m) m = Mesh::Merge({{mesh, glm::scale(glm::mat4(1.0f), {-1, 1, 1})}}, mesh->name + "Mirrored");
    return m;
}

MaterialRef PersonKit::Paint(Color colour) {
    // Rounds to 8 bits a channel for the key: 0.5 and 0.502 both give 128 and so share the
    // material made for the first of them. Altering that material would recolour every piece that
    // uses it.
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    MaterialRef& m = paints_[std::make_tuple(b(colour.r), b(colour.g), b(colour.b), b(colour.a))];
    if (!m) m = Material::Create(colour);
    return m;
}

// Creates the skeleton and the skin once, then dresses every outfit on the same joints. An empty
// outfit list gives a model with joints and no presets. The root is left active but the parts and
// pieces are not, so a preset has to be shown before the figure appears.
PersonModel BuildPersonModel(Scene& scene, Transform* parent, int gender, const std::vector<Outfit>& outfits,
                             PersonKit& kit) {
    const bool male = gender == kMale;
    const Body& body = male ? kMaleBody : kFemaleBody;
    PersonModel model;
    model.root = &scene.CreateObject(male ? "MaleModel" : "FemaleModel", parent);
    std::map<std::string, Transform*> joints = BuildSkeleton(scene, model.root->transform(), body);
    model.hips = joints.at("Hips");
    RigidSkin& skin = model.root->AddComponent<RigidSkin>();
    // The same order as JointIndex counts in; a different one would attach pieces to the wrong
    // joints.
    for (const PersonJoint& j : kPersonJoints)
        skin.joints.emplace_back(joints.at(j.name));
    Dresser dresser(scene, kit, body, joints);
    dresser.SetSkin(&skin);
    for (const Outfit& outfit : outfits) {
        Preset preset;
        // Makes the object for one part, points the dresser at that part's piece list and runs one
        // of its methods through the member pointer. The pieces hang on the joints, not on this
        // object, so hiding it does not hide them; the list is what ties them to the part.
        auto part = [&](const char* what, Ref<GameObject>& slot, void (Dresser::*dress)(const Outfit&)) {
            GameObject& o = scene.CreateObject(outfit.name + what, &model.root->transform());
            PresetPart& p = o.AddComponent<PresetPart>();
            dresser.Begin(p.pieces, outfit.name);
            (dresser.*dress)(outfit);
            o.SetActive(false);
            slot = o;
        };
        part("Hair", preset.hair, &Dresser::Hair);
        part("Top", preset.top, &Dresser::Top);
        part("Bottom", preset.bottom, &Dresser::Bottom);
        part("Shoes", preset.shoes, &Dresser::Shoes);
        part("Body", preset.body, &Dresser::Skin);
        part("Misc", preset.misc, &Dresser::Misc);
        model.presets.push_back(preset);
    }
    return model;
}

// The list of one outfit guarantees that there is a first preset to show.
PersonModel BuildPerson(Scene& scene, Transform* parent, int gender, const Outfit& outfit, PersonKit& kit) {
    PersonModel model = BuildPersonModel(scene, parent, gender, {outfit}, kit);
    model.presets.front().Show();
    return model;
}

// Gives the customer a male and a female model, each with a preset for every outfit of its
// wardrobe, and hands both to DynamicSkins. Both start inactive, so the customer has no visible
// figure until one of them is switched on.
DynamicSkins& BuildCustomerLooks(Scene& scene, GameObject& customer, const Wardrobe& wardrobe,
                                 const CustomerNames& names, PersonKit& kit) {
    PersonModel male = BuildPersonModel(scene, &customer.transform(), kMale, wardrobe.male, kit);
    PersonModel female = BuildPersonModel(scene, &customer.transform(), 1, wardrobe.female, kit);
    male.root->SetActive(false);
    female.root->SetActive(false);
    DynamicSkins& skins = customer.AddComponent<DynamicSkins>();
    skins.maleNames = names.male;
    skins.femaleNames = names.female;
    // The avatars are made from the models' roots, so the skeletons have to be built before this.
    skins.maleAvatar = Avatar::Humanoid(male.root->transform());
    skins.femaleAvatar = Avatar::Humanoid(female.root->transform());
    skins.maleModel = *male.root;
    skins.femaleModel = *female.root;
    skins.malePresets = male.presets;
    skins.femalePresets = female.presets;
    return skins;
}
