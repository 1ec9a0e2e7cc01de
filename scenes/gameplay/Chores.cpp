// The station's chores: litter on the forecourt, the bin the player carries and its bay by the shop
// walkway, and the three solar panels east of the shop.
//
// Litter: six kinds of rubbish (a soda can, a water bottle, a paper bag, a coffee cup, a crisp packet
// and a juice carton) drop at the spawn places. Each piece is an object named after its kind (the
// spawner keeps the template's name, and the carried bin's animated twin of that kind is found by
// it), tagged "litter", with a trigger box the probe's ray hits and, inside, its model, named by spawn
// order ("Litter 3") so that scenarios can follow one piece. One more can lies by the player's start,
// placed by hand. The player takes the dustbin at its bay (a context button shows while standing
// there), picks three pieces into it, and puts it back at the bay, whose collider is only on while
// the carried bin is full.
//
// Solar panels: each keeps a dirt mask, rubbed away under the pointer with a soft round brush; the
// readout over each panel says how much dirt is left. Walking up to them shows a help card that
// Escape closes. Space turns the panels over. Their mesh colliders are generated from their meshes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/EscapeCloser.h"
#include "core/GameManager.h"
#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Sprites.h"
#include "player/Billboarding.h"
#include "player/DirtReadout.h"
#include "player/DisableAnimatedText.h"
#include "player/DustbinEnabler.h"
#include "player/GarbagePick.h"
#include "player/GarbageSystem.h"
#include "player/GenerateCollider.h"
#include "player/GoAwayAtEscapeKey.h"
#include "player/PlayerInputs.h"
#include "player/PutGarbageinContainer.h"
#include "player/SimpleButtonEvents.h"
#include "player/SolarPanel.h"
#include "player/TriggerRelay.h"
#include "scenes/gameplay/Colours.h"
#include "scenes/gameplay/GameplayContext.h"
#include "scenes/gameplay/MeshKit.h"
#include "scenes/gameplay/StationBuilder.h"

namespace {

constexpr glm::vec3 kBinBay{-1.4f, 0.0f, -1.6f};
constexpr glm::vec3 kSolarArray{24.0f, 0.0f, 4.0f};
// The panel's dirt mask keeps its pixels about square on the 2.3 × 1.3 m face.
constexpr int kMaskWidth = 256, kMaskHeight = 144;
constexpr int kBrushSize = 48;

glm::quat Euler(float x, float y, float z) {
    return Transform::Euler({x, y, z});
}

// Materials shared per colour by everything built here, also by litter spawned while playing, and the
// litter's shapes, shared by every piece of a kind and its animated twin.
class Paints {
public:
    MeshKit shapes;

