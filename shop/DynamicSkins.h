#pragma once
// Every customer looks different. On its first frame (Start, after the spawner has spawned and
// initialized it) DynamicSkins picks a gender, shows that gender's body model and hides the other,
// gives the animator that model's avatar, names the customer from the designers' list for that gender
// and dresses it with one of that gender's clothing presets. The draws come in this order: gender,
// name, preset, each uniform. The look never changes afterwards.
//
// Until then the customer's gender reads -1 and its name is empty; both are only read once it can be
// served, long after its first frame. An empty name or preset list is a designer's mistake: it is
// logged and the customer goes unnamed or undressed rather than stopping the game.
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Avatar.h"
#include "shop/Preset.h"

class Customer;

class DynamicSkins : public Behaviour {
public:
    static constexpr int kMale = 0;
    static constexpr int kFemale = 1;

    // Looked up on the same object at creation.
    Ref<Animator> animator;
    std::vector<std::string> maleNames;
    std::vector<std::string> femaleNames;
    std::shared_ptr<const Avatar> maleAvatar;
    std::shared_ptr<const Avatar> femaleAvatar;
    Ref<GameObject> maleModel;
    Ref<GameObject> femaleModel;
    // Looked up on the same object at creation; takes the drawn gender and name.
    Ref<Customer> customer;
    std::vector<Preset> malePresets;
    std::vector<Preset> femalePresets;

    // Raised once by Setup with the drawn gender (0 male, 1 female) and the drawn name (empty when the
    // list is), after the customer (if any) has taken them.
    Event<int, const std::string&> dressed;

    void Awake() override;
    void Start() override { Setup(); }
    void Setup();

    // What Setup drew (-1 before it ran); for the line-up and the tests.
    int gender() const { return gender_; }
    const std::string& customerName() const { return customerName_; }
    int presetIndex() const { return presetIndex_; }

private:
    void ActivateMale(int index);
    void ActivateFeMale(int index);
    int DrawPreset(const std::vector<Preset>& presets, const char* list);

    int gender_ = -1;
    std::string customerName_;
    int presetIndex_ = -1;
};
