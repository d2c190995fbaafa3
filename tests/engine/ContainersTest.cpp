// The engine array and dictionary, the notification centre and the task queue.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "EngineTestSupport.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/TaskQueue.h"

using enginetest::Counted;

TEST(Containers, ArrayRetainsEveryAppearanceAndReleasesOnRemoval) {
    int deaths = 0; // outlives the pool, whose drain at the end may still count deaths
    engine::AutoreleasePool pool;
    // The creator's own reference counts too, so the three appearances added below bring the
    // retain count to 1 + 3 = 4.
    auto* item = new Counted(&deaths);
    engine::Array* array = engine::Array::create();
    array->addObject(item);
    array->addObject(item);
    array->insertObject(item, 0);
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(item->retainCount(), 4u);
    item->release(); // the array alone keeps it now
    array->removeObject(item); // one appearance
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(deaths, 0);
    array->removeObjectAtIndex(7); // outside: logged, nothing happens
    EXPECT_EQ(array->objectAtIndex(7), nullptr);
    // The copy retains each appearance for itself: two references from the array and two from the
    // copy make 4, and emptying the array leaves 2.
    engine::Array* copy = engine::Array::createWithArray(array);
    array->removeAllObjects();
    EXPECT_EQ(deaths, 0); // the copy still holds both appearances
    EXPECT_EQ(copy->objectAt<Counted>(1), item);
    copy->removeAllObjects();
    EXPECT_EQ(deaths, 1);
}

TEST(Containers, ArrayOrderOperations) {
    int deaths = 0; // outlives the pool, whose drain at the end may still count deaths
    engine::AutoreleasePool pool;
    Counted* items[4];
    engine::Array* array = engine::Array::create();
    for (auto*& item : items) {
        // The loop variable is a reference to the pointer, so each new object is stored in `items`
        // for the later comparisons.
        item = new Counted(&deaths);
        array->addObject(item);
        // Leaves the array as sole owner, so a removal shows up at once in `deaths`.
        item->release();
    }
    // By index into `items`, the order goes 0 1 2 3, then 3 1 2 0 after the exchange, 0 2 1 3
    // after the reversal, and 0 2 1 once the last is dropped.
    array->exchangeObjectAtIndex(0, 3);
    array->reverseObjects();
    array->removeLastObject();
    EXPECT_EQ(std::vector<engine::Ref*>(array->begin(), array->end()),
              (std::vector<engine::Ref*>{items[0], items[2], items[1]}));
    array->replaceObjectAtIndex(1, items[0]); // items[2] released, items[0] appears twice
    EXPECT_EQ(deaths, 2); // items[3] (removed last) and items[2]
    EXPECT_EQ(array->indexOfObject(items[1]), 2u);
    EXPECT_EQ(array->indexOfObject(array), engine::Array::npos);
    // A null is not stored, so the count stays at 3.
    array->addObject(nullptr);
    EXPECT_EQ(array->count(), 3u);
}

TEST(Containers, DictionaryRetainsValuesAndReplacesThemSafely) {
    int deaths = 0; // outlives the pool, whose drain at the end may still count deaths
    engine::AutoreleasePool pool;
    auto* first = new Counted(&deaths);
    auto* second = new Counted(&deaths);
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setObject(first, "hue");
    dictionary->setObject(first, "hue"); // the same value again keeps it alive
    // From here the dictionary's single reference keeps `first` alive; setting the same value
    // twice must neither drop that reference nor leave an extra one, or the death count after the
    // replacement would be wrong.
    first->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(dictionary->objectForKey("hue"), first);
    dictionary->setObject(second, "hue");
    second->release();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(dictionary->objectForKeyAs<Counted>("hue"), second);
    EXPECT_EQ(dictionary->objectForKey("missing"), nullptr);
    // A second key holds its own reference to the same value, so removing "hue" does not destroy
    // it. The keys are expected as "b", "hue" although "hue" was set first, so they do not come in
    // insertion order.
    dictionary->setObject(second, "b");
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"b", "hue"}));
    dictionary->removeObjectForKey("hue");
    EXPECT_EQ(deaths, 1);
    dictionary->removeAllObjects();
    EXPECT_EQ(deaths, 2);
}

