#include "annotation/VertebralText.h"

#include <atomic>

namespace {

std::atomic<int> vertebralPlaces{2};
std::atomic<int> vertebralRounding{4};

} // namespace

void setVertebralTextDigits(int decimalPlaces, int roundingDigit)
{
    vertebralPlaces = decimalPlaces;
    vertebralRounding = roundingDigit;
}

int getVertebralDecimalPlaces()
{
    return vertebralPlaces;
}

int getVertebralRoundingDigit()
{
    return vertebralRounding;
}

std::string getVertebralTextFormat()
{
    return "%." + std::to_string(vertebralPlaces.load()) + "f";
}
