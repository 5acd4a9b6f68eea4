#pragma once

// What the records and server reads need of the logged-in user: the
// login object of the application implements it.

#include <string>
#include <vector>

class LoginView {
public:
    virtual ~LoginView() = default;

    virtual std::string getUserId() const = 0;
    virtual std::string getUserName() const = 0;
    virtual int getUserLevel() const = 0;
    // The keys of a section of the user's authorisation settings whose list
    // of users does not name this user ("FILTER:SERVICE", "FILTER:AE").
    virtual std::vector<std::string> getFilterExclusions(const std::string& section) const = 0;
};
