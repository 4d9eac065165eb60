/*
 * Pins the text form of stored settings by writing maps with serializeSettings and reading them
 * with parseSettings. Round-trip cases go through roundTrip and compare the map that comes back
 * with the one that went in. Other cases hand the parser literal text and check the values it
 * yields, or the refusal and the wording of its message. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/services/settings.hpp"

namespace fr {
namespace {

// Copies the bytes so that floats are compared by representation: 0.0f == -0.0f is true, yet their
// bits are 0x00000000 and 0x80000000. Reading the float through an integer pointer instead would
// break the aliasing rules.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A refused document records a failure with the parser's message and gives an empty map, so the
// calling test goes on without dereferencing an empty result.
SettingsMap roundTrip(const SettingsMap& values) {
    std::string error;
    auto back = parseSettings(serializeSettings(values), &error);
    EXPECT_TRUE(back) << error;
    return back ? *back : SettingsMap{};
}

TEST(SettingsFormat, DocumentIsSortedAndReadable) {
    SettingsMap values{{"Money", 12.5f},
                       {"Golden", std::int32_t{5}},
                       {"CurrentLevelSaved", std::int32_t{-3}},
                       {"harvestID", std::string("Harvester_A")}};
    // The whole text is compared, which fixes the indentation, the order of the sections and the
    // key order inside them: CurrentLevelSaved comes before Golden although the map above lists
    // Golden first.
    EXPECT_EQ(serializeSettings(values),
              "{\n"
              "  \"ints\": {\n"
              "    \"CurrentLevelSaved\": -3,\n"
              "    \"Golden\": 5\n"
              "  },\n"
              "  \"floats\": {\n"
              "    \"Money\": 12.5\n"
              "  },\n"
              "  \"texts\": {\n"
              "    \"harvestID\": \"Harvester_A\"\n"
              "  }\n"
              "}\n");
    // Empty sections are written as {} rather than left out, so all three names appear even for an
    // empty map.
    EXPECT_EQ(serializeSettings({}), "{\n  \"ints\": {},\n  \"floats\": {},\n  \"texts\": {}\n}\n");
    EXPECT_EQ(roundTrip(values), values);
}

TEST(SettingsFormat, FloatsReadBackBitExactInShortestForm) {
    // These sit at the edges of the format: the largest and smallest normal values, subnormals
    // such as FLT_MIN / 3, and both zeros. 16777216 is 2^24, from where neighbouring floats lie 2
    // apart, so 16777218 is the very next one. nextafter gives the smallest step above 1.
    const float cases[] = {0.1f,
                           1.0f / 3.0f,
                           FLT_MAX,
                           -FLT_MAX,
                           FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           -std::numeric_limits<float>::denorm_min(),
                           FLT_MIN / 3.0f,
                           0.0f,
                           -0.0f,
                           16777216.0f,
                           16777218.0f,
                           1e20f,
                           -123456.79f,
                           std::nextafter(1.0f, 2.0f)};
    for (float value : cases) {
        SettingsMap back = roundTrip({{"k", value}});
        // Presence and type are asserted before std::get, which throws when the variant holds
        // another alternative.
        ASSERT_TRUE(back.count("k")) << value;
        ASSERT_TRUE(std::holds_alternative<float>(back["k"])) << value;
        EXPECT_EQ(bitsOf(std::get<float>(back["k"])), bitsOf(value)) << value;
    }
    // The newline in the pattern makes the match end with the number, so a longer spelling such as
    // 0.100000001 fails. The next line does the same for -0.0, which must keep its sign.
    EXPECT_NE(serializeSettings({{"k", 0.1f}}).find("\"k\": 0.1\n"), std::string::npos);
    EXPECT_NE(serializeSettings({{"k", -0.0f}}).find("\"k\": -0.0\n"), std::string::npos);
    // Not finite: left out of the document.
    EXPECT_TRUE(roundTrip({{"k", std::numeric_limits<float>::infinity()}}).empty());
    // An empty map would also come back from a refused document; the check inside roundTrip tells
    // the two apart.
    EXPECT_TRUE(roundTrip({{"k", std::numeric_limits<float>::quiet_NaN()}}).empty());
}

TEST(SettingsFormat, KeysAndTextsAreEscaped) {
    // The explicit length of 6 keeps the zero byte and what follows it, where a plain literal
    // would end at "nul". The accented text holds characters of two, three and four UTF-8 bytes.
    const std::string tricky[] = {"quote\"d",
                                  "back\\slash",
                                  "line\nbreak\ttab\r",
                                  std::string("nul\0in", 6),
                                  "\x01\x1f\x7f",
                                  "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x9C",
                                  "/slash",
                                  ""};
    SettingsMap values;
    int i = 0;
    // Each text is used as key and as value, so both are escaped. The numbered suffix keeps the
    // keys distinct and gives the empty text the key "#7".
    for (const auto& text : tricky) values.emplace(text + "#" + std::to_string(i++), text);
    const std::string document = serializeSettings(values);
    // JSON allows no raw control characters in strings, so the newlines of the layout are the only
    // bytes below 0x20 accepted here. Without the cast, a signed char would make UTF-8 bytes such
    // as 0xC3 negative and fail the check.
    for (char c : document) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);
    EXPECT_EQ(roundTrip(values), values);

    // Hand-written escapes (a tester's file) read as the texts they stand for.
    auto parsed = parseSettings(R"({"texts": {"\u00e9\ud83d\ude9c": "\"\\\/\b\f\n\r\t\u0041"}})", nullptr);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(std::get<std::string>(parsed->at("\xC3\xA9\xF0\x9F\x9A\x9C")), "\"\\/\b\f\n\r\tA");

    // Invalid UTF-8 cannot be written as JSON; it becomes U+FFFD rather than breaking the file.
    SettingsMap bad{{"t", std::string("a\xff\xc3")}};
    // 0xFF can start no UTF-8 sequence and 0xC3 lacks its second byte, so each is replaced on its
    // own and two EF BF BD groups follow the "a".
    EXPECT_EQ(std::get<std::string>(roundTrip(bad)["t"]), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(SettingsFormat, HandWrittenNumbers) {
    auto parsed = parseSettings(
        R"({"floats": {"a": 12, "b": -3, "c": 1e3, "d": 2.5E-1, "big": 1e39, "tiny": 1e-50, "denormal": 1e-45},
            "ints": {"min": -2147483648, "max": 2147483647, "zero": -0}})",
        nullptr);
    ASSERT_TRUE(parsed);
    // The section decides the type, not the spelling: 12 has no fraction but is read as a float
    // because it stands under "floats".
    EXPECT_EQ(std::get<float>(parsed->at("a")), 12.0f);
    EXPECT_EQ(std::get<float>(parsed->at("b")), -3.0f);
    EXPECT_EQ(std::get<float>(parsed->at("c")), 1000.0f);
    EXPECT_EQ(std::get<float>(parsed->at("d")), 0.25f);
    // The smallest subnormal is about 1.4e-45, and 1e-45 rounds to it.
    EXPECT_EQ(std::get<float>(parsed->at("denormal")), std::numeric_limits<float>::denorm_min());
    // Outside the float range: absent, the rest of the document stands.
    EXPECT_EQ(parsed->count("big"), 0u);
    // 1e-50 would round to zero as a float, yet the key is dropped instead of being stored as 0.
    EXPECT_EQ(parsed->count("tiny"), 0u);
    EXPECT_EQ(std::get<std::int32_t>(parsed->at("min")), INT32_MIN);
    EXPECT_EQ(std::get<std::int32_t>(parsed->at("max")), INT32_MAX);
    EXPECT_EQ(std::get<std::int32_t>(parsed->at("zero")), 0);
    // Sections may be missing, and a byte-order mark with white space before the object is
    // accepted.
    EXPECT_TRUE(parseSettings("{}", nullptr));
    EXPECT_TRUE(parseSettings("\xEF\xBB\xBF {\"ints\": {}}\n", nullptr));
}

TEST(SettingsFormat, RefusesDamagedDocumentsAsAWhole) {
    struct Case {
        std::string document;
        const char* error;  // part of the message
    };
    // The rows cover broken JSON, a wrong layout of sections and single bad values. 1e400 is
    // beyond even a double and refuses the document, whereas 1e39, beyond float only, just loses
    // its key. That lost key still counts as seen: 1e39 under "floats" and 1 under "ints" with the
    // same name are a duplicate.
    const Case cases[] = {
        {"", "empty"},
        {"  \n", "empty"},
        {"{\"ints\": {\"Golden\": 5", "not JSON"},
        {"Golden=5", "not JSON"},
        {"{\"ints\": {\"a\": 1,}}", "not JSON"},
        {"{\"ints\": {\"a\": 1}} x", "not JSON"},
        {"{\"ints\": {\"a\": 1 /* c */}}", "not JSON"},
        {"{\"texts\": {\"a\": \"\xff\"}}", "not JSON"},
        {"{\"floats\": {\"a\": 1e400}}", "not JSON"},
        {"[]", "top level is not an object"},
        {"5", "top level is not an object"},
        {"\"text\"", "top level is not an object"},
        {"{\"ints\": 5}", "\"ints\" is not an object"},
        {"{\"floats\": []}", "\"floats\" is not an object"},
        {"{\"texts\": null}", "\"texts\" is not an object"},
        {"{\"version\": 1}", "unknown member \"version\""},
        {"{\"ints\": {}, \"ints\": {}}", "\"ints\" appears twice"},
        {"{\"ints\": {\"a\": 1.5}}", "ints \"a\" is not an integer"},
        {"{\"ints\": {\"a\": 1.0}}", "ints \"a\" is not an integer"},
        {"{\"ints\": {\"a\": 2147483648}}", "ints \"a\" is not an integer in the 32-bit range"},
        {"{\"ints\": {\"a\": -2147483649}}", "32-bit range"},
        {"{\"ints\": {\"a\": 99999999999999999999999}}", "32-bit range"},
        {"{\"ints\": {\"a\": \"5\"}}", "ints \"a\" is a text, not an integer"},
        {"{\"ints\": {\"a\": true}}", "ints \"a\" is true/false"},
        {"{\"floats\": {\"a\": \"1.5\"}}", "floats \"a\" is a text, not a number"},
        {"{\"floats\": {\"a\": null}}", "floats \"a\" is null"},
        {"{\"texts\": {\"a\": 5}}", "texts \"a\" is a number, not a text"},
        {"{\"texts\": {\"a\": {\"b\": 1}}}", "texts \"a\" is an object"},
        {"{\"texts\": {\"a\": [\"b\"]}}", "texts \"a\" is an array"},
        {"{\"ints\": {\"a\": 1, \"a\": 2}}", "key \"a\" appears twice"},
        {"{\"ints\": {\"a\": 1}, \"texts\": {\"a\": \"x\"}}", "key \"a\" appears twice"},
        {"{\"floats\": {\"a\": 1e39}, \"ints\": {\"a\": 1}}", "key \"a\" appears twice"},
        {"{\"ints\": {\"" + std::string(SettingsLimits::maxKeyBytes + 1, 'k') + "\": 1}}", "longer than 1024 bytes"},
        {"{\"texts\": {\"a\": \"" + std::string(SettingsLimits::maxTextBytes + 1, 'x') + "\"}}",
         "texts \"a\" is longer than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The cut to 80 characters keeps a failure readable, as the last row's document is over a
        // million bytes long.
        EXPECT_FALSE(parseSettings(c.document, &error)) << c.document.substr(0, 80);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.document.substr(0, 80) << " -> " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(SettingsFormat, HugeDocumentsAreRefusedQuickly) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;

    // One key beyond the limit, still under the size limit: counted and stopped in the parse.
    std::string manyKeys = "{\"ints\": {";
    // The <= makes one key more than allowed: with a limit of 100000 they run from k0 to k100000.
    for (std::size_t i = 0; i <= SettingsLimits::maxKeys; ++i) {
        if (i) manyKeys += ',';
        manyKeys += "\"k" + std::to_string(i) + "\":1";
    }
    manyKeys += "}}";
    // Guards the premise of the case: a document over the size limit would be refused for its size
    // and the key count would go untested.
    ASSERT_LT(manyKeys.size(), SettingsLimits::maxDocumentBytes);
    EXPECT_FALSE(parseSettings(manyKeys, &error));
    EXPECT_NE(error.find("more than 100000 keys"), std::string::npos) << error;

    // A 100 MB text and a million keys: refused on their size before any parsing.
    std::string hugeText = "{\"texts\": {\"a\": \"" + std::string(100u << 20, 'x') + "\"}}";
    EXPECT_FALSE(parseSettings(hugeText, &error));
    EXPECT_NE(error.find("more than the 8388608 allowed"), std::string::npos) << error;

    // Nesting a million deep does not recurse: the first nested object stops it.
    std::string deep(1000000, '[');
    // A million bytes is below the 8388608 limit, so this text gets past the size check and must
    // be stopped by its top-level array.
    EXPECT_FALSE(parseSettings(deep, &error));
    EXPECT_NE(error.find("top level is not an object"), std::string::npos) << error;

    // Loose bound, only to catch a hang (the work above takes milliseconds).
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace fr
