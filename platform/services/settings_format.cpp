/*
 * Turns the settings map into sorted JSON text and back, and checks or repairs UTF-8. Writing
 * splits the map by type into three lists that point into it, sorts each by key and appends them
 * to one string. Reading feeds the parser's events to a handler that tracks depth, section and
 * current key, and stops at the first fault with one message. The quoting used for the document
 * also serves those messages, so odd bytes in a key cannot break them.
 */
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/settings.hpp"
#include "platform/services/text.hpp"

namespace fr {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 if it is not one.
std::size_t utf8SequenceLength(std::string_view s) {
    // `s` must not be empty; the callers check that a byte is left before they call.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF)
        length = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;   // no overlong forms
        if (b0 == 0xED) high = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;
        if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and this check also keeps the
    // reads below within bounds.
    if (s.size() < length) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 < low || b1 > high) return 0;
    // Later bytes need only the top bits 10. For E2 82 AC, E2 gives length 3, 82 lies within 80 to
    // BF and AC passes here, so the result is 3.
    for (std::size_t i = 2; i < length; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    return length;
}

// Appends the UTF-8 sequence at text[i], or U+FFFD for a byte that starts none, and steps
// `i` past what it read.
void appendSequence(std::string& out, std::string_view text, std::size_t& i) {
    const std::size_t length = utf8SequenceLength(text.substr(i));
    // Only one byte is stepped over, so each stray byte gets its own replacement: E2 82 followed
    // by "A" becomes two U+FFFD and then "A".
    if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
    } else {
        out.append(text.data() + i, length);
        i += length;
    }
}

// Whatever bytes come in, the result is a valid JSON string in UTF-8: control characters are
// escaped and invalid bytes replaced.
void appendQuoted(std::string& out, std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain printable ASCII goes over in one piece.
        std::size_t run = i;
        while (run < text.size()) {
            const auto p = static_cast<unsigned char>(text[run]);
            if (p < 0x20 || p >= 0x7F || p == '"' || p == '\\') break;
            ++run;
        }
        if (run > i) {
            out.append(text.data() + i, run - i);
            i = run;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // This call moves `i` itself, so the `++i` at the end of the loop must be skipped.
            appendSequence(out, text, i);
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// Reads a JSON number token as the nearest 32-bit float; false if it lies outside the
// float range (it would be infinite or, below the smallest denormal, zero).
bool parseFloatToken(std::string_view token, float& value) {
#if defined(__EMSCRIPTEN__)
    // libc++ 13 has no from_chars for floats.
    char buffer[128];
    // strtof needs a terminated text and the token is only a view, so it is copied: up to 127
    // bytes into the buffer, longer ones into this string.
    std::string copy;
    const char* text = buffer;
    if (token.size() < sizeof buffer) {
        std::memcpy(buffer, token.data(), token.size());
        buffer[token.size()] = '\0';
    } else {
        copy.assign(token);
        text = copy.c_str();
    }
    // strtof does not reset errno on success, so an old ERANGE would be taken for its own.
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(parsed)) return false;
    // ERANGE may also be set for denormals, which are valid values here; only a result of zero
    // means the figure was too small.
    if (errno == ERANGE && parsed == 0.0f) return false;
    value = parsed;
    return true;
#else
    float parsed = 0.0f;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), parsed);
    // The end pointer must reach the end of the token, or a number followed by other characters
    // would pass.
    if (result.ec != std::errc() || result.ptr != token.data() + token.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
#endif
}

// A whole number such as 3 is written without a decimal point and comes back as an integer event,
// which the handler accepts in the floats section.
void appendFloat(std::string& out, float value) {
    if (value == 0.0f && std::signbit(value)) {
        out += "-0.0";  // "-0" would read back as the integer 0
        return;
    }
#if defined(__EMSCRIPTEN__)
    // libc++ 13 has no to_chars for floats: the same form, worked out (7550, not 7.55e+03).
    out += shortestFloatForm(value);
#else
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
#endif
}

