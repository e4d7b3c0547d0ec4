// The ".sig" recording file: a 1008-byte header, a 212-byte segment table,
// an extra block, an 8-character marker, a 204-byte segment header per
// segment and the sample frames. The records are byte arrays read and
// written field by field, little-endian, at the fields' offsets.
#include "soundgrab.h"

#include <string.h>

// The one set of records in memory. They keep their contents between calls, so ShowRefusal can
// still quote the fields of a file that was refused.
uint8_t RecordingHeader[HeaderSize];
uint8_t SegmentTable[TableSize];
uint8_t SegmentHeader[SegmentHeaderSize];

unsigned GetU8(const uint8_t* r, int at) { return r[at]; }
// The low byte comes first: 0x22 followed by 0x56 reads as 0x5622, which is 22050. The caller
// keeps at + 1 inside the record.
unsigned GetU16(const uint8_t* r, int at) { return unsigned(r[at]) | unsigned(r[at + 1]) << 8; }
// The cast to 16 bits brings the sign back: 0xFFFF becomes -1.
int GetS16(const uint8_t* r, int at) { return int16_t(GetU16(r, at)); }
uint32_t GetU32(const uint8_t* r, int at) { return uint32_t(GetU16(r, at)) | uint32_t(GetU16(r, at + 2)) << 16; }
void PutU8(uint8_t* r, int at, unsigned v) { r[at] = uint8_t(v); }
void PutU16(uint8_t* r, int at, unsigned v)
{
    r[at] = uint8_t(v);
    r[at + 1] = uint8_t(v >> 8);
}
void PutU32(uint8_t* r, int at, uint32_t v)
{
    PutU16(r, at, v & 0xFFFF);
    PutU16(r, at + 2, v >> 16);
}

namespace {

const char Marker[8] = {'e', 'q', 'U', 'E', 'N', 'L', 'O', 'R'};

bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

DWORD ReadSome(HANDLE file, void* data, DWORD size)
{
    DWORD got = 0;
    if (!ReadFile(file, data, size, &got, nullptr))
        return 0;
    return got;
}

void Seek(HANDLE file, int64_t offset)
{
    // SetFilePointer takes the offset as two halves, which lets it reach past 2 GB.
    LONG high = LONG(offset >> 32);
    SetFilePointer(file, LONG(uint32_t(offset)), &high, FILE_BEGIN);
}

void PutText(uint8_t* r, int at, const char* text)
{
    // The terminating zero is copied too, so the caller must leave room for it: "Audio" at 996
    // takes bytes 996 to 1001.
    memcpy(r + at, text, strlen(text) + 1);
}

void PutDate(int at, const SYSTEMTIME& t)
{
    PutU16(RecordingHeader, at, t.wYear);
    PutU8(RecordingHeader, at + 2, t.wDay);
    PutU8(RecordingHeader, at + 3, t.wMonth);
}

}  // namespace

// The pieces are written one after another from the current file position, which is 0 in the file
// Record has just created. Later writes are tried even when an earlier one failed, and the result
// is true only if all were complete.
bool WriteRecordingHeaders(HANDLE file)
{
    uint8_t* h = RecordingHeader;
    memcpy(h, "EQuenlor", 8);
    PutU8(h, 8, 1);
    PutU8(h, 9, 0);
    PutU16(h, 10, FirstSegmentOffset);
    PutU16(h, 12, 32);
    PutU16(h, 14, 1);
    PutU16(h, 16, 64);
    PutU16(h, 18, RecordRate);
    PutU8(h, 20, 1);
    PutU32(h, 24, 16);
    PutU16(h, 28, 0);
    PutText(h, 30, "Anon");
    SYSTEMTIME date;
    GetLocalTime(&date);
    PutDate(52, date);
    PutDate(56, date);
    PutText(h, 996, "Audio");
    PutU16(h, 1006, 0);
    PutU16(h, 100, 0);
    bool ok = WriteAll(file, h, HeaderSize);

    PutU16(SegmentTable, 0, 50);
    PutU16(SegmentTable, 2, 1);
    PutU32(SegmentTable, 12, FirstSegmentOffset);
    ok = WriteAll(file, SegmentTable, TableSize) && ok;
    ok = WriteAll(file, Marker, sizeof Marker) && ok;

    SYSTEMTIME time;
    GetLocalTime(&time);
    PutU8(SegmentHeader, 0, time.wMinute);
    PutU8(SegmentHeader, 1, time.wHour);
    PutU8(SegmentHeader, 3, time.wSecond);
    PutU32(SegmentHeader, 76, 0);
    return WriteAll(file, SegmentHeader, SegmentHeaderSize) && ok;
}

