#pragma once

// The send-series record of a study: the series the viewer keeps for the
// objects it makes (column 1 its UID, 2 its number) and the last instance
// number used in it (column 3). When several rows arrive the last one
// wins; columns after the fourth are ignored.

#include "server/http/VMkHandler.h"

#include <string>

class SendSeriesInfoResultHandler : public VMkHandler {
public:
    SendSeriesInfoResultHandler() = default;
    ~SendSeriesInfoResultHandler() override;

    void onRowBegin() override;
    void onColumn(VMkStream& stream, std::uint32_t length) override;

    bool sawRow() const { return rowSeen_; }
    const std::string& text(int column) const { return texts_[column < 0 || column > 2 ? 0 : column]; }
    int lastInstanceNumber() const { return lastInstanceNumber_; }

private:
    bool rowSeen_ = false;
    int column_ = 0;
    std::string texts_[3];
    int lastInstanceNumber_ = 0;
};
