#pragma once
// A designer data file the game ships (assets/: the catalogue, the wardrobe and the names, the level
// targets, the animation clips) that cannot be used. The message is one line naming the file and,
// where there is one, the field: "<file>: <field>: <what>". A loader whose data the game can do
// without catches it and carries on (an empty shop, no fly-over); one the game cannot start without
// lets it through, and the program stops with that line and exit code 2.
#include <stdexcept>

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
