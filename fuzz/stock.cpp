// The stock file (save2.JSON in the data folder), read as the inventory reads it at start-up, and
// written back: whatever is read must come back the same from the text the game saves for it, and no
// count read as good is below 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/Finding.h"
#include "stock/InventorySystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Iteration iteration;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ProductData> records;
    if (!InventorySystem::Parse(text, records)) return 0;
    // The game never counts below 0 units: a file that does was not written by it.
    for (const ProductData& r : records)
        if (r.amount < 0) Finding("a stock count below 0 read as good");
    const std::string saved = InventorySystem::Serialize(records);
    std::vector<ProductData> again;
    if (!InventorySystem::Parse(saved, again)) Finding("the saved stock file does not read back");
    if (again != records) Finding("the saved stock file reads back different records");
    return 0;
}
