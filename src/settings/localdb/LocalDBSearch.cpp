// The searches of the local study store and the row readers that turn their
// rows into study, series and image records.

#include "settings/localdb/LocalDB.h"

#include "model/ImageAttr.h"
#include "model/ImageInfo.h"
#include "model/PatientInfo.h"
#include "model/SeriesInfo.h"
#include "model/StudyInfo.h"
#include "model/StudyInfoList.h"
#include "server/db/DBManager.h"
#include "server/db/DBResultReader.h"
#include "util/DateUtil.h"
#include "util/TextSearch.h"
#include "util/TextUtil.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kSelectRetries = 3;
constexpr int kSelectWaitMs = 1000;
// No more frame records per image than this, whatever a row claims.
constexpr int kMaxRowFrames = 100000;

struct StudySelectItem {
    const char* item;
    int column;  // -1: not a study column
};

constexpr int kEntryTimeItem = 34;

const std::array<StudySelectItem, 52> kStudyItems{{
    {"Patient_ID", 1},
    {"Accession_Number", 2},
    {"Study_ID", 3},
    {"Patient_Name", 4},
    {"Patient_Alphabet", 6},
    {"Patient_Kana", 5},
    {"Patient_Sex", 8},
    {"Patient_Birth_Date", 9},
    {"Patient_Comment", 10},
    {"Patient_Age", 11},
    {"LocalStudy.Study_Instance_UID", 12},
    {"Study_Date", 13},
    {"Study_Time", 14},
    {"Requesting_Service", 15},
    {"Requesting_Physician", 16},
    {"Referring_Physician", 17},
    {"Reading_Physician", 18},
    {"Institution_Name", 33},
    {"Department", 34},
    {"Device_Name", 43},
    {"Modality", 27},
    {"Body_Part_Examined", 28},
    {"Study_Description", 77},
    {"Patient_Size", 31},
    {"Patient_Weight", 32},
    {"AE_Title", 39},
    {"Other_Name", 36},
    {"Manufacture", 41},
    {"Software_Version", 42},
    {"Station_Name", 37},
    {"(SELECT COUNT(DISTINCT Series_Instance_UID) FROM LocalImage WHERE LocalImage.Study_Instance_UID = "
     "LocalStudy.Study_Instance_UID)",
     46},
    {"Image_Count", 89},
    {"Frame_Count", 47},
    {"(SELECT COUNT(*) FROM LocalAttach WHERE LocalAttach.Study_Instance_UID = LocalStudy.Study_Instance_UID AND "
     "LocalAttach.Uploaded=2)",
     73},
    {"CONVERT(char, Entry_Date, 120)", -1},
    {"Create_Date", 44},
    {"Reserve1", 100},
    {"Reserve2", 101},
    {"Reserve3", 102},
    {"Reserve4", 103},
    {"Reserve5", 104},
    {"Readed_Status", 67},
    {"Readed_Description", 68},
    {"Readed_UserName", 69},
    {"VorlaJudge.Marker", 105},
    {"VorlaJudge.Visit", 106},
    {"VorlaJudge.Cycle", 107},
    {"VorlaJudge.Recist_Judge", 108},
    {"VorlaJudge.Who_Judge", 109},
    {"VorlaJudge.Comment", 110},
    {"VorlaJudge.Judge_Date", 111},
    {"0", -1},
}};

// Image columns: the attribute slot a column fills, or one of the row
// values below.
enum ImageRowValue {
    kSeriesUidValue = -1,
    kSeriesNumberValue = -2,
    kNewImageValue = -3,
    kNippleValue = -4,
    kOffsetRowValue = -5,
    kOffsetColValue = -6,
    kWindowLevelValue = -7,
    kWindowWidthValue = -8,
    kFrameCountValue = -9,
};

// The image table's Study_Description, compared with the study's column 77.
constexpr int kImageDescriptionColumn = 5;

struct ImageColumn {
    const char* name;
    int target;
};

