/*
 * Turns an asset name into text or a parsed document, reporting a refusal as a reason string
 * rather than an exception. A read passes through checkName, then display, which joins the name to
 * the root, then readFileWithin under the size cap; readJson hands the resulting text to
 * parseJsonText. There the parser drives DepthLimitedSax, which forwards its events to nlohmann's
 * builder and keeps the message until parseJsonText copies it out. The root folder is the only
 * state that outlasts a call.
 */
#include "platform/scene_file/asset_files.hpp"

#include <nlohmann/json.hpp>

#include "platform/services/file_io.hpp"

namespace fr {
namespace {

// Builds the document through nlohmann's own DOM builder, refusing nesting past the cap
// before it is built and keeping the parser's message.
class DepthLimitedSax {
public:
    using Json = nlohmann::json;
    // The false turns off exceptions inside the builder, so a failure comes back as a return
    // value.
    explicit DepthLimitedSax(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    // A close undoes the count its start made, so only containers still open count towards the cap
    // and siblings do not add up.
    bool end_object() { return --depth_, dom_.end_object(); }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() { return --depth_, dom_.end_array(); }
    template <class Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& ex) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."; the text
        // read may hold any bytes, the message only printable ASCII.
        std::string what = ex.what();
        if (std::size_t at = what.find(" at line "); at != std::string::npos)
            what = what.substr(at + 4);
        else if (what.rfind("[json.exception.", 0) == 0 && what.find("] ") != std::string::npos)
            what = what.substr(what.find("] ") + 2);
        for (char& ch : what)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f) ch = '?';
        message_ = what;
        return false;
    }

    const std::string& message() const { return message_; }

private:
    // Counts before the builder sees the container: level 64 is accepted, the 65th is not. A false
    // return ends the parse without a call to parse_error, so the message set here survives.
    bool deeper() {
        if (++depth_ <= AssetFiles::kMaxJsonDepth) return true;
        message_ = "nested more than " + std::to_string(AssetFiles::kMaxJsonDepth) + " levels deep";
        return false;
    }
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int depth_ = 0;
    std::string message_;
};

}  // namespace

// The result is also the path that read opens, not just a label for messages.
std::string AssetFiles::display(std::string_view relative) const {
    if (root_.empty()) return std::string(relative);
    std::string out = root_;
    if (out.back() != '/') out += '/';
    out += relative;
    return out;
}

bool AssetFiles::checkName(std::string_view relative, std::string& why) {
    if (relative.empty()) return why = "an empty file name", false;
    if (relative.front() == '/') return why = "an absolute path is not an asset name", false;
    // The cast keeps UTF-8 bytes, which are negative where char is signed, from passing for
    // control characters.
    for (char ch : relative) {
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f)
            return why = "a file name holds a control character", false;
        if (ch == '\\') return why = "use forward slashes in asset names", false;
        if (ch == ':') return why = "a drive or scheme is not an asset name", false;
    }
    // Cuts off one segment per turn. "a//b" and "a/" both yield an empty part and are refused,
    // while "a..b" passes because only a whole segment of dots counts.
    std::string_view rest = relative;
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part.empty()) return why = "an empty folder name in the path", false;
        if (part == "..") return why = "a path may not climb out of the assets folder (\"..\")", false;
        if (part == ".") return why = "a path may not hold \".\" segments", false;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return true;
}

bool AssetFiles::read(std::string_view relative, std::string& text, std::string& why) const {
    if (!checkName(relative, why)) return false;
    const FileReadResult result = readFileWithin(display(relative), kMaxFileBytes, text);
    if (result.ok()) return true;
    why = result.status == FileReadStatus::missing ? "missing or cannot be opened" : result.reason(kMaxFileBytes);
    return false;
}

bool AssetFiles::readJson(std::string_view relative, JsonValue& out, std::string& why) const {
    std::string text;
    if (!read(relative, text, why)) return false;
    if (!parseJsonText(text, out, why)) return why = "not JSON: " + why, false;
    return true;
}

bool parseJsonText(std::string_view text, JsonValue& out, std::string& why) {
    out = JsonValue();
    DepthLimitedSax sax(out);
    // The first flag makes text after the document an error, the second lets comments through.
    bool ok = JsonValue::sax_parse(text, &sax, nlohmann::json::input_format_t::json, true, true);
    if (!ok) {
        // A parse that stops halfway has already built part of the document in out, so it is reset
        // to null.
        out = JsonValue();
        why = sax.message().empty() ? "cannot be parsed" : sax.message();
    }
    return ok;
}

}  // namespace fr
