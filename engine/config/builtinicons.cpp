#include "engine/config/builtinicons.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int Side = 32;            // pixels per row and per column
constexpr int Transparent = -1;

// The standard 16-colour palette as red, green, blue.
constexpr uint8_t Palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

enum Colour : int {
    Black = 0, DarkRed = 1, DarkGreen = 2, Navy = 4, Teal = 6, Silver = 7, Grey = 8,
    Red = 9, Lime = 10, Yellow = 11, Blue = 12, White = 15,
};

// A 32x32 picture, top row first; Transparent where the background shows.
class Picture {
public:
    Picture() { pixels.fill(Transparent); }

    void Set(int x, int y, int colour)
    {
        if (x >= 0 && x < Side && y >= 0 && y < Side) pixels[y * Side + x] = colour;
    }
    int Get(int x, int y) const { return pixels[y * Side + x]; }

    void Fill(int x, int y, int w, int h, int colour)
    {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) Set(column, row, colour);
        }
    }
    // A filled rectangle with a one-pixel border.
    void Box(int x, int y, int w, int h, int fill, int border)
    {
        Fill(x, y, w, h, border);
        Fill(x + 1, y + 1, w - 2, h - 2, fill);
    }
    // A filled ellipse around (cx, cy) with radii rx and ry.
    void Ellipse(int cx, int cy, int rx, int ry, int colour)
    {
        for (int y = cy - ry; y <= cy + ry; ++y) {
            for (int x = cx - rx; x <= cx + rx; ++x) {
                const long dx = x - cx, dy = y - cy;
                if (dx * dx * ry * ry + dy * dy * rx * rx <= static_cast<long>(rx) * rx * ry * ry) Set(x, y, colour);
            }
        }
    }
    // Text in a 3x5 pixel font, each font pixel drawn `scale` pixels wide
    // and high, one font pixel between characters.
    void Text(int x, int y, const char* text, int colour, int scale = 1);

private:
    std::array<int, Side * Side> pixels;
};

struct Glyph {
    char c;
    const char* rows[5];
};

