#pragma once

// The spine label set of one study that the document keeps by Study
// Instance UID: where the labels were placed, the annotation type they came
// from, its drawing values and the marks of its state. So far the fields the
// document's own operations read and write; the labels themselves come with
// the spine annotations.

#include <string>

struct SpineDrawInfo {
    virtual ~SpineDrawInfo() = default;
    int fontSize = 120;
    int arrow = 0;
    int lineWidth = 0;
    int arrowLength = 0;
};

struct SpinePositions {
    virtual ~SpinePositions() = default;
    // Marked when a spine annotation of the study was deleted; a deleted set
    // gives no labels.
    bool deleted = false;
    // Changes not saved yet.
    bool modified = false;
    SpineDrawInfo drawInfo;
    bool sourceFlag = false;
    // The image the labels were placed on.
    std::string instanceUid;
    std::string positionNumber;
    // "spine" or "spine2", or the type text of a stored record.
    std::string typeName;

    void setDrawInfo(const SpineDrawInfo& info) { drawInfo = info; }
};