ReadResult ReadRecordingHeaders(HANDLE file, int64_t size, RecordingInfo* info)
{
    // Too short for the headers: nothing is read, the records stay as they are.
    if (size < RecordingHeadersSize)
        return ReadResult::Invalid;
    Seek(file, 0);
    ReadSome(file, RecordingHeader, HeaderSize);
    ReadSome(file, SegmentTable, TableSize);
    // Held in 64 bits so that adding the segment header size cannot wrap for an offset near 4 GB.
    const int64_t segment0 = GetU32(SegmentTable, 12);
    if (segment0 + SegmentHeaderSize <= size) {
        Seek(file, segment0);
        ReadSome(file, SegmentHeader, SegmentHeaderSize);
    }

    if (GetU8(RecordingHeader, 9) != 0)
        return ReadResult::NotVoluntary;
    if (GetU16(RecordingHeader, 12) != 32 || GetU16(RecordingHeader, 16) != 64)
        return ReadResult::ChannelsRedefined;
    if (GetS16(SegmentTable, 0) != 50)
        return ReadResult::SegmentsRedefined;

    const int n = GetS16(SegmentTable, 2);
    const int channels = int(GetU16(RecordingHeader, 14));
    const int rate = int(GetU16(RecordingHeader, 18));
    const uint32_t storedBits = GetU32(RecordingHeader, 24);
    // The table's offsets start at byte 12, four bytes each. With n at most 49, entry n ends at 12
    // + 4 * 49 + 4 = 212, the end of the table, so the size stored below stays inside it. A zero
    // rate is refused because the time label divides by the rate.
    if (n < 1 || n > 49 || channels < 1 || channels > 32 || rate == 0 || storedBits > 16)
        return ReadResult::Invalid;
    if (segment0 + SegmentHeaderSize > size)
        return ReadResult::Invalid;
    // The last segment runs to the end of the file; an earlier one ends
    // where the next one starts, which must lie inside the file.
    const int64_t end = n == 1 ? size : int64_t(GetU32(SegmentTable, 12 + 4 * 1));
    if (end < segment0 + SegmentHeaderSize || end > size)
        return ReadResult::Invalid;

    // Stored sizes 0 to 3 are taken as 12 bits in two bytes; 4 to 8 use one byte and 9 to 16 use
    // two. The largest code is then 2047 for 12 bits, 127 for 8 and 32767 for 16.
    const int bits = storedBits < 4 ? 12 : int(storedBits);
    const int bytes = storedBits >= 4 && storedBits <= 8 ? 1 : 2;
    PutU32(RecordingHeader, 24, uint32_t(bits));
    // This changes the record in memory only; the file itself is not written.
    PutU32(SegmentTable, 12 + 4 * n, uint32_t(size));
    info->rate = rate;
    info->channels = channels;
    info->bytesPerSample = bytes;
    info->largestCode = (1 << (bits - 1)) - 1;
    info->dataStart = segment0 + SegmentHeaderSize;
    // Only the first segment is counted, and the division drops an incomplete frame at its end.
    info->frames = (end - info->dataStart) / (bytes * channels);
    return ReadResult::Accepted;
}