constexpr Glyph Font[] = {
    {'C', {"###", "#..", "#..", "#..", "###"}}, {'>', {"#..", ".#.", "..#", ".#.", "#.."}},
    {'_', {"...", "...", "...", "...", "###"}}, {'O', {"###", "#.#", "#.#", "#.#", "###"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'e', {".#.", "#.#", "###", "#..", ".##"}},
};

void Picture::Text(int x, int y, const char* text, int colour, int scale)
{
    for (; *text; ++text, x += 4 * scale) {
        for (const Glyph& glyph : Font) {
            if (glyph.c != *text) continue;
            for (int row = 0; row < 5; ++row) {
                for (int column = 0; column < 3; ++column) {
                    if (glyph.rows[row][column] == '#') Fill(x + column * scale, y + row * scale, scale, scale, colour);
                }
            }
        }
    }
}

// A monitor on its stand; the screen is 22x15 pixels at (5, 6).
Picture Monitor(int screen)
{
    Picture p;
    p.Box(2, 3, 28, 21, Silver, Black);
    p.Box(4, 5, 24, 17, screen, Grey);
    p.Fill(12, 24, 8, 2, Grey);
    p.Box(7, 26, 18, 4, Silver, Black);
    return p;
}

// Four panes of the window flag, each `size` pixels, at (x, y).
void Flag(Picture& p, int x, int y, int size, int gap)
{
    p.Fill(x, y, size, size, Red);
    p.Fill(x + size + gap, y, size, size, Lime);
    p.Fill(x, y + size + gap, size, size, Blue);
    p.Fill(x + size + gap, y + size + gap, size, size, Yellow);
}

Picture Draw(int kind)
{
    switch (kind) {
    case IconIbmDos: {
        Picture p = Monitor(Black);
        p.Text(6, 8, "C>", Silver);
        p.Text(14, 8, "_", White);
        return p;
    }
    case IconOs2: {
        Picture p;
        p.Ellipse(16, 16, 15, 15, Navy);
        p.Ellipse(16, 16, 13, 13, Blue);
        p.Text(9, 14, "OS/2", White);
        return p;
    }
    case IconWindowsNt: {
        Picture p;
        p.Fill(2, 2, 28, 28, Black);
        Flag(p, 3, 3, 12, 2);
        return p;
    }
    case IconWindows9x: {
        Picture p;
        p.Box(1, 3, 30, 26, White, Black);
        p.Fill(2, 4, 28, 5, Navy);
        p.Fill(26, 5, 3, 3, Silver);
        Flag(p, 9, 12, 6, 1);
        return p;
    }
    case IconLinux: {
        Picture p;
        p.Ellipse(16, 19, 10, 11, Black);
        p.Ellipse(16, 21, 6, 8, White);
        p.Ellipse(16, 8, 7, 7, Black);
        p.Fill(12, 5, 3, 3, White);
        p.Fill(18, 5, 3, 3, White);
        p.Set(13, 6, Black);
        p.Set(19, 6, Black);
        p.Fill(14, 10, 5, 2, Yellow);
        p.Fill(6, 28, 8, 3, Yellow);
        p.Fill(18, 28, 8, 3, Yellow);
        return p;
    }
    case IconBeOs: {
        Picture p;
        p.Text(5, 8, "B", Blue, 3);
        p.Text(17, 8, "e", Red, 3);
        return p;
    }
    default: {
        Picture p = Monitor(Teal);
        for (int i = 0; i < 6; ++i) p.Set(7 + i, 16 - i, White);
        p.Fill(22, 20, 3, 1, Lime);   // the power light
        return p;
    }
    }
}

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

// The icon file: header, one directory entry, the information header with
// the doubled height of icon images, the palette, the colour image and the
// transparency mask, both bottom row first.
std::vector<uint8_t> IconFile(const Picture& picture)
{
    constexpr uint32_t ImageBytes = 40 + 64 + Side * Side / 2 + Side * Side / 8;   // 744
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);   // an icon file
    Put16(out, 1);   // one image
    out.insert(out.end(), {Side, Side, 16, 0});
    Put16(out, 1);   // planes
    Put16(out, 4);   // bits per pixel
    Put32(out, ImageBytes);
    Put32(out, 6 + 16);
    Put32(out, 40);
    Put32(out, Side);
    Put32(out, 2 * Side);
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, 0);   // uncompressed
    Put32(out, Side * Side / 2 + Side * Side / 8);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (const auto& rgb : Palette) out.insert(out.end(), {rgb[2], rgb[1], rgb[0], 0});
    for (int y = Side - 1; y >= 0; --y) {
        for (int x = 0; x < Side; x += 2) {
            const int left = picture.Get(x, y), right = picture.Get(x + 1, y);
            out.push_back(static_cast<uint8_t>((left < 0 ? 0 : left) << 4 | (right < 0 ? 0 : right)));
        }
    }
    for (int y = Side - 1; y >= 0; --y) {
        for (int x = 0; x < Side; x += 8) {
            uint8_t mask = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (picture.Get(x + bit, y) == Transparent) mask |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(mask);
        }
    }
    return out;
}

constexpr BuiltinIconFile Files[] = {
    {IconIbmDos, "IBMDOS.ICO"}, {IconOs2, "OS2.ICO"},     {IconWindowsNt, "WINNT.ICO"},
    {IconWindows9x, "WIN9X.ICO"}, {IconLinux, "LINUX.ICO"}, {IconBeOs, "BEOS.ICO"},
    {IconDefault, "DEFAULT.ICO"},
};

}  // namespace

std::span<const uint8_t> BuiltinIcon(int kind)
{
    // Made once, on first use, and kept for the process.
    static const std::array<std::vector<uint8_t>, std::size(Files)> icons = [] {
        std::array<std::vector<uint8_t>, std::size(Files)> made;
        for (size_t i = 0; i < std::size(Files); ++i) made[i] = IconFile(Draw(Files[i].kind));
        return made;
    }();
    for (size_t i = 0; i < std::size(Files); ++i) {
        if (Files[i].kind == kind) return icons[i];
    }
    return icons[std::size(Files) - 1];
}

std::span<const BuiltinIconFile> BuiltinIconFiles() { return Files; }
