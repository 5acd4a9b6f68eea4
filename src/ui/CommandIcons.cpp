#include "ui/CommandIcons.h"

#include "ui/base/CommandId.h"
#include "ui/base/CommandTable.h"
#include "util/AppContext.h"
#include "util/Messages.h"
#include "util/SystemUtil.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace command_icons {

// Ids first..last show the icon of source.
struct IconSourceRange {
    int first;
    int last;
    int source;
};

// Sorted by first, not overlapping.
constexpr IconSourceRange kIconSources[] = {
    {32768, 32768, 32767},
    {32770, 32770, 32769},
    {32772, 32772, 32771},
    {32774, 32774, 32773},
    {32902, 32910, 32901},
    {32931, 32931, 32930},
    {32978, 32985, 32977},
    {32995, 32995, 32994},
    {32999, 33000, 32994},
    {33003, 33003, 32994},
    {33005, 33006, 32994},
    {33010, 33015, 32994},
    {33018, 33019, 32994},
    {33021, 33025, 32994},
    {33027, 33027, 32994},
    {33188, 33196, 32977},
    {33197, 33197, 32986},
    {33199, 33199, 32988},
    {33200, 33200, 32989},
    {33201, 33201, 32990},
    {33254, 33254, 34087},
    {33255, 33255, 34133},
    {33256, 33256, 34134},
    {33257, 33257, 34137},
    {33258, 33258, 34138},
    {33259, 33259, 34139},
    {33261, 33261, 33284},
    {33290, 33290, 34527},
    {33291, 33291, 34528},
    {33328, 33339, 33327},
    {33342, 33349, 33341},
    {33351, 33359, 33341},
    {33535, 33535, 32791},
    {33546, 33546, 33360},
    {33547, 33547, 33361},
    {33549, 33549, 33363},
    {33550, 33550, 33364},
    {33551, 33551, 33365},
    {33552, 33552, 33366},
    {33553, 33553, 33367},
    {33554, 33554, 33368},
    {33555, 33555, 33369},
    {33556, 33556, 33370},
    {33557, 33557, 33371},
    {33558, 33558, 33372},
    {33559, 33559, 33373},
    {33560, 33560, 33374},
    {33592, 33592, 32791},
    {33632, 33640, 32977},
    {33641, 33641, 32986},
    {33642, 33642, 32988},
    {33643, 33643, 32989},
    {33644, 33644, 32990},
    {33646, 33654, 32977},
    {33655, 33655, 32986},
    {33656, 33656, 32988},
    {33657, 33657, 32989},
    {33658, 33658, 32990},
    {33698, 33706, 32977},
    {33707, 33707, 32986},
    {33708, 33708, 32988},
    {33709, 33709, 32989},
    {33710, 33710, 32990},
    {33827, 33834, 34859},
    {33843, 33850, 34859},
    {33886, 33886, 32968},
    {33890, 33890, 34271},
    {34049, 34053, 34048},
    {34072, 34072, 33360},
    {34073, 34073, 33361},
    {34075, 34075, 33363},
    {34076, 34076, 33364},
    {34077, 34077, 33365},
    {34078, 34078, 33366},
    {34079, 34079, 33367},
    {34080, 34080, 33368},
    {34081, 34081, 33369},
    {34082, 34082, 33370},
    {34083, 34083, 33371},
    {34084, 34084, 33372},
    {34085, 34085, 33373},
    {34086, 34086, 33374},
    {34167, 34167, 34165},
    {34178, 34216, 34177},
    {34220, 34229, 34219},
    {34313, 34313, 34527},
    {34319, 34319, 34482},
    {34520, 34520, 34519},
    {34587, 34587, 33260},
    {34588, 34588, 33262},
    {34589, 34589, 33263},
    {34590, 34590, 33264},
    {34591, 34591, 33265},
    {34592, 34592, 33266},
    {34593, 34593, 33267},
    {34594, 34594, 33268},
    {34595, 34595, 33269},
    {34596, 34596, 33270},
    {34597, 34597, 33271},
    {34598, 34598, 33272},
    {34599, 34599, 33273},
    {34600, 34600, 33274},
    {34601, 34601, 33275},
    {34602, 34602, 33276},
    {34603, 34603, 33277},
    {34604, 34604, 33278},
    {34605, 34605, 33279},
    {34606, 34606, 33280},
    {34608, 34608, 33282},
    {34609, 34609, 33285},
    {34616, 34616, 34006},
    {34618, 34618, 33260},
    {34619, 34619, 33262},
    {34620, 34620, 33263},
    {34621, 34621, 33264},
    {34622, 34622, 33265},
    {34623, 34623, 33266},
    {34624, 34624, 33267},
    {34625, 34625, 33268},
    {34626, 34626, 33269},
    {34627, 34627, 33270},
    {34628, 34628, 33271},
    {34629, 34629, 33272},
    {34630, 34630, 33273},
    {34631, 34631, 33274},
    {34632, 34632, 33275},
    {34633, 34633, 33276},
    {34634, 34634, 33277},
    {34635, 34635, 33278},
    {34636, 34636, 33279},
    {34637, 34637, 33280},
    {34640, 34640, 33260},
    {34641, 34641, 33262},
    {34642, 34642, 33263},
    {34643, 34643, 33264},
    {34644, 34644, 33265},
    {34645, 34645, 33266},
    {34646, 34646, 33267},
    {34647, 34647, 33268},
    {34648, 34648, 33269},
    {34649, 34649, 33270},
    {34650, 34650, 33271},
    {34651, 34651, 33272},
    {34652, 34652, 33273},
    {34653, 34653, 33274},
    {34654, 34654, 33275},
    {34655, 34655, 33276},
    {34656, 34656, 33277},
    {34657, 34657, 33278},
    {34658, 34658, 33279},
    {34659, 34659, 33280},
    {34661, 34661, 33282},
    {34662, 34662, 33285},
    {34663, 34663, 33282},
    {34666, 34666, 33260},
    {34667, 34667, 33262},
    {34668, 34668, 33263},
    {34669, 34669, 33264},
    {34670, 34670, 33265},
    {34671, 34671, 33266},
    {34672, 34672, 33267},
    {34673, 34673, 33268},
    {34674, 34674, 33269},
    {34675, 34675, 33270},
    {34676, 34676, 33271},
    {34677, 34677, 33272},
    {34678, 34678, 33273},
    {34679, 34679, 33274},
    {34680, 34680, 33275},
    {34681, 34681, 33276},
    {34682, 34682, 33277},
    {34683, 34683, 33278},
    {34684, 34684, 33279},
    {34685, 34685, 33280},
    {34687, 34687, 33282},
    {34688, 34689, 33285},
    {34695, 34695, 33260},
    {34697, 34697, 33262},
    {34698, 34698, 33263},
    {34699, 34699, 33264},
    {34700, 34700, 33265},
    {34701, 34701, 33266},
    {34702, 34702, 33267},
    {34703, 34703, 33268},
    {34704, 34704, 33269},
    {34705, 34705, 33270},
    {34706, 34706, 33271},
    {34707, 34707, 33272},
    {34708, 34708, 33273},
    {34709, 34709, 33274},
    {34710, 34710, 33275},
    {34711, 34711, 33276},
    {34712, 34712, 33277},
    {34713, 34713, 33278},
    {34714, 34714, 33279},
    {34715, 34715, 33280},
    {34724, 34724, 33282},
    {34729, 34729, 33285},
    {34734, 34734, 34527},
    {34735, 34735, 34528},
    {34739, 34743, 34738},
    {34747, 34747, 34746},
    {34860, 34874, 34859},
    {34888, 34888, 34890},
    {34891, 34891, 34893},
    {34914, 34914, 32994},
    {34928, 34929, 34927},
    {34931, 34931, 32994},
    {35087, 35087, 33262},
    {35088, 35088, 33282},
    {35089, 35089, 33285},
    {35090, 35090, 33260},
    {35092, 35092, 33262},
    {35093, 35093, 33282},
    {35094, 35094, 33285},
    {35095, 35095, 33260},
    {35097, 35097, 33262},
    {35098, 35098, 33282},
    {35099, 35099, 33285},
    {35100, 35100, 33260},
    {35120, 35120, 33263},
    {35121, 35121, 33264},
    {35122, 35122, 33265},
    {35123, 35123, 33266},
    {35124, 35124, 33267},
    {35125, 35125, 33268},
    {35126, 35126, 33269},
    {35127, 35127, 33270},
    {35128, 35128, 33271},
    {35129, 35129, 33272},
    {35130, 35130, 33273},
    {35131, 35131, 33274},
    {35132, 35132, 33275},
    {35133, 35133, 33276},
    {35134, 35134, 33277},
    {35135, 35135, 33278},
    {35136, 35136, 33279},
    {35137, 35137, 33280},
    {35138, 35138, 33263},
    {35139, 35139, 33264},
    {35140, 35140, 33265},
    {35141, 35141, 33266},
    {35142, 35142, 33267},
    {35143, 35143, 33268},
    {35144, 35144, 33269},
    {35145, 35145, 33270},
    {35146, 35146, 33271},
    {35147, 35147, 33272},
    {35148, 35148, 33273},
    {35149, 35149, 33274},
    {35150, 35150, 33275},
    {35151, 35151, 33276},
    {35152, 35152, 33277},
    {35153, 35153, 33278},
    {35154, 35154, 33279},
    {35155, 35155, 33280},
    {35156, 35156, 33263},
    {35157, 35157, 33264},
    {35158, 35158, 33265},
    {35159, 35159, 33266},
    {35160, 35160, 33267},
    {35161, 35161, 33268},
    {35162, 35162, 33269},
    {35163, 35163, 33270},
    {35164, 35164, 33271},
    {35165, 35165, 33272},
    {35166, 35166, 33273},
    {35167, 35167, 33274},
    {35168, 35168, 33275},
    {35169, 35169, 33276},
    {35170, 35170, 33277},
    {35171, 35171, 33278},
    {35172, 35172, 33279},
    {35173, 35173, 33280},
    {35211, 35212, 32994},
    {35281, 35281, 32994},
    {35329, 35350, 33341},
    {35549, 35549, 35548},
    {35554, 35555, 35553},
    {35848, 35854, 35847},
    {35861, 35861, 35862},
    {35863, 35863, 35862},
    {35934, 35934, 32994},
    {35969, 35969, 33684},
    {36058, 36058, 32994},
};

