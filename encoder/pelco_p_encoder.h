#ifndef PELCOP_ENCODER_PELCO_P_ENCODER_H
#define PELCOP_ENCODER_PELCO_P_ENCODER_H

#include <cstdint>

#include "pelcop.h"
#include "protocol/frame.h"

namespace pelcop {

// Results of a command, as the host receives them: the frames are in the request, or there is
// nothing to send.
constexpr std::int32_t framesWritten = 1;
constexpr std::int32_t nothingToSend = 0;

// Turns a command code and the inputs of a request into Pelco-P frames. It keeps nothing between
// calls: each call builds its frames in storage of its own, so calls may overlap on many threads.
class PelcoPEncoder final {
 public:
  // Writes the frames for `code` into `request.code`, their count into `request.codeLength`, and
  // returns framesWritten; or returns nothingToSend for a code outside the command set or refused
  // inputs. Only a refused move writes anything: it leaves codeLength 0.
  std::int32_t encode(std::int32_t code, ControlRequest& request) const noexcept;

 private:
  // A frame's eight bytes as one word (see the source file).
  using FrameWord = std::uint64_t;

  // One operation per kind of command. It gets the command's frame for address 0, with every byte
  // the call supplies still 0. Plain functions, so that the call through the table needs neither
  // the encoder nor an adjustment of it.
  using Operation = std::int32_t (*)(FrameWord commandFrame, ControlRequest& request) noexcept;
  struct Command;

  static std::int32_t writeFixedFrame(FrameWord commandFrame, ControlRequest& request) noexcept;
  static std::int32_t writeStopSequence(FrameWord commandFrame, ControlRequest& request) noexcept;
  static std::int32_t writeMove(FrameWord commandFrame, ControlRequest& request) noexcept;
  static std::int32_t writeGoToPreset(FrameWord commandFrame, ControlRequest& request) noexcept;
  static std::int32_t writeSetPreset(FrameWord commandFrame, ControlRequest& request) noexcept;
  // The operation of the codes between the known ones, which have no command.
  static std::int32_t refuse(FrameWord commandFrame, ControlRequest& request) noexcept;
};

}  // namespace pelcop

#endif
