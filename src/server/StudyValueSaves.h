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

class FatAnalize;
class FatInfo;
class ImageInfo;
class LoginView;
class StudyInfo;
class VMkRequester;

// A fat-analysis record of an exam as its author confirmed it. False
// without requester or record, nothing shown.
bool saveFatInfo(VMkRequester* requester, const FatInfo* record);
// The result of the image's fat analysis with its study's patient, exam
// and body values, stored as the user's. Message 948 without the study's
// server.
bool saveFatInfoOfImage(ImageInfo* image, const FatAnalize* analysis, const std::string& sopUid,
                        const LoginView* login);
// The study's columns 56 to 63 as the editor wrote them. False without the
// study's server, nothing shown.
bool saveStudyInfoEx(StudyInfo* study, const LoginView* login);
