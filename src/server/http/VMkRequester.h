#pragma once

// The client of one application server: the main server, a sub-server, or
// the thin-slice server chained to either. Every exchange is one HTTP POST
// of "MfcISAPICommand=<command>&<parameters>\r\n" to the server's object;
// the reply is received into memory (within a bound) and handed to a reply
// handler or read by one of the typed readers (ini text, lines, one string,
// a flag). Large texts and files go in chunks over one connection.
//
// Parameter values travel in the server's code page: callers build them
// with encodeValue, and the texts the readers return are UTF-8 again.
// The requester takes no lock for its requests (each has its own
// connection); the failed mark is atomic, and the cached version and
// common settings file are filled once under a lock.

#include "server/http/HttpTransfer.h"
#include "settings/IniRequester.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DicomWeb;
class IniFile;
class Logger;
class VMkHandler;

class VMkRequester : public IniRequester {
public:
    // URL schemes.
    static constexpr int kSchemeUnknown = 0;
    static constexpr int kSchemeFtp = 1;
    static constexpr int kSchemeHttp = 2;
    static constexpr int kSchemeGopher = 3;
    static constexpr int kSchemeHttps = 4;

    explicit VMkRequester(Logger* logger = nullptr);
    ~VMkRequester() override;
    VMkRequester(const VMkRequester&) = delete;
    VMkRequester& operator=(const VMkRequester&) = delete;

    // --- configuration ------------------------------------------------------

    // The main server's URL; a non-empty thinSliceUrl chains a thin-slice
    // requester to it (owned).
    void setUrl(const std::string& url, const std::string& thinSliceUrl = {});
    void configureSubServer(const std::string& name, const std::string& url, const std::string& hid,
                            const std::string& thinSliceUrl);
    // Splits the URL into scheme, host, object path (with the query) and
    // port; ftp, gopher and URLs that do not parse leave host and path empty
    // and the port 0.
    void parseUrl(const std::string& url);

    // The connection settings of [SERVER] shared by every requester of the
    // server connection, applied to this one and its chain: READBUFSIZE
    // (131072), SENDBUFSIZE (2048), CONNECT_TIMEOUT (30 s), RECV_TIMEOUT
    // (60 s without a byte), MAX_REPLY_MB (1024), HTTPS_ACCEPT_OWN_CERT
    // (false) and HTTPS_CA_FILE (the extra authority, PEM).
    void applyConnectionSettings(const IniFile& ini);

    void setLabel(const std::string& label) { label_ = label; }
    void setSendCharset(const std::string& charset) { sendCharset_ = charset; }
    // The setters below apply to the chained requester too (the certificate
    // acceptance only with withChain).
    // Trust the authority of caFile besides the system ones (HTTPS_CA_FILE);
    // certificates and host names are always checked.
    void setAcceptOwnCertificate(bool accept, bool withChain = true);
    void setCaFile(const std::string& caFile);
    void setAnyPathMakeThumb(bool value);
    void setBufferSizes(int readSize, int sendSize);
    void setTimeouts(int connectSec, int receiveSec);
    void setMaxReplyMB(int megabytes);
    void setWadoTransferSyntax(const std::string& text);
    void setWadoTransferSyntaxSingle(const std::string& text);
    void setThumbnailRetrieveType(int type);
    void setUseXJpegForThumbnail(bool value);
    void setXJpegThumbnailSize(int size);
    // The DICOMweb settings of the server (not owned; null for none).
    void setDicomWeb(DicomWeb* dicomWeb);

    const std::string& getLabel() const { return label_; }
    const std::string& getUrl() const { return url_; }
    const std::string& getHost() const { return host_; }
    const std::string& getObjectPath() const { return objectPath_; }
    unsigned short getPort() const { return port_; }
    int getScheme() const { return scheme_; }
    const std::string& getHid() const { return hid_; }
    const std::string& getSendCharset() const { return sendCharset_; }
    VMkRequester* getNext() const { return next_.get(); }
    bool isSubServer() const { return isSubServer_; }
    bool isThinSlice() const { return isThinSlice_; }
    bool isMainServer() const { return !isSubServer_ && !isThinSlice_; }
    bool isFailed() const { return failed_.load(); }
    bool isAnyPathMakeThumb() const { return anyPathMakeThumb_; }
    int getReadBufferSize() const { return readBufferSize_; }
    int getSendBufferSize() const { return sendBufferSize_; }
    const std::string& getWadoTransferSyntax() const { return wadoTransferSyntax_; }
    const std::string& getWadoTransferSyntaxSingle() const { return wadoTransferSyntaxSingle_; }
    int getThumbnailRetrieveType() const { return thumbnailRetrieveType_; }
    bool isUseXJpegForThumbnail() const { return useXJpegForThumbnail_; }
    int getXJpegThumbnailSize() const { return xJpegThumbnailSize_; }
    bool isAcceptOwnCertificate() const { return acceptOwnCertificate_; }
    DicomWeb* getDicomWeb() const { return dicomWeb_; }
    // The HTTP settings of this server (time-outs, TLS, reply bound), for
    // the GET requests made beside the requester.
    HttpOptions httpOptions(int readBufferSize = -1) const;

