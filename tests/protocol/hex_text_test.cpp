/*
 * Checks the conversion between hex text and bytes, and the quoting of bad text in error messages.
 * Tables of readable and refused texts fix the results of parseHexText. A randomised test then
 * holds HexTextReader, which takes its input in pieces, to the same results as parseHexText on the
 * whole text.
 */
#include "protocol/hex_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace pelcop {
namespace {

struct ReadableText {
  std::string text;
  std::vector<std::uint8_t> bytes;
};

class HexTextIsRead : public testing::TestWithParam<ReadableText> {};

TEST_P(HexTextIsRead, IntoItsBytes) {
  const HexTextResult result = parseHexText(GetParam().text);
  EXPECT_TRUE(result.succeeded()) << result.error;
  EXPECT_EQ(result.bytes, GetParam().bytes);
}

// Whitespace separates words but is not needed between bytes: a word may hold several bytes, as
// A003 does. Empty or blank text is a success with no bytes, not an error.
INSTANTIATE_TEST_SUITE_P(AnyCaseWithOrWithoutSpaces, HexTextIsRead,
                         testing::Values(ReadableText{"A0 03 00 04", {0xA0, 0x03, 0x00, 0x04}},
                                         ReadableText{"a0030004", {0xA0, 0x03, 0x00, 0x04}},
                                         ReadableText{"aF Fa 0f", {0xAF, 0xFA, 0x0F}},
                                         ReadableText{"  A003\n\t00 04\r\n",
                                                      {0xA0, 0x03, 0x00, 0x04}},
                                         ReadableText{"", {}}, ReadableText{" \n ", {}}));

struct RefusedText {
  std::string text;
  std::string error;
};

class HexTextIsRefused : public testing::TestWithParam<RefusedText> {};

// A refusal returns no bytes at all, even when good words came before the bad one.
TEST_P(HexTextIsRefused, WithAnErrorNamingTheFault) {
  const HexTextResult result = parseHexText(GetParam().text);
  EXPECT_FALSE(result.succeeded());
  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_TRUE(result.bytes.empty());
}

// Digits are counted per word, so "A 003" is refused at its first word although it has four digits
// in total. A very long word is quoted only by its first 32 characters and its length. The text
// with the zero byte is given its length of 5, since the string would otherwise end at that byte,
// and its literal is split so that the digits after \0 do not join the escape.
INSTANTIATE_TEST_SUITE_P(
    NonHexOrOddDigits, HexTextIsRefused,
    testing::Values(RefusedText{"A0 0G 00", "'0G' is not hex: 'G' is not a hex digit"},
                    RefusedText{"0xA0", "'0xA0' is not hex: 'x' is not a hex digit"},
                    RefusedText{"A0,03", "'A0,03' is not hex: ',' is not a hex digit"},
                    RefusedText{"A0 003", "'003' has an odd number of hex digits"},
                    RefusedText{"A 003", "'A' has an odd number of hex digits"},
                    RefusedText{std::string(1000001, 'A'),
                                "'AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...' (1000001 characters) has an "
                                "odd number of hex digits"},
                    RefusedText{std::string("A0\0"
                                            "03",
                                            5),
                                "the text holds the byte 0x00, which is not a hex digit"}));

// Texts of good and bad words, with every kind of separator and words longer than a piece.
// cppcheck-suppress constParameter
std::string randomText(std::mt19937& random) {
  // Pieces may be joined without a space, so words form across them: "A" followed by "003" gives
  // the valid word A003, while "A0" followed by "A" gives an odd one.
  const std::vector<std::string> pieces = {"A0",
                                           "03",
                                           "a0030004",
                                           "1f00aF17",
                                           " ",
                                           "\n",
                                           "\t",
                                           "\r\n",
                                           "  ",
                                           "0G",
                                           "A",
                                           "003",
                                           "0xA0",
                                           std::string("A0\0", 3),
                                           std::string(1000, 'a'),
                                           std::string(999, 'F'),
                                           std::string(300, '0') + "z"};
  std::string text;
  const std::size_t pieceCount = random() % 12;
  for (std::size_t i = 0; i < pieceCount; ++i) {
    text += pieces[random() % pieces.size()];
    if (random() % 2 == 0) {
      text += ' ';
    }
  }
  return text;
}

TEST(HexTextReader, ReadsTextInPiecesOfAnySizeAsTheWholeText) {
  // A fixed seed, so that a failure shows again on the next run.
  std::mt19937 random(20261231);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  for (int round = 0; round < 3000; ++round) {
    const std::string text = randomText(random);
    SCOPED_TRACE("round " + std::to_string(round) + ": " + quotedExcerpt(text));
    const HexTextResult whole = parseHexText(text);

    HexTextReader reader;
    std::vector<std::uint8_t> bytes;
    bool readable = true;
    // Pieces are 1 to 9 characters long, so they cut through words and digit pairs. The last step
    // may go past the end; substr shortens that piece.
    for (std::size_t at = 0; at < text.size() && readable;) {
      const std::size_t pieceSize = 1 + random() % 9;
      readable = reader.read(std::string_view(text).substr(at, pieceSize), bytes);
      at += pieceSize;
    }
    // An odd digit count in the last word can only be known once the text ends, so finish must be
    // called after the last piece. It is skipped when a read has already failed.
    readable = readable && reader.finish();

    EXPECT_EQ(readable, whole.succeeded());
    EXPECT_EQ(reader.error(), whole.error);
    // Bytes are compared only on success: after a failure the reader's output keeps the bytes
    // before the bad word, while parseHexText returns none.
    if (readable) {
      EXPECT_EQ(bytes, whole.bytes);
    }
  }
}

TEST(HexTextReader, StopsAtTheFirstBadWord) {
  HexTextReader reader;
  std::vector<std::uint8_t> bytes;
  EXPECT_FALSE(reader.read("A0 0G 03", bytes));
  EXPECT_EQ(reader.error(), "'0G' is not hex: 'G' is not a hex digit");
  // "04" is good on its own, but a failure is final: later reads are refused and add nothing.
  EXPECT_FALSE(reader.read("04", bytes));
  EXPECT_FALSE(reader.finish());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xA0})) << "the bytes before the bad word";
}

TEST(HexBytesAreFormatted, AsUpperCaseDigitPairs) {
  const std::vector<std::uint8_t> bytes = {0xA0, 0x03, 0xaf, 0x00};
  EXPECT_EQ(formatHexBytes(bytes), "A0 03 AF 00");
  EXPECT_EQ(formatHexBytes({}), "");
  EXPECT_EQ(formatHexByte(0x0F), "0x0F");
}

// Up to 40 characters are quoted whole; from 41 on, the first 32 are followed by the full length.
// A control character such as a tab is written as a hex escape.
TEST(BadTextIsQuoted, WholeWhenShortAndByItsStartAndLengthWhenLong) {
  EXPECT_EQ(quotedExcerpt("fast"), "'fast'");
  EXPECT_EQ(quotedExcerpt(std::string("a\tb", 3)), "'a\\x09b'");
  EXPECT_EQ(quotedExcerpt(std::string(40, 'x')), "'" + std::string(40, 'x') + "'");
  EXPECT_EQ(quotedExcerpt(std::string(41, 'x')),
            "'" + std::string(32, 'x') + "...' (41 characters)");
  // The second argument gives the full length when only the start of the text is at hand.
  EXPECT_EQ(quotedExcerpt(std::string(excerptSpan, 'x'), 16000000),
            "'" + std::string(32, 'x') + "...' (16000000 characters)");
}

}  // namespace
}  // namespace pelcop