const std::array<ImageColumn, 39> kImageColumns{{
    {"Series_Instance_UID", kSeriesUidValue},
    {"Series_Number", kSeriesNumberValue},
    {"SOP_Instance_UID", kNewImageValue},
    {"Modality", 45},
    {"Body_Part_Examined", 44},
    {"Study_Description", 40},
    {"Series_Description", 47},
    {"Protocol_Name", 46},
    {"Image_Number", 3},
    {"SOP_Class_UID", 1},
    {"Scan_Options", 23},
    {"Slice_Thickness", 18},
    {"Patient_Orientation", 19},
    {"Image_Position", 21},
    {"Image_Orientation", 20},
    {"Repetition_Time", 25},
    {"Echo_Time", 26},
    {"Scaning_Sequence", 24},
    {"Flip_Angle", 27},
    {"Slice_Location", 17},
    {"Image_Time", 16},
    {"View_Position", 35},
    {"View_Modifier", 37},
    {"Laterality", 36},
    {"Nipple_Position", kNippleValue},
    {"Offset_Pos_Row", kOffsetRowValue},
    {"Offset_Pos_Col", kOffsetColValue},
    {"Pixel_Spacing_Row", 15},
    {"Pixel_Spacing_Col", 14},
    {"Window_Level", kWindowLevelValue},
    {"Window_Width", kWindowWidthValue},
    {"Image_Comments", 22},
    {"Number_Of_Frame", kFrameCountValue},
    {"Document_Date", 51},
    {"Document_Time", 52},
    {"Complete_Flag", 53},
    {"Complete_Description", 54},
    {"Concept_Code", 55},
    {"Concept_Name", 56},
}};

double realOf(const std::string& text)
{
    double value = 0;
    return util::parseDouble(text, value) ? value : 0;
}

class StudyListReader : public DBResultReader {
public:
    StudyListReader(LocalDB& db, StudyInfoList& list) : db_(db), list_(list) {}

    void onBegin() override {}
    void onEnd() override {}
    void onRowBegin(int) override { study_ = nullptr; }
    void onValue(int index, const std::string& value) override
    {
        if (index == 0) {
            study_ = new StudyInfo(StudyInfo::kSourceLocalStore);
            study_->setLocalStore(&db_);
            list_.add(study_);  // the list holds it even when the row fails
        }
        if (!study_ || index < 0 || index >= static_cast<int>(kStudyItems.size())) {
            return;
        }
        if (index == kEntryTimeItem) {
            study_->setEntryTime(value);
        } else if (kStudyItems[static_cast<std::size_t>(index)].column >= 0) {
            study_->setValueString(kStudyItems[static_cast<std::size_t>(index)].column, value);
        }
    }
    void onRowEnd() override
    {
        if (study_) {
            study_->completeColumns();
        }
        study_ = nullptr;
    }

private:
    LocalDB& db_;
    StudyInfoList& list_;
    StudyInfo* study_ = nullptr;
};

class SeriesImageListReader : public DBResultReader {
public:
    SeriesImageListReader(const LocalDB& db, StudyInfo& study, bool expandFrames)
        : db_(db), study_(study), expandFrames_(expandFrames)
    {
    }

    void onBegin() override {}
    void onEnd() override { study_.updateSeriesSummary(); }
    void onRowBegin(int) override
    {
        seriesUid_.clear();
        seriesNumber_.clear();
        frames_ = 1;
    }
    void onValue(int index, const std::string& value) override
    {
        if (index < 0 || index >= static_cast<int>(kImageColumns.size())) {
            return;
        }
        if (index == kImageDescriptionColumn) {
            rowDescription_ = value;
        }
        const int target = kImageColumns[static_cast<std::size_t>(index)].target;
        switch (target) {
        case kSeriesUidValue:
            seriesUid_ = value;
            return;
        case kSeriesNumberValue:
            seriesNumber_ = value;
            return;
        case kNewImageValue:
            delete image_;
            image_ = new ImageInfo(&study_, false, false);
            image_->setAttrString(ImageAttr::SeriesInstanceUid, seriesUid_);
            image_->setAttrString(ImageAttr::SeriesNumber, seriesNumber_);
            image_->setAttrString(ImageAttr::SopInstanceUid, value);
            return;
        default:
            break;
        }
        if (!image_) {
            return;
        }
        switch (target) {
        case kNippleValue:
            image_->setNipplePosition(util::leadingInt(value));
            return;
        case kOffsetRowValue:
            offsetRow_ = realOf(value);
            return;
        case kOffsetColValue:
            offsetColumn_ = realOf(value);
            return;
        case kWindowLevelValue:
            windowLevel_ = realOf(value);
            return;
        case kWindowWidthValue:
            windowWidth_ = realOf(value);
            return;
        case kFrameCountValue:
            frames_ = std::clamp(util::leadingInt(value), 1, kMaxRowFrames);
            image_->setFrameCount(frames_);
            return;
        default:
            image_->setAttrString(target, value);
        }
    }
    void onRowEnd() override
    {
        if (image_) {
            finishImage();
        }
        windowWidth_ = 0;
        windowLevel_ = 0;
        offsetRow_ = 0;
        offsetColumn_ = 0;
        rowDescription_.clear();
    }
    ~SeriesImageListReader() override { delete image_; }

private:
    void finishImage()
    {
        ImageInfo* image = image_;
        image_ = nullptr;
        if (windowWidth_ > 0) {
            image->setWindow(windowWidth_, windowLevel_);
        }
        image->setDisplayOffset(offsetRow_, offsetColumn_);
        image->setDicomPath(db_.studyFolder(study_.getValue(12, 0), study_.getValue(44, 0),
                                           image->getAttr(ImageAttr::SopInstanceUid) + ".dcm"));
        if (study_.getValue(77, 0) != rowDescription_) {
            study_.markDescriptionDiffers(true);
        }
        if (!series_ || series_->getValue(0, 0) != seriesUid_ || series_->getValue(1, 0) != seriesNumber_) {
            series_ = new SeriesInfo(&study_, false);
            series_->setFromImage(image);
            study_.addChild(series_);
        }
        series_->addImage(image);
        if (expandFrames_) {
            for (int frame = 1; frame < frames_; ++frame) {
                series_->addImage(image->createFrameRecord(frame));
            }
        }
    }