    // --- texts --------------------------------------------------------------

    // A parameter value: UTF-8 to the server's code page, percent-encoded.
    std::string encodeValue(const std::string& utf8) const;
    // A text of the server's reply to UTF-8.
    std::string toLocalText(const std::string& serverText) const;
    // The encoding of the server's texts.
    std::string serverEncoding() const;
    // The parameters with the value of every PASSWD key masked.
    static std::string maskPassword(const std::string& params);

    // --- requests -----------------------------------------------------------
    // command is plain text; params are key=value pairs whose values are
    // made with encodeValue. Failures raise VMkReadException.

    // A failed sub-server's request fails with 934 without a connection.
    // The reply item stream through the handler's parse; fails with the
    // handler's error text when it set one. readBufferSize < 0: the
    // requester's.
    virtual void request(const std::string& command, const std::string& params, VMkHandler& handler,
                         int readBufferSize = -1);
    // The reply unparsed, to the handler's onRawReply.
    void requestWith(const std::string& command, const std::string& params, VMkHandler& handler);
    void requestIni(const std::string& command, const std::string& params, IniFile& iniFile) override;
    virtual void requestLines(const std::string& command, const std::string& params, std::vector<std::string>& lines,
                              bool skipEmpty);
    // Every non-empty line appended without a separator; true.
    bool requestText(const std::string& command, const std::string& params, std::string& text);
    // The first line; empty (no failure) for a failed requester.
    std::string requestString(const std::string& command, const std::string& params);
    // True when the first line is exactly "true"; false for a failed requester.
    bool requestBool(const std::string& command, const std::string& params);
    // Sends a text (UTF-8, sent in the server's code page) in chunks.
    void postLarge(const std::string& command, const std::string& params, const std::string& text);
    // Sends a file's content Base64-encoded in chunks; true.
    bool postFile(const std::string& command, const std::string& params, const std::filesystem::path& path);

    // --- the requester's own commands ---------------------------------------

    bool createID(const std::string& name, int& id);
    // The common settings file "QXCommon.ini", cached once it was read; null
    // when it cannot be read (then asked again next time).
    IniFile* getProfile();
    // The server's version; "0.0.0.0" for good once it could not be asked.
    std::string getVersion();
    bool putLog(const std::string& user, const std::string& exam, const std::string& action,
                const std::string& patientId, const std::string& name, const std::string& studyDate,
                const std::string& modality, const std::string& note);
    bool getOptionState(const std::string& key);
    // Writes the print form of a type to localPath with its placeholders
    // "<!--name-->" replaced by the HTML-escaped values; notFound tells
    // whether the last line was "Could not get print form".
    bool getZadizUzer(const std::filesystem::path& localPath, const std::string& type,
                      const std::map<std::string, std::string>& values, bool& notFound);

    // How the typed readers read a reply body: its lines (up to each line
    // feed, without it and a carriage return before it), its first line,
    // and the identifier of a "createID" reply (false for "error" and for a
    // number beyond the integer range).
    static std::vector<std::string> splitLines(const std::string& body);
    static std::string firstLine(const std::string& body);
    static bool parseIdLine(const std::string& line, int& id);

    // The placeholder substitution of one print-form line.
    static std::string fillPrintFormLine(const std::string& line, const std::map<std::string, std::string>& values);

private:
    // One POST on the transfer; the reply body when the status is 200.
    std::string openRequest(HttpTransfer& transfer, const std::string& command, const std::string& params,
                            int readBufferSize);
    std::string postUrl() const;
    // The body of a typed reader's request (steps shared by the readers).
    std::string fetch(const std::string& command, const std::string& params, bool markFailed,
                      int readBufferSize = -1);
    [[noreturn]] void networkFailure(const HttpTransferError& e, bool markFailed, bool log);
    void sendChunks(const std::string& command, const std::string& params, const std::string& bytes);
    void sendChunk(HttpTransfer& transfer, const std::string& head, bool isFirst, bool isLast,
                   const std::string& chunk);
    void ensureNotFailed() const;

    Logger* logger_;
    std::unique_ptr<VMkRequester> next_;
    bool isSubServer_ = false;
    bool isThinSlice_ = false;
    std::string url_;
    std::string label_ = "Web Server";
    std::string host_;
    std::string objectPath_;
    std::string hid_;
    std::mutex cacheLock_;
    std::string version_;
    std::unique_ptr<IniFile> commonProfile_;
    unsigned short port_ = 0;
    int readBufferSize_ = 131072;
    int sendBufferSize_ = 2048;
    std::atomic<bool> failed_{false};
    bool anyPathMakeThumb_ = false;
    int scheme_ = kSchemeUnknown;
    bool acceptOwnCertificate_ = false;
    std::string caFile_;
    int connectTimeoutSec_ = 30;
    int receiveTimeoutSec_ = 60;
    int maxReplyMB_ = 1024;
    std::string sendCharset_;
    bool useXJpegForThumbnail_ = false;
    int xJpegThumbnailSize_ = 0;
    int thumbnailRetrieveType_ = -1;
    std::string wadoTransferSyntax_;
    std::string wadoTransferSyntaxSingle_;
    DicomWeb* dicomWeb_ = nullptr;
};
