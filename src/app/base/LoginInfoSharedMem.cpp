// The login hand-over record: the logged-in user passed between the
// programs of the family in a named shared block (see LoginInfo.h).
#include "app/base/LoginInfo.h"

#include "platform/NamedSharedMemory.h"
#include "util/Logger.h"
#include "util/TextUtil.h"

#include <chrono>
#include <cstring>

#include <unistd.h>

namespace {

struct TextField {
    std::size_t offset;
    std::size_t size;
};

constexpr std::size_t kLevelOffset = 0;
constexpr TextField kUserIdField{4, 33};
constexpr TextField kUserNameField{37, 41};
constexpr TextField kPasswordField{78, 129};
constexpr std::size_t kTickOffset = 208;
constexpr std::size_t kPermissionsOffset = 212;
constexpr TextField kComputerNameField{216, 513};
constexpr TextField kReportField{730, 129};

void putU32(std::string& record, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t getU32(const std::uint8_t* bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

// The text cut to the field less its NUL, never inside a UTF-8 character.
void putText(std::string& record, TextField field, const std::string& text)
{
    std::size_t length = text.size();
    if (length > field.size - 1) {
        length = field.size - 1;
        while (length > 0 && !util::isCharStart(static_cast<unsigned char>(text[length])))
            --length;
    }
    record.replace(field.offset, length, text, 0, length);
}

// Up to the first NUL; the field's last byte is the NUL a writer always
// leaves, so a record without one gives no more than the writer could store.
std::string getText(const std::uint8_t* bytes, TextField field)
{
    const char* start = reinterpret_cast<const char*>(bytes + field.offset);
    return std::string(start, ::strnlen(start, field.size - 1));
}

std::uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

void LoginInfo::closeMappings()
{
    recordMapping.reset();
    keyMapping.reset();
}

std::string LoginInfo::encodeRecord(std::uint32_t tick) const
{
    std::string record(kRecordSize, '\0');
    putU32(record, kLevelOffset, static_cast<std::uint32_t>(level));
    putText(record, kUserIdField, userId);
    putText(record, kUserNameField, userName);
    // The password field stays zeros: every process of the user may read
    // the record, and no program of the family needs it.
    putU32(record, kTickOffset, tick);
    putU32(record, kPermissionsOffset, permissions);
    putText(record, kComputerNameField, computerName);
    putText(record, kReportField, report);
    return record;
}

bool LoginInfo::decodeRecord(const std::uint8_t* bytes, std::size_t size)
{
    if (!bytes || size < kRecordSize)
        return false;
    userId = getText(bytes, kUserIdField);
    password.clear();  // never handed over (see encodeRecord)
    userName = getText(bytes, kUserNameField);
    loginTick = getU32(bytes, kTickOffset);
    level = static_cast<std::int32_t>(getU32(bytes, kLevelOffset));
    permissions = getU32(bytes, kPermissionsOffset);
    computerName = getText(bytes, kComputerNameField);
    report = getText(bytes, kReportField);
    dicomSaveMode = 0;
    sendTo.clear();
    useAntAutoSave = true;
    useAnnotationSave = false;
    useShutterSave = false;
    useSearch = false;
    useConfig = false;
    enableExcludeSpecifiedStudies = false;
    useStudyComment = false;
    return true;
}

bool LoginInfo::openSharedMem(const std::string& name)
{
    closeMappings();
    NamedSharedMemory block;
    if (!block.open(recordName(name), kRecordSize, false))
        return false;
    return decodeRecord(block.data(), block.size());
}

bool LoginInfo::openLoginSharedMem()
{
    return openSharedMem(kTovaRecordName);
}

bool LoginInfo::writeSharedMem(Logger* logger, const std::string& name)
{
    static constexpr const char* kOperation = "LoginInfo::writeSharedMem";
    const std::string fullName = recordName(name);
    if (logger)
        logger->writeFormat(Logger::kDebug, "LoginInfo::writeSharedMem PID[%d] create [%s]\n",
                            static_cast<int>(::getpid()), fullName.c_str());
    closeMappings();
    auto record = std::make_unique<NamedSharedMemory>();
    if (!record->create(fullName, kRecordSize)) {
        if (logger)
            logger->writeFormat(Logger::kError, "%s(%d) Cannot create the shared memory [%s]. Error:%s.", kOperation,
                                __LINE__, fullName.c_str(), record->errorText().c_str());
        return false;
    }
    loginTick = tickCount();
    const std::string bytes = encodeRecord(loginTick);
    std::memcpy(record->writableData(), bytes.data(), bytes.size());
    recordMapping = std::move(record);
    if (instanceKey.empty())
        return true;
    auto key = std::make_unique<NamedSharedMemory>();
    if (!key->create(instanceKey, 1)) {
        if (logger)
            logger->writeFormat(Logger::kError,
                                "%s(%d) Cannot create the shared memory [%s]. Error:%s.\nMultiple QXVindra mode is "
                                "disabled. Instance Name is '%s'.",
                                kOperation, __LINE__, instanceKey.c_str(), key->errorText().c_str(),
                                instanceKey.c_str());
        closeMappings();
        return false;
    }
    if (logger)
        logger->writeFormat(Logger::kDebug,
                            "%s(%d) Create a shared memory from the instance name.\nMultiple QXVindra mode is "
                            "enabled.\nHash Value = %s",
                            kOperation, __LINE__, instanceKey.c_str());
    keyMapping = std::move(key);
    return true;
}

bool LoginInfo::isProcessGoingToExitSharedMem(const std::string& name)
{
    closeMappings();
    NamedSharedMemory block;
    if (!block.open(recordName(name), kRecordSize, false))
        return true;  // no record: its owner is gone or going
    return block.loadByte(kExitMarkOffset) != 0;
}

bool LoginInfo::setExitOnSharedMem(const std::string& name)
{
    closeMappings();
    NamedSharedMemory block;
    return block.open(recordName(name), kRecordSize, true) && block.storeByte(kExitMarkOffset, 1);
}

bool LoginInfo::isClientGoingToExit()
{
    return isProcessGoingToExitSharedMem(kClientRecordName);
}

bool LoginInfo::isTovaGoingToExit()
{
    return isProcessGoingToExitSharedMem(kTovaRecordName);
}

bool LoginInfo::setExitOnClient()
{
    return setExitOnSharedMem(kClientRecordName);
}

bool LoginInfo::setExitOnTova()
{
    return setExitOnSharedMem(kTovaRecordName);
}
