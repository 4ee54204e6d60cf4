/*
 * Turns the data bytes of a Pelco-P or Pelco-D frame into words, and a checksum mismatch into an
 * explanation. Bit 0x01 of data2 decides the path: set, the byte is looked up as an extended
 * command number; clear, both command bytes are read as separate bits. Either path collects its
 * phrases in a Meaning, whose text() joins them once everything has been described. Pelco-D frames
 * are first converted to Pelco-P data bytes and then take the same path. Nothing is kept between
 * calls.
 */
#include "protocol/frame_meaning.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "protocol/hex_text.h"

namespace pelcop {
namespace {

// The array size must equal the number of rows: a larger one would add rows with number 0 and an
// empty name, which a lookup of 0 would then find. The last column says whether data4 is printed
// as a decimal number after the name.
constexpr std::array<ExtendedCommand, 18> standardExtendedCommands = {{
    {bits::setPreset, "set preset", true},
    {bits::clearPreset, "clear preset", true},
    {bits::goToPreset, "go to preset", true},
    {bits::setAuxiliary, "set auxiliary", true},
    {bits::clearAuxiliary, "clear auxiliary", true},
    {0x0F, "remote reset", false},
    {0x11, "set zone start", false},
    {0x13, "set zone end", false},
    {0x15, "write character to screen", false},
    {0x17, "clear screen", false},
    {0x19, "alarm acknowledge", false},
    {0x1B, "zone scan on", false},
    {0x1D, "zone scan off", false},
    {0x1F, "set pattern start", false},
    {0x21, "set pattern stop", false},
    {0x23, "run pattern", false},
    {0x25, "set zoom speed", false},
    {0x27, "set focus speed", false},
}};
// Together with cameraAndScanData1Bits (0x70) and reservedBit (0x80) this mask, 0x0F, covers all
// of data1, so no set bit goes unmentioned in an ordinary command.
constexpr std::uint8_t lensData1Bits =
    bits::focusFar | bits::focusNear | bits::irisOpen | bits::irisClose;
// Bits 4 to 6 of data1 switch the camera on and off and start auto scan; which bit does which
// differs between controllers, so they are named together.
constexpr std::uint8_t cameraAndScanData1Bits = 0x70;
// The mask is 0x7E: bit 0x01 is left out because it selects the extended commands, and bit 0x80
// because it is reserved.
constexpr std::uint8_t motionData2Bits = bits::panRight | bits::panLeft | bits::tiltUp |
                                         bits::tiltDown | bits::zoomTele | bits::zoomWide;
// Bit 7 of data1 and data2 is always clear in Pelco-P.
constexpr std::uint8_t reservedBit = 0x80;

// The parts of a meaning, joined with commas, and the contradictions found on the way.
struct Meaning {
  std::vector<std::string> parts;
  std::vector<std::string> contradictions;

  // The contradictions come last, after a semicolon: data2 0x06 with data3 0x1F gives "pan left
  // and right at speed 31; contradictory: pan left with right".
  std::string text() const {
    std::string joined = join(parts);
    if (!contradictions.empty()) {
      joined += "; contradictory: " + join(contradictions);
    }
    return joined;
  }

