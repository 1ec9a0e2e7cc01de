#pragma once
// One shop level's target: how many trades with walk-in customers the level asks for. Designer data,
// kept in assets/level_targets.json (LevelManager::LoadTargets reads it).
struct Client {
    int parkedCustomer = 0;
};
