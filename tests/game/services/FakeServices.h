#pragma once
// Fakes of the publisher's and the analytics services that write every call into one list, so
// a test reads what both were told and in which order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"
#include "engine/services/PublisherService.h"

namespace tether::test {

struct ServiceCalls {
    std::vector<std::string> calls;
};

class FakePublisher final : public PublisherService {
public:
    explicit FakePublisher(ServiceCalls& log) : _log(log) {}
    void LevelStarted(int level) override { _log.calls.push_back("publisher started " + std::to_string(level)); }
    void LevelCompleted(int level, bool success) override {
        _log.calls.push_back("publisher completed " + std::to_string(level) + (success ? " won" : " lost"));
    }
    std::string PrivacyPolicyLink() const override { return link; }
    // What the real service does once its start-up has run.
    static void BecomeReady() { RaiseInitialized(); }

    std::string link = "https://publisher.example/privacy";

private:
    ServiceCalls& _log;
};

class FakeAnalytics final : public AnalyticsService {
public:
    explicit FakeAnalytics(ServiceCalls& log) : _log(log) {}
    void ProgressionEvent(ProgressionStatus status, const std::string& progression) override {
        _log.calls.push_back(std::string("analytics ") + StatusName(status) + " " + progression);
    }
    void DesignEvent(const std::string& eventId, const std::map<std::string, int>& fields) override {
        std::string call = "analytics design " + eventId;
        for (const auto& [key, value] : fields) call += " " + key + "=" + std::to_string(value);
        _log.calls.push_back(call);
    }
    std::string RemoteConfigValue(const std::string& key, const std::string& defaultValue) const override {
        const auto it = remote.find(key);
        return it == remote.end() ? defaultValue : it->second;
    }
    static void Update() { RaiseRemoteConfigUpdated(); }

    std::map<std::string, std::string> remote;

private:
    ServiceCalls& _log;
};

// Installs both fakes in the running engine; they go with it.
struct InstalledFakes {
    ServiceCalls log;
    FakePublisher* publisher;
    FakeAnalytics* analytics;

    InstalledFakes() {
        auto p = std::make_unique<FakePublisher>(log);
        auto a = std::make_unique<FakeAnalytics>(log);
        publisher = p.get();
        analytics = a.get();
        PublisherService::Install(std::move(p));
        AnalyticsService::Install(std::move(a));
    }
};

}  // namespace tether::test
