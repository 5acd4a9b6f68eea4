#include "app/QXImageAppResources.h"

#include "app/base/ExternalProgramList.h"
#include "settings/IniFile.h"
#include "ui/CBitmapEx.h"
#include "ui/CommandIcons.h"
#include "ui/ResourceModule.h"
#include "ui/base/CommandId.h"
#include "ui/base/CommandTable.h"
#include "ui/base/FontText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <cstdint>
#include <fstream>
#include <string_view>

namespace {

// A generated icon for one that is missing: a framed square.
QIcon placeholderIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(1, 1, size - 3, size - 3);
    return QIcon(pixmap);
}

// The numeric file names of a folder: id → path.
std::map<int, QString> numberedFiles(const QString& folder, const QStringList& suffixes)
{
    std::map<int, QString> out;
    QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable)) {
        if (!suffixes.contains(info.suffix().toLower()))
            continue;
        bool ok = false;
        const int id = info.completeBaseName().toInt(&ok);
        if (ok && id > 0)
            out[id] = info.absoluteFilePath();
    }
    return out;
}

} // namespace

const std::array<int, 41>& QXImageAppResources::cursorResourceIds()
{
    static const std::array<int, 41> ids = {933, 458, 457, 425, 430, 459, 426, 449, 415, 460, 428, 461, 423, 450,
                                            431, 441, 444, 442, 439, 438, 437, 445, 447, 440, 446, 443, 455, 456,
                                            432, 416, 418, 420, 422, 417, 419, 421, 798, 799, 800, 746, 747};
    return ids;
}

const std::array<int, 38>& QXImageAppResources::firstToolBarIds()
{
    static const std::array<int, 38> ids = {130, 131, 921, 132, 135, 140, 141, 150, 144, 145, 146, 147, 195,
                                            148, 149, 151, 153, 166, 167, 169, 172, 175, 176, 187, 191, 193,
                                            194, 184, 184, 178, 834, 142, 158, 159, 160, 162, 163, 165};
    return ids;
}

const std::vector<QXImageAppResources::MenuImageStep>& QXImageAppResources::menuImageSteps()
{
    static const std::vector<MenuImageStep> steps = [] {
        constexpr int kFilterGroup = 31;
        constexpr int kPerfusionRoiGroup = 26;
        std::vector<MenuImageStep> s;
        for (int id : firstToolBarIds())
            s.push_back({MenuImageStep::ToolBar, id, 0});
        // The single icons of the image filters, MEDIAN_STRONG to CLEARFILTER.
        for (const CommandEntry& e : CommandTable::entries())
            if (e.group == kFilterGroup)
                s.push_back({MenuImageStep::CommandIcon, e.id, 0});
        for (int id : {854, 849})
            s.push_back({MenuImageStep::ToolBar, id, 0});
        // The single icons of the perfusion ROI commands.
        for (const CommandEntry& e : CommandTable::entries())
            if (e.group == kPerfusionRoiGroup && std::string_view(e.name).starts_with("PERFANALYS_ROI"))
                s.push_back({MenuImageStep::CommandIcon, e.id, 0});
        for (int id : {722, 837, 836})
            s.push_back({MenuImageStep::ToolBar, id, 0});
        s.push_back({MenuImageStep::AnnotationColors, 0, 0});
        s.push_back({MenuImageStep::CommandIcon, toInt(CommandId::SEARCH_THINSLICE_SELECTED_STACKS), 0});
        // The copies: those of the configuration commands before the
        // outside programs, all the others after them.
        const auto copies = CommandIcons::iconCopies();
        for (const auto& [source, target] : copies)
            if (source == toInt(CommandId::CONFIG))
                s.push_back({MenuImageStep::Copy, source, target});
        s.push_back({MenuImageStep::ExternalPrograms, 0, 0});
        for (const auto& [source, target] : copies)
            if (source != toInt(CommandId::CONFIG))
                s.push_back({MenuImageStep::Copy, source, target});
        return s;
    }();
    return steps;
}

QIcon QXImageAppResources::CCoolMenuEx::queryCommandIcon(int commandId, int) const
{
    return iconLoader ? iconLoader(commandId) : QIcon();
}

QIcon QXImageAppResources::placeholder(int size)
{
    return placeholderIcon(size);
}

