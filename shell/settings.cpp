// The settings file: reading, clamping and the replacing save.
#include "settings.h"

#include <windows.h>
#include <share.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

FILE* OpenSettingsForReading(const char* name)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s", name);
    // Only a regular file holds settings: a directory or a device in its
    // place counts as missing (and a pipe would block the program's start).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec))
        return nullptr;
    return _fsopen(path, "rt", _SH_DENYNO);
}

bool SettingsReadInt(FILE* f, int* out)
{
    int c = fgetc(f);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
        c = fgetc(f);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = fgetc(f);
    }
    if (c < '0' || c > '9') {
        if (c != EOF)
            ungetc(c, f);
        return false;
    }
    // Accumulate as a negative number so that INT_MIN is reachable.
    long long value = 0;
    bool saturated = false;
    while (c >= '0' && c <= '9') {
        if (!saturated) {
            value = value * 10 - (c - '0');
            if (value < static_cast<long long>(INT_MIN) - 1)
                saturated = true;
        }
        c = fgetc(f);
    }
    if (c != EOF)
        ungetc(c, f);
    if (!negative)
        value = -value;
    if (saturated)
        value = negative ? INT_MIN : INT_MAX;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    *out = static_cast<int>(value);
    return true;
}

bool SettingsReadLine(FILE* f, char* out, int size)
{
    int c = fgetc(f);
    while (c != EOF && c != '\n')
        c = fgetc(f);
    if (c == EOF || size <= 0)
        return false;
    std::string line;
    for (c = fgetc(f); c != EOF && c != '\n'; c = fgetc(f))
        line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty())
        return false;
    const size_t n = line.size() < static_cast<size_t>(size - 1) ? line.size() : static_cast<size_t>(size - 1);
    memcpy(out, line.data(), n);
    out[n] = '\0';
    return true;
}

void ClampSettings(const SettingsFile& file)
{
    for (int i = 0; i < file.count; ++i) {
        const SettingValue& v = file.values[i];
        if (!v.clamped)
            continue;
        int lo = v.lo < v.fallback ? v.lo : v.fallback;
        int hi = v.hi > v.fallback ? v.hi : v.fallback;
        if (*v.variable < lo)
            *v.variable = lo;
        if (*v.variable > hi)
            *v.variable = hi;
    }
}

void LoadSettings(const SettingsFile& file)
{
    FILE* f = OpenSettingsForReading(file.name);
    if (f) {
        for (int i = 0; i < file.count; ++i)
            if (!SettingsReadInt(f, file.values[i].variable))
                break;
        fclose(f);
    } else {
        for (int i = 0; i < file.count; ++i)
            *file.values[i].variable = file.values[i].fallback;
    }
    ClampSettings(file);
}

static void WriteValues(FILE* f, void* context)
{
    const SettingsFile& file = *static_cast<const SettingsFile*>(context);
    for (int i = 0; i < file.count; ++i)
        fprintf(f, file.values[i].separator == '\t' ? "%d\t" : "%d\n", *file.values[i].variable);
}

void SaveSettings(const SettingsFile& file)
{
    SaveSettingsWith(file.name, &WriteValues, const_cast<SettingsFile*>(&file));
}

bool SaveSettingsWith(const char* name, void (*write)(FILE* f, void* context), void* context)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(name);
    // A read-only settings file stays as it is (opening it for writing would fail).
    fs::file_status st = fs::status(target, ec);
    if (!ec && fs::exists(st)) {
        if (!fs::is_regular_file(st))
            return false;
        if ((st.permissions() & fs::perms::owner_write) == fs::perms::none)
            return false;
    }
    // The temporary belongs to this process alone (another program saving the
    // same file at once has its own), and is created new, so the rename puts
    // exactly these lines in place. A leftover of a killed earlier process
    // that had the same id is removed first.
    const std::string temp = std::string(name) + "." + std::to_string(GetCurrentProcessId()) + ".tmp";
    fs::remove(temp, ec);
    FILE* f = _fsopen(temp.c_str(), "wxt", _SH_DENYNO);
    if (!f)
        return false;
    write(f, context);
    bool ok = fflush(f) == 0 && !ferror(f);
    ok = fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok)
        fs::remove(temp, ec);
    return ok;
}
