// Developer's benchmark: ComplexFft and the real-spectrum path (ComplexFft of
// N/2 points + RealSpectrumUnpack) beside FFTW on the same sizes. Prints the
// time per transform and the ratio ours / FFTW. Then the Hodgkin-Huxley
// membrane step: its time per call, and the time of the 900,000 steps that
// the nerve stimulation program runs per tick (3 fibres × 1200 compartments
// × 250 steps).
#include "signal_fft.h"
#include "signal_membrane.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per call of f, repeated until about 0.2 s have passed.
template <class F>
double TimePerCall(F&& f)
{
    f();  // warm up
    long reps = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 8; ++i) f();
        reps += 8;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.2);
    return elapsed / reps;
}

}  // namespace

int main()
{
    std::printf("%-8s %14s %14s %8s   %14s %14s %8s\n", "N", "complex us", "fftw us", "ratio",
                "real us", "fftw r2c us", "ratio");
    for (int n = 256; n <= 65536; n *= 2) {
        std::vector<double> input(2 * n);
        for (int i = 0; i < 2 * n; ++i) input[i] = ((i * 7919) % 1000) / 1000.0 - 0.5;

        // Complex transform of n points. The input is restored each call for
        // both sides, so the copy costs the same on both.
        std::vector<double> work(2 * n);
        const double ours = TimePerCall([&] {
            work = input;
            ComplexFft(work.data(), n, +1);
        });
        fftw_complex* buf = fftw_alloc_complex(n);
        fftw_plan plan = fftw_plan_dft_1d(n, buf, buf, FFTW_BACKWARD, FFTW_MEASURE);
        const double theirs = TimePerCall([&] {
            for (int i = 0; i < n; ++i) {
                buf[i][0] = input[2 * i];
                buf[i][1] = input[2 * i + 1];
            }
            fftw_execute(plan);
        });
        fftw_destroy_plan(plan);
        fftw_free(buf);

        // Spectrum of n real samples.
        std::vector<double> real(input.begin(), input.begin() + n);
        const double oursReal = TimePerCall([&] {
            std::copy(real.begin(), real.end(), work.begin());
            ComplexFft(work.data(), n / 2, +1);
            RealSpectrumUnpack(work.data(), n / 2);
        });
        double* rin = fftw_alloc_real(n);
        fftw_complex* rout = fftw_alloc_complex(n / 2 + 1);
        fftw_plan rplan = fftw_plan_dft_r2c_1d(n, rin, rout, FFTW_MEASURE);
        const double theirsReal = TimePerCall([&] {
            std::copy(real.begin(), real.end(), rin);
            fftw_execute(rplan);
        });
        fftw_destroy_plan(rplan);
        fftw_free(rin);
        fftw_free(rout);

        std::printf("%-8d %14.2f %14.2f %8.2f   %14.2f %14.2f %8.2f\n", n, ours * 1e6,
                    theirs * 1e6, ours / theirs, oursReal * 1e6, theirsReal * 1e6,
                    oursReal / theirsReal);
    }

    // Membranes spread over rest, threshold and an action potential, so the
    // exponentials see the whole range of voltages.
    std::vector<MembraneState> cable(1200);
    for (int j = 0; j < 1200; ++j) cable[j] = {-72.0 + 0.1 * (j % 1000), 0.3, 0.05, 0.6};
    double sink = 0;
    const double perCompartment = TimePerCall([&] {
        for (int j = 0; j < 1200; ++j) {
            MembraneState s = cable[j];
            sink += HhMembraneStep(s, 1.0, 0.01, -72.0, -10.0).IK;
        }
    }) / 1200;
    std::printf("\nHhMembraneStep %10.1f ns per step, %8.2f ms per 900000 steps (%g)\n",
                perCompartment * 1e9, perCompartment * 900000 * 1e3, sink > 0 ? 1.0 : 0.0);
    return 0;
}
