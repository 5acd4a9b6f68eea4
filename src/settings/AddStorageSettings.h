#pragma once

// The [ADDSTORAGE_INFO] values of the viewer settings: whether the images
// added to an open server study are watched for, and how often.

struct AddStorageSettings {
    static constexpr int kMinInterval = 1;     // seconds, as the settings dialog accepts
    static constexpr int kMaxInterval = 9999;

    bool use = false;       // USE
    bool useRequest = true; // USE_REQ
    int interval = 60;      // INTERVAL, seconds
    bool useLabel = false;  // USE_LABEL
    bool autoUpdate = false;  // AUTO_UPDATE

    // INTERVAL kept within 1 to 9999 seconds, as milliseconds.
    static int intervalMs(int seconds);
};
