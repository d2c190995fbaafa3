// The bot on bad input: a damaged database, a damaged data sheet or text table, a read-only data
// folder. Each run ends with a clear report and a non-zero exit (no crash, no hang), and the data
// folder keeps every byte it had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "HostRun.h"

namespace fs = std::filesystem;

namespace {

// Every file of a folder, by its path inside it, with its bytes.
std::map<std::string, std::string> folderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = qmtest::readFile(entry.path());
    }
    return files;
}

void overwrite(const std::string& file, std::streamoff at, const std::string& bytes) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(at);
    out << bytes;
}

// The sample pack with one file of Data/ replaced: links to everything else.
std::string packWith(const qmtest::HostRunner& host, const std::string& name, const std::string& bytes) {
    const fs::path pack = host.path("pack");
    fs::create_directories(pack / "Data");
    const fs::path assets = QM_SAMPLE_ASSETS_DIR;
    for (const auto& entry : fs::directory_iterator(assets)) {
        if (entry.path().filename() != "Data") fs::create_symlink(entry.path(), pack / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(assets / "Data")) {
        if (entry.path().filename() != name) fs::create_symlink(entry.path(), pack / "Data" / entry.path().filename());
    }
    host.writeFile("pack/Data/" + name, bytes);
    return pack.string();
}

std::string prefix(const std::string& file, std::size_t n) { return qmtest::readFile(file).substr(0, n); }

struct BadInput {
    const char* name;
    const char* area; // the part the report names
    // Damages the prepared folder (or the pack) and returns extra host arguments.
    std::function<std::string(const qmtest::HostRunner&)> damage;
    bool readOnly = false; // the run may not write the folder at all
};

TEST(BadInputTest, ABotRunEndsWithAReportAndLeavesTheFolderAsItWas) {
    const std::string assets = QM_SAMPLE_ASSETS_DIR;
    const BadInput cases[] = {
        {"a damaged database page", "database",
         [](const qmtest::HostRunner& host) {
             overwrite(host.database(), 4096, std::string(4096, '\x5a'));
             return std::string();
         }},
        {"a database file that is no database", "database",
         [](const qmtest::HostRunner& host) {
             std::ofstream(host.database(), std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
             return std::string();
         }},
        {"a data sheet cut short", "datasheet",
         [&](const qmtest::HostRunner& host) {
             return "--assets '" + packWith(host, "QMD_Data.xml", prefix(assets + "/Data/QMD_Data.xml", 20000)) + "'";
         }},
        {"a data sheet that is no workbook", "datasheet",
         [&](const qmtest::HostRunner& host) {
             return "--assets '" + packWith(host, "QMD_Data.xml", "<html>not a workbook</html>") + "'";
         }},
        {"a text table cut short", "texttable",
         [&](const qmtest::HostRunner& host) {
             return "--assets '" + packWith(host, "uistr_e2.dat", prefix(assets + "/Data/uistr_e2.dat", 300)) + "'";
         }},
        {"a read-only data folder", "database",
         [](const qmtest::HostRunner& host) {
             for (const auto& entry : fs::directory_iterator(host.path("data"))) {
                 fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             }
             fs::permissions(host.path("data"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                                    fs::perms::group_exec | fs::perms::others_read |
                                                    fs::perms::others_exec);
             return std::string();
         },
         true},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        qmtest::HostRunner host;
        qmtest::HostOptions options;
        options.seed = 7;
        options.clock = "2026-12-01 10:00:00";
        ASSERT_TRUE(host.prepareData(options, "UPDATE GameData SET Stage = 3, Gold = 250;"
                                              "UPDATE Stage SET Time = 30, Star = 2 WHERE Row < 3;"));
        const std::string extra = c.damage(host);
        const auto before = folderBytes(host.path("data"));
        ASSERT_FALSE(before.empty());

        options.frames = 3000;
        options.extra = "--bot 1 " + extra;
        std::string command = host.command(host.arguments(options));
        // Root writes anywhere: a read-only folder binds it only without the override capabilities.
        if (c.readOnly && geteuid() == 0) {
            command.replace(0, std::string("exec env").size(),
                            "exec setpriv --bounding-set=-dac_override,-dac_read_search,-fowner env");
        }
        const int status = std::system(command.c_str());
        const std::string output = host.output();
        if (c.readOnly) fs::permissions(host.path("data"), fs::perms::owner_all, fs::perm_options::add);

        ASSERT_TRUE(WIFEXITED(status)) << "no crash: " << output;
        const int code = WEXITSTATUS(status);
        EXPECT_NE(code, 0) << output;
        EXPECT_NE(code, 1) << "the run stopped before its frames ran out: " << output;
        EXPECT_NE(output.find(std::string("the game cannot go on: ") + c.area), std::string::npos) << output;
        EXPECT_EQ(folderBytes(host.path("data")), before) << "the data folder keeps its bytes";
    }
}

} // namespace
