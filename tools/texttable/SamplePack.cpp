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

// The option pop-up's labels in the languages that have their own column; the language label (50)
// names each column's language in that language. Columns: 0 Korean, 1 English, 2 Japanese,
// 3 simplified and 4 traditional Chinese, 5 German, 6 Italian, 7 Spanish, 8 French, 9 Indonesian,
// 10 Portuguese, 11 Vietnamese, 12 Turkish, 13 Thai, 14 Hindi, 15 Russian (Thai and Hindi keep
// Latin letters: the pack's fonts have no glyphs for them).
const struct {
    int id;
    int column;
    const char* text;
} kColumnTexts[] = {
    {46, 0, "진동"},     {47, 0, "효과음"},   {48, 0, "배경음"},   {50, 0, "한국어"},
    {46, 2, "振動"},     {47, 2, "効果音"},   {48, 2, "BGM"},      {50, 2, "日本語"},
    {46, 3, "振动"},     {47, 3, "音效"},     {48, 3, "音乐"},     {50, 3, "简体中文"},
    {46, 4, "震動"},     {47, 4, "音效"},     {48, 4, "音樂"},     {50, 4, "繁體中文"},
    {46, 5, "Vibration"}, {47, 5, "Effekte"}, {48, 5, "Musik"},    {50, 5, "Deutsch"},
    {46, 6, "Vibrazione"}, {47, 6, "Effetti"}, {48, 6, "Musica"},  {50, 6, "Italiano"},
    {46, 7, "Vibración"}, {47, 7, "Efectos"}, {48, 7, "Música"},   {50, 7, "Español"},
    {46, 8, "Vibration"}, {47, 8, "Effets"},  {48, 8, "Musique"},  {50, 8, "Français"},
    {50, 1, "English"},  {50, 9, "Indonesia"}, {50, 10, "Português"}, {50, 11, "Tiếng Việt"},
    {50, 12, "Türkçe"},  {50, 13, "Thai"},    {50, 14, "Hindi"},   {50, 15, "Русский"},
    {46, 15, "Вибрация"}, {47, 15, "Эффекты"}, {48, 15, "Музыка"},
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
        texttable::Row row = texttable::sameInEveryColumn(id, text);
        for (const auto& entry : kColumnTexts) {
            if (entry.id == id) row.texts[static_cast<std::size_t>(entry.column)] = entry.text;
        }
        rows.push_back(row);
    }
    return texttable::writeFile(std::string(argv[1]) + "/" + LanguageMgr::kTableFile, rows) ? 0 : 1;
}
