#pragma once

// Another user's settings, fetched from the application server, so that a
// user can take over a colleague's profile. The shared user file of the
// server replaces the user's keys when its maintenance number is newer.

#include "settings/IniFileMap.h"

class IniRequester;

class UserIniFileLoader : public IniFileMap {
public:
    // Both may be null; without a requester nothing can be loaded.
    UserIniFileLoader(Logger* logger, IniRequester* requester);
    ~UserIniFileLoader() override;

    // Reads the settings of the user (with the segment, null for none) into
    // this map. A failed request is written to the log and answers false; the
    // map keeps what was read.
    bool load(const std::string& userName, const char* segment);

private:
    void logFailure(const std::string& text) const;

    Logger* logger;
    IniRequester* requester;
};
