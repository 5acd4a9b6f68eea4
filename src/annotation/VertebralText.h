#pragma once

// The number format of the vertebral measurement texts: the decimal places
// ("%.<n>f") and the rounding digit (the digit at or below which the next
// digit rounds down; 4 is ordinary rounding). Set once from the site
// options at start-up.

#include <string>

void setVertebralTextDigits(int decimalPlaces, int roundingDigit);
int getVertebralDecimalPlaces();
int getVertebralRoundingDigit();
// "%.<n>f" for the decimal places set.
std::string getVertebralTextFormat();
