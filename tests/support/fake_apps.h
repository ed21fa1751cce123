#pragma once

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>

// Stands in for the running applications while it lives. Thread-safe: scans
// read it from their worker threads while a test changes it.
//   FakeRunningApps apps{{"com.google.Chrome"}};
class FakeRunningApps {
public:
    explicit FakeRunningApps(QSet<QString> ids = {});
    ~FakeRunningApps();
    FakeRunningApps(const FakeRunningApps&) = delete;
    FakeRunningApps& operator=(const FakeRunningApps&) = delete;

    void set(QSet<QString> ids);
    // From now on a reading throws std::runtime_error("the process list
    // went away"), until this is called with false.
    void failReads(bool fail);
    // How many times the running apps were read, and how many of those
    // readings ran on the application's main thread.
    [[nodiscard]] int reads() const;
    [[nodiscard]] int mainThreadReads() const;

private:
    struct State {
        mutable QMutex mutex;
        QSet<QString> ids;
        int reads = 0;
        int mainThreadReads = 0;
        bool fail = false;
    };
    std::shared_ptr<State> m_state;
};

// Stands in for the installed applications while it lives: id -> (English
// name, Spanish name); an empty Spanish name answers the English one.
class FakeAppLookup {
public:
    struct Names {
        QString english;
        QString spanish;
    };
    explicit FakeAppLookup(QHash<QString, Names> apps = {});
    ~FakeAppLookup();
    FakeAppLookup(const FakeAppLookup&) = delete;
    FakeAppLookup& operator=(const FakeAppLookup&) = delete;

private:
    std::shared_ptr<const QHash<QString, Names>> m_apps;
};
