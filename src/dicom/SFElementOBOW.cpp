#include "dicom/SFElementOBOW.h"

#include "dicom/SFElement.h"
#include "dicom/SFError.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "dicom/Tags.h"
#include "util/Logger.h"
#include "util/MessageIds.h"
#include "util/MultibyteCtrl.h"
#include "util/NamedBuffer.h"
#include "util/VMkStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

constexpr std::uint32_t kUndefined = 0xFFFFFFFF;

std::uint64_t even(std::uint64_t n)
{
    return n + (n & 1);
}

// One fragment of encapsulated pixel data while the frames are worked out.
struct Fragment {
    std::uint64_t itemStart;  // from the first fragment's item tag
    std::unique_ptr<SFElementOBOW::FrameData> frame;
    bool endsImage;           // the bytes end with a JPEG end-of-image (or end-of-codestream) marker
};

bool endsWithEOI(const std::uint8_t* tail, std::size_t n)
{
    // A trailing pad byte 00 is allowed after the marker.
    if (n >= 2 && tail[n - 2] == 0xFF && tail[n - 1] == 0xD9)
        return true;
    return n >= 3 && tail[n - 1] == 0x00 && tail[n - 3] == 0xFF && tail[n - 2] == 0xD9;
}

} // namespace

SFElementOBOW::FrameData::~FrameData() = default;

void SFElementOBOW::FrameData::clearBytes()
{
    data.reset();
}

void SFElementOBOW::FrameData::setBytes(const void* bytes, std::uint64_t n)
{
    clearBytes();
    pieces.clear();
    length = n;
    fileOffset = 0;
    if (bytes && n > 0) {
        data = OwnedBytes(n);
        std::memcpy(data, bytes, n);
    } else {
        length = 0;
    }
}

bool SFElementOBOW::FrameData::read(VMkStream* stream, std::uint32_t n, bool deferred, bool swap, unsigned unit)
{
    clearBytes();
    pieces.clear();
    fileOffset = stream->position();
    length = n;
    swapBytes = swap;
    swapUnit = unit;
    if (n == 0)
        return true;
    pieces.push_back({fileOffset, n});
    if (!SFReadSupport::has(stream, n))
        return false;
    if (deferred)
        return SFReadSupport::skip(stream, n);
    data = OwnedBytes(n);
    if (stream->read(data, n) != n) {
        clearBytes();
        return false;
    }
    if (swapBytes)
        SFVR::swapUnits(data, n, swapUnit);
    return true;
}

void SFElementOBOW::FrameData::append(FrameData& other)
{
    if (other.length == 0)
        return;
    if (length == 0) {
        fileOffset = other.fileOffset;
    }
    if (data || other.data) {
        OwnedBytes joined(length + other.length);
        if (data)
            std::memcpy(joined, data, length);
        else
            std::memset(joined, 0, length);
        if (other.data)
            std::memcpy(joined + length, other.data, other.length);
        else
            std::memset(joined + length, 0, other.length);
        data = std::move(joined);
    }
    length += other.length;
    pieces.insert(pieces.end(), other.pieces.begin(), other.pieces.end());
}

SFElementOBOW::SFElementOBOW(std::uint16_t group_, std::uint16_t element_, std::uint16_t vr_)
    : SFElementBase(group_, element_, vr_)
{
}

SFElementOBOW::~SFElementOBOW()
{
    clearFrames();
}

void SFElementOBOW::clearFrames()
{
    frames.clear();
}

SFElementBase* SFElementOBOW::clone(bool withoutPixelBytes) const
{
    auto* copy = new SFElementOBOW(group, element, vr);
    const bool noBytes = withoutPixelBytes && group == 0x7FE0;
    for (const auto& f : frames) {
        auto c = std::make_unique<FrameData>();
        c->fileOffset = f->fileOffset;
        c->length = f->length;
        c->swapBytes = f->swapBytes;
        c->swapUnit = f->swapUnit;
        c->pieces = f->pieces;
        if (f->data && !noBytes) {
            c->data = OwnedBytes(f->length);
            std::memcpy(c->data, f->data, f->length);
        }
        copy->frames.push_back(std::move(c));
    }
    copy->expectedFrames = expectedFrames;
    copy->offset = offset;
    copy->endOffset = endOffset;
    copy->invalid = invalid;
    return copy;
}

