#pragma once

// Runs a reference script of this folder with the system's python3 (which
// has numpy): the cases go in as JSON on stdin, the results come back as a
// JSON array on stdout. Fails the calling test when the script fails. The
// script runs through posix_spawn, not QProcess, so the tests that use it
// stay clean under ThreadSanitizer.

#include "PeerProcess.h"

#include "TestSource.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <string>

#include <vector>

#include <gtest/gtest.h>

inline QJsonArray toJson(const std::vector<int>& v)
{
    QJsonArray a;
    for (int x : v)
        a.append(x);
    return a;
}

inline std::string pythonPeerScript(const char* script)
{
    return std::string(testSourceDir()) + "/tests/image/" + script;
}

inline void checkPythonPeer(const PeerResult& peer, QJsonArray& output)
{
    ASSERT_TRUE(peer.started);
    ASSERT_TRUE(peer.finished);
    ASSERT_EQ(peer.exitCode, 0) << peer.error;
    output = QJsonDocument::fromJson(QByteArray::fromStdString(peer.output)).array();
}

inline void runPythonPeer(const char* script, const QJsonArray& input, QJsonArray& output)
{
    const QByteArray json = QJsonDocument(input).toJson(QJsonDocument::Compact);
    checkPythonPeer(runPeerProcess("/usr/bin/python3", {pythonPeerScript(script)}, json.toStdString()), output);
}

// The same for a script that reads its cases from the files named by its
// arguments (e.g. a folder) instead of stdin.
inline void runPythonPeer(const char* script, const QStringList& arguments, QJsonArray& output)
{
    std::vector<std::string> args{pythonPeerScript(script)};
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    checkPythonPeer(runPeerProcess("/usr/bin/python3", args), output);
}
