/*
 * Boots the registered game scenes in one Runtime per test and keeps plain pointers into the
 * running scene. Start fills rt, hub, stock and cart, and the helpers that look up objects or
 * products depend on them, so they need a Start that succeeded. Stop shuts the runtime down but
 * leaves hub, stock and cart as they were, so they must not be used until Start sets them again.
 * The data folder outlives Stop, which lets Restart play a second launch on the files the first
 * one left.
 */
#pragma once
// The real gameplay scene in a fresh data folder, with helpers to reach the stock, the market and
// the screens the way a player does (by the objects' names).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveManager.h"
#include "platform/Application.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"
#include "platform/ui/UI.h"
#include "scenes/Scenes.h"
#include "stock/InventorySystem.h"
#include "stock/MarketPlace.h"
#include "tests/TestFolder.h"

class StockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousDataPath_ = Application::persistentDataPath();
        Application::SetPersistentDataPath(folder.path());
    }
    void TearDown() override {
        // The stock saves when its scene goes: that must happen while the test's folder is current.
        Stop();
        // The random script is static and would otherwise carry over into the next test.
        Random::ClearScript();
        Application::SetPersistentDataPath(previousDataPath_);
    }
    std::filesystem::path previousDataPath_;

    // A returning player at shop level `level` with `cash` in the wallet, the tutorial done.
    void Returning(int level, int cash) {
        // Call this before Start, so that the scene finds these values while it loads.
        Prefs::SetInt("FIRST_TIME", 1);
        Prefs::SetInt("TutorialFinish", 1);
        Prefs::SetInt("C_LEVEL", level);
        Prefs::SetInt("C_CASH", cash);
        Prefs::SetInt("C_GOLD", 0);
    }
    // A failed ASSERT leaves only Start, not the test that called it.
    void Start() {
        rt = std::make_unique<Runtime>();
        RegisterGameScenes(*rt);
        rt->LoadSceneNow("Gameplay");
        hub = GameManager::instance.get();
        ASSERT_NE(hub, nullptr);
        stock = hub->inventorySystem.get();
        cart = hub->market.get();
        ASSERT_NE(stock, nullptr);
        ASSERT_NE(cart, nullptr);
        rt->Step(0.02f);
    }
    // Does nothing without a runtime, so a test may stop the game itself and TearDown can still
    // call this again.
    void Stop() {
        if (!rt) return;
        rt->Shutdown();
        rt.reset();
    }
    void Restart() {
        Stop();
        Start();
    }

    // The first match in scene order wins, and inactive objects are found too.
    GameObject* Find(const std::string& name) const {
        for (const auto& o : rt->activeScene().objects())
            if (!o->destroyRequested() && o->name == name) return o.get();
        return nullptr;
    }
    // Looks at the direct parent only, for names that occur under several parents. A root object
    // never matches.
    GameObject* FindUnder(const std::string& parent, const std::string& name) const {
        for (const auto& o : rt->activeScene().objects())
            if (!o->destroyRequested() && o->name == name && o->transform().parent() &&
                o->transform().parent()->gameObject().name == parent)
                return o.get();
        return nullptr;
    }
    bool Click(const std::string& name) {
        GameObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->GetComponent<Button>() && o->GetComponent<Button>()->Press();
    }
    // A missing object counts as not shown and records no failure.
    bool Shown(const std::string& name) const {
        GameObject* o = Find(name);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) const {
        GameObject* o = Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
    }
    std::string TextUnder(const std::string& parent, const std::string& name) const {
        GameObject* o = FindUnder(parent, name);
        EXPECT_NE(o, nullptr) << parent << "/" << name;
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<none>";
    }

    std::filesystem::path SaveFile() const { return folder.path() / "save2.JSON"; }
    std::string FileText(const std::filesystem::path& file) const {
        return Storage::ReadFile(file).value_or("<missing>");
    }
    void WriteSaveFile(const std::string& text) const {
        ASSERT_TRUE(Storage::WriteFileAtomic(SaveFile(), text));
        // Without this, an earlier backup could stand in for the text under test.
        std::filesystem::remove(folder.path() / "save2.JSON.bak");
    }

    // Ids repeat between categories, so both numbers are needed: product 1 exists in type 0 and in
    // type 1.
    Product& CatalogueProduct(int type, int id) const {
        for (auto& p : stock->products)
            if (p->data.productType == type && p->data.productID == id) return *p;
        throw std::runtime_error("no such catalogue product");
    }
    // Every catalogue product's mirror equals its record's amount, or 0 without one.
    void ExpectMirrorsMatchStock() const {
        for (auto& p : stock->products) {
            int expected = 0;
            for (const ProductData& r : stock->inventory)
                if (r.SameProduct(p->data)) {
                    // The first matching record decides, even if a later one names the same
                    // product.
                    expected = r.amount;
                    break;
                }
            EXPECT_EQ(p->data.amount, expected) << p->productName;
        }
    }

    // Declared before rt so that it is destroyed after it, and a runtime still alive then has its
    // folder.
    TestFolder folder;
    std::unique_ptr<Runtime> rt;
    GameManager* hub = nullptr;
    InventorySystem* stock = nullptr;
    MarketPlace* cart = nullptr;
};
