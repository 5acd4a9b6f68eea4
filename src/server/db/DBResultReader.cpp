#include "server/db/DBResultReader.h"

void DBResultReader::onBinaryColumn(const std::string&, int index, const unsigned char* bytes, std::size_t length)
{
    onBinaryValue(index, bytes, length);
}

void DBResultReader::onBinaryValue(int, const unsigned char*, std::size_t) {}

void DBResultReader::onColumn(const std::string&, int index, const std::string& value)
{
    onValue(index, value);
}

void DBResultReader::onValue(int, const std::string&) {}
void DBResultReader::onGroupOpen(Group&) {}
void DBResultReader::onGroupClose(Group&) {}
void DBResultReader::onGroupItemBegin(Group&) {}
void DBResultReader::onGroupItemEnd(Group&) {}
