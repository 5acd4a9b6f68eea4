#pragma once

// What the cardio-thoracic ratio annotations share: their save options (the
// synchronisation with the annotation store, the switch and folder of the
// ratio files, the common settings they read further options from) and
// their drawing options (two colours, the chest and heart line colours).
// The shape itself comes with the annotation model.

#include "util/WinTypes.h"

#include <string>

class IniFile;

// The export of a ratio keeps one path per modality model in [CRATIO], each
// under this prefix followed by the model name.
inline constexpr const char kCratioPathKeyPrefix[] = "PATH:MODELNAME:";
static_assert(sizeof(kCratioPathKeyPrefix) == 16);

class AntCRatio {
public:
    struct SaveOptions {
        bool syncAnnotationStore = false;
        bool use = false;
        std::string path;
        const IniFile* common = nullptr;  // not owned; lives as long as the application
    };

    static void setSaveOptions(bool syncAnnotationStore, bool use, const std::string& path, const IniFile* common);
    static SaveOptions getSaveOptions();

    static void setDrawBicolor(bool on);
    static bool isDrawBicolor();
    static void setBreastColor(COLORREF color);
    static COLORREF getBreastColor();
    static void setHeartColor(COLORREF color);
    static COLORREF getHeartColor();
};