    MaterialRef operator()(Color c) {
        for (auto& [colour, material] : paints_)
            if (colour == c) return material;
        auto m = Material::Create(c);
        paints_.emplace_back(c, m);
        return m;
    }

private:
    std::vector<std::pair<Color, MaterialRef>> paints_;
};

GameObject& Shape(Scene& scene, const std::string& name, MeshRef mesh, MaterialRef material,
                  Transform* parent, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                  glm::vec3 scale = glm::vec3(1)) {
    GameObject& o = scene.CreateObject(name, parent);
    o.transform().localPosition = position;
    o.transform().localRotation = rotation;
    o.transform().localScale = scale;
    o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// ---- litter art

struct LitterKind {
    const char* name;
    // Builds the kind's model under `parent`, resting on the parent's origin.
    void (*model)(Scene&, Paints&, Transform*);
};

void SodaCan(Scene& s, Paints& p, Transform* t) {
    const glm::quat lying = Euler(0, 30, 90);
    GameObject& can =
        Shape(s, "Can", p.shapes.Cylinder(0.05f, 0.16f, 14), p(colours::kCanRed), t, {0, 0.05f, 0}, lying);
    Shape(s, "CanBand", p.shapes.Cylinder(0.051f, 0.04f, 14), p(colours::kPaint), &can.transform(),
          {0, 0.02f, 0});
    for (float e : {-1.0f, 1.0f})
        Shape(s, "CanEnd", p.shapes.Cylinder(0.046f, 0.012f, 14), p(colours::kSilver), &can.transform(),
              {0, e * 0.083f, 0});
}

void WaterBottle(Scene& s, Paints& p, Transform* t) {
    GameObject& bottle = Shape(s, "Bottle", p.shapes.Cylinder(0.05f, 0.2f, 12), p(colours::kBottle), t,
                               {0, 0.05f, 0}, Euler(0, -50, 90));
    Shape(s, "BottleLabel", p.shapes.Cylinder(0.052f, 0.06f, 12), p(colours::kCapBlue), &bottle.transform(),
          {0, -0.02f, 0});
    Shape(s, "BottleNeck", p.shapes.Cylinder(0.024f, 0.05f, 10), p(colours::kBottle), &bottle.transform(),
          {0, 0.12f, 0});
    Shape(s, "BottleCap", p.shapes.Cylinder(0.027f, 0.025f, 10), p(colours::kCapBlue), &bottle.transform(),
          {0, 0.155f, 0});
}

void PaperBag(Scene& s, Paints& p, Transform* t) {
    GameObject& bag = Shape(s, "Bag", p.shapes.Box({0.18f, 0.16f, 0.12f}), p(colours::kKraft), t,
                            {0, 0.08f, 0}, Euler(0, 20, 4));
    Shape(s, "BagFold", p.shapes.Box({0.18f, 0.06f, 0.1f}), p(colours::kKraftDark), &bag.transform(),
          {0.0f, 0.1f, 0.01f}, Euler(18, 0, -6));
}

void CoffeeCup(Scene& s, Paints& p, Transform* t) {
    GameObject& cup = Shape(s, "Cup", p.shapes.Cylinder(0.045f, 0.13f, 14), p(colours::kCupWhite), t,
                            {0, 0.045f, 0}, Euler(0, 110, 84));
    Shape(s, "CupSleeve", p.shapes.Cylinder(0.047f, 0.05f, 14), p(colours::kSleeve), &cup.transform(),
          {0, -0.005f, 0});
    Shape(s, "CupLid", p.shapes.Cylinder(0.05f, 0.016f, 14), p(colours::kLid), &cup.transform(),
          {0, 0.07f, 0});
}

void CrispPacket(Scene& s, Paints& p, Transform* t) {
    GameObject& packet = Shape(s, "Packet", p.shapes.Sphere(0.1f, 10), p(colours::kPacket), t, {0, 0.025f, 0},
                               Euler(0, -15, 0), {1.3f, 0.28f, 0.85f});
    Shape(s, "PacketStripe", p.shapes.Box({0.05f, 0.2f, 0.19f}), p(colours::kPacketStripe),
          &packet.transform(), {0.02f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0), {1.0f, 1.0f, 0.9f});
}

void JuiceCarton(Scene& s, Paints& p, Transform* t) {
    GameObject& carton = Shape(s, "Carton", p.shapes.Box({0.08f, 0.16f, 0.08f}), p(colours::kCarton), t,
                               {0, 0.04f, 0}, Euler(0, 65, 90));
    Shape(s, "CartonTop", p.shapes.Box({0.082f, 0.03f, 0.06f}), p(colours::kPaint), &carton.transform(),
          {0, 0.09f, 0}, Euler(45, 0, 0), {1.0f, 1.0f, 0.7f});
    Shape(s, "CartonLeaf", p.shapes.Box({0.084f, 0.05f, 0.04f}), p(colours::kLeaf), &carton.transform(),
          {0, 0.01f, 0});
}

constexpr LitterKind kLitterKinds[] = {{"SodaCan", SodaCan},         {"WaterBottle", WaterBottle},
                                       {"PaperBag", PaperBag},       {"CoffeeCup", CoffeeCup},
                                       {"CrispPacket", CrispPacket}, {"JuiceCarton", JuiceCarton}};

// A piece of litter: the object the probe reports (named after its kind, with the pick-up and a trigger
// box the player walks through) and the model inside it.
GameObject& LitterPiece(Scene& scene, Paints& paints, const LitterKind& kind, const std::string& modelName) {
    GameObject& piece = scene.CreateObject(kind.name);
    piece.tag = "litter";
    auto& box = piece.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.5f, 0.3f, 0.5f};
    box.center = {0.0f, 0.1f, 0.0f};
    piece.AddComponent<GarbagePick>();
    GameObject& model = scene.CreateObject(modelName, &piece.transform());
    model.transform().localPosition = {0.0f, -0.05f, 0.0f};
    kind.model(scene, paints, &model.transform());
    return piece;
}

// ---- the carried bin's twins and fill

// The animated twin of a picked piece: it drops into the carried bin, turning, and at the end raises
// its clip's end event (which hides it again).
class DropIntoBin : public Behaviour {
public:
    float length = 0.5f;
    glm::vec3 from{0.0f, 0.34f, 0.0f};
    glm::vec3 to{0.0f, 0.06f, 0.0f};
    Event<> onEnd;

