// The recording file, the quantiser and the text and sound derived from a
// screen: the writer's bytes, files read back frame for frame, files the
// reader refuses, and the File Information text before and after a load.
#include "soundgrab.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "program_testing.h"

namespace {

uint16_t Sample(int i) { return uint16_t(int16_t((i * 37) % 65536 - 32768)); }

// A file from the writer with k blocks of known samples.
std::string WrittenFile(const char* name, int blocks)
{
    HANDLE f = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteRecordingHeaders(f));
    std::string data;
    for (int i = 0; i < blocks * BlockFrames; ++i) {
        const uint16_t s = Sample(i);
        data += char(s & 0xFF);
        data += char(s >> 8);
    }
    DWORD written = 0;
    if (!data.empty())
        WriteFile(f, data.data(), DWORD(data.size()), &written, nullptr);
    CloseHandle(f);
    return progtest::ReadFile(name);
}

void Store(const char* name, const std::string& bytes)
{
    FILE* f = fopen(name, "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void Put16(std::string& b, size_t at, unsigned v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
void Put32(std::string& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
unsigned Get16(const std::string& b, size_t at) { return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8; }

// Reads the file as the program does and, when accepted, makes it the
// loaded recording (without windows).
ReadResult Read(const char* name, RecordingInfo* info)
{
    HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    const ReadResult r = ReadRecordingHeaders(f, int64_t(GetFileSize(f, nullptr)), info);
    if (r != ReadResult::Accepted) {
        CloseHandle(f);
        return r;
    }
    CloseRecordingFile();
    RecordingFile = f;
    Rate = info->rate;
    Channels = info->channels;
    BytesPerSample = info->bytesPerSample;
    LargestCode = info->largestCode;
    FrameCount = info->frames;
    DataStart = info->dataStart;
    W = 32767;
    return r;
}

}  // namespace

TEST(RecordingFile, WriterLaysOutTheFieldsAndBlocksReadBackFrameForFrame)
{
    progtest::FreshDirectory();
    for (int k : {0, 1, 3}) {
        const std::string b = WrittenFile("a.sig", k);
        ASSERT_EQ(b.size(), size_t(1432 + 4410 * k));
        EXPECT_EQ(b.substr(0, 8), "EQuenlor");
        EXPECT_EQ(b[8], 1);
        EXPECT_EQ(b[9], 0);
        EXPECT_EQ(Get16(b, 10), 1228u);
        EXPECT_EQ(Get16(b, 12), 32u);
        EXPECT_EQ(Get16(b, 14), 1u);
        EXPECT_EQ(Get16(b, 16), 64u);
        EXPECT_EQ(Get16(b, 18), 22050u);
        EXPECT_EQ(b[20], 1);
        EXPECT_EQ(Get16(b, 24), 16u);
        EXPECT_STREQ(b.c_str() + 30, "Anon");
        EXPECT_EQ(b.substr(52, 4), b.substr(56, 4));
        EXPECT_GE(b[55], 1);
        EXPECT_LE(b[55], 12);
        EXPECT_STREQ(b.c_str() + 996, "Audio");
        EXPECT_EQ(Get16(b, 1006), 0u);
        EXPECT_EQ(Get16(b, 1008), 50u);
        EXPECT_EQ(Get16(b, 1010), 1u);
        EXPECT_EQ(Get16(b, 1020), 1228u);
        EXPECT_EQ(b.substr(1220, 8), "eqUENLOR");

        RecordingInfo info;
        ASSERT_EQ(Read("a.sig", &info), ReadResult::Accepted);
        EXPECT_EQ(info.frames, 2205 * k);
        EXPECT_EQ(info.rate, 22050);
        EXPECT_EQ(info.largestCode, 32767);
        EXPECT_EQ(info.dataStart, 1432);
        Zoom = 1;
        ReadScreen(1102);   // the screen starts at frame 0
        for (int p = 0; p < 2205; ++p)
            ASSERT_EQ(ScreenSamples[p].recorded, p < 2205 * k ? int16_t(Sample(p)) : 0) << k << " " << p;
        CloseRecordingFile();
    }
}

struct Variant {
    const char* what;
    void (*patch)(std::string&);
    int largestCode, bytes;
    int64_t frames;
    int sample0, sample1;    // channel 0 of frames 0 and 1
};

class RecordingVariant : public ::testing::TestWithParam<Variant> {};

TEST_P(RecordingVariant, LoadsWithItsDerivedSizes)
{
    progtest::FreshDirectory();
    std::string b = WrittenFile("v.sig", 1);
    // Frames 0 and 1: the bytes FF 01 | 02 03.
    b[1432] = char(0xFF);
    b[1433] = 0x01;
    b[1434] = 0x02;
    b[1435] = 0x03;
    GetParam().patch(b);
    Store("v.sig", b);
    RecordingInfo info;
    ASSERT_EQ(Read("v.sig", &info), ReadResult::Accepted);
    EXPECT_EQ(info.largestCode, GetParam().largestCode);
    EXPECT_EQ(info.bytesPerSample, GetParam().bytes);
    EXPECT_EQ(info.frames, GetParam().frames);
    Zoom = 1;
    ReadScreen(1102);
    EXPECT_EQ(ScreenSamples[0].recorded, GetParam().sample0);
    EXPECT_EQ(ScreenSamples[1].recorded, GetParam().sample1);
    CloseRecordingFile();
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordingVariant,
    ::testing::Values(
        Variant{"bits 16", [](std::string&) {}, 32767, 2, 2205, 0x01FF, 0x0302},
        Variant{"bits 2 read as 12", [](std::string& b) { Put32(b, 24, 2); }, 2047, 2, 2205, 0x01FF, 0x0302},
        Variant{"bits 8, signed bytes", [](std::string& b) { Put32(b, 24, 8); }, 127, 1, 4410, -1, 1},
        Variant{"two channels", [](std::string& b) { Put16(b, 14, 2); }, 32767, 2, 1102, 0x01FF, int16_t(Sample(2))},
        Variant{"changed magic and marker", [](std::string& b) { b[0] = 'X'; b[1221] = 'Z'; }, 32767, 2, 2205, 0x01FF,
                0x0302},
        Variant{"two segments", [](std::string& b) { Put16(b, 1010, 2); Put32(b, 1024, 1432 + 200); }, 32767, 2, 100,
                0x01FF, 0x0302}),
    [](const ::testing::TestParamInfo<Variant>& i) {
        std::string s;
        for (const char* c = i.param.what; *c; ++c)
            s += isalnum(uint8_t(*c)) ? *c : '_';
        return s;
    });

TEST(RecordingFile, BitsFieldBelowFourIsStoredBackAsTwelve)
{
    progtest::FreshDirectory();
    std::string b = WrittenFile("b.sig", 0);
    Put32(b, 24, 2);
    Store("b.sig", b);
    RecordingInfo info;
    ASSERT_EQ(Read("b.sig", &info), ReadResult::Accepted);
    EXPECT_EQ(GetU32(RecordingHeader, 24), 12u);
    CloseRecordingFile();
}

void PrintTo(const Variant& v, std::ostream* os) { *os << v.what; }

struct Refusal {
    const char* what;
    void (*patch)(std::string&);
    ReadResult result;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

class RecordingRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RecordingRefusal, IsRefusedAndLeavesTheLoadedStateAlone)
{
    progtest::FreshDirectory();
    std::string b = WrittenFile("r.sig", 1);
    GetParam().patch(b);
    Store("r.sig", b);
    RecordingInfo info;
    info.frames = -7;
    EXPECT_EQ(Read("r.sig", &info), GetParam().result);
    EXPECT_EQ(info.frames, -7);   // nothing taken from the file
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordingRefusal,
    ::testing::Values(
        Refusal{"kind 1", [](std::string& b) { b[9] = 1; }, ReadResult::NotVoluntary},
        Refusal{"max channels 31", [](std::string& b) { Put16(b, 12, 31); }, ReadResult::ChannelsRedefined},
        Refusal{"constant 65", [](std::string& b) { Put16(b, 16, 65); }, ReadResult::ChannelsRedefined},
        Refusal{"table max 49", [](std::string& b) { Put16(b, 1008, 49); }, ReadResult::SegmentsRedefined},
        Refusal{"segments -1", [](std::string& b) { Put16(b, 1010, 0xFFFF); }, ReadResult::Invalid},
        Refusal{"segments 0", [](std::string& b) { Put16(b, 1010, 0); }, ReadResult::Invalid},
        Refusal{"segments 50", [](std::string& b) { Put16(b, 1010, 50); }, ReadResult::Invalid},
        Refusal{"segments 32767", [](std::string& b) { Put16(b, 1010, 32767); }, ReadResult::Invalid},
        Refusal{"channels 0", [](std::string& b) { Put16(b, 14, 0); }, ReadResult::Invalid},
        Refusal{"channels 33", [](std::string& b) { Put16(b, 14, 33); }, ReadResult::Invalid},
        Refusal{"rate 0", [](std::string& b) { Put16(b, 18, 0); }, ReadResult::Invalid},
        Refusal{"bits 17", [](std::string& b) { Put32(b, 24, 17); }, ReadResult::Invalid},
        Refusal{"bits 4294967295", [](std::string& b) { Put32(b, 24, 0xFFFFFFFF); }, ReadResult::Invalid},
        Refusal{"1431 bytes", [](std::string& b) { b.resize(1431); }, ReadResult::Invalid},
        Refusal{"segment header past the end", [](std::string& b) { Put32(b, 1020, uint32_t(b.size()) - 203); },
                ReadResult::Invalid},
        Refusal{"second segment at 0", [](std::string& b) { Put16(b, 1010, 2); Put32(b, 1024, 0); },
                ReadResult::Invalid},
        Refusal{"second segment past the end",
                [](std::string& b) { Put16(b, 1010, 2); Put32(b, 1024, uint32_t(b.size()) + 1); },
                ReadResult::Invalid}),
    [](const ::testing::TestParamInfo<Refusal>& i) {
        std::string s;
        for (const char* c = i.param.what; *c; ++c)
            s += isalnum(uint8_t(*c)) ? *c : '_';
        return s;
    });

TEST(Quantiser, WorkedValuesOfSixteenBitSamples)
{
    const int levels[6] = {65536, 256, 16, 8, 4, 2};
    const int zero[6] = {0, -128, -2184, -4681, -10922, -32767};
    const int top[6] = {32768, 32768, 32768, 32767, 32768, 32769};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Quantise(0, 32767, levels[i]), zero[i]) << levels[i];
        EXPECT_EQ(Quantise(32767, 32767, levels[i]), top[i]) << levels[i];
        EXPECT_EQ(Quantise(-32767, 32767, levels[i]), -32767) << levels[i];
        EXPECT_EQ(Quantise(-32768, 32767, levels[i]), i == 0 ? -32768 : -32767) << levels[i];
    }
    for (int x = -32768; x <= 32767; ++x)
        ASSERT_EQ(Quantise(x, 32767, 65536), x <= 32640 ? x : x + 1) << x;
}

