// The LUT and window tables against pydicom: lut_peer.py writes DICOM files
// with the LUT attributes, reads them back and gives pydicom's output for
// every input value; the tables here are built from the same stored values.

#include "image/OpacityData.h"

#include "PythonPeer.h"
#include "TempDir.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class LutPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TempDir folder;
        QJsonArray output;
        runPythonPeer("lut_peer.py", QStringList{QString::fromStdString(folder.path().string())}, output);
        cases = new QJsonArray(output);
    }
    static void TearDownTestSuite()
    {
        delete cases;
        cases = nullptr;
    }
    static QJsonArray* cases;
};

QJsonArray* LutPeerTest::cases = nullptr;

TEST_F(LutPeerTest, LutTablesEqualPydicomForEveryInput)
{
    ASSERT_TRUE(cases);
    int checked = 0;
    for (const QJsonValue& value : *cases) {
        const QJsonObject c = value.toObject();
        if (c["kind"].toString() == "window")
            continue;
        SCOPED_TRACE(c["name"].toString().toStdString());
        const QJsonArray d = c["descriptor"].toArray();
        const QByteArray data = QByteArray::fromHex(c["data"].toString().toLatin1());
        const bool signedPixels = c["signed"].toBool();
        OpacityData lut;
        ASSERT_TRUE(lut.buildFromLut(OpacityData::descriptorCount(static_cast<std::uint16_t>(d[0].toInt())),
                                     OpacityData::descriptorFirstMapped(static_cast<std::uint16_t>(d[1].toInt()),
                                                                        signedPixels),
                                     static_cast<std::uint32_t>(d[2].toInt()),
                                     reinterpret_cast<const std::uint8_t*>(data.constData()),
                                     static_cast<std::size_t>(data.size()), c["explanation"].toString().toStdString()));
        EXPECT_EQ(lut.name(), c["name"].toString().toStdString());
        const int lo = c["inputs"].toArray()[0].toInt();
        const QJsonArray outputs = c["outputs"].toArray();
        for (int i = 0; i < outputs.size(); ++i)
            ASSERT_EQ(lut.lutValue(lo + i), outputs[i].toInt()) << "input " << lo + i;
        ++checked;
    }
    EXPECT_EQ(checked, 8);
}

TEST_F(LutPeerTest, WindowsEqualPydicomForEveryInput)
{
    ASSERT_TRUE(cases);
    int checked = 0;
    for (const QJsonValue& value : *cases) {
        const QJsonObject c = value.toObject();
        if (c["kind"].toString() != "window")
            continue;
        SCOPED_TRACE(c["name"].toString().toStdString());
        const int function = OpacityData::windowFunctionOf(c["function"].toString().toStdString());
        ASSERT_GE(function, 0);
        // The output range of the stored values, through the rescale when
        // there is one.
        const int bitsStored = c["bitsStored"].toInt();
        const bool signedPixels = c["signed"].toBool();
        double yMin = signedPixels ? -std::ldexp(1.0, bitsStored - 1) : 0;
        double yMax = signedPixels ? std::ldexp(1.0, bitsStored - 1) - 1 : std::ldexp(1.0, bitsStored) - 1;
        if (c["rescale"].isArray()) {
            const double slope = c["rescale"].toArray()[0].toDouble();
            const double intercept = c["rescale"].toArray()[1].toDouble();
            yMin = yMin * slope + intercept;
            yMax = yMax * slope + intercept;
        }
        const double center = c["center"].toDouble();
        const double width = c["width"].toDouble();
        const int lo = c["inputs"].toArray()[0].toInt();
        const int hi = c["inputs"].toArray()[1].toInt();
        OpacityData table;
        ASSERT_TRUE(table.buildFromWindow(center, width, function, lo, hi, 8, "window"));
        const QJsonArray outputs = c["outputs"].toArray();
        ASSERT_EQ(outputs.size(), hi - lo + 1);
        for (int i = 0; i < outputs.size(); ++i) {
            const double expected = outputs[i].toDouble();
            double y = 0;
            ASSERT_TRUE(OpacityData::windowOutput(lo + i, center, width, function, yMin, yMax, y));
            ASSERT_NEAR(y, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "input " << lo + i;
            const double scaled = (expected - yMin) / (yMax - yMin) * 255;
            ASSERT_LE(std::fabs(table.lutValue(lo + i) - scaled), 0.5 + 1e-6) << "input " << lo + i;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST(WindowFunctionTest, NamesAndWidthsTheFunctionsTake)
{
    EXPECT_EQ(OpacityData::windowFunctionOf(""), OpacityData::Linear);
    EXPECT_EQ(OpacityData::windowFunctionOf("linear_exact"), OpacityData::LinearExact);
    EXPECT_EQ(OpacityData::windowFunctionOf("SIGMOID "), OpacityData::Sigmoid);
    EXPECT_EQ(OpacityData::windowFunctionOf("LOG"), -1);
    double y = 0;
    EXPECT_FALSE(OpacityData::windowOutput(0, 0, 0.5, OpacityData::Linear, 0, 255, y));
    EXPECT_FALSE(OpacityData::windowOutput(0, 0, 0, OpacityData::LinearExact, 0, 255, y));
    EXPECT_FALSE(OpacityData::windowOutput(0, 0, -1, OpacityData::Sigmoid, 0, 255, y));
    OpacityData table;
    EXPECT_FALSE(table.buildFromWindow(0, 0.5, OpacityData::Linear, 0, 255, 8, {}));
}

} // namespace
