// The station chores: litter spawning and picking into the carried bin, emptying it at the station
// bin, scrubbing the solar panels' dirt masks, and the small relays the scene is wired with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/AudioController.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UI.h"
#include "player/Billboarding.h"
#include "player/DirtReadout.h"
#include "player/GarbagePick.h"
#include "player/GarbageSystem.h"
#include "player/GenerateCollider.h"
#include "player/PutGarbageinContainer.h"
#include "player/SimpleButtonEvents.h"
#include "player/SolarPanel.h"
#include "player/TriggerRelay.h"
#include "tests/core/CoreFixture.h"

namespace {

// ---- litter spawning, on its own

class LitterSpawnTest : public ::testing::Test {
protected:
    // The spawner gets one template and one place, so each spawned piece is a SodaCan lying at (3,
    // 0, 4), which the first test checks through the latest item.
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        GameObject& place = CreateGameObject("Spot");
        place.transform().SetPosition({3.0f, 0.0f, 4.0f});
        system = &CreateGameObject("GarbageSystem").AddComponent<GarbageSystem>();
        // A template pairs a name with a factory that builds a new object in the scene it is
        // given. Lying() counts by this name, so the two must stay the same.
        system->garbageItems.push_back(Template{"SodaCan", [](Scene& s) -> GameObject& {
                                                    GameObject& o = s.CreateObject("SodaCan");
                                                    o.AddComponent<GarbagePick>();
                                                    return o;
                                                }});
        system->garbagePlaces.emplace_back(place.transform());
    }
    // Counts active objects by name, so a hand-placed SodaCan is included although the spawner's
    // own count leaves it out. A picked piece drops out once it is inactive or gone.
    int Lying() {
        int n = 0;
        for (auto& o : rt.activeScene().objects())
            n += o->name == "SodaCan" && o->activeInHierarchy();
        return n;
    }
    // Runs until `seconds` of game time since the spawner's first frame.
    void At(double seconds) { rt.RunGameSeconds(seconds - rt.time, 0.05f); }

    Runtime rt;
    GarbageSystem* system = nullptr;
};

TEST_F(LitterSpawnTest, PiecesAppearAtTenSecondsThenEveryTwentyUpToSix) {
    struct Case {
        double at;
        int lying;
    };
    // The samples sit 0.1 s either side of the expected spawns at 10, 30, 50, 70, 90 and 110 s. At
    // 130 and 170 s two more rounds have come up, but six already lie there and nothing is added.
    // Times must rise, because At() runs only the difference from the present time.
    for (const Case c :
         {Case{9.9, 0}, Case{10.1, 1}, Case{29.9, 1}, Case{30.1, 2}, Case{50.1, 3}, Case{70.1, 4},
          Case{90.1, 5}, Case{109.9, 5}, Case{110.1, 6}, Case{130.1, 6}, Case{170.1, 6}}) {
        At(c.at);
        EXPECT_EQ(Lying(), c.lying) << "at " << c.at << " s";
    }
    EXPECT_EQ(system->count, 6);
    // The copy keeps its template's name exactly (its animated twin is found by it) and lies on the spot.
    ASSERT_TRUE(system->item);
    EXPECT_EQ(system->item->name, "SodaCan");
    EXPECT_EQ(system->item->transform().position(), glm::vec3(3.0f, 0.0f, 4.0f));
}

TEST_F(LitterSpawnTest, AHandPlacedPieceNeverLiftsTheCapAndTheCountStaysAboveZero) {
    GameObject& handPlaced = CreateGameObject("SodaCan");
    GarbagePick& pick = handPlaced.AddComponent<GarbagePick>();
    // Six spawned pieces plus the hand-placed one lie here now, seven in all, while the spawner's
    // count is 6.
    At(110.1);
    ASSERT_EQ(system->count, 6);
    pick.garbageSystem = system;  // as the hub would give it
    pick.PlayAnimationOfGarbage();
    EXPECT_EQ(system->count, 6);
    // The 130 s round falls inside this run. Six lying afterwards means that the hand-placed piece
    // went and no new one took its place.
    At(130.1);
    EXPECT_EQ(Lying(), 6);

    // A spawned piece does make room for one more.
    GarbagePick* spawned = system->item->GetComponent<GarbagePick>();
    ASSERT_TRUE(spawned->spawned());
    spawned->PlayAnimationOfGarbage();
    EXPECT_EQ(system->count, 5);
    // The count fell from 6 to 5, so the 150 s round may add one piece, which brings both the
    // count and the pieces lying back to six.
    At(150.1);
    EXPECT_EQ(Lying(), 6);

    // Taking one from an empty count must stop at 0. A count of -1 would let a seventh piece lie
    // about.
    system->count = 0;
    system->MinusCount();
    EXPECT_EQ(system->count, 0);
}

