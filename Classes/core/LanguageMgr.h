// The game's language: device language mapping, the interface text table, and language-specific image names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Id of an interface text. Ids 3 and up are rows of the text table; 0-2 exist in the built-in tables only.
enum QM_SYSTEM_STRING_STATE {
    QM_SYSTEM_STRING_STATE_NETWORK_UNSTABLE = 0,
    QM_SYSTEM_STRING_STATE_NETWORK_ABNORMAL = 1,
    QM_SYSTEM_STRING_STATE_ACCESS_RESTRICTED = 2,
    QM_SYSTEM_STRING_STATE_BROCCOLI_AMOUNT = 3,
    QM_SYSTEM_STRING_STATE_DNA_AMOUNT = 4,
    QM_SYSTEM_STRING_STATE_GOLD_AMOUNT = 5,
    QM_SYSTEM_STRING_STATE_PURCHASE_QUESTION = 6,
    QM_SYSTEM_STRING_STATE_PURCHASE_COMPLETED = 7,
    QM_SYSTEM_STRING_STATE_PURCHASE_FAILED = 8,
    QM_SYSTEM_STRING_STATE_CLEAR_TIME = 9,
    QM_SYSTEM_STRING_STATE_CLEAR_TIME_NONE = 10,
    QM_SYSTEM_STRING_STATE_TUTORIAL_DRAG = 11,
    QM_SYSTEM_STRING_STATE_TUTORIAL_ATTACK = 12,
    QM_SYSTEM_STRING_STATE_TUTORIAL_CUT = 13,
    QM_SYSTEM_STRING_STATE_TUTORIAL_FOCUSED_ATTACK = 14,
    QM_SYSTEM_STRING_STATE_TUTORIAL_REMAINING_AREAS = 15,
    QM_SYSTEM_STRING_STATE_TUTORIAL_TRIBUTE_TIMES = 16,
    QM_SYSTEM_STRING_STATE_TUTORIAL_TRIBUTE_COLLECT = 17,
    QM_SYSTEM_STRING_STATE_TUTORIAL_CAVES = 18,
    QM_SYSTEM_STRING_STATE_TUTORIAL_EXPLORATION = 19,
    QM_SYSTEM_STRING_STATE_TUTORIAL_NEXT_CONTINENT = 20,
    QM_SYSTEM_STRING_STATE_TUTORIAL_LAST = 21,
    QM_SYSTEM_STRING_STATE_EVOLUTION_MAX_LEVEL = 22,
    QM_SYSTEM_STRING_STATE_BROCCOLI_SHORT = 23,
    QM_SYSTEM_STRING_STATE_DNA_SHORT = 24,
    QM_SYSTEM_STRING_STATE_EVOLUTION_QUESTION = 25,
    QM_SYSTEM_STRING_STATE_REVIEW_QUESTION = 26,
    QM_SYSTEM_STRING_STATE_REVIEW_QUESTION_AGAIN = 27,
    QM_SYSTEM_STRING_STATE_REVIEW_NOT_REGISTERED = 28,
    QM_SYSTEM_STRING_STATE_REVIEW_REGISTERED = 29,
    QM_SYSTEM_STRING_STATE_EXPLORATION_IDLE = 30,
    QM_SYSTEM_STRING_STATE_EXPLORATION_NOTHING = 31,
    QM_SYSTEM_STRING_STATE_STAMINA_SHORT = 32,
    QM_SYSTEM_STRING_STATE_GOLD_SHORT = 33,
    QM_SYSTEM_STRING_STATE_CUSTOMER_INSTRUCTIONS = 34,
    QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_DONE = 35,
    QM_SYSTEM_STRING_STATE_CUSTOMER_CLAIM_NONE = 36,
    QM_SYSTEM_STRING_STATE_CUSTOMER_CONFIRM = 37,
    QM_SYSTEM_STRING_STATE_CUSTOMER_CLOSE = 38,
    QM_SYSTEM_STRING_STATE_RETRY_QUESTION = 39,
    QM_SYSTEM_STRING_STATE_TO_EVOLUTION_QUESTION = 40,
    QM_SYSTEM_STRING_STATE_GIVE_UP_QUESTION = 41,
    QM_SYSTEM_STRING_STATE_EXIT_QUESTION = 42,
    QM_SYSTEM_STRING_STATE_EVOLUTION_CHANCE = 43,
    QM_SYSTEM_STRING_STATE_GROUP_SEND_TITLE = 44,
    QM_SYSTEM_STRING_STATE_GROUP_SEND_HELP = 45,
    QM_SYSTEM_STRING_STATE_OPTION_VIBRATION = 46,
    QM_SYSTEM_STRING_STATE_OPTION_EFFECT = 47,
    QM_SYSTEM_STRING_STATE_OPTION_MUSIC = 48,
    QM_SYSTEM_STRING_STATE_OPTION_LANGUAGE = 50,
    QM_SYSTEM_STRING_STATE_CLOUD_SAVE_QUESTION = 51,
    QM_SYSTEM_STRING_STATE_CLOUD_SAVE_FAILED = 54,
    QM_SYSTEM_STRING_STATE_CLOUD_SAVE_COMPLETED = 56,
    QM_SYSTEM_STRING_STATE_CLOUD_LOAD_QUESTION = 58,
    QM_SYSTEM_STRING_STATE_CLOUD_LOAD_COMPLETED = 59,
    QM_SYSTEM_STRING_STATE_OPTION_RELABEL = 60,
};

