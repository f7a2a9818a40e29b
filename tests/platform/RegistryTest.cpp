// The registration form that names each member once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/JsonText.h"
#include "platform/Registry.h"

namespace {

class Tally : public sm::Component {
  SM_COMPONENT(Tally)
 public:
  int count = 0;
  float rate = 1.5f;
  std::string label = "tally";
  void Bump() { ++count; }
  void Add(int n) { count += n; }
};

SM_REGISTER(Tally) {
  SM_FIELDS(c, count, rate, label);
  SM_OPS(c, Bump, Add);
}

TEST(Registry, MembersRegisterUnderTheirOwnNamesInOrder) {
  const sm::ClassInfo& info = Tally::staticInfo();
  std::vector<std::string> fields, ops;
  // The class info can also list a field called enabled, which Tally does not declare; it is
  // skipped so that the comparison covers Tally's own three, in the order SM_FIELDS names them.
  for (const sm::FieldInfo& f : info.fields)
    if (f.name != "enabled") fields.push_back(f.name);
  for (const sm::OpInfo& o : info.ops) ops.push_back(o.name);
  EXPECT_EQ(fields, (std::vector<std::string>{"count", "rate", "label"}));
  EXPECT_EQ(ops, (std::vector<std::string>{"Bump", "Add"}));

  Tally t;
  const sm::FieldInfo* rate = info.findField("rate");
  ASSERT_NE(rate, nullptr);
  // The field's address is taken on a live Tally, so this reads the default 1.5, a value float
  // holds exactly and the equality can rely on.
  EXPECT_EQ(sm::writeField(*rate->type, rate->address(&t)), sm::Json(1.5f));
  EXPECT_EQ(info.findOp("Add")->argument, sm::OpArgument::Int);
}

}  // namespace
