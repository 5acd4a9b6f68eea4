#pragma once

// The reply handlers of the annotation rows: each makes one record per row
// (a record of an unfinished row is dropped by the next column 0) and
// fails with message 951 at a column past the last one its rows have.

#include "server/AnnotationRecords.h"
#include "server/http/VMkHandler.h"

#include <memory>
#include <vector>

template<typename Record>
class AnnotationRowHandler : public VMkHandler {
public:
    explicit AnnotationRowHandler(std::vector<Record*>& out) : out_(out) {}
    ~AnnotationRowHandler() override = default;

    void onBegin() override { current_.reset(); }
    void onRowBegin() override { column_ = 0; }
    void onColumn(VMkStream& stream, std::uint32_t length) override;
    void onRowEnd() override;

protected:
    // The last column a row may have.
    virtual int lastColumn() const = 0;
    virtual void store(Record& record, int column, const std::vector<std::uint8_t>& bytes) = 0;
    // Whether a finished row's record joins the list.
    virtual bool keep(Record&) { return true; }

    std::vector<Record*>& out_;
    std::unique_ptr<Record> current_;
    int column_ = 0;
    int rows_ = 0;
};

class AnnotationResultHandler : public AnnotationRowHandler<AnnotationData> {
public:
    using AnnotationRowHandler::AnnotationRowHandler;
    ~AnnotationResultHandler() override;

protected:
    int lastColumn() const override { return 1; }
    void store(AnnotationData& record, int column, const std::vector<std::uint8_t>& bytes) override;
};

class AnnotationExResultHandler : public AnnotationRowHandler<AnnotationExData> {
public:
    using AnnotationRowHandler::AnnotationRowHandler;
    ~AnnotationExResultHandler() override;

protected:
    int lastColumn() const override { return 14; }
    void store(AnnotationExData& record, int column, const std::vector<std::uint8_t>& bytes) override;
    bool keep(AnnotationExData& record) override;
};

class AnnotationUserResultHandler : public AnnotationRowHandler<AnnotationUserData> {
public:
    using AnnotationRowHandler::AnnotationRowHandler;
    ~AnnotationUserResultHandler() override;

protected:
    int lastColumn() const override { return 4; }
    void store(AnnotationUserData& record, int column, const std::vector<std::uint8_t>& bytes) override;
    bool keep(AnnotationUserData& record) override { return record.shown; }
};

class CtrAutoMeasResultHandler : public AnnotationRowHandler<CtrAutoMeasurementData> {
public:
    using AnnotationRowHandler::AnnotationRowHandler;
    ~CtrAutoMeasResultHandler() override;

protected:
    int lastColumn() const override { return 9; }
    void store(CtrAutoMeasurementData& record, int column, const std::vector<std::uint8_t>& bytes) override;
};