// The device's country code from the static "getCurrentCountry" of a Java helper class (null: the
// engine's own helper); empty when the helper has no such method or there is no Java side.
std::string getCurrentCountryJNI(const char* helperClass = nullptr);

class LanguageMgr {
public:
    static constexpr int kColumnCount = 16;       // language columns of the text table
    static constexpr int kFirstTableId = 3;       // id of the table's first row
    static constexpr std::size_t kTextBufferSize = 512; // formatted texts are cut to 511 bytes
    static constexpr const char* kTableFile = "Data/uistr_e2.dat";

    // The built-in tables, each a fixed text per id.
    enum BuiltInTable { BUILT_IN_KOREAN, BUILT_IN_CHINESE_HANS, BUILT_IN_CHINESE_HANT, BUILT_IN_JAPANESE, BUILT_IN_ENGLISH };

    static LanguageMgr* getInstance();

    virtual int getLanguageType();
    virtual void setLanguageType(int type);
    virtual bool getChangeLang();
    virtual void setChangeLang(bool changed);

    // Device language, then the text table; clears the change flag.
    void initLanguageMgr();
    // Reads the whole text table file; a missing or damaged file leaves every text empty.
    void loadUIStr();
    // Replaces the text table with the bytes of a table file; false (and an empty table) when they
    // are damaged: a count or a length that runs past the end, or a text without its zero byte.
    bool setUIStrData(const std::uint8_t* data, std::size_t size);
    int getRowCount() const;

    // The text of an id in a column, formatted with a and b (c = 2, or both non-zero), with a alone
    // (a non-zero) or returned as stored. Empty for a column or id outside the table.
    std::string getUIStr(int column, int id, int a, int b, int c);
    // getUIStr in the column of the current language.
    std::string getSystemString(QM_SYSTEM_STRING_STATE id, int a, int b, int c);
    // The image name of a base name in the current language: ".png" (Korean), "-jap.png" (Japanese),
    // "-eng.png" (every other language).
    std::string getResourceFileName(const std::string& base);

    std::string getStringKorean(int id, int a, int b);
    std::string getStringChinese_Hans(int id, int a, int b);
    std::string getStringChinese_Hant(int id, int a, int b);
    std::string getStringJapanese(int id, int a, int b);
    std::string getStringEnglish(int id, int a, int b);
    // The stored form of a built-in text (printf style, as in the table file); null when the table
    // has no text for the id.
    static const char* getBuiltInFormat(BuiltInTable table, int id);

    // The device language as a language type, asked from a Java helper class (null: the engine's
    // own helper) with "getCurrentLanguage" and, for Chinese, "getCurrentCountry".
    static int getDeviceLanguageType(const char* helperClass = nullptr);
    // Language type of a device language code; the country is asked for "zh" only.
    static int languageTypeFromDevice(const std::string& language, const std::function<std::string()>& country);
    // Text column read for a language type (English for every type outside 2-19).
    static int getColumnOfLanguage(int type);
    // The game's own bounded printf: only integer conversions (d i u x X o, with flags, width and
    // precision) and "%%" are formatted, each conversion taking the next of the given numbers;
    // anything else, and a conversion with no number left, is copied as it stands. The result is
    // cut to kTextBufferSize - 1 bytes, never inside a UTF-8 sequence.
    static std::string formatText(const char* format, const int* numbers, int count);

    LanguageMgr(const LanguageMgr&) = delete;
    LanguageMgr& operator=(const LanguageMgr&) = delete;

protected:
    LanguageMgr() = default;
    ~LanguageMgr() = default;

private:
    std::string builtInText(BuiltInTable table, int id, int a, int b);

    std::vector<std::array<std::string, kColumnCount>> m_textTable; // row r holds the texts of id r + 3
    int m_nLanguageType = 0;                                         // 0-19, selects the column
    bool m_bChangeLang = false; // the option pop-up changed the language; screens still relabel
};