constexpr bool iconSourcesSorted()
{
    for (std::size_t i = 0; i < std::size(kIconSources); ++i) {
        if (kIconSources[i].first > kIconSources[i].last)
            return false;
        if (i > 0 && kIconSources[i].first <= kIconSources[i - 1].last)
            return false;
    }
    return true;
}
static_assert(iconSourcesSorted());

// The two cache slots of a source record.
struct IconSlot {
    QIcon icon;
    QSize size;
};
struct IconSlots {
    IconSlot smallIcon;
    IconSlot largeIcon;
};

struct IconState {
    std::map<const CommandEntry*, IconSlots> cache;
    // The icon folder's file names, read on the first request that needs
    // them (the tried flag) and kept until freed.
    bool libraryTried = false;
    std::set<QString> libraryFiles;
    QSize menuSize{20, 20};
    std::map<int, int> patchedNumbers;
    std::optional<std::string> programFolder;
};

IconState& state()
{
    static IconState s;
    return s;
}

QString iconFolder()
{
    return QString::fromStdString(CommandIcons::programFolder()) + QStringLiteral("icons/");
}

const std::set<QString>& libraryFiles()
{
    IconState& s = state();
    if (!s.libraryTried) {
        s.libraryTried = true;
        s.libraryFiles.clear();
        const QDir dir(iconFolder());
        if (dir.exists()) {
            for (const QString& name : dir.entryList(QDir::Files | QDir::Readable))
                s.libraryFiles.insert(name);
        }
    }
    return s.libraryFiles;
}

