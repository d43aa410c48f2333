/*
 * Checks the conversions between numbers and text in both directions, mostly by tables that pair
 * an input with its exact expected result. The writing side covers the forms with and without sign
 * and trailing blank, the change from full digits to an exponent, and right alignment. The reading
 * side covers where a pattern ends, the bases after "&" and values beyond the type's range, in
 * single and double precision. Loops use EXPECT and name the case, so one mismatch does not hide
 * the others.
 */
#include "records/number_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace jk {
namespace {

TEST(NumberFormsTest, WholeNumbersHaveTheirThreeForms) {
  struct Case {
    float n;
    const char* print;
    const char* toText;
    const char* write;
  };
  // Negative zero is not less than zero, so it gets the blank of a positive number and the digit
  // "0".
  const Case cases[] = {
      {12, " 12 ", " 12", "12"},     {-3, "-3 ", "-3", "-3"},
      {0, " 0 ", " 0", "0"},         {-0.0f, " 0 ", " 0", "0"},
      {999, " 999 ", " 999", "999"}, {1234567, " 1234567 ", " 1234567", "1234567"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printForm(c.n), c.print) << c.n;
    EXPECT_EQ(numberToText(c.n), c.toText) << c.n;
    EXPECT_EQ(writeForm(c.n), c.write) << c.n;
  }
}

TEST(NumberFormsTest, FractionsAndLargeValuesShowAsSinglePrecision) {
  // A fraction goes through seven significant digits whose trailing zeros are dropped: 2.5 becomes
  // 2500000, then 25, then "2.5". Below 1 no zero stands before the point. Whole numbers skip this
  // path, so 12345678 keeps its eight digits.
  EXPECT_EQ(numberToText(2.5f), " 2.5");
  EXPECT_EQ(numberToText(0.5f), " .5");
  EXPECT_EQ(numberToText(-0.25f), "-.25");
  EXPECT_EQ(numberToText(12345678.0f), " 12345678");
  EXPECT_EQ(numberToText(1e7f), " 10000000");
  // Plain digits reach down to an exponent of -2; 0.001 has -3 and takes the exponent form.
  EXPECT_EQ(numberToText(0.001f), " 1E-03");
}

TEST(NumberFormsTest, WholeNumbersOfUpTo15DigitsKeepEveryDigit) {
  struct Case {
    double n;
    const char* toText;
    const char* picture;  // under "####"
  };
  // Full digits end just below 1e15, so 999999999999999 is written out and 1e15 is not. The
  // picture rounds before it chooses a form: 12345678.5 becomes the whole number 12345679 and
  // shows eight digits, while the other forms show 1.234568E+07.
  const Case cases[] = {
      {12345678, " 12345678", "%12345678 "},
      {10000000, " 10000000", "%10000000 "},
      {-10000000, "-10000000", "%-10000000 "},
      {16777217, " 16777217", "%16777217 "},
      {99999999999, " 99999999999", "%99999999999 "},
      {999999999999999, " 999999999999999", "%999999999999999 "},
      {1e15, " 1E+15", "%1E+15 "},
      {-1e15, "-1E+15", "%-1E+15 "},
      {1234567890123456, " 1.234568E+15", "%1.234568E+15 "},
      {1e99, " 1E+99", "%1E+99 "},
      {1.5, " 1.5", "   2"},
      {0.001, " 1E-03", "   0"},
      {12345678.5, " 1.234568E+07", "%12345679 "},
      {-0.0, " 0", "   0"},
  };
  for (const Case& c : cases) {
    std::string toText = c.toText;
    EXPECT_EQ(numberToText(c.n), toText) << c.toText;
    EXPECT_EQ(printForm(c.n), toText + " ") << c.toText;
    // The write form is the text form without its sign blank; a "-" stays.
    EXPECT_EQ(writeForm(c.n), toText.substr(toText[0] == ' ' ? 1 : 0)) << c.toText;
    EXPECT_EQ(pictureForm(4, c.n), c.picture) << c.toText;
    // A value single precision holds exactly has the same forms in it.
    const float f = static_cast<float>(c.n);
    // Values such as 16777217 or 0.001 change when narrowed to float, so they are passed over
    // here.
    if (f == c.n) {
      EXPECT_EQ(numberToText(f), toText) << c.toText;
      EXPECT_EQ(printForm(f), printForm(c.n)) << c.toText;
      EXPECT_EQ(writeForm(f), writeForm(c.n)) << c.toText;
      EXPECT_EQ(pictureForm(4, f), c.picture) << c.toText;
    }
  }
  // Single precision rounds these before they are written.
  EXPECT_EQ(numberToText(16777217.0f), " 16777216");
  // Floats of this size are 1 apart; 12345678.5 lies halfway and goes to the even neighbour, a
  // whole number.
  EXPECT_EQ(numberToText(12345678.5f), " 12345678");
}

TEST(NumberFormsTest, DoubleConversionKeepsEveryDigitOfAWholeNumber) {
  struct Case {
    const char* field;
    double asDouble;
    float asSingle;
  };
  // Each text is read in both precisions. Above 16777216 a float can no longer hold every whole
  // number, so 16777217 comes out one lower, while the double keeps it.
  const Case cases[] = {
      {"16777217", 16777217, 16777216},
      {"99999999999", 99999999999, 99999997952.0f},
      {"999999999999999", 999999999999999, 999999986991104.0f},
      {"-10000000", -10000000, -10000000},
      {"12345678.5", 12345678.5, 12345678},
      {"23abc", 23, 23},
      {"abc", 0, 0},
      {"-0", 0, 0},
      {"&HFFFF", -1, -1},
      {"1E2", 100, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valueOfTextDouble(c.field), c.asDouble) << c.field;
    EXPECT_EQ(valueOfText(c.field), c.asSingle) << c.field;
  }
  // -0 equals 0 in a comparison, so the table cannot tell them apart; the sign bit can.
  EXPECT_FALSE(std::signbit(valueOfTextDouble("-0")));
  EXPECT_EQ(valueOfTextDouble("1E999"), valueOfTextDouble("1E400"));  // held at the largest
  EXPECT_EQ(valueOfTextDouble(" 16777217"), 16777217);
  // The text form starts with a sign blank, which the reader has to skip for the value to come
  // back.
  EXPECT_EQ(numberToText(valueOfTextDouble(numberToText(99999999999.0))), " 99999999999");
}

TEST(NumberFormsTest, PictureFormRightAlignsAndMarksOverflow) {
  struct Case {
    int positions;
    float n;
    const char* text;
  };
  // The minus sign counts as a position: -99 fits in three, -100 does not. A number that does not
  // fit is written in full behind "%", never cut. Halves round away from zero, and -0.4 rounds to
  // a negative zero that shows no sign.
  const Case cases[] = {
      {3, 5, "  5"},         {3, 42, " 42"},      {3, 0, "  0"},       {3, -5, " -5"},
      {3, -99, "-99"},       {3, 1234, "%1234 "}, {3, -100, "%-100 "}, {3, 2.5f, "  3"},
      {3, -2.5f, " -3"},     {3, 2.49f, "  2"},   {4, 23, "  23"},     {4, 12345, "%12345 "},
      {4, -1234, "%-1234 "}, {3, 100, "100"},     {3, -0.4f, "  0"},
  };
  for (const Case& c : cases) EXPECT_EQ(pictureForm(c.positions, c.n), c.text) << c.n;
}

TEST(NumberFormsTest, ConversionReadsWhatFitsThePattern) {
  struct Case {
    const char* field;
    float value;
  };
  // A tab is not a blank, so "\t12" has no digit where the number should start and gives 0. An
  // exponent letter without digits is left out: "1E" is 1. After "&" alone the digits are octal,
  // so "&17" is 15. Radix values are signed 16-bit numbers, which makes &H8000 -32768. The float
  // nearest to 2.9999999 is 3.
  const Case cases[] = {
      {"12", 12},   {"12abc", 12},       {"abc", 0},         {"", 0},          {"1E2", 100},
      {"1e2", 100}, {"1D2", 100},        {"2.5", 2.5f},      {"-0", 0},        {"+7", 7},
      {"\t12", 0},  {"12\t34", 12},      {".5", 0.5f},       {"5.", 5},        {"1E", 1},
      {"1E+", 1},   {"-1.5E-1", -0.15f}, {"&H1F", 31},       {"&HFFFF", -1},   {"&hff", 255},
      {"&O17", 15}, {"&Q17", 15},        {"&17", 15},        {"&B101", 5},     {"&", 0},
      {"&H", 0},    {"&H7FFF", 32767},   {"&H8000", -32768}, {"2.9999999", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(valueOfText(c.field), c.value) << c.field;
  EXPECT_FALSE(std::signbit(valueOfText("-0")));
  EXPECT_EQ(valueOfText("1E99"), valueOfText("1E50"));  // held at the largest value
  // Beyond the range, by the size of the value rather than of the exponent.
  EXPECT_EQ(valueOfText("1E40"), std::numeric_limits<float>::max());
  EXPECT_EQ(valueOfText("-1E40"), -std::numeric_limits<float>::max());
  // The leading digit decides: it stands for 10^5, and 5 - 80 is negative, so the value counts as
  // too small.
  EXPECT_EQ(valueOfText("123456E-80"), 0);
  // Here the leading digit stands for 10^-5, and -5 + 45 = 40 is above the float range despite the
  // small mantissa.
  EXPECT_EQ(valueOfText("0.00001E+45"), std::numeric_limits<float>::max());
  EXPECT_EQ(valueOfText("100000000000E-60"), 0);
  EXPECT_EQ(valueOfTextDouble("1E-400"), 0);
  EXPECT_EQ(valueOfTextDouble("-1E400"), -std::numeric_limits<double>::max());
}

TEST(NumberFormsTest, ValueOfTextSkipsLeadingBlanks) {
  EXPECT_EQ(valueOfText(" 23"), 23);
  EXPECT_EQ(valueOfText("   0"), 0);
  EXPECT_EQ(valueOfText(""), 0);
  EXPECT_EQ(valueOfText("-7"), -7);
}

TEST(NumberFormsTest, CentringRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    int width;
    int pad;
  };
  // The pad is half of 80 - width: 17 gives 31.5 and goes up to 32, 19 gives 30.5 and goes down to
  // 30. Beyond 80 columns it turns negative, 83 giving -1.5 and so -2.
  const Case cases[] = {{17, 32}, {19, 30}, {29, 26}, {16, 32}, {21, 30}, {23, 28},
                        {0, 40},  {80, 0},  {81, -0}, {83, -2}, {1, 40},  {3, 38}};
  for (const Case& c : cases) EXPECT_EQ(centrePad(c.width), c.pad) << c.width;
}

}  // namespace
}  // namespace jk