TEST_F(LitterSpawnTest, NoTemplatesOrNoPlacesSpawnNothing) {
    // The templates are kept aside so that each list is empty on its own for one spawn time: the
    // templates at 10 s, then the places at 30 s.
    std::vector<Template> kinds = system->garbageItems;
    system->garbageItems.clear();
    At(10.1);
    system->garbageItems = kinds;
    system->garbagePlaces.clear();
    At(30.1);
    EXPECT_EQ(Lying(), 0);
    EXPECT_EQ(system->count, 0);
}

// ---- the chore in the gameplay scene: picking, the bin's gate, emptying

class LitterChoreTest : public CoreTest {
protected:
    // The base set-up and Start() come first, because the bin and its collider are looked up by
    // name in the started scene.
    void SetUp() override {
        CoreTest::SetUp();
        Start();
        bin = Object("StationBin").GetComponent<PutGarbageinContainer>();
        binCollider = Object("StationBin").GetComponent<BoxCollider>();
        rt.Step(0.02f);
    }
    // A piece of the kind the twins know, made by the spawner, picked as the probe would pick it.
    void Pick() {
        GarbageSystem& system = *hub->garbageSystem;
        // Calling the spawner directly skips its waiting time. The piece is taken from system.item
        // straight away, since that holds only the latest one.
        system.RandomGarbageSpawner();
        GameObject& piece = *system.item;
        rt.Step(0.02f);  // its Start takes the hub's references
        piece.GetComponent<GarbagePick>()->Interact();
        rt.Step(0.02f);
    }

    PutGarbageinContainer* bin = nullptr;
    BoxCollider* binCollider = nullptr;
};

// Each piece pays 5 XP at once, and emptying pays 100 more. The run goes 5, 10, 15 for a full bin,
// 20 with the extra piece, then 120. The bin's collider is the gate: it is off until the third
// piece and off again after emptying.
TEST_F(LitterChoreTest, ThreePiecesFillTheBinWhichPaysOnceWhenEmptied) {
    EXPECT_FALSE(binCollider->enabled()) << "an empty bin must not be offered";
    for (int i = 1; i <= 2; ++i) {
        Pick();
        EXPECT_EQ(hub->currentXp, 5 * i);
        EXPECT_FALSE(binCollider->enabled()) << "after piece " << i;
        EXPECT_FALSE(Shown("DustbinFullText"));
    }
    Pick();
    EXPECT_EQ(hub->currentXp, 15);
    // The counter runs one ahead of the pieces carried: three pieces give 4, and emptying puts it
    // back to 1, not 0.
    EXPECT_EQ(bin->resetCount, 4);
    EXPECT_TRUE(binCollider->enabled());
    EXPECT_TRUE(Shown("DustbinFullText"));
    EXPECT_TRUE(Shown("DustbinGarbageImg"));
    // A fourth piece is not refused: it still pays and the bin stays usable.
    Pick();
    EXPECT_EQ(hub->currentXp, 20);
    EXPECT_TRUE(binCollider->enabled());

    // These three objects are put into the opposite of the state that emptying must leave, so the
    // checks further down show that Interact() changed them.
    Object("PlayerDustbin").SetActive(true);
    Object("StationBinModel").SetActive(false);
    Object("PutGarbageInBinText").SetActive(true);
    // The clip is found by using the enum value as an index into sfxClips, so the order of that
    // list must match the enum. at() throws if the list is too short.
    const std::string binSound =
        AudioController::instance->sfxClips.at(static_cast<std::size_t>(SoundEffect::LitterInBin))->name;
    // Comparing with the number of plays before the call makes the check hold even if the sound
    // has been heard earlier.
    const int soundsBefore = device.Count(binSound);
    bin->Interact();
    rt.Step(0.02f);
    EXPECT_EQ(hub->currentXp, 120);
    EXPECT_EQ(bin->resetCount, 1);
    EXPECT_FALSE(binCollider->enabled()) << "a second emptying right after must be impossible";
    EXPECT_FALSE(Shown("PlayerDustbin"));
    EXPECT_TRUE(Shown("StationBinModel"));
    EXPECT_FALSE(Shown("PutGarbageInBinText"));
    EXPECT_FALSE(Shown("DustbinFullText"));
    EXPECT_FALSE(Shown("DustbinGarbageImg"));
    EXPECT_EQ(device.Count(binSound), soundsBefore + 1);
}

