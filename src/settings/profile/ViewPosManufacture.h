#pragma once

// One set of mammography view definitions: the default set (empty name,
// section VIEWPOSITION, with a built-in table when the section holds no
// definition) or the set of one manufacturer ("VIEWPOSITION:<name>").
// Each set also keeps the trimming settings of its "TRIMING" section.

#include "util/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class IniFile;
class ViewPosDef;

class ViewPosManufacture {
public:
    explicit ViewPosManufacture(std::string name);
    virtual ~ViewPosManufacture();
    ViewPosManufacture(const ViewPosManufacture&) = delete;
    ViewPosManufacture& operator=(const ViewPosManufacture&) = delete;

    // Replaces the definitions with those of the set's section, in the
    // order the file keeps the keys.
    void read(IniFile& file);

    const std::string& getName() const { return name; }
    // The first definition whose code equals the text; null when none does.
    const ViewPosDef* findCode(const std::string& code) const;
    const std::vector<std::unique_ptr<ViewPosDef>>& getDefinitions() const { return definitions; }
    bool isAutoTrim() const { return autoTrim; }
    const RECT& getTrimRect() const { return trimRect; }
    bool isFillCorner() const { return fillCorner; }
    bool isNippleSearch() const { return nippleSearch; }

private:
    std::vector<std::unique_ptr<ViewPosDef>> definitions;
    std::string name;
    bool autoTrim = false;
    RECT trimRect{0, 0, 0, 0};
    bool fillCorner = false;
    bool nippleSearch = false;
};
