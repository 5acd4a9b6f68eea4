#pragma once

// The values a user confirmed in a dialog, stored in the server database:
// a fat-analysis record, the fat-analysis result of an image, and a
// study's extra values (body values, comment, PET dose parameters). Each
// runs one template and reads nothing back. A failed request shows message
// 2709 with the failure's text and answers false.
//
// Height and weight travel under each other's keys ("weight" carries the
// height, "height" the weight) in the fat-analysis template: the server's
// template reads them that way.

#include <string>

class ImageInfo;
class LoginView;
class StudyInfo;
class TreeItem;
class VMkRequester;

// The measured values of one image's fat analysis: circumference in
// centimetres, areas in square centimetres.
struct FatValues {
    double waist = 0;
    double bodyArea = 0;
    double subcutaneous = 0;
    double visceral = 0;
};

// A fat-analysis record of an exam (columns 0 date, 1 patient ID, 2 age,
// 3 height, 4 weight, 5 exam ID, 6 SOP instance UID, 7 waist, 8 body area,
// 9 visceral, 10 subcutaneous fat, 11 diagnosis, 12 author). False without
// requester or record, nothing shown.
bool saveFatInfo(VMkRequester* requester, const TreeItem* record);
// The image's fat-analysis values with its study's patient and exam
// values, stored as the user's. Message 948 without the study's server.
bool saveFatInfoOfImage(ImageInfo* image, const FatValues* result, const std::string& sopUid,
                        const LoginView* login);
// The study's columns 56 to 63 as the editor wrote them. False without the
// study's server, nothing shown.
bool saveStudyInfoEx(StudyInfo* study, const LoginView* login);
