#pragma once

// One mammography view definition: a view code or abbreviation, the view
// kind it stands for (0 to 13, -1 when the settings named none), the
// laterality it implies (0 right, 1 left, -1 none) and two flips.

#include <string>

class ViewPosDef {
public:
    static constexpr int kKindCount = 14;

    ViewPosDef(std::string code, int kind, int laterality, bool flipHorizontal, bool flipVertical);
    virtual ~ViewPosDef() = default;

    // "ML", "MLO", "CC", ... for kinds 0 to 13; empty for any other kind.
    static std::string kindName(int kind);
    // The kind of the base view of a kind (ML for MLO, XCC for XCCL, ...);
    // -1 for a kind outside the table.
    static int kindGroup(int kind);
    // The first kind whose name equals the word; -1 when none does.
    static int kindOfName(const std::string& word);
    // "R" for 0, "L" for 1, empty otherwise.
    static std::string lateralityName(int laterality);

    const std::string& getCode() const { return code; }
    int getKind() const { return kind; }
    int getLaterality() const { return laterality; }
    bool isFlippedHorizontally() const { return flipHorizontal; }
    bool isFlippedVertically() const { return flipVertical; }

private:
    std::string code;
    int kind;
    int laterality;
    bool flipHorizontal;
    bool flipVertical;
};