TEST_F(LitterChoreTest, APickedPieceShowsOnlyTheTwinOfItsName) {
    // PlacedLitter is only the drawn model. The piece that carries GarbagePick, and the name its
    // twin is matched by, is the parent.
    GameObject& piece = Object("PlacedLitter").transform().parent()->gameObject();
    ASSERT_EQ(piece.name, "SodaCan");
    const int before = hub->garbageSystem->count;
    piece.GetComponent<GarbagePick>()->Interact();
    // All active twins are gathered and compared as one list, so a second twin showing, or none,
    // fails the test as well as a wrong one.
    std::vector<std::string> shown;
    for (const Ref<GameObject>& twin : hub->garbageSystem->garbageItemsAnimated)
        if (twin->activeSelf()) shown.push_back(twin->name);
    EXPECT_EQ(shown, std::vector<std::string>{"SodaCan"});
    EXPECT_EQ(hub->garbageSystem->count, before) << "a hand-placed piece was never counted";
    // The piece leaves the scene by the end of this step, and its model goes with it.
    rt.Step(0.02f);
    EXPECT_EQ(rt.activeScene().FindAny("PlacedLitter"), nullptr);
}

// ---- solar panels

TextureRef Filled(int w, int h, float green) {
    // Makes an even texture whose dirt, or brush strength, is in the green channel alone. Red and
    // blue stay 0 and alpha 1, as the tests also expect of a painted pixel.
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y, Color{0.0f, green, 0.0f, 1.0f});
    return t;
}

class SolarPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        // Captured log lines are dropped so that a test which searches the log finds only its own.
        Debug::ClearCaptured();
    }
    // Makes a panel from a base mask and a brush, then runs one frame so that its working mask and
    // dirt total exist before a test uses them. Each call adds another panel to the same runtime,
    // so a test may hold several at once.
    SolarPanel& Panel(TextureRef mask, TextureRef brush, const std::string& name = "SolarPanel") {
        SolarPanel* made = nullptr;
        // Built as a scene builds it: the fields are set before the panel wakes.
        rt.CreationBatch([&] {
            GameObject& o = CreateGameObject(name);
            // The flip test plays this controller from the project's assets, so the panels turn
            // with the real animation.
            o.AddComponent<Animator>().controller = rt.Get<AnimatorSystem>().Load(
                std::string(ROADSTOP_ASSETS_DIR) + "/animations/solar_panel.json");
            made = &o.AddComponent<SolarPanel>();
            made->dirtMaskTextureBase = std::move(mask);
            made->dirtBrush = std::move(brush);
            made->material = Material::Create(Color::White());
        });
        rt.RunFrames(1, 0.02f);
        return *made;
    }
    // Reads the panel's working copy, not the base mask handed to Panel().
    float MaskAt(SolarPanel& p, int x, int y) { return p.dirtMaskTexture->GetPixel(x, y).g; }
    Runtime rt;
};

// Painting multiplies the mask's green by the brush's green. With 204/255 in the mask, a brush of
// 0.5 leaves 102/255, a brush of 0 leaves nothing and a brush of 1 changes nothing.
TEST_F(SolarPanelTest, TheBrushKeepsItsGreenShareOfTheDirtUnderIt) {
    struct Case {
        float brush;
        float left;  // of the whole panel's dirt, brushing all of it once
    };
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.5f, 0.5f}, Case{1.0f, 1.0f}}) {
        // An 8-bit mask value (0.8 is not one) and a brush as big as the mask, centred on it.
        SolarPanel& p = Panel(Filled(64, 64, 204.0f / 255.0f), Filled(64, 64, c.brush));
        // True means that a stroke was made, not that dirt went away: it is expected for the brush
        // of 1 too.
        EXPECT_TRUE(p.PaintAt({0.5f, 0.5f}));
        EXPECT_NEAR(p.GetDirtAmount(), c.left, 1.0f / 255.0f) << "brush " << c.brush;
        // Pixel (10, 50) is well off the centre. A 64-wide brush centred on pixel 32 covers 0 to
        // 63, so it has to be reached.
        EXPECT_FLOAT_EQ(MaskAt(p, 10, 50), 204.0f / 255.0f * c.brush);
        const Color written = p.dirtMaskTexture->GetPixel(0, 0);
        EXPECT_EQ(written.r, 0.0f);
        EXPECT_EQ(written.b, 0.0f);
        EXPECT_EQ(written.a, 1.0f);
        // Exactly 0 matters here, because the readout says "Clean!" for 0 alone and "Dirt 1%" for
        // the smallest remainder.
        if (c.brush == 0.0f) {
            EXPECT_EQ(p.GetDirtAmount(), 0.0f) << "clean means exactly 0";
        }
    }
}

