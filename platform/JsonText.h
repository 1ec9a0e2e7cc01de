#pragma once
// Reading a JSON data file whose faults must be reported to the person who edits it. Every fault the
// parser can raise (bad syntax, a number out of range such as 1e400, invalid UTF-8) comes back as a
// JsonFault naming where it was met, in the same notation the loaders use for their own checks
// ("categories[2].products[4].price"), instead of escaping as a library exception that names no file.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

struct JsonFault {
    std::string field;   // empty when the fault lies outside any value (an empty file, a missing brace)
    std::string reason;  // "not valid JSON (...)" or "number out of range (...)"
};

class JsonText {
public:
    // Anything but whitespace after the value is a fault, a NUL byte and what follows it included.
    static std::optional<nlohmann::json> Parse(std::string_view text, JsonFault& fault);
    // The text holds a NUL byte. The parser takes one for the end of the text and would accept a valid
    // value followed by a NUL and garbage; JSON has no place for one, so such a text is not JSON.
    static bool HasNul(std::string_view text);
};
