/*
 * Turns the one field table of StaticVariables into code four times: two partial resets, a full
 * restore, and a list of names, codecs and addresses through which tooling reaches the same
 * process-wide fields. A row added to the table joins each of them with no edit here.
 */
#include "state/StaticVariables.h"

namespace {

template <class T>
sm::StaticField staticField(const char* name, T* address) {
  return sm::StaticField{name, &sm::fieldTypeOf<T>(), address};
}

}  // namespace

void StaticVariables::reset() {
// The span test is settled at compile time. A field marked kVisit | kCustomer, such as Phaseone,
// passes both here and in resetforcashiermode().
#define SM_RESET_VISIT(type, name, initial, span) \
  if constexpr (((span)&kVisit) != 0) name = initial;
  SM_STATIC_VARIABLES(SM_RESET_VISIT)
#undef SM_RESET_VISIT
}

void StaticVariables::resetforcashiermode() {
#define SM_RESET_CUSTOMER(type, name, initial, span) \
  if constexpr (((span)&kCustomer) != 0) name = initial;
  SM_STATIC_VARIABLES(SM_RESET_CUSTOMER)
#undef SM_RESET_CUSTOMER
}

const std::vector<sm::StaticField>& staticVariableFields() {
  using S = StaticVariables;
  static const std::vector<sm::StaticField> fields{
#define SM_LIST_STATIC(type, name, initial, span) staticField(#name, &S::name),
      SM_STATIC_VARIABLES(SM_LIST_STATIC)
#undef SM_LIST_STATIC
  };
  return fields;
}

void restoreInitialValues() {
  using S = StaticVariables;
#define SM_RESTORE_STATIC(type, name, initial, span) S::name = initial;
  SM_STATIC_VARIABLES(SM_RESTORE_STATIC)
#undef SM_RESTORE_STATIC
}
