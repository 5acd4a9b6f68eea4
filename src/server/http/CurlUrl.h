#pragma once

// A libcurl URL handle and the text of its parts, for the .cpp files that
// split or resolve addresses (this header pulls in curl.h).

#include <curl/curl.h>

#include <string>

struct CurlUrl {
    CURLU* handle = curl_url();
    CurlUrl() = default;
    ~CurlUrl() { curl_url_cleanup(handle); }
    CurlUrl(const CurlUrl&) = delete;
    CurlUrl& operator=(const CurlUrl&) = delete;

    // The part's text; empty when it is missing.
    std::string get(CURLUPart part, unsigned flags = 0) const
    {
        char* value = nullptr;
        if (!handle || curl_url_get(handle, part, &value, flags) != CURLUE_OK || !value)
            return {};
        std::string out = value;
        curl_free(value);
        return out;
    }
};
