// Writes the sample pack's "Data/uistr_e2.dat": every interface id the game shows, in every column
// (Korean, Japanese and both Chinese columns in their language, English in the others).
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

// Our own Korean, Japanese and Chinese texts for the ids the built-in tables lack (34-38 outside
// Korean, and every id from 46); the other ids take those tables' texts. The option pop-up's labels
// below (kColumnTexts) replace these where both name a column.
struct CjkText {
    int id;
    const char* korean;
    const char* japanese;
    const char* hans;
    const char* hant;
};
const CjkText kCjkTexts[] = {
    {34, nullptr, "ユーザーIDが見える画面を撮影して\nカスタマーサポートに送ってください。",
     "请截取显示用户ID的画面\n并发送给客服。", "請截取顯示使用者ID的畫面\n並傳送給客服。"},
    {35, nullptr, "リクエストが処理され、%dゴールドが支給されました。", "请求已处理，已发放%d金币。",
     "請求已處理，已發放%d金幣。"},
    {36, nullptr, "リクエストがないか、まだ処理されていません。", "没有请求记录，或尚未处理。",
     "沒有請求記錄，或尚未處理。"},
    {37, nullptr, "処理確認", "处理确认", "處理確認"},
    {38, nullptr, "閉じる", "关闭", "關閉"},
    {46, "진동", "振動", "振动", "震動"},
    {47, "효과음", "効果音", "音效", "音效"},
    {48, "배경음", "音楽", "音乐", "音樂"},
    {49, "푸시 알림", "プッシュ通知", "推送通知", "推播通知"},
    {50, "언어", "言語", "语言", "語言"},
    {51, "진행 상황을 클라우드에 저장하시겠습니까?", "進行状況をクラウドに保存しますか？",
     "要将进度保存到云端吗？", "要將進度儲存到雲端嗎？"},
    {52, "저장 중...", "保存中...", "正在保存...", "正在儲存..."},
    {53, "불러오는 중...", "読み込み中...", "正在读取...", "正在讀取..."},
    {54, "클라우드 저장에 실패했습니다.", "クラウド保存に失敗しました。", "云端保存失败。", "雲端儲存失敗。"},
    {55, "클라우드 불러오기에 실패했습니다.", "クラウド読み込みに失敗しました。", "云端读取失败。",
     "雲端讀取失敗。"},
    {56, "클라우드 저장이 완료되었습니다.", "クラウド保存が完了しました。", "云端保存完成。", "雲端儲存完成。"},
    {57, "저장된 게임이 없습니다.", "保存されたゲームがありません。", "没有找到已保存的游戏。",
     "沒有找到已儲存的遊戲。"},
    {58, "클라우드에서 진행 상황을 불러오시겠습니까?", "クラウドから進行状況を読み込みますか？",
     "要从云端读取进度吗？", "要從雲端讀取進度嗎？"},
    {59, "클라우드 불러오기가 완료되었습니다.", "クラウド読み込みが完了しました。", "云端读取完成。",
     "雲端讀取完成。"},
    {60, "한국어", "日本語", "简体中文", "繁體中文"},
};

// The columns of the table that hold Korean, Japanese and Chinese texts.
constexpr int kKoreanColumn = 0;
constexpr int kJapaneseColumn = 2;
constexpr int kHansColumn = 3;
constexpr int kHantColumn = 4;

// The option pop-up's labels in the languages that have their own column; the language label (50)
// names each column's language in that language. Columns: 0 Korean, 1 English, 2 Japanese,
// 3 simplified and 4 traditional Chinese, 5 German, 6 Italian, 7 Spanish, 8 French, 9 Indonesian,
// 10 Portuguese, 11 Vietnamese, 12 Turkish, 13 Thai, 14 Hindi, 15 Russian (Thai and Hindi keep
// Latin letters: the pack's fonts have no glyphs for them). The label's box is 100 points wide,
// three CJK characters at its size: the Chinese columns say "simplified" and "traditional".
const struct {
    int id;
    int column;
    const char* text;
} kColumnTexts[] = {
    {46, 0, "진동"},     {47, 0, "효과음"},   {48, 0, "배경음"},   {50, 0, "한국어"},
    {46, 2, "振動"},     {47, 2, "効果音"},   {48, 2, "BGM"},      {50, 2, "日本語"},
    {46, 3, "振动"},     {47, 3, "音效"},     {48, 3, "音乐"},     {50, 3, "简体"},
    {46, 4, "震動"},     {47, 4, "音效"},     {48, 4, "音樂"},     {50, 4, "繁體"},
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

// The text of an id in one of the CJK columns: ours where we wrote one, else the built-in table's,
// else the English text.
std::string cjkText(int id, LanguageMgr::BuiltInTable table, const char* CjkText::*field) {
    for (const auto& entry : kCjkTexts) {
        if (entry.id == id && entry.*field) {
            return entry.*field;
        }
    }
    const char* builtIn = LanguageMgr::getBuiltInFormat(table, id);
    return builtIn && *builtIn ? builtIn : packText(id);
}

texttable::Row packRow(int id, const std::string& english) {
    texttable::Row row = texttable::sameInEveryColumn(id, english);
    row.texts[kKoreanColumn] = cjkText(id, LanguageMgr::BUILT_IN_KOREAN, &CjkText::korean);
    row.texts[kJapaneseColumn] = cjkText(id, LanguageMgr::BUILT_IN_JAPANESE, &CjkText::japanese);
    row.texts[kHansColumn] = cjkText(id, LanguageMgr::BUILT_IN_CHINESE_HANS, &CjkText::hans);
    row.texts[kHantColumn] = cjkText(id, LanguageMgr::BUILT_IN_CHINESE_HANT, &CjkText::hant);
    return row;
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
        texttable::Row row = packRow(id, text);
        // The option pop-up's own labels per column come last and win.
        for (const auto& entry : kColumnTexts) {
            if (entry.id == id) row.texts[static_cast<std::size_t>(entry.column)] = entry.text;
        }
        rows.push_back(row);
    }
    return texttable::writeFile(std::string(argv[1]) + "/" + LanguageMgr::kTableFile, rows) ? 0 : 1;
}