TEST_F(SolarPanelTest, TheWorkingMaskIsACopyPointedToByTheMaterialAndUploadedOnEachRub) {
    TextureRef base = Filled(32, 32, 1.0f);
    SolarPanel& p = Panel(base, Filled(4, 4, 0.0f));
    ASSERT_NE(p.dirtMaskTexture, base);
    EXPECT_EQ(p.material->GetTexture(Material::kDirtMask), p.dirtMaskTexture);
    // The 4 × 4 brush writes 16 pixels, yet the version may go up by only one: a rub is uploaded
    // once as a whole, not pixel by pixel.
    const auto version = p.dirtMaskTexture->version();
    p.PaintAt({0.5f, 0.5f});
    EXPECT_EQ(p.dirtMaskTexture->version(), version + 1);
    EXPECT_EQ(base->GetPixel(16, 16).g, 1.0f) << "the base mask stays as it was";
    EXPECT_EQ(MaskAt(p, 16, 16), 0.0f);
    EXPECT_TRUE(Debug::CapturedContains("UV: (0.50, 0.50); Pixels: (16, 16)"));
}

TEST_F(SolarPanelTest, AStrokeAlongTheEdgeCleansInsideAndNeverWrapsToTheOtherSide) {
    SolarPanel& p = Panel(Filled(64, 64, 1.0f), Filled(16, 16, 0.0f));
    // A step of 0.125 is 8 pixels, just over the least step of 7, so all nine strokes paint. Their
    // 16-pixel squares overlap and reach every row. The value is exact in binary, so the loop does
    // arrive at 1.0.
    for (float v = 0.0f; v <= 1.0f; v += 0.125f)
        p.PaintAt({1.0f, v});  // u = 1 lands on pixel 64, one past the last column
    for (int y = 0; y < 64; ++y) {
        // The brush covers columns 56 to 71, of which 56 to 63 exist. If 64 to 71 were written by
        // a running index they would land in columns 0 to 7 of the next row, hence the checks at 0
        // and 7.
        EXPECT_EQ(MaskAt(p, 63, y), 0.0f) << y;
        EXPECT_EQ(MaskAt(p, 56, y), 0.0f) << y;
        EXPECT_EQ(MaskAt(p, 55, y), 1.0f) << y;
        EXPECT_EQ(MaskAt(p, 0, y), 1.0f) << "wrapped onto the left edge at " << y;
        EXPECT_EQ(MaskAt(p, 7, y), 1.0f) << y;
    }
    // Eight of the 64 columns are gone, which leaves 56/64 = 0.875 of the dirt.
    EXPECT_NEAR(p.GetDirtAmount(), 56.0f / 64.0f, 1e-6f);
}

// The step is the sum of the x and y distances, not the straight line: (8, 7) to (11, 3) is 3 + 4
// = 7 and paints, though the line is only 5 long. A refused touch does not move the starting
// point, so (10, 3) and (11, 3) are both measured from (4, 3), as 6 and 7.
TEST_F(SolarPanelTest, AStepOfUnderSevenPixelsPaintsNothing) {
    SolarPanel& p = Panel(Filled(100, 100, 1.0f), Filled(2, 2, 0.0f));
    struct Case {
        int x, y;
        bool painted;
    };
    // From (0, 0) at the start: 3 + 3 is under 7; 4 + 3 is not; then steps from the last painted pixel.
    for (const Case c : {Case{3, 3, false}, Case{4, 3, true}, Case{4, 3, false}, Case{10, 3, false},
                         Case{11, 3, true}, Case{8, 7, true}, Case{50, 50, true}, Case{53, 46, true}}) {
        // Half a pixel is added to aim at the pixel's middle, so rounding in the coordinate cannot
        // slip to the neighbouring pixel.
        const bool painted = p.PaintAt({(c.x + 0.5f) / 100.0f, (c.y + 0.5f) / 100.0f});
        EXPECT_EQ(painted, c.painted) << c.x << "," << c.y;
        if (c.painted) {
            EXPECT_EQ(MaskAt(p, c.x, c.y), 0.0f) << c.x << "," << c.y;
        }
        // This has to be checked during the first case. The next stroke, at (4, 3), covers columns
        // 3 to 4 and rows 2 to 3 with its 2 × 2 brush and so wipes (3, 3) as well.
        if (c.x == 3) {
            EXPECT_EQ(MaskAt(p, 3, 3), 1.0f) << "the first touch near (0, 0) paints nothing";
        }
    }
    EXPECT_EQ(p.lastPaintPixelPosition, glm::ivec2(53, 46));
}

