#pragma once
// The social SDK: initialised with no callbacks at the start of each level.

namespace fr {

class Log;

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    // No callbacks; may be called again at every level start.
    virtual void initialize() = 0;
    virtual bool initialized() const = 0;
};

// The local stand-in of the desktop and web builds: no account, no network. Logs its first
// initialisation and counts all of them.
class LocalSocialSdk final : public SocialSdk {
public:
    explicit LocalSocialSdk(Log& log) : log_(log) {}
    void initialize() override;
    bool initialized() const override { return initializeCalls_ > 0; }
    int initializeCalls() const { return initializeCalls_; }

private:
    Log& log_;
    int initializeCalls_ = 0;
};

// Test double: counts the calls.
class CountingSocialSdk final : public SocialSdk {
public:
    void initialize() override { ++initializeCalls; }
    bool initialized() const override { return initializeCalls > 0; }
    int initializeCalls = 0;
};

}  // namespace fr
