#pragma once
// What the wallet and the stock changed, change by change, for a watcher that checks that the saved
// totals add up (the autoplay player's checks). The wallet and the stock only add to it, and only
// while a watcher has installed one; nothing in the game reads it, and it writes no log line.
// Main thread only.
#include <map>
#include <utility>

struct ChangeRecord {
    long long cash = 0;
    long long gold = 0;
    // Units added (negative: taken) per product, keyed by (productType, productID).
    std::map<std::pair<int, int>, long long> stock;

    // The record the game adds to from now on (null: none, the usual case).
    static void Install(ChangeRecord* record) { installed_ = record; }
    static ChangeRecord* installed() { return installed_; }

    static void Cash(long long delta) {
        if (installed_) installed_->cash += delta;
    }
    static void Gold(long long delta) {
        if (installed_) installed_->gold += delta;
    }
    static void Stock(int productType, int productID, long long delta) {
        if (installed_ && delta != 0) installed_->stock[{productType, productID}] += delta;
    }

private:
    static inline ChangeRecord* installed_ = nullptr;
};