std::uint8_t* const* SFElementOBOW::getValuePointer(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= frames.size())
        return SFElementBase::getValuePointer(index);
    return frames[static_cast<std::size_t>(index)]->data.address();
}

std::uint64_t SFElementOBOW::getLength(int index) const
{
    if (index < 0) {
        std::uint64_t total = 0;
        for (const auto& f : frames)
            total += f->length;
        return total;
    }
    if (static_cast<std::size_t>(index) >= frames.size())
        return 0;
    return frames[static_cast<std::size_t>(index)]->length;
}

void SFElementOBOW::getString(std::string& out, MultibyteCtrl* converter, int maxChars, bool lineBreaks) const
{
    out.clear();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i > 0)
            out += lineBreaks ? '\n' : '\\';
        const FrameData* f = frames[i].get();
        if (f->length == 0)
            continue;
        if (!f->data) {
            out += "(rawdata)";
            continue;
        }
        const char* p = reinterpret_cast<const char*>(f->data.get());
        const std::string_view text(p, ::strnlen(p, f->length));
        out += converter ? converter->decode(text) : std::string(text);
    }
    SFElement::limitText(out, maxChars);
}

namespace {

// The word of size bytes at byte position pos of the joined frames, taken
// from the one frame that holds all its bytes.
template <typename T>
T wordAt(const std::vector<std::unique_ptr<SFElementOBOW::FrameData>>& frames, int index)
{
    if (index < 0)
        return 0;
    std::uint64_t pos = static_cast<std::uint64_t>(index) * sizeof(T);
    for (const auto& f : frames) {
        if (pos < f->length) {
            if (!f->data || f->length - pos < sizeof(T))
                return 0;
            T v;
            std::memcpy(&v, f->data + pos, sizeof v);
            return v;
        }
        pos -= f->length;
    }
    return 0;
}

} // namespace

std::uint16_t SFElementOBOW::getUShort(int index) const
{
    return wordAt<std::uint16_t>(frames, index);
}

int SFElementOBOW::getInt(int index) const
{
    return wordAt<std::int32_t>(frames, index);
}

bool SFElementOBOW::writeValueToFile(const std::filesystem::path& path, int index) const
{
    try {
        if (index >= 0 && (static_cast<std::size_t>(index) >= frames.size() || !frames[static_cast<std::size_t>(index)]->data))
            return false;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        bool written = false;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (index >= 0 && i != static_cast<std::size_t>(index))
                continue;
            const FrameData* f = frames[i].get();
            if (!f->data)
                continue;
            file.write(reinterpret_cast<const char*>(f->data.get()), static_cast<std::streamsize>(f->length));
            written = true;
        }
        file.close();
        return written && !file.fail();
    } catch (const std::exception&) {
        return false;
    }
}

void SFElementOBOW::setValue(const void* bytes, std::uint32_t n)
{
    if (frames.empty())
        frames.push_back(std::make_unique<FrameData>());
    FrameData* f = frames.front().get();
    f->setBytes(bytes, n);
    f->swapBytes = false;
}

void SFElementOBOW::addFrame(const void* bytes, std::uint64_t n, bool copy)
{
    auto f = std::make_unique<FrameData>();
    if (copy) {
        f->setBytes(bytes, n);
    } else {
        f->data.adopt(static_cast<std::uint8_t*>(const_cast<void*>(bytes)));
        f->length = f->data ? n : 0;
    }
    frames.push_back(std::move(f));
}

