#pragma once
// The money display format of the race and the store: a figure with the suffixes K, M, B,
// T and Q in the running culture's currency form, commas turned into points, "R$" removed.

#include <string>

namespace fr {

std::string moneyText(float num);

}  // namespace fr
