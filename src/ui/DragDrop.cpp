#include "ui/DragDrop.h"

#include "settings/IniFile.h"
#include "ui/CDropSource.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/Messages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QWidget>
#include <QUrl>

#include <memory>
#include <new>

namespace MFCUtil {

namespace {

QString mimeType(const std::string& format)
{
    return QString::fromStdString(dragFormatMimeType(format));
}

} // namespace

bool fillDragPayload(QMimeData& data, const std::string& format, const DragPayloadMap& map)
{
    data.clear();
    std::string payload;
    if (!writeDragPayload(payload, map))
        return false;
    QByteArray bytes(payload.data(), static_cast<qsizetype>(payload.size()));
    bytes.append('\0');
    data.setData(mimeType(format), bytes);
    return true;
}

std::string readDragText(const QMimeData& data, const std::string& format)
{
    const QString type = mimeType(format);
    if (!data.hasFormat(type))
        return {};
    const QByteArray bytes = data.data(type);
    return dragTextFromBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QMimeData* makeFileDragData(Logger* logger, int mode, const std::string& path, std::string* formatNames)
{
    auto data = std::make_unique<QMimeData>();
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    std::string names;
    if (mode == kDragOutText || mode == kDragOutBoth) {
        try {
            data->setText(name);
        } catch (const std::bad_alloc&) {
            if (logger)
                logger->writeFormat(Logger::kError, util::getMessage(msg::FailedToCreateFilePathFor_3109).c_str(), path.c_str());
            return nullptr;
        }
    }
    if (mode == kDragOutFileList || mode == kDragOutBoth) {
        try {
            data->setUrls({QUrl::fromLocalFile(name)});
        } catch (const std::bad_alloc&) {
            if (logger)
                logger->writeFormat(Logger::kError, util::getMessage(msg::FailedToCreateFileListFor_3110).c_str(), path.c_str());
            return nullptr;
        }
        names = "CF_HDROP";
    }
    if (mode == kDragOutText)
        names = "CF_TEXT";
    else if (mode == kDragOutBoth)
        names = "CF_HDROP, CF_TEXT";
    if (formatNames)
        *formatNames = names;
    return data.release();
}

int dragOutMode(const IniFile* settings)
{
    return settings ? settings->getInt("DND_OUTPUT", "MODE", kDragOutFileList, 0, 0) : kDragOutFileList;
}

bool dragOutFile(Logger* logger, const IniFile* settings, const std::string& path, QWidget* source)
{
    std::string names;
    QMimeData* data = makeFileDragData(logger, dragOutMode(settings), path, &names);
    if (!data)
        return false;
    if (logger)
        logger->writeFormat(Logger::kMessage, util::getMessage(msg::StartedDragAndDropPATHCLIPFORMAT_3111).c_str(), path.c_str(), names.c_str());
    auto* drag = new QDrag(source ? static_cast<QObject*>(source) : QCoreApplication::instance());
    drag->setMimeData(data);
    Qt::DropAction effect;
    {
        CDropSource dropSource;
        effect = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    }
    drag->deleteLater();
    // Qt's drop actions have the values of the drop effects.
    if (logger)
        logger->writeFormat(Logger::kMessage, util::getMessage(msg::FinishedDragAndDropDROPEFFECT_3112).c_str(), static_cast<unsigned>(effect));
    return true;
}

} // namespace MFCUtil