    void OnEnable() override {
        t_ = 0.0f;
        transform().localPosition = from;
    }
    void Update() override {
        t_ += Time::deltaTime();
        const float k = std::min(1.0f, t_ / length);
        transform().localPosition = from + (to - from) * (k * k);
        transform().localRotation = Euler(0.0f, 360.0f * k, 25.0f * k);
        if (k >= 1.0f) onEnd.Invoke();
    }

private:
    float t_ = 0.0f;
};

// Shows the litter lying in the carried bin: one more bit per piece, full at the third.
class BinFillView : public Behaviour {
public:
    Ref<PutGarbageinContainer> bin;
    std::vector<Ref<GameObject>> bits;
    void LateUpdate() override {
        const int pieces = bin ? bin->resetCount - 1 : 0;
        for (std::size_t i = 0; i < bits.size(); ++i)
            if (GameObject* bit = bits[i].get()) {
                const bool shown = static_cast<int>(i) < pieces;
                if (bit->activeSelf() != shown) bit->SetActive(shown);
            }
    }
};

// ---- solar panels

// While a press that began on a panel is held, the view stays put, so dragging rubs the panel instead
// of turning the head (which would carry the panel along under the finger). The look switch is given
// back as it was.
class HoldViewWhileScrubbing : public Behaviour {
public:
    Ref<PlayerInputs> inputs;
    std::vector<Ref<Transform>> panels;
    void Update() override {
        if (holding_ && !Input::GetMouseButton(0)) {
            if (inputs) inputs->AllowRotation = restore_;
            holding_ = false;
        }
        if (holding_ || !Input::GetMouseButtonDown(0) || Input::pointerStartedOverUI() || !inputs) return;
        Camera* camera = Camera::main();
        if (!camera) return;
        RaycastHit hit;
        if (!Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit)) return;
        if (std::none_of(panels.begin(), panels.end(),
                         [&](const Ref<Transform>& p) { return p == hit.transform; }))
            return;
        restore_ = inputs->AllowRotation;
        inputs->AllowRotation = false;
        holding_ = true;
    }

private:
    bool holding_ = false;
    bool restore_ = true;
};

float Hash(int x, int y, int seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// A panel's dirt: blotches of grime, heavier toward the lower edge where rain leaves it.
TextureRef DirtMask(int seed) {
    auto t = Texture2D::Create(kMaskWidth, kMaskHeight);
    t->name = "SolarDirt" + std::to_string(seed);
    t->wrapMode = Texture2D::WrapMode::Clamp;
    for (int y = 0; y < kMaskHeight; ++y)
        for (int x = 0; x < kMaskWidth; ++x) {
            const float u = static_cast<float>(x) / kMaskWidth, v = static_cast<float>(y) / kMaskHeight;
            auto noise = [&](float sx, float sy) {
                const float fx = u * sx, fy = v * sy;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                const float ex = tx * tx * (3 - 2 * tx), ey = ty * ty * (3 - 2 * ty);
                const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
                            d = Hash(ix + 1, iy + 1, seed);
                return (a + (b - a) * ex) + ((c + (d - c) * ex) - (a + (b - a) * ex)) * ey;
            };
            const float n = noise(10.0f, 6.0f) * 0.65f + noise(28.0f, 16.0f) * 0.35f;
            const float dirt = std::clamp((n - 0.22f) * 1.5f + (1.0f - v) * 0.25f, 0.0f, 1.0f);
            t->SetPixel(x, y, Color{0.0f, dirt, 0.0f, 1.0f});
        }
    t->Apply();
    return t;
}

// The brush: a round pad that wipes its middle clean and less toward the rim (green = what it leaves).
TextureRef Brush() {
    auto t = Texture2D::Create(kBrushSize, kBrushSize);
    t->name = "SolarBrush";
    const float r = kBrushSize * 0.5f;
    for (int y = 0; y < kBrushSize; ++y)
        for (int x = 0; x < kBrushSize; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r) / r;
            const float keep = std::clamp((d - 0.75f) / 0.25f, 0.0f, 1.0f);
            t->SetPixel(x, y, Color{0.0f, keep, 0.0f, 1.0f});
        }
    return t;
}