namespace {
struct Observer : engine::Ref {
    void onEvent(engine::Ref* object) {
        ++calls;
        lastObject = object;
        // Runs after the call is recorded, and only when set, since calling an empty std::function
        // throws.
        if (onCall) onCall();
    }
    int calls = 0;
    engine::Ref* lastObject = nullptr;
    std::function<void()> onCall;
};
} // namespace

TEST(Containers, NotificationsReachObserversByNameAndSurviveChangesDuringAPost) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    Observer a, b, c, late;
    centre->addObserver(&a, engine::selector(&Observer::onEvent), "event_come_to_foreground");
    centre->addObserver(&a, engine::selector(&Observer::onEvent), "event_come_to_foreground"); // kept once
    centre->addObserver(&b, engine::selector(&Observer::onEvent), "event_come_to_foreground");
    centre->addObserver(&c, engine::selector(&Observer::onEvent), "other");
    // a removes b and adds `late` while the post runs: b is skipped, late waits for the next post.
    a.onCall = [&] {
        centre->removeObserver(&b, "event_come_to_foreground");
        centre->addObserver(&late, engine::selector(&Observer::onEvent), "event_come_to_foreground");
        // Makes the hook fire once; otherwise the second post would change the registrations
        // again.
        a.onCall = nullptr;
    };
    // `c` is only the object handed along here; it observes another name, so its own count stays
    // 0.
    centre->postNotification("event_come_to_foreground", &c);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.lastObject, &c);
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(late.calls, 0);
    EXPECT_EQ(c.calls, 0);
    centre->postNotification("event_come_to_foreground");
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(late.calls, 1);
    // The result of 1 confirms that the repeated registration of `a` was stored once. The centre
    // outlives these local observers, so their registrations are taken off before the body ends.
    EXPECT_EQ(centre->removeAllObservers(&a), 1);
    centre->removeAllObservers(&late);
    centre->removeAllObservers(&c);
    centre->postNotification("event_come_to_foreground");
    EXPECT_EQ(a.calls, 2);
}

TEST(Containers, NotificationSenderFilterAndFunctionObservers) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    Observer owner, sender, stranger;
    int seen = 0;
    // The last argument limits the observer to posts from `sender`, so the post from `stranger` is
    // not counted. `owner` is the handle by which the function is removed later.
    centre->addObserver(&owner, [&](engine::Ref*) { ++seen; }, "ping", &sender);
    centre->postNotification("ping", &stranger);
    centre->postNotification("ping", &sender);
    EXPECT_EQ(seen, 1);
    centre->removeObserver(&owner, "ping");
    centre->postNotification("ping", &sender);
    EXPECT_EQ(seen, 1);
}

TEST(Containers, TaskQueueRunsTasksOfManyThreadsOnceEach) {
    engine::TaskQueue queue;
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&queue, &sum, t] {
            // `t` and `i` are captured by value because the task may run after both have changed
            // or gone; `sum` outlives the queue's use of it.
            for (int i = 0; i < 250; ++i) queue.post([&sum, t, i] { sum += t * 1000 + i; });
        });
    }
    // The loop ends only when 1000 runs have been counted, so a lost task would keep it spinning
    // rather than fail an expectation.
    size_t ran = 0;
    while (ran < 1000) ran += queue.runPending(); // drained while the producers still post
    for (auto& thread : threads) thread.join();
    // With the producers finished, one more drain catches any surplus task, which would push the
    // total past 1000.
    ran += queue.runPending();
    EXPECT_EQ(ran, 1000u);
    // The count alone would miss one task run twice in place of another, so the values are summed
    // too: 250 x (0 + 1000 + 2000 + 3000) + 4 x 31125 = 1624500.
    int expected = 0;
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 250; ++i) expected += t * 1000 + i;
    EXPECT_EQ(sum.load(), expected);
    queue.post([] { FAIL() << "cleared tasks must not run"; });
    queue.clear();
    EXPECT_EQ(queue.runPending(), 0u);
}