 private:
  static std::string join(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) {
      joined += joined.empty() ? word : ", " + word;
    }
    return joined;
  }
};

// With a mask of several bits this is true when at least one of them is set, which
// describeOrdinaryCommand relies on.
bool has(std::uint8_t byte, std::uint8_t bit) noexcept {
  return (byte & bit) != 0;
}

// Speeds 0 to 63 are given in decimal. 0x40 is turbo for pan, but for tilt it reads "at
// out-of-range speed 0x40".
std::string speedText(std::uint8_t speed, bool turboAllowed) {
  if (speed <= bits::topSpeed) {
    return "at speed " + std::to_string(speed);
  }
  if (turboAllowed && speed == bits::turboPanSpeed) {
    return "at turbo speed";
  }
  return "at out-of-range speed " + formatHexByte(speed);
}

// One axis of movement: "pan left at speed 31", with its two opposite direction bits.
struct Axis {
  std::string_view name;
  std::string_view firstDirection;
  std::uint8_t firstBit;
  std::string_view secondDirection;
  std::uint8_t secondBit;
  bool turboAllowed;
};

// An axis with neither direction bit and speed 0 adds nothing. A speed without a direction is
// still reported, so that a leftover byte is not lost: focus far with data3 5 gives "pan speed 5
// without a direction, focus far".
void describeAxis(const Axis& axis, std::uint8_t data2, std::uint8_t speed, Meaning& meaning) {
  const bool first = has(data2, axis.firstBit);
  const bool second = has(data2, axis.secondBit);
  const std::string name(axis.name);
  const std::string speedWords = speedText(speed, axis.turboAllowed);
  if (first && second) {
    meaning.parts.push_back(name + " " + std::string(axis.firstDirection) + " and " +
                            std::string(axis.secondDirection) + " " + speedWords);
    meaning.contradictions.push_back(name + " " + std::string(axis.firstDirection) + " with " +
                                     std::string(axis.secondDirection));
  } else if (first || second) {
    meaning.parts.push_back(name + " " +
                            std::string(first ? axis.firstDirection : axis.secondDirection) + " " +
                            speedWords);
  } else if (speed != 0) {
    meaning.parts.push_back(name + " speed " + std::to_string(speed) + " without a direction");
  }
}

// A lens function with two opposite bits, such as zoom tele and wide; it has no speed.
void describeLens(std::string_view name, std::string_view firstWay, bool first,
                  std::string_view secondWay, bool second, Meaning& meaning) {
  const std::string prefix = std::string(name) + " ";
  if (first && second) {
    meaning.parts.push_back(prefix + std::string(firstWay) + " and " + std::string(secondWay));
    meaning.contradictions.push_back(prefix + std::string(firstWay) + " with " +
                                     std::string(secondWay));
  } else if (first || second) {
    meaning.parts.push_back(prefix + std::string(first ? firstWay : secondWay));
  }
}

void describeBits(std::string_view name, std::uint8_t bitsSet, Meaning& meaning) {
  if (bitsSet != 0) {
    meaning.parts.push_back(std::string(name) + " " + formatHexByte(bitsSet));
  }
}

// A frame without pan, tilt, zoom, focus or iris bits stops the dome whatever its speed bytes
// say; several controllers send stop with the last speeds still in them.
std::string stopText(const FrameData& data) {
  if (data.data3 == 0 && data.data4 == 0) {
    return "stop";
  }
  return "stop (pan speed " + std::to_string(data.data3) + " and tilt speed " +
         std::to_string(data.data4) + " given)";
}

std::string describeOrdinaryCommand(const FrameData& data) {
  Meaning meaning;
  // Lens bits count as well: a frame that only focuses or opens the iris must not be called a
  // stop.
  const bool moves = has(data.data1, lensData1Bits) || has(data.data2, motionData2Bits);
  if (moves) {
    describeAxis({"pan", "left", bits::panLeft, "right", bits::panRight, true}, data.data2,
                 data.data3, meaning);
    describeAxis({"tilt", "up", bits::tiltUp, "down", bits::tiltDown, false}, data.data2,
                 data.data4, meaning);
  } else {
    // Camera, scan and reserved bits do not prevent a stop; they are added after it, as in "stop,
    // camera or scan bits 0x10".
    meaning.parts.push_back(stopText(data));
  }
  // Zoom shares data2 with pan and tilt but has no speed of its own, so it is described like focus
  // and iris. After a stop these three calls add nothing, since their bits are all clear.
  describeLens("zoom", "tele", has(data.data2, bits::zoomTele), "wide",
               has(data.data2, bits::zoomWide), meaning);
  describeLens("focus", "far", has(data.data1, bits::focusFar), "near",
               has(data.data1, bits::focusNear), meaning);
  describeLens("iris", "open", has(data.data1, bits::irisOpen), "close",
               has(data.data1, bits::irisClose), meaning);
  describeBits("camera or scan bits",
               static_cast<std::uint8_t>(data.data1 & cameraAndScanData1Bits), meaning);
  describeBits("data1 reserved bit", static_cast<std::uint8_t>(data.data1 & reservedBit), meaning);
  describeBits("data2 reserved bit", static_cast<std::uint8_t>(data.data2 & reservedBit), meaning);
  return meaning.text();
}

// Names a byte the command has no use for, and only when it is not zero, so that a regular frame
// reads without clutter.
void describeUnusedByte(std::string_view byteName, std::uint8_t value, Meaning& meaning) {
  if (value != 0) {
    meaning.parts.push_back(std::string(byteName) + " " + formatHexByte(value));
  }
}

// Examples: 00 07 00 05 gives "go to preset 5", 00 17 00 02 gives "clear screen, data4 0x02", and
// an unlisted number gives "extended command 0x29".
std::string describeExtendedCommand(const FrameData& data) {
  Meaning meaning;
  const std::optional<ExtendedCommand> command = findExtendedCommand(data.data2);
  if (command && command->takesNumberInData4) {
    meaning.parts.push_back(std::string(command->name) + " " + std::to_string(data.data4));
  } else {
    meaning.parts.push_back(command ? std::string(command->name)
                                    : "extended command " + formatHexByte(data.data2));
  }
  describeUnusedByte("data1", data.data1, meaning);
  describeUnusedByte("data3", data.data3, meaning);
  // A command that takes a number has already shown data4 in its name; repeating it here would
  // make the argument look like a stray byte.
  if (!command || !command->takesNumberInData4) {
    describeUnusedByte("data4", data.data4, meaning);
  }
  return meaning.text();
}

}  // namespace

// The result is a copy, and its name views a string literal, so it stays valid for the whole run.
std::optional<ExtendedCommand> findExtendedCommand(std::uint8_t number) noexcept {
  const auto* found =
      std::find_if(standardExtendedCommands.begin(), standardExtendedCommands.end(),
                   [number](const ExtendedCommand& command) { return command.number == number; });
  if (found == standardExtendedCommands.end()) {
    return std::nullopt;
  }
  return *found;
}

std::string describeCommand(const FrameData& data) {
  return has(data.data2, bits::extendedCommandBit) ? describeExtendedCommand(data)
                                                   : describeOrdinaryCommand(data);
}

std::string describeFrame(const PelcoPFrame& frame) {
  return "address " + std::to_string(frame.address()) + ": " + describeCommand(frame.data());
}

// asPelcoPData fills only the lens bits of data1 and clears bit 7 of data2, so camera, scan and
// reserved bits never appear in the words for a Pelco-D frame.
std::string describePelcoDFrame(const PelcoDFrame& frame) {
  return "address " + std::to_string(frame.address()) + ": " +
         describeCommand(frame.asPelcoPData());
}

// The caller checks matches() first, as the text says "bad checksum" whatever the values are.
std::string explainChecksum(const ChecksumDiagnosis& diagnosis) {
  std::string explanation = "bad checksum " + formatHexByte(diagnosis.received) + ", should be " +
                            formatHexByte(diagnosis.expected);
  if (diagnosis.computedWithoutStartAndEnd()) {
    explanation +=
        " (" + formatHexByte(diagnosis.received) + " is the checksum computed without STX and ETX)";
  }
  return explanation;
}

}  // namespace pelcop
