#pragma once

// Which VOI LUT of an image is selected, and the windows that belong to the
// state without a VOI LUT. Filled and read by the image record.

class CVoilutCntrl {
public:
    CVoilutCntrl() = default;
    virtual ~CVoilutCntrl() = default;
    CVoilutCntrl(const CVoilutCntrl&) = default;
    CVoilutCntrl& operator=(const CVoilutCntrl&) = default;

    CVoilutCntrl* clone() const { return new CVoilutCntrl(*this); }

    int selected = 0;     // 1-based index into the image's VOI LUT list; 0 none
    int savedMode = 0;    // the window mode before a VOI LUT was first selected
    int initialized = 0;  // 1 when the windows below are filled
    double windowCenter = 0;  // window without a VOI LUT, as the user left it
    double windowWidth = 0;
    double initialCenter = 0;  // that window when the control was filled
    double initialWidth = 0;
    double lutCenter = 0;  // window for a VOI LUT that has none of its own
    double lutWidth = 0;
};
