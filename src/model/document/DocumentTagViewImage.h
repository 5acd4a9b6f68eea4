#pragma once

// The tag viewer's view of the focus image of a document's active stack.
// It holds no image: each call looks the focus image up again, so a stack
// that is cleared or deleted meanwhile leaves nothing dangling.

#include "dicom/TagViewImage.h"

class ImageInfo;
class QXImageDoc;

class DocumentTagViewImage : public TagViewImage {
public:
    explicit DocumentTagViewImage(QXImageDoc& document) : document_(document) {}

    // The focus image of the active stack; null without one.
    ImageInfo* image() const;

    SFDicomFile* getDicomFile() override;
    bool loadDicomFile() override;
    // The study's patient and study columns are blanked when its patient is
    // shown anonymised.
    bool isStudyBlanked() const override;

private:
    QXImageDoc& document_;
};
