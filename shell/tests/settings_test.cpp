// The settings file: the integer tokenizer, clamping, missing and short
// files, and the replacing save with its CR LF lines.
#include "settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test runs in its own process; give it its own empty current directory.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("shell_settings_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        old = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override
    {
        fs::current_path(old);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir, old;
};

void WriteFile(const char* name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadFile(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files a save left beside the settings file.
int Temporaries()
{
    int n = 0;
    for (const fs::directory_entry& e : fs::directory_iterator("."))
        n += e.path().filename() != "shell_test.cfg";
    return n;
}

int A, B, C, D;
const SettingValue Values[] = {
    {&A, 7},
    {&B, 0, true, 0, 9},
    {&C, -1, true, 2, 5},   // the default lies outside the range and stays legal
    {&D, 3, false, 0, 0, '\t'},
};
const SettingsFile File = {"shell_test.cfg", Values, 4};

}  // namespace

TEST_F(SettingsTest, TokenizerReadsLikePercentDAndSaturates)
{
    struct Case {
        const char* text;
        std::vector<int> expect;
    };
    const Case cases[] = {
        {"12\n-3\n+4\n", {12, -3, 4}},
        {"12\r\n-3\r\n", {12, -3}},
        {"  \t7 8\n", {7, 8}},
        {"99999999999999\n", {INT_MAX}},
        {"-99999999999999\n", {INT_MIN}},
        {"2147483647\n-2147483648\n", {INT_MAX, INT_MIN}},
        {"12\nabc\n7\n", {12}},
        {"5x6\n", {5}},
        {"-\n3\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        WriteFile("t.cfg", c.text);
        FILE* f = OpenSettingsForReading("t.cfg");
        ASSERT_NE(f, nullptr);
        std::vector<int> got;
        int v = 0;
        while (SettingsReadInt(f, &v))
            got.push_back(v);
        fclose(f);
        EXPECT_EQ(got, c.expect) << "input: " << c.text;
    }
}

// Two numbers, then a file-name line read whole.
TEST_F(SettingsTest, LineAfterTheNumbersIsReadWholeWithoutItsLineEnd)
{
    const std::string longName(300, 'n');
    struct Case {
        std::string text;
        const char* expect;   // nullptr: no line, the buffer keeps its text
    };
    const Case cases[] = {
        {"0\n1\nMy Recs/a.sig\n", "My Recs/a.sig"},
        {"0\r\n1\r\nC:\\x y\\b.sig\r\n", "C:\\x y\\b.sig"},
        {"0\n1 trailing words\nname.sig", "name.sig"},
        {"0\n1\n\nlater.sig\n", nullptr},
        {"0\n1\r\n\r\n", nullptr},
        {"0\n1\n", nullptr},
        {"0\n1", nullptr},
        {"0\n1\n" + longName + "\n", nullptr},   // checked below
    };
    for (const Case& c : cases) {
        WriteFile("t.cfg", c.text);
        FILE* f = OpenSettingsForReading("t.cfg");
        ASSERT_NE(f, nullptr);
        int a = -1, b = -1;
        ASSERT_TRUE(SettingsReadInt(f, &a));
        ASSERT_TRUE(SettingsReadInt(f, &b));
        char name[260] = "default.sig";
        const bool read = SettingsReadLine(f, name, sizeof name);
        fclose(f);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 1);
        if (c.text.size() > 300) {
            EXPECT_TRUE(read);
            EXPECT_EQ(std::string(name), longName.substr(0, 259));
        } else {
            EXPECT_EQ(read, c.expect != nullptr) << c.text;
            EXPECT_STREQ(name, c.expect ? c.expect : "default.sig") << c.text;
        }
    }
}

TEST_F(SettingsTest, MissingFileGivesDefaults)
{
    A = B = C = D = 99;
    LoadSettings(File);
    EXPECT_EQ(A, 7);
    EXPECT_EQ(B, 0);
    EXPECT_EQ(C, -1);
    EXPECT_EQ(D, 3);
}

TEST_F(SettingsTest, ShortOrGarbageFileKeepsTheRestAndClamps)
{
    A = B = C = D = 0;
    WriteFile("shell_test.cfg", "5\r\n1000\r\nzz\r\n4\r\n");
    LoadSettings(File);
    EXPECT_EQ(A, 5);
    EXPECT_EQ(B, 9);   // clamped
    EXPECT_EQ(C, 0);   // not read: keeps its value, then clamped into -1 .. 5
    EXPECT_EQ(D, 0);

    WriteFile("shell_test.cfg", "1\n-2147483648\n2147483647\n");
    LoadSettings(File);
    EXPECT_EQ(B, 0);
    EXPECT_EQ(C, 5);
}

TEST_F(SettingsTest, SaveWritesCrLfLinesAndRoundTrips)
{
    A = -12;
    B = 4;
    C = 5;
    D = 6;
    SaveSettings(File);
    EXPECT_EQ(ReadFile("shell_test.cfg"), "-12\r\n4\r\n5\r\n6\t");
    EXPECT_EQ(Temporaries(), 0);
    A = B = C = D = 0;
    LoadSettings(File);
    EXPECT_EQ(A, -12);
    EXPECT_EQ(B, 4);
    EXPECT_EQ(C, 5);
    EXPECT_EQ(D, 6);
}

TEST_F(SettingsTest, LineFeedFileLoadsTheSame)
{
    WriteFile("shell_test.cfg", "1\n2\n3\n4\n");
    LoadSettings(File);
    EXPECT_EQ(A, 1);
    EXPECT_EQ(B, 2);
    EXPECT_EQ(C, 3);
    EXPECT_EQ(D, 4);
}

TEST_F(SettingsTest, ReadOnlyFileIsLeftAlone)
{
    WriteFile("shell_test.cfg", "1\n2\n3\n4\n");
    fs::permissions("shell_test.cfg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    A = 9;
    SaveSettings(File);
    EXPECT_EQ(ReadFile("shell_test.cfg"), "1\n2\n3\n4\n");
    EXPECT_EQ(Temporaries(), 0);
}

TEST_F(SettingsTest, UnwritablePlaceChangesNothing)
{
    // A directory of the settings file's name cannot be replaced by a file.
    fs::create_directory("shell_test.cfg");
    SaveSettings(File);
    EXPECT_TRUE(fs::is_directory("shell_test.cfg"));
    EXPECT_EQ(Temporaries(), 0);

    // A folder that refuses new files (even to the superuser).
    fs::current_path("/proc");
    SaveSettings(File);
    EXPECT_FALSE(fs::exists("/proc/shell_test.cfg"));
}

TEST_F(SettingsTest, PathThatIsNoRegularFileReadsAsMissing)
{
    fs::create_directory("shell_test.cfg");
    A = B = C = D = 99;
    LoadSettings(File);
    EXPECT_EQ(A, 7);
    EXPECT_EQ(C, -1);
    fs::remove("shell_test.cfg");

    // A pipe with no writer would block the open for ever.
    ASSERT_EQ(mkfifo("shell_test.cfg", 0600), 0);
    A = B = C = D = 99;
    LoadSettings(File);
    EXPECT_EQ(A, 7);
    EXPECT_EQ(D, 3);
}

// A second program saves the same file while the first is writing its
// temporary: each puts its own lines in place whole, and the last rename wins.
void WriteWhileAnotherProgramSaves(FILE* f, void*)
{
    fprintf(f, "1\n2\n");
    const pid_t child = fork();
    if (child == 0) {
        auto other = [](FILE* g, void*) { fprintf(g, "8\n8\n8\n8\n8\n8\n"); };
        _exit(SaveSettingsWith("shell_test.cfg", other, nullptr) ? 0 : 1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadFile("shell_test.cfg"), "8\r\n8\r\n8\r\n8\r\n8\r\n8\r\n");
    fprintf(f, "3\n4\n");
}

TEST_F(SettingsTest, TwoProgramsSavingAtOnceEachReplaceTheFileWhole)
{
    EXPECT_TRUE(SaveSettingsWith("shell_test.cfg", &WriteWhileAnotherProgramSaves, nullptr));
    EXPECT_EQ(ReadFile("shell_test.cfg"), "1\r\n2\r\n3\r\n4\r\n");
    EXPECT_EQ(Temporaries(), 0);
}
