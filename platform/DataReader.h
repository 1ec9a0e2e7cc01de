#pragma once
// Reading a designer's JSON data file value by value (the animation clips, the wardrobe and the names,
// the catalogue), so that every fault names the file and the field where it lies, in the notation
// JsonText uses ("clips.Walk.tracks[2].path"), and is thrown as the loader's own error type. The checks
// here say what was expected in one wording ("expected a list"); a loader with wording of its own
// writes its checks on Fail, Join and Index. Parsing the text stays with the loader (JsonText.h).
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

// Throws `Error(message)`: the raise a loader hands its reader (`&RaiseAs<CatalogueError>`).
template <class Error>
[[noreturn]] void RaiseAs(const std::string& message) {
    throw Error(message);
}

class DataReader {
public:
    using json = nlohmann::json;
    // Must throw.
    using Raise = void (*)(const std::string& message);

    // Faults read "<file>: <what>", or "<file>: <field><separator><what>" where there is a field.
    DataReader(std::string file, Raise raise, std::string separator = ": ");
    const std::string& file() const { return file_; }

    [[noreturn]] void Fail(const std::string& what) const;
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const;

    // "field.key" ("key" at the top level), "field[i]".
    static std::string Join(const std::string& field, std::string_view key);
    static std::string Index(const std::string& field, std::size_t i);

    // The member `key` of an object, or null when it has none.
    static const json* Optional(const json& object, const char* key);
    // The member `key` of the object at `field`: "missing" when it has none.
    const json& Member(const json& object, const std::string& field, const char* key) const;

    // The value at `field`, of the kind asked for.
    const json& Object(const json& v, const std::string& field) const;
    const json& List(const json& v, const std::string& field) const;
    std::string Text(const json& v, const std::string& field, bool allowEmpty) const;
    float Number(const json& v, const std::string& field) const;  // finite
    float NumberAtLeast(const json& v, const std::string& field, float min, bool strictly) const;
    // A whole number from `min` to INT_MAX.
    int Whole(const json& v, const std::string& field, long long min) const;
    bool Flag(const json& v, const std::string& field) const;
    glm::vec3 Vector(const json& v, const std::string& field) const;  // [x, y, z]
    // Only the keys a designer may write: a misspelt one would otherwise be ignored in silence.
    void Known(const json& object, const std::string& field, std::initializer_list<const char*> keys) const;

private:
    std::string file_;
    Raise raise_;
    std::string separator_;
};