QXImageAppResources::QXImageAppResources() = default;

QXImageAppResources::~QXImageAppResources()
{
    if (languageModule && &ResourceModule::current() == languageModule.get())
        ResourceModule::setCurrent(nullptr);
}

ResourceModule* QXImageAppResources::module() const
{
    return &ResourceModule::current();
}

void QXImageAppResources::fillModule(ResourceModule& target, const std::string& folder)
{
    const QString icons = QString::fromStdString(folder + "icons");
    for (const auto& [id, path] : numberedFiles(icons, {"png", "svg", "bmp"})) {
        if (!path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            QImageReader reader(path);
            const QImage image = reader.read();
            if (!image.isNull())
                target.addBitmap(id, image);
        }
        target.addIcon(id, QIcon(path));
    }
}

bool QXImageAppResources::loadCursorFile(const std::string& path, QCursor& cursor)
{
    // The hot spot is in the first directory entry (the planes and bit
    // count fields of an icon's entry).
    std::ifstream in(path, std::ios::binary);
    unsigned char header[22] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    const int type = header[2] | header[3] << 8;
    const int count = header[4] | header[5] << 8;
    if (type != 2 || count < 1)
        return false;
    const int hotX = header[10] | header[11] << 8;
    const int hotY = header[12] | header[13] << 8;
    QImageReader reader(QString::fromStdString(path), "cur");
    QImage image = reader.read();
    if (image.isNull()) {
        QImageReader any(QString::fromStdString(path), "ico");
        image = any.read();
    }
    if (image.isNull())
        return false;
    cursor = QCursor(QPixmap::fromImage(image), hotX < image.width() ? hotX : -1, hotY < image.height() ? hotY : -1);
    return true;
}

bool QXImageAppResources::loadCursorResource(int id, QCursor& cursor) const
{
    const std::string base = resourceFolder + "cursors/" + std::to_string(id);
    if (QFile::exists(QString::fromStdString(base + ".cur")) && loadCursorFile(base + ".cur", cursor))
        return true;
    const QIcon icon = module()->icon(id);
    if (icon.isNull())
        return false;
    const QPixmap pixmap = icon.pixmap(32, 32);
    if (pixmap.isNull())
        return false;
    cursor = QCursor(pixmap);
    return true;
}

