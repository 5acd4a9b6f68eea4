#include "OrthancServer.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kOrthanc = "/usr/sbin/Orthanc";
const char* const kPlugin = "/usr/share/orthanc/plugins/libOrthancDicomWeb.so";

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// One request to the server; the status, or 0 when it could not be made.
long orthancRequest(const std::string& url, const std::string* body, std::string& reply)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/dicom");
    if (body) {
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
    }
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return status;
}

} // namespace

bool OrthancServer::required()
{
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

OrthancServer::OrthancServer(const std::filesystem::path& folder, bool withDicom) : folder_(folder / "orthanc")
{
    if (::access(kOrthanc, X_OK) != 0) {
        whyNot_ = std::string(kOrthanc) + " is not installed (package orthanc)";
        return;
    }
    if (::access(kPlugin, R_OK) != 0) {
        whyNot_ = std::string(kPlugin) + " is not installed (package orthanc-dicomweb)";
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    std::filesystem::create_directories(folder_ / "storage");
    // Another process may take the port between the probe and the start:
    // a few tries.
    for (int attempt = 0; attempt < 3 && port_ == 0; ++attempt) {
        const int port = freeLoopbackPort();
        const int dicom = withDicom ? freeLoopbackPort() : 0;
        if (port == 0 || (withDicom && (dicom == 0 || dicom == port)))
            continue;
        const std::filesystem::path config = folder_ / "orthanc.json";
        std::ofstream(config, std::ios::binary | std::ios::trunc)
            << "{\n"
            << "  \"Name\": \"qx-test\",\n"
            << "  \"StorageDirectory\": \"" << (folder_ / "storage").string() << "\",\n"
            << "  \"IndexDirectory\": \"" << (folder_ / "storage").string() << "\",\n"
            << "  \"HttpPort\": " << port << ",\n"
            << "  \"HttpServerEnabled\": true,\n"
            << "  \"DicomServerEnabled\": " << (withDicom ? "true" : "false") << ",\n"
            << "  \"DicomAet\": \"ORTHANC\",\n"
            << "  \"DicomPort\": " << (withDicom ? dicom : 4242) << ",\n"
            << "  \"DicomCheckCalledAet\": true,\n"
            << "  \"RemoteAccessAllowed\": false,\n"
            << "  \"AuthenticationEnabled\": false,\n"
            << "  \"DefaultEncoding\": \"Utf8\",\n"
            << "  \"Plugins\": [\"" << kPlugin << "\"],\n"
            << "  \"DicomWeb\": {\"Enable\": true, \"Root\": \"/dicom-web/\"}\n"
            << "}\n";
        const std::string log = (folder_ / "orthanc.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<std::string> args{kOrthanc, config.string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, kOrthanc, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            whyNot_ = "Orthanc could not be started";
            return;
        }
        pid_ = pid;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::string reply;
            if (orthancRequest("http://127.0.0.1:" + std::to_string(port) + "/system", nullptr, reply) == 200) {
                port_ = port;
                dicomPort_ = dicom;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (port_ == 0) {
            stop();
            whyNot_ = "Orthanc did not answer on port " + std::to_string(port) + " (see " + log + ")";
        }
    }
    if (port_ > 0)
        whyNot_.clear();
}

OrthancServer::~OrthancServer()
{
    stop();
}

void OrthancServer::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid_, SIGKILL);
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    port_ = 0;
}

std::string OrthancServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool OrthancServer::upload(const std::filesystem::path& file, std::string& error) const
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        error = "cannot read " + file.string();
        return false;
    }
    std::string reply;
    const long status = orthancRequest(url("/instances"), &bytes, reply);
    if (status != 200) {
        error = "upload of " + file.string() + " answered " + std::to_string(status) + ": " + reply;
        return false;
    }
    return true;
}
