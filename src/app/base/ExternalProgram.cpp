#include "app/base/ExternalProgram.h"

#include "settings/IniFile.h"
#include "util/CReplacement.h"
#include "util/SystemUtil.h"
#include "util/TextUtil.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace {

// The decoded image of an icon file may take at most this much memory.
constexpr int kIconAllocationLimitMB = 16;

// The picture of the file's image at the index, fitted (aspect kept) and
// centred on a transparent square of side pixels; null when there is none.
QImage readIconSquare(const std::string& file, int index, int side)
{
    if (index < 0)
        return {};
    QImageReader reader(QString::fromStdString(file));
    reader.setAllocationLimit(kIconAllocationLimitMB);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    const QSize box(side, side);
    const QSize native = reader.size();
    if (native.isValid() && !native.isEmpty() && native != box)
        reader.setScaledSize(native.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.width() > side || picture.height() > side)
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (picture.size() == box)
        return picture.convertToFormat(QImage::Format_ARGB32);
    QImage square(box, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((side - picture.width()) / 2, (side - picture.height()) / 2, picture);
    return square;
}

} // namespace

void ExternalProgram::load(const IniFile& ini, const std::string& name)
{
    name_ = name;
    const std::string section = "ANYPROGRAM:" + name;
    command_ = ini.getString(section, "EXE", "");
    if (command_.find("<DOMAIN>") != std::string::npos)
        util::replaceAll(command_, "<DOMAIN>", domainOf(ini.getString("SERVER", "OPTION", "")));
    if (command_.find("<ROOT>") != std::string::npos)
        util::replaceAll(command_, "<ROOT>", util::getModuleFolder());
    parameters_ = ini.getString(section, "PARAM", "");
    iconSource_ = ini.getString(section, "ICON", "");
    hidden_ = ini.getBool(section, "HDIECALL", false);
    waitForExit_ = ini.getBool(section, "WAITEXIT", false);
}

std::string ExternalProgram::domainOf(const std::string& serverOption)
{
    const std::size_t slash = serverOption.rfind('/');
    return slash == std::string::npos ? std::string() : serverOption.substr(0, slash);
}

void ExternalProgram::splitIconSource(const std::string& source, std::string& file, int& index)
{
    const std::size_t comma = source.rfind(',');
    if (comma == std::string::npos) {
        file = source;
        index = 0;
        return;
    }
    file = source.substr(0, comma);
    std::size_t pos = comma + 1;
    while (pos < source.size() && (source[pos] == ' ' || source[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < source.size() && (source[pos] == '+' || source[pos] == '-'))
        negative = source[pos++] == '-';
    long long value = 0;
    for (; pos < source.size() && source[pos] >= '0' && source[pos] <= '9'; ++pos)
        value = std::min<long long>(value * 10 + (source[pos] - '0'), INT_MAX);
    index = static_cast<int>(negative ? -value : value);
}

QImage ExternalProgram::loadIconImage(int size) const
{
    if (size <= 0)
        return {};
    std::string file;
    int index = 0;
    if (!iconSource_.empty())
        splitIconSource(iconSource_, file, index);
    else if (util::isHttpUrl(command_))
        return {};
    else
        file = command_;
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return {};

    const int natural = size < kLargeIconSize ? kSmallIconSize : kLargeIconSize;
    QImage icon = readIconSquare(file, index, natural);
    if (icon.isNull() || natural == size)
        return icon;
    // Unscaled and centred on the requested square; a smaller square cuts the
    // edges off evenly.
    const int offset = (size - natural) / 2;
    QImage framed(size, size, QImage::Format_ARGB32);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(offset, offset, icon);
    return framed;
}

QIcon ExternalProgram::loadIcon(int size) const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const QImage image = loadIconImage(size);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
