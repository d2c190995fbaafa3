// The list of what the start-up found damaged or unwritable.
#include "core/StartupFaults.h"

#include <algorithm>

StartupFaults* StartupFaults::getInstance() {
    static StartupFaults instance;
    return &instance;
}

void StartupFaults::report(const std::string& area, const std::string& text) { m_faults.push_back({area, text}); }

void StartupFaults::clear(const std::string& area) {
    m_faults.erase(std::remove_if(m_faults.begin(), m_faults.end(), [&](const Fault& f) { return f.area == area; }),
                   m_faults.end());
}
