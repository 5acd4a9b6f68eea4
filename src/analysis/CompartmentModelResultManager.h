#pragma once

// The results of one compartment-model computation of the perfusion
// analysis, and the list of them that the document keeps; the results
// themselves come with the analysis.

#include <memory>
#include <vector>

class CompartmentModelResultManager {
public:
    virtual ~CompartmentModelResultManager() = default;
};

class CompartmentModelResultManagerList {
public:
    CompartmentModelResultManager* add(CompartmentModelResultManager* manager)
    {
        managers_.emplace_back(manager);
        return manager;
    }
    int size() const { return static_cast<int>(managers_.size()); }
    CompartmentModelResultManager* at(int index) const
    {
        return index < 0 || index >= size() ? nullptr : managers_[static_cast<std::size_t>(index)].get();
    }

private:
    std::vector<std::unique_ptr<CompartmentModelResultManager>> managers_;
};
