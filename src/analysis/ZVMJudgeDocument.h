#pragma once

// The screening judgement of the open patient; its content comes with the
// screening report.

class ZVMJudgeDocument {
public:
    virtual ~ZVMJudgeDocument() = default;
};
