// Files converted by DCMTK's dcmconv between the VR forms and byte orders,
// read by the parser and compared element by element with pydicom's reading;
// then written by the data set in each form and read again by pydicom and
// dcmdump.
#include "DicomTestSupport.h"
#include "TempDir.h"

#include "dicom/SFElementSet.h"

#include <gtest/gtest.h>

namespace {

struct Form {
    const char* option;  // dcmconv
    const char* syntax;
};
const Form kForms[] = {
    {"+ti", "1.2.840.10008.1.2"},
    {"+te", "1.2.840.10008.1.2.1"},
    {"+tb", "1.2.840.10008.1.2.2"},
};

std::string dumpWithPydicom(const std::filesystem::path& file)
{
    int status = 0;
    std::string out = runCommand("/usr/bin/python3 " + scriptPath("dump.py").string() + " " + file.string() + " " +
                                     dcmtkDictionaryPath().string(),
                                 &status);
    EXPECT_EQ(status, 0) << file;
    return out;
}

class DcmtkRoundTripTest : public TempDirTest {
protected:
    void SetUp() override
    {
        if (dcmtkDictionaryPath().empty())
            GTEST_SKIP() << "DCMTK's dictionary is not installed";
        source = tmp / "source.dcm";
        int status = 0;
        runCommand("/usr/bin/python3 " + scriptPath("make_fixture.py").string() + " " + source.string() + " " +
                       dcmtkDictionaryPath().string() + " 2>/dev/null",
                   &status);
        ASSERT_EQ(status, 0);
    }
    std::filesystem::path source;
};

TEST_F(DcmtkRoundTripTest, EveryFormReadsAsPydicomReadsIt)
{
    const std::string expected = dumpWithPydicom(source);
    ASSERT_NE(expected.find("0008,1115[0]/0008,1115[0]/0008,1115[0]/0008,1115[0]/0020,000E"), std::string::npos);
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.option);
        const auto converted = tmp / (std::string("in") + form.option + ".dcm");
        int status = 0;
        runCommand(std::string("dcmconv ") + form.option + " " + source.string() + " " + converted.string(), &status);
        ASSERT_EQ(status, 0);
        SFElementSet meta, dataSet;
        ASSERT_TRUE(readPart10(converted, meta, dataSet));
        EXPECT_EQ(dumpDataSet(dataSet), dumpWithPydicom(converted));
        EXPECT_EQ(dumpWithPydicom(converted), expected);

        for (const Form& target : kForms) {
            SCOPED_TRACE(target.option);
            const auto written = tmp / (std::string("out") + form.option + target.option + ".dcm");
            writePart10(written, meta, dataSet, target.syntax);
            EXPECT_EQ(dumpWithPydicom(written), expected);
            runCommand("dcmdump -q " + written.string() + " >/dev/null", &status);
            EXPECT_EQ(status, 0);
            SFElementSet meta2, again;
            ASSERT_TRUE(readPart10(written, meta2, again));
            EXPECT_EQ(dumpDataSet(again), dumpDataSet(dataSet));
        }
    }
}

} // namespace
