// The factory through which new bases get their views.
#include "battle/TestisView.h"

namespace {

TestisView::Factory& factorySlot() {
    static TestisView::Factory factory;
    return factory;
}

} // namespace

void TestisView::setFactory(Factory factory) { factorySlot() = std::move(factory); }

std::unique_ptr<TestisView> TestisView::create(Testis* base) {
    const Factory& factory = factorySlot();
    return factory ? factory(base) : nullptr;
}