bool SFElementOBOW::read(CTagDic*, VMkStream* stream, int explicitVR, std::uint64_t frameLength, bool deferPixelData,
                         Logger* logger, SFErrorList* errors)
{
    clearFrames();
    std::uint32_t length = 0;
    bool longForm = true;
    if (explicitVR) {
        if (!SFReadSupport::has(stream, 2)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_404, msg::IncorrectTagLength_405);
            return false;
        }
        const std::uint16_t reserved = stream->readU16();
        if (reserved != 0) {
            length = reserved;
            longForm = false;
        }
    }
    if (longForm) {
        if (!SFReadSupport::has(stream, 4)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_404, msg::IncorrectTagLength_405);
            return false;
        }
        length = stream->readU32();
        if (explicitVR && length != kUndefined && !SFReadSupport::has(stream, length)) {
            // The value cannot be where the header says: the element and the
            // data set end here.
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_402, msg::IncorrectTagLength_403);
            return false;
        }
    }
    if (length == 0)
        return true;
    const unsigned unit = stream->bigEndian ? SFVR::swapUnit(vr) : 0;
    const bool swap = unit >= 2;
    const bool deferred = group == 0x7FE0 && deferPixelData && stream->canSeek();
    if (length == kUndefined)
        return readEncapsulated(stream, deferred, swap, logger, errors);
    if (!SFReadSupport::has(stream, length)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_404, msg::IncorrectTagLength_405);
        return false;
    }
    std::uint64_t count = 1;
    std::uint64_t size = length;
    std::uint64_t rest = 0;
    // Tiny frames are kept as one block: the frame records would outweigh
    // the bytes.
    if (group == 0x7FE0 && frameLength >= sizeof(FrameData) && frameLength < length) {
        // As many frames as the data set declares, whatever the length says:
        // bytes past them stay one block.
        count = length / frameLength;
        if (expectedFrames > 0)
            count = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(expectedFrames));
        size = frameLength;
        rest = length - count * frameLength;
        // The pad byte of an odd total is no frame of its own.
        if (rest == 1 && (count * frameLength) % 2 == 1)
            rest = 0;
        else if (rest != 0 && logger)
            logger->write(Logger::kWarning, SFReadSupport::message(msg::IndivisibleMultiFrame_406, unsigned{group}, unsigned{element}));
    }
    frames.reserve(static_cast<std::size_t>(count + (rest ? 1 : 0)));
    for (std::uint64_t i = 0; i <= count; ++i) {
        const std::uint64_t n = i < count ? size : rest;
        if (i == count && n == 0)
            break;
        frames.push_back(std::make_unique<FrameData>());
        FrameData* f = frames.back().get();
        if (!f->read(stream, static_cast<std::uint32_t>(n), deferred, swap, unit)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_404, msg::IncorrectTagLength_405);
            return false;
        }
    }
    const std::uint64_t used = count * size + rest;
    if (used < length && !SFReadSupport::skip(stream, static_cast<std::int64_t>(length - used)))
        return false;
    return true;
}