TEST(Quantiser, SampleAndHoldOverBlocksOfDecimation)
{
    LargestCode = 32767;
    W = 32767;
    Zoom = 1;
    Decimation = 50;
    Levels = 4;
    for (int p = 0; p < 2205; ++p)
        ScreenSamples[p].recorded = p * 29 - 32000;
    ProcessScreen();
    for (int p = 0; p < 2205; ++p)
        ASSERT_EQ(ScreenSamples[p].processed, Quantise((p / 50 * 50) * 29 - 32000, 32767, 4)) << p;
    // Four levels: each column's largest value is one of them.
    for (int j = 0; j < 2205; ++j) {
        const int v = ColumnEnvelope[j][1].largest;
        ASSERT_TRUE(v == -32767 || v == -10922 || v == 10923 || v == 32768) << v;
    }
    Decimation = 1;
    Levels = 65536;
}

TEST(ScreenScroll, ScaleKeepsTheBarWithinSixteenBits)
{
    EXPECT_EQ(ScrollScaleFor(0), 1);
    EXPECT_EQ(ScrollScaleFor(65535), 1);
    EXPECT_EQ(ScrollScaleFor(65536), 2);
    EXPECT_EQ(ScrollScaleFor(131070), 2);
    EXPECT_EQ(ScrollScaleFor(200000), 4);
}

