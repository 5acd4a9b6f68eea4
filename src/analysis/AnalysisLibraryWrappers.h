#pragma once

// The analysis libraries the document opens on demand: the MR perfusion
// estimator dictionary, the perfusion analyser dictionary and the machine
// learning classifier. Each stands for the library until it is built here.

class VDCTMREstimatorDictionaryCppDLLWrapper {
public:
    virtual ~VDCTMREstimatorDictionaryCppDLLWrapper() = default;
};

class PerfusionAnalyzerDictionaryDLLWrapper {
public:
    virtual ~PerfusionAnalyzerDictionaryDLLWrapper() = default;
};

class MLClassifierDLLWrapper {
public:
    virtual ~MLClassifierDLLWrapper() = default;
};
