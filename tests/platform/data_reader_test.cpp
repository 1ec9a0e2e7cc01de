// The shared reader of data files: every fault is the loader's own error type and names the file and
// the field, in the loader's notation.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/DataReader.h"

namespace {

using nlohmann::json;

// A type apart from std::runtime_error lets FaultOf tell the loader's own fault from any other
// exception.
struct LoaderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message a read fails with, or "" when it succeeds.
std::string FaultOf(const std::function<void()>& read) {
    // Only LoaderError is caught: a fault of another type, such as one from the JSON library,
    // escapes and fails the test.
    try {
        read();
    } catch (const LoaderError& e) {
        return e.what();
    }
    // No expected message is empty, so a check that wrongly lets a value pass shows up as a
    // mismatch.
    return "";
}

TEST(DataReaderTest, EachCheckNamesTheFileAndTheFieldOfItsFault) {
    const DataReader r("clips.json", &RaiseAs<LoaderError>);
    // The values sit just outside what the checks accept: 2147483648 is one above the largest
    // 32-bit int, 1.5 is not whole, and [1, 2] lacks a third number.
    const json doc = json::parse(R"({"a": {"b": [1, "x", 2147483648, 1.5, [1, 2]], "t": "", "f": 3}})");
    // These are references into doc, not copies, because the address comparison at the end depends
    // on it.
    const json& a = doc["a"];
    const json& b = a["b"];
    const std::string bf = DataReader::Join("a", "b");
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { r.Member(a, "a", "c"); }, "clips.json: a.c: missing"},
        {[&] { r.Member(doc, "", "z"); }, "clips.json: z: missing"},
        {[&] { r.Object(b, bf); }, "clips.json: a.b: expected an object"},
        {[&] { r.List(a, "a"); }, "clips.json: a: expected a list"},
        {[&] { r.Text(a["t"], "a.t", false); }, "clips.json: a.t: expected a non-empty text"},
        {[&] { r.Text(b[0], DataReader::Index(bf, 0), true); }, "clips.json: a.b[0]: expected a text"},
        {[&] { r.Number(b[1], DataReader::Index(bf, 1)); }, "clips.json: a.b[1]: expected a number"},
        {[&] { r.NumberAtLeast(b[0], "n", 1.0f, true); }, "clips.json: n: expected a number above 1"},
        {[&] { r.NumberAtLeast(b[0], "n", 2.0f, false); }, "clips.json: n: expected a number at least 2"},
        {[&] { r.Whole(b[2], "w", 0); }, "clips.json: w: expected a whole number from 0 to 2147483647"},
        {[&] { r.Whole(b[3], "w", 1); }, "clips.json: w: expected a whole number from 1 to 2147483647"},
        {[&] { r.Flag(a["f"], "a.f"); }, "clips.json: a.f: expected true or false"},
        {[&] { r.Vector(b[4], "v"); }, "clips.json: v: expected [x, y, z]"},
        {[&] {
             r.Known(a, "a", {"b", "t"});
         },
         "clips.json: a.f: unknown field"},
        {[&] { r.Fail("is not valid JSON"); }, "clips.json: is not valid JSON"},
    };
    // The reads capture r, doc's parts and bf by reference and run only here, while those are
    // still alive.
    for (const auto& c : cases)
        EXPECT_EQ(FaultOf(c.read), c.message);
    // What passes its check is returned as it stands.
    EXPECT_EQ(r.Whole(b[0], "w", 0), 1);
    // Equal addresses show that Member hands back the element inside the document rather than a
    // copy.
    EXPECT_EQ(&r.Member(a, "a", "b"), &b);
    // An absent field gives null here, where Member raises "missing" for the same key.
    EXPECT_EQ(DataReader::Optional(a, "c"), nullptr);
}

TEST(DataReaderTest, ALoadersOwnSeparatorStandsBetweenFieldAndFault) {
    // The third argument replaces only the ": " between field and fault; the one after the file
    // name stays.
    const DataReader r("presets.json", &RaiseAs<LoaderError>, " ");
    EXPECT_EQ(FaultOf([&] { r.Fail("male[0].name", "is missing"); }),
              "presets.json: male[0].name is missing");
}

}  // namespace