QIcon iconFromImage(QImage image, const QSize& size)
{
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QIcon(QPixmap::fromImage(image));
}

QIcon readIconFile(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format() == "svg")
        reader.setScaledSize(size);
    return iconFromImage(reader.read(), size);
}

// Step 1: the numbered picture of the icon folder.
QIcon libraryIcon(int number, const QSize& size)
{
    const std::set<QString>& files = libraryFiles();
    const QString base = QString::number(number + 1000);
    for (const char* suffix : {".png", ".svg"}) {
        const QString name = base + QLatin1String(suffix);
        if (files.count(name) != 0) {
            const QIcon icon = readIconFile(iconFolder() + name, size);
            if (!icon.isNull())
                return icon;
        }
    }
    return {};
}

// Step 2: the picture named after the command.
QIcon namedIcon(const char* name, const QSize& size)
{
    const QString base = iconFolder() + QString::fromUtf8(name);
    for (const char* suffix : {".ico", ".png", ".svg"}) {
        const QString path = base + QLatin1String(suffix);
        if (QFileInfo(path).isFile()) {
            const QIcon icon = readIconFile(path, size);
            if (!icon.isNull())
                return icon;
        }
    }
    return {};
}

// Step 3: our own pictures of a few numbers, as SVG.
const char* builtInSvg(int number)
{
    switch (number) {
    case 0:  // active pane down
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M8 14 L2 6 H6 V2 H10 V6 H14 Z' fill='#2b5797'/></svg>";
    case 1:  // left
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M2 8 L10 2 V6 H14 V10 H10 V14 Z' fill='#2b5797'/></svg>";
    case 2:  // right
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M14 8 L6 2 V6 H2 V10 H6 V14 Z' fill='#2b5797'/></svg>";
    case 3:  // up
        return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'>"
               "<path d='M8 2 L2 10 H6 V14 H10 V10 H14 Z' fill='#2b5797'/></svg>";
    default:
        return nullptr;
    }
}