TEST_F(SolarPanelTest, AMaskWithNoDirtReportsNothingLeftAndAMillionPixelsAddUp) {
    // The dirt total is 0 here, so a plain division of what is left by the total would give 0/0.
    // The answer must be 0.
    EXPECT_EQ(Panel(Filled(8, 8, 0.0f), Filled(2, 2, 0.0f)).GetDirtAmount(), 0.0f);

    const float value = 77.0f / 255.0f;
    SolarPanel& big = Panel(Filled(1024, 1024, value), Filled(256, 256, 0.5f));
    // The total is about 316,629 and may be off by about 0.3. A running sum kept in a float would
    // miss that by far: above 262,144 its spacing is 1/32, so each 0.302 would be added as 0.3125.
    EXPECT_NEAR(big.dirtAmountTotal, 1024.0 * 1024.0 * value, 1024.0 * 1024.0 * value * 1e-6);
    EXPECT_FLOAT_EQ(big.GetDirtAmount(), 1.0f);
    big.PaintAt({0.5f, 0.5f});
    // A 256 × 256 square halved: one sixteenth of the panel loses half its dirt.
    EXPECT_NEAR(big.GetDirtAmount(), 1.0f - 0.5f / 16.0f, 1e-6f);
    // The brush square runs from 512 - 128 = 384 to 512 + 127 = 639 both ways, and the checks
    // stand on each side of its edges. Half of 77/255 is 38.5/255, so the working mask has to keep
    // values finer than 8 bits.
    EXPECT_EQ(MaskAt(big, 512 - 128, 512 - 128), value * 0.5f);
    EXPECT_EQ(MaskAt(big, 512 - 129, 512 - 128), value);
    EXPECT_EQ(MaskAt(big, 512 + 127, 512 + 127), value * 0.5f);
    EXPECT_EQ(MaskAt(big, 512 + 128, 512 + 127), value);
}

// The readout over a panel: whole percent rounded up, at least 1% while any dirt is left, "Clean!"
// only for a clean panel.
TEST_F(SolarPanelTest, ALastSpeckOfDirtStillReadsAsOnePercent) {
    // 0.501 is 50.1% and rounds up to 51, while 0.004 is 0.4% and reads 1. The two tiny values
    // show that no small cut-off turns a remainder into "Clean!".
    const std::pair<float, const char*> cases[] = {
        {1.0f, "Dirt 100%"}, {0.5f, "Dirt 50%"}, {0.501f, "Dirt 51%"}, {0.004f, "Dirt 1%"},
        {1e-6f, "Dirt 1%"},  {1e-9f, "Dirt 1%"}, {0.0f, "Clean!"},
    };
    for (const auto& [left, caption] : cases)
        EXPECT_EQ(DirtReadout::Caption(left), caption) << left;

    // A brush that leaves one pixel a ten-thousandth of its dirt: 1/40960000 of the panel is left.
    TextureRef brush = Filled(64, 64, 0.0f);
    brush->SetPixel(20, 20, Color{0.0f, 1e-4f, 0.0f, 1.0f});
    SolarPanel& p = Panel(Filled(64, 64, 1.0f), brush);
    p.PaintAt({0.5f, 0.5f});
    // About 2.4e-8 of the panel is left, less than half the spacing of floats just below 1.
    // Working it out as one minus the cleaned share in float would give exactly 0.
    EXPECT_GT(p.GetDirtAmount(), 0.0f);
    EXPECT_EQ(DirtReadout::Caption(p.GetDirtAmount()), "Dirt 1%");
    // Centred on pixel (0, 0), the brush covers -32 to 31, so its own pixel (52, 52), which is 0,
    // now falls on the speck at (20, 20). The step from (32, 32) is 64, far over the least.
    p.PaintAt({0.0f, 0.0f});
    EXPECT_EQ(p.GetDirtAmount(), 0.0f);
    EXPECT_EQ(DirtReadout::Caption(p.GetDirtAmount()), "Clean!");
}

