#include <gtest/gtest.h>

#include <memory>

#include "platform/Controls.h"

using namespace kvd;

namespace {

class TPlainComponent : public TComponent {
public:
    std::string ClassName() const override { return "TPlainComponent"; }
};

// Points at another component and forgets it when that one goes.
class TWatcher : public TComponent {
public:
    std::string ClassName() const override { return "TWatcher"; }
    void Watch(TComponent* Other) {
        Watched = Other;
        if (Other) Other->FreeNotification(this);
    }
    TComponent* Watched = nullptr;
    int Removals = 0;

protected:
    void Notification(TComponent* Component, TOperation Operation) override {
        if (Operation == opRemove && Component == Watched) {
            Watched = nullptr;
            ++Removals;
        }
    }
};

TEST(ComponentFreeNotification, DestroyingTheWatchedComponentClearsThePointer) {
    TWatcher watcher;
    auto watched = std::make_unique<TPlainComponent>();
    watcher.Watch(watched.get());
    watcher.Watch(watched.get());  // linking twice notifies once
    watched.reset();
    EXPECT_EQ(watcher.Watched, nullptr);
    EXPECT_EQ(watcher.Removals, 1);
}

TEST(ComponentFreeNotification, TheWatcherMayGoFirst) {
    // The link is two-way: the watched component must not call a destroyed watcher.
    auto watched = std::make_unique<TPlainComponent>();
    {
        TWatcher watcher;
        watcher.Watch(watched.get());
    }
    watched.reset();  // would touch freed memory (caught by the sanitizer build) if the link stayed
    SUCCEED();
}

TEST(ComponentFreeNotification, RemovedLinksAreNotNotified) {
    TWatcher watcher;
    auto watched = std::make_unique<TPlainComponent>();
    watcher.Watch(watched.get());
    watched->RemoveFreeNotification(&watcher);
    watched.reset();
    EXPECT_EQ(watcher.Removals, 0);
}

}  // namespace
