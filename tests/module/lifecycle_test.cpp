/*
 * Drives ModuleLifecycle through sequences of attach and detach and checks the attach count, the
 * encoder pointer and whether controlCall answers. The factories passed to attach succeed, throw
 * or return null, and count their calls in a shared counter that the fixture resets before each
 * test. The encoder lives from the first attach to the last detach, and a failed creation holds
 * for that whole span.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>

#include "module/module_lifecycle.h"
#include "tests/support/request_testing.h"

namespace pelcop {
namespace {

// The factories take no arguments, so a counter outside them is how a test learns whether attach
// called one.
int factoryCalls = 0;

PelcoPEncoder* countingFactory() {
  ++factoryCalls;
  return new PelcoPEncoder;
}

PelcoPEncoder* throwingFactory() {
  ++factoryCalls;
  throw std::bad_alloc();
}

PelcoPEncoder* failingFactory() {
  ++factoryCalls;
  return nullptr;
}

// An exception other than bad_alloc, to show that attach contains this kind too and does not let
// it reach the caller.
PelcoPEncoder* throwingOtherFactory() {
  ++factoryCalls;
  throw std::runtime_error("constructor failed");
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { factoryCalls = 0; }

  // Whether a stop reaches the request, and that a refusal left the host's length alone.
  bool answers() {
    ControlRequest request = testing::sentinelRequest();
    // Neither 8 nor 24, the lengths a successful call gives, so a refusal that writes the length
    // shows up.
    request.codeLength = 99;
    const std::int32_t result = controlCall(module, PELCOP_CODE_STOP, &request);
    if (result == 0) {
      EXPECT_EQ(request.codeLength, 99);
    }
    return result == 1;
  }

  ModuleLifecycle module;
};

TEST_F(Lifecycle, LoadedButNotAttachedAnswersZero) {
  EXPECT_EQ(module.attachCount(), 0);
  EXPECT_EQ(module.encoder(), nullptr);
  EXPECT_FALSE(answers());
}

TEST_F(Lifecycle, AttachCreatesOneEncoderAndTheLastDetachFreesIt) {
  module.attach(countingFactory);
  const PelcoPEncoder* encoder = module.encoder();
  ASSERT_NE(encoder, nullptr);
  EXPECT_EQ(module.attachCount(), 1);
  EXPECT_TRUE(answers());

  module.attach(countingFactory);
  EXPECT_EQ(module.attachCount(), 2);
  // The pointer is kept from the first attach, so equality shows that the encoder was not
  // replaced.
  EXPECT_EQ(module.encoder(), encoder) << "a second attach creates no second encoder";
  EXPECT_EQ(factoryCalls, 1);

  module.detach();
  EXPECT_EQ(module.attachCount(), 1);
  EXPECT_EQ(module.encoder(), encoder);
  EXPECT_TRUE(answers());

  module.detach();
  EXPECT_EQ(module.attachCount(), 0);
  EXPECT_EQ(module.encoder(), nullptr);
  EXPECT_FALSE(answers());
}

// Each round attaches twice, so it needs two detaches to return the count to 0; without them the
// next failing factory would not be called.
TEST_F(Lifecycle, FailedCreationCountsTheAttachAndRefusesUntilTheLastDetach) {
  for (const EncoderFactory failure : {throwingFactory, failingFactory, throwingOtherFactory}) {
    factoryCalls = 0;
    module.attach(failure);
    EXPECT_EQ(module.attachCount(), 1);
    EXPECT_EQ(module.encoder(), nullptr);
    EXPECT_FALSE(answers());

    module.attach(countingFactory);
    EXPECT_EQ(factoryCalls, 1) << "a failed creation is not tried again by a later attach";
    EXPECT_FALSE(answers());

    module.detach();
    module.detach();
    EXPECT_EQ(module.attachCount(), 0);
    EXPECT_EQ(module.encoder(), nullptr);
  }
}

TEST_F(Lifecycle, AttachAfterTheLastDetachCreatesAnEncoderAgain) {
  module.attach(failingFactory);
  module.detach();
  module.attach(countingFactory);
  EXPECT_NE(module.encoder(), nullptr);
  EXPECT_TRUE(answers());
  module.detach();
}

// Had the stray detach taken the count to -1, the next attach would only bring it back to 0 and
// would not count as the first.
TEST_F(Lifecycle, DetachWithNothingAttachedChangesNothing) {
  module.detach();
  EXPECT_EQ(module.attachCount(), 0);
  module.attach(countingFactory);
  EXPECT_NE(module.encoder(), nullptr) << "the count did not go below zero";
  module.detach();
}

TEST(ControlCall, NullRequestAnswersZeroForEveryCode) {
  ModuleLifecycle module;
  module.attach();
  // The range runs past the known commands on both sides, so known and unknown codes alike must
  // give 0 for a null request.
  for (std::int32_t code = -10; code <= 100; ++code) {
    EXPECT_EQ(controlCall(module, code, nullptr), 0) << "code " << code;
  }
  module.detach();
}

}  // namespace
}  // namespace pelcop