// The cells of a solar panel: blue squares in a silver grid.
TextureRef PanelCells() {
    constexpr int kSize = 64;
    auto t = Texture2D::Create(kSize, kSize);
    t->name = "SolarCells";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool line = x % 16 == 0 || y % 16 == 0;
            t->SetPixel(x, y, line ? Color::Rgb(200, 210, 220) : Color::Rgb(255, 255, 255));
        }
    t->Apply();
    return t;
}

// ---- signs and pictures

void Disc(Texture2D& t, glm::vec2 c, float r, Color colour) {
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            const float d = glm::length(glm::vec2(x + 0.5f, y + 0.5f) - c);
            const float a = std::clamp(r - d + 0.5f, 0.0f, 1.0f) * colour.a;
            if (a <= 0.0f) continue;
            const Color under = t.GetPixel(x, y);
            t.SetPixel(x, y,
                       Color{under.r + (colour.r - under.r) * a, under.g + (colour.g - under.g) * a,
                             under.b + (colour.b - under.b) * a, std::max(under.a, a)});
        }
}

void Rect(Texture2D& t, glm::vec2 min, glm::vec2 max, Color colour) {
    for (int y = std::max(0, static_cast<int>(min.y)); y < std::min(t.height(), static_cast<int>(max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(min.x)); x < std::min(t.width(), static_cast<int>(max.x));
             ++x)
            t.SetPixel(x, y, colour);
}

// A bin pictogram (body, lid, grooves) drawn into `t`, its body between x0 and x1 and up to y1.
void BinPicture(Texture2D& t, float x0, float x1, float y0, float y1, Color body, Color lid) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
        const float k = (static_cast<float>(y) - y0) / (y1 - y0);
        const float inset = (1.0f - k) * (x1 - x0) * 0.1f;
        Rect(t, {x0 + inset, static_cast<float>(y)}, {x1 - inset, static_cast<float>(y + 1)}, body);
    }
    Rect(t, {x0 - 3, y1}, {x1 + 3, y1 + 6}, lid);
    Rect(t, {(x0 + x1) * 0.5f - 6, y1 + 6}, {(x0 + x1) * 0.5f + 6, y1 + 10}, lid);
    for (int g = 1; g < 4; ++g) {
        const float x = x0 + (x1 - x0) * static_cast<float>(g) / 4.0f;
        Rect(t, {x - 1, y0 + 6}, {x + 1, y1 - 6}, colours::kBinDark);
    }
}

void RegisterPictures() {
    // The full bin on the display: litter heaped over the rim.
    auto full = Texture2D::Create(64, 76);
    full->name = "DustbinFull";
    Rect(*full, {0, 0}, {64, 76}, Color::Clear());
    Disc(*full, {22, 52}, 9, colours::kPacket);
    Disc(*full, {40, 55}, 8, colours::kCanRed);
    Disc(*full, {31, 60}, 7, colours::kKraft);
    BinPicture(*full, 10, 54, 2, 46, colours::kBinGreen, colours::kLid);
    full->Apply();
    Sprites::Register("DustbinFull", full);

    // The sign over the bin's bay: a bin on a white disc ringed in green.
    auto sign = Texture2D::Create(96, 96);
    sign->name = "DustbinSign";
    Rect(*sign, {0, 0}, {96, 96}, Color::Clear());
    Disc(*sign, {48, 48}, 46, colours::kBinGreen);
    Disc(*sign, {48, 48}, 40, colours::kPaint);
    BinPicture(*sign, 32, 64, 22, 64, colours::kBinGreen, colours::kLid);
    sign->Apply();
    Sprites::Register("DustbinSign", sign);

    // The sign over the panels: a sun over a panel.
    auto solar = Texture2D::Create(96, 96);
    solar->name = "SolarSign";
    Rect(*solar, {0, 0}, {96, 96}, Color::Clear());
    Disc(*solar, {48, 48}, 46, colours::kPanelBlue);
    Disc(*solar, {48, 48}, 40, colours::kPaint);
    Disc(*solar, {48, 62}, 12, colours::kPaintYellow);
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        Disc(*solar, glm::vec2(48, 62) + glm::vec2(std::cos(a), std::sin(a)) * 18.0f, 3,
             colours::kPaintYellow);
    }
    Rect(*solar, {24, 22}, {72, 40}, colours::kPanelBlue);
    for (int g = 1; g < 4; ++g)
        Rect(*solar, {24 + 12.0f * static_cast<float>(g) - 1, 22},
             {24 + 12.0f * static_cast<float>(g) + 1, 40}, colours::kSilver);
    solar->Apply();
    Sprites::Register("SolarSign", solar);
}