QIcon builtInIcon(int number, const QSize& size)
{
    const char* svg = builtInSvg(number);
    if (!svg)
        return {};
    QByteArray data(svg);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(size);
    return iconFromImage(reader.read(), size);
}

// Step 4: the style's icons for a few common actions.
QIcon standardIcon(int number, const QSize& size)
{
    struct Standard {
        int number;
        QStyle::StandardPixmap pixmap;
    };
    static constexpr Standard kStandard[] = {
        {8, QStyle::SP_TrashIcon},              // delete the annotation
        {22, QStyle::SP_MessageBoxInformation},  // about
        {23, QStyle::SP_DialogCloseButton},     // exit
        {86, QStyle::SP_DialogOpenButton},      // open a file
        {92, QStyle::SP_TitleBarMaxButton},     // full screen
        {232, QStyle::SP_MediaPlay},            // play the movie
        {297, QStyle::SP_DialogSaveButton},     // save the image
        {299, QStyle::SP_DialogSaveButton},     // save the presentation
        {300, QStyle::SP_DialogSaveButton},     // save the reading state
    };
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return {};
    for (const Standard& s : kStandard) {
        if (s.number == number) {
            const QIcon icon = QApplication::style()->standardIcon(s.pixmap);
            return icon.isNull() ? QIcon() : QIcon(icon.pixmap(size));
        }
    }
    return {};
}

// Step 5: a framed square at the size.
QIcon placeholderIcon(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(1, 1, size.width() - 3, size.height() - 3);
    p.end();
    return QIcon(pixmap);
}

QIcon iconOfNumber(const CommandEntry& entry, int number, const QSize& size)
{
    QIcon icon = libraryIcon(number, size);
    if (icon.isNull())
        icon = namedIcon(entry.name, size);
    if (icon.isNull())
        icon = builtInIcon(number, size);
    if (icon.isNull())
        icon = standardIcon(number, size);
    if (icon.isNull())
        icon = placeholderIcon(size);
    return icon;
}

} // namespace command_icons


int CommandIcons::iconSourceOf(int commandId)
{
    const auto& sources = command_icons::kIconSources;
    const auto it = std::upper_bound(std::begin(sources), std::end(sources), commandId,
                                     [](int id, const command_icons::IconSourceRange& r) { return id < r.first; });
    if (it == std::begin(sources))
        return commandId;
    const command_icons::IconSourceRange& range = *std::prev(it);
    return commandId <= range.last ? range.source : commandId;
}

