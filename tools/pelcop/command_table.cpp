/*
 * Holds the tool's commands in one fixed table that ties a typed name to a module code, the kind
 * of inputs it takes and a line of help. The argument parser looks names up with findCommand(),
 * while the help text walks commandTable(), so a new row reaches both. What the two functions hand
 * out points into the table, which lasts as long as the program.
 */
#include "tools/pelcop/command_table.h"

#include <algorithm>
#include <array>

#include "pelcop.h"

namespace pelcop::tool {
namespace {

// The order here is the order in the help text. Names must differ, as the first match wins. The
// inputs kind decides which words are read after the name: with none, an extra word is an error.
constexpr std::array commands{
    ToolCommand{"move", PELCOP_CODE_MOVE, CommandInputs::panAndTilt,
                "pan and tilt, speeds on a scale of 100: PAN > 0 right, < 0 left; "
                "TILT > 0 up, < 0 down"},
    ToolCommand{"stop", PELCOP_CODE_STOP, CommandInputs::none,
                "stop every motion (the stop frame three times)"},
    ToolCommand{"zoom-tele", PELCOP_CODE_ZOOM_TELE, CommandInputs::none, "zoom in"},
    ToolCommand{"zoom-wide", PELCOP_CODE_ZOOM_WIDE, CommandInputs::none, "zoom out"},
    ToolCommand{"focus-far", PELCOP_CODE_FOCUS_FAR, CommandInputs::none, "focus far"},
    ToolCommand{"focus-near", PELCOP_CODE_FOCUS_NEAR, CommandInputs::none, "focus near"},
    ToolCommand{"iris-open", PELCOP_CODE_IRIS_OPEN, CommandInputs::none, "open the iris"},
    ToolCommand{"iris-close", PELCOP_CODE_IRIS_CLOSE, CommandInputs::none, "close the iris"},
    ToolCommand{"preset-go", PELCOP_CODE_GO_TO_PRESET, CommandInputs::preset,
                "go to preset N (1 to 256)"},
    ToolCommand{"preset-set", PELCOP_CODE_SET_PRESET, CommandInputs::preset,
                "set preset N (its low 8 bits are sent)"},
    ToolCommand{"aux2-set", PELCOP_CODE_SET_AUX_2, CommandInputs::none, "set auxiliary 2"},
    ToolCommand{"aux2-clear", PELCOP_CODE_CLEAR_AUX_2, CommandInputs::none, "clear auxiliary 2"},
    ToolCommand{"preset-go-99", PELCOP_CODE_GO_TO_PRESET_99, CommandInputs::none,
                "go to preset 99"},
    ToolCommand{"preset-go-96", PELCOP_CODE_GO_TO_PRESET_96, CommandInputs::none,
                "go to preset 96"},
    ToolCommand{"preset-set-92", PELCOP_CODE_SET_PRESET_92, CommandInputs::none, "set preset 92"},
    ToolCommand{"preset-set-93", PELCOP_CODE_SET_PRESET_93, CommandInputs::none, "set preset 93"},
    ToolCommand{"code", 0, CommandInputs::anyCode,
                "send command code N with the given inputs (each 0 if not given), as a host does"},
};

}  // namespace

std::span<const ToolCommand> commandTable() noexcept {
  return commands;
}

const ToolCommand* findCommand(std::string_view name) noexcept {
  // Names are compared whole and by case, so 'Stop' or 'zoom' gives null.
  const auto* found = std::find_if(commands.begin(), commands.end(),
                                   [name](const ToolCommand& entry) { return entry.name == name; });
  return found != commands.end() ? found : nullptr;
}

}  // namespace pelcop::tool
