// Style and id names the resource compiler knows without any header.
#pragma once
#include <utility>
#include <vector>
namespace rc {
const std::vector<std::pair<const char*, const char*>>& builtinDefines();
}
