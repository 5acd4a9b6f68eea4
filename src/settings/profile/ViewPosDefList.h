#pragma once

// Every set of mammography view definitions: element 0 is the default set,
// the manufacturers' sets of MAMMOGRAPH MANUFACTURE follow in their order.
// The process keeps one list, filled once at start-up (MammoParam::
// loadSettings) before any image record exists and only read afterwards.

#include <memory>
#include <string>
#include <vector>

class IniFile;
class ViewPosManufacture;

class ViewPosDefList {
public:
    ViewPosDefList();
    virtual ~ViewPosDefList();
    ViewPosDefList(const ViewPosDefList&) = delete;
    ViewPosDefList& operator=(const ViewPosDefList&) = delete;

    // The process-wide list.
    static const ViewPosDefList& instance();

    // Rebuilds the sets from the settings.
    void read(IniFile& file);
    // The set for an image: the set named "<manufacturer>-<versions>", else
    // the last set named after the manufacturer, else the default set; null
    // only while the list is empty. Names compare exactly.
    const ViewPosManufacture* findManufacture(const std::string& manufacturer, const std::string& versions) const;

    std::size_t size() const { return sets.size(); }
    const ViewPosManufacture* at(std::size_t index) const { return index < sets.size() ? sets[index].get() : nullptr; }

private:
    friend class MammoParam;  // the start-up read
    static ViewPosDefList& writable();

    std::vector<std::unique_ptr<ViewPosManufacture>> sets;
};