void QXImageAppResources::load(const Options& options)
{
    // The program's own module, and the language's over it.
    fillModule(ResourceModule::current(), options.programFolder);
    resourceFolder = options.programFolder;
    if (!options.languageCode.empty() && options.languageCode != "ja") {
        const std::string folder = options.programFolder + "lang/" + options.languageCode + "/";
        if (QDir(QString::fromStdString(folder)).exists()) {
            languageModule = std::make_unique<ResourceModule>();
            fillModule(*languageModule, options.programFolder);
            fillModule(*languageModule, folder);
            ResourceModule::setCurrent(languageModule.get());
        }
    }

    // 1. Strip bitmaps.
    const struct {
        int id, frames, left, right;
    } strips[3] = {{287, 5, 4, 4}, {288, 5, 4, 4}, {297, 1, 10, 10}};
    for (int i = 0; i < 3; ++i) {
        toolBitmaps[i] = std::make_unique<CBitmapEx>();
        toolBitmaps[i]->loadResource(strips[i].id, strips[i].frames, strips[i].left, strips[i].right);
    }
    sopClassBitmaps[9] = std::make_unique<CBitmapEx>();
    sopClassBitmaps[9]->loadResource(950, 1, 0, 0);

    // 2. Cursors.
    cursors[0] = QCursor(Qt::SizeHorCursor);
    cursors[1] = QCursor(Qt::SizeVerCursor);
    cursors[2] = QCursor(Qt::SizeAllCursor);
    cursorLoaded[0] = cursorLoaded[1] = cursorLoaded[2] = true;
    const std::string moveCursor = options.programFolder + "cursors/move.cur";
    cursorLoaded[3] = QFile::exists(QString::fromStdString(moveCursor)) && loadCursorFile(moveCursor, cursors[3]);
    if (!cursorLoaded[3])
        cursorLoaded[3] = loadCursorResource(448, cursors[3]);
    for (std::size_t i = 0; i < cursorResourceIds().size(); ++i)
        cursorLoaded[4 + i] = loadCursorResource(cursorResourceIds()[i], cursors[4 + i]);

    // 3. Icons, fixed bitmaps, brushes.
    const struct {
        int slot, id, size;
    } paneIcons[7] = {{12, 701, 24}, {13, 256, 16}, {14, 247, 16}, {15, 248, 16},
                      {16, 261, 16}, {17, 241, 16}, {18, 721, 16}};
    for (const auto& p : paneIcons) {
        const QIcon icon = module()->icon(p.id);
        icons[p.slot] = icon.isNull() ? placeholderIcon(p.size) : QIcon(icon.pixmap(p.size, p.size));
    }
    const int fixedIds[3] = {359, 358, 357};
    for (int i = 0; i < 3; ++i) {
        fixedBitmaps[i] = std::make_unique<CBitmapEx>();
        fixedBitmaps[i]->loadResource(fixedIds[i], 1, 0, 0);
    }
    greyBrush = QBrush(QColor(226, 226, 226));
    whiteBrush = QBrush(QColor(255, 255, 255));

    // 4. The check-mark option: SHOW_CHECKICON when the common settings
    // have it, else USE_CHECKICON.
    if (options.common && options.common->hasKey("OPTION", "SHOW_CHECKICON"))
        checkIcon = options.common->getBool("OPTION", "SHOW_CHECKICON", false);
    else
        checkIcon = options.common && options.common->getBool("OPTION", "USE_CHECKICON", false);

    // 6. The menu image size: the start-up file's key, else the common one.
    if (options.startup && options.startup->hasKey("OPTION", "IMAGE_MENUSIZE"))
        menuImageSize = options.startup->getInt("OPTION", "IMAGE_MENUSIZE", 1, 0, 0);
    else
        menuImageSize = options.common ? options.common->getInt("OPTION", "IMAGE_MENUSIZE", 1, 0, 0) : 1;
    menu.init(menuImageSize, module(), checkIcon ? kCheckMarkBitmap : 0);

    // 7. The menu font.
    if (!options.menuFontText.empty()) {
        MFCUtil::FontDesc font;
        if (MFCUtil::parseFontText(font, options.menuFontText)) {
            menu.setAlternateFont(font.faceName, font.height);
            menu.useAlternateFont(true);
        }
    }

    // 8. The image registrations.
    registerMenuImages(options);
}

void QXImageAppResources::registerMenuImages(const Options& options)
{
    for (const MenuImageStep& step : menuImageSteps()) {
        switch (step.kind) {
        case MenuImageStep::ToolBar:
            menu.loadToolBarIcons(step.first);
            break;
        case MenuImageStep::CommandIcon:
            menu.addCommandIcon(step.first);
            break;
        case MenuImageStep::Copy:
            menu.copyCommandIcons(step.first, step.second);
            break;
        case MenuImageStep::AnnotationColors:
            for (std::size_t i = 0; i < options.annotationColors.size() && i < 13; ++i) {
                menu.setCommandColor(32805 + static_cast<int>(i), options.annotationColors[i]);
                menu.setCommandColor(34545 + static_cast<int>(i), options.annotationColors[i]);
            }
            break;
        case MenuImageStep::ExternalPrograms:
            for (int i = 0; i < ExternalProgramList::kCommandCount; ++i) {
                const int command = ExternalProgramList::commandIds()[static_cast<std::size_t>(i)];
                const QIcon icon = options.externalPrograms ? options.externalPrograms->getIcon(i, 20) : QIcon();
                const QIcon fitted = icon.isNull() ? QIcon() : menu.scaleIcon(icon);
                if (!fitted.isNull())
                    menu.setCommandIcons(command, fitted, fitted, fitted, icon);
                else
                    menu.copyCommandIcons(kExternalProgramFallbackCommand, command);
            }
            break;
        }
    }
}

void QXImageAppResources::release()
{
    for (auto& b : toolBitmaps)
        b.reset();
    for (auto& b : sopClassBitmaps)
        b.reset();
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        cursors[i] = QCursor();
        cursorLoaded[i] = false;
    }
    for (int i = 0; i < 18; ++i)
        icons[static_cast<std::size_t>(i)] = QIcon();
}
