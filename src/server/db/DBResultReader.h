#pragma once

// The receiver of the rows of a query.

#include <cstddef>
#include <string>

class DBResultReader {
public:
    // A control-break group of a grouped query: the rows that share the value
    // of the key column form one item of the group.
    struct Group {
        int keyColumn = 0;
        int lastColumn = -1;  // last column of the group; negative: the row's last
        std::string currentKey;
    };

    virtual ~DBResultReader() = default;

    virtual void onBegin() = 0;
    virtual void onEnd() = 0;
    virtual void onRowBegin(int columnCount) = 0;
    virtual void onRowEnd() = 0;
    virtual void onBinaryColumn(const std::string& name, int index, const unsigned char* bytes, std::size_t length);
    virtual void onBinaryValue(int index, const unsigned char* bytes, std::size_t length);
    virtual void onColumn(const std::string& name, int index, const std::string& value);
    virtual void onValue(int index, const std::string& value);
    virtual void onGroupOpen(Group& group);
    virtual void onGroupClose(Group& group);
    virtual void onGroupItemBegin(Group& group);
    virtual void onGroupItemEnd(Group& group);
};