bool SFElementOBOW::readEncapsulated(VMkStream* stream, bool deferred, bool swap, Logger* logger, SFErrorList* errors)
{
    const unsigned unit = swap ? SFVR::swapUnit(vr) : 0;
    if (!SFReadSupport::has(stream, 8)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_407, msg::IncorrectTagLength_408);
        return false;
    }
    stream->readU16();
    const std::uint16_t first = stream->readU16();
    const std::uint32_t tableLength = stream->readU32();
    if (first == 0xE0DD)
        return true;
    if (tableLength == kUndefined || !SFReadSupport::has(stream, tableLength)) {
        SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_407, msg::IncorrectTagLength_408);
        return false;
    }
    std::vector<std::uint32_t> offsets;
    if (tableLength % 4 == 0) {
        offsets.resize(tableLength / 4);
        for (auto& o : offsets)
            o = stream->readU32();
    } else {
        SFReadSupport::skip(stream, tableLength);
    }

    std::vector<Fragment> fragments;
    const std::uint64_t firstItem = stream->position();
    bool ok = false;
    for (;;) {
        if (!SFReadSupport::has(stream, 8)) {
            // The stream ends before the sequence delimiter.
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_409, msg::IncorrectTagLength_410);
            break;
        }
        const std::uint64_t itemStart = stream->position() - firstItem;
        stream->readU16();
        const std::uint16_t tag = stream->readU16();
        const std::uint32_t n = stream->readU32();
        if (tag != 0xE000) {
            ok = true;
            break;
        }
        if (n == kUndefined || !SFReadSupport::has(stream, n)) {
            SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_409, msg::IncorrectTagLength_410);
            break;
        }
        fragments.push_back({itemStart, std::make_unique<FrameData>(), false});
        FrameData* frame = fragments.back().frame.get();
        if (deferred && n > 3) {
            // Only the last bytes are looked at (for the end-of-image marker).
            frame->read(stream, n - 3, true, swap, unit);
            std::uint8_t tail[3];
            stream->read(tail, 3);
            frame->length = n;
            frame->pieces.back().length = n;
            fragments.back().endsImage = endsWithEOI(tail, 3);
        } else {
            if (!frame->read(stream, n, deferred, swap, unit)) {
                SFReadSupport::reportLength(logger, errors, stream, Logger::kError, group, element, msg::IncorrectTagLength_409, msg::IncorrectTagLength_410);
                break;
            }
            fragments.back().endsImage = frame->data && endsWithEOI(frame->data, n);
        }
    }
    if (!ok) {
        // The fragments read so far stay, one frame each.
        for (Fragment& f : fragments)
            frames.push_back(std::move(f.frame));
        return false;
    }

    // Frames from fragments: the offset table when it fits the fragments;
    // else one fragment per frame when the counts agree (or the frame count
    // is unknown), all in one for a single frame, else cut after each
    // end-of-image marker when that gives the frame count.
    std::vector<std::size_t> starts;  // index of the first fragment of each frame
    if (!offsets.empty() && offsets.size() <= fragments.size()) {
        std::size_t k = 0;
        bool fits = offsets[0] == 0;
        for (std::size_t i = 0; fits && i < offsets.size(); ++i) {
            while (k < fragments.size() && fragments[k].itemStart < offsets[i])
                ++k;
            fits = k < fragments.size() && fragments[k].itemStart == offsets[i] && (starts.empty() || k > starts.back());
            if (fits)
                starts.push_back(k);
        }
        if (!fits)
            starts.clear();
    }
    const std::size_t count = fragments.size();
    if (starts.empty() && count > 0) {
        if (expectedFrames <= 0 || static_cast<std::size_t>(expectedFrames) == count) {
            for (std::size_t i = 0; i < count; ++i)
                starts.push_back(i);
        } else if (expectedFrames == 1) {
            starts.push_back(0);
        } else {
            std::vector<std::size_t> cut{0};
            for (std::size_t i = 0; i + 1 < count; ++i)
                if (fragments[i].endsImage)
                    cut.push_back(i + 1);
            if (cut.size() == static_cast<std::size_t>(expectedFrames)) {
                starts = std::move(cut);
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    starts.push_back(i);
            }
        }
    }
    for (std::size_t s = 0; s < starts.size(); ++s) {
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : count;
        std::unique_ptr<FrameData> frame = std::move(fragments[starts[s]].frame);
        for (std::size_t i = starts[s] + 1; i < end; ++i)
            frame->append(*fragments[i].frame);
        frames.push_back(std::move(frame));
    }
    return true;
}

bool SFElementOBOW::encapsulated(bool encapsulate) const
{
    return encapsulate && group == 0x7FE0;
}

