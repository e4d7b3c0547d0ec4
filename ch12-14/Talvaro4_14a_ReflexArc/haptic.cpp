// The haptic elbow device on a serial port: one angle byte out and one force
// byte in per tick, 19200 baud 8N1.
#include <stdio.h>

#include <algorithm>

#include "reflexarc.h"
#include "shell.h"
#include "signal_numeric.h"

bool HapticPortOpen;
HANDLE HapticPort = INVALID_HANDLE_VALUE;
int HapticMode;
unsigned char HapticLastByte;
char PortNameList[MaxPorts][33];
int PortCount;

COMMTIMEOUTS HapticTimeouts()
{
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = 500;
    t.ReadTotalTimeoutMultiplier = 10;
    t.ReadTotalTimeoutConstant = 500;
    t.WriteTotalTimeoutMultiplier = 10;
    t.WriteTotalTimeoutConstant = 50;
    return t;
}

double ForceFromByte(unsigned char b) { return std::clamp((b - 128) * 0.0078125, -1.0, 1.0); }

HANDLE OpenHapticPort(const char* name)
{
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

void ProbePorts()
{
    snprintf(PortNameList[0], sizeof PortNameList[0], "None");
    PortCount = 1;
    for (int number = 1; number <= 15 && PortCount < MaxPorts; ++number) {
        char name[33];
        snprintf(name, sizeof name, "COM%d", number);
        HANDLE h = OpenHapticPort(name);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        CloseHandle(h);
        snprintf(PortNameList[PortCount], sizeof PortNameList[0], "%s", name);
        ++PortCount;
    }
}

void ConfigureHapticPort(HANDLE h)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(h, &dcb);
    dcb.BaudRate = CBR_19200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    SetCommState(h, &dcb);
    COMMTIMEOUTS t = HapticTimeouts();
    SetCommTimeouts(h, &t);
}

// The handle is forgotten as it is closed, so that a later write or read on
// it fails instead of reaching whatever the system gives that value next.
void CloseHapticPort()
{
    if (HapticPort != INVALID_HANDLE_VALUE)
        CloseHandle(HapticPort);
    HapticPort = INVALID_HANDLE_VALUE;
}

double HapticExchange()
{
    const double Pi = 3.141592653;
    int angle;
    if (HapticMode == 1) {
        JointAngle = 1.5707963265;
        angle = 90;
    } else if (HapticMode == 2) {
        JointAngle = (LoadSlider + 1) * Pi * 0.5;
        angle = static_cast<int>(SatTrunc(JointAngle / Pi * 180, -1000000, 1000000));
    } else {
        angle = static_cast<int>(SatTrunc(AngleBlock[0] * 180, -1000000, 1000000));
    }
    unsigned char out = static_cast<unsigned char>(angle & 0xFF);
    DWORD done = 0;
    if (!WriteFile(HapticPort, &out, 1, &done, nullptr))
        SetWindowTextA(FrameWindow, "Error writing");
    unsigned char in = 0;
    done = 0;
    if (!ReadFile(HapticPort, &in, 1, &done, nullptr))
        SetWindowTextA(FrameWindow, "Error reading");
    else if (done == 1)
        HapticLastByte = in;   // a time-out without a byte keeps the last one
    return HapticMode == 2 ? 0.0 : ForceFromByte(HapticLastByte);
}
