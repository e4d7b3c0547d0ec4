// One screen of a recording read frame by frame, as a thumb drag does:
// a seek to the screen's start, then 220500 reads of one 16-bit frame.
#include <windows.h>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const char* kFile = "/tmp/kernel_bench_recording.sig";

void makeRecording() {
  std::vector<char> data(2 * 1102500);  // 50 s at 22050 frames/s
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  HANDLE h = CreateFileA(kFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD n;
  WriteFile(h, data.data(), DWORD(data.size()), &n, nullptr);
  CloseHandle(h);
}

void ReadScreenFrameByFrame(benchmark::State& state) {
  makeRecording();
  HANDLE h = CreateFileA(kFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LONG start = 0;
  for (auto _ : state) {
    SetFilePointer(h, start, nullptr, FILE_BEGIN);
    int sum = 0;
    for (int i = 0; i < 220500; ++i) {
      short frame = 0;
      DWORD n = 0;
      ReadFile(h, &frame, 2, &n, nullptr);
      sum += frame;
    }
    benchmark::DoNotOptimize(sum);
    start = (start + 100000) % 1500000;
  }
  CloseHandle(h);
  unlink(kFile);
}
BENCHMARK(ReadScreenFrameByFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