void SFElementOBOW::write(VMkStream* stream, int explicitVR, bool, bool encapsulate) const
{
    stream->writeTag(group, element);
    const std::uint64_t total = getLength(-1);
    if (explicitVR) {
        stream->writeU16Native(vr);
        stream->writeU16(0);
    }
    if (frames.empty() || !hasAllBytes()) {
        stream->writeU32(0);
        return;
    }
    const unsigned unit = stream->bigEndian ? SFVR::swapUnit(vr) : 0;
    auto writeBytes = [&](const FrameData* f) {
        if (f->length == 0)
            return;
        if (unit < 2) {
            stream->write(f->data, static_cast<std::size_t>(f->length));
            return;
        }
        std::vector<std::uint8_t> swapped(f->data.get(), f->data.get() + f->length);
        SFVR::swapUnits(swapped.data(), swapped.size(), unit);
        stream->write(swapped.data(), swapped.size());
    };
    if (explicitVR && encapsulated(encapsulate)) {
        stream->writeU32(kUndefined);
        SFReadSupport::writeTag(stream, tag::Item);
        if (frames.size() <= 1) {
            stream->writeU32(0);
        } else {
            stream->writeU32(static_cast<std::uint32_t>(4 * frames.size()));
            std::uint64_t pos = 0;
            for (const auto& f : frames) {
                stream->writeU32(static_cast<std::uint32_t>(pos));
                pos += even(f->length) + 8;
            }
        }
        for (const auto& f : frames) {
            SFReadSupport::writeTag(stream, tag::Item);
            stream->writeU32(static_cast<std::uint32_t>(even(f->length)));
            writeBytes(f.get());
            if (f->length & 1)
                stream->writeByte(0);
        }
        SFReadSupport::writeTag(stream, tag::SequenceDelimitationItem);
        stream->writeU32(0);
        return;
    }
    stream->writeU32(static_cast<std::uint32_t>(even(total)));
    for (const auto& f : frames)
        writeBytes(f.get());
    if (total & 1)
        stream->writeByte(0);
}

std::uint64_t SFElementOBOW::getEncodedLength(int explicitVR, bool, bool encapsulate) const
{
    if (frames.empty() || !hasAllBytes())
        return explicitVR ? 12 : 8;
    if (!explicitVR)
        return even(getLength(-1)) + 8;
    if (encapsulated(encapsulate)) {
        std::uint64_t total = 12 + 8 + (frames.size() > 1 ? 4 * frames.size() : 0) + 8;
        for (const auto& f : frames)
            total += 8 + even(f->length);
        return total;
    }
    return even(getLength(-1)) + 12;
}

bool SFElementOBOW::hasPixelData() const
{
    return group == 0x7FE0 && !frames.empty();
}

void SFElementOBOW::releasePixelBytes()
{
    if (group != 0x7FE0)
        return;
    for (const auto& f : frames)
        f->clearBytes();
}

bool SFElementOBOW::hasAllBytes() const
{
    for (const auto& f : frames)
        if (f->length > 0 && !f->data)
            return false;
    return true;
}

bool SFElementOBOW::isEmpty() const
{
    return frames.empty();
}

bool SFElementOBOW::readFrame(int index, util::NamedBuffer& buffer, VMkStream* stream) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= frames.size() || !stream)
        return false;
    const FrameData* f = frames[static_cast<std::size_t>(index)].get();
    if (f->fileOffset == 0 || f->pieces.empty())
        return false;
    if (!buffer.allocate(static_cast<std::size_t>(f->length)))
        return false;
    std::uint8_t* out = buffer.data();
    const std::uint64_t size = stream->size();
    for (const FrameData::Piece& piece : f->pieces) {
        if (piece.fileOffset > size || size - piece.fileOffset < piece.length)
            return false;
        stream->setPosition(piece.fileOffset);
        if (stream->read(out, static_cast<std::size_t>(piece.length)) != piece.length)
            return false;
        out += piece.length;
    }
    if (f->swapBytes)
        SFVR::swapUnits(buffer.data(), f->length, f->swapUnit);
    return true;
}
