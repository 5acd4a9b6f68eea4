#pragma once

// Settings and icon files of the outside-program tests.

#include "settings/IniFileManager.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace programtest {

inline std::unique_ptr<IniFileManager> iniFrom(const std::string& text)
{
    auto ini = std::make_unique<IniFileManager>();
    std::istringstream in(text);
    ini->parseFile(in);
    return ini;
}

inline QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

inline void writePng(const std::filesystem::path& path, const QImage& image)
{
    image.save(QString::fromStdString(path.string()), "PNG");
}

// An ICO file holding the images in order, each stored as PNG.
inline void writeIco(const std::filesystem::path& path, const std::vector<QImage>& images)
{
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs.push_back(png);
    }
    std::string out;
    auto u16 = [&](unsigned v) { out += char(v & 0xFF), out += char((v >> 8) & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u16(0), u16(1), u16(static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out += char(images[i].width() & 0xFF);
        out += char(images[i].height() & 0xFF);
        out += char(0), out += char(0);
        u16(1), u16(32);
        u32(static_cast<std::uint32_t>(pngs[i].size()));
        u32(offset);
        offset += static_cast<std::uint32_t>(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        out.append(png.constData(), static_cast<std::size_t>(png.size()));
    std::ofstream(path, std::ios::binary) << out;
}

} // namespace programtest
