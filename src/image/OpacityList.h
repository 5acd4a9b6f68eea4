#pragma once

// An ordered list of lookup tables, for example the VOI LUTs of one image
// or the tone curves the viewer offers. An owning list deletes its entries.

#include <string>
#include <vector>

class ILineRequester;
class OpacityData;

class OpacityList : public std::vector<OpacityData*> {
public:
    explicit OpacityList(bool owns);
    virtual ~OpacityList();
    OpacityList(const OpacityList&) = delete;
    OpacityList& operator=(const OpacityList&) = delete;

    bool owns() const { return owns_; }
    // A new owning list of copies of every entry, in order.
    OpacityList* clone() const;
    // The first entry of that kind and name; null when none.
    OpacityData* find(const std::string& name, int kind) const;

    // Fills names with the curves of the folder (relative: beside the
    // program), then the server's curve profiles not listed yet. Request
    // failures reach the caller as exceptions.
    static bool loadList(ILineRequester* requester, std::vector<std::string>& names, const std::string& folder);

private:
    bool owns_;
};
