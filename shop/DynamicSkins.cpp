/*
 * Setup runs as one chain: the gender draw decides which model, avatar, name list and preset list
 * the later steps use. Results land in the private fields first, then in the Customer, then go out
 * through the event. Awake has to run before it, because an animator or customer not yet looked up
 * is simply skipped. An empty list gives an empty name or index -1, and the remaining steps still
 * run.
 */
#include "shop/DynamicSkins.h"

#include "shop/Customer.h"

#include "platform/Log.h"
#include "platform/Random.h"

namespace {

std::string DrawName(const std::vector<std::string>& names, const char* list, const std::string& who) {
    if (names.empty()) {
        Debug::LogError(who + ": " + list + " is empty; the customer goes unnamed (add names to the list)");
        return {};
    }
    // The upper bound is exclusive: three names draw 0, 1 or 2, never an index past the end.
    return names[static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())))];
}

}  // namespace

void DynamicSkins::Awake() {
    animator = GetComponent<Animator>();
    customer = GetComponent<Customer>();
}

void DynamicSkins::Setup() {
    const int g = Random::Range(0, 2);
    gender_ = g == kFemale ? kFemale : kMale;
    const bool female = gender_ == kFemale;
    if (femaleModel) femaleModel->SetActive(female);
    if (maleModel) maleModel->SetActive(!female);
    if (animator) animator->avatar = female ? femaleAvatar : maleAvatar;
    customerName_ =
        DrawName(female ? femaleNames : maleNames, female ? "femaleNames" : "maleNames", gameObject().name);
    const int index =
        DrawPreset(female ? femalePresets : malePresets, female ? "femalePresets" : "malePresets");
    if (female)
        ActivateFeMale(index);
    else
        ActivateMale(index);
    if (Customer* c = customer.get()) {
        c->gender = gender_;
        c->customerName = customerName_;
    }
    dressed.Invoke(gender_, customerName_);
}

int DynamicSkins::DrawPreset(const std::vector<Preset>& presets, const char* list) {
    if (presets.empty()) {
        Debug::LogError(gameObject().name + ": " + list +
                        " is empty; the customer goes undressed (add clothing presets to the list)");
        return -1;
    }
    return Random::Range(0, static_cast<int>(presets.size()));
}

void DynamicSkins::ActivateMale(int index) {
    // Stored before the range check, so an undressed customer reports -1 and shows no preset.
    presetIndex_ = index;
    if (index >= 0 && index < static_cast<int>(malePresets.size()))
        malePresets[static_cast<size_t>(index)].Show();
}

void DynamicSkins::ActivateFeMale(int index) {
    presetIndex_ = index;
    if (index >= 0 && index < static_cast<int>(femalePresets.size()))
        femalePresets[static_cast<size_t>(index)].Show();
}
