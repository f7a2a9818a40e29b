// Money as every screen writes it.
#pragma once

#include <string>

// "$" and the whole dollars: "$250", "$0", "$-40".
inline std::string moneyText(int amount) {
  return "$" + std::to_string(amount);
}