// A picture floating over something, turned to the view (its face is on the side that looks back).
GameObject& Sign(Scene& scene, const std::string& name, const std::string& sprite, Transform* parent,
                 glm::vec3 position, float size) {
    GameObject& sign = scene.CreateObject(name, parent);
    sign.transform().localPosition = position;
    sign.AddComponent<Billboarding>();
    GameObject& face = scene.CreateObject(name + "Picture", &sign.transform());
    face.transform().localRotation = Euler(0, 180, 0);
    auto& picture = face.AddComponent<SpriteRenderer>();
    picture.sprite = sprite;
    picture.size = {size, size};
    return sign;
}

template <class T, class F>
void Bind(Event<>& event, T& target, F action) {
    T* t = &target;
    event.AddListener(target, [t, action] { action(*t); });
}

BoxCollider& TriggerBox(GameObject& o, glm::vec3 size, glm::vec3 center) {
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // A volume is for walking into, not for the probe's or the pointer's rays.
    box.ignoreRaycast = true;
    box.size = size;
    box.center = center;
    return box;
}

// The bin the player carries, what lies in it and the litter's twins that drop in.
struct CarriedBin {
    GameObject* bin;
    BinFillView* fill;
    std::vector<Ref<GameObject>> animated;
};

// The carried bin, bottom left of the view.
CarriedBin BuildCarriedBin(GameplayContext& ctx, StationBuilder& b, const std::shared_ptr<Paints>& paints) {
    Scene& scene = ctx.scene;
    GameManager& hub = ctx.hub;
    Transform* eye = hub.fpscam.get();
    GameObject& container = scene.CreateObject("GarbageContainer", eye);
    container.transform().localPosition = {-0.2f, -0.34f, 0.8f};
    container.transform().localScale = glm::vec3(0.75f);
    hub.garbageContainer = container.transform();
    GameObject& playerBin = scene.CreateObject("PlayerDustbin", &container.transform());
    Shape(scene, "PlayerDustbinBody", Mesh::Cylinder(0.11f, 0.24f, 16), b.Paint(colours::kBinGreen),
          &playerBin.transform(), {0, 0.0f, 0});
    Shape(scene, "PlayerDustbinRim", Mesh::Cylinder(0.118f, 0.025f, 16), b.Paint(colours::kLid),
          &playerBin.transform(), {0, 0.12f, 0});
    Shape(scene, "PlayerDustbinBand", Mesh::Cylinder(0.113f, 0.03f, 16), b.Paint(colours::kPaint),
          &playerBin.transform(), {0, -0.05f, 0});
    // What lies in it, one bit per piece picked.
    auto& fill = playerBin.AddComponent<BinFillView>();
    const Color bitColours[3] = {colours::kKraft, colours::kCanRed, colours::kPacket};
    for (int i = 0; i < 3; ++i) {
        GameObject& bit =
            Shape(scene, "BinFill" + std::to_string(i + 1), Mesh::Sphere(0.06f, 8), b.Paint(bitColours[i]),
                  &playerBin.transform(),
                  {-0.03f + 0.03f * static_cast<float>(i), 0.13f + 0.03f * static_cast<float>(i), 0.0f},
                  glm::quat(1, 0, 0, 0), {1.0f, 0.7f, 1.0f});
        bit.SetActive(false);
        fill.bits.emplace_back(bit);
    }
    // The twins that drop in when a piece of their kind is picked.
    GameObject& twins = scene.CreateObject("GarbageAnimations", &playerBin.transform());
    std::vector<Ref<GameObject>> animated;
    for (const LitterKind& kind : kLitterKinds) {
        GameObject& twin = scene.CreateObject(kind.name, &twins.transform());
        twin.transform().localScale = glm::vec3(0.55f);
        kind.model(scene, *paints, &twin.transform());
        auto& drop = twin.AddComponent<DropIntoBin>();
        auto& hider = twin.AddComponent<DisableAnimatedText>();
        hider.object = twin;
        Bind(drop.onEnd, hider, [](DisableAnimatedText& h) { h.DisableObject(); });
        twin.SetActive(false);
        animated.emplace_back(twin);
    }
    playerBin.SetActive(false);
    return {&playerBin, &fill, std::move(animated)};
}