// Three panels in a row seen by a camera, rubbed through the pointer as a player does.
class PanelRubTest : public SolarPanelTest {
protected:
    void SetUp() override {
        SolarPanelTest::SetUp();
        GameObject& eye = CreateGameObject("Camera");
        eye.transform().SetPosition({0.0f, 4.0f, 0.0f});
        eye.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
        eye.AddComponent<Camera>().isMain = true;
        for (int i = 0; i < 3; ++i) {
            SolarPanel& p = Panel(Filled(32, 32, 1.0f), Filled(8, 8, 0.0f), "SolarPanel" + std::to_string(i));
            GameObject& o = p.gameObject();
            // The panels are 2 wide and 2.5 apart, which leaves gaps of 0.5, so a pointer over one
            // is never over another.
            o.transform().SetPosition({-2.5f + 2.5f * static_cast<float>(i), 0.0f, 0.0f});
            o.AddComponent<MeshCollider>().sharedMesh = Mesh::Box({2.0f, 0.1f, 2.0f});
            panels.push_back(&p);
        }
        // The panels were moved and given colliders after their first frame, so one more runs
        // before any pointer is aimed at them.
        rt.RunFrames(1, 0.02f);
    }
    // Puts the held pointer over a point of the panel's top face, with the offset along world x
    // and z, and runs one frame. The pointer stays held afterwards, until a test lets go of it.
    void HoldOver(const SolarPanel& p, glm::vec2 offset, bool startedOverUI = false) {
        Camera& camera = *Camera::main();
        // The box is 0.1 high and centred on the panel, so its top face lies 0.05 above the
        // position.
        const glm::vec3 screen =
            camera.WorldToScreenPoint(p.transform().position() + glm::vec3(offset.x, 0.05f, offset.y));
        rt.input.pointerHeld = true;
        rt.input.pointerStartedOverUI = startedOverUI;
        rt.input.pointerPosition = glm::vec2(screen);
        rt.RunFrames(1, 0.02f);
    }
    std::vector<SolarPanel*> panels;
};

TEST_F(PanelRubTest, OnlyThePanelUnderThePointerIsRubbed) {
    HoldOver(*panels[1], {0.3f, 0.3f});
    EXPECT_LT(panels[1]->GetDirtAmount(), 1.0f);
    EXPECT_EQ(panels[0]->GetDirtAmount(), 1.0f);
    EXPECT_EQ(panels[2]->GetDirtAmount(), 1.0f);
    // Holding still paints once, not every frame.
    const float once = panels[1]->GetDirtAmount();
    rt.RunFrames(10, 0.02f);
    EXPECT_EQ(panels[1]->GetDirtAmount(), once);
}

TEST_F(PanelRubTest, APressThatBeganOnTheDisplayDoesNotRub) {
    // The pointer does lie over the panel, so only the mark that the press began on the display
    // can hold the rub back.
    HoldOver(*panels[0], {0.3f, 0.3f}, true);
    EXPECT_EQ(panels[0]->GetDirtAmount(), 1.0f);
}

TEST_F(PanelRubTest, SpaceFlipsEveryPanelOverAndBackEvenWhileAFingerRests) {
    HoldOver(*panels[1], {0.3f, 0.3f});
    rt.input.Tap(KeyCode::Space);
    rt.RunFrames(1, 0.02f);  // the finger rests: this frame's rub stops at the step rule
    // The flag changes in the frame of the key press, well before the turn itself is finished.
    for (SolarPanel* p : panels)
        EXPECT_TRUE(p->isFlipped);
    // The finger is lifted so that no rubbing goes on while the panels turn. The 70 frames make
    // 1.4 s, enough for the animation to end.
    rt.input.pointerHeld = false;
    rt.RunFrames(70, 0.02f);
    const glm::vec3 up = panels[0]->transform().up();
    EXPECT_NEAR(up.y, -1.0f, 1e-4f) << "turned face down";
    rt.input.Tap(KeyCode::Space);
    rt.RunFrames(70, 0.02f);
    EXPECT_FALSE(panels[0]->isFlipped);
    EXPECT_NEAR(panels[0]->transform().up().y, 1.0f, 1e-4f);
}