int CommandIcons::iconNumberOf(int commandId)
{
    const CommandEntry* entry = CommandTable::findById(commandId);
    if (!entry)
        return -1;
    const auto& patched = command_icons::state().patchedNumbers;
    const auto it = patched.find(entry->id);
    return it == patched.end() ? entry->icon : it->second;
}

std::vector<std::pair<int, int>> CommandIcons::iconCopies()
{
    std::vector<std::pair<int, int>> copies;
    std::set<int> listed;
    for (const CommandEntry& e : CommandTable::entries()) {
        const int source = iconSourceOf(e.id);
        if (source != e.id && CommandTable::findById(source) && listed.insert(e.id).second)
            copies.emplace_back(source, e.id);
    }
    for (const command_icons::IconSourceRange& r : command_icons::kIconSources) {
        if (!CommandTable::findById(r.source))
            continue;
        for (int id = r.first; id <= r.last; ++id)
            if (!CommandTable::findById(id))
                copies.emplace_back(r.source, id);
    }
    return copies;
}

QIcon CommandIcons::loadIcon(int width, int height, int commandId, bool forMenu)
{
    const bool program = command_range::kExternalPrograms.contains(commandId);
    const int sourceId = program ? commandId : iconSourceOf(commandId);
    const CommandEntry* entry = CommandTable::findById(sourceId);
    if (!entry)
        return {};
    command_icons::IconState& s = command_icons::state();
    const QSize requested(width, height);
    if (!forMenu) {
        const auto found = s.cache.find(entry);
        if (found != s.cache.end()) {
            for (const command_icons::IconSlot* slot : {&found->second.smallIcon, &found->second.largeIcon})
                if (!slot->icon.isNull() && slot->size == requested)
                    return slot->icon;
        }
    }
    const QSize size = forMenu ? s.menuSize : requested;
    if (size.width() <= 0 || size.height() <= 0)
        return {};

    QIcon icon;
    if (program) {
        IAppContext* context = util::appContext();
        if (!context ||
            !context->getExternalProgramIcon(commandId - command_range::kExternalPrograms.first, size.width(), icon))
            icon = QIcon();
    } else if (const int number = iconNumberOf(entry->id); number >= 0) {
        icon = command_icons::iconOfNumber(*entry, number, size);
    } else {
        icon = command_icons::namedIcon(entry->name, size);
        if (icon.isNull())
            return {};  // no file: the caches stay as they are
    }

    if (!forMenu) {
        command_icons::IconSlots& both = s.cache[entry];
        command_icons::IconSlot& slot = width < 32 && height < 32 ? both.smallIcon : both.largeIcon;
        slot.icon = icon;
        slot.size = icon.isNull() ? QSize() : requested;
    }
    return icon;
}

void CommandIcons::freeIconLibrary()
{
    command_icons::IconState& s = command_icons::state();
    s.libraryTried = false;
    s.libraryFiles.clear();
}

void CommandIcons::setMenuImageSize(int sizeKind)
{
    const int side = sizeKind == 2 ? 40 : sizeKind == 3 ? 60 : 20;
    command_icons::state().menuSize = QSize(side, side);
}

QSize CommandIcons::menuImageSize()
{
    return command_icons::state().menuSize;
}

void CommandIcons::patchLanguageIcons()
{
    auto& patched = command_icons::state().patchedNumbers;
    patched.clear();
    if (util::getLanguageIndex() == 0)
        return;
    patched[toInt(CommandId::COPY_PATIENTNAME)] = 527;
    patched[toInt(CommandId::COPY_STUDYDATE)] = 528;
    patched[toInt(CommandId::SQUARE)] = 536;
}

void CommandIcons::setProgramFolder(const std::string& folder)
{
    command_icons::state().programFolder = folder;
    freeIconLibrary();
    clearCaches();
}

std::string CommandIcons::programFolder()
{
    const command_icons::IconState& s = command_icons::state();
    return s.programFolder ? *s.programFolder : util::getModuleFolder();
}

void CommandIcons::clearCaches()
{
    command_icons::state().cache.clear();
}
