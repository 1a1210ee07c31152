#include "protocol/module_interface.h"
#include "script/command_script.h"

#include <array>

namespace velno {

namespace {

// The module's rates in option order, 0 where the PC side cannot be switched to one.
constexpr auto kBaudOptions = [] {
    std::array<int, module::kBaudRates.size()> options{};
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i] = module::baudOptionSelectable(int(i)) ? module::kBaudRates[i] : 0;
    return options;
}();

} // namespace

std::span<const int> baudOptions() {
    return kBaudOptions;
}

} // namespace velno