// ---- relays

class RelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        Debug::ClearCaptured();
    }
    // A trigger volume at the origin and a body with `tag` that can walk into it.
    GameObject& Volume() {
        // The box reaches 1 from the origin, and Body() starts 10 away, well outside. The quarter
        // turn gives the volume a heading that an unturned body can get only from the relay.
        GameObject& v = CreateGameObject("Volume");
        auto& box = v.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(2.0f);
        v.transform().SetRotation(Transform::Euler({0.0f, 90.0f, 0.0f}));
        return v;
    }
    CharacterController& Body(const std::string& tag) {
        GameObject& b = CreateGameObject("Body");
        b.tag = tag;
        b.transform().SetPosition({10.0f, 0.0f, 0.0f});
        auto& cc = b.AddComponent<CharacterController>();
        cc.radius = 0.3f;
        cc.height = 1.0f;
        cc.center = {0.0f, 0.0f, 0.0f};
        return cc;
    }
    // Sets the body down at once, without walking, then runs three frames so that the volume
    // notices it coming or going.
    void MoveTo(CharacterController& body, glm::vec3 at) {
        body.transform().SetPosition(at);
        rt.RunFrames(3, 0.02f);
    }
    Runtime rt;
};

TEST_F(RelayTest, TriggerRelayRaisesOnlyForItsTagsAndTurnsTheBodyFirst) {
    struct Case {
        std::vector<std::string> tags;
        std::string body;
        int raised;
    };
    // A tag must match in upper and lower case too, one match in the list is enough, and an empty
    // list lets nothing through, not everything.
    for (const Case& c : {Case{{"player"}, "player", 1}, Case{{"player"}, "Player", 0}, Case{{}, "player", 0},
                          Case{{"Car", "player"}, "player", 1}}) {
        // Each case has a runtime of its own, so bodies and volumes of earlier cases cannot meet.
        // The frames must be run on this one; MoveTo() would step the fixture's runtime.
        Runtime local;
        GameObject& volume = Volume();
        auto& relay = volume.AddComponent<TriggerRelay>();
        relay.Tag = c.tags;
        relay.shouldFollowTriggerRotation = true;
        CharacterController& body = Body(c.body);
        int entered = 0, exited = 0, stayed = 0;
        float yawAtEntry = -1.0f;
        // The heading is read inside the listener, because only there does it show that the body
        // was turned before the event was raised. Read after the run, a late turn would look the
        // same.
        relay.TriggerEnter.AddListener([&] {
            ++entered;
            yawAtEntry = body.transform().eulerAngles().y;
        });
        relay.TriggerStay.AddListener([&] { ++stayed; });
        relay.TriggerExit.AddListener([&] { ++exited; });
        local.RunFrames(2, 0.02f);
        body.transform().SetPosition({0.0f, 0.0f, 0.0f});
        local.RunFrames(5, 0.02f);
        body.transform().SetPosition({10.0f, 0.0f, 0.0f});
        local.RunFrames(3, 0.02f);
        EXPECT_EQ(entered, c.raised) << c.body;
        EXPECT_EQ(exited, c.raised) << c.body;
        // How many times the stay event comes depends on the frames spent inside, so only whether
        // it came at all is compared.
        EXPECT_EQ(stayed > 0, c.raised > 0) << c.body;
        if (c.raised) {
            EXPECT_NEAR(yawAtEntry, 90.0f, 1e-3f);
        }
    }
}

