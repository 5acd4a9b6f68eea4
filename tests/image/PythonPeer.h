#pragma once

// Runs a reference script of this folder with the system's python3 (which
// has numpy): the cases go in as JSON on stdin, the results come back as a
// JSON array on stdout. Fails the calling test when the script fails.

#include "TestSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

inline QJsonArray toJson(const std::vector<int>& v)
{
    QJsonArray a;
    for (int x : v)
        a.append(x);
    return a;
}

inline void runPythonPeer(const char* script, const QJsonArray& input, QJsonArray& output)
{
    QProcess python;
    python.start("/usr/bin/python3", {QString(testSourceDir()) + "/tests/image/" + script});
    ASSERT_TRUE(python.waitForStarted());
    python.write(QJsonDocument(input).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(300000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    output = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The same for a script that reads its cases from the files named by its
// arguments (e.g. a folder) instead of stdin.
inline void runPythonPeer(const char* script, const QStringList& arguments, QJsonArray& output)
{
    QProcess python;
    python.start("/usr/bin/python3", QStringList{QString(testSourceDir()) + "/tests/image/" + script} + arguments);
    ASSERT_TRUE(python.waitForFinished(300000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    output = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}
