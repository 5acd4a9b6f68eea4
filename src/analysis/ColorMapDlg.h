#pragma once

// The partial-colouring dialog as the picker tool meets it: the value field
// chosen by one of the eight pick buttons (+1 to +4 the upper fields, -1 to
// -4 the lower ones; 0 none) and the sink that writes a picked value into
// that field. The dialog's window comes with the colour-map feature, which
// sets the sink.

#include <functional>
#include <string>

class ColorMapDlg {
public:
    // Writes the text into the field of the target (focused, its whole
    // text selected).
    using ValueSink = std::function<void(int target, const std::string& text)>;

    // Sets the pick target, or clears it when the same one is given again.
    void setPickTarget(int index);
    int getPickTarget() const { return pickTarget; }
    // Writes the value into the pick target's field, then clears the
    // target (all pick buttons released); only the clearing without one.
    void setPickedValue(const std::string& text);
    void setValueSink(ValueSink sink) { valueSink = std::move(sink); }

private:
    int pickTarget = 0;
    ValueSink valueSink;
};