// A key or text shown in a message: at most 64 bytes, on one line.
std::string shown(std::string_view text) {
    std::string out;
    // The cut may split a UTF-8 sequence; quoting then replaces the broken bytes. Escapes can make
    // the shown text longer than 64 bytes.
    appendQuoted(out, text.substr(0, 64));
    // Goes in front of the closing quote, so the dots stand inside the quotes.
    if (text.size() > 64) out.insert(out.size() - 1, "...");
    return out;
}

// Message text of the JSON parser on one line, without its own prefix.
std::string oneLine(std::string_view text) {
    // The library's messages begin with an exception name in square brackets, which is dropped
    // here.
    if (auto bracket = text.find("] "); bracket != std::string_view::npos && text.substr(0, 1) == "[")
        text.remove_prefix(bracket + 2);
    // Cut first and repaired after, since the cut itself can split a sequence.
    std::string out = validUtf8(text.substr(0, 240));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

// The order matters: the values index the `expected` table in wrongValue and pick the bits of
// `seenSections_`.
enum class Section { none, ints, floats, texts };

const char* sectionName(Section section) {
    switch (section) {
        case Section::ints:
            return "ints";
        case Section::floats:
            return "floats";
        case Section::texts:
            return "texts";
        default:
            return "";
    }
}

// Builds the map from the parser's events; any fault stops the parse at once (the parser
// then returns false), so a document of a million keys costs no more than its first fault.
class SettingsSax {
public:
    using json = nlohmann::json;

    // After a fault this still holds the entries read before it, so use it only when the parse
    // succeeded.
    SettingsMap values;
    std::string error;

    bool null() { return wrongValue("null"); }
    bool boolean(bool) { return wrongValue("true/false"); }
    // The parser sends integers with a minus sign here and the others to number_unsigned, so both
    // need the same section rules.
    bool number_integer(json::number_integer_t value) {
        if (!atValue()) return false;
        switch (section_) {
            case Section::ints:
                if (value < INT32_MIN || value > INT32_MAX) return notAnInt();
                return add(static_cast<std::int32_t>(value));
            case Section::floats:
                return add(static_cast<float>(value));
            default:
                return wrongValue("a number");
        }
    }
    bool number_unsigned(json::number_unsigned_t value) {
        if (!atValue()) return false;
        switch (section_) {
            case Section::ints:
                // The limit is cast to the unsigned type so that the comparison has no sign mix:
                // 2147483647 passes and 2147483648 is refused.
                if (value > static_cast<json::number_unsigned_t>(INT32_MAX)) return notAnInt();
                return add(static_cast<std::int32_t>(value));
            case Section::floats:
                return add(static_cast<float>(value));
            default:
                return wrongValue("a number");
        }
    }
    // Works from the token and not from the parser's double, because rounding to double and then
    // to float can miss the nearest float.
    bool number_float(json::number_float_t, const json::string_t& token) {
        if (!atValue()) return false;
        switch (section_) {
            case Section::ints:
                // Anything written with a fraction or exponent lands here, so 5.0 and 1e3 are
                // refused as ints although they are whole.
                return notAnInt();
            case Section::floats: {
                float value = 0.0f;
                if (parseFloatToken(token, value)) return add(value);
                // For example 1e39. The key is remembered so that a later readable value for it is
                // still refused as a duplicate.
                skipped_.insert(std::move(key_));  // outside the float range: reads as absent
                return true;
            }
            default:
                return wrongValue("a number");
        }
    }
    bool string(json::string_t& text) {
        if (!atValue()) return false;
        if (section_ != Section::texts) return wrongValue("a text");
        if (text.size() > SettingsLimits::maxTextBytes)
            return fail("texts " + shown(key_) + " is longer than " + toText(SettingsLimits::maxTextBytes) + " bytes");
        return add(std::move(text));
    }
    bool binary(json::binary_t&) { return wrongValue("binary"); }

    // Depth 0 is outside the document, 1 inside the top-level object and 2 inside a section. An
    // object within a section is refused, so the depth never passes 2.
    bool start_object(std::size_t) {
        if (depth_ == 0) {
            depth_ = 1;
            return true;
        }
        if (depth_ == 1) {
            depth_ = 2;
            return true;
        }
        return wrongValue("an object");
    }
    bool end_object() {
        --depth_;
        section_ = Section::none;
        return true;
    }
    bool start_array(std::size_t) { return wrongValue("an array"); }
    bool end_array() { return true; }

    bool key(json::string_t& name) {
        if (depth_ == 1) {
            Section section = name == "ints"     ? Section::ints
                              : name == "floats" ? Section::floats
                              : name == "texts"  ? Section::texts
                                                 : Section::none;
            if (section == Section::none)
                return fail("unknown member " + shown(name) +
                            " at the top level (expected \"ints\", \"floats\" or \"texts\")");
            // ints, floats and texts use bits 2, 4 and 8, so a section that comes a second time is
            // caught even if the first was empty.
            const unsigned bit = 1u << static_cast<unsigned>(section);
            if (seenSections_ & bit) return fail(shown(name) + " appears twice");
            seenSections_ |= bit;
            section_ = section;
            return true;
        }
        if (name.size() > SettingsLimits::maxKeyBytes)
            return fail(std::string("a key in ") + sectionName(section_) + " is longer than " +
                        toText(SettingsLimits::maxKeyBytes) + " bytes");
        // Counts across all sections, including keys whose float is later skipped. The count is
        // raised before the test, so exactly maxKeys keys are allowed.
        if (++keyCount_ > SettingsLimits::maxKeys)
            return fail("more than " + toText(SettingsLimits::maxKeys) + " keys");
        // The value event that follows uses this key and may move it away, so it is valid for one
        // value only.
        key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& fault) {
        if (error.empty()) error = "not JSON: " + oneLine(fault.what());
        return false;
    }

private:
    bool fail(std::string message) {
        // The first message wins, as it names the cause. Returning false makes the parser stop.
        if (error.empty()) error = std::move(message);
        return false;
    }
    // A scalar at the top level or directly in it is a shape fault, not a value fault.
    bool atValue() {
        if (depth_ == 0) return fail("the top level is not an object");
        if (depth_ == 1) return fail(std::string("\"") + sectionName(section_) + "\" is not an object");
        return true;
    }
    bool wrongValue(const char* what) {
        if (!atValue()) return false;
        // Indexed by Section. A true under the key Gold in ints gives: ints "Gold" is true/false,
        // not an integer.
        static const char* const expected[] = {"", "an integer", "a number", "a text"};
        return fail(std::string(sectionName(section_)) + " " + shown(key_) + " is " + what + ", not " +
                    expected[static_cast<int>(section_)]);
    }
    bool notAnInt() { return fail("ints " + shown(key_) + " is not an integer in the 32-bit range"); }
    bool add(SettingsValue value) {
        if (skipped_.count(key_) != 0) return fail("key " + shown(key_) + " appears twice");
        // One map takes all three sections, so a key in both ints and texts clashes here. The
        // message reads the key from the map entry, which holds it whether or not the insertion
        // happened.
        auto [it, inserted] = values.try_emplace(std::move(key_), std::move(value));
        if (!inserted) return fail("key " + shown(it->first) + " appears twice");
        return true;
    }

    int depth_ = 0;
    Section section_ = Section::none;
    unsigned seenSections_ = 0;
    std::size_t keyCount_ = 0;
    std::string key_;
    std::unordered_set<std::string> skipped_;
};

// Points into the map being written, so the map must not change while entries exist.
struct Entry {
    std::string_view key;
    const SettingsValue* value;
};

// Byte order of the keys, as std::string compares them, eight bytes at a time: sorting a
// thousand keys with a shared prefix ("SilosLevel_") costs a third of memcmp's time.
bool keyLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // On a little-endian machine the first character lands in the lowest byte. Swapping makes it
    // the highest, so comparing the integers gives the same order as comparing the bytes from left
    // to right.
    for (; i + 8 <= common; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y);
    }