    const LocalDB& db_;
    StudyInfo& study_;
    bool expandFrames_;
    SeriesInfo* series_ = nullptr;
    ImageInfo* image_ = nullptr;
    std::string seriesUid_;
    std::string seriesNumber_;
    double windowWidth_ = 0;
    double windowLevel_ = 0;
    double offsetRow_ = 0;
    double offsetColumn_ = 0;
    std::string rowDescription_;
    int frames_ = 1;
};

std::string markers(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += i ? ",?" : "?";
    }
    return out;
}

// " AND <column> IN(?,...)" for the non-empty entries; nothing when none.
void addInFilter(LocalDB::Condition& condition, const char* column, const std::vector<std::string>& values)
{
    std::size_t count = 0;
    for (const std::string& v : values) {
        if (!v.empty()) {
            condition.params.emplace_back(v);
            ++count;
        }
    }
    if (count == 0) {
        return;
    }
    if (!condition.sql.empty()) {
        condition.sql += " AND ";
    }
    condition.sql += std::string(column) + " IN(" + markers(count) + ")";
}

}  // namespace

LocalDB::Condition LocalDB::filteredCondition(const Condition& condition) const
{
    Condition out = condition;
    addInFilter(out, "Requesting_Service", settings_.serviceFilter);
    addInFilter(out, "AE_Title", settings_.aeFilter);
    return out;
}

bool LocalDB::searchStudy(StudyInfoList& list, const Condition& condition, bool firstOnly)
{
    std::lock_guard guard(lock_);
    if (!checkConnectionLocked(false)) {
        return false;
    }
    const Condition where = filteredCondition(condition);
    std::string sql = firstOnly ? "SELECT TOP 1 " : "SELECT ";
    for (std::size_t i = 0; i < kStudyItems.size(); ++i) {
        sql += (i ? "," : "") + std::string(kStudyItems[i].item);
    }
    sql += " FROM LocalStudy LEFT OUTER JOIN VorlaJudge ON LocalStudy.Study_Instance_UID=VorlaJudge.Target_UID";
    if (!where.sql.empty()) {
        sql += " WHERE " + where.sql;
    }
    sql += firstOnly ? " ORDER BY Entry_Date ASC, LocalStudy.Study_Instance_UID ASC"
                     : " ORDER BY LocalStudy.Study_Instance_UID ASC";
    try {
        StudyListReader reader(*this, list);
        db_->run(sql, where.params, &reader, kSelectRetries, kSelectWaitMs);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR. : ") + e.what());
        return false;
    }
    return true;
}

bool LocalDB::searchStudyByUID(StudyInfoList& list, const std::string& uid)
{
    return searchStudy(list, {"LocalStudy.Study_Instance_UID=?", {uid}}, false);
}

bool LocalDB::searchStudyByUIDList(StudyInfoList& list, std::vector<std::string> uids)
{
    if (uids.empty()) {
        return false;
    }
    if (uids.size() == 1) {
        return searchStudyByUID(list, uids.front());
    }
    Condition condition{"LocalStudy.Study_Instance_UID IN(" + markers(uids.size()) + ")", {}};
    for (std::string& uid : uids) {
        condition.params.emplace_back(std::move(uid));
    }
    return searchStudy(list, condition, false);
}

