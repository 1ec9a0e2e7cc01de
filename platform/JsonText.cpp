#include "platform/JsonText.h"

#include <vector>

namespace {

using nlohmann::json;

// Walks the text again after a failed parse, only to learn which value the parser was in when it gave
// up: the key or index of every enclosing object and list.
class FieldTracker : public nlohmann::json_sax<json> {
public:
    const std::string& field() const { return field_; }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        if (!frames_.empty()) frames_.back().key = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        for (const Frame& f : frames_) {
            if (f.list) {
                field_ += "[" + std::to_string(f.index) + "]";
            } else if (!f.key.empty()) {
                field_ += (field_.empty() ? "" : ".") + f.key;
            }
        }
        return false;
    }

private:
    struct Frame {
        bool list = false;
        std::size_t index = 0;  // in a list: the element being read
        std::string key;        // in an object: the member being read
    };

    bool Value() {
        if (!frames_.empty() && frames_.back().list) ++frames_.back().index;
        return true;
    }
    bool Open(bool list) {
        frames_.push_back(Frame{list, 0, {}});
        return true;
    }
    bool Close() {
        if (!frames_.empty()) frames_.pop_back();
        return Value();
    }

    std::vector<Frame> frames_;
    std::string field_;
};

// The library's message without its "[json.exception.parse_error.101] " tag.
std::string Untagged(const char* what) {
    const std::string text = what;
    const std::size_t end = text.find("] ");
    return text.rfind("[json.exception.", 0) == 0 && end != std::string::npos ? text.substr(end + 2) : text;
}

}  // namespace

bool JsonText::HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

std::optional<json> JsonText::Parse(std::string_view text, JsonFault& fault) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        FieldTracker tracker;
        json::sax_parse(text.substr(0, nul), &tracker);
        fault.field = tracker.field();
        fault.reason = "not valid JSON (a NUL byte at offset " + std::to_string(nul) + ")";
        return std::nullopt;
    }
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        FieldTracker tracker;
        json::sax_parse(text, &tracker);
        fault.field = tracker.field();
        // The parser's "number overflow": the text is valid JSON, the number too big to hold.
        const bool outOfRange = dynamic_cast<const json::out_of_range*>(&e) != nullptr;
        fault.reason = (outOfRange ? "number out of range (" : "not valid JSON (") + Untagged(e.what()) + ")";
        return std::nullopt;
    }
}