// The bin's bay by the walkway, the station bin in it, and the button that offers the bin there.
void BuildBinBay(GameplayContext& ctx, StationBuilder& b, const CarriedBin& inHand) {
    Scene& scene = ctx.scene;
    GameManager& hub = ctx.hub;
    GameObject& playerBin = *inHand.bin;
    BinFillView& fill = *inHand.fill;
    GameObject& bay = b.Empty("BinBay", kBinBay);
    b.Decor("BinBayPlinth", Mesh::Box({1.2f, 0.08f, 1.2f}), colours::kPlinth, {0, 0.04f, 0},
            &bay.transform());
    for (float s : {-1.0f, 1.0f}) {
        b.Decor("BinBayLine", Mesh::Box({1.2f, 0.01f, 0.06f}), colours::kPaintYellow, {0, 0.085f, s * 0.57f},
                &bay.transform());
        b.Decor("BinBayLine", Mesh::Box({0.06f, 0.01f, 1.2f}), colours::kPaintYellow, {s * 0.57f, 0.085f, 0},
                &bay.transform());
    }
    GameObject& stationBin = b.Empty("StationBin", {0, 0.08f, 0}, &bay.transform());
    auto& binCollider = stationBin.AddComponent<BoxCollider>();
    binCollider.size = {0.9f, 1.1f, 0.9f};
    binCollider.center = {0.0f, 0.55f, 0.0f};
    // An empty bin must not pay out: it is offered only once the carried bin is full.
    binCollider.SetEnabled(false);
    auto& put = stationBin.AddComponent<PutGarbageinContainer>();
    put.info = "Empty the Dustbin";
    fill.bin = put;
    GameObject& binModel = b.Empty("StationBinModel", {0, 0, 0}, &stationBin.transform());
    Shape(scene, "StationBinBody", Mesh::Cylinder(0.36f, 1.0f, 16), b.Paint(colours::kBinGreen),
          &binModel.transform(), {0, 0.5f, 0});
    Shape(scene, "StationBinLid", Mesh::Cylinder(0.4f, 0.08f, 16), b.Paint(colours::kLid),
          &binModel.transform(), {0, 1.04f, 0});
    Shape(scene, "StationBinBand", Mesh::Cylinder(0.375f, 0.12f, 16), b.Paint(colours::kPaint),
          &binModel.transform(), {0, 0.7f, 0});
    auto& solid = binModel.AddComponent<BoxCollider>();
    solid.size = {0.74f, 1.08f, 0.74f};
    solid.center = {0.0f, 0.54f, 0.0f};
    solid.ignoreRaycast = true;     // the probe looks for the bin's own collider behind it
    solid.pushesCharacters = true;  // put back where the player stands, the bin shoves the player out
    put.dustinBin = binModel;
    put.playerDustbin = playerBin;
    Sign(scene, "DustbinSign", "DustbinSign", &bay.transform(), {0, 1.9f, 0}, 0.6f);

    hub.garbageBincollider = binCollider;
    hub.putGarbageinContainer = put;

    // Standing at the bay offers the bin while it is not carried.
    Button& take =
        ctx.ui.MakeButton("TakeBinButton", ctx.controlButtons,
                          Place{{1.0f, 0.0f}, {-60, 430}, {420, 110}, {1.0f, 0.0f}}, "Take the Dustbin", {});
    take.gameObject().SetActive(false);
    // E and a gamepad's A take the bin, as they use everything else.
    if (Canvas* display = take.gameObject().GetComponentInParent<Canvas>())
        display->useButtons.emplace_back(take);
    GameObject& zone = b.Empty("BinZone", {0, 0, 0}, &bay.transform());
    TriggerBox(zone, {4.0f, 2.5f, 4.0f}, {0.0f, 1.25f, 0.0f});
    auto& relay = zone.AddComponent<TriggerRelay>();
    relay.Tag = {"player"};
    auto& offer = zone.AddComponent<SimpleButtonEvents>();
    offer.Button = take;
    auto& carried = zone.AddComponent<DustbinEnabler>();
    carried.dustBin = playerBin;
    auto& standing = zone.AddComponent<DustbinEnabler>();
    standing.dustBin = binModel;
    {
        GameObject* binInHand = &playerBin;
        GameObject* button = &take.gameObject();
        auto offerBin = [binInHand, button](SimpleButtonEvents& o) {
            if (!binInHand->activeSelf() && !button->activeSelf()) o.AssignSimpleButtonEvents();
        };
        Bind(relay.TriggerEnter, offer, offerBin);
        Bind(relay.TriggerStay, offer, offerBin);
    }
    Bind(offer.ButtonEvents, carried, [](DustbinEnabler& e) { e.EnableDustbin(); });
    Bind(offer.ButtonEvents, standing, [](DustbinEnabler& e) { e.DisableDustbin(); });
}

