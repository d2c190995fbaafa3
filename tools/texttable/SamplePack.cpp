// Writes the sample pack's "Data/uistr_e2.dat": every interface id the game shows, in every column.
#include <cstdio>
#include <string>
#include <vector>

#include "core/LanguageMgr.h"
#include "TextTableWriter.h"

namespace {

constexpr int kLastId = 60; // the highest id a screen shows

// Texts for the ids whose built-in English text is missing or not English.
const struct {
    int id;
    const char* text;
} kPackTexts[] = {
    {34, "To get help, send a screenshot that shows your user id\nto customer support."},
    {35, "Your claim has been processed.\n%d gold has been granted."},
    {36, "No claim was found, or it has not been processed yet."},
    {37, "Confirm"},
    {38, "Close"},
    {44, "Group attack"},
    {45, "Pick a fully charged spermary, then touch an enemy:\nthe chosen share of its units attacks."},
    {46, "Vibration"},
    {47, "Effects"},
    {48, "Music"},
    {49, "Push"},
    {50, "Language"},
    {51, "Save your progress to the cloud?"},
    {52, "Saving..."},
    {53, "Loading..."},
    {54, "Cloud save failed."},
    {55, "Cloud load failed."},
    {56, "Cloud save completed."},
    {57, "No saved game was found."},
    {58, "Load your progress from the cloud?"},
    {59, "Cloud load completed."},
    {60, "English"},
};

std::string packText(int id) {
    for (const auto& entry : kPackTexts) {
        if (entry.id == id) {
            return entry.text;
        }
    }
    const char* english = LanguageMgr::getBuiltInFormat(LanguageMgr::BUILT_IN_ENGLISH, id);
    return english ? english : "";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pack folder>\n", argv[0]);
        return 2;
    }
    std::vector<texttable::Row> rows;
    for (int id = LanguageMgr::kFirstTableId; id <= kLastId; ++id) {
        const std::string text = packText(id);
        if (text.empty()) {
            std::fprintf(stderr, "texttable: id %d has no text\n", id);
            return 1;
        }
        rows.push_back(texttable::sameInEveryColumn(id, text));
    }
    return texttable::writeFile(std::string(argv[1]) + "/" + LanguageMgr::kTableFile, rows) ? 0 : 1;
}
