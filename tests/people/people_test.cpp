// Customers as people: the skeleton the animations drive, a body standing on its soles, clothing
// presets that each change what they should, the designers' files, and DynamicSkins picking a
// customer's gender, name and outfit.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Avatar.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/people/PersonBuilder.h"
#include "scenes/people/Wardrobe.h"
#include "shop/DynamicSkins.h"

namespace {

// Checks people built from wardrobe data by what ends up on their joints and in their renderers.
// Small helpers collect the enabled renderers, measure world bounds, find joints by name and
// reduce a part to its meshes and colours, and the tests compare the results with the Outfit
// entries that went in. The fixture holds the runtime, the loaded wardrobe and names, and one kit
// shared by the models a test builds. Where only the draw matters, Stand supplies empty objects
// instead of real models. Scripted random values are used up in the order gender, name, preset, so
// the scripts here depend on that order. The last test feeds faulty text to the parsers and needs
// no runtime.
struct Box {
    // The limits start inverted so that the first point replaces both. A box that never gets a
    // point keeps min above max and reports a negative size, so callers should make sure there is
    // something to measure.
    glm::vec3 min{1e9f}, max{-1e9f};
    void Add(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

// The renderers drawn under `root` as it stands now.
std::vector<MeshRenderer*> Drawn(const GameObject& root) {
    std::vector<MeshRenderer*> out;
    // Only the component's own switch is tested here. The tests also count on an inactive object
    // yielding nothing, which must come from the search or from enabled() itself.
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>())
        if (r->enabled()) out.push_back(r);
    return out;
}

Box WorldBounds(const std::vector<MeshRenderer*>& renderers) {
    Box box;
    for (MeshRenderer* r : renderers) {
        // Each vertex is transformed on its own, with w = 1 so that translation applies. The
        // bounds therefore stay tight around a rotated piece, which transforming only the corners
        // of a local box would not give.
        const glm::mat4 m = r->transform().localToWorldMatrix();
        for (const glm::vec3& p : r->mesh->positions)
            box.Add(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    return box;
}

// Searches depth first and returns the first match, or null. The starting transform itself is not
// tested, only what lies below it.
Transform* FindJoint(Transform& t, const std::string& name) {
    for (Transform* c : t.children()) {
        if (c->gameObject().name == name) return c;
        if (Transform* found = FindJoint(*c, name)) return found;
    }
    return nullptr;
}

// What a part shows: its pieces' meshes and colours.
std::multiset<std::pair<const Mesh*, std::tuple<float, float, float>>> Look(const GameObject& part) {
    // A multiset ignores the order of the pieces but keeps their number. Meshes compare by
    // address, so two parts look alike only if they share the same Mesh objects, not merely equal
    // geometry.
    std::multiset<std::pair<const Mesh*, std::tuple<float, float, float>>> look;
    for (const Ref<GameObject>& piece : part.GetComponent<PresetPart>()->pieces) {
        const MeshRenderer* r = piece->GetComponent<MeshRenderer>();
        // The three channels go into a tuple because the multiset needs an ordering. Alpha is left
        // out of the comparison.
        look.insert({r->mesh.get(), {r->material->color.r, r->material->color.g, r->material->color.b}});
    }
    return look;
}

class PeopleTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the runtime is there before the
    // kit and outlives it.
    Runtime rt;
    // Load throws on a faulty file, so a broken shipped file fails this fixture's tests while the
    // fixture is being built.
    const Wardrobe wardrobe = Wardrobe::Load(Wardrobe::DefaultFile());
    const CustomerNames names = CustomerNames::Load(CustomerNames::DefaultFile());
    PersonKit kit;
};

TEST_F(PeopleTest, TheShippedFilesDressAndNameEnoughPeople) {
    for (int gender : {0, 1}) {
        EXPECT_GE(wardrobe.For(gender).size(), 4u) << "outfits of gender " << gender;
        const auto& list = gender == 0 ? names.male : names.female;
        EXPECT_GE(list.size(), 12u) << "names of gender " << gender;
        // The set drops duplicates, so the sizes agree only if each name occurs once.
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size())
            << "a name is listed twice";
    }
}

TEST_F(PeopleTest, EveryJointHangsFromItsParentAndTheBodyStandsOnItsSoles) {
    std::map<int, Box> bounds;
    std::map<int, float> shoulders, hips;
    for (int gender : {0, 1}) {
        GameObject& spot = CreateGameObject("Spot");
        // Off the origin on each axis, so a piece placed in world instead of local space shows up.
        // The ground is now at y = 0.5, which is where the 0.5f in the checks below comes from.
        spot.transform().SetPosition({3.0f, 0.5f, -2.0f});
        const PersonModel person =
            BuildPerson(rt.activeScene(), &spot.transform(), gender, wardrobe.For(gender)[0], kit);
        EXPECT_EQ(person.root->name, gender == 0 ? "MaleModel" : "FemaleModel");
        EXPECT_EQ(person.hips->parent(), &person.root->transform());
        for (const PersonJoint& j : kPersonJoints) {
            Transform* joint = FindJoint(person.root->transform(), j.name);
            ASSERT_NE(joint, nullptr) << j.name;
            // A joint without a parent in the table must hang from the model's root object.
            const std::string parent = j.parent ? j.parent : person.root->name;
            EXPECT_EQ(joint->parent()->gameObject().name, parent) << j.name;
            // Parentless joints are exempt from the limit, because their offset is measured from
            // the model's root and not from a neighbouring joint.
            if (j.parent) {
                EXPECT_LT(glm::length(joint->localPosition.value()), 0.5f)
                    << j.name << " is far from its parent";
            }
        }
        Transform& root = person.root->transform();
        EXPECT_TRUE(Avatar::Humanoid(root)->isHuman()) << "the animator finds every joint it moves";
        const auto at = [&](const char* name) {
            // Positions come back in the model's own space, free of the spot's offset, so y is the
            // height above the ground and the sign of x tells the side. The joint is used without
            // a null check, so ask only for names that the loop over kPersonJoints has already
            // confirmed.
            return root.InverseTransformPoint(FindJoint(root, name)->position());
        };
        // Arms hang straight down the sides, legs straight down to the feet, the left on -x.
        for (const char* side : {"Left", "Right"}) {
            const std::string s = side;
            const glm::vec3 shoulder = at((s + "UpperArm").c_str()), hand = at((s + "Hand").c_str());
            EXPECT_NEAR(shoulder.x, hand.x, 1e-4f) << s;
            EXPECT_LT(hand.y, shoulder.y - 0.45f) << s;
            // One comparison covers both sides: the left shoulder must have a negative x and the
            // right one must not.
            EXPECT_EQ(shoulder.x < 0, s == "Left");
            const glm::vec3 hip = at((s + "UpperLeg").c_str()), foot = at((s + "Foot").c_str());
            EXPECT_NEAR(hip.x, foot.x, 1e-4f) << s;
            EXPECT_LT(foot.y, 0.12f) << s;
            // The shoe's underside is the lowest point of that side, on the ground.
            Transform* footJoint = FindJoint(root, s + "Foot");
            std::vector<MeshRenderer*> shoe;
            for (MeshRenderer* r : Drawn(footJoint->gameObject()))
                shoe.push_back(r);
            ASSERT_FALSE(shoe.empty()) << s << " foot has no shoe";
            const Box sole = WorldBounds(shoe);
            // The spot's height is the expected sole height, within 3 thousandths of a unit.
            EXPECT_NEAR(sole.min.y, 0.5f, 0.003f) << s << " shoe";
            const float ankle = footJoint->position().z;
            // Compares how far the shoe reaches ahead of the ankle with how far it reaches behind.
            // With 0.18 ahead and 0.07 behind, 0.18 > 0.14 passes; a shoe turned round would fail.
            // World z serves as forward because the spot is not rotated.
            EXPECT_GT(sole.max.z - ankle, 2.0f * (ankle - sole.min.z)) << "the toe points forward";
        }
        const Box body = WorldBounds(Drawn(*person.root));
        // The soles were measured side by side above; this takes in the whole figure, so a trouser
        // leg or a skirt reaching below the ground is caught too.
        EXPECT_NEAR(body.min.y, 0.5f, 0.003f) << "gender " << gender << " floats or sinks";
        bounds[gender] = body;
        shoulders[gender] = at("RightUpperArm").x - at("LeftUpperArm").x;
        // The hips' width: the pieces on the hip joint itself (trousers' seat, a skirt, a jacket's hem).
        std::vector<MeshRenderer*> seat;
        // Looks only at direct children of the joint, so the legs and the spine do not widen the
        // result. It relies on the piece's name ending in "Pelvis" and on exactly one such piece
        // being drawn.
        for (Transform* c : FindJoint(root, "Hips")->children())
            if (auto* r = c->gameObject().GetComponent<MeshRenderer>();
                r && r->enabled() && c->gameObject().name.ends_with("Pelvis"))
                seat.push_back(r);
        ASSERT_EQ(seat.size(), 1u);
        const Box seatBox = WorldBounds(seat);
        hips[gender] = seatBox.max.x - seatBox.min.x;
    }
    // The spot's height is taken off again: a top at y = 2.28 means a person of 1.78. Anything
    // drawn on the head counts, hair included.
    const float manHeight = bounds[0].max.y - 0.5f, womanHeight = bounds[1].max.y - 0.5f;
    EXPECT_GT(manHeight, 1.72f);
    EXPECT_LT(manHeight, 1.85f);
    EXPECT_GT(womanHeight, 1.62f);
    EXPECT_LT(womanHeight, manHeight - 0.04f);
    EXPECT_GT(shoulders[0], shoulders[1] + 0.03f) << "his shoulders are broader";
    EXPECT_GT(hips[1], hips[0] + 0.02f) << "her hips are wider";
}

// A template over the outfit's slots: it fits any two values that have a style, a colour and a
// trim. All three must match, so two shirts that differ only in trim are not the same.
bool Same(const auto& a, const auto& b) {
    return a.style == b.style && a.colour == b.colour && a.trim == b.trim;
}

// One matching piece is enough, since a part may also hold pieces in other colours, such as its
// trim.
bool Painted(const GameObject& part, const Color& colour) {
    for (const Ref<GameObject>& piece : part.GetComponent<PresetPart>()->pieces)
        if (piece->GetComponent<MeshRenderer>()->material->color == colour) return true;
    return false;
}

TEST_F(PeopleTest, EachPresetShowsOnlyItsOwnPartsAndEachPartChangesWithItsOutfit) {
    for (int gender : {0, 1}) {
        const std::vector<Outfit>& outfits = wardrobe.For(gender);
        // All outfits of the gender go onto a single model, so the presets hang side by side on
        // one skeleton and can be compared with each other.
        const PersonModel model = BuildPersonModel(rt.activeScene(), nullptr, gender, outfits, kit);
        ASSERT_EQ(model.presets.size(), outfits.size());
        EXPECT_TRUE(Drawn(*model.root).empty()) << "a model is built undressed and unseen";
        for (std::size_t i = 0; i < outfits.size(); ++i) {
            const Outfit& o = outfits[i];
            const Preset& p = model.presets[i];
            // Switches off the parts of each preset, the current one included, so that nothing
            // left from the previous pass is counted and Show() has to turn on all six parts
            // itself.
            for (const Preset& other : model.presets)
                for (const Ref<GameObject>* part :
                     {&other.hair, &other.top, &other.bottom, &other.shoes, &other.body, &other.misc})
                    (*part)->SetActive(false);
            p.Show();
            std::set<MeshRenderer*> own;
            for (const Ref<GameObject>* part : {&p.hair, &p.top, &p.bottom, &p.shoes, &p.body, &p.misc}) {
                // All six parts must exist even when an outfit has nothing in a slot; a misc of
                // style None still needs its object and its PresetPart.
                ASSERT_TRUE(*part) << o.name;
                EXPECT_TRUE((*part)->activeSelf()) << o.name << " " << (*part)->name;
                for (const Ref<GameObject>& piece : (*part)->GetComponent<PresetPart>()->pieces)
                    own.insert(piece->GetComponent<MeshRenderer>());
            }
            const std::vector<MeshRenderer*> drawn = Drawn(*model.root);
            // Equality of the sets checks both directions: a renderer missing from the drawn set
            // is one of the preset's own that stayed hidden, and an extra one belongs to another
            // preset.
            EXPECT_EQ(std::set<MeshRenderer*>(drawn.begin(), drawn.end()), own)
                << o.name << " shows other parts or hides its own";
            EXPECT_TRUE(Painted(*p.hair, o.hair.colour)) << o.name;
            EXPECT_TRUE(Painted(*p.top, o.top.colour)) << o.name;
            EXPECT_TRUE(Painted(*p.bottom, o.bottom.colour)) << o.name;
            EXPECT_TRUE(Painted(*p.shoes, o.shoes.colour)) << o.name;
            EXPECT_TRUE(Painted(*p.body, o.skin)) << o.name;
            // With style None the entry still carries a colour, but no piece has to wear it.
            if (o.misc.style != MiscStyle::None) {
                EXPECT_TRUE(Painted(*p.misc, o.misc.colour)) << o.name;
            }
            // Starting j below i compares each pair of outfits once and never an outfit with
            // itself.
            for (std::size_t j = 0; j < i; ++j) {
                const Outfit& q = outfits[j];
                const Preset& pq = model.presets[j];
                // The check works both ways: equal settings must give equal looks, and any
                // difference in style, colour or trim must be visible. A trim that is read from
                // the file but never painted would fail here.
                EXPECT_EQ(Look(*p.hair) == Look(*pq.hair), Same(o.hair, q.hair))
                    << o.name << " / " << q.name << " hair";
                EXPECT_EQ(Look(*p.top) == Look(*pq.top), Same(o.top, q.top))
                    << o.name << " / " << q.name << " top";
                EXPECT_EQ(Look(*p.bottom) == Look(*pq.bottom), Same(o.bottom, q.bottom))
                    << o.name << " / " << q.name;
                EXPECT_EQ(Look(*p.shoes) == Look(*pq.shoes), Same(o.shoes, q.shoes))
                    << o.name << " / " << q.name;
            }
        }
        // Hiding the model hides whatever it wears.
        model.root->SetActive(false);
        EXPECT_TRUE(Drawn(*model.root).empty());
    }
}

TEST_F(PeopleTest, AGenderNeverSetDressesAsAWoman) {
    // Compares addresses, so For must return a reference to the women's list itself and not to a
    // copy. The -1 is the gender that DynamicSkins reports before a look is chosen.
    EXPECT_EQ(&wardrobe.For(-1), &wardrobe.female);
    const PersonModel person = BuildPerson(rt.activeScene(), nullptr, -1, wardrobe.female[0], kit);
    EXPECT_EQ(person.root->name, "FemaleModel");
}

TEST_F(PeopleTest, ACustomerIsNobodyUntilItsFirstFrameThenOneOfTheDrawnGenderNameAndOutfit) {
    struct Case {
        int gender, name, preset;
    };
    // The values index the shipped lists directly, so the files must hold at least 14 women's
    // names and 5 women's outfits for the second case. The third case takes the first entry of
    // both lists.
    for (const Case c : {Case{0, 3, 1}, Case{1, 13, 4}, Case{1, 0, 0}}) {
        GameObject& customer = CreateGameObject("Customer");
        Animator& animator = customer.AddComponent<Animator>();
        DynamicSkins& skins = BuildCustomerLooks(rt.activeScene(), customer, wardrobe, names, kit);
        int raised = 0, toldGender = -1;
        std::string toldName;
        skins.dressed.AddListener([&](int g, const std::string& n) {
            ++raised;
            toldGender = g;
            toldName = n;
        });
        EXPECT_EQ(skins.gender(), -1);
        EXPECT_TRUE(skins.customerName().empty());
        EXPECT_TRUE(Drawn(customer).empty()) << "nobody is seen before the look is chosen";

        // Three draws in a fixed order: {1, 13, 4} gives a woman, names.female[13] and
        // femalePresets[4]. A change to the order or number of draws in the setup has to be
        // matched here.
        Random::Script(
            {static_cast<double>(c.gender), static_cast<double>(c.name), static_cast<double>(c.preset)});
        // Two frames instead of one, so that a look drawn anew in each frame would raise the event
        // twice.
        rt.RunFrames(2, 0.02f);
        const bool female = c.gender == 1;
        const std::string& name = (female ? names.female : names.male)[static_cast<std::size_t>(c.name)];
        EXPECT_EQ(raised, 1) << "the look is chosen once";
        EXPECT_EQ(skins.gender(), c.gender);
        EXPECT_EQ(toldGender, c.gender);
        EXPECT_EQ(skins.customerName(), name);
        EXPECT_EQ(toldName, name);
        ASSERT_TRUE(animator.avatar);
        EXPECT_EQ(animator.avatar, female ? skins.femaleAvatar : skins.maleAvatar);
        EXPECT_TRUE(animator.avatar->isHuman());
        // Both models have a joint called Head, so finding the joint is not enough; it has to lie
        // below the model of the drawn gender.
        EXPECT_TRUE(animator.avatar->Find("Head")->transform->IsChildOf(
            (female ? skins.femaleModel : skins.maleModel)->transform()))
            << "the avatar moves the model that is shown";
        EXPECT_EQ(skins.femaleModel->activeSelf(), female);
        EXPECT_EQ(skins.maleModel->activeSelf(), !female);
        const Preset& chosen =
            (female ? skins.femalePresets : skins.malePresets)[static_cast<std::size_t>(c.preset)];
        // Drawn searches the whole customer, both models included, so a piece showing on the other
        // gender's model would also break the equality.
        std::set<MeshRenderer*> own;
        for (const Ref<GameObject>* part :
             {&chosen.hair, &chosen.top, &chosen.bottom, &chosen.shoes, &chosen.body, &chosen.misc})
            for (const Ref<GameObject>& piece : (*part)->GetComponent<PresetPart>()->pieces)
                own.insert(piece->GetComponent<MeshRenderer>());
        const std::vector<MeshRenderer*> drawn = Drawn(customer);
        EXPECT_EQ(std::set<MeshRenderer*>(drawn.begin(), drawn.end()), own);
    }
}

// A DynamicSkins over stand-in models: two empty model objects and presets of empty parts.
struct Stand {
    // Initialisers run in declaration order, so the object exists before the component is added to
    // it. Creating objects needs a running Runtime, hence a Stand is made inside a test of the
    // fixture.
    GameObject& object = CreateGameObject("Customer");
    DynamicSkins& skins = object.AddComponent<DynamicSkins>();
    // Gives both genders the same number of presets and leaves the name lists empty for the test
    // to fill.
    explicit Stand(int presetsEach) {
        skins.maleModel = CreateGameObject("MaleModel", &object.transform());
        skins.femaleModel = CreateGameObject("FemaleModel", &object.transform());
        for (int g = 0; g < 2; ++g)
            for (int i = 0; i < presetsEach; ++i) {
                Preset p;
                // Each slot gets an object of its own, switched off, so activeSelf() later tells
                // exactly which preset was put on.
                for (Ref<GameObject>* part : {&p.hair, &p.top, &p.bottom, &p.shoes, &p.body, &p.misc}) {
                    GameObject& o = CreateGameObject("Part", &object.transform());
                    o.SetActive(false);
                    *part = o;
                }
                (g == 0 ? skins.malePresets : skins.femalePresets).push_back(p);
            }
    }
};

TEST_F(PeopleTest, GendersNamesAndPresetsComeWithEqualChance) {
    Stand stand(3);
    // A single men's name lets the count of "Tom" stand for the number of men.
    stand.skins.maleNames = {"Tom"};
    stand.skins.femaleNames = {"Anna", "Maya", "Sofia", "Grace"};
    // A fixed seed makes the 4000 draws repeatable, so the tolerances below cannot fail by chance
    // from run to run.
    Random::InitState(11);
    std::map<std::string, int> named;
    std::map<std::pair<int, int>, int> dressed;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        stand.skins.Setup();
        ASSERT_TRUE(stand.skins.gender() == 0 || stand.skins.gender() == 1);
        ++named[stand.skins.customerName()];
        ++dressed[{stand.skins.gender(), stand.skins.presetIndex()}];
    }
    // With one name for men, every man is Tom; each woman's name and each outfit near its fair share.
    const int men = named["Tom"];
    // About 2000 men, give or take 200.
    EXPECT_NEAR(men, kDraws / 2, kDraws / 20);
    // The women are shared among four names. With 2000 men, each name is expected 500 times,
    // within 100.
    for (const std::string& n : stand.skins.femaleNames)
        EXPECT_NEAR(named[n], (kDraws - men) / 4, kDraws / 40) << n;
    // The lookups above insert a missing name with a count of zero, so this size proves only that
    // no sixth name, such as an empty one, was drawn.
    EXPECT_EQ(named.size(), 5u);
    // Two genders with three presets each make six equal shares: 4000 / 6 is 666 in whole numbers,
    // within 133.
    for (const auto& [key, count] : dressed)
        EXPECT_NEAR(count, kDraws / 6, kDraws / 30) << "gender " << key.first << " preset " << key.second;
    // This map is filled by the draws alone, so six entries mean each pairing came up and none had
    // an index of -1.
    EXPECT_EQ(dressed.size(), 6u);
}

TEST_F(PeopleTest, AnEmptyListLeavesTheCustomerUnnamedOrUndressedAndSaysWhich) {
    Stand stand(2);
    stand.skins.femaleNames = {"Anna"};
    // An empty list uses up no random value, so the second number goes straight to the preset.
    Random::Script({0, 1});  // a man, his preset 1 (no name to draw)
    stand.skins.Setup();
    EXPECT_EQ(stand.skins.gender(), 0);
    EXPECT_EQ(stand.skins.customerName(), "");
    EXPECT_TRUE(stand.skins.malePresets[1].top->activeSelf()) << "the customer is still dressed";
    EXPECT_TRUE(Debug::CapturedContains("maleNames is empty", true));

    // Now the other way round: there is a name to draw but no outfit, so the script holds only the
    // gender and the name.
    stand.skins.femalePresets.clear();
    Random::Script({1, 0});
    stand.skins.Setup();
    EXPECT_EQ(stand.skins.gender(), 1);
    EXPECT_EQ(stand.skins.customerName(), "Anna");
    // The index has to go back to -1; the one from the man's outfit must not linger after a second
    // Setup.
    EXPECT_EQ(stand.skins.presetIndex(), -1);
    EXPECT_TRUE(Debug::CapturedContains("femalePresets is empty", true));
}

TEST(WardrobeFilesTest, FaultsNameTheFileAndTheField) {
    // A complete, valid outfit. Each faulty text below departs from it in one respect, so the
    // message can only be about that.
    const std::string outfit =
        R"({"name":"A","skin":"#f0c0a0","hair":{"style":"short","colour":"#000000"},)"
        R"("top":{"style":"shirt","colour":"#ffffff","trim":"#ff0000"},"bottom":{"style":"skirt","colour":"#102030"},)"
        R"("shoes":{"style":"boots","colour":"#202020"},"misc":{"style":"none","colour":"#000000"}})";
    // Puts the change into the woman's outfit and keeps the man's valid, so the message must carry
    // the path female[0]. The text to replace must occur in the outfit letter for letter:
    // otherwise find returns npos and replace throws.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string o = outfit;
        o.replace(o.find(from), from.size(), to);
        return R"({"male":[)" + outfit + R"(],"female":[)" + o + "]}";
    };
    const std::vector<std::pair<std::string, std::string>> presets = {
        {"{", "looks.json: is not valid JSON"},
        {"[1]", "looks.json: must hold an object"},
        {R"({"male":[)" + outfit + "]}", "looks.json: female is missing"},
        {R"({"male":[],"female":[)" + outfit + "]}",
         "looks.json: male must be a list with at least one entry"},
        {with(R"("style":"shirt")", R"("style":"gown")"),
         "looks.json: female[0].top.style must be one of tshirt, shirt, jacket, jumper, dress (found "
         "\"gown\")"},
        {with(R"("skin":"#f0c0a0")", R"("skin":"pink")"), "looks.json: female[0].skin must be a colour"},
        {with(R"("trim":"#ff0000")", R"("trim":"#ff00zz")"),
         "looks.json: female[0].top.trim must be a colour"},
        {with(R"("hair":{"style":"short","colour":"#000000"},)", ""),
         "looks.json: female[0].hair is missing"},
        {with(R"("shoes":{"style":"boots","colour":"#202020"})", R"("shoes":{"style":"boots"})"),
         "looks.json: female[0].shoes.colour is missing"},
        {with(R"("name":"A")", R"("name":3)"), "looks.json: female[0].name must be a non-empty text"},
        {R"({"male":[)" + outfit + "," + outfit + R"(],"female":[)" + outfit + "]}",
         "looks.json: male[1].name \"A\" is used twice"},
    };
    for (const auto& [text, message] : presets) {
        try {
            Wardrobe::Parse(text, "looks.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            // Only a part of the message has to match, so the parser may add detail after it. The
            // loop goes on after a mismatch and reports each faulty text.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // The index in the message counts from zero: the 4 after "Tom" is male[1]. Text after a
    // complete object also makes the file invalid.
    const std::vector<std::pair<std::string, std::string>> lists = {
        {R"({"male":["Tom"],"female":["Anna",""]})", "names.json: female[1] must be a non-empty text"},
        {R"({"male":["Tom", 4],"female":["Anna"]})", "names.json: male[1] must be a non-empty text"},
        {R"({"male":"Tom","female":["Anna"]})", "names.json: male must be a list"},
        {R"({"male":["Tom"]} trailing)", "names.json: is not valid JSON"},
    };
    for (const auto& [text, message] : lists) {
        try {
            CustomerNames::Parse(text, "names.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // Load is given no label, so the message has to start with the path itself.
    try {
        Wardrobe::Load("/nonexistent/customer_presets.json");
        ADD_FAILURE() << "a missing file was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/customer_presets.json: cannot be read"),
                  std::string::npos);
    }
}

}  // namespace