#endif
    // Handles the last bytes, up to seven after the loop above, or the whole text where that loop
    // is not compiled. Unsigned comparison puts bytes from 0x80 up after ASCII.
    for (; i < common; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    // When one key is a prefix of the other, the shorter comes first: "Silo" before "Silos".
    return a.size() < b.size();
}

void appendSection(std::string& out, const char* name, std::vector<Entry>& entries, bool last) {
    // The hash map has no fixed order; sorting makes equal contents give equal text.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return keyLess(a.key, b.key); });
    out += "  \"";
    out += name;
    out += "\": {";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out += i == 0 ? "\n    " : ",\n    ";
        appendQuoted(out, entries[i].key);
        out += ": ";
        const SettingsValue& value = *entries[i].value;
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            // The longest value, -2147483648, takes 11 characters, so the conversion cannot run
            // out of room.
            char buffer[16];
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
            out.append(buffer, result.ptr);
        } else if (const auto* real = std::get_if<float>(&value)) {
            appendFloat(out, *real);
        } else {
            appendQuoted(out, std::get<std::string>(value));
        }
    }
    // An empty section is still written, as {} on one line, so the document has all three members.
    out += entries.empty() ? "}" : "\n  }";
    out += last ? "\n" : ",\n";
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// The result can be longer than the input, as one invalid byte becomes three: "a", FF, "b" grows
// from 3 bytes to 5. Valid text comes back unchanged.
std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) appendSequence(out, text, i);
    return out;
}

