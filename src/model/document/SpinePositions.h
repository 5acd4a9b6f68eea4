#pragma once

// The spine label set of one study that the document keeps by Study
// Instance UID: the labels with their points, where they were placed, the
// annotation type they came from, its drawing values, the record prepared
// for saving and the marks of its state.

#include <memory>
#include <string>
#include <vector>

class AnnotationExData;
struct SpineSphereData;

struct SpineDrawInfo {
    virtual ~SpineDrawInfo() = default;
    int fontSize = 120;
    int arrow = 0;
    int lineWidth = 0;
    int arrowLength = 0;
};

// One vertebra: its sphere (shared with the annotation and the other copies
// of the label) and its text.
struct SpineLabel {
    std::shared_ptr<SpineSphereData> sphere;
    std::string label;
};

struct SpinePositions {
    virtual ~SpinePositions() = default;
    // Marked when a spine annotation of the study was deleted; a deleted set
    // gives no labels and is replaced by the next record or store.
    bool deleted = false;
    // Changes not saved yet.
    bool modified = false;
    // The record prepared for saving; empty until a store prepares one.
    std::shared_ptr<AnnotationExData> record;
    std::vector<SpineLabel> labels;
    SpineDrawInfo drawInfo;
    bool sourceFlag = false;
    // The image the labels were placed on.
    std::string instanceUid;
    std::string positionNumber;
    // "spine" or "spine2", or the type text of a stored record.
    std::string typeName;

    void setDrawInfo(const SpineDrawInfo& info) { drawInfo = info; }
    void setInstanceUid(std::string uid) { instanceUid = std::move(uid); }
    void setPositionNumber(std::string number) { positionNumber = std::move(number); }
    void setTypeName(std::string name) { typeName = std::move(name); }
    void setRecord(std::shared_ptr<AnnotationExData> prepared) { record = std::move(prepared); }
};
