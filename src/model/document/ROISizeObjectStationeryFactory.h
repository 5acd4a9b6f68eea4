#pragma once

// Makes the fixed-size ROI objects of the measuring tools; the tools' class
// derives from this one, which the document owns.

class ROISizeObjectStationeryFactory {
public:
    virtual ~ROISizeObjectStationeryFactory() = default;
};
