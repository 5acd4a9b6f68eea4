#pragma once

// The printing support of the application object. So far nothing needs
// setting up: printing goes through Qt's print support when it is built.

class CLocalPrintHelper {
public:
    CLocalPrintHelper() = default;
    virtual ~CLocalPrintHelper() = default;
    CLocalPrintHelper(const CLocalPrintHelper&) = delete;
    CLocalPrintHelper& operator=(const CLocalPrintHelper&) = delete;

    // Always succeeds.
    bool init();
};
