#pragma once

// Receives the addresses QDesktopServices hands to the handler of a scheme.

#include <QObject>
#include <QUrl>

#include <vector>

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;

public slots:
    void handle(const QUrl& url) { urls.push_back(url); }
};
