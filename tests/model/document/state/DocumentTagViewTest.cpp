// The document as the tag viewer's document: its notifications, the focus
// image of the active stack with its position, the blanked study of an
// anonymised patient, and no view left pointing into a stack that went.
#include "dicom/SFDicomFile.h"
#include "dicom/TagViewImage.h"
#include "model/ImageInfo.h"
#include "model/StudyInfo.h"
#include "model/document/ImageModel.h"
#include "model/document/QXImageDoc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(DocumentTagViewTest, TheFocusImageOfTheActiveStack)
{
    QXImageDoc doc;
    TagViewDocument& viewer = doc;
    EXPECT_EQ(&viewer.getSubject(), static_cast<Subject*>(&doc));
    int index = -1, count = -1;
    EXPECT_EQ(viewer.getFocusImage(index, count), nullptr);  // no active stack

    StudyInfo study(0);
    std::vector<std::unique_ptr<ImageInfo>> records;
    std::vector<ImageInfo*> images;
    for (int i = 0; i < 3; ++i) {
        records.push_back(std::make_unique<ImageInfo>(&study, false, false));
        images.push_back(records.back().get());
    }
    const SFDicomFile::Ptr file = SFDicomFile::create(ImageModel::dictionary());
    images[2]->setDicomFile(file.get(), false);

    ImageModel* model = doc.getModelAt(0, true);
    ASSERT_TRUE(doc.setActiveModel(model));
    EXPECT_EQ(viewer.getFocusImage(index, count), nullptr);  // an empty stack
    model->setImages(images);
    model->setReady(true);
    model->setFocusIndex(2);
    TagViewImage* image = viewer.getFocusImage(index, count);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(image->getDicomFile(), file.get());
    EXPECT_FALSE(image->isStudyBlanked());
    study.anonymise();
    EXPECT_TRUE(image->isStudyBlanked());

    // The view follows the focus, and answers nothing once the stack is
    // emptied (no image record is held).
    model->setFocusIndex(1);
    EXPECT_EQ(image->getDicomFile(), nullptr);
    model->clear();
    EXPECT_EQ(image->getDicomFile(), nullptr);
    EXPECT_FALSE(image->loadDicomFile());
    EXPECT_FALSE(image->isStudyBlanked());
    EXPECT_EQ(viewer.getFocusImage(index, count), nullptr);
}
