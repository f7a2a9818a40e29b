// A script read as text: read errors, and messages quoting what they were given.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <streambuf>

#include "app/ScenarioLine.h"
#include "platform/JsonText.h"

namespace {

// A file's buffer as a failing disk leaves it: a few bytes, then an exception from underflow.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::string head) : head_(std::move(head)) {
    setg(head_.data(), head_.data(), head_.data() + head_.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("underflow error reading"); }

 private:
  std::string head_;
};

TEST(ScenarioLine, AReadErrorIsAFailedStreamNotAnException) {
  FailingBuffer buffer("wait 1\nwai");
  std::istream in(&buffer);
  std::string line;
  size_t budget = 1000;
  bool over = true;
  ASSERT_TRUE(sm::readScriptLine(in, line, budget, &over));
  EXPECT_EQ(line, "wait 1");
  EXPECT_FALSE(sm::readScriptLine(in, line, budget, &over));
  EXPECT_FALSE(over);
  EXPECT_TRUE(in.bad());  // what the caller turns into a usage error
}

TEST(ScenarioLine, ClippedWordsKeepWholeCharacters) {
  struct Case {
    std::string word;
    const char* says;  // nullptr: left whole
  };
  std::string mixed;
  for (int i = 0; i < 30; ++i) mixed += "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x9b\x92";  // a, é, €, cart
  std::string twoByte;
  for (int i = 0; i < 32; ++i) twoByte += "\xc3\xa9";
  const Case cases[] = {
      {std::string(300, '9'), "... (300 characters)"},
      {mixed, "... (120 characters)"},
      {"a" + twoByte + twoByte, "... (65 characters)"},  // the 40th byte ends no character
      {twoByte, nullptr},                                // 64 bytes: short enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word.substr(0, 12));
    const std::string out = sm::clipLongWords("bad " + c.word + " here");
    EXPECT_EQ(sm::firstNonUtf8(out), std::nullopt) << out;
    if (c.says) {
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
      EXPECT_LT(out.size(), 80u) << out;
    } else {
      EXPECT_EQ(out, "bad " + c.word + " here");
    }
  }
}

}  // namespace
