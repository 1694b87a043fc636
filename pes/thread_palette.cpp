#include "pes/thread_palette.h"

namespace naldrix {

const std::array<ThreadPaletteEntry, kThreadPaletteSize> thread_palette = {{
    {0, "Brother", "", "", 0, 0, 0},  // chart record
    {0, "EMBROIDERY", "Color #0", "A", 32, 0, 0},  // PEC color index 0
    {7, "EMBROIDERY", "Prussian Blue", "A", 14, 31, 124},  // PEC color index 1
    {405, "EMBROIDERY", "Blue", "A", 10, 85, 163},  // PEC color index 2
    {534, "EMBROIDERY", "Teal Green", "A", 48, 135, 119},  // PEC color index 3
    {70, "EMBROIDERY", "Cornflower Blue", "A", 75, 107, 175},  // PEC color index 4
    {800, "EMBROIDERY", "Red", "A", 237, 23, 31},  // PEC color index 5
    {337, "EMBROIDERY", "Reddish Brown", "A", 209, 92, 0},  // PEC color index 6
    {620, "EMBROIDERY", "Magenta", "A", 145, 54, 151},  // PEC color index 7
    {810, "EMBROIDERY", "Light Lilac", "A", 228, 154, 203},  // PEC color index 8
    {612, "EMBROIDERY", "Lilac", "A", 145, 95, 172},  // PEC color index 9
    {502, "EMBROIDERY", "Mint Green", "A", 157, 214, 125},  // PEC color index 10
    {214, "EMBROIDERY", "Deep Gold", "A", 232, 169, 0},  // PEC color index 11
    {208, "EMBROIDERY", "Orange", "A", 254, 186, 53},  // PEC color index 12
    {205, "EMBROIDERY", "Yellow", "A", 255, 255, 0},  // PEC color index 13
    {513, "EMBROIDERY", "Lime Green", "A", 112, 188, 31},  // PEC color index 14
    {328, "EMBROIDERY", "Brass", "A", 186, 152, 0},  // PEC color index 15
    {5, "EMBROIDERY", "Silver", "A", 168, 168, 168},  // PEC color index 16
    {330, "EMBROIDERY", "Russet Brown", "A", 125, 111, 0},  // PEC color index 17
    {10, "EMBROIDERY", "Cream Brown", "A", 255, 255, 179},  // PEC color index 18
    {704, "EMBROIDERY", "Pewter", "A", 79, 85, 86},  // PEC color index 19
    {900, "EMBROIDERY", "Black", "A", 0, 0, 0},  // PEC color index 20
    {406, "EMBROIDERY", "Ultramarine", "A", 11, 61, 145},  // PEC color index 21
    {869, "EMBROIDERY", "Royal Purple", "A", 119, 1, 118},  // PEC color index 22
    {707, "EMBROIDERY", "Dark Grey", "A", 41, 49, 51},  // PEC color index 23
    {58, "EMBROIDERY", "Dark Brown", "A", 42, 19, 1},  // PEC color index 24
    {86, "EMBROIDERY", "Deep Rose", "A", 246, 74, 138},  // PEC color index 25
    {323, "EMBROIDERY", "Light Brown", "A", 178, 118, 36},  // PEC color index 26
    {79, "EMBROIDERY", "Salmon Pink", "A", 252, 187, 196},  // PEC color index 27
    {30, "EMBROIDERY", "Vermillion", "A", 254, 55, 15},  // PEC color index 28
    {1, "EMBROIDERY", "White", "A", 240, 240, 240},  // PEC color index 29
    {613, "EMBROIDERY", "Violet", "A", 106, 28, 138},  // PEC color index 30
    {542, "EMBROIDERY", "Seacest", "A", 168, 221, 196},  // PEC color index 31
    {19, "EMBROIDERY", "Sky Blue", "A", 37, 132, 187},  // PEC color index 32
    {126, "EMBROIDERY", "Pumpkin", "A", 254, 179, 67},  // PEC color index 33
    {812, "EMBROIDERY", "Cream Yellow", "A", 255, 240, 141},  // PEC color index 34
    {348, "EMBROIDERY", "Khaki", "A", 208, 166, 96},  // PEC color index 35
    {339, "EMBROIDERY", "Clay Brown", "A", 209, 84, 0},  // PEC color index 36
    {509, "EMBROIDERY", "Leaf Green", "A", 102, 186, 73},  // PEC color index 37
    {415, "EMBROIDERY", "Peacock Blue", "A", 19, 74, 70},  // PEC color index 38
    {817, "EMBROIDERY", "Grey", "A", 135, 135, 135},  // PEC color index 39
    {399, "EMBROIDERY", "Warm Grey", "A", 216, 202, 198},  // PEC color index 40
    {517, "EMBROIDERY", "Dark Olive", "A", 67, 86, 7},  // PEC color index 41
    {307, "EMBROIDERY", "Linen", "A", 254, 227, 197},  // PEC color index 42
    {85, "EMBROIDERY", "Pink", "A", 249, 147, 188},  // PEC color index 43
    {808, "EMBROIDERY", "Deep Green", "A", 0, 56, 34},  // PEC color index 44
    {804, "EMBROIDERY", "Lavender", "A", 178, 175, 212},  // PEC color index 45
    {607, "EMBROIDERY", "Wistaria Violet", "A", 104, 106, 176},  // PEC color index 46
    {843, "EMBROIDERY", "Beige", "A", 239, 227, 185},  // PEC color index 47
    {807, "EMBROIDERY", "Carmine", "A", 247, 56, 102},  // PEC color index 48
    {333, "EMBROIDERY", "Amber Red", "A", 181, 76, 100},  // PEC color index 49
    {519, "EMBROIDERY", "Olive Green", "A", 19, 43, 26},  // PEC color index 50
    {107, "EMBROIDERY", "Dark Fuchsia", "A", 199, 1, 85},  // PEC color index 51
    {209, "EMBROIDERY", "Tangerine", "A", 254, 158, 50},  // PEC color index 52
    {17, "EMBROIDERY", "Light Blue", "A", 168, 222, 235},  // PEC color index 53
    {507, "EMBROIDERY", "Emarald green", "A", 0, 103, 62},  // PEC color index 54
    {614, "EMBROIDERY", "Purple", "A", 78, 41, 144},  // PEC color index 55
    {515, "EMBROIDERY", "Moss Green", "A", 47, 126, 32},  // PEC color index 56
    {124, "EMBROIDERY", "Flesh Pink", "A", 253, 217, 222},  // PEC color index 57
    {206, "EMBROIDERY", "Harvest Gold", "A", 255, 217, 17},  // PEC color index 58
    {420, "EMBROIDERY", "Electric Blue", "A", 9, 91, 166},  // PEC color index 59
    {222, "EMBROIDERY", "Lemon Yellow", "A", 240, 249, 112},  // PEC color index 60
    {27, "EMBROIDERY", "Fresh Green", "A", 227, 243, 91},  // PEC color index 61
    {0, "EMBROIDERY", "Applique Material", "A", 255, 200, 100},  // PEC color index 62
    {0, "EMBROIDERY", "Applique Position", "A", 255, 200, 150},  // PEC color index 63
    {0, "EMBROIDERY", "Applique", "A", 255, 200, 200},  // PEC color index 64
    {0, "EMBROIDERY", "Not Defined", "A", 220, 220, 220},  // PEC color index 65
    {0, "EMBROIDERY", "Undefined", "A", 253, 253, 253},  // PEC color index 66
}};

}  // namespace naldrix
