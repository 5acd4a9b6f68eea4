#pragma once

// The built-in keys of the key tables, which need the stack, its
// annotations and the viewer settings: annotation and perfusion-ROI
// clipboard keys, nudging the selected annotations with the arrows (turned
// with the image), the judging delete, the screening study steps and the
// magnifier's centre mark. The tools library registers one instance with
// KeyConfigCtrl at start-up (install).

#include "view/base/KeyConfigCtrl.h"

class ToolKeyHook : public KeyConfigHook {
public:
    // The command of the magnifier's centre mark.
    static constexpr int kMarkMagnifierCentre = 33233;
    // The stack's notice that its annotations changed.
    static constexpr int kAnnotationsChanged = 124;

    int translateBuiltinKey(ImageModel* stack, unsigned key, bool shift, bool ctrl, bool alt) override;
    bool antToolIntegration() const override;

    // Registers the process-wide instance with the key tables.
    static void install();

private:
    static bool moveSelectedAnnotations(ImageModel& stack, unsigned arrow);
    static bool hasSelectedAnnotation(const ImageModel& stack);
};