TEST(Playback, BytesAreClampedToTheUnsignedRange)
{
    EXPECT_EQ(PlaybackByte(-32767), 0);
    EXPECT_EQ(PlaybackByte(0), 127);
    EXPECT_EQ(PlaybackByte(32769), 255);
    EXPECT_EQ(PlaybackByte(-32768), 0);
    EXPECT_EQ(PlaybackByte(-33024), 0);
    EXPECT_EQ(PlaybackByte(40000), 255);
}

TEST(FileInformation, BeforeAnyLoadShowsNoDateAndNoDuration)
{
    snprintf(CurrentFileName, sizeof CurrentFileName, "%s", "Talvaro3_04b_SoundGrab_000.sig");
    char text[1024];
    FileInformationText(text, sizeof text);
    EXPECT_STREQ(text,
                 "\n Data File Details\n ---------------------------\n"
                 "File Name: Talvaro3_04b_SoundGrab_000.sig\n"
                 "Type: , Data Version 0.0\n\n"
                 "Sampling rate: 0 Hz\n\n"
                 "Record Duration: 00:00:00.00\n\n"
                 "Recording Date: 00-???-0000\n"
                 "Recording Time: 00:00:00");
}

TEST(FileInformation, ForeignFieldsAndLongNamesAreCutToTheirLines)
{
    memset(RecordingHeader + 996, 'A', 10);     // a type text without NUL
    RecordingHeader[55] = 13;
    RecordingHeader[8] = 23;
    PutU16(RecordingHeader, 18, 22050);
    std::string longName(259, 'n');
    snprintf(CurrentFileName, sizeof CurrentFileName, "%s", longName.c_str());
    FrameCount = 22050 * 3661 + 11025;
    Rate = 22050;
    char text[2048];
    FileInformationText(text, sizeof text);
    const std::string s = text;
    EXPECT_NE(s.find("Type: AAAAAAAAAA, Data Version 2.3\n"), std::string::npos);
    EXPECT_NE(s.find("-???-"), std::string::npos);
    EXPECT_NE(s.find("Record Duration: 01:01:01.50\n"), std::string::npos);
    // The title line is one 100-character buffer: 99 characters.
    EXPECT_NE(s.find("File Name: " + std::string(88, 'n') + "Type"), std::string::npos);
    FrameCount = 0;
    Rate = 1;
}