// Litter: the kinds that are spawned, where, and the piece left before the day began.
void BuildLitter(GameplayContext& ctx, const std::shared_ptr<Paints>& paints, const CarriedBin& carried) {
    Scene& scene = ctx.scene;
    GameManager& hub = ctx.hub;
    const std::vector<Ref<GameObject>>& animated = carried.animated;
    auto& system = scene.CreateObject("GarbageSystem").AddComponent<GarbageSystem>();
    for (const LitterKind& kind : kLitterKinds) {
        const LitterKind* k = &kind;
        system.garbageItems.push_back(Template{kind.name, [k, paints](Scene& s) -> GameObject& {
                                                   return LitterPiece(s, *paints, *k,
                                                                      s.NextSpawnName("Litter"));
                                               }});
    }
    for (GameObject* place : ctx.places->garbagePlaces)
        system.garbagePlaces.emplace_back(place->transform());
    system.garbageItemsAnimated = animated;
    hub.garbageSystem = system;
    // A can someone left by the pumps before the day began.
    GameObject& placed = LitterPiece(scene, *paints, kLitterKinds[0], "PlacedLitter");
    placed.transform().SetPosition({-14.6f, 0.1f, -8.4f});
}

// The solar panels, their readouts and the card that says how to clean them.
void BuildSolarPanels(GameplayContext& ctx, StationBuilder& b) {
    Scene& scene = ctx.scene;
    GameObject& array = b.Empty("SolarPanels", kSolarArray);
    const TextureRef cells = PanelCells();
    const TextureRef brush = Brush();
    const auto flips = Runtime::Current().Get<AnimatorSystem>().Load(
        std::filesystem::path(ROADSTOP_ASSETS_DIR) / "animations/solar_panel.json");
    auto& hold = array.AddComponent<HoldViewWhileScrubbing>();
    hold.inputs = *ctx.player->inputs;
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        const float x = -2.6f + 2.6f * static_cast<float>(i);
        GameObject& stand = b.Empty("SolarPanelStand" + n, {x, 0.0f, 0.0f}, &array.transform());
        for (float s : {-1.0f, 1.0f}) {
            b.Block("SolarLegFront", {0.08f, 0.6f, 0.08f}, colours::kMetal, {s * 1.0f, 0.3f, -0.5f},
                    &stand.transform());
            b.Block("SolarLegBack", {0.08f, 1.2f, 0.08f}, colours::kMetal, {s * 1.0f, 0.6f, 0.5f},
                    &stand.transform());
        }
        // The panel tilts toward the south sun; the cells and the dirt are drawn on every face.
        auto material = Material::Create(colours::kPanelBlue);
        material->name = "SolarPanel" + n;
        material->SetTexture(Material::kMainTex, cells);
        GameObject& panel = Shape(scene, "SolarPanel" + n, Mesh::Box({2.3f, 0.06f, 1.3f}), material,
                                  &stand.transform(), {0.0f, 0.95f, 0.0f}, Euler(-28.0f, 0.0f, 0.0f));
        b.Decor("SolarPanelFrame", Mesh::Box({2.36f, 0.05f, 1.36f}), colours::kMetal, {0, -0.03f, 0},
                &panel.transform());
        panel.AddComponent<Animator>().controller = flips;
        auto& solar = panel.AddComponent<SolarPanel>();
        solar.dirtMaskTextureBase = DirtMask(i + 1);
        solar.dirtBrush = brush;
        solar.material = material;
        hold.panels.emplace_back(panel.transform());

        // The readout floats over the panel's back edge.
        GameObject& readout = ctx.ui.Canvas("SolarPanel" + n + "Readout");
        readout.transform().SetParent(&stand.transform(), false);
        readout.transform().localPosition = {0.0f, 0.45f, -0.75f};
        auto& canvas = *readout.GetComponent<Canvas>();
        canvas.renderMode = Canvas::RenderMode::WorldSpace;
        canvas.referenceResolution = {320.0f, 80.0f};
        canvas.worldScale = 0.0016f;
        ctx.ui.Panel("SolarPanel" + n + "ReadoutBack", readout, Place{{0.5f, 0.5f}, {0, 0}, {300, 72}},
                     palette::kBadge);
        Text& label = ctx.ui.Label("SolarPanel" + n + "Dirt", readout, Place{{0.5f, 0.5f}, {0, 0}, {300, 72}},
                                   "", 44.0f);
        auto& show = readout.AddComponent<DirtReadout>();
        show.panel = solar;
        show.text = label;
    }
    Sign(scene, "SolarSign", "SolarSign", &array.transform(), {0.0f, 2.9f, 0.6f}, 0.8f);
    // The panels' colliders come from their own meshes, so a hit reports where on the mask it landed.
    array.AddComponent<GenerateCollider>().GenerateChildColliders();

    // Walking up to the panels shows how to clean them; Escape (or the phone's back key) closes it.
    GameObject& help = ctx.ui
                           .Panel("SolarHelpPanel", ctx.gameplayGroup,
                                  Place{{0.0f, 0.5f}, {30, 40}, {560, 230}}, palette::kPanel)
                           .gameObject();
    ctx.ui.Label("SolarHelpTitle", help, Place{{0.5f, 1.0f}, {0, -14}, {520, 56}}, "Dirty solar panels",
                 40.0f, palette::kGold);
    ctx.ui.Label(
        "SolarHelpText", help, Place{{0.5f, 0.5f}, {0, -22}, {520, 150}},
        "Hold and drag over a panel to rub it clean.\nSpace turns the panels over.\nEsc closes this card.",
        30.0f);
    help.AddComponent<GoAwayAtEscapeKey>();
    // Listed without a button: the card goes by itself when the key comes up, and while it is open
    // Escape must not pause the game behind it.
    ctx.escape.panels.push_back({help, nullptr});
    help.SetActive(false);
    GameObject& solarZone = b.Empty("SolarZone", {0, 0, 0}, &array.transform());
    TriggerBox(solarZone, {10.0f, 2.5f, 7.0f}, {0.0f, 1.25f, -1.5f});
    auto& solarRelay = solarZone.AddComponent<TriggerRelay>();
    solarRelay.Tag = {"player"};
    GameObject* card = &help;
    solarRelay.TriggerEnter.AddListener(solarZone, [card] { card->SetActive(true); });
}

}  // namespace

void BuildChores(GameplayContext& ctx) {
    StationBuilder b(ctx.scene, ctx.environment);
    // Litter spawned while playing shares the materials of the pieces built now.
    auto paints = std::make_shared<Paints>();
    RegisterPictures();
    const CarriedBin carried = BuildCarriedBin(ctx, b, paints);
    BuildBinBay(ctx, b, carried);
    BuildLitter(ctx, paints, carried);
    BuildSolarPanels(ctx, b);
}
