#include "tools/pelcop/command_table.h"

#include <algorithm>
#include <array>

#include "pelcop.h"

namespace pelcop::tool {
namespace {

constexpr std::array commands{
    CommandSpec{"move", PELCOP_CODE_MOVE, CommandInputs::panAndTilt,
                "pan and tilt, speeds on a scale of 100: PAN > 0 right, < 0 left; "
                "TILT > 0 up, < 0 down"},
    CommandSpec{"stop", PELCOP_CODE_STOP, CommandInputs::none,
                "stop every motion (the stop frame three times)"},
    CommandSpec{"zoom-tele", PELCOP_CODE_ZOOM_TELE, CommandInputs::none, "zoom in"},
    CommandSpec{"zoom-wide", PELCOP_CODE_ZOOM_WIDE, CommandInputs::none, "zoom out"},
    CommandSpec{"focus-far", PELCOP_CODE_FOCUS_FAR, CommandInputs::none, "focus far"},
    CommandSpec{"focus-near", PELCOP_CODE_FOCUS_NEAR, CommandInputs::none, "focus near"},
    CommandSpec{"iris-open", PELCOP_CODE_IRIS_OPEN, CommandInputs::none, "open the iris"},
    CommandSpec{"iris-close", PELCOP_CODE_IRIS_CLOSE, CommandInputs::none, "close the iris"},
    CommandSpec{"preset-go", PELCOP_CODE_GO_TO_PRESET, CommandInputs::preset,
                "go to preset N (1 to 256)"},
    CommandSpec{"preset-set", PELCOP_CODE_SET_PRESET, CommandInputs::preset,
                "set preset N (its low 8 bits are sent)"},
    CommandSpec{"aux2-set", PELCOP_CODE_SET_AUX_2, CommandInputs::none, "set auxiliary 2"},
    CommandSpec{"aux2-clear", PELCOP_CODE_CLEAR_AUX_2, CommandInputs::none, "clear auxiliary 2"},
    CommandSpec{"preset-go-99", PELCOP_CODE_GO_TO_PRESET_99, CommandInputs::none,
                "go to preset 99"},
    CommandSpec{"preset-go-96", PELCOP_CODE_GO_TO_PRESET_96, CommandInputs::none,
                "go to preset 96"},
    CommandSpec{"preset-set-92", PELCOP_CODE_SET_PRESET_92, CommandInputs::none, "set preset 92"},
    CommandSpec{"preset-set-93", PELCOP_CODE_SET_PRESET_93, CommandInputs::none, "set preset 93"},
    CommandSpec{"code", 0, CommandInputs::anyCode,
                "send command code N with the given inputs (each 0 if not given), as a host does"},
};

}  // namespace

std::span<const CommandSpec> commandTable() noexcept {
  return commands;
}

const CommandSpec* findCommand(std::string_view name) noexcept {
  const auto* found = std::find_if(commands.begin(), commands.end(),
                                   [name](const CommandSpec& spec) { return spec.name == name; });
  return found != commands.end() ? found : nullptr;
}

}  // namespace pelcop::tool
