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

#include <chrono>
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

// Fails the calling test unless the peer started, ended within its limit
// and exited with 0.
inline void checkPeerSucceeded(const PeerResult& peer)
{
    ASSERT_TRUE(peer.started);
    ASSERT_TRUE(peer.finished);
    ASSERT_EQ(peer.exitCode, 0) << peer.error;
}

inline void checkPythonPeer(const PeerResult& peer, QJsonArray& output)
{
    checkPeerSucceeded(peer);
    if (::testing::Test::HasFatalFailure())
        return;
    output = QJsonDocument::fromJson(QByteArray::fromStdString(peer.output)).array();
}

// A script of this folder with its arguments, its output left to the caller.
inline PeerResult runPythonScript(const char* script, std::vector<std::string> arguments,
                                  std::chrono::milliseconds limit = std::chrono::minutes(5))
{
    arguments.insert(arguments.begin(), pythonPeerScript(script));
    return runPeerProcess("/usr/bin/python3", arguments, {}, limit);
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
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    checkPythonPeer(runPythonScript(script, args), output);
}