std::string serializeSettings(const SettingsMap& values) {
    std::vector<Entry> ints, floats, texts;
    // Only a reservation to save regrowing; escapes can push the text past it and the string then
    // grows.
    std::size_t estimate = 64;
    for (const auto& entry : values) {
        estimate += entry.first.size() + 24;
        if (std::holds_alternative<std::int32_t>(entry.second)) {
            ints.push_back({entry.first, &entry.second});
        } else if (const auto* real = std::get_if<float>(&entry.second)) {
            // JSON has no form for NaN or infinity, so such an entry is dropped and reads as
            // absent next time.
            if (std::isfinite(*real)) floats.push_back({entry.first, &entry.second});
        } else {
            estimate += std::get<std::string>(entry.second).size();
            texts.push_back({entry.first, &entry.second});
        }
    }
    std::string out;
    out.reserve(estimate);
    out += "{\n";
    appendSection(out, "ints", ints, false);
    appendSection(out, "floats", floats, false);
    appendSection(out, "texts", texts, true);
    out += "}\n";
    return out;
}

std::optional<SettingsMap> parseSettings(std::string_view document, std::string* error) {
    // Leaves `error` alone when it is null, so callers that need no reason can pass nothing.
    auto refuse = [error](std::string message) -> std::optional<SettingsMap> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    // Checked before parsing, so an oversized document costs no parse.
    if (document.size() > SettingsLimits::maxDocumentBytes)
        return refuse("the document is " + toText(document.size()) + " bytes, more than the " +
                      toText(SettingsLimits::maxDocumentBytes) + " allowed");
    // Gives a blank document its own message in place of the parser's syntax error.
    if (document.find_first_not_of(" \t\r\n") == std::string_view::npos) return refuse("the document is empty");
    SettingsSax sax;
    const bool ok = nlohmann::json::sax_parse(document.data(), document.data() + document.size(), &sax,
                                              nlohmann::json::input_format_t::json, /*strict*/ true,
                                              /*ignore_comments*/ false);
    if (!ok) return refuse(sax.error.empty() ? std::string("not JSON") : std::move(sax.error));
    // A member is not moved implicitly on return; without std::move the whole map would be copied.
    return std::move(sax.values);
}

}  // namespace fr
