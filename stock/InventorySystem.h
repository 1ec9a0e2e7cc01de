#pragma once
// The shop's stock: the designers' catalogue of every product and the stock records, loaded from and
// saved to the inventory file, plus the fuel order panel (the fuel litres themselves live in the
// preferences store under "normal", "highoctane" and "diesel").
//
// Who calls it: the hub starts it (Initialize, then LevelBasedItems twice) during its own creation,
// so Initialize must not rely on this behaviour's Awake; the market pays into it (Add), customers buy
// and sell single units (Add, Remove) and draw their wish (GetRandomItem); the market, the inventory
// screen and the counters list from it; the pump calls FuelTextUpdate after filling. Main thread only.
//
// Invariant after Initialize and after every change: each catalogue product's data.amount equals the
// amount of the stock record with the same identity, or 0 when there is none. At most one record per
// identity; records keep the order in which products were first stocked.
//
// The inventory file is "<data folder>/save2.JSON", one compact JSON array of
// {"productID":..,"productType":..,"amount":..} objects in record order, `[]` when empty. It is written
// after every paid change (in the same save transaction as the payment, so both files change together),
// when the application loses focus and when this object is hidden (scene change, quit), atomically
// with a backup; a damaged file is moved aside and the backup, else the starting stock, is used. A
// file or backup that cannot be read is left alone, and neither it nor the preferences are saved in
// that run (nor is the stock while the preferences cannot be read).
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/UI.h"
#include "stock/FuelInventory.h"
#include "stock/Product.h"
#include "stock/ProductData.h"

class SaveManager;

class InventorySystem : public Behaviour {
public:
    // ---- product stock
    std::vector<std::unique_ptr<Product>> products;  // the catalogue, in catalogue order
    std::vector<ProductData> inventory;              // the scene's list is a first run's starting stock
    std::vector<FuelInventory> fuelInventory;
    Ref<SaveManager> saveManager;  // from the hub at Start
    int z = -1;                    // products each category offers at this shop level; set by LevelBasedItems

    // ---- fuel order panel
    Ref<Text> dieselPurchaseText;
    Ref<Text> normalPurchaseText;
    Ref<Text> highoctanePurchaseText;
    int x = 0;  // normal fuel order, litres
    int y = 0;  // high octane
    int i = 0;  // diesel
    Ref<GameObject> checkoutDieselbtn;
    Ref<GameObject> checkoutNormalbtn;
    Ref<GameObject> checkoutHighOctanebtn;
    Ref<Text> dieselAmount;
    Ref<Text> normalAmount;
    Ref<Text> highOctaneAmount;

    // Load, then PostInit. Called once by the hub at start-up.
    void Initialize();
    void Load();
    void Save();
    // Saves at once after a stock change that cash paid for (the market's checkout, a trade with a
    // customer): the wallet is written when the cash moves, and a crash must not keep the payment
    // and lose the goods.
    void SavePaidChange();
    // Refreshes every catalogue mirror from the stock records.
    void PostInit();
    void LevelBasedItems();
    // `amount` units more of `product`; a product not yet stocked gets a new record (even with 0 units).
    void Add(Product& product, int amount);
    // One unit less; the last unit removes the record. Nothing happens when it is not stocked.
    void Remove(Product& product);
    // The catalogue products of the records of one category, in record order (0-unit records too).
    std::vector<Ref<Product>> GetAllProductsOfTypeInInventory(int type);
    // The first catalogue product with the record's identity, its mirror set to the record's amount.
    Product* GetProductFromData(const ProductData& record);
    // Every catalogue product of a category, or only the first z of them when `limited`.
    std::vector<Ref<Product>> GetAllProductsOfType(int type, bool limited);
    // A new customer's wish: a random open category, then a random offered product of it. Null (logged
    // once) when that category offers nothing.
    Product* GetRandomItem();
    bool HasThisProductInInventory(const Product& product) const;

    void IncreaseQuantity(int fuelId);
    void DecreaseQuantity(int fuelId);
    void SetQuantityOfFuel(int fuelId);
    void PurchaseFuel(int fuelId, int litres);
    void FuelTextUpdate();

    // What an order of `litres` of a fuel costs, as PurchaseFuel charges it (litres times the price per
    // litre in single precision, truncated), and that price; 0 for an unknown fuel. The order panel
    // shows both before the player buys.
    static int FuelOrderCost(int fuelId, int litres);
    static float FuelPricePerLitre(int fuelId);

    // The offer limit of a shop level.
    static int OfferLimitFor(int level);
    // The inventory file's text for a list of records, and its reading (false when unusable).
    static std::string Serialize(const std::vector<ProductData>& records);
    static bool Parse(const std::string& text, std::vector<ProductData>& records);

    void Start() override;
    void OnApplicationFocus(bool focus) override;
    void OnDisable() override;

private:
    const std::string saveFile = "/save2.JSON";
    bool loaded_ = false;   // Load has run: only then does Save write
    bool writable_ = true;  // false when a copy of the file could not be read: it is not saved over
    bool loggedEmptyCategory_ = false;

    void ActivateCounters();
    int* OrderOf(int fuelId);
    // The order quantity into its text, and the fuel's buy button shown.
    void ShowOrder(int fuelId);
};
