/*
 * Checks parsed JSON values one at a time and turns them into plain C++ values, stopping at the
 * first fault. Callers pass the field's path along with the value, and a failed check ends in
 * Fail, which puts the file name in front and hands the message to raise_. The JSON references and
 * pointers returned point into the caller's document, which must outlive them.
 */
#include "platform/DataReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

DataReader::DataReader(std::string file, Raise raise, std::string separator)
    : file_(std::move(file)), raise_(raise), separator_(std::move(separator)) {}

void DataReader::Fail(const std::string& what) const {
    const std::string message = file_ + ": " + what;
    raise_(message);
    // Keeps the [[noreturn]] promise: callers such as Member go on to use the value as if the
    // check had passed.
    throw std::runtime_error(message);  // a raise that returned
}

void DataReader::Fail(const std::string& field, const std::string& what) const {
    Fail(field + separator_ + what);
}

std::string DataReader::Join(const std::string& field, std::string_view key) {
    return field.empty() ? std::string(key) : field + "." + std::string(key);
}

std::string DataReader::Index(const std::string& field, std::size_t i) {
    return fmt::format("{}[{}]", field, i);
}

// On a value that is not an object, find gives end(), so the result is null and Member reports the
// key as missing.
const DataReader::json* DataReader::Optional(const json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const DataReader::json& DataReader::Member(const json& object, const std::string& field,
                                           const char* key) const {
    const json* v = Optional(object, key);
    if (!v) Fail(Join(field, key), "missing");
    return *v;
}

const DataReader::json& DataReader::Object(const json& v, const std::string& field) const {
    if (!v.is_object()) Fail(field, "expected an object");
    return v;
}

const DataReader::json& DataReader::List(const json& v, const std::string& field) const {
    if (!v.is_array()) Fail(field, "expected a list");
    return v;
}

std::string DataReader::Text(const json& v, const std::string& field, bool allowEmpty) const {
    if (!v.is_string() || (!allowEmpty && v.get_ref<const std::string&>().empty()))
        Fail(field, allowEmpty ? "expected a text" : "expected a non-empty text");
    return v.get<std::string>();
}

float DataReader::Number(const json& v, const std::string& field) const {
    if (!v.is_number()) Fail(field, "expected a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) Fail(field, "expected a finite number");
    return static_cast<float>(d);
}

float DataReader::NumberAtLeast(const json& v, const std::string& field, float min, bool strictly) const {
    const float f = Number(v, field);
    // With min 0, a value of 0 passes unless `strictly` is set.
    if (strictly ? !(f > min) : !(f >= min))
        Fail(field, fmt::format("expected a number {} {}", strictly ? "above" : "at least", min));
    return f;
}

int DataReader::Whole(const json& v, const std::string& field, long long min) const {
    // 3.0 is stored as a float and refused. The unsigned test catches values too big for long
    // long: 18446744073709551615 would read as -1 and pass a min of -5.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > INT_MAX ||
        (v.is_number_unsigned() && v.get<unsigned long long>() > INT_MAX))
        Fail(field, fmt::format("expected a whole number from {} to {}", min, INT_MAX));
    return v.get<int>();
}

bool DataReader::Flag(const json& v, const std::string& field) const {
    if (!v.is_boolean()) Fail(field, "expected true or false");
    return v.get<bool>();
}

glm::vec3 DataReader::Vector(const json& v, const std::string& field) const {
    if (!v.is_array() || v.size() != 3) Fail(field, "expected [x, y, z]");
    // Each component carries its own index, so a text in the middle of `pos` is reported at
    // pos[1].
    return {Number(v[0], Index(field, 0)), Number(v[1], Index(field, 1)), Number(v[2], Index(field, 2))};
}

void DataReader::Known(const json& object, const std::string& field,
                       std::initializer_list<const char*> keys) const {
    // Needs a JSON object, since key() throws on the elements of a list; check with Object first.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool known =
            std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
        if (!known) Fail(Join(field, it.key()), "unknown field");
    }
}
