#pragma once

// The results of one compartment-model computation of the perfusion
// analysis, and the list of them that the document keeps; the results
// themselves come with the analysis.

#include <algorithm>
#include <memory>
#include <vector>

class CompartmentModelResultManager {
public:
    // A result made with a value other than 0 belongs to its maker: the
    // document never deletes it as its current result.
    explicit CompartmentModelResultManager(int construction = 0) : construction_(construction) {}
    virtual ~CompartmentModelResultManager() = default;
    int getConstructionValue() const { return construction_; }

private:
    int construction_ = 0;
};

class CompartmentModelResultManagerList {
public:
    // Takes the result; one the list holds already is not added again (it
    // would be deleted twice).
    CompartmentModelResultManager* add(CompartmentModelResultManager* manager)
    {
        if (manager && !contains(manager))
            managers_.emplace_back(manager);
        return manager;
    }
    bool contains(const CompartmentModelResultManager* manager) const
    {
        return std::any_of(managers_.begin(), managers_.end(), [manager](const auto& m) { return m.get() == manager; });
    }
    int size() const { return static_cast<int>(managers_.size()); }
    CompartmentModelResultManager* at(int index) const
    {
        return index < 0 || index >= size() ? nullptr : managers_[static_cast<std::size_t>(index)].get();
    }

private:
    std::vector<std::unique_ptr<CompartmentModelResultManager>> managers_;
};
