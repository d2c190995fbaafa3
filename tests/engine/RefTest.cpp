// Reference counting and the autorelease pool.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

using enginetest::Counted;

TEST(Ref, AutoreleasedObjectLivesUntilPoolDrainsAndRetainsSurvive) {
    int deaths = 0;
    // While this local pool exists it is the one autorelease() fills, as its size below shows, so
    // the test controls when the drain happens.
    engine::AutoreleasePool pool;
    auto* kept = new Counted(&deaths);
    kept->autorelease();
    kept->retain();
    auto* dropped = new Counted(&deaths);
    dropped->autorelease();
    // Autorelease does not change the count. The 2 are the creator's reference, now owed to the
    // pool, and the extra retain.
    EXPECT_EQ(kept->retainCount(), 2u);
    EXPECT_EQ(pool.size(), 2u);
    // Takes one reference from each object: kept goes from 2 to 1 and lives, dropped goes from 1
    // to 0 and dies.
    pool.drain();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, ObjectsAutoreleasedDuringDrainAreReleasedInTheSameDrain) {
    struct Chain : engine::Ref {
        Chain(int* d, Chain* next) : m_deaths(d), m_next(next) {}
        ~Chain() override {
            ++*m_deaths;
            // Hands the creator's reference of the next object to the pool while the pool is being
            // drained.
            if (m_next) m_next->autorelease();
        }
        int* m_deaths;
        Chain* m_next;
    };
    int deaths = 0;
    engine::AutoreleasePool pool;
    auto* tail = new Chain(&deaths, nullptr);
    auto* head = new Chain(&deaths, tail);
    head->autorelease();
    // Only head is in the pool at the start, and tail joins it from head's destructor. The drain
    // has to go on until the pool is empty, or deaths would be 1.
    pool.drain();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(Ref, RefPtrHoldsAStrongReference) {
    int deaths = 0;
    auto* object = new Counted(&deaths);
    {
        engine::RefPtr<Counted> strong(object);
        object->release(); // the creator's reference goes; the pointer keeps it alive
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(strong->retainCount(), 1u);
    }
    EXPECT_EQ(deaths, 1);
}