LocalDB::Condition LocalDB::patientCondition(const std::string& patientId, int idLength, const std::string& studyDate,
                                             const std::string& patientName, const std::string& modality,
                                             const std::string& sex, const std::string& birthDate)
{
    Condition c{"(Patient_ID=?", {patientId}};
    if (idLength > 0) {
        const std::string padded = util::padWithZeros(patientId, idLength);
        if (padded != patientId) {
            // Every ID that ends with the padded ID; "%" and "_" of the ID
            // match themselves only.
            c.sql += " OR Patient_ID LIKE ? ESCAPE '\\'";
            c.params.emplace_back("%" + DBManager::likePattern(padded, -1, false));
        }
    }
    c.sql += ")";
    const auto add = [&c](const char* sql, const std::string& value) {
        if (!value.empty()) {
            c.sql += sql;
            c.params.emplace_back(value);
        }
    };
    add(" AND Study_Date=?", studyDate.empty() ? studyDate : util::formatDate(studyDate, false));
    add(" AND Patient_Name=?", patientName);
    add(" AND Modality=?", modality);
    add(" AND Patient_Sex=?", sex);
    add(" AND Patient_Birth_Date=?", birthDate.empty() ? birthDate : util::formatDate(birthDate, false));
    return c;
}

bool LocalDB::searchStudyByPatient(StudyInfoList& list, const std::string& patientId, int idLength,
                                   const std::string& studyDate, const std::string& patientName,
                                   const std::string& modality, const std::string& sex, const std::string& birthDate)
{
    return searchStudy(list, patientCondition(patientId, idLength, studyDate, patientName, modality, sex, birthDate),
                       false);
}

bool LocalDB::searchPatientStudies(PatientInfo& patient, const std::string& patientId, int idLength,
                                   const std::string& studyDate)
{
    StudyInfoList studies(true);
    if (!searchStudyByPatient(studies, patientId, idLength, studyDate, {}, {}, {}, {})) {
        return false;
    }
    patient.addStudies(studies, false);
    return true;
}

bool LocalDB::refreshStudy(StudyInfo& study)
{
    StudyInfoList found(true);
    if (!searchStudyByUID(found, study.getValue(12, 0)) || found.size() != 1) {
        return false;
    }
    study.copyFrom(*found.at(0), false);
    return true;
}

LocalDB::Condition LocalDB::makeSeriesImageQuery(const StudyInfo& study, const std::string& seriesUid,
                                                 const std::string& sopClassUid) const
{
    Condition q{"SELECT ", {study.getValue(12, 0)}};
    for (const ImageColumn& column : kImageColumns) {
        q.sql += std::string(column.name) + ",";
    }
    q.sql += "0 FROM LocalImage WHERE Study_Instance_UID=?";
    if (!seriesUid.empty()) {
        q.sql += " AND Series_Instance_UID=?";
        q.params.emplace_back(seriesUid);
    }
    if (!sopClassUid.empty()) {
        q.sql += " AND SOP_Class_UID=?";
        q.params.emplace_back(sopClassUid);
    }
    const std::string type = settings_.kind == 1 ? "int" : "bigint";
    q.sql += " ORDER BY CONVERT(" + type + ", Series_Number), Series_Instance_UID,CONVERT(" + type +
             ", Image_Number), SOP_Instance_UID";
    return q;
}

bool LocalDB::searchSeriesImage(StudyInfo& study, bool expandFrames, const std::string& seriesUid,
                                const std::string& sopClassUid)
{
    if (StudyInfoList* merged = study.getMergedStudies()) {
        for (StudyInfo* part : merged->studies()) {
            if (!searchSeriesImage(*part, expandFrames, seriesUid, sopClassUid)) {
                return false;
            }
            for (int i = 0; i < part->getChildCount(); ++i) {
                if (SeriesInfo* series = part->getSeries(i)) {
                    SeriesInfo* copy = series->clone(&study);
                    copy->appendImageCopies(series->getImageList());
                    study.addChild(copy);
                }
            }
        }
        return true;
    }
    std::lock_guard guard(lock_);
    if (!checkConnectionLocked(false)) {
        return false;
    }
    const Condition query = makeSeriesImageQuery(study, seriesUid, sopClassUid);
    try {
        SeriesImageListReader reader(*this, study, expandFrames);
        db_->run(query.sql, query.params, &reader, kSelectRetries, kSelectWaitMs);
    } catch (const std::exception& e) {
        logError(std::string("SQL ERROR. : ") + e.what());
        return false;
    }
    return true;
}
