#pragma once

// Value representation codes: the two letters of a VR as one 16-bit number,
// the first letter in the low byte. This is exactly how the two bytes of an
// explicit-VR header read as a little-endian number, and it is never swapped
// whatever the byte order of a stream.

#include <cstdint>

struct SFVR {
    static constexpr std::uint16_t code(char first, char second)
    {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(first) |
                                          (static_cast<unsigned char>(second) << 8));
    }
    // Reads two letters; a null pointer gives 0.
    static std::uint16_t fromLetters(const char* letters)
    {
        return letters ? code(letters[0], letters[1]) : 0;
    }
    static constexpr char first(std::uint16_t vr) { return static_cast<char>(vr & 0xFF); }
    static constexpr char second(std::uint16_t vr) { return static_cast<char>(vr >> 8); }
    // The dictionary keeps its VR with the first letter in the high byte.
    static constexpr std::uint16_t fromDictionary(std::uint16_t dictionaryVR)
    {
        return static_cast<std::uint16_t>((dictionaryVR >> 8) | (dictionaryVR << 8));
    }

    static constexpr std::uint16_t AE = 'A' | ('E' << 8);
    static constexpr std::uint16_t AS = 'A' | ('S' << 8);
    static constexpr std::uint16_t AT = 'A' | ('T' << 8);
    static constexpr std::uint16_t CS = 'C' | ('S' << 8);
    static constexpr std::uint16_t DA = 'D' | ('A' << 8);
    static constexpr std::uint16_t DS = 'D' | ('S' << 8);
    static constexpr std::uint16_t DT = 'D' | ('T' << 8);
    static constexpr std::uint16_t FD = 'F' | ('D' << 8);
    static constexpr std::uint16_t FL = 'F' | ('L' << 8);
    static constexpr std::uint16_t IS = 'I' | ('S' << 8);
    static constexpr std::uint16_t LO = 'L' | ('O' << 8);
    static constexpr std::uint16_t LT = 'L' | ('T' << 8);
    static constexpr std::uint16_t OB = 'O' | ('B' << 8);
    static constexpr std::uint16_t OD = 'O' | ('D' << 8);
    static constexpr std::uint16_t OF = 'O' | ('F' << 8);
    static constexpr std::uint16_t OL = 'O' | ('L' << 8);
    static constexpr std::uint16_t OV = 'O' | ('V' << 8);
    static constexpr std::uint16_t OW = 'O' | ('W' << 8);
    static constexpr std::uint16_t PN = 'P' | ('N' << 8);
    static constexpr std::uint16_t SH = 'S' | ('H' << 8);
    static constexpr std::uint16_t SL = 'S' | ('L' << 8);
    static constexpr std::uint16_t SQ = 'S' | ('Q' << 8);
    static constexpr std::uint16_t SS = 'S' | ('S' << 8);
    static constexpr std::uint16_t ST = 'S' | ('T' << 8);
    static constexpr std::uint16_t SV = 'S' | ('V' << 8);
    static constexpr std::uint16_t TM = 'T' | ('M' << 8);
    static constexpr std::uint16_t UC = 'U' | ('C' << 8);
    static constexpr std::uint16_t UI = 'U' | ('I' << 8);
    static constexpr std::uint16_t UL = 'U' | ('L' << 8);
    static constexpr std::uint16_t UN = 'U' | ('N' << 8);
    static constexpr std::uint16_t UR = 'U' | ('R' << 8);
    static constexpr std::uint16_t US = 'U' | ('S' << 8);
    static constexpr std::uint16_t UT = 'U' | ('T' << 8);
    static constexpr std::uint16_t UV = 'U' | ('V' << 8);

    // The VRs held as one value by SFElement (short explicit header).
    static bool isShortForm(std::uint16_t vr);
    // The VRs held as byte blocks by SFElementOBOW (long explicit header).
    static bool isLongBytes(std::uint16_t vr);
    // Size of the numbers that a big-endian stream swaps (0: never swapped).
    static unsigned swapUnit(std::uint16_t vr);
    // Reverses the bytes of each whole number of unit bytes (unit < 2: nothing).
    static void swapUnits(std::uint8_t* bytes, std::uint64_t length, unsigned unit);
};
