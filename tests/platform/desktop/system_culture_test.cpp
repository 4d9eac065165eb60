/*
 * Checks how a culture name is picked from LC_ALL, LC_MONETARY and LANG. The fixture saves the
 * three variables, clears them before each test and restores them afterwards, so the machine's own
 * locale cannot decide a result. The tests then set variables and call fr::systemCulture directly,
 * or pass it to fr::resolveCulture with an empty name.
 */
#include "platform/desktop/system_culture.hpp"
#include "platform/services/log.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// The environment decides the desktop's system culture; each case sets it and puts it back.
class SystemCulture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // An empty optional records "not set", which differs from "set to an empty text". The
            // value is copied because a later setenv or unsetenv may invalidate what getenv
            // returned.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        clearEnvironment();
        log_.setEcho(nullptr);
    }
    static void clearEnvironment() {
        for (const char* name : kVariables) unsetenv(name);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVariables[i]);
        }
    }
    static constexpr const char* kVariables[] = {"LC_ALL", "LC_MONETARY", "LANG"};
    std::vector<std::optional<std::string>> saved_;
    fr::Log log_;
};

TEST_F(SystemCulture, FromTheEnvironment) {
    const struct {
        const char* variable;
        const char* value;
        const char* culture;
        bool logs;
    } cases[] = {
        {"LANG", "pt_BR.UTF-8", "pt-BR", false}, {"LC_MONETARY", "de_DE.UTF-8@euro", "de-DE", false},
        {"LC_ALL", "ja_JP", "ja-JP", false},     {"LANG", "C", "en-US", false},
        {"LANG", "C.UTF-8", "en-US", false},     {"LANG", "POSIX", "en-US", false},
        {"LANG", "xx_YY.UTF-8", "en-US", true},  // no such locale installed
    };
    for (const auto& c : cases) {
        clearEnvironment();
        log_.clear();
        setenv(c.variable, c.value, 1);
        EXPECT_EQ(fr::systemCulture(log_).name, c.culture) << c.value;
        // The log is cleared for each row, so the count covers this call alone: "C" and "POSIX"
        // give en-US silently, while xx_YY gives en-US with one entry.
        EXPECT_EQ(log_.recent().size(), c.logs ? 1u : 0u) << c.value;
    }
    unsetenv("LANG");
    EXPECT_EQ(fr::resolveCulture("", log_, fr::systemCulture).name, "en-US");
}

TEST_F(SystemCulture, PrecedenceOfTheVariables) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MONETARY", "pt_BR.UTF-8", 1);
    EXPECT_EQ(fr::systemCulture(log_).name, "pt-BR");
    // LC_MONETARY has just beaten LANG; LC_ALL now beats both while they are still set.
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(fr::resolveCulture("", log_, fr::systemCulture).name, "en-GB");
}
