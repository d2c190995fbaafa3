// What the start-up found it cannot rely on: a progress database that cannot be opened, is damaged or
// cannot be written, a data sheet or an interface text table that is missing or damaged. The game goes
// on with its safe defaults either way (and saves nothing while its database is in doubt); the list
// lets the host's bot and the tests tell such a start from a sound one.
#pragma once

#include <string>
#include <vector>

class StartupFaults {
public:
    // The parts of the game a fault is about.
    static constexpr const char* kDatabase = "database";
    static constexpr const char* kDataSheet = "datasheet";
    static constexpr const char* kTextTable = "texttable";

    struct Fault {
        std::string area; // one of the names above
        std::string text; // what was found, as the log says it
    };

    static StartupFaults* getInstance();

    // Records a fault of an area (the log has its line already). A second fault of the same area is
    // kept too.
    void report(const std::string& area, const std::string& text);
    // Forgets an area's faults: its reader runs again (the start-up chain after a cloud restore).
    void clear(const std::string& area);
    void clearAll() { m_faults.clear(); }
    const std::vector<Fault>& faults() const { return m_faults; }
    bool any() const { return !m_faults.empty(); }

    StartupFaults(const StartupFaults&) = delete;
    StartupFaults& operator=(const StartupFaults&) = delete;

private:
    StartupFaults() = default;

    std::vector<Fault> m_faults; // in the order found
};
