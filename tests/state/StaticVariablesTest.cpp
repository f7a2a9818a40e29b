/*
 * Checks the table returned by staticVariableFields() and the functions that reset the static
 * record behind it. Fields are reached through the table's type and address pairs and compared as
 * JSON, so one loop serves bools, ints, floats and strings. The record is shared by the whole
 * process, so the fixture restores it around each test, and its starting values are captured
 * before the tests run. The reset tests scribble over the fields, run one operation, then expect
 * each field to be either cleared or still scribbled.
 */
#include "platform/JsonText.h"
#include "state/StaticVariables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

sm::Json peek(const sm::StaticField& f) {
  return sm::writeField(*f.type, f.address);
}

// Compares types by address, which relies on fieldTypeOf<T>() returning the same object on each
// call.
bool isType(const sm::StaticField& f, const sm::FieldType& t) {
  return f.type == &t;
}

// Every field away from both its initial and its cleared value.
void scribbleAll() {
  // A field of some other type would be left untouched, so a new type needs a branch here and in
  // cleared() and scribbled().
  for (const sm::StaticField& f : staticVariableFields()) {
    if (isType(f, sm::fieldTypeOf<bool>())) *static_cast<bool*>(f.address) = true;
    // 7 differs from 0 and from LevelCounter's initial 1, so a reset to either value shows.
    if (isType(f, sm::fieldTypeOf<int>())) *static_cast<int*>(f.address) = 7;
    if (isType(f, sm::fieldTypeOf<float>())) *static_cast<float*>(f.address) = 2.5f;
    if (isType(f, sm::fieldTypeOf<std::string>())) *static_cast<std::string*>(f.address) = "$1.99";
  }
}

sm::Json cleared(const sm::StaticField& f) {
  if (isType(f, sm::fieldTypeOf<bool>())) return false;
  if (isType(f, sm::fieldTypeOf<int>())) return 0;
  if (isType(f, sm::fieldTypeOf<float>())) return 0.0f;
  return "";
}

// Has to mirror scribbleAll() value for value. 2.5 is exact in binary, so the floats compare
// without a tolerance.
sm::Json scribbled(const sm::StaticField& f) {
  if (isType(f, sm::fieldTypeOf<bool>())) return true;
  if (isType(f, sm::fieldTypeOf<int>())) return 7;
  if (isType(f, sm::fieldTypeOf<float>())) return 2.5f;
  return "$1.99";
}

// Read during static initialisation, before any test has touched the record.
const std::vector<sm::Json> kAtProcessStart = [] {
  std::vector<sm::Json> values;
  // Stored by table position: entry i here belongs to entry i of the table.
  for (const sm::StaticField& f : staticVariableFields()) values.push_back(peek(f));
  return values;
}();

// Checks that `op` clears exactly the fields named in `clears` and leaves every other one.
void expectClearsExactly(void (*op)(), const std::set<std::string>& clears) {
  // Without this, a field that `op` forgets could already hold its cleared value and pass.
  scribbleAll();
  op();
  std::set<std::string> seen;
  for (const sm::StaticField& f : staticVariableFields()) {
    seen.insert(f.name);
    EXPECT_EQ(peek(f), clears.count(f.name) ? cleared(f) : scribbled(f)) << f.name;
  }
  // The loop above never looks up a name that matches no field, so a misspelt entry is reported
  // here.
  for (const std::string& name : clears) EXPECT_TRUE(seen.count(name)) << "no field " << name;
}

class StaticVariablesTest : public ::testing::Test {
 protected:
  void SetUp() override { restoreInitialValues(); }
  void TearDown() override { restoreInitialValues(); }
};

TEST_F(StaticVariablesTest, ProcessStartsWithLevelOneAndEverythingElseCleared) {
  const auto& fields = staticVariableFields();
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(kAtProcessStart.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    const sm::Json expected =
        std::string(fields[i].name) == "LevelCounter" ? sm::Json(1) : cleared(fields[i]);
    EXPECT_EQ(kAtProcessStart[i], expected) << fields[i].name;
  }
}

// A listed field that restoreInitialValues() misses keeps its scribbled value and differs from the
// process-start one.
TEST_F(StaticVariablesTest, RestoreInitialValuesReachesEveryField) {
  scribbleAll();
  restoreInitialValues();
  const auto& fields = staticVariableFields();
  for (size_t i = 0; i < fields.size(); ++i)
    EXPECT_EQ(peek(fields[i]), kAtProcessStart[i]) << fields[i].name;
}

TEST_F(StaticVariablesTest, FieldTableNamesEachFieldOnce) {
  std::set<std::string> names;
  std::set<void*> addresses;
  for (const sm::StaticField& f : staticVariableFields()) {
    // insert() reports false for a repeat, so a name listed twice, or two names sharing one
    // address, fails with that name.
    EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_TRUE(addresses.insert(f.address).second) << f.name;
  }
  EXPECT_EQ(names.size(), 33u);
  EXPECT_TRUE(names.count("cahsiercounter"));
  EXPECT_TRUE(names.count("cashiermodesuccesscount"));
}

// Keeps the menu choices and the run-long counters: successscreen in particular, so the
// rate prompt's every-second-completion schedule carries over store visits.
TEST_F(StaticVariablesTest, ResetClearsOnlyTheLevelsWorkingState) {
  expectClearsExactly(&StaticVariables::reset, {"startcount",
                                                "Mapcamera",
                                                "iscomplete",
                                                "Timeover",
                                                "openmap",
                                                "Timecount",
                                                "scancompleted",
                                                "lerpistrue",
                                                "lerpcheckagain",
                                                "nowdrag",
                                                "numbercounter",
                                                "tempcounter",
                                                "gameplayindicatorscount",
                                                "Phaseone",
                                                "Pricecheckcount",
                                                "Arraycount",
                                                "Totalprice",
                                                "price1",
                                                "price2",
                                                "price3",
                                                "price4",
                                                "price5"});
  // Read from the variables themselves: the 7 was written through the table, so this also shows
  // that the table points at them.
  EXPECT_EQ(StaticVariables::successscreen, 7);
  EXPECT_EQ(StaticVariables::LevelCounter, 7);
}

// maxvariablestored is cleared here but not by reset(); the other four are in both lists.
TEST_F(StaticVariablesTest, CashierResetClearsOnlyThePerCustomerState) {
  expectClearsExactly(
      &StaticVariables::resetforcashiermode,
      {"maxvariablestored", "gameplayindicatorscount", "Phaseone", "lerpistrue", "lerpcheckagain"});
}

}  // namespace
