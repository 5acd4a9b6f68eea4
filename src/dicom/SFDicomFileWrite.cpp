// The DICOM file's writing: readying an object for saving (character set,
// SOP class rules), the Part-10 framing and the file itself.

#include "dicom/CTagDic.h"
#include "dicom/SFDicomFile.h"
#include "dicom/SFElement.h"
#include "dicom/SFElementGroup.h"
#include "dicom/SFReadSupport.h"
#include "dicom/SFVR.h"
#include "dicom/SyntaxInfo.h"
#include "dicom/Tags.h"
#include "dicom/UIDCreator.h"
#include "util/FileVMkStream.h"
#include "util/Messages.h"
#include "util/MessageIds.h"
#include "util/MultibyteCtrl.h"
#include "util/ReplacementFile.h"
#include "util/TextUtil.h"
#include "util/VMkStream.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <system_error>


namespace {

constexpr const char* kUtf8Terms = "ISO_IR 192";

// Every element with a text in the Specific Character Set, items of
// sequences included (their depth was bounded when they were read or built).
void forEachText(SFElementSet& set, const std::function<void(SFElement&)>& visit)
{
    for (const auto& g : set.getGroups())
        for (const auto& e : g->getElements()) {
            if (auto* text = dynamic_cast<SFElement*>(e.get()); text && text->value && SFElement::isMultibyteTextVR(e->vr))
                visit(*text);
            if (SFElementSetList* items = e->getItemList())
                for (SFElementSet* item : items->sets)
                    forEachText(*item, visit);
        }
}

std::string_view storedText(const SFElement& e)
{
    return {reinterpret_cast<const char*>(e.value.get()), e.length};
}

// Trailing blanks are padding in every text VR: one is kept for an odd length.
void setPadded(SFElementBase& e, std::string bytes)
{
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.pop_back();
    if (bytes.size() % 2 != 0)
        bytes += ' ';
    e.setValue(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

std::string withoutPadding(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// A file stream that remembers the system's error of a failed write, which
// the writers' catch-all would otherwise lose.
class SaveStream : public FileVMkStream {
public:
    using FileVMkStream::FileVMkStream;
    void write(const void* bytes, std::size_t count) override
    {
        try {
            FileVMkStream::write(bytes, count);
        } catch (const std::system_error& e) {
            error = e.code().value();
            throw;
        }
    }
    int error = 0;
};

} // namespace

// Readying for saving -------------------------------------------------------

bool SFDicomFile::prepareSave(const std::string& charsetTerms)
{
    const std::string previousTerms = withoutPadding(getString(tag::SpecificCharacterSet));
    MultibyteCtrl* converter = getCharsetConverter();
    if (charsetTerms.empty() && !converter->hasController()) {
        converter->reset();
        noteCharsetUsage(converter);
    }
    converter->setCharsetString(charsetTerms);
    if (!converter->isUtf8() && needsUtf8(previousTerms))
        switchToUtf8();
    prepareForSave(charsetConverter.get());

    if (SFElementBase* e = find(tag::PerformedProcedureStepID); e && e->vr != SFVR::SH)
        e->setVR(SFVR::SH);
    return applyClassRules();
}

bool SFDicomFile::needsUtf8(const std::string& previousTerms)
{
    // Person names are encoded again for the terms; other texts keep their
    // bytes, which stay right as long as the terms stay as they were.
    MultibyteCtrl& converter = *charsetConverter;
    const std::string terms = converter.getCharsetString();
    const bool termsKept = withoutPadding(terms) == previousTerms;
    bool needed = false;
    forEachText(*this, [&](SFElement& e) {
        if (needed)
            return;
        bool usedUtf8 = false;
        if (e.vr == SFVR::PN && !converter.hasController()) {
            SFElement::encodePersonNames(converter, storedText(e), &usedUtf8);
        } else if (!termsKept) {
            std::string out;
            i18n::convertText(out, converter.decode(storedText(e)), terms.c_str(), &usedUtf8);
        }
        needed = usedUtf8;
    });
    return needed;
}

void SFDicomFile::switchToUtf8()
{
    MultibyteCtrl& converter = *getCharsetConverter();
    forEachText(*this, [&](SFElement& e) {
        std::string text = converter.decode(storedText(e));
        // A value the converter cannot read keeps its bytes rather than
        // becoming empty.
        if (!text.empty())
            setPadded(e, std::move(text));
    });
    charsetConverter = std::make_unique<MultibyteCtrl>(kUtf8Terms);
    charsetConverter->setCharsetString(kUtf8Terms);
    setString(tag::SpecificCharacterSet, "CS", kUtf8Terms);
    modified = true;
}

bool SFDicomFile::applyClassRules()
{
    if (!dictionary)
        return true;
    const std::string uid = withoutPadding(util::trim(getString(tag::SOPClassUID)));
    const SOPClassInfo* info = dictionary->findSOPClass(uid);
    if (!info)
        return true;
    for (const auto& rule : info->rules) {
        const CTagDicItem* item = rule->findItem(dictionary);
        const std::uint16_t vr = item ? SFVR::fromDictionary(item->vr) : SFVR::UN;
        SFElementBase* e = find(rule->group, rule->element);
        switch (rule->type) {
        case TagSupportInfo::kRequired:
            if (!e || e->isEmpty()) {
                lastError = item ? SFReadSupport::message(msg::DoesNotExistARequiredTag_379, item->name.c_str(), unsigned{rule->group},
                                                          unsigned{rule->element})
                                 : SFReadSupport::message(msg::NoExistingType1Tag_380, unsigned{rule->group}, unsigned{rule->element});
                return false;
            }
            break;
        case TagSupportInfo::kPresent:
            if (!e)
                putValue(rule->group, rule->element, vr, nullptr, 0);
            break;
        case TagSupportInfo::kFixedText: {
            std::string converted;
            bool usedUtf8 = false;
            i18n::convertText(converted, rule->text, nullptr, &usedUtf8);
            if (usedUtf8 && !getCharsetConverter()->isUtf8())
                switchToUtf8();
            remove(rule->group, rule->element);
            setStringU16(rule->group, rule->element, vr, converted);
            break;
        }
        case TagSupportInfo::kRemoveEmpty:
            if (e && e->isEmpty())
                remove(rule->group, rule->element);
            break;
        case TagSupportInfo::kRemove:
            if (e)
                remove(rule->group, rule->element);
            break;
        default:
            break;
        }
    }
    return true;
}

// Writing ---------------------------------------------------------------------

void SFDicomFile::setImplementationIdentity(std::string classUID, std::string versionName)
{
    implementationClassUID = std::move(classUID);
    implementationVersionName = std::move(versionName);
}

void SFDicomFile::setMediaStorageUIDs(std::string sopClassUID, std::string sopInstanceUID)
{
    mediaStorageSOPClassUID = std::move(sopClassUID);
    mediaStorageSOPInstanceUID = std::move(sopInstanceUID);
}

bool SFDicomFile::writeStream(VMkStream* stream, bool withGroupLengths) const
{
    const int kind = syntaxInfo ? syntaxInfo->byteOrderKind : SyntaxInfo::kImplicitLittle;
    const int code = syntaxInfo ? syntaxInfo->compression : -1;
    if (transferSyntaxUID.empty())
        return false;
    try {
        ByteOrderGuard order(stream);
        stream->bigEndian = false;
        stream->writeFill(128, 0);
        stream->write("DICM", 4);

        SFElementSet meta;
        const std::uint8_t version[2] = {0x00, 0x01};
        meta.putValueVR(tag::FileMetaInformationVersion, "OB", version, 2);
        meta.setString(tag::MediaStorageSOPClassUID, "UI",
                       !mediaStorageSOPClassUID.empty() ? mediaStorageSOPClassUID
                                                        : withoutPadding(getString(tag::SOPClassUID)));
        meta.setString(tag::MediaStorageSOPInstanceUID, "UI",
                       !mediaStorageSOPInstanceUID.empty() ? mediaStorageSOPInstanceUID
                                                           : withoutPadding(getString(tag::SOPInstanceUID)));
        meta.setString(tag::TransferSyntaxUID, "UI", transferSyntaxUID);
        // Type 1 in the meta information: without one of its own, the object
        // is written under the program's identification.
        std::string classUID = implementationClassUID, versionName = implementationVersionName;
        if (classUID.empty()) {
            const UIDCreator& creator = UIDCreator::instance();
            classUID = creator.getImplementationClassUID();
            if (classUID.empty())
                classUID = std::string(UIDCreator::kDefaultOrganisationRoot) + "." + UIDCreator::kDefaultProductNumber;
            if (versionName.empty())
                versionName = creator.getImplementationVersionName();
        }
        meta.setString(tag::ImplementationClassUID, "UI", classUID);
        if (!versionName.empty())
            meta.setString(tag::ImplementationVersionName, "SH", versionName);
        meta.write(stream, 1, true, false);

        stream->bigEndian = kind == SyntaxInfo::kExplicitBig;
        // The meta information is the one just written: a group 0002 kept in
        // the data set (an object read without "DICM") would be a second one.
        for (const auto& g : getGroups())
            if (g->number != 0x0002)
                g->write(stream, kind == SyntaxInfo::kImplicitLittle ? 0 : 1, withGroupLengths, code != 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SFDicomFile::save(const std::filesystem::path& path, bool withGroupLengths) const
{
    if (transferSyntaxUID.empty() || path.filename().empty())
        return false;
    auto fail = [&](int error) {
        std::string text = util::getMessage(msg::FailedToSaveFile_1946);
        if (error != 0)
            text += ": " + std::string(std::strerror(error));
        lastError = text + " (" + path.string() + ")";
        return false;
    };
    ReplacementFile file(path, 0600);
    if (!file.isOpen())
        return fail(file.error());
    try {
        SaveStream stream(file.descriptor(), true, false);
        if (!writeStream(&stream, withGroupLengths))
            return fail(stream.error);
    } catch (const std::system_error& e) {
        return fail(e.code().value());
    } catch (const std::exception&) {
        return fail(0);
    }
    if (!file.commit())
        return fail(file.error());
    return true;
}

bool SFDicomFile::writeElements(VMkStream* stream, int byteOrderKind) const
{
    const bool encapsulate = !syntaxInfo || syntaxInfo->compression != 0;
    const bool saved = stream->bigEndian;
    try {
        stream->bigEndian = byteOrderKind == SyntaxInfo::kExplicitBig;
        write(stream, byteOrderKind == SyntaxInfo::kImplicitLittle ? 0 : 1, false, encapsulate);
    } catch (const std::exception&) {
        return false;
    }
    stream->bigEndian = saved;
    return true;
}