TEST_F(RelayTest, AContextButtonRunsOnceHidesAndGoesWhenThePlayerLeaves) {
    GameObject& volume = Volume();
    auto& offer = volume.AddComponent<SimpleButtonEvents>();
    GameObject& buttonObject = CreateGameObject("Button");
    Button& button = buttonObject.AddComponent<Button>();
    button.onClick.AddListener([] {});  // one set in the scene, dropped on assignment
    buttonObject.SetActive(false);
    offer.Button = button;
    int ran = 0;
    offer.ButtonEvents.AddListener([&] { ++ran; });

    // Assigning twice must leave one listener, since each assignment replaces what was there. If
    // they piled up, one press would run the events twice.
    offer.AssignSimpleButtonEvents();
    offer.AssignSimpleButtonEvents();
    EXPECT_TRUE(buttonObject.activeSelf());
    EXPECT_EQ(button.onClick.listenerCount(), 1u);
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(buttonObject.activeSelf());

    // With no events, a press does nothing and the button stays until the player walks out.
    offer.ButtonEvents.RemoveAllListeners();
    // The earlier press hid the button, so it is assigned again to show it, now with no events
    // behind it.
    offer.AssignSimpleButtonEvents();
    CharacterController& stranger = Body("Untagged");
    CharacterController& player = Body("player");
    rt.RunFrames(1, 0.02f);
    MoveTo(player, {0.0f, 0.0f, 0.0f});
    MoveTo(stranger, {0.0f, 0.0f, 0.0f});
    button.Press();
    EXPECT_TRUE(buttonObject.activeSelf());
    // The stranger goes first, while the player is still inside, so a button hidden here would
    // have been hidden by the wrong body.
    MoveTo(stranger, {10.0f, 0.0f, 5.0f});
    EXPECT_TRUE(buttonObject.activeSelf()) << "only the player's leaving hides it";
    MoveTo(player, {10.0f, 0.0f, -5.0f});
    EXPECT_FALSE(buttonObject.activeSelf());
}

TEST_F(RelayTest, ABillboardFacesTheEyeAndHoldsWhenTheEyeIsOverheadOrOnIt) {
    GameObject& eye = CreateGameObject("Eye");
    eye.AddComponent<Camera>().isMain = true;
    eye.transform().SetPosition({5.0f, 2.0f, 0.0f});
    GameObject& sign = CreateGameObject("Sign");
    sign.transform().SetPosition({0.0f, 2.0f, 0.0f});
    sign.AddComponent<Billboarding>();
    rt.RunFrames(2, 0.02f);
    // The eye is 5 along x at the sign's own height, so the sign's forward must be +x. That
    // heading is what it has to keep below.
    EXPECT_NEAR(glm::dot(sign.transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    for (glm::vec3 at :
         {glm::vec3(0.0f, 9.0f, 0.0f), glm::vec3(0.0f, -3.0f, 0.0f), glm::vec3(0.0f, 2.0f, 0.0f)}) {
        // Overhead, underneath and on the spot, the eye has no sideways distance from the sign.
        // Normalizing that zero direction would give NaN, so the last heading must stay.
        eye.transform().SetPosition(at);
        rt.RunFrames(1, 0.02f);
        const glm::quat r = sign.transform().rotation();
        EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.w));
        EXPECT_NEAR(glm::dot(sign.transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    }
}

TEST_F(RelayTest, GenerateColliderFillsTheGapsOnceAndRemoveTakesEveryCollider) {
    GameObject& root = CreateGameObject("Array");
    GameObject& bare = CreateGameObject("Bare", &root.transform());
    bare.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::White()));
    GameObject& boxed = CreateGameObject("Boxed", &root.transform());
    boxed.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::White()));
    boxed.AddComponent<BoxCollider>();
    // Two colliders on one object make sure that the removal takes them all and not just the first
    // it finds.
    boxed.AddComponent<BoxCollider>();
    GameObject& hidden = CreateGameObject("Hidden", &root.transform());
    hidden.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::White()));
    hidden.SetActive(false);

    root.AddComponent<GenerateCollider>().GenerateChildColliders();
    ASSERT_NE(bare.GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(bare.GetComponent<MeshCollider>()->sharedMesh, bare.GetComponent<MeshRenderer>()->mesh);
    EXPECT_EQ(boxed.GetComponent<MeshCollider>(), nullptr);
    EXPECT_EQ(hidden.GetComponent<Collider>(), nullptr);
    // The whole log is compared, so it also shows that only Bare was given a collider: Boxed had
    // its own and Hidden is inactive.
    EXPECT_EQ(Debug::Captured(), std::vector<std::string>{"Add MeshCollider To Object Named Bare"});
    EXPECT_EQ(root.GetComponent<GenerateCollider>(), nullptr);

    // The component removed itself after its first job, so a new one is added for the second, and
    // it must go as well.
    root.AddComponent<GenerateCollider>().RemoveChildColliders();
    EXPECT_EQ(bare.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(boxed.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(root.GetComponent<GenerateCollider>(), nullptr);
    // Runs the scene once the colliders are gone, so that anything still using one would show up
    // here.
    rt.RunFrames(2, 0.02f);
}

}  // namespace
